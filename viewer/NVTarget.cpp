/*
 * Builds the adjustment container and passes on to its pages what the environment reports. The
 * constructor makes the bottom strip and the pages, then enters the container in the environment's
 * slots, so a call through those slots finds the pages in place. A change of the current item runs
 * from ItemChanged through SetItem to each page; a read-out refresh goes to the picture and text
 * pages, size options to the picture page and play progress to the movie page. The destructor
 * takes the listener and the slots back out.
 */
#include "viewer/NVTarget.h"

#include <exception>

#include "collection/NVPlayItem.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "viewer/NVPicControlPanel.h"
#include "viewer/NVPicControlPanelTxt.h"
#include "viewer/NVPicControlPanelmpeg.h"

namespace orv {

tNVTarget::tNVTarget(TWinControl* owner, TWinControl* stripParent, int unused, tNVEnvironment* env)
    : tNVReSizable(env, owner), env_(env) {
    (void)unused;
    dragset(false, true);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetBevelWidth(1);
    Effect = 8;
    Show();
    SetParentColor(true);
    SetParentFont(true);
    shiny = false;
    if (env_) listener_ = env_->RegisterNotifyEvent([this](TObject* s) { ItemChanged(s); });
    SetWidth(260);
    SetAlign(TAlign::alNone);

    // Owned by the container but parented outside it: the strip lies at the bottom of stripParent,
    // or of owner when that is null, and still goes when the container goes.
    strip_ = new tnvpanel(this);
    strip_->SetParent(stripParent ? stripParent : owner);
    strip_->SetHeight(64);
    strip_->SetAlign(TAlign::alBottom);
    strip_->SetBevelOuter(TBevelCut::bvNone);
    strip_->SetBevelInner(TBevelCut::bvNone);
    strip_->SetColor(clNone);
    strip_->SetCaption("");
    strip_->Hide();

    text_ = new tNVPicControlPanelTxt(env_, owner, strip_);
    // It floats on the owner but goes with the container.
    text_->SetOwner(this);
    text_->SetLeft(270);
    text_->SetTop(0);
    text_->SetWidth(325);
    text_->Hide();
    text_->SetColor(Color());

    picture_ = new tNVPicControlPanel(env_, this, owner, 70, 3);
    picture_->SetAlign(TAlign::alClient);
    // Has to wait until both pages exist: the text page is made first, so it can take the picture
    // page's framefx only from here on.
    text_->framefx = picture_->framefx;

    movie_ = new tNVPicControlPanelmpeg(env_, strip_);
    movie_->SetAlign(TAlign::alLeft);
    movie_->Hide();
    movie_->setcaption("Movie Controls");

    selector_ = new tNVButtonGroup(this, {"1", "2", "3"}, {}, nullptr, true, false);
    selector_->SetWidth(130);
    selector_->SetAlign(TAlign::alRight);
    selector_->SetHeight(12);
    selector_->Hide();
    selector_->Clicked = [this](int n) { PageSelect(n); };

    SetHeight(450);
    title_ = new tNVRollup(this, env_, "    Adjustment controls", false, true, "");
    title_->SetHeight(16);
    title_->SetAlign(TAlign::alTop);
    SetTop(0);
    SetLeft(0);

    if (env_) {
        env_->ATargetStrip = strip_;
        env_->ATextPage = text_;
        env_->AControlPan = this;
        env_->OnSeedArray = [this](int w, int h) { seedarray(w, h); };
    }
}

tNVTarget::~tNVTarget() {
    if (!env_) return;
    // The id stays -1 when there was no environment to register with. The registered lambda holds
    // this, so it must not outlive the container.
    if (listener_ >= 0) env_->UnregisterNotifyEvent(listener_);
    // Cleared only while the slot still points here, so a container that has since taken the slot
    // keeps it.
    if (env_->AControlPan == this) env_->AControlPan = nullptr;
    if (env_->ATargetStrip == strip_) env_->ATargetStrip = nullptr;
    env_->ATextPage = nullptr;
    env_->OnSeedArray = nullptr;
}

void tNVTarget::ItemChanged(TObject* sender) {
    (void)sender;
    SetItem(env_ ? env_->currentitem : nullptr);
}

void tNVTarget::SetItem(TObject* item) {
    picture_->setpi(item);
    text_->setpi(item);
    movie_->setpi(item);
    // The handler in the environment decides whether the movie page shows, not the kind of the
    // item; the item has been handed to the pages by then.
    if (!env_ || !env_->OnMPEGevent) {
        movie_->Hide();
        return;
    }
    auto* pi = dynamic_cast<tNVPlayItem*>(item);
    // A null item, or one that is no tNVPlayItem, leaves pi null and gets the movie caption.
    movie_->setcaption(pi && pi->TypeTag == "txt" ? "Text Controls" : "Movie Controls");
    if (!movie_->closed) movie_->clickcover(movie_);
    movie_->Show();
}

void tNVTarget::SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) {
    // A refresh that fails leaves the read-outs as they were; the picture
    // on screen is already drawn, so nothing is lost but the line says why.
    try {
        picture_->SetSizerSizes(sizes, effects, thumb);
        text_->SetSizerSizes(sizes, effects, thumb);
    } catch (const std::exception& e) {
        if (env_) env_->Diag(std::string("adjustment refresh failed: ") + e.what());
    } catch (...) {
        if (env_) env_->Diag("adjustment refresh failed");
    }
}

void tNVTarget::seedarray(int width, int height) { picture_->seedarray(width, height); }

void tNVTarget::OnNotify(tNVPlayItem* item, int progress, const std::string& status, bool playing) {
    movie_->OnNotify(item, progress, status, playing);
}

void tNVTarget::PageSelect(int n) {
    text_->Hide();
    movie_->Hide();
    if (n == 1) text_->Show();
    if (n == 2) movie_->Show();
}

}  // namespace orv
