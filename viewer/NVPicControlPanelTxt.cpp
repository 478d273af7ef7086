#include "viewer/NVPicControlPanelTxt.h"

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "controls/NVEditLabel.h"

namespace orv {

std::string tNVPicControlPanelTxt::savedcaption;
int tNVPicControlPanelTxt::captionanchor = 0;
int tNVPicControlPanelTxt::fullwidth = 0;

namespace {

tnvpanel* stripPanel(TComponent* owner, TWinControl* parent, TAlign align, int width) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetWidth(width);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    p->SetColor(clNone);
    p->SetCaption("");
    return p;
}

}  // namespace

tNVPicControlPanelTxt::tNVPicControlPanelTxt(tNVEnvironment* env, TWinControl* owner, TWinControl* stripParent)
    : tNVPicControlPanelBase(env, owner) {
    if (owner) SetWidth(owner->Width());
    TWinControl* strip = stripParent ? stripParent : owner;
    bp1 = stripPanel(this, strip, TAlign::alRight, 340);
    bp3 = stripPanel(this, strip, TAlign::alRight, 240);
    bp2 = stripPanel(this, strip, TAlign::alRight, 220);
    ed1 = new tNVEditLabel(this);
    ed1->SetParent(strip);
    ed1->SetAlign(TAlign::alClient);
}

tNVPicControlPanelTxt::~tNVPicControlPanelTxt() = default;

void tNVPicControlPanelTxt::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) {
    (void)thumb;
    if (!environ) return;
    environ->sizes = sizes;
    environ->effects = effects;
}

void tNVPicControlPanelTxt::setpi(TObject* item) {
    tNVPicControlPanelBase::setpi(item);
    SetCurrentItem(playitem);
}

}  // namespace orv
