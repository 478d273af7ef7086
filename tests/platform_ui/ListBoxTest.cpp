// The list box: owner drawing of visible rows, scrolling by keys and wheel,
// the selection modes, columns, rows with objects.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <set>

#include "platform/base/Exceptions.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

// A plain helper and not a Google Test fixture, because each test picks its own row count. The
// form is passed as owner of the list, so the raw pointer is good as long as the form.
struct ListFixture {
    TForm form{nullptr};
    TListBox* list;
    explicit ListFixture(int rows, int visibleRows = 10) {
        form.SetClientWidth(300);
        form.SetClientHeight(300);
        list = new TListBox(&form);
        list->SetParent(&form);
        list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
        list->SetItemHeight(16);
        // With ten rows this is 164 pixels outside and 160 inside, so whole rows fill the client
        // area exactly and page and scroll sums come out even.
        list->SetBounds(0, 0, 200, 16 * visibleRows + 4);  // 2-pixel border each side
        // Brackets the additions so that the list can treat up to 100000 of them as one change.
        list->Items().BeginUpdate();
        for (int i = 0; i < rows; ++i) list->Items().Add("row " + std::to_string(i));
        list->Items().EndUpdate();
        form.Show();
    }
    // Mouse and wheel events go to this inner widget, whose coordinates ItemRect uses; keys go to
    // the control's outer widget.
    QWidget* view() const { return list->ClientWidget(); }
    // The rectangle depends on the current scrolling, so a row must be in view before it can be
    // clicked through this.
    QPoint centre(int row) const {
        const TRect r = list->ItemRect(row);
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        QTest::mouseClick(view(), Qt::LeftButton, mods, centre(row));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) const { QTest::keyClick(list->Widget(), k, mods); }
    // A delta of 120 is one wheel notch in Qt's units and positive means away from the user. The
    // pointer is put on the top row because that one is sure to be in view.
    void wheel(int delta) const {
        const QPoint p = centre(list->TopIndex());
        QWheelEvent e(QPointF(p), QPointF(view()->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view(), &e);
    }
    // Asks each row in turn, which suits the short lists; tests with 100000 rows use SelCount()
    // and single rows instead.
    std::set<int> selection() const {
        std::set<int> s;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Selected(i)) s.insert(i);
        return s;
    }
};

}  // namespace

TEST(ListBox, OwnerDrawnHundredThousandRowsPaintOnlyTheVisibleRows) {
    ListFixture f(100000);
    ASSERT_EQ(f.list->ClientHeight(), 160);
    ASSERT_EQ(f.list->VisibleRows(), 10);
    // The client area we count with is the viewport Qt lays out.
    EXPECT_EQ(f.view()->height(), f.list->ClientHeight());
    EXPECT_EQ(f.view()->width(), f.list->ClientWidth());
    // 200 pixels less the 2-pixel border on each side would leave 196; anything below that is the
    // bar's share.
    EXPECT_LT(f.list->ClientWidth(), 196);  // the vertical bar is shown
    std::vector<int> drawn;
    f.list->OnDrawItem = [&](TWinControl* c, int index, const TRect& r, TOwnerDrawState) {
        EXPECT_EQ(c, f.list);
        drawn.push_back(index);
        TCanvas& cv = f.list->Canvas();
        // Colouring by odd and even lets a single pixel tell which kind of row was painted there.
        cv.Brush.Color = index % 2 ? clRed : clBlue;
        cv.FillRect(r);
    };
    // grab() paints the widget at once, so the draw handler has run and filled the list by the
    // time it returns.
    QImage img = f.view()->grab().toImage();
    // Without this check the loop below would pass on a list where nothing was drawn.
    ASSERT_FALSE(drawn.empty());
    // Rows 0 to 9 fill the view; one further row, index 10, is tolerated.
    for (int i : drawn) EXPECT_LT(i, 11) << "row " << i << " is out of view";
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(5, 3))), clBlue);      // row 0
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(5, 16 + 3))), clRed);  // row 1

    drawn.clear();
    // An odd row at the top turns the pixel that was blue for row 0 red, so a stale picture would
    // be noticed.
    f.list->SetTopIndex(50001);
    img = f.view()->grab().toImage();
    ASSERT_FALSE(drawn.empty());
    for (int i : drawn) {
        EXPECT_GE(i, 50001);
        EXPECT_LE(i, 50011);
    }
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(5, 3))), clRed);  // 50001 at the top
}

TEST(ListBox, KeysMoveTheItemIndexAndTheWheelOnlyTheTopIndex) {
    ListFixture f(100000);
    int clicks = 0;
    f.list->OnClick = [&](TObject*) { ++clicks; };
    f.key(Qt::Key_End);
    EXPECT_EQ(f.list->ItemIndex(), 99999);
    // The last row sits at the bottom of ten: 99999 - 9 = 99990.
    EXPECT_EQ(f.list->TopIndex(), 99990);
    // A move by keyboard reports OnClick just as a mouse click does.
    EXPECT_EQ(clicks, 1);

    f.wheel(120);  // one notch away from the user: three rows up
    EXPECT_EQ(f.list->TopIndex(), 99987);
    EXPECT_EQ(f.list->ItemIndex(), 99999);
    f.wheel(60);  // half notches add up
    // Half a notch moves nothing yet but must be remembered: the next 60 completes 120 and gives
    // the three rows.
    EXPECT_EQ(f.list->TopIndex(), 99987);
    f.wheel(60);
    EXPECT_EQ(f.list->TopIndex(), 99984);
    // Five notches would be 15 rows, from 99984 to 99999, but the last valid top is 100000 - 10 =
    // 99990.
    f.wheel(-120 * 5);  // past the end: clamped so the last row stays at the bottom
    EXPECT_EQ(f.list->TopIndex(), 99990);
    f.wheel(120 * 2);
    // Two notches are six rows counted from 99990, so the distance cut off by the clamp was not
    // saved up.
    EXPECT_EQ(f.list->TopIndex(), 99984);

    f.key(Qt::Key_Up);  // 99998 is out of view: the list scrolls it to the bottom
    EXPECT_EQ(f.list->ItemIndex(), 99998);
    // The view showed 99984 to 99993, so the list moves just far enough for 99998 to be its tenth
    // row: 99998 - 9.
    EXPECT_EQ(f.list->TopIndex(), 99989);
    f.key(Qt::Key_Home);
    EXPECT_EQ(f.list->ItemIndex(), 0);
    EXPECT_EQ(f.list->TopIndex(), 0);
    // A page is the visible rows less one. From 0 the index goes to 9, still in view; the next
    // page goes to 18 and scrolls until 18 is at the bottom, with 9 on top.
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.list->ItemIndex(), 9);
    EXPECT_EQ(f.list->TopIndex(), 0);
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(f.list->ItemIndex(), 18);
    EXPECT_EQ(f.list->TopIndex(), 9);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.list->ItemIndex(), 19);
    EXPECT_EQ(f.list->TopIndex(), 10);
    f.wheel(-120);
    EXPECT_EQ(f.list->TopIndex(), 13);
    EXPECT_EQ(f.list->ItemIndex(), 19);
    f.key(Qt::Key_PageUp);
    // 19 - 9 = 10, which lies above the current top of 13, so this time the row is brought in at
    // the top.
    EXPECT_EQ(f.list->ItemIndex(), 10);
    EXPECT_EQ(f.list->TopIndex(), 10);
}

TEST(ListBox, ExtendedSelectionWithShiftAndCtrlClicks) {
    ListFixture f(8);
    f.list->SetMultiSelect(true);
    // Extended selection is on without being asked for; the clicks below mean something else when
    // it is off.
    ASSERT_TRUE(f.list->ExtendedSelect());
    f.click(2);
    EXPECT_EQ(f.selection(), (std::set<int>{2}));
    // The plain click on 2 set the anchor, and Shift selects everything from there to the clicked
    // row.
    f.click(5, Qt::ShiftModifier);
    EXPECT_EQ(f.selection(), (std::set<int>{2, 3, 4, 5}));
    f.click(7, Qt::ControlModifier);
    EXPECT_EQ(f.selection(), (std::set<int>{2, 3, 4, 5, 7}));
    f.click(3, Qt::ControlModifier);  // toggles off and becomes the anchor
    EXPECT_EQ(f.selection(), (std::set<int>{2, 4, 5, 7}));
    f.click(0, Qt::ShiftModifier);  // anchor 3 .. 0, the rest cleared
    EXPECT_EQ(f.selection(), (std::set<int>{0, 1, 2, 3}));
    f.click(6, Qt::ShiftModifier | Qt::ControlModifier);  // adds anchor..row
    EXPECT_EQ(f.selection(), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    // Rows 0 to 6. Row 7 went when the plain Shift+click on 0 cleared everything outside its
    // range.
    EXPECT_EQ(f.list->SelCount(), 7);
    EXPECT_EQ(f.list->ItemIndex(), 6);
    f.click(1);
    EXPECT_EQ(f.selection(), (std::set<int>{1}));

    // Keys: Shift+Down extends from the anchor, a plain arrow selects one.
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.selection(), (std::set<int>{1, 2, 3}));
    // The caret stood at 3 after two extending steps, so a plain Down lands on 4 and drops the
    // range.
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.selection(), (std::set<int>{4}));
}

TEST(ListBox, DraggingWithTheButtonHeldExtendsTheSelection) {
    ListFixture f(8);
    f.list->SetMultiSelect(true);
    QTest::mousePress(f.view(), Qt::LeftButton, Qt::NoModifier, f.centre(1));
    // A drag is reported as a move with no button changing but the left one held, hence NoButton
    // followed by LeftButton. The press before it sets the anchor at row 1.
    QMouseEvent move(QEvent::MouseMove, QPointF(f.centre(4)), QPointF(f.view()->mapToGlobal(f.centre(4))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view(), &move);
    QTest::mouseRelease(f.view(), Qt::LeftButton, Qt::NoModifier, f.centre(4));
    EXPECT_EQ(f.selection(), (std::set<int>{1, 2, 3, 4}));
}

TEST(ListBox, MultiSelectWithoutExtendedClicksToggle) {
    ListFixture f(8);
    f.list->SetMultiSelect(true);
    f.list->SetExtendedSelect(false);
    f.click(2);
    // Shift has no meaning in this mode: row 4 is toggled and row 3 between them stays out.
    f.click(4, Qt::ShiftModifier);
    EXPECT_EQ(f.selection(), (std::set<int>{2, 4}));
    f.click(2);
    EXPECT_EQ(f.selection(), (std::set<int>{4}));
    f.key(Qt::Key_Down);  // moves the caret (at the last click) only
    EXPECT_EQ(f.selection(), (std::set<int>{4}));
    // The last click was on row 2, even though it switched that row off, so Down leads to 3.
    EXPECT_EQ(f.list->ItemIndex(), 3);
    f.key(Qt::Key_Space);
    EXPECT_EQ(f.selection(), (std::set<int>{3, 4}));
}

TEST(ListBox, SingleSelectionClickAndClickEvents) {
    ListFixture f(5);
    int clicks = 0;
    f.list->OnClick = [&](TObject*) { ++clicks; };
    f.click(3);
    EXPECT_EQ(f.list->ItemIndex(), 3);
    EXPECT_TRUE(f.list->Selected(3));
    EXPECT_EQ(f.list->SelCount(), 1);
    EXPECT_EQ(clicks, 1);
    // Below the last row: nothing selected changes and no click is reported.
    QTest::mouseClick(f.view(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 16 * 5 + 20));
    EXPECT_EQ(f.list->ItemIndex(), 3);
    EXPECT_EQ(clicks, 1);
    // -1 stands for no row, and in single selection setting it also clears the selected row.
    f.list->SetItemIndex(-1);
    EXPECT_EQ(f.list->ItemIndex(), -1);
    EXPECT_EQ(f.list->SelCount(), 0);
    // Valid rows are 0 to 4, so 5 is the first one past the end; the next line tries the other
    // side.
    EXPECT_THROW(f.list->Selected(5), EListError);
    EXPECT_THROW(f.list->SetSelected(-1, true), EListError);
}

TEST(ListBox, RowsKeepTheirSelectionAndObjectsWhenRowsComeAndGo) {
    ListFixture f(0);
    f.list->SetMultiSelect(true);
    // Serve as three distinct addresses, which is all the comparison below needs.
    TObject a, b, c;
    f.list->Items().AddObject("a", &a);
    f.list->Items().AddObject("b", &b);
    f.list->Items().AddObject("c", &c);
    // "c" is followed by its row: selected at 2, pushed to 3 by the insertion at 0, and back at 2
    // once "a" at 1 is deleted. Both the selected mark and the object must move along.
    f.list->SetSelected(2, true);
    f.list->Items().Insert(0, "first");
    EXPECT_TRUE(f.list->Selected(3));
    EXPECT_EQ(f.list->Items().Objects(3), &c);
    f.list->Items().Delete(1);
    EXPECT_TRUE(f.list->Selected(2));
    EXPECT_EQ(f.list->Items()[2], "c");
    EXPECT_EQ(f.list->SelCount(), 1);
}

TEST(ListBox, SortedRowsIgnoreCaseAndKeepDuplicates) {
    ListFixture f(0);
    f.list->SetSorted(true);
    // By character code "Cherry" would come first, since capitals sort before small letters;
    // ignoring case puts it between banana and pear. The second banana is kept.
    for (const char* s : {"pear", "Cherry", "banana", "apple", "banana"}) f.list->Items().Add(s);
    ASSERT_EQ(f.list->Count(), 5);
    EXPECT_EQ(f.list->Items().Text(), "apple\r\nbanana\r\nbanana\r\nCherry\r\npear\r\n");
    // A caller's position could contradict the sorting, so a sorted list refuses Insert and takes
    // rows through Add.
    EXPECT_THROW(f.list->Items().Insert(0, "x"), EStringListError);
}

TEST(ListBox, ColumnsRunDownThenAcrossAndScrollByColumns) {
    ListFixture f(45, 10);
    f.list->SetColumns(2);
    // The horizontal bar takes a row's worth of height or more.
    const int per = f.list->VisibleRows();
    // A lower bound rather than an exact number, because the height of the horizontal bar depends
    // on the Qt style. Everything below is worked out from per for the same reason.
    ASSERT_GE(per, 8);
    EXPECT_EQ(f.view()->height(), f.list->ClientHeight());
    EXPECT_EQ(f.view()->width(), f.list->ClientWidth());
    const int cw = f.list->ClientWidth() / 2;
    EXPECT_EQ(f.list->ItemRect(0), Bounds(0, 0, cw, 16));
    // Column 0 holds rows 0 to per - 1, so per + 1 is the second row of column 1: one column width
    // across and 16 pixels down.
    EXPECT_EQ(f.list->ItemRect(per + 1), Bounds(cw, 16, cw, 16));
    EXPECT_EQ(f.list->ItemAtPos(Point(cw + 3, 16 + 3), true), per + 1);
    // One pixel below the last full row of the column, so no row is hit there.
    EXPECT_EQ(f.list->ItemAtPos(Point(3, 16 * per + 1), true), -1);
    f.key(Qt::Key_End);
    EXPECT_EQ(f.list->ItemIndex(), 44);
    EXPECT_EQ(f.list->TopIndex() % per, 0);
    // The last row must be in the right-hand of the two columns shown. If per is 8, row 44 is in
    // column 5, so column 4 is leftmost and the top index is 32.
    EXPECT_EQ(f.list->TopIndex() / per, 44 / per - 1);
    f.key(Qt::Key_Home);
    EXPECT_EQ(f.list->TopIndex(), 0);
}

TEST(ListBox, StandardStyleDrawsTheTextAndTheHighlight) {
    ListFixture f(3);
    f.list->SetStyle(TListBoxStyle::lbStandard);
    f.list->SetSelected(1, true);
    // Read back after the change of style, since the 16 set by the fixture need not hold for a
    // list that draws its own text.
    const int h = f.list->ItemHeight();
    ASSERT_GT(h, 5);
    const QImage img = f.view()->grab().toImage();
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(0, 0))), ColorToRGB(clWindow));
    // Column 0 lies left of the text, one pixel into row 1, so it shows the row's background.
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(0, h + 1))), ColorToRGB(clHighlight));
    bool text = false;
    // Looks in row 0 for one pixel in exactly the text colour. Smoothed letter edges have mixed
    // colours, so a fixed position could miss.
    for (int x = 0; x < 60 && !text; ++x)
        for (int y = 0; y < h && !text; ++y) text = ui::FromQColor(QColor(img.pixel(x, y))) == ColorToRGB(clWindowText);
    EXPECT_TRUE(text);
}

TEST(ListBox, RangesOverAHundredThousandRowsSurviveScrollingAndPaintTheirState) {
    ListFixture f(100000);
    f.list->SetMultiSelect(true);
    f.form.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.form.Window()));
    // The focused state checked while drawing further down depends on the list really having the
    // keyboard focus, and that needs the active window.
    f.list->Widget()->setFocus();
    f.click(2);
    // Forty notches of three rows each.
    for (int i = 0; i < 40; ++i) f.wheel(-120);  // 120 rows down; the caret stays
    EXPECT_EQ(f.list->TopIndex(), 120);
    EXPECT_EQ(f.list->ItemIndex(), 2);
    f.click(123, Qt::ShiftModifier);  // anchor 2 .. 123
    // 123 - 2 + 1 = 122 rows, most of them scrolled out of view when the range was made.
    EXPECT_EQ(f.list->SelCount(), 122);
    EXPECT_TRUE(f.list->Selected(2));
    EXPECT_TRUE(f.list->Selected(123));
    EXPECT_FALSE(f.list->Selected(124));
    EXPECT_EQ(f.list->ItemIndex(), 123);
    EXPECT_EQ(f.list->TopIndex(), 120);

    // Only the rows in view are drawn, each with its own state.
    std::vector<std::pair<int, TOwnerDrawState>> drawn;
    f.list->OnDrawItem = [&](TWinControl*, int index, const TRect& r, TOwnerDrawState st) {
        drawn.emplace_back(index, st);
        f.list->Canvas().FillRect(r);
    };
    // Puts the end of the range, row 123, in mid-view, so selected and unselected rows are both
    // drawn.
    f.list->SetTopIndex(118);
    f.view()->grab();
    ASSERT_FALSE(drawn.empty());
    for (const auto& [i, st] : drawn) {
        EXPECT_GE(i, 118);
        EXPECT_LE(i, 128);
        // The start of the range at row 2 is far above the view, so the upper end alone decides.
        EXPECT_EQ((st & odSelected) != 0, i <= 123) << "row " << i;
        EXPECT_EQ((st & odFocused) != 0, i == 123) << "row " << i;
    }

    // Ctrl+click takes a row out and anchors there; Shift+End runs from it.
    f.click(121, Qt::ControlModifier);
    EXPECT_FALSE(f.list->Selected(121));
    EXPECT_EQ(f.list->SelCount(), 121);
    f.key(Qt::Key_End, Qt::ShiftModifier);
    // The new range is 121 to 99999, which is 100000 - 121 rows. Without Ctrl the old rows 2 to
    // 120 are cleared.
    EXPECT_EQ(f.list->SelCount(), 100000 - 121);
    EXPECT_FALSE(f.list->Selected(120));
    EXPECT_TRUE(f.list->Selected(121));
    EXPECT_EQ(f.list->ItemIndex(), 99999);
    EXPECT_EQ(f.list->TopIndex(), 99990);
}

// Rows that change reach the screen by themselves: the viewport, where the
// rows are drawn, is asked to repaint (not only the frame around it).
TEST(ListBox, ChangedRowsRepaintTheViewportWithoutInput) {
    ListFixture f(3);
    std::vector<int> drawn;
    f.list->OnDrawItem = [&](TWinControl*, int index, const TRect&, TOwnerDrawState) { drawn.push_back(index); };
    // Lets the paints caused by showing the form run out first, so that after the clear only those
    // caused by the new rows are recorded.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    drawn.clear();
    TStringList rows;
    // Four rows replace three, so a row that did not exist before must be painted as well.
    for (const char* s : {"new a", "new b", "new c", "new d"}) rows.Add(s);
    f.list->SetItems(rows);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    // Compared as a set because a row may be painted more than once.
    EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()), (std::set<int>{0, 1, 2, 3}));
}
