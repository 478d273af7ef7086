#pragma once
// TEdit and TMemo: single-line and multi-line text boxes over Qt's stock
// editors (QLineEdit, QPlainTextEdit).
//
// OnChange fires on every change of the text, typed or set by code, once per
// change. Modified is set by typing and cleared by setting the text from
// code. Colour and font go onto the stock widget; the default colour is
// clWindow, not the parent's.

#include <functional>
#include <string>

#include "platform/ui/BorderStyle.h"
#include "platform/ui/Controls.h"

class QLineEdit;
class QPlainTextEdit;

namespace orv {

class TEdit : public TWinControl {
public:
    /// 121 x 21, sunken border, colour clWindow.
    explicit TEdit(TComponent* owner);
    ~TEdit() override;

    std::string Text() const;
    void SetText(const std::string& s);
    TNotifyEvent OnChange;

    bool ReadOnly() const;
    void SetReadOnly(bool v);
    /// 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int n);
    /// Not 0: every character shows as this one.
    char PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(char c);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle b);
    /// Without 3-D look (Ctl3D off) the border is one flat pixel.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool v);
    bool Modified() const;
    void SetModified(bool v);

    /// The selection, in characters from 0.
    int SelStart() const;
    void SetSelStart(int n);
    int SelLength() const;
    void SetSelLength(int n);
    std::string SelText() const;
    /// Replaces the selection (or inserts at the cursor).
    void SetSelText(const std::string& s);
    void SelectAll();
    void ClearSelection();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Clear() { SetText({}); }

    QLineEdit* Editor() const;

protected:
    void colorChanged() override;
    void fontChanged() override;

private:
    void applyLook();
    int maxLength_ = 0;
    char passwordChar_ = 0;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    bool ctl3D_ = true;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TMemo;

/// The lines of a memo. Reading follows what the memo shows: with WordWrap
/// on, each wrapped line counts as a line, as Windows' memo counts them.
/// Changing works on the text's own lines (paragraphs): Add appends one,
/// Delete and Insert take and put whole paragraphs.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& m) : memo_(m) {}
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

    int Count() const;
    /// Line i; an index outside 0..Count-1 raises EStringListError.
    std::string operator[](int i) const { return Get(i); }
    std::string Get(int i) const;
    void Add(const std::string& s);
    void Insert(int i, const std::string& s);
    void Delete(int i);
    void Clear();
    /// The text with CR LF after each paragraph.
    std::string Text() const;
    /// Lines split at CR, LF or CR LF.
    void SetText(const std::string& s);

private:
    TMemo& memo_;
};

class TMemo : public TWinControl {
public:
    /// 185 x 89, sunken border, colour clWindow, word wrap on, no scroll bars.
    explicit TMemo(TComponent* owner);
    ~TMemo() override;

    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }
    /// The whole text, paragraphs joined by CR LF (no line end after the last).
    std::string Text() const;
    void SetText(const std::string& s);
    TNotifyEvent OnChange;

    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle s);
    bool ReadOnly() const;
    void SetReadOnly(bool v);
    bool Modified() const;
    void SetModified(bool v);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle b);
    /// Tab types a tab instead of moving the focus.
    bool WantTabs() const override { return wantTabs_; }
    void SetWantTabs(bool v);

    int SelStart() const;
    void SetSelStart(int n);
    int SelLength() const;
    void SetSelLength(int n);
    std::string SelText() const;
    void SelectAll();
    void CopyToClipboard();
    void Clear() { SetText({}); }

    /// The lines as shown (wrapped at the text area's width when WordWrap is
    /// on), without line ends.
    std::vector<std::string> DisplayLines() const;
    /// The width text wraps at, in pixels.
    int WrapWidth() const;

    QPlainTextEdit* Editor() const;

protected:
    void colorChanged() override;
    void fontChanged() override;

private:
    friend class TMemoLines;
    std::vector<std::string> paragraphs() const;
    void setParagraphs(const std::vector<std::string>& p);
    void applyLook();
    TMemoLines lines_;
    std::string lastText_;
    bool wantTabs_ = false;
    bool wordWrap_ = true;
    TScrollStyle scrollBars_ = TScrollStyle::ssNone;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
};

}  // namespace orv
