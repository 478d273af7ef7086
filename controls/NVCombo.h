#pragma once
// tNVCombo: a compact chooser. A black caption box with white text and an
// "Options" button (shown once it has a glyph) that opens an owner-drawn
// popup of options lettered "a.  " to "z.  "; or, with comb, a combo box of
// the same options. Choosing option n fires OnComboSel(sender, n).

#include <functional>
#include <memory>
#include <string>

#include "controls/nvspeedBut.h"
#include "platform/base/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Menus.h"

namespace orv {

using tcomboevent = std::function<void(TObject* sender, int n)>;

class tNVCombo : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVCombo(TComponent* owner);
    ~tNVCombo() override;

    tcomboevent OnComboSel;

    const TStringList& Options() const { return options_; }
    /// Rebuilds the popup and the combo box's list.
    void SetOptions(const TStringList& list);
    bool comb() const { return comb_; }
    /// The combo box instead of the caption box.
    void setcomb(bool on);
    const std::string& caption() const { return caption_; }
    void setcaption(const std::string& text);
    /// The caption box's and the combo box's colour, font colour and size.
    void setcolors(TColor colour, TColor fontColour, int fontSize);
    /// The "Options" button takes the picture and shows.
    void setglyph(const TBitmap& bmp);
    /// Opens the options at the "Options" button (nothing without options).
    void click();

    tnvpanel* CaptionBox() const { return captionBox_; }
    tnvspeedbut* OptionsButton() const { return button_; }
    tnvpanel* Spacer() const { return spacer_; }
    TComboBox* ComboBox() const { return combo_; }
    TPopupMenu* Popup() const { return popup_; }

private:
    void showParts();

    TStringList options_;
    bool hasGlyph_ = false;
    bool comb_ = false;
    std::string caption_;
    TPopupMenu* popup_ = nullptr;
    tnvpanel* captionBox_ = nullptr;
    tnvspeedbut* button_ = nullptr;
    TComboBox* combo_ = nullptr;
    tnvpanel* spacer_ = nullptr;
};

}  // namespace orv
