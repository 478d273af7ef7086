// Buttons, check boxes, edits and memos driven by synthesised input: each
// event fires once and in Windows' order.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include <string>
#include <vector>

#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;

namespace {

using Log = std::vector<std::string>;

// Feeds buttons, check boxes, edits and memos with QTest mouse and key input and compares the
// events and the state they leave. Handlers append to a log owned by the test, which is cleared
// between steps so that a comparison covers one action and exposes both wrong order and repeats.
// Tests on the Shown fixture place their controls on its form and then call show(), which waits
// for the window to become active, since focus depends on it. The word wrap test needs no form and
// works on a memo alone.
void watchMouse(TControl* c, Log& log) {
    c->OnMouseDown = [&log](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("down"); };
    c->OnMouseUp = [&log](TObject*, TMouseButton, TShiftState, int, int) { log.push_back("up"); };
    c->OnClick = [&log](TObject*) { log.push_back("click"); };
}

struct Shown : ::testing::Test {
    TForm form{nullptr};
    void SetUp() override {
        form.SetClientWidth(300);
        form.SetClientHeight(200);
    }
    // Kept apart from SetUp so that a test can place and configure its controls first. It returns
    // void because ASSERT_TRUE leaves its function with a plain return.
    void show() {
        form.Show();
        form.Window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.Window()));
    }
    void TearDown() override { form.Hide(); }
};

}  // namespace

TEST_F(Shown, ButtonClickComesBetweenMouseDownAndUpOnce) {
    auto* b = new TButton(&form);
    b->SetParent(&form);
    b->SetBounds(10, 10, 75, 25);
    b->SetCaption("&Go");
    Log log;
    watchMouse(b, log);
    show();
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(log, (Log{"down", "click", "up"}));
    EXPECT_TRUE(b->Widget()->hasFocus());  // a button takes the focus when clicked

    // Released outside: no click.
    log.clear();
    QTest::mousePress(b->Widget(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(b->Down());
    // x = 200 is past the button's width of 75. The pressed button still receives the move and the
    // release, so "up" is logged, but Down() drops and no click follows.
    QTest::mouseMove(b->Widget(), QPoint(200, 10));
    EXPECT_FALSE(b->Down());
    QTest::mouseRelease(b->Widget(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(log, (Log{"down", "up"}));

    // The space bar clicks the focused button; a disabled one ignores clicks.
    log.clear();
    QTest::keyClick(b->Widget(), Qt::Key_Space);
    // A click from the keyboard brings no mouse events with it.
    EXPECT_EQ(log, Log{"click"});
    b->SetEnabled(false);
    log.clear();
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(20, 10));
    // Just the clicks are counted; whether a disabled button reports "down" or "up" is left open.
    EXPECT_EQ(std::count(log.begin(), log.end(), "click"), 0);
}

TEST_F(Shown, ButtonModalResultEndsAModalForm) {
    auto* b = new TButton(&form);
    b->SetParent(&form);
    // A click hands this value to the form. The form is shown without a modal loop here, so the
    // result can be read back afterwards.
    b->ModalResult = mrOk;
    show();
    QTest::mouseClick(b->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form.ModalResult(), mrOk);
}

TEST_F(Shown, CheckBoxTogglesBeforeItsClickAndCodeClicksToo) {
    auto* cb = new TCheckBox(&form);
    cb->SetParent(&form);
    cb->SetBounds(10, 50, 97, 17);
    cb->SetCaption("Titles");
    Log log;
    watchMouse(cb, log);
    // Replaces the click handler from watchMouse and keeps the other two. Reading Checked() inside
    // the handler proves that the state has changed before OnClick runs.
    cb->OnClick = [&](TObject*) { log.push_back(cb->Checked() ? "click on" : "click off"); };
    show();
    QTest::mouseClick(cb->Widget(), Qt::LeftButton, {}, QPoint(30, 8));
    EXPECT_EQ(log, (Log{"down", "click on", "up"}));
    log.clear();
    QTest::keyClick(cb->Widget(), Qt::Key_Space);
    EXPECT_EQ(log, Log{"click off"});
    log.clear();
    cb->SetChecked(true);  // from code: OnClick as well, once
    // The state is already on, so this second call adds nothing to the log.
    cb->SetChecked(true);
    EXPECT_EQ(log, Log{"click on"});
    cb->AllowGrayed = true;
    // Puts the box in a known state before the cycle is recorded: from unchecked, three clicks
    // give grayed, checked and unchecked again.
    cb->SetChecked(false);
    log.clear();
    std::vector<TCheckBoxState> states;
    cb->OnClick = [&](TObject*) { states.push_back(cb->State()); };
    for (int i = 0; i < 3; ++i) QTest::mouseClick(cb->Widget(), Qt::LeftButton, {}, QPoint(5, 8));
    EXPECT_EQ(states, (std::vector<TCheckBoxState>{TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked,
                                                   TCheckBoxState::cbUnchecked}));
}

TEST_F(Shown, CheckBoxPaintsItsBoxAndTick) {
    auto* cb = new TCheckBox(&form);
    cb->SetParent(&form);
    cb->SetBounds(0, 0, 97, 17);
    show();
    const TRect box = cb->BoxRect();
    QImage off = cb->Widget()->grab().toImage();
    cb->SetChecked(true);
    QImage on = cb->Widget()->grab().toImage();
    auto at = [](const QImage& i, int x, int y) { return ui::FromQColor(QColor(i.pixel(x, y))); };
    EXPECT_EQ(at(off, box.Left, box.Top), ColorToRGB(clBtnShadow));
    // Right and Bottom lie just outside the box, hence the - 1. The shadow at the top left and the
    // highlight at the bottom right make the box look sunken.
    EXPECT_EQ(at(off, box.Right - 1, box.Bottom - 1), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(at(off, box.Left + 5, box.Top + 6), ColorToRGB(clWindow));
    int dark = 0;
    // Skips two pixels on each side so that the frame isn't counted, then counts the pixels in the
    // exact text colour, which only the tick should supply.
    for (int y = box.Top + 2; y < box.Bottom - 2; ++y)
        for (int x = box.Left + 2; x < box.Right - 2; ++x) dark += at(on, x, y) == ColorToRGB(clWindowText);
    EXPECT_GE(dark, 12);
}

TEST_F(Shown, EditFiresOnChangeOncePerChangeAndKeepsModified) {
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    e->SetBounds(10, 80, 121, 21);
    Log log;
    e->OnChange = [&](TObject*) { log.push_back(e->Text()); };
    show();
    e->SetText("start");
    EXPECT_EQ(log, Log{"start"});
    e->SetText("start");  // unchanged: nothing
    EXPECT_EQ(log.size(), 1u);
    // Text set from code fires OnChange but doesn't count as a user's edit; typing does, as
    // checked below.
    EXPECT_FALSE(e->Modified());
    e->Editor()->setFocus();
    // Moves the caret behind "start" so that the typed letters are appended.
    QTest::keyClick(e->Editor(), Qt::Key_End);
    QTest::keyClicks(e->Editor(), "ab");
    EXPECT_EQ(log, (Log{"start", "starta", "startab"}));
    EXPECT_TRUE(e->Modified());
    e->SetReadOnly(true);
    QTest::keyClicks(e->Editor(), "x");
    EXPECT_EQ(e->Text(), "startab");
    e->SetReadOnly(false);

    // Positions count from 0: start 1 and length 3 in "startab" select "tar", and replacing that
    // with "--" leaves "s--tab".
    e->SetSelStart(1);
    e->SetSelLength(3);
    EXPECT_EQ(e->SelText(), "tar");
    EXPECT_EQ(e->SelStart(), 1);
    EXPECT_EQ(e->SelLength(), 3);
    e->SetSelText("--");
    EXPECT_EQ(e->Text(), "s--tab");
    e->SelectAll();
    e->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "s--tab");
    e->SetMaxLength(3);
    // Empties the edit so that the limit of 3 applies to typing from the start: "abc" goes in,
    // "def" is refused.
    e->SetText("");
    QTest::keyClicks(e->Editor(), "abcdef");
    EXPECT_EQ(e->Text(), "abc");
}

TEST_F(Shown, EditColoursAndBorder) {
    auto* e = new TEdit(&form);
    e->SetParent(&form);
    e->SetBounds(0, 0, 100, 20);
    EXPECT_EQ(e->Color(), clWindow);
    TFont f = e->Font;
    f.Color = clLime;
    e->Font = f;
    e->SetColor(clBlack);
    e->SetBorderStyle(TBorderStyle::bsNone);
    show();
    EXPECT_FALSE(e->Editor()->hasFrame());
    // The control's colour has to reach the Base role, which Qt uses for the background of text
    // editors.
    EXPECT_EQ(ui::FromQColor(e->Editor()->palette().color(QPalette::Base)), clBlack);
    const QImage img = e->Widget()->grab().toImage();
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(1, 1))), clBlack);
    // Near the far corner of the 100 by 20 edit, where a frame or an unpainted margin would show.
    EXPECT_EQ(ui::FromQColor(QColor(img.pixel(98, 18))), clBlack);
}

TEST_F(Shown, MemoLinesTextAndModified) {
    auto* m = new TMemo(&form);
    m->SetParent(&form);
    m->SetBounds(10, 110, 185, 89);
    int changes = 0;
    m->OnChange = [&](TObject*) { ++changes; };
    m->Lines().Add("one");
    m->Lines().Add("two");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(m->Lines().Count(), 2);
    EXPECT_EQ(m->Lines()[1], "two");
    EXPECT_EQ(m->Text(), "one\r\ntwo");
    // Text() puts CR LF between lines only, while Lines().Text() also ends the last line with one.
    EXPECT_EQ(m->Lines().Text(), "one\r\ntwo\r\n");
    EXPECT_THROW(m->Lines()[2], EStringListError);
    m->Lines().Insert(1, "between");
    m->Lines().Delete(0);
    EXPECT_EQ(m->Text(), "between\r\ntwo");
    // CR, CR LF and LF each end a line. The final LF closes "c" and starts no fourth line, so the
    // count is 3.
    m->Lines().SetText("a\rb\r\nc\n");
    EXPECT_EQ(m->Lines().Count(), 3);
    EXPECT_EQ(m->Lines()[2], "c");
    // Changes made through Lines() leave Modified alone, just as SetText does on an edit.
    EXPECT_FALSE(m->Modified());
    changes = 0;
    show();
    m->Editor()->setFocus();
    // Ctrl+End goes to the end of the whole text, so "d" lands after "c" on the last line.
    QTest::keyClick(m->Editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(m->Editor(), "d");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m->Modified());
    EXPECT_EQ(m->Lines()[2], "cd");
    m->SetModified(false);
    EXPECT_FALSE(m->Modified());

    m->SelectAll();
    m->CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\nb\ncd");
    // A line break counts as one position here: in "a", break, "b", break, "cd" the "b" is at 2,
    // and a length of 3 covers "b", the break and "c". SelText() then writes that break as CR LF,
    // so it returns four characters.
    m->SetSelStart(2);
    m->SetSelLength(3);
    EXPECT_EQ(m->SelText(), "b\r\nc");
    m->Clear();
    // A cleared memo has no lines, not one empty line.
    EXPECT_EQ(m->Lines().Count(), 0);
}

TEST(Memo, WordWrapSplitsLinesWithinTheTextWidth) {
    TMemo m(nullptr);
    m.SetWidth(120);
    const std::string text = "the quick brown fox jumps over the lazy dog and keeps on running far away";
    m.SetText(text);
    const int width = m.WrapWidth();
    EXPECT_LT(width, 120);
    EXPECT_GT(width, 100);
    // Makes sure the text has really been wrapped, or the loop below would prove little.
    ASSERT_GT(m.Lines().Count(), 2);
    QFontMetrics fm(m.Editor()->font());
    std::string joined;
    for (int i = 0; i < m.Lines().Count(); ++i) {
        EXPECT_LE(fm.horizontalAdvance(ui::ToQt(m.Lines()[i])), width) << m.Lines()[i];
        // Wrapping drops the space at each break, so joining the lines with single spaces must
        // give back the whole text, with no word lost or split.
        joined += (i ? " " : "") + m.Lines()[i];
    }
    EXPECT_EQ(joined, text);
    const int wrapped = m.Lines().Count();
    m.SetScrollBars(TScrollStyle::ssVertical);
    // The vertical bar takes part of the width, so the text wraps again and needs at least as many
    // lines as before.
    EXPECT_LT(m.WrapWidth(), width);
    EXPECT_EQ(m.Editor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_GE(m.Lines().Count(), wrapped);
    m.SetWordWrap(false);
    // With wrapping on, Lines() holds the lines as displayed; with it off, the text is one line
    // again because it has no breaks of its own.
    EXPECT_EQ(m.Lines().Count(), 1);
    EXPECT_EQ(m.Editor()->lineWrapMode(), QPlainTextEdit::NoWrap);
}
