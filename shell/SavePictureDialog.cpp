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

    panel_ = new TPanel(this);
    panel_->SetParent(this);
    panel_->SetBounds(10, 10, 340, 65);
    panel_->SetBevelOuter(TBevelCut::bvRaised);
    panel_->SetBevelInner(TBevelCut::bvLowered);
    panel_->SetBevelWidth(1);
    panel_->SetCaption("");
    label(panel_, "Low quality, small file", 2, 2, 70, 40, TAlignment::taLeftJustify)->SetLayout(TTextLayout::tlBottom);
    label(panel_, "High quality, large file", 268, 2, 70, 40, TAlignment::taRightJustify)
        ->SetLayout(TTextLayout::tlBottom);
    label(panel_, "Jpeg compression -\r\n(85% - 90% is often \r\na good compromise)", 72, 2, 196, 40,
          TAlignment::taCenter);
    slider_ = new tNVslider(panel_);
    slider_->SetParent(panel_);
    slider_->SetBounds(2, 45, 336, 18);
    slider_->setlabs(true, false);
    slider_->setmax(100);
    slider_->setmin(50);
    slider_->setstep(5);
    slider_->SetHint("slide to adjust compression");
    if (env_) slider_->setpos(env_->compressionquality);
    slider_->onchange = [this](TObject*, int n) {
        if (env_) env_->compressionquality = n;
    };
    panel_->SetVisible(quality);

    const double scale = env_ && env_->sizes ? env_->sizes->magfact : 1.0;
    sizes_ = new TRadioGroup(this);
    sizes_->SetParent(this);
    sizes_->SetBounds(10, 77, 340, 45);
    sizes_->SetColumns(2);
    sizes_->Items().Add("Save as current size (" + IntToStr(static_cast<int64_t>(std::nearbyint(100.0 * scale))) +
                        "%)");
    sizes_->Items().Add("Save as full size");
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
    saveSize = dialog.SaveSize();
    return result == mrYes || result == mrNo ? result : mrCancel;
}

}  // namespace orv
