// The picture pane driven by synthesised mouse input: moving the frame,
// snapping in a scroll box, resizing by the edges, panning, changing the
// border, reordering thumbnail cells, cursors and hints; regions, slots
// and the crop handles' buttons.
#include <gtest/gtest.h>

#include "ViewerWorld.h"
#include "collection/NVEffects.h"
#include "platform/base/Region.h"
#include "controls/NVDragPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"

using namespace orv;
using namespace viewertest;

namespace {

/// A world with a shown w x h picture at (px, py).
struct Shown {
    // The order matters: the position goes into the sizes record first, and UpdatePicture then
    // carries it over to the pane. The false argument keeps this set-up from counting as a change
    // by the user, so a test that looks at Changed sees its own effect only.
    explicit Shown(bool scroll = false, int w = 200, int h = 150, int px = 100, int py = 100) : world(scroll) {
        c = world.Load(w, h);
        c->sizes->PositionX(px);
        c->sizes->PositionY(py);
        c->UpdatePicture(false);
        pane = world.Pane();
        c->OnSaveText = nullptr;
    }
    QWidget* pw() const { return pane->Widget(); }
    // c and pane are plain pointers into what the world holds, so they are good only as long as
    // the world keeps its controller.
    World world;
    tNVPictureJPEG* c = nullptr;
    StandInPane* pane = nullptr;
};

}  // namespace

TEST(PaneMouse, DragMovesTheFrameAndWritesThePositionBack) {
    Shown s;
    ASSERT_EQ(s.pane->Left(), 100);
    ASSERT_EQ(s.pane->Top(), 100);
    // Counts are compared with a value taken just before the action, since showing the picture may
    // already have redrawn it.
    int redraws = s.pane->redraws;
    Press(s.pw(), QPoint(50, 40));
    EXPECT_TRUE(s.pane->dragging);
    Move(s.pw(), QPoint(80, 47));  // by (30, 7): a plain area moves pixel by pixel
    EXPECT_EQ(s.pane->Left(), 130);
    EXPECT_EQ(s.pane->Top(), 107);
    EXPECT_EQ(s.c->sizes->Position->width(), 130);
    EXPECT_EQ(s.c->sizes->Position->height(), 107);
    EXPECT_EQ(s.c->sizes->GetPositionMode(), 9);
    EXPECT_GT(s.pane->redraws, redraws);
    // The pointer is again where it was pressed, seen from the moved pane.
    Move(s.pw(), QPoint(45, 40));
    // Mouse points are relative to the pane, which now starts at 130. The grip was at x = 50, so
    // 45 means 5 to the left: 130 - 5 = 125. The y is again 40, so the top stays at 107.
    EXPECT_EQ(s.pane->Left(), 125);
    Release(s.pw(), QPoint(45, 40));
    EXPECT_FALSE(s.pane->dragging);
    // The item's text is parsed into a fresh record and compared by value, so the check covers the
    // round trip through the text and does not depend on how the other fields are written.
    tNVSizes stored(nullptr);
    stored.FromString(s.world.item->SizesText);
    EXPECT_EQ(stored.Position->width(), 125);
    EXPECT_EQ(stored.Position->height(), 107);
    EXPECT_TRUE(s.world.item->Changed);
}

TEST(PaneMouse, AFrameStaysInsideAPlainArea) {
    Shown s;
    Press(s.pw(), QPoint(50, 40));
    Move(s.pw(), QPoint(-500, -500));
    // Unlimited, the drag would put the frame at 100 - 550 = -450; the left and top stop at 0.
    EXPECT_EQ(s.pane->Left(), 0);
    EXPECT_EQ(s.pane->Top(), 0);
    Move(s.pw(), QPoint(5000, 5000));
    // The area is 1000 x 780 and the frame 200 x 150, so the furthest place that still shows the
    // whole frame is (800, 630).
    EXPECT_EQ(s.pane->Left(), 1000 - 200);
    EXPECT_EQ(s.pane->Top(), 780 - 150);
    Release(s.pw(), QPoint(0, 0));
}

TEST(PaneMouse, InAScrollBoxMovesSnapToTenUnlessCtrlIsHeld) {
    Shown s(true);
    Press(s.pw(), QPoint(50, 40));
    Move(s.pw(), QPoint(63, 44));  // (113, 104) -> (110, 100)
    EXPECT_EQ(s.c->sizes->Position->width(), 110);
    EXPECT_EQ(s.c->sizes->Position->height(), 100);
    Release(s.pw(), QPoint(63, 44));
    Press(s.pw(), QPoint(50, 40));
    // The pane stands at (110, 100) after the first drag, so a movement of (3, 4) gives (113,
    // 104), and Ctrl keeps it unrounded. The odd start of 113 is also what the next drag needs to
    // land on a half.
    Move(s.pw(), QPoint(53, 44), Qt::ControlModifier);
    EXPECT_EQ(s.c->sizes->Position->width(), 113);
    EXPECT_EQ(s.c->sizes->Position->height(), 104);
    Release(s.pw(), QPoint(53, 44), Qt::ControlModifier);
    // Halves go to the even multiple: 110 + 5 -> 120? no: 115 / 10 = 11.5 -> 12.
    Press(s.pw(), QPoint(50, 40));
    Move(s.pw(), QPoint(52, 40));  // 113 + 2 = 115 -> 120
    EXPECT_EQ(s.c->sizes->Position->width(), 120);
    Release(s.pw(), QPoint(52, 40));
}

TEST(PaneMouse, TheRightAndBottomEdgesResize) {
    Shown s;
    // The edge zones are measured from the pane's real size, so it is read here and not taken from
    // the picture's 200 x 150.
    const int W = s.pane->Width(), H = s.pane->Height();
    // x = width - 11 still moves.
    Press(s.pw(), QPoint(W - 11, 20));
    EXPECT_FALSE(s.pane->rightedge);
    Release(s.pw(), QPoint(W - 11, 20));
    // A move with no button held only picks the cursor. The strip that resizes begins at width -
    // 10, one pixel to the right of the point tried above.
    Move(s.pw(), QPoint(W - 10, 20), {}, Qt::NoButton);
    EXPECT_EQ(s.pane->Cursor(), crHSplit);
    Press(s.pw(), QPoint(W - 10, 20));
    EXPECT_TRUE(s.pane->rightedge);
    EXPECT_FALSE(s.pane->bottomedge);
    // The pointer goes 20 to the right and 5 down. Only the right edge was caught, so the 5 is
    // dropped and the height stays H.
    Move(s.pw(), QPoint(W + 10, 25));
    EXPECT_EQ(s.c->sizes->Frame->width(), W + 20);
    EXPECT_EQ(s.c->sizes->Frame->height(), H);
    EXPECT_EQ(s.pane->Width(), W + 20);
    EXPECT_EQ(s.pane->Left(), 100);  // resizing does not move
    // Unlike a moving frame, a resized one keeps its origin, so pointer positions stay comparable
    // from one event to the next. From W + 10 to W + 15 adds 5 to W + 20; counting from the press
    // again would add 25.
    Move(s.pw(), QPoint(W + 15, 25));  // movement since the last event
    EXPECT_EQ(s.c->sizes->Frame->width(), W + 25);
    Release(s.pw(), QPoint(W + 15, 25));
    EXPECT_FALSE(s.pane->rightedge);
    // The corner resizes both and makes the picture fill the frame.
    const int W2 = s.pane->Width();
    Press(s.pw(), QPoint(W2 - 3, H - 3));
    EXPECT_TRUE(s.pane->rightedge && s.pane->bottomedge);
    // Both flags are set, and each axis follows its own movement: W2 - 3 to W2 - 13 is -10, H - 3
    // to H + 7 is +10.
    Move(s.pw(), QPoint(W2 - 13, H + 7));
    EXPECT_EQ(s.c->sizes->Frame->width(), W2 - 10);
    EXPECT_EQ(s.c->sizes->Frame->height(), H + 10);
    EXPECT_EQ(s.c->sizes->GetImageMode(), 1);
    Release(s.pw(), QPoint(W2 - 13, H + 7));
}

TEST(PaneMouse, ShiftDragPansARenderedPictureByTheMovementSinceTheLastEvent) {
    Shown s;
    StandInPane::nextRendered = true;
    // Pan and border drags are sent to the inner panel, which lies over the frame, while plain
    // moves in the other tests go to the outer pane.
    QWidget* inner = s.pane->bg->Widget();
    const int panX = s.c->sizes->Pan->width(), panY = s.c->sizes->Pan->height();
    Press(inner, QPoint(30, 30), Qt::ShiftModifier);
    // The press alone already switches the pan mode to 9, before there is any movement.
    EXPECT_EQ(s.c->sizes->GetPanMode(), 9);
    Move(inner, QPoint(35, 33), Qt::ShiftModifier);
    Move(inner, QPoint(37, 34), Qt::ShiftModifier);
    // Two moves are needed to tell the rules apart. By steps, x gains 5 + 2 = 7 and y gains 3 + 1
    // = 4; measuring each move from the press would give 5 + 7 = 12 for x.
    EXPECT_EQ(s.c->sizes->Pan->width(), panX + 7);
    EXPECT_EQ(s.c->sizes->Pan->height(), panY + 4);
    EXPECT_EQ(s.pane->Left(), 100);  // the frame stays
    EXPECT_EQ(s.pane->Cursor(), crHandPoint);
    Release(inner, QPoint(37, 34), Qt::ShiftModifier);
    // A static value outlives the test. Left at true, it would make panes in later tests count as
    // rendered.
    StandInPane::nextRendered = false;
}

TEST(PaneMouse, ShiftAltDragChangesTheBorder) {
    Shown s;
    QWidget* inner = s.pane->bg->Widget();
    Press(inner, QPoint(30, 30), Qt::ShiftModifier | Qt::AltModifier);
    // With Alt added to Shift the same gesture works on the border: 34 - 30 = 4 across and 33 - 30
    // = 3 down. The inner panel is then placed at that border, so its left and top show the same
    // numbers.
    Move(inner, QPoint(34, 33), Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(s.c->sizes->Border->width(), 4);
    EXPECT_EQ(s.c->sizes->Border->height(), 3);
    EXPECT_EQ(s.pane->bg->Left(), 4);
    EXPECT_EQ(s.pane->bg->Top(), 3);
    Release(inner, QPoint(34, 33), Qt::ShiftModifier | Qt::AltModifier);
}

TEST(PaneMouse, HintsAndCursorsByZone) {
    Shown s;
    const int W = s.pane->Width(), H = s.pane->Height();
    Move(s.pw(), QPoint(20, 20), {}, Qt::NoButton);
    EXPECT_EQ(s.pane->Cursor(), crSizeAll);
    EXPECT_EQ(s.pane->Hint(),
              "\"Click and drag\" to position pic on page -  \"shift-click and drag\" to pan pic within frame -  "
              "\"right click\" for menu.");
    // Five pixels from the bottom is inside the edge strip. With x at 20 only the bottom edge
    // counts; the next point is near both edges and gets the diagonal cursor.
    Move(s.pw(), QPoint(20, H - 5), {}, Qt::NoButton);
    EXPECT_EQ(s.pane->Cursor(), crVSplit);
    EXPECT_EQ(s.pane->Hint(), "Click and drag edges to resize the pic");
    Move(s.pw(), QPoint(W - 5, H - 5), {}, Qt::NoButton);
    EXPECT_EQ(s.pane->Cursor(), crSizeNWSE);
    // While cropping, the hint leaves out the part about panning with shift. The text is chosen
    // again at a mouse move, so the same point has to be visited once more.
    s.world.env.alphacrop = true;
    Move(s.pw(), QPoint(20, 20), {}, Qt::NoButton);
    EXPECT_EQ(s.pane->Hint(), "Click and drag to position pic on page -  right click for menu.");
    s.world.env.alphacrop = false;
}

namespace {

/// Thumbnail cells: a 4 x 3 page of 100 x 100 cells with gaps of 10.
struct Cells {
    // The thumbnail page has to be described and measured by calcthumbs before the picture is
    // loaded and drawn as a cell. Thumbpl points at the same item that is loaded, which makes it
    // the item whose page is on show.
    Cells() : world(true, 440, 330) {
        world.env.thumbsx = 4;
        world.env.thumbsy = 3;
        world.env.minspace = 10;
        world.env.thumbpagex = 440;
        world.env.thumbpagey = 330;
        // Three gaps of 10 lie between four columns, hence 470 - 30, and two between three rows,
        // hence 350 - 20.
        world.env.calcthumbs(470, 350);  // cells of 110 x 110? (470 - 30) / 4 = 110, (350 - 20) / 3 = 110
        world.env.Thumbpl = world.item.get();
        world.item->ThumbnailMode = true;
        c = world.Load(100, 100);
        c->SetThumbnailDrawing(true);
        c->sizes->Reset(100, 100);
        c->sizes->PositionX(0);
        c->sizes->PositionY(0);
        c->UpdatePicture(false);
        pane = world.Pane();
        // The callback holds this, so a Cells has to stay where it was built; a copy would go on
        // reporting into the vector of the first.
        c->OnReordered = [this](int a, int b) { reorders.emplace_back(a, b); };
    }
    World world;
    tNVPictureJPEG* c = nullptr;
    StandInPane* pane = nullptr;
    std::vector<std::pair<int, int>> reorders;
};

}  // namespace

TEST(PaneThumbs, DraggingACellToAnotherSlotReorders) {
    Cells t;
    // The distance from one slot to the next is the cell plus its gap, 110 + 10. It is asserted
    // first because the slot numbers below rest on it.
    const int step = t.world.env.sz->Display->width() + t.world.env.sz->Border->width();
    ASSERT_EQ(step, 120);
    QWidget* w = t.pane->Widget();
    EXPECT_EQ(t.pane->Hint(), "");
    Press(w, QPoint(50, 50));
    // One pixel is enough to start the drag and note the slot it began in: the cell is at (0, 0),
    // so slot 0.
    Move(w, QPoint(51, 51));
    EXPECT_EQ(t.pane->reorderfrom, 0);
    // 2 cells right and one down: slot 2 + 4 = 6; the cell snaps to the grid.
    Move(w, QPoint(50 + 2 * step + 10, 50 + step + 5));
    // The pointer went 250 right and 125 down from the grip. Snapping drops the odd 10 and 5,
    // leaving 240 and 120, that is column 2 and row 1 on a page four cells wide.
    EXPECT_EQ(t.pane->Left(), 2 * step);
    EXPECT_EQ(t.pane->Top(), step);
    EXPECT_EQ(t.pane->reorderto, 6);
    Release(w, QPoint(50, 50));
    EXPECT_EQ(t.reorders, (std::vector<std::pair<int, int>>{{0, 6}}));
    // A thumbnail cell writes nothing back at release.
    EXPECT_FALSE(t.world.item->Changed);
}

TEST(PaneThumbs, OwnSlotGivesNoReorderAndBeyondTheLastTargetsTheLast) {
    Cells t;
    QWidget* w = t.pane->Widget();
    Press(w, QPoint(50, 50));
    // Two pixels do not leave slot 0, so start and target are equal and the release reports
    // nothing.
    Move(w, QPoint(52, 52));
    Release(w, QPoint(52, 52));
    EXPECT_TRUE(t.reorders.empty());
    Press(w, QPoint(50, 50));
    Move(w, QPoint(51, 51));
    // Nine steps either way is far off the 4 x 3 page. Its slots run from 0 to 11, and the target
    // is held at 11. The list has exactly one entry, which also shows that the short drag before
    // left nothing behind.
    Move(w, QPoint(50 + 9 * 120, 50 + 9 * 120));
    Release(w, QPoint(5, 5));
    EXPECT_EQ(t.reorders, (std::vector<std::pair<int, int>>{{0, 11}}));
}

TEST(PaneThumbs, DoubleClickShowsTheItemOnItsOwn) {
    Cells t;
    std::vector<int> requests;
    t.world.env.OnRequest = [&](TObject*, int code) { requests.push_back(code); };
    QWidget* w = t.pane->bg->Widget();  // the inner panel covers a cell without a border
    Press(w, QPoint(50, 50));
    Release(w, QPoint(50, 50));
    // The ordinary click before a double click may send requests of its own. They are dropped so
    // that front() and back() below belong to the double click.
    requests.clear();
    DoubleClick(w, QPoint(50, 50));
    EXPECT_TRUE(t.pane->dblclicked);
    EXPECT_TRUE(t.world.env.yesathumbwasclicked);
    Release(w, QPoint(50, 50));
    EXPECT_FALSE(t.pane->dblclicked);
    // Thumbpl becomes null because the thumbnail page is left in favour of the single item.
    EXPECT_EQ(t.world.env.Thumbpl, nullptr);
    ASSERT_FALSE(requests.empty());
    // Only the first and last codes are fixed by the test; whatever is sent between them may
    // change.
    EXPECT_EQ(requests.front(), 12);
    EXPECT_EQ(requests.back(), 40);
}

TEST(PaneMouse, PressesDuringAutomaticPlayOnlyStopIt) {
    Shown s;
    std::vector<int> requests;
    s.world.env.OnRequest = [&](TObject*, int code) { requests.push_back(code); };
    s.world.env.Autorun = true;
    Press(s.pw(), QPoint(50, 40));
    // A movement of (30, 30) would drag the frame in the normal state. Here the left stays at 100,
    // and the move and the release add no request to the single 19 from the press.
    Move(s.pw(), QPoint(80, 70));
    EXPECT_EQ(s.pane->Left(), 100);
    Release(s.pw(), QPoint(80, 70));
    EXPECT_EQ(requests, std::vector<int>{19});
}

TEST(PaneSlots, RePositionSlidesFourPixelsAStep) {
    Shown s;
    std::vector<std::string> log;
    struct Sink : tNVDiagSink {
        std::vector<std::string>* l;
        void addstring(const std::string& line) override { l->push_back(line); }
    } sink;
    // The sink writes into the test's own vector, so the log can be read and cleared between the
    // two calls.
    sink.l = &log;
    s.world.env.DiagListbox = &sink;
    const int before = s.pane->redraws;
    s.c->RePosition(2);
    EXPECT_EQ(s.pane->slot, 2);
    EXPECT_EQ(s.c->sizes->Position->height(), 80);
    // The count fits a slide from 0 to 80 in steps of 4 with both ends drawn: 80 / 4 + 1 = 21.
    EXPECT_EQ(s.pane->redraws - before, 21);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "moving picfrom 0 to 2");
    log.clear();
    // Asking for the slot the pane is already in is a no-op, seen by the log staying empty.
    s.c->RePosition(2);
    EXPECT_TRUE(log.empty());
    // The sink is declared after s and so destroyed before it. Without this line the environment
    // would hold a pointer to a dead object while the world is taken down.
    s.world.env.DiagListbox = nullptr;
}

TEST(PaneShape, RegionsFollowTheShape) {
    Shown s(false, 200, 100);
    auto* e = s.c->effects.get();
    // A pane without a region answers false for every point. An EXPECT_FALSE would pass for that
    // reason too, so each shape is also tested with a point that must be inside.
    auto contains = [&](int x, int y) { return s.pane->WindowRegion() && s.pane->WindowRegion()->Contains(x, y); };
    s.pane->redraw();
    EXPECT_TRUE(contains(0, 0));
    // Changing pshape alone does nothing to the window; the region is worked out in redraw. In a
    // 200 x 100 pane the ellipse leaves out (1, 1) and holds the centre (100, 50).
    e->pshape = 2;  // ellipse
    s.pane->redraw();
    EXPECT_FALSE(contains(1, 1));
    EXPECT_TRUE(contains(100, 50));
    e->pshape = 1;  // rounded rectangle, corner stored back as 50 %
    // A radius of 80 is over the limit, and redraw writes the limited value back into the record,
    // so the caller's effects are changed. The corner is cut at (2, 2) while the middle of the top
    // edge stays inside.
    e->radius = 80;
    s.pane->redraw();
    EXPECT_EQ(e->radius, 50);
    EXPECT_FALSE(contains(2, 2));
    EXPECT_TRUE(contains(100, 2));
    e->pshape = 0;  // back to the plain rectangle
    s.pane->redraw();
    EXPECT_TRUE(contains(0, 0));
    e->pshape = 3;  // star
    e->vertices = 5;
    e->depth = 50;
    s.pane->redraw();
    EXPECT_TRUE(contains(100, 50));
    EXPECT_FALSE(contains(2, 98));
    e->pshape = 0;
    s.pane->redraw();
    // The same point was outside the star just before, so a region left over from the old shape
    // would fail here.
    EXPECT_TRUE(contains(2, 98));
}

TEST(PaneCrop, ButtonsSwitchTheCropFlagsAndRedraw) {
    Shown s;
    int updates = 0;
    // This handler takes the place of the controller's own, so the buttons are seen to ask for an
    // update with changed set, once for each of the three presses.
    s.world.env.OnNewSize = [&](bool changed) {
        EXPECT_TRUE(changed);
        ++updates;
    };
    s.world.env.alphacrop = true;
    s.pane->CropButton(nullptr, 0);
    EXPECT_FALSE(s.world.env.alphacrop);
    EXPECT_FALSE(s.world.env.alphasize);
    // Button 0 has just cleared the flag. It is set again so that button 3 can be seen to clear it
    // too.
    s.world.env.alphacrop = true;
    s.pane->CropButton(nullptr, 3);
    EXPECT_FALSE(s.world.env.alphacrop);
    EXPECT_TRUE(s.world.env.alphasize);
    EXPECT_TRUE(s.world.env.alphasizeb);
    s.c->sizes->Pan->SetLocked(false);
    s.c->sizes->PanX(5);
    s.c->sizes->PanY(6);
    const int x = s.c->sizes->Position->width(), y = s.c->sizes->Position->height();
    // Turning cropping on moves the frame by the pan, so a pan of (5, 6) is added to the position.
    // x and y are read just before because only the difference matters.
    s.pane->CropButton(nullptr, 1);
    EXPECT_TRUE(s.world.env.alphacrop);
    EXPECT_FALSE(s.world.env.alphasize);
    EXPECT_EQ(s.c->sizes->Position->width(), x + 5);
    EXPECT_EQ(s.c->sizes->Position->height(), y + 6);
    EXPECT_EQ(updates, 3);
}

TEST(PaneMouse, DraggingTheCaptionPlacesItWhereItIsDropped) {
    Shown s;
    TLabel* label = s.pane->mylabel;
    ASSERT_NE(label, nullptr);
    // Labels start hidden and without a useful place, so the caption is given bounds and shown
    // before it is pressed.
    label->SetBounds(10, 10, 60, 20);
    label->Show();
    s.world.item->CaptionStyle = "111111111111";
    Press(label->Widget(), QPoint(5, 5));
    Move(label->Widget(), QPoint(25, 12));
    // The label moves by the pointer's way from the grip: 10 + (25 - 5) = 30 and 10 + (12 - 5) =
    // 17.
    EXPECT_EQ(s.c->sizes->CapPos->width(), 30);
    EXPECT_EQ(s.c->sizes->CapPos->height(), 17);
    // Only the ninth of the twelve characters changes; the rest of the style must survive the
    // drag.
    EXPECT_EQ(s.world.item->CaptionStyle, "111111110111");  // anchor 0: a place of its own
    EXPECT_EQ(s.pane->Left(), 100);  // the frame stays
    EXPECT_EQ(s.pane->Cursor(), crCross);
    Release(label->Widget(), QPoint(25, 12));
}

TEST(PaneCrop, HandlesSetThePanAndTheDisplayOnlyInCropMode) {
    Shown s;
    tNVDragPanel tl(s.world.area, &s.world.env), br(s.world.area, &s.world.env);
    s.pane->cropTL = &tl;
    s.pane->cropBR = &br;
    tl.position(20, 30);
    br.position(120, 90);
    const std::string before = s.c->sizes->AsString();
    s.pane->CropNewPos(&tl, 20, 30);
    EXPECT_EQ(s.c->sizes->AsString(), before);  // not cropping: nothing
    s.world.env.alphacrop = true;
    const int redraws = s.pane->redraws;
    s.pane->CropNewPos(&tl, 20, 30);
    // The pan is the handle's place with the sign turned: the picture has to go 20 left and 30 up
    // for the handle's point to become the corner.
    EXPECT_EQ(s.c->sizes->Pan->width(), -20);
    EXPECT_EQ(s.c->sizes->Pan->height(), -30);
    // The display is the span between the handles: 120 - 20 = 100 by 90 - 30 = 60.
    EXPECT_EQ(s.c->sizes->Display->width(), 100);
    EXPECT_EQ(s.c->sizes->Display->height(), 60);
    EXPECT_EQ(s.c->sizes->GetImageMode(), 9);
    EXPECT_EQ(s.c->sizes->GetPanMode(), 9);
    EXPECT_EQ(tl.bounds, 0);
    EXPECT_GT(s.pane->redraws, redraws);
    // The bottom-right handle sets the display only.
    br.position(150, 100);
    s.pane->CropNewPos(&br, 150, 100);
    EXPECT_EQ(s.c->sizes->Pan->width(), -20);
    // Measured from the top-left handle, which has not moved: 150 - 20 = 130 and 100 - 30 = 70.
    EXPECT_EQ(s.c->sizes->Display->width(), 130);
    EXPECT_EQ(s.c->sizes->Display->height(), 70);
    // Both handles are locals declared after s and die before it, so the pane must let go of them
    // first.
    s.pane->cropTL = s.pane->cropBR = nullptr;
}

TEST(PaneMouse, TheTitleBarMovesTheFrame) {
    Shown s;
    // TitleMove takes the new place itself and not a distance: from (100, 100) the frame ends at
    // (40, 50).
    s.pane->TitleMove(40, 50);
    EXPECT_EQ(s.c->sizes->Position->width(), 40);
    EXPECT_EQ(s.c->sizes->Position->height(), 50);
    EXPECT_EQ(s.world.env.sizes, s.c->sizes.get());  // the controller became current
}

TEST(PaneMouse, ADoubleClickOnANormalPaneWithoutAThumbnailPageDoesNothing) {
    Shown s;
    DoubleClick(s.pane->bg->Widget(), QPoint(10, 10));
    EXPECT_FALSE(s.pane->dblclicked);
    EXPECT_TRUE(s.pane->Visible());
    Release(s.pane->bg->Widget(), QPoint(10, 10));
    // With a thumbnail page set, the same double click hides the pane. The release above ends the
    // first click so that the second starts afresh.
    s.world.env.Thumbset = 2;
    DoubleClick(s.pane->bg->Widget(), QPoint(10, 10));
    EXPECT_FALSE(s.pane->Visible());
    s.world.env.Thumbset = 0;
}

TEST(PaneMake, StartsHiddenWithItsChildren) {
    World w;
    // The counter runs on through the whole process, so the test compares with the value before
    // and builds the inner panel's expected name from it.
    const int before = tnvPictPane::PaneCounter();
    // The last argument asks for a caption label; the second pane below leaves it out and has
    // none.
    tnvPictPane pane(&w.env, "snow", w.area, true);
    EXPECT_EQ(tnvPictPane::PaneCounter(), before + 1);
    EXPECT_FALSE(pane.Visible());
    EXPECT_EQ(pane.Width(), 160);
    EXPECT_EQ(pane.Height(), 160);
    EXPECT_EQ(pane.Caption(), " ");
    EXPECT_EQ(pane.Effect, 4);
    EXPECT_EQ(pane.BevelOuter(), TBevelCut::bvLowered);
    EXPECT_EQ(pane.BevelWidth(), 2);
    EXPECT_EQ(pane.Parent(), w.area);
    EXPECT_FALSE(pane.RightGrip()->Visible());
    EXPECT_FALSE(pane.BottomGrip()->Visible());
    ASSERT_NE(pane.bg, nullptr);
    EXPECT_EQ(pane.bg->Name, "bg" + std::to_string(before + 1));
    EXPECT_EQ(pane.bg->BevelOuter(), TBevelCut::bvNone);
    ASSERT_NE(pane.mylabel, nullptr);
    EXPECT_FALSE(pane.mylabel->Visible());
    EXPECT_TRUE(pane.mylabel->Transparent());
    EXPECT_TRUE(pane.mylabel->WordWrap());
    EXPECT_EQ(pane.mylabel->Font.Color, clBlack);
    EXPECT_EQ(pane.mylabel->Font.Size, pane.EffectiveFont().Size + 5);
    EXPECT_TRUE(pane.Go());
    pane.LoadFile("x", "", 0, 0);
    EXPECT_EQ(pane.scale, 1);
    tnvPictPane plain(&w.env, "plain", w.area);
    EXPECT_EQ(plain.mylabel, nullptr);
}

TEST(PaneMake, SoundMediaTitlesNameTheCaption) {
    World w;
    tnvPictPane pane(&w.env, "song", w.area);
    tNVPlayItem item(&w.env, "/music/song.wav", nullptr, "General", "song item");
    // Sound and film share the tag "mpeg", so soundmedia must come from the file's name: .wav sets
    // it and .avi does not. Only the sound pane then has a title text.
    item.TypeTag = "mpeg";
    item.Caption = "x";
    pane.setfplayitem(&item);
    EXPECT_EQ(pane.itemname, "song item");
    EXPECT_TRUE(pane.soundmedia);
    EXPECT_EQ(pane.TitleText(), "song");  // a caption shorter than 2 characters
    item.Caption = "by the sea";
    pane.setfplayitem(&item);
    EXPECT_EQ(pane.TitleText(), "song - by the sea");
    tNVPlayItem movie(&w.env, "/films/a.avi", nullptr, "General", "film");
    movie.TypeTag = "mpeg";
    tnvPictPane other(&w.env, "film", w.area);
    other.setfplayitem(&movie);
    EXPECT_FALSE(other.soundmedia);
    EXPECT_EQ(other.TitleText(), "");
}
