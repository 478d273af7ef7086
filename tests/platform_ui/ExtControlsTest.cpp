// Radio groups, splitters, progress bars, images and labels: synthesised
// input, geometry and pixels.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Splitter.h"

using namespace orv;

namespace {

// Checks controls by building them on a 400 by 300 form, sending input to their widgets and
// reading pixels back from grabbed images. Colours are compared as TColor, with system colours
// resolved through ColorToRGB first. The form is not shown by the set-up: tests check geometry and
// program changes without a window where they can, and call show() before they need input or
// painting. Expected sizes are worked out from the bounds set in each test, so changing those
// bounds means recalculating the numbers below.
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

struct Shown : ::testing::Test {
    TForm form{nullptr};
    void SetUp() override {
        form.SetClientWidth(400);
        form.SetClientHeight(300);
    }
    // An ASSERT in a helper returns only from the helper, so a window that fails to become active
    // marks the test as failed but does not stop it.
    void show() {
        form.Show();
        form.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    }
    void TearDown() override { form.Hide(); }
};

using ExtShown = Shown;

}  // namespace

TEST_F(ExtShown, RadioGroupClicksOnceForEachNewItemIndex) {
    auto* g = new TRadioGroup(&form);
    g->SetParent(&form);
    g->SetBounds(10, 10, 210, 105);
    g->SetCaption("Units");
    for (const char* s : {"inches", "centimetres", "points", "picas", "pixels"}) g->Items().Add(s);
    std::vector<int> clicks;
    // Records the index seen inside the handler, which shows that ItemIndex is already the new one
    // when OnClick runs.
    g->OnClick = [&](TObject*) { clicks.push_back(g->ItemIndex()); };
    ASSERT_EQ(g->ControlCount(), 5);
    EXPECT_EQ(g->ItemIndex(), -1);

    // Two columns: three rows down the first, two down the second.
    g->SetColumns(2);
    EXPECT_EQ(g->Buttons(0)->Left(), 8);
    // Five items in two columns need three rows, so button 3 heads the second column. Each column
    // is (210 - 10) / 2 = 100 wide, which puts it at 108.
    EXPECT_EQ(g->Buttons(3)->Left(), 8 + (210 - 10) / 2);
    EXPECT_EQ(g->Buttons(3)->Top(), g->Buttons(0)->Top());
    EXPECT_GT(g->Buttons(2)->Top(), g->Buttons(1)->Top());
    EXPECT_EQ(g->Buttons(1)->Width(), 100);

    g->SetItemIndex(1);  // from code: one click
    EXPECT_EQ(clicks, std::vector<int>{1});
    EXPECT_TRUE(g->Buttons(1)->Checked());
    show();
    QTest::mouseClick(g->Buttons(3)->Widget(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(clicks, (std::vector<int>{1, 3}));
    EXPECT_FALSE(g->Buttons(1)->Checked());
    QTest::mouseClick(g->Buttons(3)->Widget(), Qt::LeftButton, {}, QPoint(20, 5));  // already checked
    EXPECT_EQ(clicks.size(), 2u);
    // The arrow key both checks the next button and moves the focus to it, and that counts as a
    // click like one by mouse.
    QTest::keyClick(g->Buttons(3)->Widget(), Qt::Key_Down);
    EXPECT_EQ(clicks, (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(g->Buttons(4)->Widget()->hasFocus());
    QTest::keyClick(g->Buttons(4)->Widget(), Qt::Key_Down);  // wraps to the first
    EXPECT_EQ(g->ItemIndex(), 0);
    g->SetItemIndex(-1);
    EXPECT_EQ(clicks, (std::vector<int>{1, 3, 4, 0}));  // unchecking all clicks nothing
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(g->Buttons(i)->Checked());
    g->SetItemIndex(2);
    // Rows behind the chosen one are deleted, last first, so index 2 still means the same item;
    // the buttons are removed along with their items.
    g->Items().Delete(4);
    g->Items().Delete(3);
    EXPECT_EQ(g->ItemIndex(), 2);
    EXPECT_EQ(g->ControlCount(), 3);
    g->Items().Clear();
    EXPECT_EQ(g->ItemIndex(), -1);
    EXPECT_EQ(g->ControlCount(), 0);
}

TEST_F(ExtShown, GroupBoxFramesBelowItsCaptionAndAlignsInside) {
    auto* g = new TGroupBox(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 120, 80);
    g->SetColor(clWhite);
    auto* inner = new TPanel(&form);
    inner->SetParent(g);
    inner->SetAlign(TAlign::alClient);
    // The panel would fill the inside of the box and cover the pixel tested at 60,40, so it is
    // hidden.
    inner->SetVisible(false);
    show();
    // Aligned children keep 2 pixels off the sides and the bottom: 120 - 2 = 118 and 80 - 2 = 78.
    // The top also leaves room for the caption's height.
    const TRect a = g->AlignRect();
    EXPECT_EQ(a.Left, 2);
    EXPECT_EQ(a.Right, 118);
    EXPECT_EQ(a.Bottom, 78);
    EXPECT_GT(a.Top, 10);
    const QImage img = g->Widget()->grab().toImage();
    const int h = a.Top - 2;  // the caption font's height
    // The frame is etched: a shadow line with a highlight line one pixel further in. Its top runs
    // through the middle of the caption's height; with h at 13, the shadow there is at y 5.
    EXPECT_EQ(at(img, 0, h / 2 + 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(img, 1, h / 2 + 10), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(img, 60, h / 2 - 1), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(img, 119, 79), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(img, 60, 40), clWhite);
}

TEST_F(ExtShown, SplitterDraggedByTheMouseResizesItsNeighbour) {
    struct Case {
        TAlign align;
        TResizeStyle style;
        QPoint drag;  // pointer movement
        int expect;   // neighbour's new size
    };
    // The neighbour starts at 100. At the left or top it grows with the pointer, at the right or
    // bottom against it, so -50 on the right gives 150. The size is held at 30 at the low end; at
    // the high end the 3 pixel bar and 30 pixels for the remaining area are kept free, which
    // leaves 367 of 400.
    const Case cases[] = {
        {TAlign::alLeft, TResizeStyle::rsUpdate, QPoint(40, 0), 140},
        {TAlign::alLeft, TResizeStyle::rsPattern, QPoint(-30, 3), 70},
        {TAlign::alLeft, TResizeStyle::rsUpdate, QPoint(-200, 0), 30},   // MinSize
        {TAlign::alLeft, TResizeStyle::rsUpdate, QPoint(500, 0), 400 - 3 - 30},
        {TAlign::alRight, TResizeStyle::rsUpdate, QPoint(-50, 0), 150},
        {TAlign::alTop, TResizeStyle::rsUpdate, QPoint(0, 25), 125},
        {TAlign::alBottom, TResizeStyle::rsPattern, QPoint(0, -20), 120},
    };
    show();
    for (const Case& k : cases) {
        auto* side = new TPanel(&form);
        side->SetParent(&form);
        side->SetBounds(0, 0, 100, 100);
        side->SetAlign(k.align);
        auto* sp = new TSplitter(&form);
        sp->SetParent(&form);
        sp->SetAlign(k.align);
        const bool h = k.align == TAlign::alTop || k.align == TAlign::alBottom;
        if (h) sp->SetHeight(3);
        // Placed beyond the neighbour so the alignment puts it beside it.
        if (k.align == TAlign::alLeft) sp->SetLeft(200);
        if (k.align == TAlign::alTop) sp->SetTop(200);
        // Takes the area the other two leave; this is the space that limits how far the neighbour
        // can grow.
        auto* rest = new TPanel(&form);
        rest->SetParent(&form);
        rest->SetAlign(TAlign::alClient);
        sp->ResizeStyle = k.style;
        ASSERT_EQ(sp->FindNeighbour(), side) << int(k.align);
        int moved = 0;
        sp->OnMoved = [&](TObject*) { ++moved; };
        QWidget* w = sp->Widget();
        const QPoint start(1, 1);
        // The starting point is kept in screen coordinates because widget coordinates shift as
        // soon as the bar moves.
        const QPoint g = w->mapToGlobal(start);
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        QTest::mouseMove(w, w->mapFromGlobal(g + k.drag / 2));
        // In this style the neighbour keeps its size while the mouse is down and changes on
        // release; halfway through the drag it must still be 100.
        if (k.style == TResizeStyle::rsPattern) {
            EXPECT_EQ(h ? side->Height() : side->Width(), 100);
        }
        // The bar moves with the neighbour: each point is aimed on the screen.
        QTest::mouseMove(w, w->mapFromGlobal(g + k.drag));
        QTest::mouseRelease(w, Qt::LeftButton, {}, w->mapFromGlobal(g + k.drag));
        EXPECT_EQ(h ? side->Height() : side->Width(), k.expect) << int(k.align) << " " << int(k.style);
        // Two moves and a release make one OnMoved, so it reports a finished drag and not each
        // step.
        EXPECT_EQ(moved, 1);
        // The splitter stays beside its neighbour.
        EXPECT_EQ(sp->FindNeighbour(), side);
        // The next case needs an empty form, as leftover controls would take part in its
        // alignment. The splitter also has to go before moved, which its handler refers to, leaves
        // scope.
        delete rest;
        delete sp;
        delete side;
    }
}

TEST_F(ExtShown, ProgressBarRangePositionAndBlocks) {
    auto* p = new TProgressBar(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 102, 16);
    p->SetRange(10, 60);
    p->SetPosition(35);
    // 35 is halfway from 10 to 60, so the bar covers half of the 100 pixels inside the one-pixel
    // frame: from 1 up to, but not including, 51.
    EXPECT_EQ(p->BarRect(), (TRect{1, 1, 51, 15}));
    p->SetPosition(500);
    EXPECT_EQ(p->Position(), 60);
    p->SetPosition(-5);
    EXPECT_EQ(p->Position(), 10);
    EXPECT_TRUE(p->BarRect().IsEmpty());
    p->Step = 30;
    p->StepIt();
    p->StepIt();
    // From 10 two steps of 30 lead to 40 and then 70. That is past 60, so the range of 50 is taken
    // off and 20 remains.
    EXPECT_EQ(p->Position(), 20);  // past Max it wraps, as Windows' bar does
    // A maximum below the minimum pulls the minimum down with it, and the position follows into
    // the range that is left.
    p->SetMax(5);
    EXPECT_EQ(p->Min(), 5);
    EXPECT_EQ(p->Position(), 5);
    p->SetRange(0, 100);
    p->SetPosition(50);
    show();
    QImage blocks = p->Widget()->grab().toImage();
    EXPECT_EQ(at(blocks, 0, 0), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(blocks, 101, 15), ColorToRGB(clBtnHighlight));
    int gaps = 0;
    // The comparison binds tighter than +=, so each pixel that is not in the bar's colour adds
    // one. The gaps between the blocks must show up inside the filled half.
    for (int x = 2; x < 50; ++x) gaps += at(blocks, x, 8) != ColorToRGB(clHighlight);
    EXPECT_GT(gaps, 4);
    EXPECT_EQ(at(blocks, 80, 8), ColorToRGB(clBtnFace));
    p->SetSmooth(true);
    QImage smooth = p->Widget()->grab().toImage();
    // Smooth drawing leaves no gaps: pixels 1 to 50 are filled and 51 is the first one outside,
    // matching the rectangle above.
    for (int x = 1; x < 51; ++x) EXPECT_EQ(at(smooth, x, 8), ColorToRGB(clHighlight)) << x;
    EXPECT_EQ(at(smooth, 51, 8), ColorToRGB(clBtnFace));
}

TEST_F(ExtShown, ImageShowsItsPictureStretchedOrNotAndHasItsOwnCanvas) {
    auto* img = new TImage(&form);
    img->SetParent(&form);
    img->SetBounds(0, 0, 40, 30);
    TBitmap bmp(4, 3);
    bmp.Fill(clBlue);
    bmp.SetPixel(0, 0, clRed);
    img->Picture().Assign(bmp);
    show();
    QImage plain = img->Widget()->grab().toImage();
    EXPECT_EQ(at(plain, 0, 0), clRed);
    EXPECT_EQ(at(plain, 3, 2), clBlue);
    EXPECT_NE(at(plain, 20, 20), clBlue);  // the parent shows beside the picture
    img->SetStretch(true);
    QImage stretched = img->Widget()->grab().toImage();
    // The 4 by 3 picture is enlarged ten times to 40 by 30, so its single red pixel covers 0 to 9
    // in both directions.
    EXPECT_EQ(at(stretched, 5, 5), clRed);
    EXPECT_EQ(at(stretched, 39, 29), clBlue);
    img->SetStretch(false);
    img->SetCenter(true);
    QImage centred = img->Widget()->grab().toImage();
    // Centred, the picture starts at (40 - 4) / 2 = 18 and (30 - 3) / 2 = 13, rounded down.
    EXPECT_EQ(at(centred, 18, 13), clRed);

    img->SetAutoSize(true);
    EXPECT_EQ(img->Width(), 4);
    EXPECT_EQ(img->Height(), 3);
    TBitmap big(50, 20);
    big.Fill(clLime);
    // With AutoSize on, a new picture resizes the control at once, without another call.
    img->Picture().Assign(big);
    EXPECT_EQ(img->Width(), 50);

    // Drawing on the image's canvas changes its picture and shows.
    img->SetAutoSize(false);
    // With neither centring nor stretching, a point on the canvas is the same point in the
    // control, so both can be checked at 12,7.
    img->SetCenter(false);
    TCanvas& c = img->Canvas();
    c.Brush.Color = clYellow;
    c.FillRect(Rect(10, 5, 20, 10));
    EXPECT_EQ(img->Picture().Bitmap().GetPixel(12, 7), clYellow);
    QImage drawn = img->Widget()->grab().toImage();
    EXPECT_EQ(at(drawn, 12, 7), clYellow);
    EXPECT_EQ(at(drawn, 2, 2), clLime);

    // An empty image's canvas is a bitmap of the control's size.
    auto* blank = new TImage(&form);
    blank->SetBounds(0, 0, 320, 240);
    // The call matters although its result is dropped: asking for the canvas is what creates the
    // bitmap. No parent and no window are needed for it.
    blank->Canvas();
    EXPECT_EQ(blank->Picture().Width(), 320);
    EXPECT_EQ(blank->Picture().Height(), 240);
}

TEST_F(ExtShown, LabelWrapsWordsToItsWidthAndCentresVertically) {
    auto* l = new TLabel(&form);
    l->SetParent(&form);
    // The order counts: automatic sizing is off while the width is set, and wrapping is on before
    // it is turned on again. That way the width stays at 60 and only the height follows the text.
    l->SetAutoSize(false);
    l->SetCaption("");
    l->SetWidth(60);
    l->SetCaption("one two three four five six");
    l->SetWordWrap(true);
    l->SetAutoSize(true);
    EXPECT_EQ(l->Width(), 60);
    const std::vector<std::string> lines = l->TextLines();
    ASSERT_GT(lines.size(), 1u);
    TCanvas& c = l->TControl::Canvas();
    std::string joined;
    for (const std::string& s : lines) {
        EXPECT_LE(c.TextWidth(s), 60) << s;
        joined += (joined.empty() ? "" : " ") + s;
    }
    // Joining the lines with single spaces must give back the caption, so a break takes the place
    // of one space and no word is lost or split.
    EXPECT_EQ(joined, "one two three four five six");
    const int lh = c.TextHeight("Yy");
    EXPECT_EQ(l->Height(), lh * static_cast<int>(lines.size()));
    l->SetCaption("averyveryverylongword\r\nx");
    // A word is kept whole although the label is only 60 wide, and the CR LF pair makes a single
    // break.
    EXPECT_EQ(l->TextLines(), (std::vector<std::string>{"averyveryverylongword", "x"}));

    auto* mid = new TLabel(&form);
    mid->SetParent(&form);
    mid->SetBounds(100, 100, 80, 60);
    mid->SetAutoSize(false);
    mid->SetCaption("I");
    mid->SetColor(clWhite);
    TFont f = mid->Font;
    f.Color = clBlack;
    f.Size = 12;
    mid->Font = f;
    mid->SetLayout(TTextLayout::tlCenter);
    show();
    const QImage img = mid->Widget()->grab().toImage();
    // Rows are scanned downwards: the first one with ink sets top, and each later one moves bottom
    // along. Ink from 24 to 35, for example, has its middle at 29.5.
    int top = -1, bottom = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 20; ++x)
            if (at(img, x, y) != clWhite) {
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    // Half of the height of 60 is 30. The tolerance is there because the letter need not sit
    // exactly in the middle of its line of text.
    EXPECT_NEAR((top + bottom) / 2.0, 30.0, 4.0);
}
