// The scroll box: ranges that follow the children, positions relative to
// the visible area, bars shown when needed or always, tracking, the wheel.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/ScrollBox.h"

using namespace orv;

namespace {

// Checks a scroll box through its own properties, through the Qt scroll bar behind it and, where
// painting matters, through pixels. BoxFixture puts a borderless box of 200 by 100 on a form;
// tests add panels with child() or build their own controls, then scroll from code, by wheel, by
// thumb or by focus and read the position back. A child's Top is relative to the visible area, so
// it equals the content coordinate only at position 0. The form is shown just where pixels, wheel
// events or focus need it.
struct BoxFixture {
    TForm form{nullptr};
    TScrollBox* box;
    BoxFixture() {
        form.SetClientWidth(400);
        form.SetClientHeight(300);
        box = new TScrollBox(&form);
        box->SetParent(&form);
        // Without a border the client area is the full 200 by 100, and the expected numbers below
        // rest on that.
        box->SetBorderStyle(TBorderStyle::bsNone);
        box->SetBounds(0, 0, 200, 100);
    }
    TPanel* child(int l, int t, int w, int h, TColor c = clRed) {
        auto* p = new TPanel(&form);
        p->SetParent(box);
        // No bevel, so the panel is one flat colour up to its edges and can be tested by pixel.
        p->SetBevelOuter(TBevelCut::bvNone);
        p->SetColor(c);
        p->SetBounds(l, t, w, h);
        return p;
    }
    QScrollBar* vbar() const { return static_cast<QAbstractScrollArea*>(box->Widget())->verticalScrollBar(); }
};

}  // namespace

TEST(ScrollBox, RangeFollowsTheChildrenAndScrollingMovesThem) {
    BoxFixture f;
    EXPECT_FALSE(f.box->VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(f.box->ClientWidth(), 200);
    TPanel* p = f.child(10, 150, 50, 30);
    // The range is the lowest child's bottom edge: 150 + 30 = 180, more than the 100 visible.
    EXPECT_EQ(f.box->VertScrollBar().Range(), 180);
    EXPECT_TRUE(f.box->VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(f.box->HorzScrollBar().IsScrollBarVisible());
    EXPECT_LT(f.box->ClientWidth(), 200);
    f.box->VertScrollBar().SetPosition(50);
    EXPECT_EQ(f.box->VertScrollBar().Position(), 50);
    EXPECT_EQ(p->Top(), 100);  // relative to the visible area
    EXPECT_EQ(p->Widget()->geometry().top(), 100);
    EXPECT_EQ(f.vbar()->value(), 50);
    f.box->VertScrollBar().SetPosition(500);  // kept within the range
    // The last position leaves a full page in view: 180 - 100 = 80, which puts the child at 150 -
    // 80 = 70.
    EXPECT_EQ(f.box->VertScrollBar().Position(), 80);
    EXPECT_EQ(p->Top(), 70);
    // Top is relative to the view, so 220 at position 80 means content row 300 and a bottom edge
    // of 330.
    p->SetTop(220);  // the child moves further down: the range follows
    EXPECT_EQ(f.box->VertScrollBar().Range(), 80 + 220 + 30);
    // At position 80 a Top of -80 is content row 0. The range of 30 then fits in 100, so the bar
    // goes, the position returns to 0 and the child's Top reads 0.
    p->SetTop(-80);  // back at the content's top: no scrolling needed
    EXPECT_EQ(f.box->VertScrollBar().Range(), 30);
    EXPECT_FALSE(f.box->VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
    EXPECT_EQ(p->Top(), 0);
}

TEST(ScrollBox, ScrolledChildPaintsWhereTheViewportShowsIt) {
    BoxFixture f;
    f.box->SetColor(clWhite);
    f.child(0, 150, 150, 30, clRed);
    f.form.Show();
    f.box->VertScrollBar().SetPosition(80);
    // Grabs the viewport alone, so y counts from the visible top: content row 150 shows at 150 -
    // 80 = 70, just below the last white row, 69.
    const QImage img = f.box->ClientWidget()->grab().toImage();
    auto at = [&](int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); };
    EXPECT_EQ(at(5, 69), clWhite);
    EXPECT_EQ(at(5, 70), clRed);
    EXPECT_EQ(at(5, 99), clRed);
}

TEST(ScrollBox, WithoutAutoScrollTheProgramSetsTheRange) {
    BoxFixture f;
    f.box->SetAutoScroll(false);
    f.child(0, 500, 10, 10);
    // The child reaches down to 510, yet the range stays 0 until the program sets it.
    EXPECT_EQ(f.box->VertScrollBar().Range(), 0);
    EXPECT_FALSE(f.box->VertScrollBar().IsScrollBarVisible());
    f.box->VertScrollBar().SetRange(1000);
    f.box->HorzScrollBar().SetRange(150);
    EXPECT_TRUE(f.box->VertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(f.box->HorzScrollBar().IsScrollBarVisible());  // 150 fits beside the vertical bar
    f.box->HorzScrollBar().SetRange(300);
    EXPECT_TRUE(f.box->HorzScrollBar().IsScrollBarVisible());
    f.box->VertScrollBar().SetPosition(2000);
    // The horizontal bar is up by now, so the client height is read back instead of being taken as
    // 100.
    EXPECT_EQ(f.box->VertScrollBar().Position(), 1000 - f.box->ClientHeight());
    f.box->VertScrollBar().SetVisible(false);  // a hidden bar is at 0
    EXPECT_FALSE(f.box->VertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
}

TEST(ScrollBox, AlignedChildrenAlignInTheScrolledContent) {
    BoxFixture f;
    TPanel* top = f.child(0, 0, 10, 300);
    top->SetAlign(TAlign::alTop);
    EXPECT_EQ(f.box->VertScrollBar().Range(), 300);
    EXPECT_EQ(top->Width(), f.box->ClientWidth());
    f.box->VertScrollBar().SetPosition(120);
    // An aligned child keeps its place in the content, row 0, and scrolls away with it; it isn't
    // pinned to the visible top.
    EXPECT_EQ(top->Top(), -120);
    EXPECT_EQ(top->Height(), 300);
}

TEST(ScrollBox, AlwaysShownVerticalBarAndTheWheel) {
    BoxFixture f;
    f.box->VertScrollBar().SetAlwaysShow(true);
    EXPECT_TRUE(f.box->VertScrollBar().IsScrollBarVisible());
    EXPECT_LT(f.box->ClientWidth(), 200);
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
    f.child(0, 0, 20, 400);
    f.form.Show();
    QWidget* vp = f.box->ClientWidget();
    // An angle delta of -120 is one wheel notch downwards; the pixel delta is left empty.
    QWheelEvent e(QPointF(10, 10), QPointF(vp->mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &e);
    EXPECT_EQ(f.box->VertScrollBar().Position(), 3 * f.box->VertScrollBar().Increment());
}

TEST(ScrollBox, TrackingBarsScrollWhileTheThumbIsDragged) {
    BoxFixture f;
    f.child(0, 0, 20, 400);
    QScrollBar* sb = f.vbar();
    sb->setSliderDown(true);
    // The bar's value lags behind the thumb while tracking is off; letting the slider go commits
    // 40.
    sb->setSliderPosition(40);
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);  // not tracking: waits for the release
    sb->setSliderDown(false);
    EXPECT_EQ(f.box->VertScrollBar().Position(), 40);
    f.box->VertScrollBar().SetTracking(true);
    sb->setSliderDown(true);
    sb->setSliderPosition(90);
    EXPECT_EQ(f.box->VertScrollBar().Position(), 90);
    sb->setSliderDown(false);
}

TEST(ScrollBox, ScrollInViewBringsInANestedControlByTheLeastShift) {
    BoxFixture f;
    TPanel* holder = f.child(0, 0, 150, 400, clWhite);
    auto* inner = new TPanel(&f.form);
    inner->SetParent(holder);
    inner->SetBounds(10, 250, 50, 30);
    // The positions below need the full height: the 150 wide holder fits beside the vertical bar,
    // so no horizontal bar takes any of it.
    ASSERT_EQ(f.box->ClientHeight(), 100);
    f.box->ScrollInView(inner);  // its bottom comes to the bottom edge
    // The inner panel ends at content row 250 + 30 = 280, and 280 - 100 = 180.
    EXPECT_EQ(f.box->VertScrollBar().Position(), 180);
    f.box->ScrollInView(inner);  // in view already: nothing moves
    EXPECT_EQ(f.box->VertScrollBar().Position(), 180);
    f.box->ScrollInView(holder);  // taller than the box: its top comes in
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
    TPanel* outside = new TPanel(&f.form);
    outside->SetParent(&f.form);
    // As a child of the box this panel would need scrolling to be seen, so a position of 0 shows
    // it was ignored.
    outside->SetBounds(0, 250, 10, 10);
    f.box->ScrollInView(outside);  // not inside: ignored
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
}

TEST(ScrollBox, AControlTakingTheFocusIsScrolledIntoView) {
    BoxFixture f;
    std::vector<TEdit*> edits;
    for (int i = 0; i < 6; ++i) {
        auto* e = new TEdit(&f.form);
        e->SetParent(f.box);
        e->SetBounds(0, i * 40, 120, 21);
        e->SetTabStop(true);
        edits.push_back(e);
    }
    f.form.Show();
    f.form.Window()->activateWindow();
    // Focus events reach the edits only while their window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.Window()));
    edits[4]->SetFocus();
    EXPECT_EQ(f.box->VertScrollBar().Position(), 160 + 21 - 100);
    EXPECT_EQ(edits[4]->Top(), 100 - 21);
    edits[0]->SetFocus();
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
    f.box->SetAutoScroll(false);
    // A range of 240 leaves room to scroll, so staying at 0 comes from AutoScroll being off, even
    // though the edit at 200 is out of view.
    f.box->VertScrollBar().SetRange(240);
    edits[5]->SetFocus();
    EXPECT_EQ(f.box->VertScrollBar().Position(), 0);
}
