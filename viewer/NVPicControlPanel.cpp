#include "viewer/NVPicControlPanel.h"

#include "collection/NVPlayItem.h"
#include "controls/NVSizer.h"
#include "platform/base/Format.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

std::array<int, 8> tNVPicControlPanel::X{};
std::array<int, 8> tNVPicControlPanel::Y{};

tNVPicControlPanel::tNVPicControlPanel(tNVEnvironment* env, TWinControl* owner, TWinControl* floatingParent,
                                       int unused1, int unused2)
    : tNVPicControlPanelBase(env, owner), floating_(floatingParent) {
    (void)unused1;
    (void)unused2;
    box = new TScrollBox(this);
    box->SetParent(this);
    box->SetAlign(TAlign::alClient);
    box->SetBorderStyle(TBorderStyle::bsNone);
    sizeSize = new tNVSizer(box);
    sizeSize->SetParent(box);
    sizeSize->SetAlign(TAlign::alTop);
    if (environ) environ->Seed(this);
}

tNVPicControlPanel::~tNVPicControlPanel() = default;

void tNVPicControlPanel::seedarray(int W, int H) {
    const int xs[8] = {0, W, W, W / 2, W / 2, W / 4, W / 4, W / 4};
    const int ys[8] = {0, H, H / 2, H, H / 2, H, H / 2, H / 4};
    static const char* const names[8] = {"",           " (h * v)",     " (h * v/2)",   " (h/2 * v)",
                                          " (h/2 * v/2)", " (h/4 * v)", " (h/4 * v/2)", " (h/4 * v/4)"};
    std::string text = "Change these options";
    for (int i = 1; i <= 7; ++i) {
        X[static_cast<size_t>(i)] = xs[i];
        Y[static_cast<size_t>(i)] = ys[i];
        text += Format("|%d*%d", {xs[i], ys[i]}) + names[i];
    }
    sizeSize->SetOptions1(text);
}

void tNVPicControlPanel::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) {
    if (!environ) return;
    environ->sizes = sizes;
    environ->effects = effects;
    thumbsizes = thumb;
}

void tNVPicControlPanel::setpi(TObject* item) {
    tNVPicControlPanelBase::setpi(item);
    SetCurrentItem(playitem);
}

}  // namespace orv
