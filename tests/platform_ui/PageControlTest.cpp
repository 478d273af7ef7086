// Page controls: sheets made at run time, tabs pressed with the mouse and
// keys (with the changing and change events), hot tracking, tab widths,
// scrolled tabs, owner-drawn tabs, and handlers that free what they are
// called from.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

using Log = std::vector<std::string>;

struct Pages : ::testing::Test {
    TForm form{nullptr};
    TPageControl* pc = nullptr;
    std::vector<TTabSheet*> sheets;
    Log log;

    void SetUp() override {
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        pc = new TPageControl(&form);
        pc->SetParent(&form);
        pc->SetBounds(10, 10, 300, 200);
    }
    void TearDown() override { form.Hide(); }

    TTabSheet* add(const std::string& caption) {
        auto* s = new TTabSheet(&form);
        s->SetCaption(caption);
        s->SetPageControl(pc);
        sheets.push_back(s);
        return s;
    }
    void watch() {
        pc->OnChanging = [this](TObject* sender, bool&) {
            EXPECT_EQ(sender, pc);
            log.push_back("changing " + pc->ActivePage()->Caption());
        };
        pc->OnChange = [this](TObject* sender) {
            EXPECT_EQ(sender, pc);
            log.push_back("change " + pc->ActivePage()->Caption());
        };
    }
    void show() {
        form.Show();
        form.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    }
    QPoint centreOf(int tab) const {
        const TRect r = pc->TabRect(tab);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void clickTab(int tab) { QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, centreOf(tab)); }
    QImage grab() const { return pc->Widget()->grab().toImage(); }
    static TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }
};

}  // namespace

TEST_F(Pages, SheetsMadeAtRunTimeFillTheDisplayAreaAndTheFirstIsShown) {
    TTabSheet* a = add("Settings");
    a->SetBounds(0, 0, 500, 500);  // a sheet keeps to the display area
    TTabSheet* b = add("Page 1");
    TTabSheet* c = add("Page 2");
    EXPECT_EQ(pc->PageCount(), 3);
    EXPECT_EQ(pc->TabCount(), 3);
    EXPECT_EQ(pc->ActivePage(), a);
    EXPECT_TRUE(a->Visible());
    EXPECT_FALSE(b->Visible());
    EXPECT_FALSE(c->Visible());
    const TRect d = pc->DisplayRect();
    EXPECT_EQ(d.Left, 4);
    EXPECT_EQ(d.Right, 296);
    EXPECT_EQ(d.Bottom, 196);
    EXPECT_EQ(d.Top, pc->TabHeight() + 6);
    for (TTabSheet* s : sheets) {
        EXPECT_EQ(s->BoundsRect(), d);
        EXPECT_EQ(s->Parent(), pc);
    }
    EXPECT_EQ(c->PageIndex(), 2);
    EXPECT_EQ(pc->Pages(1), b);
    EXPECT_THROW(pc->Pages(3), EListError);

    // Resizing the page control resizes every sheet.
    pc->SetBounds(10, 10, 320, 220);
    EXPECT_EQ(b->Width(), 312);
    EXPECT_EQ(b->Height(), 220 - 4 - d.Top);

    // The program's choice fires no events; showing a sheet activates it.
    watch();
    pc->SetActivePage(c);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    EXPECT_TRUE(c->Visible());
    EXPECT_FALSE(a->Visible());
    b->Show();
    EXPECT_EQ(pc->ActivePage(), b);
    pc->SetActivePageIndex(7);
    EXPECT_EQ(pc->ActivePage(), nullptr);
    EXPECT_FALSE(b->Visible());
    EXPECT_TRUE(log.empty());

    // Moving a sheet changes the order of its tab.
    c->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(0), c);
    EXPECT_EQ(c->TabIndex(), 0);
    EXPECT_EQ(a->TabIndex(), 1);
}

TEST_F(Pages, PressingATabAsksChangingThenChangesOnce) {
    add("One");
    add("Two");
    add("Three");
    watch();
    show();
    clickTab(2);
    EXPECT_EQ(log, (Log{"changing One", "change Three"}));
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    EXPECT_TRUE(sheets[2]->Visible());
    EXPECT_FALSE(sheets[0]->Visible());

    // The active tab again: nothing.
    log.clear();
    clickTab(2);
    EXPECT_TRUE(log.empty());

    // A refusal keeps the page.
    pc->OnChanging = [this](TObject*, bool& allow) {
        log.push_back("refused");
        allow = false;
    };
    clickTab(0);
    EXPECT_EQ(log, Log{"refused"});
    EXPECT_EQ(pc->ActivePage(), sheets[2]);

    // The frame beside the tabs is not a tab.
    log.clear();
    QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, QPoint(295, 5));
    QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pc->IndexOfTabAt(295, 5), -1);
}

TEST_F(Pages, KeysSelectTheNeighbouringTabs) {
    TTabSheet* one = add("One");
    add("Two");
    add("Three");
    auto* edit = new TEdit(&form);
    edit->SetParent(one);
    watch();
    show();

    // Ctrl+Tab and Ctrl+Shift+Tab from a control on the sheet, wrapping.
    edit->Widget()->setFocus();
    QTest::keyClick(edit->Widget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pc->ActivePage(), sheets[1]);
    QTest::keyClick(pc->Widget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(pc->Widget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    EXPECT_EQ(log, (Log{"changing One", "change Two", "changing Two", "change One", "changing One", "change Three"}));

    // The focus was on the sheet that went: the tabs have it now.
    EXPECT_TRUE(pc->Focused());

    // Arrows on the focused tabs move one tab and stop at the ends.
    log.clear();
    pc->Widget()->setFocus();
    QTest::keyClick(pc->Widget(), Qt::Key_Right);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    QTest::keyClick(pc->Widget(), Qt::Key_Left);
    EXPECT_EQ(pc->ActivePage(), sheets[1]);
    EXPECT_EQ(log, (Log{"changing Three", "change Two"}));
}

TEST_F(Pages, TheFocusLeavesAHiddenSheetForTheNextSheetsFirstControl) {
    TTabSheet* one = add("One");
    TTabSheet* two = add("Two");
    add("Three");
    auto* e1 = new TEdit(&form);
    e1->SetParent(one);
    auto* e2 = new TEdit(&form);
    e2->SetParent(two);
    e2->SetTop(30);
    auto* e3 = new TEdit(&form);
    e3->SetParent(two);
    for (TEdit* e : {e1, e2, e3}) e->SetTabStop(true);
    e3->SetTabOrder(0);
    EXPECT_TRUE(pc->TabStop());
    show();
    e1->SetFocus();
    QTest::keyClick(e1->Widget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pc->ActivePage(), two);
    EXPECT_TRUE(e3->Focused());  // first in the sheet's tab order
    QTest::keyClick(e3->Widget(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(pc->Focused());  // nothing to focus on the third sheet
    // Changing pages while the focus is elsewhere leaves it there.
    e1->SetParent(&form);
    e1->SetFocus();
    pc->SetActivePage(two);
    EXPECT_TRUE(e1->Focused());
}

TEST_F(Pages, TakingTheActiveSheetOutShowsTheNextWrapping) {
    TTabSheet* a = add("A");
    TTabSheet* b = add("B");
    TTabSheet* c = add("C");
    watch();
    pc->SetActivePage(c);
    delete c;  // the last one: the first comes next
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage(), a);
    EXPECT_TRUE(a->Visible());

    a->SetTabVisible(false);  // a hidden tab leaves its sheet too
    EXPECT_EQ(pc->TabCount(), 1);
    EXPECT_EQ(pc->ActivePage(), b);
    EXPECT_EQ(a->TabIndex(), -1);
    EXPECT_EQ(b->TabIndex(), 0);

    b->SetPageControl(nullptr);
    EXPECT_EQ(b->Parent(), nullptr);
    EXPECT_EQ(pc->ActivePage(), nullptr);  // a has no tab
    EXPECT_EQ(pc->PageCount(), 1);
    EXPECT_TRUE(log.empty());
    delete b;

    // Sheets owned elsewhere outlive their page control.
    delete pc;
    pc = nullptr;
    EXPECT_EQ(a->PageControl(), nullptr);
    EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(Pages, TabWidthIsFixedOrFollowsTheCaption) {
    add("A");
    add("A much longer caption");
    const int narrow = pc->TabRect(0).Width(), wide = pc->TabRect(1).Width();
    EXPECT_GT(wide, narrow + 40);
    EXPECT_EQ(pc->TabRect(0).Left, 2);
    EXPECT_EQ(pc->TabRect(1).Left, pc->TabRect(0).Right);
    pc->SetTabWidth(90);
    EXPECT_EQ(pc->TabRect(0), (TRect{2, 2, 92, pc->TabHeight() + 2}));
    EXPECT_EQ(pc->TabRect(1), (TRect{92, 2, 182, pc->TabHeight() + 2}));
    EXPECT_EQ(pc->IndexOfTabAt(100, 10), 1);
    EXPECT_EQ(pc->TabRect(2), (TRect{0, 0, 0, 0}));
    pc->SetTabHeight(30);
    EXPECT_EQ(pc->TabRect(0).Bottom, 32);
    EXPECT_EQ(pc->DisplayRect().Top, 36);
    EXPECT_EQ(pc->Pages(0)->Top(), 36);
}

TEST_F(Pages, TabsThatDoNotFitScrollWithTheArrows) {
    pc->SetTabWidth(90);
    for (int i = 0; i < 6; ++i) add("Page " + std::to_string(i + 1));
    EXPECT_TRUE(pc->TabArrowsShown());
    EXPECT_EQ(pc->FirstVisibleTab(), 0);
    watch();
    show();
    // The right arrow scrolls one tab; no page changes.
    QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, QPoint(300 - 8, 8));
    EXPECT_EQ(pc->FirstVisibleTab(), 1);
    EXPECT_EQ(pc->TabRect(1).Left, 2);
    EXPECT_EQ(pc->IndexOfTabAt(10, 10), 1);
    EXPECT_TRUE(log.empty());
    // No further than the point where the last tab shows whole.
    for (int i = 0; i < 10; ++i) QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, QPoint(300 - 8, 8));
    EXPECT_EQ(pc->FirstVisibleTab(), 4);  // tabs 4 and 5 fit beside the arrows, 3 to 5 do not
    EXPECT_LE(pc->TabRect(5).Right, 300 - 32);
    // The left arrow scrolls back; activating a tab scrolled off brings it in.
    QTest::mouseClick(pc->Widget(), Qt::LeftButton, {}, QPoint(300 - 24, 8));
    EXPECT_EQ(pc->FirstVisibleTab(), 3);
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->FirstVisibleTab(), 1);
    pc->SetActivePageIndex(5);
    EXPECT_EQ(pc->FirstVisibleTab(), 4);
    // Wide enough again: no arrows, nothing scrolled.
    pc->SetWidth(600);
    EXPECT_FALSE(pc->TabArrowsShown());
    EXPECT_EQ(pc->FirstVisibleTab(), 0);
}

TEST_F(Pages, TheActiveTabStandsOutAndOpensOntoItsSheet) {
    add("One");
    add("Two");
    pc->SetTabWidth(90);
    show();
    const QImage img = grab();
    const int rb = pc->TabHeight() + 2;
    const TColor white = ColorToRGB(clBtnHighlight), face = ColorToRGB(clBtnFace);
    // The active tab's top edge at 0, the other's at 2.
    EXPECT_EQ(at(img, 45, 0), white);
    EXPECT_EQ(at(img, 135, 0), face);
    EXPECT_EQ(at(img, 135, 2), white);
    // The frame's top edge runs under the other tab but not the active one.
    EXPECT_EQ(at(img, 135, rb), white);
    EXPECT_EQ(at(img, 45, rb), face);
    EXPECT_EQ(at(img, 250, rb), white);
    // The active tab is 2 wider on each side: its left edge at 0.
    EXPECT_EQ(at(img, 0, 10), white);
    EXPECT_EQ(at(img, 93, 10), ColorToRGB(cl3DDkShadow));
}

TEST_F(Pages, HotTrackingInksTheCaptionUnderTheMouse) {
    add("One");
    add("Two");
    pc->SetTabWidth(90);
    show();
    auto hotPixels = [&](int tab) {
        const QImage img = grab();
        const TRect r = pc->TabRect(tab);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) n += at(img, x, y) == ColorToRGB(clHotLight);
        return n;
    };
    QTest::mouseMove(pc->Widget(), centreOf(1));
    EXPECT_EQ(hotPixels(1), 0);  // not hot-tracked
    pc->SetHotTrack(true);
    QTest::mouseMove(pc->Widget(), centreOf(1) + QPoint(1, 0));
    EXPECT_GT(hotPixels(1), 5);
    EXPECT_EQ(hotPixels(0), 0);
    QTest::mouseMove(pc->Widget(), centreOf(0));
    EXPECT_EQ(hotPixels(1), 0);
    EXPECT_GT(hotPixels(0), 5);
    QTest::mouseMove(pc->Widget(), QPoint(150, 150));  // off the tabs
    EXPECT_EQ(hotPixels(0), 0);
}

TEST_F(Pages, OwnerDrawnTabsAreDrawnByTheHandlerInsideTheirFrames) {
    add("Folders");
    add("Other");
    pc->SetTabWidth(90);
    pc->SetOwnerDraw(true);
    struct Call {
        int tab;
        TRect rect;
        bool active;
    };
    std::vector<Call> calls;
    pc->OnDrawTab = [&](TPageControl* control, int tab, const TRect& r, bool active) {
        calls.push_back({tab, r, active});
        TCanvas& c = control->Canvas();
        c.Brush.Color = tab == 0 ? clRed : clLime;
        c.Pen.Color = c.Brush.Color;
        c.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    };
    show();
    calls.clear();
    const QImage img = grab();
    ASSERT_GE(calls.size(), 2u);
    const Call* active = nullptr;
    const Call* other = nullptr;
    for (const Call& c : calls) (c.active ? active : other) = &c;
    ASSERT_TRUE(active && other);
    EXPECT_EQ(active->tab, 0);
    EXPECT_EQ(other->tab, 1);
    EXPECT_EQ(other->rect, (TRect{94, 4, 180, pc->TabHeight() + 2}));
    EXPECT_EQ(active->rect.Left, 2);
    EXPECT_EQ(active->rect.Top, 2);
    // The handler's colours inside, the control's frame around.
    EXPECT_EQ(at(img, 45, 10), clRed);
    EXPECT_EQ(at(img, 135, 10), clLime);
    EXPECT_EQ(at(img, 181, 10), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(at(img, 180, 10), ColorToRGB(clBtnShadow));
    EXPECT_EQ(at(img, 135, 2), ColorToRGB(clBtnHighlight));

    // Glyphs from an image list go away with it.
    auto* il = new TImageList();
    pc->SetImages(il);
    EXPECT_EQ(pc->Images(), il);
    delete il;
    EXPECT_EQ(pc->Images(), nullptr);
    pc->Repaint();
}

TEST_F(Pages, HandlersMayFreeThePageControlOrTheSheet) {
    add("One");
    add("Two");
    add("Three");
    show();
    // OnChanging frees the sheet being chosen: nothing changes.
    pc->OnChanging = [this](TObject*, bool&) { delete sheets[1]; };
    bool changed = false;
    pc->OnChange = [&](TObject*) { changed = true; };
    clickTab(1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(pc->ActivePage(), sheets[0]);
    EXPECT_EQ(pc->PageCount(), 2);

    // OnChange releases the page control itself: it goes once the click is done.
    pc->OnChanging = nullptr;
    pc->OnChange = [this](TObject*) { pc->Release(); };
    QPointer<QWidget> w(pc->Widget());
    clickTab(1);
    EXPECT_EQ(pc->ActivePage(), sheets[2]);
    QTest::qWait(20);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(sheets[2]->PageControl(), nullptr);
    pc = nullptr;
}
