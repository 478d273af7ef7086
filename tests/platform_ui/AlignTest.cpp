// The align rule: pure geometry tables, then real forms and panels.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QWidget>

#include "platform/base/Exceptions.h"
#include "platform/ui/AlignLayout.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

using namespace orv;

namespace orv {
void PrintTo(const TRect& r, std::ostream* os) { *os << "(" << r.Left << "," << r.Top << ")-(" << r.Right << "," << r.Bottom << ")"; }
}  // namespace orv

TEST(AlignLayout, SidesInOrderByPositionNotByListOrder) {
    // Client 400 x 300. Listed in scrambled order; positions decide.
    const TRect client{0, 0, 400, 300};
    std::vector<TAlignItem> items = {
        {TAlign::alClient, true, Bounds(5, 5, 10, 10)},     // 0 C
        {TAlign::alBottom, true, Bounds(0, 200, 10, 25)},   // 1 B1: bottom edge 225
        {TAlign::alLeft, true, Bounds(100, 0, 40, 10)},     // 2 L1: left 100
        {TAlign::alTop, true, Bounds(0, 50, 10, 20)},       // 3 T1: top 50
        {TAlign::alRight, true, Bounds(200, 0, 20, 10)},    // 4 R2: right edge 220
        {TAlign::alTop, true, Bounds(0, 10, 10, 30)},       // 5 T2: top 10
        {TAlign::alBottom, true, Bounds(0, 270, 10, 15)},   // 6 B2: bottom edge 285
        {TAlign::alRight, true, Bounds(300, 0, 50, 10)},    // 7 R1: right edge 350
        {TAlign::alLeft, true, Bounds(5, 0, 30, 10)},       // 8 L2: left 5
        {TAlign::alNone, true, Bounds(7, 8, 9, 10)},        // 9 not aligned
    };
    auto r = AlignLayout(client, items);
    // Tops: T2 (top 10) then T1 (top 50).
    EXPECT_EQ(r[5], Bounds(0, 0, 400, 30));
    EXPECT_EQ(r[3], Bounds(0, 30, 400, 20));
    // Bottoms: B2 (edge 285) lowest, then B1.
    EXPECT_EQ(r[6], Bounds(0, 285, 400, 15));
    EXPECT_EQ(r[1], Bounds(0, 260, 400, 25));
    // Lefts in the band 50..260: L2 (left 5), then L1.
    EXPECT_EQ(r[8], Bounds(0, 50, 30, 210));
    EXPECT_EQ(r[2], Bounds(30, 50, 40, 210));
    // Rights: R1 (edge 350) outermost, then R2.
    EXPECT_EQ(r[7], Bounds(350, 50, 50, 210));
    EXPECT_EQ(r[4], Bounds(330, 50, 20, 210));
    // The client takes what is left.
    EXPECT_EQ(r[0], Bounds(70, 50, 260, 210));
    EXPECT_EQ(r[9], Bounds(7, 8, 9, 10));
}

TEST(AlignLayout, TiesGoToTheControlBeingAligned) {
    const TRect client{0, 0, 100, 100};
    std::vector<TAlignItem> tops = {
        {TAlign::alTop, true, Bounds(0, 0, 100, 10)},
        {TAlign::alTop, true, Bounds(0, 0, 100, 20)},
    };
    // No aligned control: list order breaks the tie.
    auto r = AlignLayout(client, tops);
    EXPECT_EQ(r[0], Bounds(0, 0, 100, 10));
    EXPECT_EQ(r[1], Bounds(0, 10, 100, 20));
    r = AlignLayout(client, tops, 1);
    EXPECT_EQ(r[1], Bounds(0, 0, 100, 20));
    EXPECT_EQ(r[0], Bounds(0, 20, 100, 10));

    // Right edges equal at 100: the aligned one goes outermost.
    std::vector<TAlignItem> rights = {
        {TAlign::alRight, true, Bounds(90, 0, 10, 5)},
        {TAlign::alRight, true, Bounds(80, 0, 20, 5)},
    };
    r = AlignLayout(client, rights, 1);
    EXPECT_EQ(r[1], Bounds(80, 0, 20, 100));
    EXPECT_EQ(r[0], Bounds(70, 0, 10, 100));
    r = AlignLayout(client, rights, 0);
    EXPECT_EQ(r[0], Bounds(90, 0, 10, 100));
    EXPECT_EQ(r[1], Bounds(70, 0, 20, 100));
}

TEST(AlignLayout, InvisibleTakeNoSpaceAndSizesStayPositive) {
    const TRect client{2, 3, 52, 43};  // 50 x 40, inset as a bevel would
    std::vector<TAlignItem> items = {
        {TAlign::alTop, false, Bounds(0, 0, 9, 10)},
        {TAlign::alLeft, true, Bounds(0, 0, 30, 9)},
        {TAlign::alLeft, true, Bounds(40, 0, 30, 9)},
        {TAlign::alClient, true, Bounds(0, 0, 1, 1)},
    };
    auto r = AlignLayout(client, items);
    EXPECT_EQ(r[0], Bounds(0, 0, 9, 10));  // untouched
    EXPECT_EQ(r[1], Bounds(2, 3, 30, 40));
    EXPECT_EQ(r[2], Bounds(32, 3, 30, 40));  // overflows the client, as VCL lets it
    EXPECT_EQ(r[3].Width(), 0);
    EXPECT_EQ(r[3].Height(), 40);
}

namespace {

struct AlignedForm {
    TForm form{nullptr};
    TPanel* C;
    TPanel *T1, *T2, *B1, *B2, *L1, *L2, *R1, *R2;
    int clientResizes = 0;

    TPanel* make(TAlign a, int l, int t, int w, int h) {
        auto* p = new TPanel(&form);
        p->SetBounds(l, t, w, h);
        p->SetAlign(a);
        p->SetParent(&form);
        return p;
    }

    AlignedForm() {
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        // Built as a form is loaded: aligning waits until all are in.
        form.DisableAlign();
        C = make(TAlign::alClient, 5, 5, 10, 10);
        B1 = make(TAlign::alBottom, 0, 200, 10, 25);
        L1 = make(TAlign::alLeft, 100, 0, 40, 10);
        T1 = make(TAlign::alTop, 0, 50, 10, 20);
        R2 = make(TAlign::alRight, 200, 0, 20, 10);
        T2 = make(TAlign::alTop, 0, 10, 10, 30);
        B2 = make(TAlign::alBottom, 0, 270, 10, 15);
        R1 = make(TAlign::alRight, 300, 0, 50, 10);
        L2 = make(TAlign::alLeft, 5, 0, 30, 10);
        C->OnResize = [this](TObject*) { ++clientResizes; };
        form.EnableAlign();
    }
};

}  // namespace

TEST(FormAlign, ScrambledChildrenLaidOutByPosition) {
    AlignedForm f;
    EXPECT_EQ(f.form.ClientWidth(), 400);
    EXPECT_EQ(f.form.ClientHeight(), 300);
    EXPECT_EQ(f.T2->BoundsRect(), Bounds(0, 0, 400, 30));
    EXPECT_EQ(f.T1->BoundsRect(), Bounds(0, 30, 400, 20));
    EXPECT_EQ(f.B2->BoundsRect(), Bounds(0, 285, 400, 15));
    EXPECT_EQ(f.B1->BoundsRect(), Bounds(0, 260, 400, 25));
    EXPECT_EQ(f.L2->BoundsRect(), Bounds(0, 50, 30, 210));
    EXPECT_EQ(f.L1->BoundsRect(), Bounds(30, 50, 40, 210));
    EXPECT_EQ(f.R1->BoundsRect(), Bounds(350, 50, 50, 210));
    EXPECT_EQ(f.R2->BoundsRect(), Bounds(330, 50, 20, 210));
    EXPECT_EQ(f.C->BoundsRect(), Bounds(70, 50, 260, 210));
    // The widgets really sit there.
    EXPECT_EQ(f.C->Widget()->geometry(), QRect(70, 50, 260, 210));
    EXPECT_EQ(f.C->Widget()->parentWidget(), f.form.ClientWidget());
}

TEST(FormAlign, ResizingTheFormLaysOutAgain) {
    AlignedForm f;
    f.clientResizes = 0;
    f.form.SetBounds(10, 10, 508, 427);  // client 500 x 400
    EXPECT_EQ(f.form.ClientWidth(), 500);
    EXPECT_EQ(f.form.ClientHeight(), 400);
    EXPECT_EQ(f.T2->BoundsRect(), Bounds(0, 0, 500, 30));
    EXPECT_EQ(f.T1->BoundsRect(), Bounds(0, 30, 500, 20));
    EXPECT_EQ(f.B2->BoundsRect(), Bounds(0, 385, 500, 15));
    EXPECT_EQ(f.B1->BoundsRect(), Bounds(0, 360, 500, 25));
    EXPECT_EQ(f.L2->BoundsRect(), Bounds(0, 50, 30, 310));
    EXPECT_EQ(f.L1->BoundsRect(), Bounds(30, 50, 40, 310));
    EXPECT_EQ(f.R1->BoundsRect(), Bounds(450, 50, 50, 310));
    EXPECT_EQ(f.R2->BoundsRect(), Bounds(430, 50, 20, 310));
    EXPECT_EQ(f.C->BoundsRect(), Bounds(70, 50, 360, 310));
    EXPECT_EQ(f.clientResizes, 1);
}

TEST(FormAlign, HiddenChildTakesNoSpaceAndComesBackInPlace) {
    AlignedForm f;
    f.T2->Hide();
    EXPECT_EQ(f.T1->BoundsRect(), Bounds(0, 0, 400, 20));
    EXPECT_EQ(f.L2->BoundsRect(), Bounds(0, 20, 30, 240));
    EXPECT_EQ(f.R1->BoundsRect(), Bounds(350, 20, 50, 240));
    EXPECT_EQ(f.C->BoundsRect(), Bounds(70, 20, 260, 240));
    // Shown again at its old top (0) it ties with T1 and, being the one
    // aligned, goes first.
    f.T2->Show();
    EXPECT_EQ(f.T2->BoundsRect(), Bounds(0, 0, 400, 30));
    EXPECT_EQ(f.T1->BoundsRect(), Bounds(0, 30, 400, 20));
    EXPECT_EQ(f.C->BoundsRect(), Bounds(70, 50, 260, 210));
}

TEST(FormAlign, MovingAControlOntoAnotherPutsItFirst) {
    AlignedForm f;
    // T1 moved to top 0 ties with T2 and wins: it goes above.
    f.T1->SetTop(0);
    EXPECT_EQ(f.T1->BoundsRect(), Bounds(0, 0, 400, 20));
    EXPECT_EQ(f.T2->BoundsRect(), Bounds(0, 20, 400, 30));
    // A taller height on a left control pushes the ones after it.
    f.L2->SetWidth(50);
    EXPECT_EQ(f.L2->BoundsRect(), Bounds(0, 50, 50, 210));
    EXPECT_EQ(f.L1->BoundsRect(), Bounds(50, 50, 40, 210));
    EXPECT_EQ(f.C->BoundsRect(), Bounds(90, 50, 240, 210));
    // Changing an align takes the control off its side.
    f.R1->SetAlign(TAlign::alNone);
    EXPECT_EQ(f.R2->BoundsRect(), Bounds(380, 50, 20, 210));
    EXPECT_EQ(f.C->BoundsRect(), Bounds(90, 50, 290, 210));
    // Freeing a child lays out again as well.
    delete f.L1;
    EXPECT_EQ(f.C->BoundsRect(), Bounds(50, 50, 330, 210));
}

TEST(PanelAlign, ChildrenAlignInsideBorderAndBevels) {
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 200, 100);
    auto* child = new TPanel(&form);
    child->SetParent(p);
    child->SetAlign(TAlign::alClient);
    // Default: raised outer bevel of 1.
    EXPECT_EQ(child->BoundsRect(), Bounds(1, 1, 198, 98));
    p->SetBevelInner(TBevelCut::bvLowered);
    p->SetBevelWidth(2);
    p->SetBorderWidth(3);
    EXPECT_EQ(child->BoundsRect(), Bounds(7, 7, 186, 86));
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    EXPECT_EQ(child->BoundsRect(), Bounds(3, 3, 194, 94));
}

TEST(Controls, OwnerFreesOwnedAndParentLetsGo) {
    auto* form = new TForm(nullptr);
    auto* owned = new TPanel(form);
    owned->SetParent(form);
    TPanel outside(nullptr);  // owned by the test, placed on the form
    outside.SetParent(form);
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(form->ControlCount(), 2);
    delete form;  // frees `owned`, lets `outside` go
    EXPECT_EQ(outside.Parent(), nullptr);
    outside.SetBounds(1, 2, 3, 4);
    EXPECT_EQ(outside.BoundsRect(), Bounds(1, 2, 3, 4));
}

TEST(Controls, ColourNoneMeansTheParentsAndHintsSplit) {
    TForm form(nullptr);
    form.SetColor(clTeal);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    EXPECT_EQ(p->EffectiveColor(), clBtnFace);
    p->SetColor(clNone);
    EXPECT_EQ(p->EffectiveColor(), clTeal);
    p->SetColor(-1);
    EXPECT_EQ(p->EffectiveColor(), clTeal);
    EXPECT_EQ(GetShortHint("Open|Opens a picture file"), "Open");
    EXPECT_EQ(GetLongHint("Open|Opens a picture file"), "Opens a picture file");
    EXPECT_EQ(GetLongHint("Just one"), "Just one");
    EXPECT_THROW(form.SetParent(p), EInvalidOperation);
}

TEST(Controls, FormGeometryIsWhatTheProgramSet) {
    TForm form(nullptr);
    form.SetBounds(40, 40, 640, 480);
    EXPECT_EQ(form.Width(), 640);
    EXPECT_EQ(form.ClientWidth(), 632);
    EXPECT_EQ(form.ClientHeight(), 453);
    form.SetBorderStyle(TFormBorderStyle::bsNone);
    EXPECT_EQ(form.ClientWidth(), 632);  // the client area stays
    EXPECT_EQ(form.Width(), 632);
    EXPECT_FALSE(form.Visible());
    EXPECT_FALSE(form.Window()->isVisible());
    form.Show();
    Application().ProcessMessages();
    EXPECT_TRUE(form.Window()->isVisible());
    EXPECT_EQ(form.ClientWidget()->size(), QSize(632, 453));
    EXPECT_EQ(form.Left(), 40);
    form.Hide();
}

TEST(Controls, FormAdoptsAUserResize) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 208, 127);  // client 200 x 100
    auto* c = new TPanel(&form);
    c->SetParent(&form);
    c->SetAlign(TAlign::alClient);
    int resized = 0;
    form.OnResize = [&](TObject*) { ++resized; };
    form.Show();
    Application().ProcessMessages();
    EXPECT_EQ(resized, 0);
    form.Window()->resize(300, 150);  // as the window manager would
    Application().ProcessMessages();
    EXPECT_EQ(form.ClientWidth(), 300);
    EXPECT_EQ(form.ClientHeight(), 150);
    EXPECT_EQ(form.Width(), 308);
    EXPECT_EQ(c->BoundsRect(), Bounds(0, 0, 300, 150));
    EXPECT_EQ(resized, 1);
    form.Hide();
}

TEST(Controls, NoAligningWhileTheParentIsFreed) {
    int calls = 0;
    auto* f = new TForm(nullptr);
    auto* client = new TPanel(f);  // older: freed last
    client->SetParent(f);
    client->SetAlign(TAlign::alClient);
    auto* top = new TPanel(f);
    top->SetParent(f);
    top->SetAlign(TAlign::alTop);
    EXPECT_EQ(client->Top(), top->Height());
    client->OnResize = [&](TObject*) { ++calls; };
    delete f;  // freeing `top` first must not resize `client` any more
    EXPECT_EQ(calls, 0);
}

TEST(Controls, ReleaseFreesLaterEvenFromItsOwnClick) {
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->OnClick = [p](TObject*) { p->Release(); };
    p->Click();
    EXPECT_EQ(form.ComponentCount(), 1);  // still there inside the handler's call
    Application().ProcessMessages();
    EXPECT_EQ(form.ComponentCount(), 0);
    EXPECT_EQ(form.ControlCount(), 0);
    // A form closed with caFree goes the same way.
    auto* f = new TForm(&form);
    f->OnClose = [](TObject*, TCloseAction& a) { a = TCloseAction::caFree; };
    f->Show();
    if (Application().MainForm() == f) Application().SetMainForm(nullptr);
    f->Close();
    EXPECT_EQ(form.ComponentCount(), 1);
    Application().ProcessMessages();
    EXPECT_EQ(form.ComponentCount(), 0);
}
