// Keys with virtual-key codes, key preview, focus and tab order, driven by
// synthesised input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Form.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Panel.h"

using namespace orv;

namespace {

// A stock line edit as a control: it takes the focus by click and Tab.
class TTestEdit : public TWinControl {
public:
    // The QLineEdit made here becomes the control's widget, and that is what makes the static_cast
    // in Edit() valid.
    explicit TTestEdit(TComponent* owner) : TWinControl(owner, ui::MakeWidget<QLineEdit>()) {
        // At 20 pixels high, edits placed by addEdit at tops 30 apart don't overlap, so a click
        // lands on the one it is meant for.
        SetBounds(0, 0, 80, 20);
        SetTabStop(true);
    }
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(Widget()); }
};

// Google Test builds a new fixture for each test, so handlers, tab order and typed text start
// afresh with one shown form and one focused edit.
struct KeyForm : ::testing::Test {
    void SetUp() override {
        // Qt needs its application object before any widget exists, so this must come before the
        // form.
        ui::EnsureApplication();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(10, 10, 300, 200);
        // The form is passed as owner and nothing here deletes the edit; the raw pointer is good
        // only while the form lives.
        edit = new TTestEdit(form.get());
        edit->SetParent(form.get());
        form->Show();
        // Qt gives keyboard focus only inside the active window, so SetFocus has to wait for
        // activation. A failed ASSERT in SetUp also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form->Window()));
        edit->SetFocus();
    }
    void TearDown() override { form.reset(); }
    // The form owns the new edit whatever its parent is. The parent decides whose tab order it
    // joins, at the end, so the order of calls is the initial tab order.
    TTestEdit* addEdit(TWinControl* parent, int top) {
        auto* e = new TTestEdit(form.get());
        e->SetParent(parent);
        e->SetTop(top);
        return e;
    }
    std::unique_ptr<TForm> form;
    TTestEdit* edit = nullptr;
};

// The first two fields go in and vk is what must come out. The keypad flag is needed because Qt
// uses one key code for both places: Key_7 means '7' without it and VK_NUMPAD7 with it.
struct KeyRow {
    Qt::Key qt;
    bool keypad;
    WORD vk;
};

// Letters and digits have their capital or digit character as virtual code, so 'A' can stand for
// the code. Some rows come again in the ranges allKeys adds, which only tests them twice.
const KeyRow kNamedKeys[] = {
    {Qt::Key_A, false, 'A'},          {Qt::Key_M, false, 'M'},          {Qt::Key_Z, false, 'Z'},
    {Qt::Key_0, false, '0'},          {Qt::Key_5, false, '5'},          {Qt::Key_9, false, '9'},
    {Qt::Key_Left, false, VK_LEFT},   {Qt::Key_Up, false, VK_UP},       {Qt::Key_Right, false, VK_RIGHT},
    {Qt::Key_Down, false, VK_DOWN},   {Qt::Key_Return, false, 13},      {Qt::Key_Enter, true, 13},
    {Qt::Key_Escape, false, 27},      {Qt::Key_Delete, false, 46},      {Qt::Key_Insert, false, 45},
    {Qt::Key_Home, false, 36},        {Qt::Key_End, false, 35},         {Qt::Key_PageUp, false, 33},
    {Qt::Key_PageDown, false, 34},    {Qt::Key_F1, false, 112},         {Qt::Key_F5, false, 116},
    {Qt::Key_F12, false, 123},        {Qt::Key_0, true, VK_NUMPAD0},    {Qt::Key_7, true, VK_NUMPAD7},
    {Qt::Key_9, true, VK_NUMPAD9},    {Qt::Key_Asterisk, true, VK_MULTIPLY}, {Qt::Key_Plus, true, VK_ADD},
    {Qt::Key_Minus, true, VK_SUBTRACT}, {Qt::Key_Period, true, VK_DECIMAL}, {Qt::Key_Slash, true, VK_DIVIDE},
    {Qt::Key_Home, true, VK_HOME},    {Qt::Key_Shift, false, VK_SHIFT}, {Qt::Key_Control, false, VK_CONTROL},
    {Qt::Key_Alt, false, VK_MENU},    {Qt::Key_Tab, false, VK_TAB},     {Qt::Key_Backspace, false, VK_BACK},
    {Qt::Key_Space, false, VK_SPACE},
};

// Every letter, digit, function key and keypad digit, and the named keys.
std::vector<KeyRow> allKeys() {
    std::vector<KeyRow> rows(std::begin(kNamedKeys), std::end(kNamedKeys));
    // Both numberings run without gaps over a range, so one offset serves both sides: i = 2 pairs
    // Key_C with 'C'. The loops below rely on the same for digits, keypad digits and F1 to F12.
    for (int i = 0; i < 26; ++i) rows.push_back({Qt::Key(Qt::Key_A + i), false, WORD('A' + i)});
    for (int i = 0; i < 10; ++i) rows.push_back({Qt::Key(Qt::Key_0 + i), false, WORD('0' + i)});
    for (int i = 0; i < 10; ++i) rows.push_back({Qt::Key(Qt::Key_0 + i), true, WORD(VK_NUMPAD0 + i)});
    for (int i = 0; i < 12; ++i) rows.push_back({Qt::Key(Qt::Key_F1 + i), false, WORD(VK_F1 + i)});
    return rows;
}
// Built during static initialisation, before there is a Qt application, so allKeys must keep to
// plain values and create no Qt objects that need one.
const std::vector<KeyRow> kKeys = allKeys();

}  // namespace

// Sends each key to the edit under each modifier set and catches it in the form's preview handler,
// which records the code and shift state and then swallows the key.
TEST_F(KeyForm, EveryKeyArrivesWithItsVirtualKeyAndShiftState) {
    struct Seen {
        WORD key;
        TShiftState shift;
    };
    std::vector<Seen> seen;
    form->KeyPreview = true;
    // Tells the handler which key is under test. Without it, a test of Shift itself would be
    // filtered out together with the Shift presses that merely accompany other keys.
    WORD wanted = 0;
    form->OnKeyDown = [&](TObject* s, WORD& key, TShiftState shift) {
        EXPECT_EQ(s, form.get());
        // Qt Test presses the modifier keys first: they arrive as keys too.
        if (key == wanted || (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU)) seen.push_back({key, shift});
        key = 0;  // nothing reaches the edit, Tab moves nothing
    };
    // The last entry combines two modifiers, which shows that the flags are joined and not just
    // the first one reported.
    const struct {
        Qt::KeyboardModifiers qt;
        TShiftState shift;
    } mods[] = {{Qt::NoModifier, 0}, {Qt::ShiftModifier, ssShift}, {Qt::ControlModifier, ssCtrl},
                {Qt::AltModifier, ssAlt}, {Qt::ControlModifier | Qt::ShiftModifier, ssCtrl | ssShift}};
    for (const auto& row : kKeys)
        for (const auto& m : mods) {
            const bool modifierKey = row.vk == VK_SHIFT || row.vk == VK_CONTROL || row.vk == VK_MENU;
            // Shift clicked with ShiftModifier would reach the handler twice with the wanted code,
            // once as modifier and once as key, and break the count of one below.
            if (modifierKey && m.shift != 0) continue;
            wanted = row.vk;
            seen.clear();
            // Qt marks keypad keys by a modifier bit and not by a separate key code, so the flag
            // travels with the modifiers.
            const Qt::KeyboardModifiers qm = m.qt | (row.keypad ? Qt::KeypadModifier : Qt::NoModifier);
            QTest::keyClick(edit->Widget(), row.qt, qm);
            // Has to be an ASSERT, since the next lines read seen[0].
            ASSERT_EQ(seen.size(), 1u) << "key " << row.vk << " shift " << m.shift;
            EXPECT_EQ(seen[0].key, row.vk) << "Qt key " << row.qt;
            // A modifier key is down while it is pressed, as on Windows.
            TShiftState own = 0;
            if (row.vk == VK_SHIFT) own = ssShift;
            if (row.vk == VK_CONTROL) own = ssCtrl;
            if (row.vk == VK_MENU) own = ssAlt;
            // For Key_Shift without modifiers this expects 0 | ssShift; for 'A' with Ctrl it
            // expects ssCtrl | 0.
            EXPECT_EQ(seen[0].shift, m.shift | own) << "key " << row.vk;
            // Checked after each key because Tab is among them: zeroing it in the form must also
            // stop the focus from moving.
            EXPECT_TRUE(edit->Focused());
        }
    // Letters and digits went through the loop too, so an empty text shows that zeroing a key on
    // its way down also withholds its character.
    EXPECT_TRUE(edit->Edit()->text().isEmpty());
}

// Pure conversions, so no form or focus is needed and the fixture is left out.
TEST(Keys, ShiftedSymbolsGiveTheirKeyAndShortcutsRoundTrip) {
    // A shifted symbol maps to the key that carries it on a US keyboard: '!' sits on 1 and ')' on
    // 0.
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_Exclam), '1');
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_ParenRight), '0');
    // Qt reports Shift+Tab as a key of its own, while virtual codes know one Tab key and leave the
    // rest to the shift state.
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_Backtab), VK_TAB);
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_Plus), VK_OEM_PLUS);
    // The second argument says the key is on the keypad; the same Qt key then gives VK_ADD and not
    // VK_OEM_PLUS.
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_Plus, true), VK_ADD);
    // Zero means no key, the same value a handler writes to swallow one.
    EXPECT_EQ(ui::VirtualKeyFromQt(Qt::Key_unknown), 0);
    for (const auto& row : kKeys) {
        // The way back can name one Qt key per code. Code 13 comes from both Return and Enter, and
        // the Return row, which is not skipped, fixes which of them must be returned.
        if (row.qt == Qt::Key_Enter || row.qt == Qt::Key_Home) continue;  // share a code with another key
        EXPECT_EQ(ui::QtKeyFromVirtualKey(row.vk), row.qt) << row.vk;
    }
    EXPECT_EQ(ShortCut('S', ssCtrl | ssShift), scCtrl | scShift | 'S');
    // The text has a fixed order with Shift before Ctrl. Reading it back is looser: the lower-case
    // "ctrl+shift+s" below, in the other order, gives the same value.
    EXPECT_EQ(ShortCutToText(ShortCut('S', ssCtrl | ssShift)), "Shift+Ctrl+S");
    EXPECT_EQ(ShortCutToText(ShortCut(VK_DELETE, 0)), "Del");
    EXPECT_EQ(ShortCutToText(ShortCut(VK_F5, ssAlt)), "Alt+F5");
    EXPECT_EQ(TextToShortCut("ctrl+shift+s"), scCtrl | scShift | 'S');
    EXPECT_EQ(TextToShortCut("Del"), VK_DELETE);
    // Modifiers with no key after them are no shortcut at all, rather than a shortcut of Ctrl
    // alone.
    EXPECT_EQ(TextToShortCut("Ctrl+"), scNone);
    EXPECT_EQ(ui::ToQKeySequence(ShortCut('O', ssCtrl)), QKeySequence(Qt::CTRL | Qt::Key_O));
}

// Follows four keys through form and edit: X is zeroed at key down, Y passes, q is zeroed at key
// press, and a is changed into b.
TEST_F(KeyForm, KeyPreviewZeroingAKeyKeepsItFromTheFocusedControl) {
    std::vector<std::string> order;
    form->KeyPreview = true;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        order.push_back("form down " + std::to_string(key));
        // Zero at this stage ends the whole chain: the edit gets no key down, and no key press
        // follows for either of them.
        if (key == 'X') key = 0;
    };
    form->OnKeyPress = [&](TObject*, char32_t& ch) {
        order.push_back(std::string("form press ") + static_cast<char>(ch));
        if (ch == 'q') ch = 0;
        // The character is passed by reference from handler to handler and then to the edit, so a
        // change made here is what gets typed.
        if (ch == 'a') ch = 'b';
    };
    edit->OnKeyDown = [&](TObject* s, WORD& key, TShiftState) {
        EXPECT_EQ(s, edit);
        order.push_back("edit down " + std::to_string(key));
    };
    edit->OnKeyPress = [&](TObject*, char32_t& ch) { order.push_back(std::string("edit press ") + static_cast<char>(ch)); };
    QTest::keyClick(edit->Widget(), Qt::Key_X);
    EXPECT_EQ(order, (std::vector<std::string>{"form down 88"}));
    EXPECT_EQ(edit->Edit()->text(), "");
    order.clear();
    QTest::keyClick(edit->Widget(), Qt::Key_Y);
    // Key down carries the virtual code, 89 for 'Y', while key press carries the character typed,
    // a small y. At both stages the form comes before the edit.
    EXPECT_EQ(order, (std::vector<std::string>{"form down 89", "edit down 89", "form press y", "edit press y"}));
    EXPECT_EQ(edit->Edit()->text(), "y");
    order.clear();
    QTest::keyClick(edit->Widget(), Qt::Key_Q);
    EXPECT_EQ(order, (std::vector<std::string>{"form down 81", "edit down 81", "form press q"}));
    QTest::keyClick(edit->Widget(), Qt::Key_A);  // changed on its way
    // The y is from the earlier click, q was dropped, and a arrived as b. The order list was not
    // cleared before this key, so only the text is compared.
    EXPECT_EQ(edit->Edit()->text(), "yb");
    // Without preview the form hears nothing.
    form->KeyPreview = false;
    order.clear();
    // The form's handlers are still assigned, and its key down handler would zero X. That x is
    // typed now shows the KeyPreview flag alone decides whether they run.
    QTest::keyClick(edit->Widget(), Qt::Key_X);
    EXPECT_EQ(order, (std::vector<std::string>{"edit down 88", "edit press x"}));
    EXPECT_EQ(edit->Edit()->text(), "ybx");
}

TEST_F(KeyForm, KeyUpAndShortcutsComeInVclOrder) {
    std::vector<std::string> order;
    form->KeyPreview = true;
    form->OnShortCut = [&](TObject*, WORD key, TShiftState shift, bool& handled) {
        order.push_back("shortcut " + std::to_string(key));
        // Comparing for equality means Ctrl+S with nothing else held; Ctrl+Shift+S would not be
        // taken.
        handled = key == 'S' && shift == ssCtrl;
    };
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { order.push_back("form down " + std::to_string(key)); };
    form->OnKeyUp = [&](TObject*, WORD& key, TShiftState) {
        order.push_back("form up " + std::to_string(key));
        if (key == 'K') key = 0;
    };
    edit->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { order.push_back("edit up " + std::to_string(key)); };
    // Ctrl itself arrives as a key; Ctrl+S is taken as a shortcut.
    QTest::keyClick(edit->Widget(), Qt::Key_S, Qt::ControlModifier);
    // 17 is Ctrl and 83 is S. Ctrl is offered as a shortcut, refused, and goes on to the form's
    // key down. S is accepted, so "form down 83" is absent, yet both releases still reach form and
    // edit.
    EXPECT_EQ(order, (std::vector<std::string>{"shortcut 17", "form down 17", "shortcut 83", "form up 83",
                                               "edit up 83", "form up 17", "edit up 17"}));
    order.clear();
    QTest::keyClick(edit->Widget(), Qt::Key_K);  // zeroed on its way up only
    // The missing "edit up 75" is the effect of the zeroing. The letter was typed on the way down,
    // so the text still gains its k.
    EXPECT_EQ(order, (std::vector<std::string>{"shortcut 75", "form down 75", "form up 75"}));
    EXPECT_EQ(edit->Edit()->text(), "k");
    // Application().OnMessage sees the key first and can drop it.
    int messages = 0;
    // Application() outlives this test and the handler holds references to local variables, so it
    // has to be cleared again below.
    Application().OnMessage = [&](TMsg& m, bool& handled) {
        // Returning without touching handled lets other messages go their normal way.
        if (m.Message != WM_KEYDOWN) return;
        ++messages;
        EXPECT_EQ(m.Control, edit);
        EXPECT_EQ(m.WParam, 'J');
        handled = true;
    };
    order.clear();
    // Press and release are sent apart so that the handler can be removed between them and the
    // release takes the ordinary path.
    QTest::keyPress(edit->Widget(), Qt::Key_J);
    Application().OnMessage = nullptr;
    QTest::keyRelease(edit->Widget(), Qt::Key_J);
    EXPECT_EQ(messages, 1);
    // No shortcut or key down for 74: a message handled by the application stops before the form's
    // shortcut and preview steps.
    EXPECT_EQ(order, (std::vector<std::string>{"form up 74", "edit up 74"}));
    EXPECT_EQ(edit->Edit()->text(), "k");
}

TEST_F(KeyForm, ClickOnAControlThatNeverTakesTheFocusLeavesItWhereItWas) {
    auto* panel = new TPanel(form.get());
    panel->SetParent(form.get());
    panel->SetBounds(100, 50, 80, 60);
    auto* label = new TPanel(form.get());
    label->SetParent(panel);
    // The label covers 10..40 by 10..30 of the panel, so the click at (60, 40) below hits bare
    // panel and the one at (5, 5) hits the label.
    label->SetBounds(10, 10, 30, 20);
    int clicks = 0;
    panel->OnClick = [&](TObject*) { ++clicks; };
    label->OnClick = [&](TObject*) { ++clicks; };
    ASSERT_TRUE(edit->Focused());
    QTest::mouseClick(panel->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    QTest::mouseClick(label->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // A label click that was passed on to its parent as well would make this 3.
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(edit->Focused());
    // The control's own Focused() and the form's ActiveControl() are separate answers and must
    // agree.
    EXPECT_EQ(form->ActiveControl(), edit);
    // A stock edit does take it by a click.
    auto* other = addEdit(form.get(), 150);
    QTest::mouseClick(other->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(form->ActiveControl(), other);
    // Panels can still be focused by the program.
    panel->SetFocus();
    EXPECT_TRUE(panel->Focused());
    EXPECT_FALSE(other->Focused());
}

TEST_F(KeyForm, TabFollowsTheTabOrderAndFiresExitThenEnter) {
    auto* e2 = addEdit(form.get(), 30);
    auto* e3 = addEdit(form.get(), 60);
    auto* box = new TPanel(form.get());
    box->SetParent(form.get());
    box->SetBounds(150, 0, 100, 100);
    // The parent is the box, so this edit counts in the box's tab order and takes no place in the
    // form's.
    auto* inner = addEdit(box, 10);
    auto* skipped = addEdit(form.get(), 90);
    skipped->SetTabStop(false);
    auto* hidden = addEdit(form.get(), 120);
    hidden->Hide();
    // Edits and box stood in order of creation: edit 0, e2 1, e3 2, box 3. Moving e3 to the front
    // pushes edit and e2 up by one and leaves the box at 3.
    e3->SetTabOrder(0);  // e3, edit, e2, box (inner), skipped, hidden
    EXPECT_EQ(e3->TabOrder(), 0);
    EXPECT_EQ(edit->TabOrder(), 1);
    EXPECT_EQ(box->TabOrder(), 3);
    std::vector<std::string> order;
    // The handlers outlive this call, so they keep their own copy of the name; the list is shared
    // by reference.
    auto track = [&](TWinControl* c, const std::string& name) {
        c->OnEnter = [&order, name](TObject*) { order.push_back("enter " + name); };
        c->OnExit = [&order, name](TObject*) { order.push_back("exit " + name); };
    };
    track(edit, "edit");
    track(e2, "e2");
    track(e3, "e3");
    track(box, "box");
    track(inner, "inner");
    e3->SetFocus();
    // Drops the events caused by setting the starting focus, so the list holds only what the tabs
    // do.
    order.clear();
    // The key goes to whichever widget has the focus at that moment, so each call starts where the
    // last one ended.
    auto tab = [](Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, m);
    };
    tab();
    EXPECT_TRUE(edit->Focused());
    tab();
    EXPECT_TRUE(e2->Focused());
    tab();
    EXPECT_TRUE(inner->Focused());
    EXPECT_EQ(form->ActiveControl(), inner);
    tab();  // wraps past the control without TabStop and the hidden one
    EXPECT_TRUE(e3->Focused());
    tab(Qt::ShiftModifier);
    EXPECT_TRUE(inner->Focused());
    // Entering the box fires its OnEnter before the inner edit's, and leaving fires the inner
    // OnExit before the box's. The exits of a move come before its enters, and Shift+Tab keeps
    // that order.
    EXPECT_EQ(order, (std::vector<std::string>{"exit e3", "enter edit", "exit edit", "enter e2", "exit e2", "enter box",
                                               "enter inner", "exit inner", "exit box", "enter e3", "exit e3",
                                               "enter box", "enter inner"}));
    // The form's key preview sees Tab first and can keep it.
    form->KeyPreview = true;
    int tabs = 0;
    form->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        if (key == VK_TAB) {
            ++tabs;
            key = 0;
        }
    };
    tab();
    EXPECT_EQ(tabs, 1);
    EXPECT_TRUE(inner->Focused());
}

TEST_F(KeyForm, FocusNeedsAShowingEnabledControl) {
    auto* e2 = addEdit(form.get(), 30);
    e2->SetEnabled(false);
    EXPECT_FALSE(e2->CanFocus());
    // Asking for the focus directly is an error when CanFocus() is false; it is not silently
    // ignored.
    EXPECT_THROW(e2->SetFocus(), EInvalidOperation);
    e2->SetEnabled(true);
    e2->Hide();
    EXPECT_FALSE(e2->CanFocus());
    e2->Show();
    EXPECT_TRUE(e2->CanFocus());
    // A hidden form remembers its active control and focuses it when shown.
    TForm later(nullptr);
    auto* e3 = new TTestEdit(&later);
    e3->SetParent(&later);
    auto* e4 = new TTestEdit(&later);
    e4->SetParent(&later);
    EXPECT_FALSE(e4->CanFocus());
    // Accepted although CanFocus() is still false, because on a hidden form this only records the
    // choice. e4 is the second edit, so focus on it can't come from simply taking the first.
    later.SetActiveControl(e4);
    later.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(later.Window()));
    EXPECT_TRUE(e4->Focused());
    EXPECT_EQ(later.ActiveControl(), e4);
    // Deleted ahead of its owner, so the form must drop it as child and as active control;
    // otherwise its own destruction would meet a dead pointer.
    delete e4;  // the form forgets it
    EXPECT_EQ(later.ActiveControl(), nullptr);
}
