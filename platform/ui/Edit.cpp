/*
 * Wraps Qt's line and plain text editors, which hold the text, selection and read-only state;
 * strings are converted on the way in and out. Look settings are kept in the controls and pushed
 * to the editor again by applyLook when colour, font or border changes. TMemoLines stores nothing:
 * reads go through DisplayLines, while changes copy the paragraphs, edit the copy and write the
 * whole document back with setParagraphs. That write comes back as Qt's textChanged signal, from
 * which OnChange is fired.
 */
#include "platform/ui/TextSelection.h"
#include "platform/ui/Edit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/StdDraw.h"

namespace orv {

namespace {

// Works on a copy of the widget's palette, so roles not set here, such as the selection colours,
// keep their values.
void setColours(QWidget* w, TColor back, TColor text) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, ui::ToQColor(back));
    p.setColor(QPalette::Window, ui::ToQColor(back));
    p.setColor(QPalette::Text, ui::ToQColor(text));
    w->setPalette(p);
}

// A line end closes a line rather than opening a new one: "a\r\nb\n" gives "a" and "b", "a\n\n"
// gives "a" and an empty line, and an empty string gives no lines.
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < s.size(); ++i) {
        const char ch = s[i];
        if (ch == '\r' || ch == '\n') {
            out.push_back(cur);
            cur.clear();
            if (ch == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            cur.push_back(ch);
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner, ui::MakeWidget<QLineEdit>()) {
    SetBounds(0, 0, 121, 21);
    SetColor(clWindow);
    Editor()->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(Editor(), &QLineEdit::textChanged, [this](const QString&) {
        if (OnChange) ui::Guarded([&] { OnChange(this); });
    });
    applyLook();
}

// The connected lambda holds this, so the signals are cut while the editor is still reachable and
// before the members go away.
TEdit::~TEdit() { QObject::disconnect(Editor(), nullptr, nullptr, nullptr); }

QLineEdit* TEdit::Editor() const { return static_cast<QLineEdit*>(widget_); }

void TEdit::applyLook() {
    QLineEdit* e = Editor();
    const TFont& f = ui::FontOf(*this);
    e->setFont(ui::ToQFont(f));
    setColours(e, EffectiveColor(), f.Color);
    e->setFrame(borderStyle_ == TBorderStyle::bsSingle);
    e->setTextMargins(0, 0, 0, 0);
}

void TEdit::colorChanged() {
    applyLook();
    TWinControl::colorChanged();
}

void TEdit::fontChanged() {
    applyLook();
    TWinControl::fontChanged();
}

std::string TEdit::Text() const { return ui::FromQt(Editor()->text()); }

void TEdit::SetText(const std::string& s) {
    const QString q = ui::ToQt(s);
    // Setting equal text in Qt would still move the cursor and drop the selection, the undo
    // history and the modified flag, so it is skipped.
    if (q != Editor()->text()) Editor()->setText(q);
}

bool TEdit::ReadOnly() const { return Editor()->isReadOnly(); }
void TEdit::SetReadOnly(bool v) { Editor()->setReadOnly(v); }

void TEdit::SetMaxLength(int n) {
    maxLength_ = std::max(0, n);
    // QLineEdit has no unlimited setting; 32767 is its own default. maxLength_ keeps the 0 so that
    // MaxLength reports it. Qt cuts text that is longer than a new limit.
    Editor()->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TEdit::SetPasswordChar(char c) {
    passwordChar_ = c;
    Editor()->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetBorderStyle(TBorderStyle b) {
    borderStyle_ = b;
    applyLook();
}

void TEdit::SetCtl3D(bool v) {
    ctl3D_ = v;
    applyLook();
}

bool TEdit::Modified() const { return Editor()->isModified(); }
void TEdit::SetModified(bool v) { Editor()->setModified(v); }

int TEdit::SelStart() const {
    const int s = Editor()->selectionStart();
    // Qt reports -1 when nothing is selected; the cursor then counts as the start of an empty
    // selection.
    return s >= 0 ? s : Editor()->cursorPosition();
}

void TEdit::SetSelStart(int n) {
    // Setting the start drops the selection, so callers set the start first and the length second.
    // In "hello", start 1 and then length 3 selects "ell". Positions count QString units, not
    // bytes of the std::string.
    Editor()->deselect();
    Editor()->setCursorPosition(std::clamp(n, 0, static_cast<int>(Editor()->text().size())));
}

int TEdit::SelLength() const { return static_cast<int>(Editor()->selectedText().size()); }

void TEdit::SetSelLength(int n) {
    const int start = SelStart();
    Editor()->setSelection(start, std::max(0, n));
}

std::string TEdit::SelText() const { return ui::FromQt(Editor()->selectedText()); }
void TEdit::SetSelText(const std::string& s) { Editor()->insert(ui::ToQt(s)); }
void TEdit::SelectAll() { Editor()->selectAll(); }
void TEdit::ClearSelection() { Editor()->del(); }
void TEdit::CopyToClipboard() { Editor()->copy(); }
void TEdit::CutToClipboard() { Editor()->cut(); }
void TEdit::PasteFromClipboard() { Editor()->paste(); }

// ---------------------------------------------------------------- TMemoLines

int TMemoLines::Count() const { return static_cast<int>(memo_.DisplayLines().size()); }

std::string TMemoLines::Get(int i) const {
    // The whole list is built, and wrapped again when WordWrap is on, for a single line. Code that
    // walks many lines does better to call DisplayLines once.
    const std::vector<std::string> lines = memo_.DisplayLines();
    if (i < 0 || i >= static_cast<int>(lines.size()))
        throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
    return lines[static_cast<size_t>(i)];
}

void TMemoLines::Add(const std::string& s) {
    std::vector<std::string> p = memo_.paragraphs();
    // The added line end makes an empty s count as one empty line. "a\nb" adds two paragraphs.
    for (const std::string& l : splitLines(s.empty() ? std::string("\n") : s + "\n")) p.push_back(l);
    memo_.setParagraphs(p);
}

void TMemoLines::Insert(int i, const std::string& s) {
    std::vector<std::string> p = memo_.paragraphs();
    // An index equal to the count is allowed and appends. Unlike Add, s is not split here; a line
    // feed in it becomes a paragraph break when the document is rebuilt.
    if (i < 0 || i > static_cast<int>(p.size()))
        throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
    p.insert(p.begin() + i, s);
    memo_.setParagraphs(p);
}

void TMemoLines::Delete(int i) {
    std::vector<std::string> p = memo_.paragraphs();
    // The range is that of paragraphs, not of shown lines: when a single paragraph wraps into
    // three lines, Get(2) works but Delete(1) raises.
    if (i < 0 || i >= static_cast<int>(p.size()))
        throw EStringListError("List index out of bounds (" + std::to_string(i) + ")");
    p.erase(p.begin() + i);
    memo_.setParagraphs(p);
}

void TMemoLines::Clear() { memo_.setParagraphs({}); }

std::string TMemoLines::Text() const {
    std::string out;
    for (const std::string& l : memo_.paragraphs()) out += l + "\r\n";
    return out;
}

void TMemoLines::SetText(const std::string& s) { memo_.setParagraphs(splitLines(s)); }

// ---------------------------------------------------------------- TMemo

TMemo::TMemo(TComponent* owner) : TWinControl(owner, ui::MakeWidget<QPlainTextEdit>()), lines_(*this) {
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    QPlainTextEdit* e = Editor();
    e->setFocusPolicy(Qt::StrongFocus);
    e->setTabChangesFocus(true);
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    e->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // WrapWidth reads this margin back and takes it off both sides.
    e->document()->setDocumentMargin(1);
    QObject::connect(e, &QPlainTextEdit::textChanged, [this] {
        // Qt also reports changes that leave the text as it was.
        std::string now = Text();
        if (now == lastText_) return;
        // Stored before OnChange runs, so a handler that sets the text again is compared with the
        // new text, not the old one.
        lastText_ = std::move(now);
        if (OnChange) ui::Guarded([&] { OnChange(this); });
    });
    applyLook();
}

// The lambda also uses lastText_, which is destroyed before the base class part, so the signals
// must be cut here.
TMemo::~TMemo() { QObject::disconnect(Editor(), nullptr, nullptr, nullptr); }

QPlainTextEdit* TMemo::Editor() const { return static_cast<QPlainTextEdit*>(widget_); }

void TMemo::applyLook() {
    QPlainTextEdit* e = Editor();
    const TFont& f = ui::FontOf(*this);
    e->setFont(ui::ToQFont(f));
    e->document()->setDefaultFont(ui::ToQFont(f));
    setColours(e, EffectiveColor(), f.Color);
    // The viewport is a widget of its own and paints the text area, so it gets the colours too.
    setColours(e->viewport(), EffectiveColor(), f.Color);
    e->setFrameShape(borderStyle_ == TBorderStyle::bsSingle ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TMemo::colorChanged() {
    applyLook();
    TWinControl::colorChanged();
}

void TMemo::fontChanged() {
    applyLook();
    TWinControl::fontChanged();
}

std::vector<std::string> TMemo::paragraphs() const {
    std::vector<std::string> out;
    const QTextDocument* d = Editor()->document();
    // Qt keeps one empty block even in an empty document; without this test an empty memo would
    // have one paragraph.
    if (d->isEmpty()) return out;
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) out.push_back(ui::FromQt(b.text()));
    return out;
}

// Line feeds go between paragraphs but not after the last, as Qt would turn a final one into an
// extra empty block. Replacing the text also clears the editor's undo history and its modified
// flag.
void TMemo::setParagraphs(const std::vector<std::string>& p) {
    std::string all;
    for (size_t i = 0; i < p.size(); ++i) {
        if (i) all.push_back('\n');
        all += p[i];
    }
    Editor()->setPlainText(ui::ToQt(all));
}

std::string TMemo::Text() const {
    std::string out;
    const std::vector<std::string> p = paragraphs();
    for (size_t i = 0; i < p.size(); ++i) {
        if (i) out += "\r\n";
        out += p[i];
    }
    return out;
}

void TMemo::SetText(const std::string& s) {
    std::vector<std::string> p = splitLines(s);
    // splitLines drops the line end at the very end, so an empty paragraph stands in for it.
    // "a\r\n" becomes "a" and an empty paragraph, and Text gives "a\r\n" back.
    if (!s.empty() && (s.back() == '\n' || s.back() == '\r')) p.emplace_back();
    setParagraphs(p);
}

void TMemo::SetWordWrap(bool v) {
    wordWrap_ = v;
    Editor()->setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    const bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
    const bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
    // The bars are fixed on or off, not shown as needed, so WrapWidth can tell from scrollBars_
    // alone whether one takes up room.
    Editor()->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    Editor()->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool TMemo::ReadOnly() const { return Editor()->isReadOnly(); }
void TMemo::SetReadOnly(bool v) { Editor()->setReadOnly(v); }
bool TMemo::Modified() const { return Editor()->document()->isModified(); }
void TMemo::SetModified(bool v) { Editor()->document()->setModified(v); }

void TMemo::SetBorderStyle(TBorderStyle b) {
    borderStyle_ = b;
    applyLook();
}

void TMemo::SetWantTabs(bool v) {
    wantTabs_ = v;
    Editor()->setTabChangesFocus(!v);
}

int TMemo::SelStart() const { return ui::SelectionStart(Editor()); }
void TMemo::SetSelStart(int n) { ui::SetSelectionStart(Editor(), n); }
int TMemo::SelLength() const { return ui::SelectionLength(Editor()); }
void TMemo::SetSelLength(int n) { ui::SetSelectionLength(Editor(), n); }

std::string TMemo::SelText() const {
    QString s = Editor()->textCursor().selectedText();
    // Qt marks paragraph breaks in selected text with U+2029; they become CR LF, as in Text.
    s.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    return ui::FromQt(s);
}

void TMemo::SelectAll() { Editor()->selectAll(); }
void TMemo::CopyToClipboard() { Editor()->copy(); }

int TMemo::WrapWidth() const {
    QPlainTextEdit* e = Editor();
    // Starts from the control's Width and takes off frame and margin on both sides. With a width
    // of 185, a frame of 2 and a margin of 1 this gives 185 - 4 - 2 = 179; a vertical bar of 16
    // would leave 163.
    int w = Width() - 2 * e->frameWidth() - 2 * static_cast<int>(e->document()->documentMargin());
    if (scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth)
        w -= e->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, e);
    // Keeps the layout width positive when the control is narrower than its frame and margins.
    return std::max(1, w);
}

// Repeats the editor's wrapping with a separate layout for each paragraph. Font, width and wrap
// mode have to match those given to the editor in the constructor and applyLook, or the lines
// differ from what is shown.
std::vector<std::string> TMemo::DisplayLines() const {
    const std::vector<std::string> paras = paragraphs();
    if (!wordWrap_) return paras;
    std::vector<std::string> out;
    const QFont font = ui::ToQFont(ui::FontOf(*this));
    const int width = WrapWidth();
    for (const std::string& para : paras) {
        const QString text = ui::ToQt(para);
        // An empty paragraph takes up one shown line, so it must be counted.
        if (text.isEmpty()) {
            out.emplace_back();
            continue;
        }
        QTextLayout layout(text, font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line gets its text only when its width is set, so this comes before textStart
            // and textLength are read. createLine returns an invalid line once the paragraph is
            // used up.
            line.setLineWidth(width);
            // White space at the end of a wrapped line is dropped: "one two" broken after the
            // space gives "one" and "two". Joining these lines therefore does not restore the
            // paragraph.
            QString part = text.mid(line.textStart(), line.textLength());
            while (!part.isEmpty() && part.back().isSpace()) part.chop(1);
            out.push_back(ui::FromQt(part));
        }
        layout.endLayout();
    }
    return out;
}

}  // namespace orv
