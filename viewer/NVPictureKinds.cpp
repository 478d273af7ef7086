/*
 * Gives each kind of playing item its way to stop, resume and become current. Movies and texts
 * send numbered commands to the pane's OnPlayInterrupt and point the environment's event at the
 * same pane, whereas program items call the pane's pause. Destructors here run BeginDestroy
 * themselves, so that the virtual Stop still reaches their own version before the base destructor
 * takes the pane away.
 */
#include "viewer/NVPictureKinds.h"

#include "collection/NVEnvironment.h"
#include "viewer/NVPictPane.h"
#include "controls/NVNodeListBox.h"
#include "viewer/NVPictPaneCAT.h"
#include "viewer/NVPictPaneMPEG.h"
#include "viewer/NVPictPaneRTF.h"
#include "viewer/NVPictPaneRM.h"

namespace orv {

namespace {

/// Points the environment's play-interrupt event at the pane; a stale
/// event (the pane gone) does nothing.
void PointPlayInterruptAt(tNVEnvironment* env, tnvPictPane* pane) {
    if (!env || !pane) return;
    // The watch is on the pane and not on the controller, because the handler calls the pane
    // directly.
    auto life = pane->Watch();
    env->OnMPEGevent = [pane, life](TObject* sender, int n, bool lookahead) {
        if (!life.expired()) pane->OnPlayInterrupt(sender, n, lookahead);
    };
}

}  // namespace

// ---------------------------------------------------------------- movies

tNVPictureMPEG::tNVPictureMPEG(tNVEnvironment* env, const std::string& name) : tNVPictureBase(env, name, "mpeg") {
    // The split event exists on the movie pane class alone, hence the cast; with another pane
    // nothing is wired.
    if (auto* movie = dynamic_cast<tnvPictPaneMPEG*>(pane_))
        movie->OnSplit = [this](TObject* sender, int posn, bool playing) { Split(sender, posn, playing); };
}

void tNVPictureMPEG::Split(TObject* sender, int posn, bool playing) {
    (void)sender;
    (void)posn;
    (void)playing;
    // The position and playing state are not passed on; the listener gets the controller.
    if (OnSplit) OnSplit(this);
}

tNVPictureMPEG::~tNVPictureMPEG() {
    try {
        // Command 9 goes out before BeginDestroy, whose Stop then sends 7. If either throws, the
        // base destructor still runs and frees the pane.
        if (pane_) pane_->OnPlayInterrupt(this, 9, false);
        BeginDestroy();
    } catch (...) {
        // a pane that fails to close does not stop the controller going
    }
}

void tNVPictureMPEG::UpdateController(bool writeBack) {
    PointPlayInterruptAt(Environment, pane_);
    tNVPictureBase::UpdateController(writeBack);
}

void tNVPictureMPEG::Stop() {
    if (pane_) pane_->OnPlayInterrupt(this, 7, false);
}

void tNVPictureMPEG::Resume() {
    if (pane_) pane_->OnPlayInterrupt(this, 4, false);
}

// ---------------------------------------------------------------- texts

tNVPictureTxt::tNVPictureTxt(tNVEnvironment* env, const std::string& name) : tNVPictureBase(env, name, "txt") {}

tNVPictureTxt::tNVPictureTxt(tNVEnvironment* env, const std::string& name, const std::string& cls)
    : tNVPictureBase(env, name, cls) {}

tNVPictureTxt::~tNVPictureTxt() {
    try {
        BeginDestroy();
    } catch (...) {
    }
}

void tNVPictureTxt::UpdateController(bool writeBack) {
    // Set before the base call, so play commands already go to this pane when the environment is
    // told of the new records.
    PointPlayInterruptAt(Environment, pane_);
    tNVPictureBase::UpdateController(writeBack);
}

void tNVPictureTxt::Stop() {
    if (pane_) pane_->OnPlayInterrupt(this, 7, false);
}

void tNVPictureTxt::Resume() {
    if (pane_) pane_->OnPlayInterrupt(this, 4, false);
}

tNVPictureRTF::tNVPictureRTF(tNVEnvironment* env, const std::string& name) : tNVPictureTxt(env, name, "rtf") {}

void tNVPictureRTF::AddToStream(bool first, const std::string& number, std::string& indexPage,
                                TStringList& contents, const std::vector<std::string>& pages) {
    if (auto* p = dynamic_cast<tnvPictPaneRTF*>(pane_)) p->AddToStream(first, number, indexPage, contents, pages);
}

// ---------------------------------------------------------------- others

tNVPictureRM::tNVPictureRM(tNVEnvironment* env, const std::string& name) : tNVPictureBase(env, name, "rm") {}

tNVPictureRM::~tNVPictureRM() {
    try {
        // The program is closed after the pane has been hidden, marked dying and paused, and while
        // pane_ is still set; the base destructor clears it.
        BeginDestroy();
        // The program closes while the item and the environment are known.
        if (auto* rm = dynamic_cast<tnvPictPaneRM*>(pane_)) rm->CloseProgram();
    } catch (...) {
    }
}

// Null when the pane is of another class.
tNVProgramPane* tNVPictureRM::ProgramPane() { return dynamic_cast<tnvPictPaneRM*>(pane_); }

void tNVPictureRM::Stop() {
    // Stop and Resume make the same call on the pane.
    if (pane_) pane_->pause();
}

void tNVPictureRM::Resume() {
    if (pane_) pane_->pause();
}

tNVPictureCAT::tNVPictureCAT(tNVEnvironment* env, const std::string& name) : tNVPictureBase(env, name, "cat") {}

tNVPlayItem* tNVPictureCAT::Searchfor(const TStringList& patterns) {
    auto* pane = dynamic_cast<tnvPictPaneCAT*>(pane_);
    if (!pane) return nullptr;
    // The catalog is shown before the search runs, whether or not anything is found.
    pane->Show();
    return pane->Searchfor(patterns);
}

}  // namespace orv
