// The roll-up bar, the combo chooser and the sizer, driven by synthesised
// mouse and key input; their colours checked at pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "collection/NVSmartRect.h"
#include "controls/NVCombo.h"
#include "controls/NVRollup.h"
#include "controls/NVSizer.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

// Converting the pixel to TColor lets tests compare it directly with constants such as clBlack.
// The point must lie inside the image.
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

// Several rounds are run because handling one event can post another, such as a repaint after a
// click.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Each test gets a shown form with a client area of 500 by 400. The dragging test relies on those
// two numbers for its limits.
class Choosers : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(500);
        form->SetClientHeight(400);
        form->Show();
        // Pixels and screen positions are read later, so the window must really be on screen. A
        // failed ASSERT in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
    }
    // An unaligned panel stays at (40, 30), while an aligned one is placed by its alignment. The
    // bevels are set to two different values so that a test can tell whether each was restored.
    tnvpanel* floating(TAlign align, int w = 150, int h = 200) {
        auto* p = new tnvpanel(form.get());
        p->SetParent(form.get());
        p->SetBounds(40, 30, w, h);
        p->SetAlign(align);
        p->SetBevelOuter(TBevelCut::bvRaised);
        p->SetBevelInner(TBevelCut::bvLowered);
        return p;
    }
    static void click(TControl* c, QPoint at = QPoint(3, 3)) {
        QTest::mouseClick(c->Widget(), Qt::LeftButton, {}, at);
    }
    std::unique_ptr<TForm> form;
};

}  // namespace

// ---------------------------------------------------------------- roll-up

TEST_F(Choosers, RollupInALeftAlignedPanelShrinksTo20WideAndRestoresItsFullSize) {
    tnvpanel* p = floating(TAlign::alLeft);
    auto* bar = new tNVRollup(p, nullptr, "Tools", true, true, "");
    // FullSize sets the size the panel returns to. In a left-aligned panel the roll-up shrinks the
    // width to 20, where an unaligned one loses height instead.
    bar->FullSize(150, 260);
    std::vector<std::pair<int, int>> reports;
    bar->OnChange = [&](int x, int y) { reports.push_back({x, y}); };
    EXPECT_EQ(bar->Height(), 22);
    EXPECT_EQ(bar->Align(), TAlign::alTop);
    click(bar->MinButton());
    EXPECT_TRUE(bar->Shrunk);
    EXPECT_EQ(p->Width(), 20);
    EXPECT_EQ(p->BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(bar->MinButton()->Hint(), "expand");
    click(bar->MinButton());
    EXPECT_FALSE(bar->Shrunk);
    EXPECT_EQ(p->Width(), 150);
    EXPECT_EQ(p->BevelOuter(), TBevelCut::bvRaised);  // the saved bevels come back
    EXPECT_EQ(p->BevelInner(), TBevelCut::bvLowered);
    EXPECT_EQ(bar->MinButton()->Hint(), "minimise");
    ASSERT_EQ(reports.size(), 2u);  // "^" always reports the parent's place
    // The panel is back at its old place by now, so its current Left and Top can be compared with
    // the first report.
    EXPECT_EQ(reports[0], (std::pair<int, int>{p->Left(), p->Top()}));
}

TEST_F(Choosers, RollupShowsTheEnvironmentsUpAndDownPicturesAndTheTextOnlyWithoutThem) {
    // No pictures are loaded into the environment yet, so the button falls back to the text "^".
    // The bar built after loadimages has a glyph and an empty caption.
    tNVEnvironment env(nullptr);
    tnvpanel* bare = floating(TAlign::alNone);
    auto* plain = new tNVRollup(bare, &env, "Tools", true, false, "");
    EXPECT_EQ(plain->MinButton()->Caption(), "^");
    EXPECT_TRUE(plain->MinButton()->GetGlyph().Empty());

    env.loadimages(StandardItemIcons());
    tnvpanel* p = floating(TAlign::alNone, 150, 200);
    p->SetLeft(250);
    auto* bar = new tNVRollup(p, &env, "Tools", true, false, "");
    tnvspeedbut* b = bar->MinButton();
    EXPECT_EQ(b->Caption(), "");
    ASSERT_FALSE(b->GetGlyph().Empty());
    // One sample pixel is compared with the same pixel of the environment's picture to show which
    // of the two is in use.
    EXPECT_EQ(b->GetGlyph().GetPixel(3, 6), env.IconAt(icoRollUp)->GetPixel(3, 6));
    // On the button: the arrow's wide end is near the bottom, its tip alone
    // near the top.
    auto darkRows = [&] {
        // Pending events are handled before the grab, so the picture shows the button's current
        // glyph.
        settle();
        QImage img = b->Widget()->grab().toImage();
        std::vector<int> counts(static_cast<size_t>(img.height()), 0);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(img, x, y) == clBlack) ++counts[static_cast<size_t>(y)];
        return counts;
    };
    // max_element returns the first of equal maxima, so this is the topmost of the widest rows.
    // The check of the down arrow depends on that.
    auto widest = [](const std::vector<int>& c) {
        return static_cast<int>(std::max_element(c.begin(), c.end()) - c.begin());
    };
    auto firstDark = [](const std::vector<int>& c) {
        for (size_t y = 0; y < c.size(); ++y)
            if (c[y] > 0) return static_cast<int>(y);
        return -1;
    };
    std::vector<int> up = darkRows();
    // At least one black pixel must be found. Otherwise firstDark gives -1 and the comparison
    // below would say nothing about the arrow.
    ASSERT_GE(firstDark(up), 0);
    EXPECT_GT(widest(up), firstDark(up));
    EXPECT_GE(up[static_cast<size_t>(widest(up))], 8);
    click(b);
    EXPECT_TRUE(bar->Shrunk);
    EXPECT_EQ(b->GetGlyph().GetPixel(3, 2), env.IconAt(icoRollDown)->GetPixel(3, 2));
    std::vector<int> down = darkRows();
    // For the down arrow the first dark row is already the widest one. For the up arrow above, the
    // widest row came later.
    EXPECT_EQ(widest(down), firstDark(down));  // the wide end comes first
    EXPECT_EQ(b->Caption(), "");
    click(b);
    EXPECT_FALSE(bar->Shrunk);
    EXPECT_EQ(b->GetGlyph().GetPixel(3, 6), env.IconAt(icoRollUp)->GetPixel(3, 6));
}

TEST_F(Choosers, RollupOfAFloatingPanelRollsToTheBarAndBack) {
    tnvpanel* p = floating(TAlign::alNone, 150, 200);
    auto* bar = new tNVRollup(p, nullptr, "Tools", true, false, "");
    // FullSize is not called here, so the full size is what the parent measured when the bar was
    // built.
    EXPECT_EQ(bar->FullWidth(), 150);
    EXPECT_EQ(bar->FullHeight(), 200);
    click(bar->MinButton());
    // The panel shrinks to the height of the bar, 22, and keeps its width.
    EXPECT_EQ(p->Height(), 22);
    EXPECT_EQ(p->Width(), 150);
    click(bar->MinButton());
    EXPECT_EQ(p->Height(), 200);
}

TEST_F(Choosers, TitleClicksRollUpOnlyATopAlignedParent) {
    struct Row {
        TAlign align;
        bool shrinks;
    } rows[] = {{TAlign::alNone, false}, {TAlign::alLeft, false}, {TAlign::alTop, true}};
    for (const Row& r : rows) {
        tnvpanel* p = floating(r.align);
        auto* bar = new tNVRollup(p, nullptr, "Title", true, false, "");
        click(bar->Title(), QPoint(2, 5));
        EXPECT_EQ(bar->Shrunk, r.shrinks) << static_cast<int>(r.align);
        // The panel is deleted so that the next row's panel does not share the form with it.
        delete p;
    }
}

TEST_F(Choosers, DraggingTheBarMovesTheParentWithinItsParent) {
    tnvpanel* p = floating(TAlign::alNone, 150, 200);
    auto* bar = new tNVRollup(p, nullptr, "Drag me", false, false, "");
    std::vector<std::pair<int, int>> reports;
    bar->OnChange = [&](int x, int y) { reports.push_back({x, y}); };
    QWidget* w = bar->Title()->Widget();
    // The rows build on each other. From (40, 30) the first drag gives (70, 50), the second is
    // stopped at (0, 0), and the third at 500 minus the bar's width and 400 - 22 = 378. It is the
    // bar that must stay inside the form, so the lower part of a 200-high panel may hang out.
    struct Row {
        int dx, dy, left, top;
    } rows[] = {{30, 20, 70, 50}, {-500, -500, 0, 0}, {5000, 5000, 500 - bar->Width(), 400 - 22}};
    for (const Row& r : rows) {
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_TRUE(bar->dragme);
        QTest::mouseMove(w, QPoint(10 + r.dx, 5 + r.dy));
        // The release point is relative to the title, which has already moved with the panel. The
        // expected places hold only if the release itself does not move the panel again.
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10 + r.dx, 5 + r.dy));
        EXPECT_FALSE(bar->dragme);
        EXPECT_EQ(p->Left(), r.left) << r.dx;
        EXPECT_EQ(p->Top(), r.top) << r.dy;
        EXPECT_EQ(reports.back(), (std::pair<int, int>{r.left, r.top}));
    }
    // An aligned parent does not move.
    p->SetAlign(TAlign::alTop);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_FALSE(bar->dragme);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(10, 5));
}

TEST_F(Choosers, HideAndHelpButtons) {
    tNVEnvironment env(nullptr);
    std::vector<int> requests;
    env.OnRequest = [&](TObject*, int code) { requests.push_back(code); };
    tnvpanel* p = floating(TAlign::alNone);
    auto* bar = new tNVRollup(p, &env, "Help", true, true, "topic");
    EXPECT_EQ(bar->helpcontext, "topic");
    EXPECT_TRUE(bar->HideButton()->Visible());
    // A help topic alone does not show the help button. The test has to call Show before it can
    // click it.
    EXPECT_FALSE(bar->HelpButton()->Visible());
    bar->HelpButton()->Show();
    click(bar->HelpButton());
    // The bar opens no help itself. It sends request code 23 through the environment's OnRequest,
    // and the owner of that handler decides what happens.
    EXPECT_EQ(requests, std::vector<int>{23});
    std::vector<bool> hides;
    bar->onhide = [&](bool b) { hides.push_back(b); };
    click(bar->HideButton());
    EXPECT_FALSE(p->Visible());
    // onhide receives the new visibility, so false means the panel has just been hidden.
    EXPECT_EQ(hides, std::vector<bool>{false});

    auto* plain = new tNVRollup(floating(TAlign::alNone), nullptr, "", false, false, "");
    EXPECT_FALSE(plain->MinButton()->Visible());
    EXPECT_FALSE(plain->MinButton()->Enabled());
    EXPECT_FALSE(plain->HideButton()->Visible());
}

TEST_F(Choosers, RollupColoursFollowTheSkin) {
    tNVEnvironment env(nullptr);
    env.color1 = RGB(10, 36, 106);
    env.BorderCol = RGB(150, 40, 40);
    tnvpanel* p = floating(TAlign::alNone, 200, 100);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    // The title is empty and the panel has no bevels, so neither text nor an edge can cover the
    // pixel that is sampled.
    auto* bar = new tNVRollup(p, &env, "", false, false, "");
    bar->flatten();
    struct Row {
        int skin;
        TColor colour;
    } rows[] = {{0, RGB(10, 36, 106)}, {1, RGB(150, 40, 40)}};
    for (const Row& r : rows) {
        env.skin = r.skin;
        // The first grab makes the bar paint and so pick up the colour of the new skin. Its
        // picture may still show the previous one, so just the second grab is checked.
        bar->Widget()->grab();  // the bar takes its colour as it paints
        const QImage img = bar->Widget()->grab().toImage();
        EXPECT_EQ(at(img, 150, 11), r.colour) << r.skin;
    }
}

// ---------------------------------------------------------------- combo

namespace {

TStringList names(int n, const std::string& stem = "option") {
    TStringList l;
    for (int i = 0; i < n; ++i) l.Add(stem + std::to_string(i));
    return l;
}

TBitmap glyph() {
    TBitmap g(12, 12, TPixelFormat::pf24bit);
    g.Fill(clYellow);
    return g;
}

}  // namespace

TEST_F(Choosers, OptionsAreLetteredUpToZ) {
    auto* c = new tNVCombo(form.get());
    // 27 options are one more than there are letters. The last one gets no letter but keeps the
    // dot, and its Tag is still its index, 26.
    c->SetOptions(names(27));
    TMenuItem* items = c->Popup()->Items();
    ASSERT_EQ(items->Count(), 27);
    EXPECT_EQ(items->Items(0)->Caption(), "a.  option0");
    EXPECT_EQ(items->Items(25)->Caption(), "z.  option25");
    EXPECT_EQ(items->Items(26)->Caption(), ".  option26");
    EXPECT_EQ(items->Items(26)->Tag, 26);
    EXPECT_EQ(c->ComboBox()->Items().Count(), 27);
    c->SetOptions(names(2));
    // The items pointer taken above stays usable, since SetOptions replaces the entries and keeps
    // the popup's root item.
    EXPECT_EQ(items->Count(), 2);  // the old items are gone
}

TEST_F(Choosers, TheOptionsButtonShowsOnlyWithAGlyphAndOptions) {
    auto* c = new tNVCombo(form.get());
    EXPECT_FALSE(c->OptionsButton()->Visible());
    c->SetOptions(names(3));
    EXPECT_FALSE(c->OptionsButton()->Visible());
    c->setglyph(glyph());
    EXPECT_TRUE(c->OptionsButton()->Visible());
    // The spacer gives way to the button: once there are both a glyph and options, the button is
    // visible and the spacer is hidden.
    EXPECT_FALSE(c->Spacer()->Visible());
    c->SetOptions(names(3));
    EXPECT_TRUE(c->OptionsButton()->Visible());
    EXPECT_EQ(c->OptionsButton()->shortcut, "");  // 30 high
    c->SetHeight(31);
    // The options are set again after the height change so that the button is set up for it. At 30
    // the shortcut text is empty, at 31 it appears.
    c->SetOptions(names(3));
    EXPECT_EQ(c->OptionsButton()->shortcut, "[enter]");
    // The glyph is still there, but without options the button disappears again.
    c->SetOptions(TStringList());
    EXPECT_FALSE(c->OptionsButton()->Visible());
    EXPECT_EQ(c->CaptionBox()->Hint(), "");
}

TEST_F(Choosers, ChoosingFromThePopupOrTheComboBoxReportsTheIndex) {
    auto* c = new tNVCombo(form.get());
    std::vector<int> chosen;
    c->OnComboSel = [&](TObject* s, int n) {
        EXPECT_EQ(s, c);
        chosen.push_back(n);
    };
    c->click();  // no options: nothing opens
    EXPECT_FALSE(c->Popup()->IsOpen());
    c->SetOptions(names(5));
    c->setglyph(glyph());
    click(c->OptionsButton());
    ASSERT_TRUE(c->Popup()->IsOpen());
    QWidget* w = c->Popup()->PopupWidget();
    // The popup opens with its top left corner exactly on that of the button.
    EXPECT_EQ(w->geometry().topLeft(), c->OptionsButton()->Widget()->mapToGlobal(QPoint(0, 0)));
    const TRect r2 = ui::OwnerDrawnItemRect(w, 2);
    EXPECT_EQ(r2.Width(), 140);
    EXPECT_EQ(r2.Height(), 15);
    // Moving the mouse over item 2 selects it. The pixels are read 100 to the right of each item's
    // edge, to the right of these short texts, so they show the background: red for the selected
    // item, black for another.
    QTest::mouseMove(w, QPoint(r2.Left + 20, r2.Top + 7));
    const QImage img = w->grab().toImage();
    EXPECT_EQ(at(img, r2.Left + 100, r2.Top + 7), clRed);  // the selected item
    const TRect r0 = ui::OwnerDrawnItemRect(w, 0);
    EXPECT_EQ(at(img, r0.Left + 100, r0.Top + 7), clBlack);  // the combo box's colour
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(r2.Left + 20, r2.Top + 7));
    settle();
    EXPECT_EQ(chosen, std::vector<int>{2});

    c->setcomb(true);
    EXPECT_TRUE(c->ComboBox()->Visible());
    EXPECT_FALSE(c->CaptionBox()->Visible());
    // Setting the index in code reports nothing. The Down key then moves from 0 to 1, and chosen
    // gains 1 with no 0 before it.
    c->ComboBox()->SetItemIndex(0);
    QTest::keyClick(c->ComboBox()->Combo(), Qt::Key_Down);
    EXPECT_EQ(chosen, (std::vector<int>{2, 1}));
}

TEST_F(Choosers, CaptionBoxIsBlackWithWhiteText) {
    auto* c = new tNVCombo(form.get());
    c->SetBounds(10, 10, 200, 30);
    c->setcaption("WWWW");
    EXPECT_EQ(c->caption(), "WWWW");
    // setcaption writes to the combo box as well as the caption box, whichever of them is showing.
    EXPECT_EQ(c->ComboBox()->Text(), "WWWW");
    const QImage img = c->CaptionBox()->Widget()->grab().toImage();
    // This point is near the right end, past the four letters, so it shows the background.
    EXPECT_EQ(at(img, c->CaptionBox()->Width() - 10, 5), clBlack);
    // Pixels that are exactly white are counted, and blended edges of the letters are not. The
    // limit of 10 is therefore low.
    int white = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) white += at(img, x, y) == clWhite ? 1 : 0;
    EXPECT_GT(white, 10);
}

TEST_F(Choosers, OddOptionTextsDoNoHarm) {
    auto* c = new tNVCombo(form.get());
    TStringList huge;
    huge.Add(std::string(5000, 'x'));
    c->SetOptions(huge);
    c->click();
    settle();
    c->Popup()->CloseMenu();
    tNVSizer sizer(form.get());
    // A text of separators alone has no names in it, so the option list is empty and the combo has
    // nothing to open.
    sizer.SetOptions1("|||");
    EXPECT_EQ(sizer.OptionList().Count(), 0);
    sizer.Combo()->click();
    EXPECT_FALSE(sizer.Combo()->Popup()->IsOpen());
}

// ---------------------------------------------------------------- sizer

TEST_F(Choosers, JoystickStepsBecomeProposedPairs) {
    tNVSmartRect dim(nullptr, 0, -1, false);
    dim.SetValues(400, 300);
    auto* s = new tNVSizer(form.get());
    std::vector<std::pair<int, int>> proposed;
    s->OnNewSize = [&](TObject* sender, int x, int y) {
        EXPECT_EQ(sender, s);
        proposed.push_back({x, y});
    };
    s->Joystick()->OnInterrupt(10, 0);  // no pair yet: nothing
    EXPECT_TRUE(proposed.empty());
    s->SetDim(&dim);
    // With percent on, a step is a percentage of the current size: 10 on 400 gives 440, and -50
    // and 5 on (400, 300) give (200, 315). With it off, the step is added in pixels. Every row
    // starts again from 400 by 300, because a proposal does not change the pair.
    struct Row {
        bool percent;
        int dx, dy, x, y;
    } rows[] = {{true, 10, 0, 440, 300}, {false, 10, 0, 410, 300}, {true, -50, 5, 200, 315}, {false, 0, -10, 400, 290}};
    for (const Row& r : rows) {
        s->percent = r.percent;
        s->Joystick()->OnInterrupt(r.dx, r.dy);
        EXPECT_EQ(proposed.back(), (std::pair<int, int>{r.x, r.y})) << r.percent << r.dx;
    }
    EXPECT_EQ(dim.width(), 400);  // the sizer proposes, the owner applies
    // Real presses on the joystick's right edge: a small step, and with
    // Shift the sizer's big step of 10.
    s->percent = false;
    QWidget* jw = s->Joystick()->Widget();
    // This is the last pixel column at half height, so the press is purely to the right and y
    // stays 300.
    const QPoint right(jw->width() - 1, jw->height() / 2);
    for (auto [mods, x] : {std::pair{Qt::KeyboardModifiers{}, 401}, std::pair{Qt::KeyboardModifiers{Qt::ShiftModifier}, 410}}) {
        proposed.clear();
        QTest::mousePress(jw, Qt::LeftButton, mods, right);
        QTest::mouseRelease(jw, Qt::LeftButton, mods, right);
        ASSERT_FALSE(proposed.empty());
        // Just the first proposal is compared, so further steps from the same press do not matter.
        EXPECT_EQ(proposed.front(), (std::pair<int, int>{x, 300}));
    }
}

TEST_F(Choosers, AFreedPairIsNeverTouched) {
    auto* dim = new tNVSmartRect(nullptr, 0, -1, false);
    dim->SetValues(100, 100);
    auto* s = new tNVSizer(form.get());
    int calls = 0;
    s->OnNewSize = [&](TObject*, int, int) { ++calls; };
    s->SetDim(dim);
    s->Joystick()->OnInterrupt(1, 1);
    EXPECT_EQ(calls, 1);
    delete dim;
    // Deleting the pair makes the sizer forget it, so Dim() is null. A joystick step and
    // SetChecked must then do nothing, and the call count stays at 1.
    EXPECT_EQ(s->Dim(), nullptr);
    s->Joystick()->OnInterrupt(1, 1);
    s->SetChecked(true);
    EXPECT_EQ(calls, 1);

    // Freeing the sizer leaves its pair alone.
    tNVSmartRect kept(nullptr, 0, -1, false);
    kept.SetValues(7, 9);
    s->SetDim(&kept);
    s->SetChecked(true);
    // SetChecked on the sizer is passed on to the attached pair as its KeepAR flag.
    EXPECT_TRUE(kept.KeepAR());
    delete s;
    // The pair is changed after the sizer is gone, which shows that it was neither freed with the
    // sizer nor left reporting to it.
    kept.SetWidth(14);
    EXPECT_EQ(kept.width(), 14);
}

TEST_F(Choosers, PresetTextsAndNumbers) {
    tNVSizer s(form.get());
    // Empty parts are dropped, both in the middle and at the end. The names become fit, fill and
    // half at 0, 1 and 2, with no gap in the numbering.
    s.SetOptions1("fit||fill|half|");
    ASSERT_EQ(s.OptionList().Count(), 3);
    EXPECT_EQ(s.Combo()->Options().Count(), 3);
    s.setindx(2);
    EXPECT_EQ(s.whichtext(), "half");
    // 3 is one past the last name and -1 is below the first. Both are ignored, so the choice stays
    // at 2, "half".
    s.setindx(3);
    s.setindx(-1);
    EXPECT_EQ(s.whichtext(), "half");
    s.SetOptions2("10|20|30");
    EXPECT_EQ(s.PresetNumbers1()[1], 20);
    EXPECT_EQ(s.Combo()->Options().Count(), 3);  // the combo keeps the names
    // The whole text is converted before anything is stored. The valid 5 in front of "five" is
    // therefore not kept, and the first number is still 0.
    EXPECT_THROW(s.SetOptions3("5|five|6"), EConvertError);
    EXPECT_EQ(s.Options3(), "");  // a refused text changes nothing
    EXPECT_EQ(s.PresetNumbers2()[0], 0);
    // The number does not fit in 32 bits, so it is refused in the same way and the earlier 10
    // stays.
    EXPECT_THROW(s.SetOptions2("99999999999"), EConvertError);
    EXPECT_EQ(s.PresetNumbers1()[0], 10);
}

TEST_F(Choosers, SizerSwitchesAndLabels) {
    tNVSizer s(form.get());
    s.setdirs(false, true);
    EXPECT_FALSE(s.Joystick()->ns);
    EXPECT_TRUE(s.Joystick()->ew);
    // setdirs can switch a direction off but not on again: ns was turned off above and passing
    // true does not bring it back.
    s.setdirs(true, true);
    EXPECT_FALSE(s.Joystick()->ns);  // true leaves it as it is
    s.setxyonly(true);
    EXPECT_TRUE(s.Joystick()->xyonly);
    s.setlab("Size");
    EXPECT_EQ(s.getlab(), "Size");
    EXPECT_EQ(s.leftlabel(), "Size");
    s.SetText1("640 * 480|custom");
    // The text comes back whole, with its "|" and not split into parts.
    EXPECT_EQ(s.GetText1(), "640 * 480|custom");
    struct Row {
        int n;
        TColor c;
    } rows[] = {{0, RGB(0, 255, 0)},   {1, RGB(255, 255, 0)}, {2, RGB(255, 0, 0)},  {3, RGB(128, 0, 0)},
                {4, RGB(0, 128, 128)}, {5, RGB(0, 0, 255)},   {6, RGB(255, 0, 255)}, {7, RGB(0, 255, 255)},
                {-3, RGB(0, 255, 255)}};
    for (const Row& r : rows) {
        // A number below the table, such as -3, gives the same colour as 7.
        s.setcbs(r.n);
        EXPECT_EQ(s.Joystick()->BallColor(), r.c) << r.n;
    }
    EXPECT_EQ(s.Joystick()->BigStep, 10);
    EXPECT_EQ(s.Width(), 240);
    EXPECT_EQ(s.LeftLabel()->Width(), 40);
    // The joystick starts where the 40-wide label ends.
    EXPECT_EQ(s.Joystick()->Left(), 40);
    EXPECT_EQ(s.Joystick()->Width(), s.Joystick()->Height());  // the joystick stays square
}

TEST_F(Choosers, EnterAndARightClickOpenThePresets) {
    tNVSizer s(form.get());
    s.SetOptions1("a|b");
    s.setglyph(glyph());
    uint16_t key = 13;
    s.keydown(key, {});
    EXPECT_TRUE(s.Combo()->Popup()->IsOpen());
    // The menu is closed first, so finding it open afterwards proves that the right click opened
    // it and not the Enter key before.
    s.Combo()->Popup()->CloseMenu();
    QTest::mouseClick(s.Joystick()->Widget(), Qt::RightButton, {}, QPoint(12, 12));
    EXPECT_TRUE(s.Combo()->Popup()->IsOpen());
    s.Combo()->Popup()->CloseMenu();
    std::vector<int> chosen;
    s.OnComboSel = [&](int n) { chosen.push_back(n); };
    // A choice in the inner combo's popup travels through the combo to the sizer, which passes on
    // the bare index without a sender.
    s.Combo()->Popup()->Items()->Items(1)->Click();
    EXPECT_EQ(chosen, std::vector<int>{1});
}
