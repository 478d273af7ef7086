#pragma once
// The naming dialog of acquired pictures (MyInputQuery): a name and a
// starting number, with the JPEG quality slider above the buttons. It is
// laid out in dialog units of its font: DU.X is the average width of the
// letters A to Z and a to z, DU.Y the font's height.

#include <string>

#include "platform/ui/Form.h"

namespace orv {

class TButton;
class TEdit;
class TLabel;
class TPanel;
class tNVEnvironment;
class tNVslider;

class TNamingDialog : public TForm {
public:
    /// Client 360 x 170, dialog border, centred on the screen; the name
    /// field has the focus with its text selected. The slider writes the
    /// environment's JPEG quality on every move.
    TNamingDialog(TComponent* owner, tNVEnvironment* env, const std::string& caption, const std::string& prompt,
                  const std::string& prompt2, const std::string& name, const std::string& number);
    ~TNamingDialog() override;

    int DialogUnitX() const { return duX_; }
    int DialogUnitY() const { return duY_; }
    TLabel* Prompt() const { return prompt_; }
    TLabel* Prompt2() const { return prompt2_; }
    TEdit* NameEdit() const { return name_; }
    TEdit* NumberEdit() const { return number_; }
    TPanel* QualityPanel() const { return panel_; }
    tNVslider* QualitySlider() const { return slider_; }
    TButton* OkButton() const { return ok_; }
    TButton* CancelButton() const { return cancel_; }

    /// Enter presses "Ok" (or the focused button), Escape "Cancel".
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    int duX_ = 1, duY_ = 1;
    TLabel *prompt_ = nullptr, *prompt2_ = nullptr;
    TEdit *name_ = nullptr, *number_ = nullptr;
    TPanel* panel_ = nullptr;
    tNVslider* slider_ = nullptr;
    TButton *ok_ = nullptr, *cancel_ = nullptr;
};

/// A label of a dialog at (x, y), sized to its text.
TLabel* DialogLabel(TWinControl* parent, const std::string& text, int x, int y);

/// The keys of a dialog with a default and a cancel button: Enter presses
/// the focused button or else `ok`, Escape presses `cancel`, unless a list
/// or menu is open. True (and the key set to 0) when it took the key.
bool DialogKeyDown(TForm* form, TButton* ok, TButton* cancel, WORD& key, TShiftState shift);

/// Shows the dialog modally. True on "Ok", with the two typed texts in
/// `name` and `number`; on Cancel they stay as they were. The quality the
/// slider was moved to stays in the environment either way.
bool MyInputQuery(tNVEnvironment* env, const std::string& caption, const std::string& prompt,
                  const std::string& prompt2, std::string& name, std::string& number, TComponent* owner = nullptr);

}  // namespace orv
