/*
 * Edits text with bold, italic, underline, alignment and bullets in a QTextEdit, whose
 * QTextDocument holds the content. Loading turns RTF or plain lines into a TRtfDocument, which
 * SetDocument writes into the editor; saving as RTF walks the blocks back through DocumentOf. Both
 * ways of loading end in SetDocument, so both clear the undo history and the modified flag. plain_
 * picks the file format and turns the styling commands off, while defaultFont_ overrides the font
 * family.
 */
#include "platform/ui/TextSelection.h"
#include "platform/ui/RichEdit.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <algorithm>
#include <memory>

#include "platform/base/FileUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/StdDraw.h"

namespace orv {

namespace {

// Sets no family or size, so the text follows the document's default font.
QTextCharFormat RunFormat(const TRtfRun& r) {
    QTextCharFormat f;
    f.setFontWeight(r.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(r.italic);
    f.setFontUnderline(r.underline);
    return f;
}

Qt::Alignment ToQtAlign(TRtfAlign a) {
    return a == TRtfAlign::Centre ? Qt::AlignHCenter : a == TRtfAlign::Right ? Qt::AlignRight : Qt::AlignLeft;
}

// Qt's alignment is a set of flags, so bits are tested rather than values compared. Justified text
// comes out as Left.
TRtfAlign FromQtAlign(Qt::Alignment a) {
    if (a & Qt::AlignHCenter) return TRtfAlign::Centre;
    if (a & Qt::AlignRight) return TRtfAlign::Right;
    return TRtfAlign::Left;
}

// A block's text with its line breaks as LF.
std::string BlockText(const QTextBlock& b) {
    QString t = b.text();
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return ui::FromQt(t);
}

// CR LF, a lone CR and a lone LF each count as one break, and the text after the last break is a
// line too. So "a", CR LF, "b", LF gives "a", "b" and an empty line, and an empty string gives one
// empty line.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t k = 0; k < s.size(); ++k) {
        if (s[k] == '\r' || s[k] == '\n') {
            out.push_back(cur);
            cur.clear();
            if (s[k] == '\r' && k + 1 < s.size() && s[k + 1] == '\n') ++k;
        } else {
            cur += s[k];
        }
    }
    out.push_back(cur);
    return out;
}

}  // namespace

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner, ui::MakeWidget<QTextEdit>()) {
    SetBounds(0, 0, 185, 89);
    SetColor(clWindow);
    QTextEdit* e = Editor();
    e->setFocusPolicy(Qt::StrongFocus);
    e->setAcceptRichText(false);  // pasted text takes the editor's styles
    e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    e->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    e->setLineWrapMode(QTextEdit::WidgetWidth);
    e->document()->setDocumentMargin(2);
    // The signal also comes for changes made by code, so OnChange runs for SetDocument and SetText
    // as well as for typing.
    QObject::connect(e->document(), &QTextDocument::contentsChanged, [this] {
        if (OnChange) ui::Guarded([&] { OnChange(this); });
    });
    applyLook();
}

// The contentsChanged handler holds this object, so it is cut off before OnChange is destroyed.
TRichEdit::~TRichEdit() {
    QObject::disconnect(Editor()->document(), nullptr, nullptr, nullptr);
    QObject::disconnect(Editor(), nullptr, nullptr, nullptr);
}

QTextEdit* TRichEdit::Editor() const { return static_cast<QTextEdit*>(widget_); }

// The control's font gives size and style; a defaultFont_ that is set replaces just the family.
// The document's default font is set as well, since runs that name no font are drawn with it.
void TRichEdit::applyLook() {
    QTextEdit* e = Editor();
    QFont f = ui::ToQFont(ui::FontOf(*this));
    if (!defaultFont_.empty()) f.setFamily(ui::ToQt(defaultFont_));
    e->setFont(f);
    e->document()->setDefaultFont(f);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, ui::ToQColor(EffectiveColor()));
    p.setColor(QPalette::Text, ui::ToQColor(ui::FontOf(*this).Color));
    e->setPalette(p);
}

void TRichEdit::colorChanged() {
    applyLook();
    TWinControl::colorChanged();
}

void TRichEdit::fontChanged() {
    applyLook();
    TWinControl::fontChanged();
}

void TRichEdit::SetPlainText(bool v) { plain_ = v; }

void TRichEdit::SetDefaultFontName(const std::string& name) {
    defaultFont_ = name;
    applyLook();
}

std::string TRichEdit::DefaultFontName() const { return ui::FromQt(Editor()->document()->defaultFont().family()); }

TRtfParseResult TRichEdit::LoadFromFile(const std::string& path) {
    // Read before the editor is touched, so an exception here leaves the content as it was.
    std::string bytes = ReadFileBytes(path);
    if (plain_) {
        SetText(bytes);
        TRtfParseResult r;
        // Plain text has no header to look for; true keeps the caller from taking the load for a
        // failed one.
        r.header = true;
        return r;
    }
    return LoadRtf(bytes);
}

void TRichEdit::SaveToFile(const std::string& path) const {
    AtomicWriteFile(path, plain_ ? Text() : SaveRtf());
}

TRtfParseResult TRichEdit::LoadRtf(std::string_view rtf) {
    TRtfDocument d;
    TRtfParseResult r = ReadRtfDocument(rtf, d);
    if (!r.header) {
        // Drops whatever the reader left in d, so input that is not RTF empties the editor.
        d = TRtfDocument{};
    }
    SetDocument(d);
    return r;
}

std::string TRichEdit::SaveRtf() const {
    TRtfDocument d = Document();
    // Falls back to the family in use, which may be one that SetDocument took from a loaded
    // document.
    if (d.fontName.empty()) d.fontName = DefaultFontName();
    return WriteRtfDocument(d);
}

namespace {

// Gives a paragraph for each block. An empty block becomes a paragraph without runs, so blank
// lines survive a save.
TRtfDocument DocumentOf(const QTextDocument* doc) {
    TRtfDocument d;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        TRtfParagraph p;
        p.align = FromQtAlign(b.blockFormat().alignment());
        p.bullet = b.textList() != nullptr;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            QTextCharFormat cf = f.charFormat();
            // DemiBold and heavier count as bold, the same limit as in SelBold.
            TRtfRun r{ui::FromQt(f.text()), cf.fontWeight() >= QFont::DemiBold, cf.fontItalic(), cf.fontUnderline()};
            if (r.text.empty()) continue;
            // Qt also splits fragments at differences that a run does not keep, such as colour, so
            // neighbours with the same three flags are joined into one run.
            if (!p.runs.empty() && p.runs.back().bold == r.bold && p.runs.back().italic == r.italic &&
                p.runs.back().underline == r.underline) {
                p.runs.back().text += r.text;
            } else {
                p.runs.push_back(std::move(r));
            }
        }
        d.paragraphs.push_back(std::move(p));
    }
    return d;
}

}  // namespace

TRtfDocument TRichEdit::Document() const {
    TRtfDocument d = DocumentOf(Editor()->document());
    d.fontName = defaultFont_;
    return d;
}

// Cuts two clones, which leaves the editor's text, selection and undo history alone. With
// paragraphs "ab" and "cd", end is 5 and position 3 is the start of "cd": the first clone loses 2
// to 5 and keeps "ab", the second loses 0 to 3 and keeps "cd".
std::pair<TRtfDocument, TRtfDocument> TRichEdit::SplitAt(int position) const {
    const QTextDocument* doc = Editor()->document();
    // characterCount includes the final paragraph separator, so the last cursor position is one
    // less.
    const int end = doc->characterCount() - 1;
    const int at = std::clamp(position, 0, end);
    std::unique_ptr<QTextDocument> before(doc->clone()), after(doc->clone());
    QTextCursor b(before.get());
    // At the start of a paragraph the paragraph break goes with the text
    // before: that text ends with its last paragraph, not an empty one.
    b.setPosition(at > 0 && doc->findBlock(at).position() == at ? at - 1 : at);
    b.setPosition(end, QTextCursor::KeepAnchor);
    b.removeSelectedText();
    QTextCursor a(after.get());
    a.setPosition(0);
    a.setPosition(at, QTextCursor::KeepAnchor);
    a.removeSelectedText();
    std::pair<TRtfDocument, TRtfDocument> out{DocumentOf(before.get()), DocumentOf(after.get())};
    out.first.fontName = out.second.fontName = defaultFont_;
    return out;
}

void TRichEdit::SetDocument(const TRtfDocument& d) {
    QTextEdit* e = Editor();
    QTextDocument* doc = e->document();
    doc->clear();
    // A name given to SetDefaultFontName wins. Otherwise the document's name goes into the Qt
    // document alone and defaultFont_ stays empty, so the next document loaded can bring its own.
    if (!d.fontName.empty() && defaultFont_.empty()) {
        QFont f = doc->defaultFont();
        f.setFamily(ui::ToQt(d.fontName));
        doc->setDefaultFont(f);
    }
    QTextCursor c(doc);
    // Groups the insertions, so that they are reported as one change.
    c.beginEditBlock();
    QTextList* list = nullptr;
    for (size_t i = 0; i < d.paragraphs.size(); ++i) {
        const TRtfParagraph& p = d.paragraphs[i];
        QTextBlockFormat bf;
        bf.setAlignment(ToQtAlign(p.align));
        // A cleared document still has one block, which becomes the first paragraph; inserting a
        // block here would leave an empty one above it.
        if (i == 0) {
            c.setBlockFormat(bf);
        } else {
            c.insertBlock(bf, QTextCharFormat());
        }
        // Neighbouring bulleted paragraphs share a list and a plain one ends it: bullet, bullet,
        // plain, bullet makes two lists.
        if (p.bullet) {
            if (list) {
                list->add(c.block());
            } else {
                QTextListFormat lf;
                lf.setStyle(QTextListFormat::ListDisc);
                list = c.createList(lf);
            }
        } else {
            list = nullptr;
        }
        for (const TRtfRun& r : p.runs) c.insertText(ui::ToQt(r.text), RunFormat(r));
    }
    c.endEditBlock();
    // Without this, Undo would take the loaded text out again.
    doc->clearUndoRedoStacks();
    c.movePosition(QTextCursor::Start);
    e->setTextCursor(c);
    // Comes after the insertions, since they mark the document as modified.
    doc->setModified(false);
}

std::vector<std::string> TRichEdit::Paragraphs() const {
    std::vector<std::string> out;
    const QTextDocument* doc = Editor()->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) out.push_back(BlockText(b));
    return out;
}

void TRichEdit::SetParagraphs(const std::vector<std::string>& lines) {
    TRtfDocument d;
    for (const std::string& l : lines) {
        TRtfParagraph p;
        // An empty line stays a paragraph, with no runs in it.
        if (!l.empty()) p.runs.push_back({l});
        d.paragraphs.push_back(std::move(p));
    }
    SetDocument(d);
}

// No break follows the last paragraph. A line break inside a paragraph comes out as LF, so giving
// the result back to SetText turns it into a paragraph break.
std::string TRichEdit::Text() const {
    std::string s;
    std::vector<std::string> p = Paragraphs();
    for (size_t i = 0; i < p.size(); ++i) {
        if (i) s += "\r\n";
        s += p[i];
    }
    return s;
}

void TRichEdit::SetText(const std::string& s) { SetParagraphs(SplitLines(s)); }

bool TRichEdit::Modified() const { return Editor()->document()->isModified(); }
void TRichEdit::SetModified(bool v) { Editor()->document()->setModified(v); }

int TRichEdit::SelStart() const { return ui::SelectionStart(Editor()); }
void TRichEdit::SetSelStart(int n) { ui::SetSelectionStart(Editor(), n); }
int TRichEdit::SelLength() const { return ui::SelectionLength(Editor()); }
void TRichEdit::SetSelLength(int n) { ui::SetSelectionLength(Editor(), n); }

std::string TRichEdit::SelText() const {
    QString t = Editor()->textCursor().selectedText();
    // Qt marks a paragraph break with a single character. It becomes two here, so the string can
    // be longer than the selected range.
    t.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    t.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return ui::FromQt(t);
}

// textCursor returns a copy, but an edit through it changes the editor's document.
void TRichEdit::SetSelText(const std::string& s) { Editor()->textCursor().insertText(ui::ToQt(s)); }

void TRichEdit::SelectAll() { Editor()->selectAll(); }

bool TRichEdit::SelBold() const { return Editor()->currentCharFormat().fontWeight() >= QFont::DemiBold; }
bool TRichEdit::SelItalic() const { return Editor()->currentCharFormat().fontItalic(); }
bool TRichEdit::SelUnderline() const { return Editor()->currentCharFormat().fontUnderline(); }

void TRichEdit::ToggleBold() {
    if (plain_) return;
    // Holds nothing but the weight, so the merge leaves italic, underline and the rest as they
    // are.
    QTextCharFormat f;
    f.setFontWeight(SelBold() ? QFont::Normal : QFont::Bold);
    Editor()->mergeCurrentCharFormat(f);
}

void TRichEdit::ToggleItalic() {
    if (plain_) return;
    QTextCharFormat f;
    f.setFontItalic(!SelItalic());
    Editor()->mergeCurrentCharFormat(f);
}

void TRichEdit::ToggleUnderline() {
    if (plain_) return;
    QTextCharFormat f;
    f.setFontUnderline(!SelUnderline());
    Editor()->mergeCurrentCharFormat(f);
}

TRtfAlign TRichEdit::ParagraphAlign() const { return FromQtAlign(Editor()->alignment()); }

void TRichEdit::SetParagraphAlign(TRtfAlign a) {
    if (plain_) return;
    Editor()->setAlignment(ToQtAlign(a));
}

bool TRichEdit::ParagraphBullet() const { return Editor()->textCursor().currentList() != nullptr; }

void TRichEdit::ToggleBullet() {
    if (plain_) return;
    QTextCursor c = Editor()->textCursor();
    // The list of the cursor's own paragraph decides for the whole selection, even when the
    // selected paragraphs differ.
    if (QTextList* l = c.currentList()) {
        // Off for the selected paragraphs.
        QTextBlock b = Editor()->document()->findBlock(c.selectionStart());
        QTextBlock last = Editor()->document()->findBlock(c.selectionEnd());
        for (;; b = b.next()) {
            if (QTextList* bl = b.textList()) bl->remove(b);
            // Read after the removal: the earlier format still names the list and would put the
            // block back in it. Removal also moves the list's indent onto the block, hence the
            // reset to 0.
            QTextBlockFormat bf = b.blockFormat();
            bf.setIndent(0);
            QTextCursor(b).setBlockFormat(bf);
            // Tested after the work, so the last selected paragraph is handled too.
            if (b == last || !b.isValid()) break;
        }
        (void)l;
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        c.createList(lf);
    }
}

void TRichEdit::Undo() { Editor()->undo(); }
void TRichEdit::CutToClipboard() { Editor()->cut(); }
void TRichEdit::CopyToClipboard() { Editor()->copy(); }
void TRichEdit::PasteFromClipboard() { Editor()->paste(); }

}  // namespace orv
