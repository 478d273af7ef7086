// The keyboard map and the adjustment bar, with synthesised key events on a
// form that previews its keys.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVDragPanel.h"
#include "controls/NVJoyStick.h"
#include "controls/NVSizer.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "shell/NVDisplayMan.h"
#include "shell/NVListMan.h"
#include "shell/NVPanelMan.h"
#include "shell/adjustbar.h"
#include "shell/keymap.h"
#include "shell/panemenu.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Sends synthesised keys through the whole chain and checks what comes out at the far end. A key
// goes to the focused widget, the form previews it and passes it to the key map with the active
// control, and the result is a play step, a request, a deletion or a change on the adjustment bar.
// Callbacks installed in SetUp write these results as text into one shared log, so a test clears
// the log, presses a key and compares strings. The bar's state matters as much as the key: the
// same key can act differently with the bar shown or hidden.
class KeyMap : public ::testing::Test {
protected:
    void SetUp() override {
        env = shelltest::NewEnvironment();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 900, 700);
        // With KeyPreview on, the form's OnKeyDown sees a key before the focused control does. The
        // key map hangs on that handler, so without it the list box would get the keys first.
        form->KeyPreview = true;
        env->mainform = form.get();
        menu = std::make_unique<tNVMainMenu>(env.get(), form.get());
        menu->Register();
        pm = std::make_unique<tNVPanelMan>(env.get(), form.get());
        bar = std::make_unique<tNVAdjustBar>(env.get(), pm->ContentsArea(), pm->ViewingFrame());
        keys = std::make_unique<tNVKeyMap>(env.get(), menu.get(), bar.get());
        dm = std::make_unique<tNVDisplayManager>(env.get(), form.get());
        menu->SetDisplayManager(dm.get());
        keys->SetDisplayManager(dm.get());
        form->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) {
            // The active control is looked up afresh for each key, because the key map leaves keys
            // alone when an edit box or a drag panel has the focus.
            keys->FormKeyDown(s, k, sh, form->ActiveControl());
        };
        tNVListManager* lm = dm->ListManager();
        lm->hooks.GeneralRequest = [this](int c) { log.push_back("GR " + std::to_string(c)); };
        lm->hooks.ContentsPlayInt = [this](int c) { log.push_back("PLAY " + std::to_string(c)); };
        // The flag is logged as well, so the Delete row can tell deleting with files from deleting
        // without them.
        lm->commands.DeleteItems = [this](bool f) { log.push_back(f ? "DeleteItems files" : "DeleteItems"); };

        // The panel controls behind the categories: a group of 7 buttons,
        // a slider, a joystick and a sizer, then more groups up to 26.
        holder = new tnvpanel(form.get());
        holder->SetParent(form.get());
        holder->SetBounds(0, 0, 10, 10);
        group7 = new tNVButtonGroup(holder, {"a", "b", "c", "d", "e", "f", "g"}, {}, nullptr, true, false);
        for (int i = 0; i < 7; ++i) group7->Sethint(i, "hint " + std::to_string(i));
        group7->Clicked = [this](int n) { log.push_back("group " + std::to_string(n)); };
        slider = new tNVslider(holder);
        slider->setmin(0);
        // Position 20 in a range of 0 to 50 leaves room to move, so one Right key can be seen as
        // 21 and is not clipped at an end.
        slider->setmax(50);
        slider->setpos(20);
        slider->setstep(5);
        slider->onchange = [this](TObject*, int n) { log.push_back("slider " + std::to_string(n)); };
        joy = new tNVJoyStick(holder);
        joy->OnInterrupt = [this](int dx, int dy) { log.push_back("joy " + std::to_string(dx) + "," + std::to_string(dy)); };
        sizer = new tNVSizer(holder);
        std::vector<tNVAdjustBar::Category> cats = {
            {"Presets", group7}, {"Border width", slider}, {"Pan", joy}, {"Size", sizer}};
        // Adds indexes 4 to 25, which makes 26 categories in all, one for each Alt+letter. They
        // share group7, as only their index and caption matter to the tests.
        for (int i = 4; i < 26; ++i) cats.push_back({"Cat " + std::to_string(i), group7});
        bar->Build(cats);

        focus = new TListBox(form.get());
        focus->SetParent(form.get());
        focus->SetBounds(600, 10, 100, 100);
        focus->SetTabStop(true);
        // No test expects a "list" entry, so a key that slips past the form to the list box's
        // handler makes the log comparison fail.
        focus->OnKeyDown = [this](TObject*, WORD& k, TShiftState) { log.push_back("list " + std::to_string(k)); };
        other = new TListBox(form.get());
        other->SetParent(form.get());
        other->SetBounds(600, 120, 100, 100);
        // A second tab stop gives Tab somewhere to go, so the check that the focus stays put means
        // something.
        other->SetTabStop(true);
        edit = new TEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(600, 240, 100, 20);
        form->Show();
        // Focus and key delivery depend on an active window. A failed ASSERT here also keeps the
        // test body from running, while TearDown still runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
        focus->SetFocus();
        // Drops whatever the set-up itself logged, so each test starts from an empty log.
        log.clear();
    }
    void TearDown() override {
        // The handler uses keys, which is about to be destroyed while the form still exists, so it
        // is detached first.
        form->OnKeyDown = nullptr;
        dm.reset();
        // The key map was given plain pointers to the bar and the menu, so it goes before both.
        // The bar in turn was built on areas of pm and goes before it, and the form that they all
        // stand on goes last.
        keys.reset();
        bar.reset();
        menu.reset();
        pm.reset();
        form.reset();
        FreeStores(*env);
    }
    void press(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // The key goes to the focused control's widget, as real typing would, and falls back to
        // the form when nothing has the focus.
        QWidget* target = form->ActiveControl() ? form->ActiveControl()->Widget() : form->Widget();
        QTest::keyClick(target, k, m);
    }
    void showBar() {
        // Toggle flips the state, so the check keeps a second call from hiding the bar again.
        if (!bar->BarShown()) bar->Toggle();
    }
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<TForm> form;
    std::unique_ptr<tNVMainMenu> menu;
    std::unique_ptr<tNVPanelMan> pm;
    std::unique_ptr<tNVAdjustBar> bar;
    std::unique_ptr<tNVKeyMap> keys;
    std::unique_ptr<tNVDisplayManager> dm;
    tnvpanel* holder = nullptr;
    tNVButtonGroup* group7 = nullptr;
    tNVslider* slider = nullptr;
    tNVJoyStick* joy = nullptr;
    tNVSizer* sizer = nullptr;
    TListBox* focus = nullptr;
    TListBox* other = nullptr;
    TEdit* edit = nullptr;
    // Declared last and so destroyed first among the members. The callbacks write to it through
    // this, which is why their owners are released in TearDown and not left to the member
    // destructors.
    std::vector<std::string> log;
};

}  // namespace

// Every row starts at category 0, so the expected index shows the move directly. Alt+letter counts
// along the keyboard rows from Q: Q is 0, R is 3, and V is 22 after ten letters, nine letters and
// Z, X, C. A step back from 0 wraps to 25, which is also what sets Alt+N apart from its place in
// the row, 24.
TEST_F(KeyMap, KeysAsATable) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool barShown;
        std::vector<std::string> sent;
        int index;  // the category index afterwards
    } rows[] = {
        {Qt::Key_V, Qt::ControlModifier, false, {"GR 27"}, 0},
        {Qt::Key_C, Qt::ControlModifier, true, {"GR 25"}, 0},
        {Qt::Key_V, Qt::NoModifier, false, {"PLAY 2"}, 0},
        {Qt::Key_V, Qt::NoModifier, true, {"PLAY 2"}, 0},
        {Qt::Key_Z, Qt::NoModifier, false, {"PLAY 0"}, 0},
        {Qt::Key_X, Qt::NoModifier, false, {"PLAY 1"}, 0},
        {Qt::Key_B, Qt::NoModifier, false, {"PLAY 3"}, 0},
        {Qt::Key_V, Qt::AltModifier, true, {}, 22},
        {Qt::Key_V, Qt::AltModifier, false, {}, 0},
        {Qt::Key_N, Qt::AltModifier, true, {}, 25},  // a step back, not the 25th category
        {Qt::Key_M, Qt::NoModifier, false, {}, 1},
        {Qt::Key_Delete, Qt::NoModifier, false, {"DeleteItems files"}, 0},
        {Qt::Key_Delete, Qt::NoModifier, true, {}, 0},
        {Qt::Key_Up, Qt::NoModifier, false, {"PLAY 1"}, 0},
        {Qt::Key_Down, Qt::NoModifier, false, {"PLAY 2"}, 0},
        {Qt::Key_Right, Qt::NoModifier, false, {"PLAY 2"}, 0},
        {Qt::Key_Left, Qt::NoModifier, false, {"PLAY 1"}, 0},
        {Qt::Key_Down, Qt::AltModifier, true, {}, 1},
        {Qt::Key_Up, Qt::AltModifier, true, {}, 25},
        {Qt::Key_Tab, Qt::NoModifier, false, {}, 1},
        {Qt::Key_Backtab, Qt::ShiftModifier, false, {}, 25},
        {Qt::Key_Q, Qt::AltModifier, true, {}, 0},
        {Qt::Key_R, Qt::AltModifier, true, {}, 3},
    };
    for (const auto& r : rows) {
        if (bar->BarShown() != r.barShown) bar->Toggle();
        bar->SetIndex(0);
        // A step of zero keeps the index at 0 and lets the bar settle before the log is cleared.
        bar->advanceindex(0);
        log.clear();
        press(r.key, r.mods);
        // EXPECT lets the remaining rows run after a failure, and the message names the key and
        // the bar state of the row at fault.
        EXPECT_EQ(log, r.sent) << QTest::toString(QKeySequence(r.key | r.mods)) << " bar " << r.barShown;
        EXPECT_EQ(bar->Index(), r.index) << QTest::toString(QKeySequence(r.key | r.mods)) << " bar " << r.barShown;
        EXPECT_EQ(form->ActiveControl(), focus) << "the focus stays where it was";
    }
}

// The same two keys that give a play step and a deletion in the table must do neither while the
// edit box has the focus. Delete follows the typed letter with the caret at the end of the text,
// so the "v" stays.
TEST_F(KeyMap, AnEditBoxKeepsItsKeysAndADragPanelGetsThem) {
    edit->SetFocus();
    press(Qt::Key_V);
    press(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "v");
    EXPECT_TRUE(log.empty());
    auto* drag = new tNVDragPanel(form.get(), env.get());
    drag->SetParent(form.get());
    drag->SetTabStop(true);
    drag->showme(true);
    drag->SetFocus();
    ASSERT_EQ(form->ActiveControl(), drag);
    const int x = drag->pointx(), y = drag->pointy();
    press(Qt::Key_Right);
    EXPECT_TRUE(log.empty());  // no play step
    // Either coordinate may change, so the test fixes that the panel took the key but not how far
    // or which way it moves.
    EXPECT_TRUE(drag->pointx() != x || drag->pointy() != y);
}

// With 26 categories, 0 - 1 becomes 25 and 25 + 1 becomes 0. The index, the list and the button
// group must agree after a move, since each shows the same selection.
TEST_F(KeyMap, AdvanceIndexWrapsBothWaysAndAnEmptyListDoesNothing) {
    bar->advanceindex(-1);
    EXPECT_EQ(bar->Index(), 25);
    EXPECT_EQ(bar->CategoryList()->ItemIndex(), 25);
    bar->advanceindex(+1);
    EXPECT_EQ(bar->Index(), 0);
    EXPECT_EQ(bar->CategoryButtons()->getselected(), 0);
    EXPECT_EQ(bar->CategoryList()->Items()[0], "Presets [Alt+q]");
    EXPECT_EQ(bar->CategoryList()->Items()[25], "Cat 25 [Alt+m]");
    // An empty bar has no count to wrap by, so steps both ways must leave the index at 0, and no
    // button group is made.
    tNVAdjustBar empty(env.get(), pm->ContentsArea(), pm->ViewingFrame());
    empty.Build({});
    empty.advanceindex(1);
    empty.advanceindex(-1);
    EXPECT_EQ(empty.Index(), 0);
    EXPECT_EQ(empty.CategoryButtons(), nullptr);
}

TEST_F(KeyMap, TheProxyGroupMirrorsSevenButtonsAndMarksTheRestUnused) {
    bar->SetIndex(0);
    bar->advanceindex(0);
    tNVButtonGroup* p = bar->ProxyGroup();
    EXPECT_TRUE(p->Visible());
    EXPECT_FALSE(bar->ProxySlider()->Visible());
    // ASSERT, because the loops below index the buttons up to 11.
    ASSERT_EQ(p->Count(), 12);
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(p->butlist()[static_cast<size_t>(i)]->Enabled()) << i;
        EXPECT_EQ(p->gethint(i), "hint " + std::to_string(i));
    }
    for (int i = 7; i < 12; ++i) {
        EXPECT_FALSE(p->butlist()[static_cast<size_t>(i)]->Enabled()) << i;
        EXPECT_EQ(p->gethint(i), "not used");
    }
    // The letters pick the buttons through the bar: W is the second.
    showBar();
    press(Qt::Key_W);
    // Buttons count from 0, so W, second after Q, gives 1. The entry comes from group7's own
    // handler, which shows that the proxy passes the press on to the real group.
    EXPECT_EQ(log, std::vector<std::string>{"group 1"});
    // The slider category: its settings and its change event.
    bar->advanceindex(1);
    EXPECT_TRUE(bar->ProxySlider()->Visible());
    EXPECT_FALSE(p->Visible());
    EXPECT_EQ(bar->ProxySlider()->max(), 50);
    EXPECT_EQ(bar->ProxySlider()->pos(), 20);
    log.clear();
    // With the bar shown, Right belongs to the current category. With the bar hidden the same key
    // is a play step, as the table shows.
    press(Qt::Key_Right);
    EXPECT_EQ(log, std::vector<std::string>{"slider 21"});  // one step on from the copied position
    // The joystick category: the panel's joystick nudges.
    bar->advanceindex(1);
    EXPECT_TRUE(bar->ProxyJoystick()->Visible());
    log.clear();
    press(Qt::Key_Left);
    ASSERT_EQ(log.size(), 1u);
    // A prefix test: rfind from position 0 returns 0 only if the entry begins with "joy -". It
    // fixes a negative dx, not its size.
    EXPECT_EQ(log[0].rfind("joy -", 0), 0u);
    bar->advanceindex(1);
    EXPECT_TRUE(bar->ProxySizer()->Visible());
    EXPECT_FALSE(bar->ProxyJoystick()->Visible());
}

// One F7 must move both panels together and call OnToggled once with the new state, so two presses
// give true and then false.
TEST_F(KeyMap, F7ShowsTheBarAndTheCategoriesTogether) {
    std::vector<bool> told;
    bar->OnToggled = [&](bool shown) { told.push_back(shown); };
    EXPECT_FALSE(bar->BarPanel()->Visible());
    press(Qt::Key_F7);
    EXPECT_TRUE(bar->BarPanel()->Visible());
    EXPECT_TRUE(bar->CategoryPanel()->Visible());
    EXPECT_EQ(bar->BarPanel()->Height(), 49);
    press(Qt::Key_F7);
    EXPECT_FALSE(bar->BarPanel()->Visible());
    EXPECT_FALSE(bar->CategoryPanel()->Visible());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}
