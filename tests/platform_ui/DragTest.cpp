// The in-process drag manager between controls, and files dropped from the
// desktop onto a form.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Panel.h"

using namespace orv;

namespace {

// Drives the drag code with synthesised mouse and key events and checks what the drag handlers
// were told. The fixture shows a form with a source panel at the left and a target panel 200
// pixels to its right, and its handlers write each call into a shared text log that the tests
// compare as a whole. Events go to the source's widget throughout a drag, so a test subtracts the
// target's offset to get the expected position. Two further tests stand apart from that log: one
// sends desktop file drops to the form, the other drags a row between two list boxes.
struct DragForm : ::testing::Test {
    void SetUp() override {
        ui::EnsureApplication();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(20, 20, 400, 250);
        src = new TPanel(form.get());
        src->SetParent(form.get());
        src->SetBounds(0, 0, 100, 100);
        dst = new TPanel(form.get());
        dst->SetParent(form.get());
        dst->SetBounds(200, 0, 100, 100);
        form->Show();
        // A fatal failure here makes gtest skip the test body, so no test sends input to a window
        // that is not active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
        dst->OnDragOver = [this](TObject* s, TObject* source, int x, int y, TDragState st, bool& accept) {
            EXPECT_EQ(s, dst);
            EXPECT_TRUE(accept);  // comes in true for a control with a handler
            // Indexed by the numeric value of TDragState, so the order of the words must match the
            // order of the enumerators.
            const char* names[] = {"enter", "leave", "move"};
            log.push_back(std::string("over ") + names[static_cast<int>(st)] + " " + std::to_string(x) + "," +
                          std::to_string(y) + (source == src ? " src" : " ?"));
            accept = acceptDrop;
        };
        dst->OnDragDrop = [this](TObject* s, TObject* source, int x, int y) {
            EXPECT_EQ(s, dst);
            log.push_back("drop " + std::to_string(x) + "," + std::to_string(y) + (source == src ? " src" : " ?"));
        };
        src->OnEndDrag = [this](TObject* s, TObject* target, int x, int y) {
            EXPECT_EQ(s, src);
            // The null test must come first: once a test has freed the target and set dst to null,
            // a null target would also compare equal to dst and be logged as "dst".
            log.push_back(std::string("end ") + (!target ? "none " : target == dst ? "dst " : "? ") + std::to_string(x) +
                          "," + std::to_string(y));
        };
    }
    // The handlers write to log, and members are destroyed in reverse order, log before form.
    // Freeing the form here means its controls go while the log still exists.
    void TearDown() override { form.reset(); }

    std::unique_ptr<TForm> form;
    TPanel* src = nullptr;
    TPanel* dst = nullptr;
    bool acceptDrop = true;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(DragForm, AutomaticDragReachesTheTargetWithSourceAndPosition) {
    src->SetDragMode(TDragMode::dmAutomatic);
    int downs = 0;
    src->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    // The press at 10,10 starts the drag by itself because of the automatic mode; no handler calls
    // BeginDrag here.
    QTest::mousePress(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(src->Dragging());
    EXPECT_EQ(downs, 0);  // an automatic drag takes the press
    QTest::mouseMove(src->Widget(), QPoint(220, 30));
    QTest::mouseMove(src->Widget(), QPoint(225, 40));
    QTest::mouseRelease(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(225, 40));
    EXPECT_FALSE(src->Dragging());
    // Positions are the target's own: 220,30 in the source is 20,30 in a panel that starts at x
    // 200. The first move gives only "enter", the second "move", and the release asks once more at
    // the same place before it drops, hence the repeated line.
    EXPECT_EQ(log, (std::vector<std::string>{"over enter 20,30 src", "over move 25,40 src", "over move 25,40 src",
                                             "drop 25,40 src", "end dst 25,40"}));
}

TEST_F(DragForm, RefusedOrCancelledDragsDropNothing) {
    // BeginDrag(false) only arms the drag. Dragging() is already true then, but no handler hears
    // of it until the pointer has moved far enough.
    src->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(false); };
    acceptDrop = false;
    QTest::mousePress(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(src->Dragging());
    QTest::mouseMove(src->Widget(), QPoint(12, 11));  // under the threshold: no drag yet
    EXPECT_TRUE(log.empty());
    QTest::mouseMove(src->Widget(), QPoint(210, 10));
    QTest::mouseRelease(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(210, 10));
    // The release asks the target again, gets a refusal, and sends "leave" instead of a drop. The
    // end then reports no target and a position in the source's coordinates, so x is 210 and not
    // 10.
    EXPECT_EQ(log, (std::vector<std::string>{"over enter 10,10 src", "over move 10,10 src", "over leave 10,10 src",
                                             "end none 210,10"}));
    // Escape cancels a running drag.
    log.clear();
    acceptDrop = true;
    // With true the drag runs at once, without a press or a threshold. The move then lands on a
    // target that accepts, so it is Escape alone that prevents the drop.
    src->BeginDrag(true);
    QTest::mouseMove(src->Widget(), QPoint(250, 50));
    QTest::keyClick(form->Window(), Qt::Key_Escape);
    EXPECT_FALSE(src->Dragging());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "end none 250,50");  // without a target, in the source's area
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("drop 50,50 src")), 0);
    // An armed drag released before the threshold stays a click.
    log.clear();
    int clicks = 0;
    src->OnClick = [&](TObject*) { ++clicks; };
    // The OnMouseDown handler set at the start of the test is still in place, so this press arms a
    // drag too; the release comes without any movement.
    QTest::mouseClick(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(src->Dragging());
    EXPECT_TRUE(log.empty());
}

TEST_F(DragForm, TargetFreedDuringTheDragIsForgotten) {
    src->SetDragMode(TDragMode::dmAutomatic);
    QTest::mousePress(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(src->Widget(), QPoint(220, 30));
    // The move before made dst the current target. The drag has to let go of it here, or the
    // release would call into a freed panel.
    delete dst;
    dst = nullptr;
    QTest::mouseRelease(src->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(220, 30));
    EXPECT_FALSE(src->Dragging());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "end none 220,30");
}

TEST_F(DragForm, FilesFromTheDesktopArriveAsPaths) {
    std::vector<std::string> got;
    int gx = -1, gy = -1;
    form->OnDropFiles = [&](TObject* s, const std::vector<std::string>& files, int x, int y) {
        EXPECT_EQ(s, form.get());
        got = files;
        gx = x;
        gy = y;
    };
    // Sends the enter and the drop by hand and returns whether the enter was accepted. The drop
    // follows even after a refusal, so an empty result shows that the drop itself was ignored too.
    // sendEvent is synchronous, so the mime data on the stack outlives both events.
    auto drop = [&](QWidget* w, QPoint at, const QList<QUrl>& urls) {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &dropped);
        return accepted;
    };
    // The space and the accented letter are encoded inside a URL, so the second name shows that
    // paths arrive decoded.
    const QList<QUrl> files = {QUrl::fromLocalFile("/tmp/pictures/a.jpg"),
                               QUrl::fromLocalFile("/tmp/pictures/with space é.png")};
    // Not taken until the form accepts files.
    drop(form->ClientWidget(), QPoint(50, 60), files);
    EXPECT_TRUE(got.empty());
    form->SetAcceptFiles(true);
    EXPECT_TRUE(drop(form->ClientWidget(), QPoint(50, 60), files));
    EXPECT_EQ(got, (std::vector<std::string>{"/tmp/pictures/a.jpg", "/tmp/pictures/with space é.png"}));
    EXPECT_EQ(gx, 50);
    EXPECT_EQ(gy, 60);
    // Dropped on a panel: the position is the form's.
    got.clear();
    // The panel stands at 200,0, so 5,7 on it must be reported as 205,7.
    drop(dst->Widget(), QPoint(5, 7), files);
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(gx, 205);
    EXPECT_EQ(gy, 7);
    // Web links are no files.
    got.clear();
    EXPECT_FALSE(drop(form->ClientWidget(), QPoint(5, 5), {QUrl("https://example.org/a.jpg")}));
    EXPECT_TRUE(got.empty());
}

TEST(ListDrag, RowDraggedFromOneListBoxOntoAnotherArrivesWithSourceAndPosition) {
    ui::EnsureApplication();
    TForm form(nullptr);
    form.SetBounds(20, 20, 500, 300);
    // Both lists get six rows named after their prefix, so a moved row can be told from the ones
    // already there.
    auto makeList = [&](int left, const char* prefix) {
        auto* l = new TListBox(&form);
        l->SetParent(&form);
        l->SetBounds(left, 10, 150, 200);
        for (int i = 0; i < 6; ++i) l->Items().Add(prefix + std::to_string(i));
        return l;
    };
    TListBox* from = makeList(10, "from ");
    TListBox* to = makeList(250, "to ");
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    // The usual way: the press starts a drag once the mouse moves.
    from->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int, int) {
        if (b == TMouseButton::mbLeft) from->BeginDrag(false);
    };
    std::vector<std::string> log;
    to->OnDragOver = [&](TObject* s, TObject* source, int x, int y, TDragState st, bool& accept) {
        EXPECT_EQ(s, to);
        // Only "enter" is logged, since the number of moves does not matter here. Acceptance
        // depends on the source, which is what turns the cursor from forbidden to drag.
        accept = source == from;
        if (st == TDragState::dsDragEnter) log.push_back("enter");
        (void)x;
        (void)y;
    };
    // Starts at a number that is no row, so a handler that never ran cannot pass for a drop on row
    // 3.
    int dropRow = -2;
    TPoint dropAt{-1, -1};
    TObject* dropSource = nullptr;
    to->OnDragDrop = [&](TObject* s, TObject* source, int x, int y) {
        EXPECT_EQ(s, to);
        dropSource = source;
        dropAt = TPoint{x, y};
        dropRow = to->ItemAtPos(TPoint{x, y}, true);
        // The row the drag came from is the source list's selected one.
        auto* src = dynamic_cast<TListBox*>(source);
        // ASSERT leaves only this handler, not the test; it keeps the next line from using a null
        // pointer.
        ASSERT_NE(src, nullptr);
        to->Items().Insert(dropRow, src->Items()[src->ItemIndex()]);
        log.push_back("drop");
    };
    TObject* endTarget = nullptr;
    from->OnEndDrag = [&](TObject* s, TObject* target, int, int) {
        EXPECT_EQ(s, from);
        endTarget = target;
        log.push_back("end");
    };
    QWidget* view = from->ClientWidget();
    const TRect r2 = from->ItemRect(2);
    const QPoint press(r2.Left + 10, r2.Top + 3);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, press);
    // The press selects the row before any drag begins, and the drop handler relies on that to
    // find out what is being dragged.
    EXPECT_EQ(from->ItemIndex(), 2);
    // Over row 3 of the other list, in its client coordinates.
    const TRect r3 = to->ItemRect(3);
    // The drag's mouse events go to the source's view, so a point in the target list is turned
    // into screen coordinates and from there into the view's.
    const TPoint target = to->ClientToScreen(TPoint{r3.Left + 7, r3.Top + 4});
    const QPoint over = view->mapFromGlobal(QPoint(target.x, target.y));
    // Ten pixels are enough to start the armed drag, while the pointer is still inside the source
    // list, which has no OnDragOver handler.
    QTest::mouseMove(view, press + QPoint(10, 0));
    // Over its own list nobody takes it: the no-drop cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ForbiddenCursor);
    QTest::mouseMove(view, over);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::DragMoveCursor);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "drop", "end"}));
    EXPECT_EQ(dropSource, from);
    EXPECT_EQ(dropAt.x, r3.Left + 7);
    EXPECT_EQ(dropAt.y, r3.Top + 4);
    EXPECT_EQ(dropRow, 3);
    EXPECT_EQ(endTarget, to);
    // "from 2" was inserted before the old row 3, so it now holds that index and the count goes
    // from 6 to 7.
    EXPECT_EQ(to->Items()[3], "from 2");
    EXPECT_EQ(to->Count(), 7);
    EXPECT_FALSE(from->Dragging());
}
