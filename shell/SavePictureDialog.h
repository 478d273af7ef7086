#pragma once
// The question of saving the displayed picture: a 360 x 220 "Saving picture"
// dialog with the JPEG quality slider, the size choice, the message and the
// buttons "Overwrite", "New file" and "Cancel!".

#include <memory>
#include <string>

#include "platform/ui/Form.h"

namespace orv {

class TButton;
class TLabel;
class TPanel;
class TRadioGroup;
class tNVEnvironment;
class tNVslider;

class TSavePictureDialog : public TForm {
public:
    /// `quality`: the quality panel shows; `sizeChoice`: the size choice may
    /// show (it does while the environment's current scale is not 1.0).
    TSavePictureDialog(tNVEnvironment* env, const std::string& message, bool quality, bool sizeChoice);
    ~TSavePictureDialog() override;

    TPanel* QualityPanel() const { return panel_; }
    tNVslider* QualitySlider() const { return slider_; }
    TRadioGroup* SizeGroup() const { return sizes_; }
    TLabel* MessageLabel() const { return message_; }
    TButton* OverwriteButton() const { return yes_; }
    TButton* NewFileButton() const { return no_; }
    TButton* CancelButton() const { return cancel_; }
    /// 0 current size, 1 full size (what the radio group shows).
    int SaveSize() const;

private:
    tNVEnvironment* env_;
    TPanel* panel_ = nullptr;
    tNVslider* slider_ = nullptr;
    TRadioGroup* sizes_ = nullptr;
    TLabel* message_ = nullptr;
    TButton *yes_ = nullptr, *no_ = nullptr, *cancel_ = nullptr;
};

/// Shows the dialog modally: mrYes for "Overwrite", mrNo for "New file",
/// mrCancel; `saveSize` gets the size choice.
int SavePictureDialog(tNVEnvironment* env, const std::string& message, bool quality, bool sizeChoice, int& saveSize);

}  // namespace orv
