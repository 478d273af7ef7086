/*
 * Builds a narrow bar with a menu button and an embedded play control, and links both to the rest
 * of the program. The constructor makes the controls and fills the popup once, so later changes of
 * the edit menu do not reach it. Clicks travel outward, from the play control through playclicked
 * to the onclicked hook, while speed and light colour come inward and go to the play control first
 * and then to a hook. Hooks left unset are skipped.
 */
#include "shell/NVBigNav.h"

#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "shell/NVListMan.h"
#include "viewer/NVPlayControl.h"

namespace orv {

namespace {

// Takes over only caption, hint, Tag and click handler. Sub-items and the visible state stay
// behind, so the caller must add the children itself.
TMenuItem* copyOf(TComponent* owner, const TMenuItem* from) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(from->Caption());
    item->SetHint(from->Hint());
    item->Tag = from->Tag;
    item->OnClick = from->OnClick;
    return item;
}

TMenuItem* entry(TComponent* owner, TMenuItem* parent, const std::string& caption, TNotifyEvent click) {
    auto* item = new TMenuItem(owner);
    item->SetCaption(caption);
    item->OnClick = std::move(click);
    parent->Add(item);
    return item;
}

}  // namespace

tNVBigNav::tNVBigNav(TComponent* owner, tNVEnvironment* env, TMenuItem* editMenu) : tnvpanel(owner), env_(env) {
    SetBounds(Left(), Top(), 280, 18);
    SetCaption("");
    auto* left = new tNVRollup(this, env_, "", false, false, "");
    left->SetAlign(TAlign::alLeft);
    left->SetWidth(30);
    auto* right = new tNVRollup(this, env_, "", false, false, "");
    right->SetAlign(TAlign::alRight);
    right->SetWidth(30);
    menuButton_ = new tNVButtonGroup(this, {"Menu"}, {}, nullptr, true, false);
    menuButton_->SetAlign(TAlign::alLeft);
    menuButton_->SetWidth(40);
    menuButton_->Clicked = [this](int) { menuclick(); };
    playSlot_ = new tnvpanel(this);
    playSlot_->SetParent(this);
    playSlot_->SetAlign(TAlign::alClient);
    playSlot_->SetCaption("");
    playControl_ = new tNVPlayControl(env_, true, playSlot_, nullptr);
    playControl_->SetAlign(TAlign::alClient);
    playControl_->onclicked = [this](int n, bool shift) { playclicked(n, shift); };

    popup_ = new TPopupMenu(this);
    TMenuItem* root = popup_->Items();
    entry(popup_, root, "Return to normal display", [this](TObject*) { env_->Request(this, reqsetmode); });
    TMenuItem* edit = entry(popup_, root, "Edit playitem's:", nullptr);
    if (editMenu) {
        for (int i = 0; i < editMenu->Count(); ++i) {
            const TMenuItem* e = editMenu->Items(i);
            TMenuItem* copy = copyOf(popup_, e);
            edit->Add(copy);
            // First-level entries are copied whether visible or not, second-level ones only when
            // visible now, and anything deeper is dropped.
            for (int j = 0; j < e->Count(); ++j)
                if (e->Items(j)->Visible()) copy->Add(copyOf(popup_, e->Items(j)));
        }
    }
    entry(popup_, root, "Quit application", [this](TObject*) {
        // The cast gives null when there is no main form or it is not a TForm, and the entry then
        // does nothing.
        if (auto* f = dynamic_cast<TForm*>(env_->mainform)) f->Close();
    });
}

tNVBigNav::~tNVBigNav() = default;

void tNVBigNav::updatestatus(int speed) {
    if (playControl_) playControl_->updatestatus(speed);
    if (OnUpdateStatus) OnUpdateStatus(speed);
}

void tNVBigNav::setindcol(TColor c) {
    if (playControl_) playControl_->setindcol(c);
    if (OnSetIndCol) OnSetIndCol(c);
}

void tNVBigNav::playclicked(int n, bool shift) {
    if (onclicked) onclicked(n, shift);
}

void tNVBigNav::menuclick() {
    const TPoint p = menuButton_->ClientToScreen(TPoint{50, 10});
    popup_->Popup(p.x, p.y);
}

}  // namespace orv
