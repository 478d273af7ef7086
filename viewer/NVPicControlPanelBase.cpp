/*
 * Shared ground of the adjustment pages: one current item for all of them, panel helpers, and the
 * steps that carry a changed record to the screen. A page's handler changes the environment's
 * sizes or the item, then calls BaseResize, which redraws and refreshes the read-outs. Recentre
 * first places the frame and then ends in BaseResize too.
 */
#include "viewer/NVPicControlPanelBase.h"

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "controls/NVButtonGroup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"

namespace orv {

namespace {
// One pointer for all pages, held without ownership; whoever removes the item has to clear it
// through SetCurrentItem.
tNVPlayItem* gCurrentItem = nullptr;
}

tNVPicControlPanelBase::tNVPicControlPanelBase(tNVEnvironment* env, TComponent* owner) : tNVCoveredPanel(owner) {
    environ = env;
    SetParentShowHint(true);
    SetParentColor(true);
    SetWidth(200);
    SetHeight(350);
}

tNVPlayItem* tNVPicControlPanelBase::CurrentItem() { return gCurrentItem; }
void tNVPicControlPanelBase::SetCurrentItem(tNVPlayItem* item) { gCurrentItem = item; }

// The redraw comes before the read-outs, so that they show the records as the redraw left them.
void tNVPicControlPanelBase::BaseResize(TObject* sender) {
    (void)sender;
    if (!environ) return;
    environ->Diag("base resize");
    if (environ->OnNewSize) environ->OnNewSize(true);
    environ->SetSizerSizes(environ->sizes, environ->effects, thumbsizes);
}

void tNVPicControlPanelBase::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) {
    (void)sizes;
    (void)effects;
    (void)thumb;
}

void tNVPicControlPanelBase::setpi(TObject* item) { playitem = dynamic_cast<tNVPlayItem*>(item); }

void tNVPicControlPanelBase::ResetSizesKeepingCaption() {
    tNVSizes* s = currentSizes();
    if (!s) return;
    // Copied out as plain numbers, because Reset works on the same record that holds them.
    const int cx = s->CapPos->width(), cy = s->CapPos->height();
    const int cw = s->CapSize->width(), ch = s->CapSize->height();
    s->Reset(s->wi, s->hi);
    s->CapPos->SetValues(cx, cy);
    s->CapSize->SetValues(cw, ch);
    s->CapPos->SetLocked(false);
    s->CapSize->SetLocked(false);
}

void tNVPicControlPanelBase::SavePresetAsked(int n, tNVButtonGroup* buttons) {
    tNVSizes* s = currentSizes();
    if (!s) return;
    const int answer =
        MessageDlg(Format("Are you sure you want to overwrite preset %d with the current settings??", {n + 1}),
                   TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
    if (answer != mrYes) return;
    // Presets count from 1 and buttons from 0: button 0 stores preset 1, while getdesc takes the
    // button's number.
    environ->SetStdSizes(n + 1, *s);
    std::string desc;
    environ->getdesc(n, desc);
    if (buttons) buttons->Sethint(n, desc);
}

void tNVPicControlPanelBase::StackTop(std::initializer_list<TControl*> controls) {
    // Each control is aligned as it moves, and wins the tie with whatever
    // stands at its new top, so the order given is the order shown.
    int y = 0;
    for (TControl* c : controls) {
        c->SetTop(y);
        // A hidden control takes no room, so the next one gets the same top.
        y += c->Visible() ? c->Height() : 0;
    }
}

tnvpanel* tNVPicControlPanelBase::PlainPanel(TComponent* owner, TWinControl* parent, TAlign align) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvNone);
    p->SetColor(clNone);
    p->SetCaption("");
    return p;
}

TPoint tNVPicControlPanelBase::AreaSize() const {
    if (!environ) return {};
    if (environ->printpage) return {environ->printcellx, environ->printcelly};
    if (auto* area = dynamic_cast<TControl*>(environ->APicArea)) return {area->Width(), area->Height()};
    return environ->ParentSize();
}

tNVSizes* tNVPicControlPanelBase::currentSizes() const { return environ ? environ->sizes : nullptr; }

void tNVPicControlPanelBase::Recentre() {
    if (!environ) return;
    environ->Diag("recentre");
    tNVPlayItem* item = CurrentItem();
    tNVSizes* s = environ->sizes;
    if (!item || !s) return;
    const TPoint area = AreaSize();
    const tNVSmartRect& ref = environ->alphacrop ? *s->Image : *s->Frame;
    if (environ->printpage) {
        if (!s->dontcentre) {
            // With a cell at 100, an area 400 wide and a frame 300 wide, x becomes 100 + 50 = 150.
            s->PositionX(item->cellx + (area.x - s->Frame->width()) / 2);
            s->PositionY(item->celly + (area.y - s->Frame->height()) / 2);
        }
    } else if (!s->dontcentre && environ->piccount < 2) {
        // Mode 1 means only the width fits, 3 only the height, 4 both and 0 neither. A 500 by 400
        // picture in an 800 by 600 area gets 4.
        int mode = 0;
        const bool narrower = ref.width() < area.x;
        if (narrower) mode = 1;
        if (area.y > ref.height()) mode = narrower ? 4 : 3;
        s->SetPositionMode(mode);
    }
    BaseResize(nullptr);
}

}  // namespace orv
