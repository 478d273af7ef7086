// Mouse input through the application's event filter: stock widgets, the
// wheel, capture, window shapes, cursors; anchors and size constraints.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWheelEvent>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Region.h"
#include "platform/ui/Application.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtCursors.h"
#include "platform/ui/QtRegion.h"
#include "platform/ui/Screen.h"

using namespace orv;

namespace {

// Drives controls with synthetic Qt mouse and wheel events and compares the handler calls they
// cause, in order, with the expected ones. The fixture shows a form and waits until its window is
// active; tests put panels or edits on it, attach handlers that append to a list of strings, send
// events to the controls' widgets and compare that list. The anchor and constraint tests that need
// no window use parentless panels and check the bounds after each resize. Others compare grabbed
// pixels, Qt's size limits or cursor shapes with what was set on the control.
struct InputForm : ::testing::Test {
    // The application object must exist before the form creates any widget. The wait matters for
    // the focus checks: a widget gets keyboard focus only in an active window.
    void SetUp() override {
        ui::EnsureApplication();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(30, 30, 400, 300);
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
    }
    // The form goes before the fixture's members are destroyed. Left to them, log would go first,
    // being declared last, while handlers on the form's controls still refer to it.
    void TearDown() override { form.reset(); }
    // The form owns the panel whatever its parent is, so tests never delete what they get here;
    // the parent only decides where it sits and what its coordinates are relative to.
    TPanel* panel(TWinControl* parent, int l, int t, int w, int h) {
        auto* p = new TPanel(form.get());
        p->SetParent(parent);
        p->SetBounds(l, t, w, h);
        return p;
    }
    // Replaces the four handlers of the control, so a test that wants its own must set it
    // afterwards or wrap the one set here. The name is captured by value because the handlers
    // outlive this call. A left press at (100, 8) on "edit" gives "edit down L 100,8", and with
    // ssDouble "edit down L double 100,8".
    void logMouse(TControl* c, const std::string& name) {
        c->OnMouseDown = [this, name](TObject*, TMouseButton b, TShiftState s, int x, int y) {
            log.push_back(name + " down " + button(b) + (s & ssDouble ? " double " : " ") + std::to_string(x) + "," +
                          std::to_string(y));
        };
        c->OnMouseUp = [this, name](TObject*, TMouseButton b, TShiftState, int x, int y) {
            log.push_back(name + " up " + button(b) + " " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnClick = [this, name](TObject*) { log.push_back(name + " click"); };
        c->OnDblClick = [this, name](TObject*) { log.push_back(name + " dblclick"); };
    }
    static std::string button(TMouseButton b) {
        return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
    }
    // Grabs the client area afresh on each call, so it shows the current state. The mask drops the
    // alpha byte, leaving a value to compare with 0xRRGGBB.
    QRgb pixel(int x, int y) const { return form->ClientWidget()->grab().toImage().pixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<TForm> form;
    std::vector<std::string> log;
};

// One wheel notch is 120 in Qt's angle delta; negative turns towards the user. sendEvent returns
// after delivery, so the handlers have run when this returns and the event can live on the stack.
void sendWheel(QWidget* w, QPoint at, int delta) {
    QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

}  // namespace

TEST_F(InputForm, StockEditGetsItsMouseEventsAfterItsOwnHandlingInVclOrder) {
    auto* other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 80, 120, 22);
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(10, 40, 120, 22);
    edit->SetText("some words to click in");
    // The focus starts elsewhere, otherwise the click on edit would cause no enter event.
    other->SetFocus();
    logMouse(edit, "edit");
    edit->OnEnter = [&](TObject*) { log.push_back("edit enter"); };
    int caretAtDown = -1;
    // The init-capture copies the logging handler before the assignment replaces it, so the press
    // is still logged after the caret is read.
    edit->OnMouseDown = [&, down = edit->OnMouseDown](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        caretAtDown = edit->Editor()->cursorPosition();
        down(s, b, sh, x, y);
    };
    // From position 0, only the editor's own handling of the press can move the caret. Together
    // with the start value -1, a result above 0 also shows that the handler ran.
    edit->Editor()->setCursorPosition(0);
    QTest::mouseClick(edit->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 8));
    // The focus came and the caret moved (the widget's own handling) before
    // OnMouseDown; the click comes before the button-up event.
    EXPECT_EQ(log, (std::vector<std::string>{"edit enter", "edit down L 100,8", "edit click", "edit up L 100,8"}));
    EXPECT_GT(caretAtDown, 0);
    EXPECT_TRUE(edit->Focused());
    log.clear();
    // A double click: press, release, the double click in place of the
    // second press, release; that release clicks no more.
    QTest::mouseClick(edit->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    QTest::mouseDClick(edit->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    QTest::mouseRelease(edit->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    EXPECT_EQ(log, (std::vector<std::string>{"edit down L 20,8", "edit click", "edit up L 20,8", "edit dblclick",
                                             "edit down L double 20,8", "edit up L 20,8"}));
    // Other buttons press and release without a click.
    log.clear();
    QTest::mousePress(edit->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(edit->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"edit down R 5,5", "edit up R 5,5"}));
    // Moves without a button reach a stock widget too.
    int moves = 0;
    edit->OnMouseMove = [&](TObject*, TShiftState, int x, int y) {
        ++moves;
        EXPECT_EQ(x, 30);
        EXPECT_EQ(y, 6);
    };
    // No button is given, neither as the cause nor as held, which makes this a plain hover and not
    // a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 6), QPointF(edit->Widget()->mapToGlobal(QPoint(30, 6))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit->Widget(), &move);
    // The count is needed besides the checks inside the handler: had it never run, those would
    // have passed unseen.
    EXPECT_EQ(moves, 1);
}

TEST_F(InputForm, ClickHandlerThatFreesItsControlEndsTheEvents) {
    auto* p = panel(form.get(), 10, 10, 50, 50);
    int ups = 0;
    p->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++ups; };
    // The click comes before the button-up event, so the panel is gone when its OnMouseUp would be
    // due. Whatever sends these events must notice that and touch the control no more.
    p->OnClick = [&](TObject*) { delete p; };
    QPointer<QWidget> w = p->Widget();
    QTest::mouseClick(p->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // QPointer turns null when its object is destroyed, so the widget went during the click and
    // not at some later turn of the event loop.
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(ups, 0);
}

TEST_F(InputForm, WheelGoesToTheControlUnderThePointerThenItsParents) {
    auto* outer = panel(form.get(), 0, 0, 300, 200);
    auto* inner = panel(outer, 20, 20, 100, 100);
    std::vector<std::string> seen;
    bool outerHandles = false;
    // Runs first for either direction. If it leaves handled false, the handler for the direction
    // follows: -120 leads to OnMouseWheelDown. The position arrives in screen coordinates,
    // whichever control gets the event, hence the conversion from inner's (10, 15).
    outer->OnMouseWheel = [&](TObject* s, TShiftState, int delta, TPoint pos, bool& handled) {
        EXPECT_EQ(s, outer);
        seen.push_back("outer wheel " + std::to_string(delta));
        const TPoint expected = inner->ClientToScreen(TPoint{10, 15});
        EXPECT_EQ(pos.x, expected.x);
        EXPECT_EQ(pos.y, expected.y);
        handled = outerHandles;
    };
    outer->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        seen.push_back("outer down");
        handled = true;
    };
    outer->OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { seen.push_back("outer up"); };
    sendWheel(inner->Widget(), QPoint(10, 15), -120);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer wheel -120", "outer down"}));
    seen.clear();
    outerHandles = true;
    // Two notches come as one event with delta 240, not as two calls. As outer now reports it
    // handled, "outer up" does not follow.
    sendWheel(inner->Widget(), QPoint(10, 15), 240);
    EXPECT_EQ(seen, (std::vector<std::string>{"outer wheel 240"}));
    // A control that handles the wheel keeps it from its parents.
    seen.clear();
    inner->OnMouseWheelUp = [&](TObject* s, TShiftState, TPoint, bool& handled) {
        EXPECT_EQ(s, inner);
        seen.push_back("inner up");
        handled = true;
    };
    // inner has no OnMouseWheel, so its direction handler is asked next; once that sets handled,
    // outer sees nothing, not even its general wheel event.
    sendWheel(inner->Widget(), QPoint(10, 15), 120);
    EXPECT_EQ(seen, (std::vector<std::string>{"inner up"}));
}

TEST_F(InputForm, PressedButtonCapturesTheMouseUntilReleased) {
    auto* a = panel(form.get(), 10, 10, 100, 100);
    auto* b = panel(form.get(), 200, 10, 100, 100);
    std::vector<std::string> moves;
    // The suffix shows that the held button still reaches the shift state of moves outside the
    // control.
    a->OnMouseMove = [&](TObject*, TShiftState s, int x, int y) {
        moves.push_back(std::to_string(x) + "," + std::to_string(y) + ((s & ssLeft) ? " left" : ""));
    };
    EXPECT_FALSE(a->MouseCapture());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    QTest::mousePress(a->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_TRUE(a->MouseCapture());
    EXPECT_FALSE(b->MouseCapture());
    EXPECT_EQ(GetCaptureControl(), a);
    // Moves outside the control still come to it, in its coordinates.
    QTest::mouseMove(a->Widget(), QPoint(250, -5));
    QTest::mouseRelease(a->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(250, -5));
    // The panel is 100 by 100, so (250, -5) lies outside it on both axes; the coordinates are
    // neither clipped nor made relative to something else. The release adds no move of its own.
    EXPECT_EQ(moves, (std::vector<std::string>{"250,-5 left"}));
    EXPECT_FALSE(a->MouseCapture());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // Two buttons: captured until the last is released.
    QTest::mousePress(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(b->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(b->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The left button is up but the right one is still down, so the first release must not end the
    // capture.
    EXPECT_TRUE(b->MouseCapture());
    QTest::mouseRelease(b->Widget(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(b->MouseCapture());
    // Capture set by the program lasts until it lets go.
    b->SetMouseCapture(true);
    EXPECT_TRUE(b->MouseCapture());
    EXPECT_EQ(GetCaptureControl(), b);
    // No button was pressed for this capture, so no release would end it; clearing the capture
    // control does.
    SetCaptureControl(nullptr);
    EXPECT_FALSE(b->MouseCapture());
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(InputForm, TriangularRegionTakesNoClickOutsideAndPaintsNothingThere) {
    form->SetColor(clBlue);
    auto* under = panel(form.get(), 50, 50, 100, 100);
    under->SetColor(clLime);
    // Created after under with the same bounds, so it lies on top and would take every click
    // without a region.
    auto* tri = panel(form.get(), 50, 50, 100, 100);
    tri->SetColor(clRed);
    tri->SetBevelOuter(TBevelCut::bvNone);
    under->SetBevelOuter(TBevelCut::bvNone);
    logMouse(tri, "tri");
    logMouse(under, "under");
    // The upper-left half: (0,0), (100,0), (0,100).
    ui::InstallQtRegions();
    // A point is inside where x + y is below 100: (10, 10) is, while (80, 80) with its sum of 160
    // is not and falls through to under, which gets the same coordinates because both panels share
    // their origin.
    tri->SetWindowRgn(CreatePolygonRgn({{0, 0}, {100, 0}, {0, 100}}, TPolyFillMode::pfAlternate));
    ASSERT_NE(tri->WindowRegion(), nullptr);
    QTest::mouseClick(tri->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    EXPECT_EQ(log, (std::vector<std::string>{"under down L 80,80", "under click", "under up L 80,80"}));
    log.clear();
    QTest::mouseClick(tri->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"tri down L 10,10", "tri click", "tri up L 10,10"}));
    // The window system routes by the shape as well.
    EXPECT_EQ(form->ClientWidget()->childAt(QPoint(130, 130)), under->Widget());
    // Here the coordinates are the form's: (60, 60) less the panels' origin (50, 50) is (10, 10),
    // inside the triangle, and (130, 130) is (80, 80), outside.
    EXPECT_EQ(form->ClientWidget()->childAt(QPoint(60, 60)), tri->Widget());
    EXPECT_EQ(pixel(60, 60), 0xFF0000u);
    EXPECT_EQ(pixel(140, 140), 0x00FF00u);
    // A new shape replaces the old; none gives back the rectangle.
    tri->SetWindowRgn(CreateRectRgn(0, 0, 10, 10));
    // This is (10, 10) in the panel. The right and bottom edges of a rectangle region are
    // exclusive, so 0 to 10 covers pixels 0 to 9 and the lime panel shows.
    EXPECT_EQ(pixel(60, 60), 0x00FF00u);
    tri->SetWindowRgn(nullptr);
    EXPECT_EQ(tri->WindowRegion(), nullptr);
    EXPECT_EQ(pixel(140, 140), 0xFF0000u);
    log.clear();
    QTest::mouseClick(tri->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 80));
    EXPECT_EQ(log.front(), "tri down L 80,80");
}

TEST(Anchors, ControlsKeepTheirEdgesCentreOrSizeAsTheParentResizes) {
    ui::EnsureApplication();
    struct Case {
        TAnchors anchors;
        TRect grown;  // after the parent went from 200 x 100 to 300 x 160
    };
    // The child is 50 x 30 at (20, 10), so it starts 130 from the parent's right edge and 60 from
    // the bottom. Right anchor alone: 300 - 130 - 50 = 120. Left and right: width 300 - 20 - 130 =
    // 150. Bottom alone: 160 - 60 - 30 = 70. Top and bottom: height 160 - 10 - 60 = 90. No
    // anchors: the centre moves to 45 / 200 x 300 = 67.5, the left edge to 42.5, rounded to 43;
    // vertically 25 / 100 x 160 - 15 = 25.
    const Case cases[] = {
        {akLeft | akTop, Bounds(20, 10, 50, 30)},
        {akRight | akTop, Bounds(120, 10, 50, 30)},
        {akLeft | akRight | akTop, Bounds(20, 10, 150, 30)},
        {akLeft | akBottom, Bounds(20, 70, 50, 30)},
        {akLeft | akTop | akBottom, Bounds(20, 10, 50, 90)},
        {akRight | akBottom, Bounds(120, 70, 50, 30)},
        {0, Bounds(43, 25, 50, 30)},  // centre (45, 25) of 200 x 100 kept at the same share
        {akLeft | akRight | akTop | akBottom, Bounds(20, 10, 150, 90)},
    };
    for (const Case& c : cases) {
        TPanel parent(nullptr);
        parent.SetBevelOuter(TBevelCut::bvNone);
        parent.SetBounds(0, 0, 200, 100);
        auto* child = new TPanel(&parent);
        child->SetParent(&parent);
        child->SetBounds(20, 10, 50, 30);
        // Set after the bounds, while the parent is still 200 x 100: these are the distances that
        // later resizes must keep.
        child->SetAnchors(c.anchors);
        parent.SetBounds(0, 0, 300, 160);
        EXPECT_EQ(child->BoundsRect(), c.grown) << "anchors " << c.anchors;
        // Back and forth in single pixels: no drift.
        for (int i = 0; i < 37; ++i) parent.SetWidth(parent.Width() - 1);
        // Without anchors one pixel of parent width moves the centre by only 0.225, so rounding
        // from the last rounded place at each step would add up over 74 steps.
        for (int i = 0; i < 37; ++i) parent.SetWidth(parent.Width() + 1);
        EXPECT_EQ(child->BoundsRect(), c.grown) << "anchors " << c.anchors;
        parent.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(child->BoundsRect(), Bounds(20, 10, 50, 30)) << "anchors " << c.anchors;
    }
}

TEST(Anchors, MovedByTheProgramTheControlKeepsItsNewDistances) {
    ui::EnsureApplication();
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* child = new TPanel(&parent);
    child->SetParent(&parent);
    child->SetAnchors(akRight | akBottom);
    child->SetBounds(150, 60, 40, 30);
    // The child's right edge at 190 is 10 from the parent's, so the new left is 250 - 10 - 40 =
    // 200.
    parent.SetBounds(0, 0, 250, 100);
    EXPECT_EQ(child->Left(), 200);
    child->SetLeft(100);  // now 110 from the right edge
    // Left becomes 300 - 110 - 40 = 150. The bottom distance of 10 was not touched by SetLeft, so
    // top becomes 120 - 10 - 30 = 80.
    parent.SetBounds(0, 0, 300, 120);
    EXPECT_EQ(child->BoundsRect(), Bounds(150, 80, 40, 30));
    // A control placed while its parent had no size yet starts from the
    // parent's first real size.
    TPanel empty(nullptr);
    empty.SetBounds(0, 0, 0, 0);
    auto* late = new TPanel(&empty);
    late->SetParent(&empty);
    late->SetBounds(10, 10, 20, 20);
    late->SetAnchors(akRight | akTop);
    // Measured against a width of 0 the right distance would be -30, and the control would jump to
    // 110. It stays at 10 instead, and its distance is taken now: 100 - 30 = 70. At width 150 that
    // gives 150 - 70 - 20 = 60.
    empty.SetBounds(0, 0, 100, 50);
    EXPECT_EQ(late->Left(), 10);
    empty.SetBounds(0, 0, 150, 50);
    EXPECT_EQ(late->Left(), 60);
}

TEST(Constraints, SizesStayWithinTheLimitsHoweverTheyAreSet) {
    ui::EnsureApplication();
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    auto* child = new TPanel(&parent);
    child->SetParent(&parent);
    child->SetBounds(10, 10, 100, 50);
    // The order is minimum width, minimum height, maximum width, maximum height. The width of 100
    // is cut to 80; the height of 50 already fits.
    child->SetConstraints(TSizeConstraints{40, 20, 80, 60});
    EXPECT_EQ(child->BoundsRect(), Bounds(10, 10, 80, 50));  // applied at once
    // Each axis is limited by itself: 5 is raised to the minimum 40 and 500 lowered to the maximum
    // 60.
    child->SetBounds(10, 10, 5, 500);
    EXPECT_EQ(child->BoundsRect(), Bounds(10, 10, 40, 60));
    // Stretched by its anchors, or aligned, it stays within them too.
    child->SetAnchors(akLeft | akRight | akTop);
    // The child is 40 wide at 10, thus 150 from the right edge. The anchors alone would stretch it
    // to 400 - 10 - 150 = 240.
    parent.SetWidth(400);
    EXPECT_EQ(child->Width(), 80);
    // Filling the parent would make it far wider than 80 and higher than 60, so both maxima apply.
    child->SetAlign(TAlign::alClient);
    EXPECT_EQ(child->Width(), 80);
    EXPECT_EQ(child->Height(), 60);
}

TEST_F(InputForm, FormConstraintsLimitTheWindowAndAUserResize) {
    // A form's Width and Height include the window frame, while Qt's minimum and maximum sizes do
    // not. The difference is measured here and taken off each limit below.
    const int frameW = form->Width() - form->ClientWidth(), frameH = form->Height() - form->ClientHeight();
    form->SetConstraints(TSizeConstraints{200, 150, 500, 400});
    EXPECT_EQ(form->Window()->minimumSize(), QSize(200 - frameW, 150 - frameH));
    EXPECT_EQ(form->Window()->maximumSize(), QSize(500 - frameW, 400 - frameH));
    form->SetBounds(30, 30, 900, 100);
    EXPECT_EQ(form->Width(), 500);
    EXPECT_EQ(form->Height(), 150);
    // The window resized from outside past the limits.
    form->dispatchWidgetResized(1000, 1000);
    // The size reported from the window side is brought back to the maxima, so the form's own
    // numbers never hold the 1000 by 1000.
    EXPECT_EQ(form->Width(), 500);
    EXPECT_EQ(form->Height(), 400);
}

TEST_F(InputForm, CursorsPerControlFollowTheParentAndTheScreen) {
    // Pairs each cursor constant with the Qt shape that the control's widget must show for it.
    const struct {
        TCursor vcl;
        Qt::CursorShape qt;
    } shapes[] = {
        {crArrow, Qt::ArrowCursor},      {crHourGlass, Qt::WaitCursor},  {crSizeAll, Qt::SizeAllCursor},
        {crSizeWE, Qt::SizeHorCursor},   {crSizeNS, Qt::SizeVerCursor},  {crHSplit, Qt::SplitHCursor},
        {crVSplit, Qt::SplitVCursor},    {crSizeNWSE, Qt::SizeFDiagCursor}, {crHandPoint, Qt::PointingHandCursor},
        {crCross, Qt::CrossCursor},      {crNoDrop, Qt::ForbiddenCursor}, {crDrag, Qt::DragMoveCursor},
    };
    auto* outer = panel(form.get(), 0, 0, 200, 200);
    auto* inner = panel(outer, 10, 10, 50, 50);
    for (const auto& s : shapes) {
        inner->SetCursor(s.vcl);
        EXPECT_EQ(inner->Cursor(), s.vcl);
        EXPECT_EQ(inner->Widget()->cursor().shape(), s.qt) << s.vcl;
    }
    // crDefault: the parent's.
    outer->SetCursor(crSizeAll);
    inner->SetCursor(crDefault);
    // crDefault has to remove the widget's own cursor, not set an arrow: Qt takes the parent's
    // cursor only for a widget without this attribute.
    EXPECT_FALSE(inner->Widget()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(inner->Widget()->cursor().shape(), Qt::SizeAllCursor);
    // The screen's cursor shows over everything until it is crDefault again.
    Screen().SetCursor(crHourGlass);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Screen().SetCursor(crHandPoint);
    // Qt keeps override cursors on a stack. The second must replace the first, not be pushed above
    // it, or the single crDefault below would uncover the wait cursor again.
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    Screen().SetCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(Screen().Cursor(), crDefault);
    // The pointer: setting it is best effort, but when it says it moved,
    // reading it gives the place.
    if (SetCursorPos(123, 77)) {
        const TPoint p = GetCursorPos();
        EXPECT_EQ(p.x, 123);
        EXPECT_EQ(p.y, 77);
    }
}
