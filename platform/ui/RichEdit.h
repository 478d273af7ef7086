#pragma once
// TRichEdit: the rich edit control over QTextEdit. Files are read through
// our RTF reader and written by our RTF writer (platform/base/RtfDocument);
// in plain-text mode they are read and written as text. Bold, italic,
// underline, alignment and bullets are what a document keeps.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/RtfDocument.h"
#include "platform/ui/Controls.h"

class QTextEdit;

namespace orv {

class TRichEdit : public TWinControl {
public:
    /// 185 x 89, colour clWindow, rich text, word wrap, vertical scroll bar.
    explicit TRichEdit(TComponent* owner);
    ~TRichEdit() override;

    /// Plain-text mode: files are read and written as text and the styling
    /// commands do nothing.
    bool PlainText() const { return plain_; }
    void SetPlainText(bool v);

    /// Reads a file (RTF, or text in plain-text mode) into the editor.
    /// Raises EFOpenError or EReadError when it cannot be read; the editor
    /// is left as it was then. Returns how the RTF looked (`header` false
    /// and nothing read when the file is not RTF).
    TRtfParseResult LoadFromFile(const std::string& path);
    /// Writes the editor's content (RTF, or text in plain-text mode)
    /// through a temporary file renamed over the target; raises on failure,
    /// leaving the old file whole.
    void SaveToFile(const std::string& path) const;
    /// Reads RTF text into the editor.
    TRtfParseResult LoadRtf(std::string_view rtf);
    /// The content as RTF.
    std::string SaveRtf() const;

    TRtfDocument Document() const;
    void SetDocument(const TRtfDocument& d);
    /// The content before and after a position, as two documents (the
    /// editor and the clipboard are left alone). At a paragraph's start the
    /// first ends with the paragraph before.
    std::pair<TRtfDocument, TRtfDocument> SplitAt(int position) const;

    /// The paragraphs as plain text (a line break inside a paragraph is LF).
    std::vector<std::string> Paragraphs() const;
    void SetParagraphs(const std::vector<std::string>& lines);
    /// The paragraphs joined by CR LF.
    std::string Text() const;
    void SetText(const std::string& s);

    bool Modified() const;
    void SetModified(bool v);
    TNotifyEvent OnChange;

    /// The default font (a new document and text typed without styles).
    void SetDefaultFontName(const std::string& name);
    std::string DefaultFontName() const;

    int SelStart() const;
    void SetSelStart(int n);
    int SelLength() const;
    void SetSelLength(int n);
    std::string SelText() const;
    /// Replaces the selection by plain text (styled as the text before it).
    void SetSelText(const std::string& s);
    void SelectAll();

    // The current attributes: the selection's when text is selected,
    // otherwise those of the text typed next.
    bool SelBold() const;
    bool SelItalic() const;
    bool SelUnderline() const;
    void ToggleBold();
    void ToggleItalic();
    void ToggleUnderline();
    TRtfAlign ParagraphAlign() const;
    void SetParagraphAlign(TRtfAlign a);
    bool ParagraphBullet() const;
    /// Bullets on when the paragraph has none, else off.
    void ToggleBullet();

    void Undo();
    void CutToClipboard();
    void CopyToClipboard();
    void PasteFromClipboard();

    QTextEdit* Editor() const;

protected:
    void colorChanged() override;
    void fontChanged() override;

private:
    void applyLook();
    bool plain_ = false;
    std::string defaultFont_;
};

}  // namespace orv
