/*
 * Gives derived editor frames their common setup, controls and notifications. A frame calls
 * setUpFrame before it relies on the title bar, the glyphs or the effects records, since these
 * come from the environment stored there. Until then the helpers do nothing, return null or leave
 * the glyphs out.
 */
#include "viewer/NVEditorFrame.h"

#include <algorithm>
#include <vector>

#include "collection/NVEffects.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "controls/NVRollup.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"

namespace orv {

namespace {
constexpr int kTitleHeight = 16;
constexpr int kGlyphStepLeft = 42, kGlyphStepRight = 43;
}  // namespace

tNVEditorFrame::tNVEditorFrame(TComponent* owner, int width, int height) : TFrame(owner) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetBounds(0, 0, width, height);
}

void tNVEditorFrame::setUpFrame(tNVEnvironment* env, const std::string& title) {
    env_ = env;
    // A second call replaces the stored environment but keeps the first title bar with its title.
    if (rollup_) return;
    rollup_ = new tNVRollup(this, env, title, true, false, "");
    rollup_->SetHeight(kTitleHeight);
    rollup_->SetAlign(TAlign::alTop);
    rollup_->flatten();
}

void tNVEditorFrame::lookOfSlider(tNVslider& s) const {
    const TBitmap* left = env_ ? env_->IconAt(kGlyphStepLeft) : nullptr;
    const TBitmap* right = env_ ? env_->IconAt(kGlyphStepRight) : nullptr;
    // The glyphs are set as a pair or not at all.
    if (left && right) s.setglyphs(*left, *right);
    s.setlabs(true, true);
    s.setbigbut(1);
}

tnvspeedbut* tNVEditorFrame::makeButton(TWinControl* parent, const std::string& caption,
                                        const std::string& hint, int left, int top, int width) {
    tnvspeedbut* b = MakeFaceButton(parent, parent, Rect(left, top, left + width, top + 24), caption);
    b->SetHint(hint);
    return b;
}

void tNVEditorFrame::forEachRecord(const std::function<void(tnvEffects&)>& fn) const {
    if (!env_) return;
    // The pointers are gathered before any call to `fn`. The current record can also belong to a
    // displayed picture, so sorting and removing duplicates makes `fn` run once per record; a
    // change such as a toggle would otherwise be applied twice.
    std::vector<tnvEffects*> records = {env_->effects, &env_->DefaultEffects()};
    if (env_->aPicObjects)
        for (tNVPicture* p : env_->aPicObjects())
            if (p) records.push_back(p->effects.get());
    std::sort(records.begin(), records.end());
    records.erase(std::unique(records.begin(), records.end()), records.end());
    for (tnvEffects* e : records)
        if (e) fn(*e);
}

tnvEffects* tNVEditorFrame::effects() const {
    return env_ ? env_->effects : nullptr;
}

void tNVEditorFrame::fireChange() {
    if (OnChange) OnChange(this);
}

void tNVEditorFrame::Shrink() {
    if (rollup_) rollup_->Shrink(this);
}

}  // namespace orv
