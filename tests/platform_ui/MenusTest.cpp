// Menus driven by synthesised keys and clicks: access keys, shortcuts, ticks,
// nested popups, attaching and detaching, owner-drawn popups.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

// The handler keeps its own copy of the caption, so the log shows it raw, ampersand included:
// "&Open", not "Open". A null log leaves OnClick unset, as for the "-" entry. The log is held by
// pointer and must still exist whenever an entry is clicked.
TMenuItem* item(TComponent* owner, TMenuItem* parent, const std::string& caption, std::vector<std::string>* log) {
    auto* it = new TMenuItem(owner);
    it->SetCaption(caption);
    if (log) it->OnClick = [log, caption](TObject*) { log->push_back(caption); };
    parent->Add(it);
    return it;
}

// Handling one event can post another, so a single pass may stop halfway through opening or
// closing a popup. The count is fixed, so this never blocks waiting for something to happen.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The point is in the menu's own coordinates, as QTest's mouse functions expect, so the action has
// to belong to that same menu.
QPoint centre(QMenu* m, QAction* a) { return m->actionGeometry(a).center(); }

// The form is declared before the menu because members are initialised in order and the menu takes
// the form's address as its owner.
struct MenuForm : ::testing::Test {
    TForm form{nullptr};
    TMainMenu* menu = new TMainMenu(&form);
    std::vector<std::string> log;
    TMenuItem *file = nullptr, *open = nullptr, *save = nullptr, *recent = nullptr, *first = nullptr;

    // Builds File with Open, Save, a separator and Recent, which holds First, and attaches the
    // menu once the tree is complete. The window must be active before a test sends keys, because
    // Qt matches shortcuts against the active window. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        file = item(&form, menu->Items(), "&File", &log);
        open = item(&form, file, "&Open", &log);
        open->SetShortCut(ShortCut('O', ssCtrl));
        save = item(&form, file, "&Save", &log);
        item(&form, file, "-", nullptr);
        recent = item(&form, file, "&Recent", &log);
        first = item(&form, recent, "&First", &log);
        form.SetMenu(menu);
        form.Show();
        form.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    }
    void TearDown() override {
        // The active popup is application-wide state: one left open by a failed test would receive
        // the next test's input.
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
        form.Hide();
    }
    // Looked up on each call. QMainWindow::menuBar() creates an empty bar if there is none, so the
    // result can be used even with no menu attached.
    QMenuBar* bar() { return form.Window()->menuBar(); }
};

}  // namespace

TEST(MenuText, HotkeysShortcutsAndStripping) {
    EXPECT_EQ(StripHotkey("&Open"), "Open");
    // A doubled ampersand stands for one literal character and a single one marks the access key,
    // so the first three collapse to one and the last is dropped.
    EXPECT_EQ(StripHotkey("Fish && &Chips"), "Fish & Chips");
    EXPECT_EQ(StripHotkey("trailing&"), "trailing");
    // The key comes back in upper case, whatever the caption has.
    EXPECT_EQ(GetHotkey("Fish && &chips"), 'C');
    EXPECT_EQ(GetHotkey("no key"), 0);
    // The pair is consumed as a whole, so the b after it is not taken for an access key and the
    // result is 0.
    EXPECT_EQ(GetHotkey("a&&b"), 0);
    EXPECT_EQ(ShortCut('C', ssCtrl), scCtrl | 'C');
    // The modifiers come out in a fixed order, Shift before Ctrl, although they are combined here
    // the other way round.
    EXPECT_EQ(ShortCutToText(ShortCut('O', ssCtrl | ssShift)), "Shift+Ctrl+O");
    EXPECT_EQ(ShortCutToText(0x72), "F3");
    EXPECT_EQ(ShortCutToText(0x2E), "Del");
    EXPECT_EQ(ShortCutToText(0), "");
}

TEST(MenuTree, ItemsByIndexMoveAndFree) {
    TMainMenu menu(nullptr);
    auto* a = new TMenuItem(nullptr);
    auto* b = new TMenuItem(nullptr);
    auto* c = new TMenuItem(nullptr);
    a->SetCaption("a");
    b->SetCaption("b");
    c->SetCaption("c");
    menu.Items()->Add(a);
    menu.Items()->Add(c);
    // Inserting at 1 pushes c from index 1 to 2, giving a, b, c.
    menu.Items()->Insert(1, b);
    ASSERT_EQ(menu.Items()->Count(), 3);
    EXPECT_EQ(menu.Items()->Items(1), b);
    EXPECT_EQ(c->MenuIndex(), 2);
    EXPECT_EQ(b->GetParentMenu(), &menu);
    EXPECT_THROW(menu.Items()->Items(3), EListError);
    a->Add(c);  // moves c below a
    EXPECT_EQ(menu.Items()->Count(), 2);
    EXPECT_EQ(c->Parent(), a);
    // c is now below a, so taking a as a child would close a loop in the tree. The call must throw
    // and leave both where they were.
    EXPECT_THROW(c->Add(a), EInvalidOperation);
    delete b;  // leaves its parent
    EXPECT_EQ(menu.Items()->Count(), 1);
    // Only c's action is there, so the refused Add left nothing behind in the Qt menu.
    EXPECT_EQ(a->SubMenu()->actions().size(), 1);
    // The menu frees the rest of the tree.
}

TEST_F(MenuForm, AccessKeysOpenNestedMenusAndChooseItems) {
    QTest::keyClick(form.Window(), Qt::Key_F, Qt::AltModifier);
    settle();
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup, file->SubMenu());
    EXPECT_EQ(log, std::vector<std::string>{"&File"});  // opening an item's menu clicks it
    // Inside an open menu the bare letter is enough; Alt is needed only to reach the bar.
    QTest::keyClick(popup, Qt::Key_R);
    settle();
    auto* sub = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_EQ(sub, recent->SubMenu());
    // F is also File's key, but it is sent to the nested popup, where it can only mean First.
    QTest::keyClick(sub, Qt::Key_F);
    settle();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    // Each level logs as it opens, so the parents come before the entry finally chosen.
    EXPECT_EQ(log, (std::vector<std::string>{"&File", "&Recent", "&First"}));
}

TEST_F(MenuForm, ClicksOnNestedEntriesAndTicksFollowCheckedOnly) {
    save->SetChecked(true);
    bar()->setActiveAction(file->Action());
    settle();
    QMenu* m = file->SubMenu();
    ASSERT_TRUE(m->isVisible());
    QTest::mouseClick(m, Qt::LeftButton, {}, centre(m, save->Action()));
    settle();
    // Only the last entry is compared, because opening File has logged a line of its own.
    EXPECT_EQ(log.back(), "&Save");
    EXPECT_TRUE(save->Checked());
    EXPECT_TRUE(save->Action()->isChecked());  // choosing never toggles the tick
    save->SetChecked(false);
    EXPECT_FALSE(save->Action()->isChecked());

    // Choosing Save closed the menu, so it has to be opened again. The same QMenu serves both
    // openings, which is why m stays usable.
    bar()->setActiveAction(file->Action());
    settle();
    QTest::mouseMove(m, centre(m, recent->Action()));
    QTest::mouseClick(m, Qt::LeftButton, {}, centre(m, recent->Action()));
    settle();
    QMenu* sub = recent->SubMenu();
    ASSERT_TRUE(sub->isVisible());
    QTest::mouseClick(sub, Qt::LeftButton, {}, centre(sub, first->Action()));
    settle();
    EXPECT_EQ(log.back(), "&First");
    EXPECT_FALSE(sub->isVisible());
}

TEST_F(MenuForm, ShortcutsWorkOnlyWhileAttachedAndEnabled) {
    QTest::keyClick(form.Window(), Qt::Key_O, Qt::ControlModifier);
    settle();
    EXPECT_EQ(log, std::vector<std::string>{"&Open"});
    EXPECT_TRUE(bar()->isVisible());
    // Taken while the bar is showing, as the base for the height gained when it goes.
    const int attachedClient = form.ClientHeight();

    // Detaching does not free the menu: the same object is attached again below.
    form.SetMenu(nullptr);
    EXPECT_FALSE(bar()->isVisible());
    // The bar's 19 pixels go to the client area, so a height of 200 would become 219.
    EXPECT_EQ(form.ClientHeight(), attachedClient + 19);
    QTest::keyClick(form.Window(), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(form.Window(), Qt::Key_F, Qt::AltModifier);
    settle();
    EXPECT_EQ(log, std::vector<std::string>{"&Open"});
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    form.SetMenu(menu);
    EXPECT_TRUE(bar()->isVisible());
    // Disabled only after the menu is back on the form, so the silence that follows is due to the
    // entry's state and not to a missing menu.
    open->SetEnabled(false);
    QTest::keyClick(form.Window(), Qt::Key_O, Qt::ControlModifier);
    settle();
    EXPECT_EQ(log.size(), 1u);
    open->SetEnabled(true);
    QTest::keyClick(form.Window(), Qt::Key_O, Qt::ControlModifier);
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"&Open", "&Open"}));
}

TEST(MainMenu, TheBarSitsAboveAWholeClientArea) {
    TForm form(nullptr);
    auto* menu = new TMainMenu(&form);
    item(&form, menu->Items(), "&File", nullptr);
    form.SetMenu(menu);  // before the form is first shown
    // The bar is already attached but the window has not been shown, so the requested 200 has to
    // leave the bar's height out of account.
    form.SetClientWidth(300);
    form.SetClientHeight(200);
    form.Show();
    form.Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    EXPECT_EQ(form.ClientHeight(), 200);
    EXPECT_EQ(form.ClientWidget()->height(), 200);
    // QRect::bottom() is the last row inside the rectangle: a bar 19 high at 0 gives 18, and a
    // client area starting at 19 passes.
    EXPECT_GE(form.ClientWidget()->geometry().top(), form.Window()->menuBar()->geometry().bottom());
    form.SetClientHeight(240);
    EXPECT_EQ(form.ClientWidget()->height(), 240);
}

TEST_F(MenuForm, AMenuFreedWhileAttachedLeavesTheFormWithout) {
    // The items go with the menu, so file, open and the other fixture pointers must not be used
    // from here on.
    delete menu;
    menu = nullptr;
    EXPECT_EQ(form.Menu(), nullptr);
    EXPECT_FALSE(form.MenuAttached());
    QTest::keyClick(form.Window(), Qt::Key_O, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuForm, AnEntryThatFreesItsOwnMenuLeavesItsQtMenuUntilTheClickIsOver) {
    // Quit closes the window, and the window frees its menu, from inside the
    // click that the menu is still handling.
    bar()->setActiveAction(file->Action());
    settle();
    // A QPointer turns null when its object is destroyed, so the test can ask about the menu and
    // the action after they may be gone.
    QPointer<QMenu> m = file->SubMenu();
    ASSERT_TRUE(m && m->isVisible());
    QPointer<QAction> a = save->Action();
    bool menuAliveInClick = false;
    // The handler goes with its item: it keeps what it needs on the stack.
    save->OnClick = [this, &m, &a, &menuAliveInClick](TObject*) {
        auto* gone = menu;
        MenuForm* self = this;
        QPointer<QMenu>* mp = &m;
        QPointer<QAction>* ap = &a;
        bool* alive = &menuAliveInClick;
        // This destroys the running closure along with its captures. From here on only the local
        // copies may be read, which is why even the fixture is reached through self.
        delete gone;
        self->menu = nullptr;
        *alive = !mp->isNull() && !ap->isNull();
    };
    QTest::mouseClick(m, Qt::LeftButton, {}, centre(m, a));
    EXPECT_TRUE(menuAliveInClick);
    EXPECT_EQ(form.Menu(), nullptr);
    // Plain processEvents() does not carry out deferred deletions, so they are asked for by event
    // type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m.isNull());  // and then it goes
    EXPECT_TRUE(a.isNull());
}

// With no click in progress there is nothing to wait for, so the QMenu is gone without any event
// being processed.
TEST_F(MenuForm, AMenuFreedOutsideAClickTakesItsQtMenuAtOnce) {
    QPointer<QMenu> m = file->SubMenu();
    delete menu;
    menu = nullptr;
    EXPECT_TRUE(m.isNull());
}

TEST(PopupMenu, PopsUpAtAScreenPointAndCopiesShareHandlers) {
    // No form is made here, and Qt widgets cannot be created before the application object.
    ui::EnsureApplication();
    TPopupMenu pm(nullptr);
    std::vector<std::string> log;
    int popups = 0;
    pm.OnPopup = [&](TObject*) { ++popups; };
    TMenuItem* one = item(&pm, pm.Items(), "One", &log);
    TMenuItem* more = item(&pm, pm.Items(), "More", &log);
    TMenuItem* deep = item(&pm, more, "Deep", &log);
    // A copy is a new entry on the same handler.
    auto* copy = new TMenuItem(&pm);
    copy->SetCaption(one->Caption());
    // The copied handler brings the caption it captured, so clicking the copy logs "One" from that
    // string and not from the copy's own caption.
    copy->OnClick = one->OnClick;
    pm.Items()->Add(copy);

    pm.Popup(120, 80);
    settle();
    EXPECT_EQ(popups, 1);
    QMenu* m = pm.Items()->SubMenu();
    ASSERT_TRUE(pm.IsOpen());
    EXPECT_EQ(m->pos(), QPoint(120, 80));
    QTest::mouseMove(m, centre(m, more->Action()));
    QTest::mouseClick(m, Qt::LeftButton, {}, centre(m, more->Action()));
    settle();
    QMenu* sub = more->SubMenu();
    ASSERT_TRUE(sub->isVisible());
    QTest::mouseClick(sub, Qt::LeftButton, {}, centre(sub, deep->Action()));
    settle();
    EXPECT_FALSE(pm.IsOpen());
    pm.Popup(10, 10);
    settle();
    QTest::mouseClick(m, Qt::LeftButton, {}, centre(m, copy->Action()));
    settle();
    EXPECT_EQ(log, (std::vector<std::string>{"More", "Deep", "One"}));
}

namespace {
struct Draw {
    std::string caption;
    bool selected;
    TRect rect;
};
}  // namespace

TEST(PopupMenu, OwnerDrawnItemsAreMeasuredAndDrawnWithTheSelectedState) {
    ui::EnsureApplication();
    TPopupMenu pm(nullptr);
    pm.OwnerDraw = true;
    std::vector<Draw> draws;
    std::vector<std::string> clicks;
    auto ownerDrawn = [&](TMenuItem* it) {
        // The size reported here fixes the layout checked below: each visible row is 140 wide and
        // 15 high.
        it->OnMeasureItem = [](TObject*, TCanvas&, int& w, int& h) {
            w = 140;
            h = 15;
        };
        it->OnDrawItem = [&draws, it](TObject* s, TCanvas& c, const TRect& r, bool sel) {
            EXPECT_EQ(s, it);
            // The fill colour makes the selected state visible in the grabbed pixels as well as in
            // the recorded calls.
            c.Brush.Color = sel ? clRed : clWhite;
            c.FillRect(r);
            draws.push_back(Draw{it->Caption(), sel, r});
        };
    };
    TMenuItem* a = item(&pm, pm.Items(), "a.  Alpha", &clicks);
    TMenuItem* b = item(&pm, pm.Items(), "b.  &Beta", &clicks);
    TMenuItem* hidden = item(&pm, pm.Items(), "hidden", &clicks);
    // A hidden entry keeps its index but takes no room: index 2 has an empty rectangle, and index
    // 3 starts at 33, where index 1 ends.
    hidden->SetVisible(false);
    TMenuItem* c = item(&pm, pm.Items(), "c.  Gamma", &clicks);
    TMenuItem* d = item(&pm, c, "Delta", &clicks);
    for (TMenuItem* it : {a, b, hidden, c, d}) ownerDrawn(it);

    pm.Popup(50, 40);
    QWidget* w = pm.PopupWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(qobject_cast<QMenu*>(w), nullptr);  // our own popup window
    EXPECT_TRUE(w->windowFlags() & Qt::Popup);
    EXPECT_EQ(w->geometry().topLeft(), QPoint(50, 40));
    EXPECT_EQ(ui::OwnerDrawnItemRect(w, 0), (TRect{3, 3, 143, 18}));
    EXPECT_EQ(ui::OwnerDrawnItemRect(w, 1), (TRect{3, 18, 143, 33}));
    EXPECT_EQ(ui::OwnerDrawnItemRect(w, 2).Width(), 0);
    EXPECT_EQ(ui::OwnerDrawnItemRect(w, 3), (TRect{3, 33, 143, 48}));
    // A 3-pixel frame surrounds three rows: 3 + 140 + 3 = 146 wide and 3 + 3 * 15 + 3 = 51 high.
    EXPECT_EQ(w->size(), QSize(146, 51));

    const TRect rb = ui::OwnerDrawnItemRect(w, 1);
    QTest::mouseMove(w, QPoint(rb.Left + 5, rb.Top + 5));
    // Cleared after the move, so that what is checked comes from painting with b already selected.
    draws.clear();
    const QImage img = w->grab().toImage();
    bool sawB = false;
    for (const Draw& dr : draws) {
        EXPECT_EQ(dr.selected, dr.caption == b->Caption()) << dr.caption;
        EXPECT_NE(dr.caption, "hidden");
        // Without this the loop would pass even if b, or nothing at all, had been drawn.
        sawB = sawB || dr.caption == b->Caption();
    }
    EXPECT_TRUE(sawB);
    // y = 25 falls in b's row, 18 to 33, and y = 10 in a's, 3 to 18.
    EXPECT_EQ(ui::FromQColor(img.pixel(10, 25)), clRed);
    EXPECT_EQ(ui::FromQColor(img.pixel(10, 10)), clWhite);

    // Down moves the selection to the next visible entry, which opens its
    // own popup on Right; Enter there chooses it.
    QTest::keyClick(w, Qt::Key_Down);
    draws.clear();
    w->grab();
    for (const Draw& dr : draws) EXPECT_EQ(dr.selected, dr.caption == c->Caption()) << dr.caption;
    QTest::keyClick(w, Qt::Key_Right);
    QWidget* sub = ui::OwnerDrawnSubPopup(w);
    ASSERT_NE(sub, nullptr);
    // c's row ends at x = 143 and starts at y = 33. Moving the nested popup back by its 3-pixel
    // frame puts it at (140, 30), so its first row lines up with c.
    EXPECT_EQ(sub->geometry().topLeft(), w->mapToGlobal(QPoint(140, 30)));
    QTest::keyClick(sub, Qt::Key_Return);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(clicks.empty());  // the click comes from the event loop
    settle();
    EXPECT_EQ(clicks, std::vector<std::string>{"Delta"});

    // The access key chooses; a click chooses.
    pm.Popup(50, 40);
    // The widget is fetched again after each Popup() call, so nothing relies on the earlier
    // pointer.
    w = pm.PopupWidget();
    QTest::keyClick(w, Qt::Key_B);
    settle();
    pm.Popup(50, 40);
    w = pm.PopupWidget();
    const TRect ra = ui::OwnerDrawnItemRect(w, 0);
    QTest::mouseMove(w, QPoint(ra.Left + 2, ra.Top + 2));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(ra.Left + 2, ra.Top + 2));
    settle();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Delta", "b.  &Beta", "a.  Alpha"}));
}

