/*
 * Builds a chooser that offers one option list in two ways: a caption box and button that open a
 * popup, or a combo box. SetOptions fills both lists from the same strings, and a choice in either
 * reaches OnComboSel with a zero-based index. Caption and colours are likewise applied to both
 * forms, so setcomb can swap them by visibility alone. The "Options" button also depends on having
 * a glyph and some options.
 */
#include "controls/NVCombo.h"

namespace orv {

namespace {

constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyz";
constexpr const char* kHint = "click to see selection of options";

// The caption without its first "&".
std::string withoutFirstAmpersand(std::string s) {
    // Removes the menu accelerator mark before the text is drawn by hand: "a.  &Open" becomes "a.
    // Open". A second "&" would stay.
    const size_t i = s.find('&');
    if (i != std::string::npos) s.erase(i, 1);
    return s;
}

}  // namespace

tNVCombo::tNVCombo(TComponent* owner) : tnvpanel(owner) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetBevelWidth(1);
    SetBounds(Left(), Top(), 125, 30);
    tnvpanel::SetCaption("");

    captionBox_ = new tnvpanel(this);
    captionBox_->SetParent(this);
    // The combo box below is aligned to the same client area; setcomb shows one of the two and
    // hides the other.
    captionBox_->SetAlign(TAlign::alClient);
    captionBox_->SetCaption("");
    captionBox_->Alignment = TAlignment::taLeftJustify;
    captionBox_->SetBevelOuter(TBevelCut::bvLowered);
    captionBox_->SetBevelInner(TBevelCut::bvLowered);
    captionBox_->SetBevelWidth(1);
    captionBox_->SetColor(clBlack);
    captionBox_->Font = Font;
    captionBox_->Font.Color = clWhite;
    captionBox_->SetHint(kHint);
    captionBox_->OnClick = [this](TObject*) { click(); };

    spacer_ = new tnvpanel(this);
    spacer_->SetParent(this);
    spacer_->SetWidth(10);
    spacer_->SetAlign(TAlign::alRight);
    spacer_->SetBevelOuter(TBevelCut::bvNone);
    spacer_->SetBevelInner(TBevelCut::bvNone);
    spacer_->SetCaption("");

    button_ = new tnvspeedbut(this);
    button_->SetParent(this);
    button_->SetWidth(60);
    button_->SetAlign(TAlign::alRight);
    button_->SetCaption("Options");
    button_->Effect = 4;
    button_->OnClick = [this](TObject*) { click(); };
    button_->SetHint(kHint);
    button_->Hide();

    popup_ = new TPopupMenu(this);
    // Makes the menu use the measure and draw handlers that SetOptions gives its items.
    popup_->OwnerDraw = true;

    combo_ = new TComboBox(this);
    combo_->SetParent(this);
    combo_->SetAlign(TAlign::alClient);
    combo_->SetCtl3D(false);
    combo_->Font.Color = clWhite;
    combo_->SetColor(clBlack);
    combo_->FontChanged();
    combo_->SetStyle(TComboBoxStyle::csDropDown);
    combo_->SetDropDownCount(20);
    combo_->SetHint(kHint);
    combo_->OnChange = [this](TObject*) {
        if (OnComboSel) OnComboSel(this, combo_->ItemIndex());
    };
    combo_->Hide();
    setcomb(false);
}

tNVCombo::~tNVCombo() {
    // The handler captures this object, so it is detached, and an open menu closed, before the
    // members go.
    combo_->OnChange = nullptr;
    popup_->CloseMenu();
}

void tNVCombo::setcomb(bool on) {
    comb_ = on;
    captionBox_->SetVisible(!on);
    spacer_->SetVisible(!on);
    combo_->SetVisible(on);
}

void tNVCombo::showParts() {
    // The button needs three things at once: the caption box showing, at least one option and a
    // glyph.
    button_->SetVisible(captionBox_->Visible() && options_.Count() > 0 && hasGlyph_);
    // The shortcut text needs a height of 31 or more, so the default height of 30 does without it.
    if (button_->Visible() && Height() >= 31) button_->shortcut = "[enter]";
}

void tNVCombo::SetOptions(const TStringList& list) {
    // The menu is closed first so that it is not open while its items are removed.
    popup_->CloseMenu();
    popup_->Items()->Clear();
    options_ = list;
    for (int i = 0; i < options_.Count(); ++i) {
        auto* item = new TMenuItem(popup_);
        // There are 26 letters, so option 0 reads "a.  " and option 25 "z.  "; from option 26 on
        // the text starts with just ".  ".
        std::string letter = i < 26 ? std::string(1, kLetters[i]) : std::string();
        item->SetCaption(letter + ".  " + options_[i]);
        item->Tag = i;
        // The index is captured by value, so each item reports its own position in the list.
        item->OnClick = [this, i](TObject*) {
            if (OnComboSel) OnComboSel(this, i);
        };
        item->OnMeasureItem = [](TObject*, TCanvas&, int& w, int& h) {
            w = 140;
            h = 15;
        };
        item->OnDrawItem = [this, item](TObject*, TCanvas& c, const TRect& r, bool selected) {
            // Font and background are read from the combo box at drawing time, so the popup
            // follows later setcolors calls without being rebuilt.
            c.Font = combo_->Font;
            c.Brush.Style = TBrushStyle::bsSolid;
            c.Brush.Color = selected ? clRed : combo_->Color();
            // The fill reaches five pixels past the item on both sides, while the text starts at
            // its left edge.
            c.FillRect(TRect{r.Left - 5, r.Top, r.Right + 5, r.Bottom});
            c.TextOut(r.Left, r.Top, withoutFirstAmpersand(item->Caption()));
        };
        popup_->Items()->Add(item);
    }
    captionBox_->SetWidth(captionBox_->Width() - (options_.Count() > 0 ? 14 : 59));
    showParts();
    combo_->SetItems(options_);
    // The caption is written again after the list is replaced, so the combo box goes on showing
    // it.
    combo_->SetText(caption_);
    captionBox_->SetHint(options_.Count() > 0 ? kHint : "");
    captionBox_->SetAnchors(akLeft | akTop | akRight);
}

void tNVCombo::setcaption(const std::string& text) {
    caption_ = text;
    captionBox_->SetCaption(text);
    combo_->SetText(text);
}

void tNVCombo::setcolors(TColor colour, TColor fontColour, int fontSize) {
    captionBox_->SetColor(colour);
    captionBox_->Font.Color = fontColour;
    captionBox_->Font.Size = fontSize;
    captionBox_->Invalidate();
    combo_->Font.Color = fontColour;
    combo_->Font.Size = fontSize;
    combo_->SetColor(colour);
    combo_->FontChanged();
}

void tNVCombo::setglyph(const TBitmap& bmp) {
    button_->SetGlyph(bmp);
    button_->SetLayout(TButtonLayout::blGlyphLeft);
    button_->SetSpacing(-5);
    // Recorded for showParts, which otherwise keeps the button hidden when SetOptions runs. The
    // spacer gives up its place to the button.
    hasGlyph_ = true;
    spacer_->Hide();
    button_->Show();
}

void tNVCombo::click() {
    if (options_.Count() == 0) return;
    // The popup takes screen coordinates, so the button's top left corner is converted first.
    const TPoint p = button_->ClientToScreen(TPoint{0, 0});
    popup_->PopupComponent = this;
    popup_->Popup(p.x, p.y);
}

}  // namespace orv
