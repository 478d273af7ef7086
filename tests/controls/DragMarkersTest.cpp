// The crop drag panel and the shaped drag label, driven by real mouse input
// and keys; positions, events, pixels and hits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <tuple>
#include <vector>

#include "collection/NVEnvironment.h"
#include "controls/NVDragLabel.h"
#include "controls/NVDragPanel.h"
#include "platform/base/Region.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollBox.h"

using namespace orv;

namespace {

// The host's own colour. A pixel of this colour means that no marker is drawn there; it differs
// from both the lime of the labels and the colour of the cross-hair lines.
constexpr TColor kHost = RGB(0, 0, 128);

// Converts to TColor so that pixels compare directly with clLime and kHost.
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }

/// A mouse move with the left button held and the given modifiers (QTest's
/// own move carries no modifiers).
void dragMove(TControl* c, QPoint local, Qt::KeyboardModifiers mods = {}) {
    QWidget* w = c->Widget();
    // A move event has no button of its own, so NoButton comes first and the held left button goes
    // into the button state. The global position is worked out from where the widget is now, which
    // matters once an earlier move has shifted it.
    QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::NoButton, Qt::LeftButton,
                  mods);
    // sendEvent returns after the handlers have run, so tests can check positions straight away.
    QApplication::sendEvent(w, &e);
}

// A move with no button held, so it may change the cursor but must not drag.
void hover(TControl* c, QPoint local) {
    QWidget* w = c->Widget();
    QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Gives each test a 500 x 350 host panel on a shown form, an environment for the drag panel to
// take colours from, and a log of reported positions. Markers are created with the host as owner;
// tests delete one themselves when they need it gone early.
class Markers : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(520);
        form->SetClientHeight(380);
        host = new TPanel(form.get());
        host->SetParent(form.get());
        host->SetBounds(0, 0, 500, 350);
        // A bevel or caption would be painted over the host and spoil the checks that expect
        // kHost.
        host->SetBevelOuter(TBevelCut::bvNone);
        host->SetCaption("");
        host->SetColor(kHost);
        form->Show();
    }
    // The log receives what the panel reports through onnewpos. Calls to position() add nothing to
    // it; drags and joystick nudges do.
    tNVDragPanel* makePanel() {
        auto* p = new tNVDragPanel(host, &env);
        p->onnewpos = [this](TObject* s, int x, int y) { moves.emplace_back(s, x, y); };
        return p;
    }
    // The grab includes the host's children, so it shows the cross-hair lines and labels lying on
    // it.
    QImage hostShot() { return host->Widget()->grab().toImage(); }

    // Members are destroyed in reverse order, so the environment outlives the form and the panels
    // that were given a pointer to it.
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* host = nullptr;
    std::vector<std::tuple<TObject*, int, int>> moves;
};

}  // namespace

// ------------------------------------------------------------ drag panel

TEST_F(Markers, PanelTakesItsColoursFromTheEnvironment) {
    // Set before the panel is made, since the colours are checked straight after construction.
    env.blackcolor = RGB(10, 20, 30);
    env.greencolor = RGB(0, 250, 90);
    tNVDragPanel* p = makePanel();
    EXPECT_EQ(p->Width(), 200);
    EXPECT_EQ(p->Height(), 50);
    EXPECT_EQ(p->quad, 4);
    EXPECT_EQ(p->grain, 10);
    EXPECT_EQ(p->bounds, 10);
    EXPECT_EQ(p->FinishButton()->Caption(), "x");
    EXPECT_EQ(p->FinishButton()->Hint(), "Finish cropping");
    EXPECT_EQ(p->FinishButton()->Color, RGB(10, 20, 30));
    EXPECT_EQ(p->FinishButton()->Font.Color, RGB(0, 250, 90));
    for (TLabel* l : {p->ReadOut(), p->CaptionLabel()}) {
        EXPECT_EQ(l->Color(), RGB(10, 20, 30));
        EXPECT_EQ(l->Font.Color, RGB(0, 250, 90));
    }
    EXPECT_EQ(p->JoyStick()->BigStep, 10);
    EXPECT_EQ(p->ReadOut()->Height(), 20);
    EXPECT_EQ(p->Hint(), "Click and drag to adjust edges - or for greater accuracy you can use the joystick.");
    // The lines lie on the parent, not on the panel.
    EXPECT_EQ(p->VertLine()->Parent(), host);
    EXPECT_EQ(p->HorzLine()->Parent(), host);
    EXPECT_EQ(p->VertLine()->Width(), 2);
    EXPECT_EQ(p->VertLine()->Height(), 100);
    EXPECT_EQ(p->HorzLine()->Width(), 250);
    EXPECT_EQ(p->HorzLine()->Height(), 2);
    p->setcap("Click-n-drag to crop");
    EXPECT_EQ(p->cap(), "Click-n-drag to crop");
    EXPECT_EQ(p->CaptionLabel()->Caption(), "Click-n-drag to crop");
}

// quad chooses which corner of the panel is the tracked point. Without Shift the new point is cut
// down to a multiple of the grain, not rounded to the nearest: 57 becomes 50 and 294 becomes 290.
TEST_F(Markers, DragsSnapToTheGrainAndToSinglePixelsWithShift) {
    struct Case {
        int quad;
        int fromX, fromY;  // the point before the drag
        int dx, dy;        // how far the mouse moves
        Qt::KeyboardModifiers mods;
        int x, y;          // the point afterwards
    } cases[] = {
        {4, 50, 30, 73, 27, {}, 120, 50},                   // would be (123, 57)
        {4, 50, 30, 73, 27, Qt::ShiftModifier, 123, 57},
        {1, 300, 200, 23, 7, {}, 320, 200},                 // the point is the panel's bottom right
        {2, 300, 200, -6, 19, {}, 290, 210},                // its bottom left
        {3, 300, 200, 14, -3, Qt::ShiftModifier, 314, 197}, // its top right
    };
    for (const Case& c : cases) {
        tNVDragPanel* p = makePanel();
        p->quad = c.quad;
        p->position(c.fromX, c.fromY);
        // Leaves the log holding only what the drag itself reports.
        moves.clear();
        TControl* grip = p->CaptionLabel();
        const QPoint press(10, 5);
        QTest::mousePress(grip->Widget(), Qt::LeftButton, {}, press);
        EXPECT_TRUE(p->dragging());
        // The offset is added to the press position because the panel follows the distance from
        // the press, wherever on the grip that was.
        dragMove(grip, press + QPoint(c.dx, c.dy), c.mods);
        EXPECT_EQ(p->pointx(), c.x) << "quad " << c.quad;
        EXPECT_EQ(p->pointy(), c.y) << "quad " << c.quad;
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0], std::make_tuple(static_cast<TObject*>(p), c.x, c.y));
        EXPECT_EQ(p->ReadOut()->Caption(), std::to_string(c.x) + "," + std::to_string(c.y));
        QTest::mouseRelease(grip->Widget(), Qt::LeftButton, {}, press + QPoint(c.dx, c.dy));
        EXPECT_FALSE(p->dragging());
        delete p;
    }
}

TEST_F(Markers, EveryPartOfTheInnerAreaDragsThePanel) {
    tNVDragPanel* p = makePanel();
    // With a grain of 1 nothing is snapped, so the panel must move by exactly the 15 and 8 pixels
    // of the drag.
    p->grain = 1;
    // The parts have different pointer types, so the list needs TControl* spelled out.
    for (TControl* part : std::initializer_list<TControl*>{p->ReadOut(), p->InnerPanel(), p->RightPanel(), p}) {
        p->position(100, 100);
        QTest::mousePress(part->Widget(), Qt::LeftButton, {}, QPoint(2, 2));
        dragMove(part, QPoint(2 + 15, 2 + 8));
        QTest::mouseRelease(part->Widget(), Qt::LeftButton, {}, QPoint(17, 10));
        EXPECT_EQ(p->pointx(), 115);
        EXPECT_EQ(p->pointy(), 108);
    }
    EXPECT_EQ(p->CaptionLabel()->Cursor(), crSizeAll);
    // The finish button is there to be clicked, so it does not get the move cursor.
    EXPECT_NE(p->FinishButton()->Cursor(), crSizeAll);
}

TEST_F(Markers, DragsInAScrolledParentSnapInItsContent) {
    auto* box = new TScrollBox(form.get());
    box->SetParent(form.get());
    box->SetBounds(0, 0, 300, 200);
    auto* filler = new TPanel(form.get());
    filler->SetParent(box);
    // Content larger than the 300 x 200 box gives the scroll bars a range; without it the
    // positions set below would not hold.
    filler->SetBounds(0, 0, 900, 900);
    box->HorzScrollBar().SetPosition(5);
    box->VertScrollBar().SetPosition(3);
    ASSERT_EQ(box->HorzScrollBar().Position(), 5);
    auto* p = new tNVDragPanel(box, &env);
    p->position(50, 30);
    // The abs values count from the start of the content: the visible point plus the scroll
    // position, 50 + 5 and 30 + 3.
    EXPECT_EQ(p->absleft(), 55);
    EXPECT_EQ(p->abstop(), 33);
    const QPoint press(10, 5);
    QTest::mousePress(p->CaptionLabel()->Widget(), Qt::LeftButton, {}, press);
    dragMove(p->CaptionLabel(), press + QPoint(73, 27));
    // Snapped in the content: 123 + 5 -> 120, 57 + 3 -> 60.
    EXPECT_EQ(p->pointx(), 115);
    // Taking the scroll position off again gives the visible point: 120 - 5 = 115 and 60 - 3 = 57.
    // Snapping the visible point itself would have given (120, 50).
    EXPECT_EQ(p->pointy(), 57);
    QTest::mouseRelease(p->CaptionLabel()->Widget(), Qt::LeftButton, {}, press);
}

// The point may lie up to bounds, 10 by default, outside the parent on each side. For the 500 x
// 350 host that is -10 to 510 across and -10 to 360 down.
TEST_F(Markers, PositionKeepsThePointNearTheParent) {
    tNVDragPanel* p = makePanel();
    const struct {
        int x, y, ex, ey;
    } cases[] = {{-50, 20, -10, 20}, {600, 400, 510, 360}, {-11, -11, -10, -10}, {510, 360, 510, 360}};
    for (const auto& c : cases) {
        p->position(c.x, c.y);
        EXPECT_EQ(p->pointx(), c.ex);
        EXPECT_EQ(p->pointy(), c.ey);
    }
    // The limit follows the parent's current width, so a narrower host moves it to 300 + 10
    // without a new panel.
    host->SetWidth(300);
    p->position(-50, 20);
    EXPECT_EQ(p->pointx(), -10);
    p->position(400, 20);
    EXPECT_EQ(p->pointx(), 310);
}

// The panel is 200 x 50 and hangs from the point by the corner that quad names. For quads 1 and 4
// the lines run along the panel's side and reach 10 pixels past the point; for 2 and 3 they start
// 50 pixels before it.
TEST_F(Markers, EachQuadPlacesThePanelAndTheCrossHair) {
    const int x = 260, y = 150;
    const struct {
        int quad;
        int left, top;   // the panel
        int vTop, hLeft; // the lines, as offsets from the point
    } cases[] = {
        {1, x - 200, y - 50, -90, -240},
        {2, x, y - 50, -50, -50},
        {3, x - 200, y, -50, -50},
        {4, x, y, -10, -10},
    };
    // Grabbed pixels hold real colours, so the system colour has to be resolved before comparing.
    const TColor line = ColorToRGB(clBtnFace);
    for (const auto& c : cases) {
        tNVDragPanel* p = makePanel();
        p->quad = c.quad;
        p->position(x, y);
        EXPECT_EQ(p->Left(), c.left) << c.quad;
        EXPECT_EQ(p->Top(), c.top) << c.quad;
        // The line is two pixels thick and covers columns x - 1 and x, so the point lies in its
        // second column.
        EXPECT_EQ(p->VertLine()->BoundsRect(), Bounds(x - 1, y + c.vTop, 2, 100)) << c.quad;
        EXPECT_EQ(p->HorzLine()->BoundsRect(), Bounds(x + c.hLeft, y - 1, 250, 2)) << c.quad;
        const QImage img = hostShot();
        // Both lines show on the parent, ends included, and nothing beyond.
        EXPECT_EQ(at(img, x - 1, y + c.vTop + 1), line) << c.quad;
        // The first check reads the line's left column near the top and this one its right column
        // near the bottom, so both columns and both ends are covered.
        EXPECT_EQ(at(img, x, y + c.vTop + 98), line) << c.quad;
        EXPECT_EQ(at(img, x - 1, y + c.vTop - 2), kHost) << c.quad;
        EXPECT_EQ(at(img, x - 1, y + c.vTop + 101), kHost) << c.quad;
        EXPECT_EQ(at(img, x + c.hLeft + 1, y - 1), line) << c.quad;
        EXPECT_EQ(at(img, x + c.hLeft + 248, y), line) << c.quad;
        EXPECT_EQ(at(img, x + c.hLeft - 2, y - 1), kHost) << c.quad;
        delete p;
    }
    // Another quad moves nothing.
    tNVDragPanel* p = makePanel();
    p->position(100, 100);
    p->quad = 7;
    p->position(200, 200);
    // The panel and lines stay where quad 4 had put them, with the vertical line at 100 - 1. The
    // point and the read-out still go on to 200,200.
    EXPECT_EQ(p->Left(), 100);
    EXPECT_EQ(p->VertLine()->Left(), 99);
    EXPECT_EQ(p->pointx(), 200);
    EXPECT_EQ(p->ReadOut()->Caption(), "200,200");
}

// An arrow key moves the point by one pixel, or by the joystick's big step with Shift. Other keys
// do nothing and report nothing, so three key presses give two log entries.
TEST_F(Markers, JoystickKeysAndButtonsNudgeAndReport) {
    tNVDragPanel* p = makePanel();
    p->position(100, 100);
    uint16_t key = VK_RIGHT;
    p->keydown(key, 0);
    key = VK_DOWN;
    p->keydown(key, ssShift);
    key = 'A';
    p->keydown(key, 0);
    EXPECT_EQ(p->pointx(), 101);
    EXPECT_EQ(p->pointy(), 110);  // big step 10
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1], std::make_tuple(static_cast<TObject*>(p), 101, 110));
    // A nudge past the bounds moves to the bound and reports it.
    p->position(510, 100);
    moves.clear();
    key = VK_RIGHT;
    p->keydown(key, 0);
    EXPECT_EQ(p->pointx(), 510);
    EXPECT_EQ(moves.size(), 1u);

    // okN starts at -1 so that the 0 passed by the finish button cannot be mistaken for a handler
    // that never ran.
    int right = 0, ok = 0, okN = -1;
    // Unassigned events are simply not fired.
    QTest::mouseClick(p->FinishButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The same two clicks are made before and after the handlers are assigned. The first round
    // only has to pass without a call through an empty handler.
    QTest::mouseClick(p->CaptionLabel()->Widget(), Qt::RightButton, {}, QPoint(5, 5));
    p->onright = [&] { ++right; };
    p->onokclick = [&](TObject* s, int n) {
        EXPECT_EQ(s, p);
        ++ok;
        okN = n;
    };
    QTest::mouseClick(p->CaptionLabel()->Widget(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(right, 1);
    EXPECT_FALSE(p->dragging());  // the right button never drags
    QTest::mouseClick(p->FinishButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(okN, 0);
}

TEST_F(Markers, ShowmeHidesAndShowsTheLinesToo) {
    tNVDragPanel* p = makePanel();
    p->showme(false);
    EXPECT_FALSE(p->Visible());
    EXPECT_FALSE(p->VertLine()->Visible());
    EXPECT_FALSE(p->HorzLine()->Visible());
    // Showing must also bring the lines to the front. Qt keeps child widgets in stacking order, so
    // the last child is the topmost, which the check at the end relies on.
    p->showme(true);
    EXPECT_TRUE(p->VertLine()->Visible());
    EXPECT_TRUE(p->HorzLine()->Visible());
    // In front of everything else on the parent.
    EXPECT_EQ(host->Widget()->children().last(), p->HorzLine()->Widget());
}

TEST_F(Markers, FreeingThePanelTakesItsLinesAlongEvenMidDrag) {
    const int before = host->ControlCount();
    tNVDragPanel* p = makePanel();
    // The panel brings three controls to the host: itself and its two lines. All three must go
    // when it is deleted, although the lines are not its children.
    EXPECT_EQ(host->ControlCount(), before + 3);
    p->position(100, 100);
    QTest::mousePress(p->CaptionLabel()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // Moves the point to (120, 120), so the vertical line covers columns 119 and 120 from row 110
    // to 209. The pixel checked after the deletion lies on it.
    dragMove(p->CaptionLabel(), QPoint(25, 25));
    // The joystick held down too: its repeat timer goes with it.
    QTest::mousePress(p->JoyStick()->Widget(), Qt::LeftButton, {}, QPoint(20, 12));
    delete p;
    // Counted after the deletion; any later growth would mean that something of the dead panel
    // still fires.
    const size_t reported = moves.size();
    EXPECT_EQ(host->ControlCount(), before);
    const QImage img = hostShot();
    EXPECT_EQ(at(img, 119, 200), kHost);  // where the vertical line was
    // The rest of the gesture reaches only the parent.
    QTest::mouseRelease(host->Widget(), Qt::LeftButton, {}, QPoint(30, 30));
    // Runs the event loop for a while so that a surviving repeat timer would have the chance to
    // report.
    QTest::qWait(600);
    EXPECT_EQ(moves.size(), reported);
}

TEST_F(Markers, ThePanelCopesWithAnEmptyParentOrNone) {
    // With a host of no size, only the margin is left, so the point is held between -10 and 10
    // both ways.
    host->SetBounds(0, 0, 0, 0);
    tNVDragPanel* p = makePanel();
    p->position(50, -50);
    EXPECT_EQ(p->pointx(), 10);
    EXPECT_EQ(p->pointy(), -10);
    p->grain = 0;  // a step below 1 counts as 1
    QTest::mousePress(p->CaptionLabel()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The mouse moves by (-2, -1). From (10, -10) that gives 8 across, while -11 is held at -10.
    dragMove(p->CaptionLabel(), QPoint(3, 4));
    EXPECT_EQ(p->pointx(), 8);
    EXPECT_EQ(p->pointy(), -10);
    QTest::mouseRelease(p->CaptionLabel()->Widget(), Qt::LeftButton, {}, QPoint(3, 4));

    TComponent owner;
    // A plain component is no parent, so this panel has nowhere to put itself or its lines. Its
    // point is limited as if the parent were empty, and showme() must cope too.
    auto* loose = new tNVDragPanel(&owner, nullptr);
    EXPECT_EQ(loose->Parent(), nullptr);
    loose->position(30, 30);
    EXPECT_EQ(loose->pointx(), 10);
    loose->showme(true);
}

// ------------------------------------------------------------ drag label

TEST_F(Markers, TriangleIsLimeInsideAndLetsClicksThroughOutside) {
    auto* t = new tNVDragLabel(host, 1);
    t->SetBounds(40, 40, 30, 30);
    // settriangle() builds the shape from horz, so horz has to be set first, and changing it later
    // needs another call.
    t->horz = true;
    t->settriangle();
    EXPECT_EQ(t->Color(), clLime);
    const QImage img = hostShot();
    EXPECT_EQ(at(img, 40 + 5, 40 + 2), clLime);
    EXPECT_EQ(at(img, 40 + 5, 40 + 5), clLime);
    EXPECT_EQ(at(img, 40 + 8, 40 + 1), clLime);
    EXPECT_EQ(at(img, 40 + 1, 40 + 6), kHost);
    EXPECT_EQ(at(img, 40 + 9, 40 + 6), kHost);
    EXPECT_EQ(at(img, 40 + 20, 40 + 20), kHost);

    int hostPresses = 0, markerPresses = 0;
    host->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++hostPresses; };
    t->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++markerPresses; };
    // The clicks go to the window, not to a widget, so that Qt looks up what lies under the
    // pointer. Sent straight to the label, they would reach it even outside the triangle.
    QWindow* win = form->Widget()->window()->windowHandle();
    ASSERT_NE(win, nullptr);
    auto windowPoint = [&](int x, int y) { return host->Widget()->mapTo(form->Widget()->window(), QPoint(x, y)); };
    // This point is within the label's 30 x 30 bounds but outside its triangle, so the host must
    // get the press.
    QTest::mouseClick(win, Qt::LeftButton, {}, windowPoint(40 + 1, 40 + 6));
    EXPECT_EQ(hostPresses, 1);
    EXPECT_EQ(markerPresses, 0);
    QTest::mouseClick(win, Qt::LeftButton, {}, windowPoint(40 + 5, 40 + 2));
    EXPECT_EQ(markerPresses, 1);
    EXPECT_EQ(hostPresses, 1);

    // Not horizontal: the triangle points right.
    t->horz = false;
    t->settriangle();
    ASSERT_NE(t->WindowRegion(), nullptr);
    EXPECT_TRUE(t->WindowRegion()->Contains(2, 5));
    // This point was inside while the triangle pointed down, so the check shows that the region
    // was rebuilt.
    EXPECT_FALSE(t->WindowRegion()->Contains(8, 1));
}

// A horizontal marker slides sideways only: dragged by (30, 40) from (50, 20) it goes to (80, 20),
// and the other kind to (80, 60). The far limits are the host's size less the marker's: 500 - 30 =
// 470 and 350 - 30 = 320.
TEST_F(Markers, AHorizontalTriangleKeepsItsTop) {
    struct Case {
        bool horz;
        int dx, dy;
        int left, top;
    } cases[] = {
        {true, 30, 40, 80, 20},
        {false, 30, 40, 80, 60},
        {true, -500, 0, 2, 20},   // never left of min + offset
        {false, 900, 900, 470, 320},  // the far bounds keep a small marker whole
    };
    for (const Case& c : cases) {
        auto* t = new tNVDragLabel(host, 1);
        t->horz = c.horz;
        t->SetBounds(50, 20, 30, 30);
        t->settriangle();
        // A press inside the triangle, which points down or right.
        const QPoint press = c.horz ? QPoint(5, 2) : QPoint(2, 5);
        QTest::mousePress(t->Widget(), Qt::LeftButton, {}, press);
        EXPECT_TRUE(t->dragging());
        EXPECT_EQ(t->dragmode(), 0);
        dragMove(t, press + QPoint(c.dx, c.dy));
        EXPECT_EQ(t->Left(), c.left);
        EXPECT_EQ(t->Top(), c.top);
        QTest::mouseRelease(t->Widget(), Qt::LeftButton, {}, press);
        delete t;
    }
}

// A position below min is raised to it. The label itself sits two pixels further right than posx,
// hence 12 for 10 and 62 for 60.
TEST_F(Markers, SetposxKeepsToTheMinimum) {
    auto* t = new tNVDragLabel(host, 1);
    t->min = 10;
    t->setposx(5);
    EXPECT_EQ(t->posx(), 10);
    EXPECT_EQ(t->Left(), 12);
    t->setposx(60);
    EXPECT_EQ(t->Left(), 62);
}

TEST_F(Markers, RepositionSizesTheFrameAroundTheRectangle) {
    auto* f = new tNVDragLabel(host, 2);
    f->reposition(100, 100, 80, 60);
    // The window leaves room around the rectangle for the band, ticks and borders: 27 on the left,
    // 35 on top and 30 on the right and bottom. So it starts at 100 - 27 and 100 - 35, and grows
    // by 57 and 65.
    EXPECT_EQ(f->BoundsRect(), Bounds(73, 65, 80 + 57, 60 + 65));
    EXPECT_TRUE(f->Visible());
    f->guides = false;
    f->reposition(100, 100, 80, 60);
    // Without guides the top inset drops from 35 to 20, so the window starts 15 lower and is 15
    // shorter.
    EXPECT_EQ(f->insetTop(), 20);
    EXPECT_EQ(f->BoundsRect(), Bounds(73, 80, 137, 110));
    // A rectangle smaller than the smallest frame gets the smallest frame.
    f->reposition(100, 100, -40, 0);
    // Neither side of the rectangle goes below 3, whether a negative or a zero size was asked for.
    // The insets are added to that.
    EXPECT_EQ(f->Width(), 3 + 57);
    EXPECT_EQ(f->Height(), 3 + 50);
    // A triangle is only moved.
    auto* t = new tNVDragLabel(host, 1);
    t->reposition(100, 100, 80, 60);
    EXPECT_EQ(t->BoundsRect(), Bounds(73, 65, 30, 30));
}

// The probes are offsets in the frame's own window, mostly taken in pairs on either side of an
// edge. A lime pixel belongs to the frame, while a kHost pixel shows that the window is cut away
// there.
TEST_F(Markers, FrameShowsItsBandTicksCrossAndTheParentThroughItsHole) {
    auto* f = new tNVDragLabel(host, 2);
    f->reposition(100, 100, 80, 60);
    // Window position and size that reposition() gives for this rectangle.
    const int wx = 73, wy = 65, w = 137, h = 125;
    // The centre is that of the enclosed rectangle, not of the window: half the 80 x 60 plus the
    // left and top insets, and one more.
    const int cx = (w - 57) / 2 + 27 + 1, cy = (h - 65) / 2 + 35 + 1;  // (68, 66)
    struct Probe {
        int x, y;
        bool lime;
        const char* what;
    };
    const Probe frame[] = {
        {40, 60, false, "hole"},
        {60, 8, true, "title band"},
        {60, 15, true, "band's last row"},
        {60, 16, false, "first row below the band"},
        {w - 2, 60, true, "right border"},
        {w - 4, 60, false, "inside the right border"},
        {60, h - 2, true, "bottom border"},
        {60, h - 4, false, "above the bottom border"},
        {8, 34, true, "left tick at the top inset"},
        {8, 36, false, "below it"},
        {w - 10, 34, true, "right tick at the top inset"},
        {8, h - 31, true, "left tick at the bottom inset"},
        {w - 10, h - 31, true, "right tick at the bottom inset"},
        {28, h - 10, true, "bottom tick at the left inset"},
        {30, h - 10, false, "beside it"},
        {w - 30, h - 10, true, "bottom tick at the right inset"},
        {cx, cy, false, "no cross without asking"},
    };
    QImage img = hostShot();
    for (const Probe& p : frame)
        EXPECT_EQ(at(img, wx + p.x, wy + p.y), p.lime ? clLime : kHost) << p.what;

    // The third argument asks for the cross. The shape is rebuilt, so a new grab is needed before
    // probing again.
    f->setlshape(w, h, true);
    const Probe cross[] = {
        {cx, cy, true, "centre"},           {cx, cy + 4, true, "lower arm"},
        {cx, cy + 6, false, "below it"},    {cx, cy + 12, false, "no stem to the border"},
        {cx - 5, cy - 1, true, "left arm"}, {cx - 6, cy - 1, false, "beyond it"},
        {cx + 4, cy - 1, true, "right arm"}, {cx + 6, cy - 1, false, "beyond it"},
        {cx, cy - 5, true, "upper arm"},    {cx, cy - 6, false, "above it"},
        {cx + 2, cy + 2, false, "between the arms"},
    };
    img = hostShot();
    for (const Probe& p : cross)
        EXPECT_EQ(at(img, wx + p.x, wy + p.y), p.lime ? clLime : kHost) << p.what;

    // Without guides there are no ticks and no bottom border.
    f->guides = false;
    // Changing guides does not count until the shape is built again, which reposition() does.
    f->reposition(100, 100, 80, 60);
    img = hostShot();
    EXPECT_EQ(at(img, f->Left() + 60, f->Top() + f->Height() - 2), kHost);
    // Just above the top inset, where a left tick would be: 19 for an inset of 20, as 34 was for
    // 35.
    EXPECT_EQ(at(img, f->Left() + 8, f->Top() + 19), kHost);
    EXPECT_EQ(at(img, f->Left() + 60, f->Top() + 8), clLime);
}

// The place of the press decides the mode: 0 moves the frame, 1 changes the width at the right
// border, 2 the height at the bottom border, and 3 both at the corner. Kind 3 adds twice the
// mouse's travel to the size. In width it spreads this over both sides; in height it does so only
// when red, otherwise the top stays.
TEST_F(Markers, FrameDragsMoveAndResizeByMode) {
    struct Case {
        int kind;
        TColor colour;
        QPoint press;  // in the frame, whose window is 137 x 125
        QPoint delta;
        int mode;
        int dl, dt, dw, dh;  // changes of left, top, width, height
        const char* what;
    } cases[] = {
        {3, clLime, {135, 50}, {10, 0}, 1, -10, 0, 20, 0, "kind 3 grows on both sides"},
        {2, clLime, {135, 50}, {10, 0}, 1, 0, 0, 10, 0, "kind 2 grows to the right"},
        {3, clRed, {50, 123}, {0, 10}, 2, 0, -10, 0, 20, "the red marker grows up and down"},
        {3, clLime, {50, 123}, {0, 10}, 2, 0, 0, 0, 20, "another colour grows down only"},
        {2, clLime, {135, 123}, {10, 5}, 3, 0, 0, 10, 5, "the corner"},
        {2, clLime, {20, 8}, {15, 12}, 0, 15, 12, 0, 0, "the band moves it"},
        {3, clLime, {135, 50}, {-100, 0}, 1, 0, 0, 60 - 137, 0, "never narrower than its insets"},
        {2, clLime, {50, 123}, {0, -200}, 2, 0, 0, 0, 68 - 125, "never lower than its insets"},
    };
    for (const Case& c : cases) {
        auto* f = new tNVDragLabel(host, c.kind);
        f->SetColor(c.colour);
        f->reposition(100, 100, 80, 60);
        std::vector<std::tuple<int, int, int, int, bool>> got;
        f->OnChange = [&](TObject* s, int x, int y, int w, int h, bool fin) {
            EXPECT_EQ(s, f);
            got.emplace_back(x, y, w, h, fin);
        };
        // Taken after reposition(), so the expected changes count from the frame's real starting
        // place.
        const TRect before = f->BoundsRect();
        QTest::mousePress(f->Widget(), Qt::LeftButton, {}, c.press);
        EXPECT_EQ(f->dragmode(), c.mode) << c.what;
        dragMove(f, c.press + c.delta);
        EXPECT_EQ(f->Left(), before.Left + c.dl) << c.what;
        EXPECT_EQ(f->Top(), before.Top + c.dt) << c.what;
        EXPECT_EQ(f->Width(), before.Width() + c.dw) << c.what;
        EXPECT_EQ(f->Height(), before.Height() + c.dh) << c.what;
        // Nothing is reported while the button is down; only the release calls OnChange.
        EXPECT_TRUE(got.empty());
        QTest::mouseRelease(f->Widget(), Qt::LeftButton, {}, c.press + c.delta);
        // The release reports the enclosed rectangle, finished.
        ASSERT_EQ(got.size(), 1u) << c.what;
        // The insets are taken off the window again. After the first case the window is at 63 and
        // 157 wide, which reports an x of 88 and a width of 100.
        EXPECT_EQ(got[0], std::make_tuple(f->Left() - 2 + 27, f->Top() - 2 + 35, f->Width() - 57, f->Height() - 65,
                                          true))
            << c.what;
        EXPECT_EQ(f->posx(), f->Left() - 2 + 27);
        delete f;
    }
}

// A drag in two moves, where the first one changes the very window that the second is measured in.
TEST_F(Markers, KindThreeRightEdgeDragReportsTheInnerSize) {
    auto* f = new tNVDragLabel(host, 3);
    f->reposition(100, 100, 80, 60);
    int w = 0, h = 0, x = 0;
    bool fin = false;
    f->OnChange = [&](TObject*, int px, int, int pw, int ph, bool finished) {
        x = px;
        w = pw;
        h = ph;
        fin = finished;
    };
    QTest::mousePress(f->Widget(), Qt::LeftButton, {}, QPoint(135, 50));
    // Five pixels put the left edge at 68 and make the window 147 wide. A pointer that rests at
    // the same place on screen is then at 145 in it, so the next move to 150 counts as 5 more and
    // not as 10.
    dragMove(f, QPoint(140, 50));
    dragMove(f, QPoint(150, 50));  // 5 more past the edge, in the widened window
    QTest::mouseRelease(f->Widget(), Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_TRUE(fin);
    EXPECT_EQ(w, 80 + 20);
    EXPECT_EQ(h, 60);
    EXPECT_EQ(x, 100 - 10 - 2);
    EXPECT_EQ(f->Left(), 63);
}

// The cursor is chosen from the same places that decide the drag mode: band, right border, bottom
// border and corner.
TEST_F(Markers, CursorsFollowThePlaceUnderThePointer) {
    auto* f = new tNVDragLabel(host, 2);
    f->reposition(100, 100, 80, 60);
    const struct {
        QPoint at;
        TCursor cursor;
    } cases[] = {{{20, 8}, crHandPoint}, {{135, 50}, crSizeWE}, {{50, 123}, crSizeNS}, {{135, 123}, crSizeNWSE}};
    for (const auto& c : cases) {
        hover(f, c.at);
        EXPECT_EQ(f->Cursor(), c.cursor);
        EXPECT_FALSE(f->dragging());
    }
    // A horizontal frame can only slide sideways, so its band shows the left-right cursor instead
    // of the hand.
    f->horz = true;
    hover(f, QPoint(20, 8));
    EXPECT_EQ(f->Cursor(), crSizeWE);
}

TEST_F(Markers, FrameOnAnEmptyParentAndTinyShapesStayWhole) {
    host->SetBounds(0, 0, 0, 0);
    auto* f = new tNVDragLabel(host, 3);
    f->reposition(10, 10, 5, 5);
    QTest::mousePress(f->Widget(), Qt::LeftButton, {}, QPoint(20, 8));
    dragMove(f, QPoint(200, 300));
    // In an empty host the far limit lies before the near one. The near limit must win, which
    // leaves the frame at min plus the two-pixel offset.
    EXPECT_EQ(f->Left(), 2);
    EXPECT_EQ(f->Top(), 2);
    QTest::mouseRelease(f->Widget(), Qt::LeftButton, {}, QPoint(200, 300));
    // Zero, negative and very thin sizes leave no room for the hole or cross. Building the shape
    // only has to get through them, with and without the cross.
    for (auto [w, h] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{-5, 40}, std::pair{20, 2}}) {
        f->setlshape(w, h, true);
        f->setlshape(w, h, false);
    }
    SUCCEED();
}

TEST_F(Markers, JoystickNudgesCarryThePointerAlongWhereItCanBeMoved) {
    tNVDragPanel* p = makePanel();
    p->position(100, 100);
    // Some displays refuse to let a program move the pointer, and then there is nothing to test.
    if (!SetCursorPos(400, 300)) GTEST_SKIP() << "this display does not let programs move the pointer";
    uint16_t key = VK_LEFT;
    p->keydown(key, ssShift);
    EXPECT_EQ(p->pointx(), 90);
    // The pointer moves by the same ten pixels as the point, so that it stays over the joystick.
    EXPECT_EQ(GetCursorPos(), (TPoint{390, 300}));
    // At the bound the point stops, and so does the pointer.
    p->position(-10, 100);
    // The pointer is put back to a known place, so that a nudge which cannot move the point must
    // leave it exactly there.
    SetCursorPos(400, 300);
    p->keydown(key, 0);
    EXPECT_EQ(GetCursorPos(), (TPoint{400, 300}));
}

TEST_F(Markers, ReleasedFromTheirOwnHandlers) {
    const int before = host->ControlCount();
    tNVDragPanel* p = makePanel();
    // The handler runs inside the panel's own click, so the panel must survive until that event is
    // finished. Release() puts the deletion off, where delete would pull the object from under its
    // caller.
    p->onokclick = [p](TObject*, int) { p->Release(); };
    QTest::mouseClick(p->FinishButton()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    auto* f = new tNVDragLabel(host, 2);
    f->reposition(100, 100, 80, 60);
    f->OnChange = [f](TObject*, int, int, int, int, bool) { f->Release(); };
    QTest::mousePress(f->Widget(), Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseRelease(f->Widget(), Qt::LeftButton, {}, QPoint(20, 8));
    QApplication::processEvents();
    // processEvents() alone does not carry out deferred deletions when no event loop is running,
    // so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // The count is back to the start only if the panel, its two lines and the frame are all gone.
    EXPECT_EQ(host->ControlCount(), before);
}
