/*
 * Builds a modal dialog that asks how a picture should be saved and turns the answer into a modal
 * result plus a size code. The constructor creates the controls once, and the caller's flags only
 * decide whether the quality panel and the size choice show. SavePictureDialog reads the size
 * after ShowModal returns, while the dialog object still exists.
 */
#include "shell/SavePictureDialog.h"

#include <cmath>

#include "collection/NVEnvironment.h"
#include "collection/NVSizes.h"
#include "controls/NVslider.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "shell/NVQualityPanel.h"

namespace orv {

namespace {

TLabel* label(TWinControl* parent, const std::string& text, int x, int y, int w, int h, TAlignment a) {
    auto* l = new TLabel(parent);
    l->SetParent(parent);
    l->SetAutoSize(false);
    l->SetWordWrap(true);
    l->Alignment = a;
    l->SetCaption(text);
    l->SetBounds(x, y, w, h);
    return l;
}

TButton* button(TWinControl* parent, const std::string& text, int x, int result) {
    auto* b = new TButton(parent);
    b->SetParent(parent);
    b->SetCaption(text);
    b->SetBounds(x, 160, 100, 25);
    b->ModalResult = result;
    return b;
}

}  // namespace

TSavePictureDialog::TSavePictureDialog(tNVEnvironment* env, const std::string& message, bool quality,
                                       bool sizeChoice)
    : TForm(nullptr), env_(env) {
    SetCaption("Saving picture");
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetClientWidth(360);
    SetClientHeight(220);

    const tNVQualityPanel q = MakeQualityPanel(this, env_, 10, TTextLayout::tlBottom, 5);
    panel_ = q.panel;
    slider_ = q.slider;
    panel_->SetVisible(quality);

    // Without an environment or its sizes the scale falls back to 1.0, which also keeps the size
    // choice hidden below.
    const double scale = env_ && env_->sizes ? env_->sizes->magfact : 1.0;
    sizes_ = new TRadioGroup(this);
    sizes_->SetParent(this);
    sizes_->SetBounds(10, 77, 340, 45);
    sizes_->SetColumns(2);
    // The scale is shown as a whole percentage: 0.333 gives 33.3 and so "33%". A tie follows the
    // current rounding mode, by default to even, so 0.125 gives "12%".
    sizes_->Items().Add("Save as current size (" + IntToStr(static_cast<int64_t>(std::nearbyint(100.0 * scale))) +
                        "%)");
    sizes_->Items().Add("Save as full size");
    // Full size is preset, so a dialog whose size choice is hidden still reports 1.
    sizes_->SetItemIndex(1);
    sizes_->SetVisible(sizeChoice && scale != 1.0);

    message_ = label(this, message, 10, 130, 340, 20, TAlignment::taCenter);
    yes_ = button(this, "Overwrite", 10, mrYes);
    no_ = button(this, "New file", 130, mrNo);
    cancel_ = button(this, "Cancel!", 250, mrCancel);
    yes_->SetDefault(true);
}

TSavePictureDialog::~TSavePictureDialog() = default;

int TSavePictureDialog::SaveSize() const { return sizes_->ItemIndex() == 0 ? 0 : 1; }

int SavePictureDialog(tNVEnvironment* env, const std::string& message, bool quality, bool sizeChoice,
                      int& saveSize) {
    TSavePictureDialog dialog(env, message, quality, sizeChoice);
    const int result = dialog.ShowModal();
    // This is written on cancel too, so the caller has to look at the result before using it.
    saveSize = dialog.SaveSize();
    // Any other modal result is folded into mrCancel, so callers have three answers to handle.
    return result == mrYes || result == mrNo ? result : mrCancel;
}

}  // namespace orv
