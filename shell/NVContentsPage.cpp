/*
 * Lays out a strip with a page chooser and two buttons above a contents area, and plays thumbnail
 * pages on request. Chooser and buttons both end in playPage, which checks the index against the
 * pages there are at that moment. The pages and the current index belong to the environment and
 * are read afresh on each call; no copy is kept here. Strip and area start hidden: setoptions
 * shows the first, setlist the second.
 */
#include "shell/NVContentsPage.h"

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVCombo.h"
#include "platform/ui/Label.h"

namespace orv {

namespace {

constexpr int kFullScreenMinWidth = 750;

}  // namespace

tNVContentsPage::tNVContentsPage(TComponent* owner, tNVEnvironment* env) : tnvpanel(owner), env_(env) {
    if (auto* parent = dynamic_cast<TWinControl*>(owner)) SetParent(parent);
    SetAlign(TAlign::alClient);
    SetBevelOuter(TBevelCut::bvNone);
    SetCaption("");

    top_ = new tnvpanel(this);
    top_->SetParent(this);
    top_->SetAlign(TAlign::alTop);
    top_->SetHeight(55);
    top_->SetCaption("");
    top_->Hide();

    chooser_ = new tNVCombo(top_);
    chooser_->SetAlign(TAlign::alTop);
    chooser_->SetHeight(20);
    chooser_->setcaption(" ");
    chooser_->OnComboSel = [this](TObject*, int n) { SelectPage(n); };

    inner_ = new tnvpanel(top_);
    inner_->SetParent(top_);
    inner_->SetAlign(TAlign::alClient);
    inner_->SetCaption("");
    inner_->Hide();
    label_ = new TLabel(inner_);
    label_->SetParent(inner_);
    label_->SetAlign(TAlign::alTop);
    label_->SetHeight(15);
    label_->SetCaption("Thumbnail pages:");
    buttons_ = new tNVButtonGroup(inner_, {"Prev", "Next"}, {"25", "24"}, nullptr, true, false);
    buttons_->SetParent(inner_);
    buttons_->SetAlign(TAlign::alClient);
    buttons_->Sethint(0, "Play previous thumbnail page (you can also use \"PgUp\"on the keyboard.)");
    buttons_->Sethint(1, "Play next thumbnail page (you can also use \"PgDn\"on the keyboard.)");
    // The button index is already the Changepage code: 0 for Prev, 1 for Next.
    buttons_->Clicked = [this](int n) { Changepage(n); };

    area_ = new tnvpanel(this);
    area_->SetParent(this);
    area_->SetAlign(TAlign::alClient);
    area_->SetBevelOuter(TBevelCut::bvLowered);
    area_->SetBevelWidth(6);
    area_->SetCaption("");
    area_->Hide();

    styled_.Add(env_, {chooser_});
}

void tNVContentsPage::setoptions(const TStringList& entries) {
    chooser_->SetOptions(entries);
    const bool any = entries.Count() > 0;
    chooser_->SetEnabled(any);
    inner_->SetVisible(any);
    top_->SetVisible(any);
    chooser_->setcaption(" ");
}

void tNVContentsPage::playPage(int index) {
    if (!env_) return;
    auto& pages = ThumbPages(env_);
    // Changepage may pass -1 or the page count: Prev on page 0 and Next on the last page end here,
    // so the pages do not wrap round.
    if (index < 0 || index >= static_cast<int>(pages.size())) return;
    pages[static_cast<size_t>(index)]->Play(this, false, false, true, false, false);
}

void tNVContentsPage::Changepage(int code) {
    if (!env_ || code < 0 || code > 4) return;
    const int count = static_cast<int>(ThumbPages(env_).size());
    if (count == 0) return;
    const int current = env_->thumbpagesindex;
    switch (code) {
        case 0: playPage(current - 1); break;
        case 1: playPage(current + 1); break;
        case 2: playPage(current); break;
        case 3: playPage(0); break;
        case 4: playPage(count - 1); break;
        default: break;
    }
}

void tNVContentsPage::SelectPage(int index) {
    if (!env_) return;
    playPage(index);
    // The caption changes and the focus may move even when the index matched no page. In full
    // screen the focus is left alone.
    chooser_->setcaption("Select thumbnail page");
    if (!env_->Fullscreennow && CanFocus()) SetFocus();
}

void tNVContentsPage::setlist(const TStringList&) {
    const bool bigButtons = BigButtonsVisible && BigButtonsVisible();
    // With the big-button panel showing, the area is left as it is, not hidden. The rows passed in
    // are not used.
    if (!bigButtons) {
        area_->Show();
        for (int i = 0; i < area_->ControlCount(); ++i) area_->Controls(i)->Show();
    }
    // Strictly wider: 750 hides the button, 751 shows it. An unset width hook counts as too
    // narrow.
    if (ShowFullScreenButton) ShowFullScreenButton(MainWidth && MainWidth() > kFullScreenMinWidth);
}

void tNVContentsPage::SetCI(tNVPlayItem*) { chooser_->setcaption(" "); }

}  // namespace orv
