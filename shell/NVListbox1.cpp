/*
 * Flattens the root playlist into one set of rows and shows it in two trees, the second inside a
 * side panel that stays hidden until the column is split. Rebuild fills allRows_, and refillSecond
 * reuses those rows without walking the playlist again. The trees report back through callbacks
 * set in the constructor: a selection goes through onSelect, which points selected_ at that tree's
 * selection, empties the other tree where needed and sends a request to the environment. The
 * environment may be null, so each access to its members is guarded.
 */
#include "shell/NVListbox1.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBox.h"
#include "shell/NVContentsPage.h"

namespace orv {

namespace {

constexpr int kRequestTargetList = 15;
constexpr int kRequestThumbButtons = 30;
constexpr int kRequestResizePics = 31;
constexpr int kSplitWidth = 530;

}  // namespace

int tNVListbox1::savedWidth_ = 0;

tNVListbox1::tNVListbox1(TComponent* owner, tNVPlayList* root, tNVEnvironment* env)
    : tNVReSizable(env, owner), env_(env), root_(root) {
    SetCaption("");
    SetBevelOuter(TBevelCut::bvNone);
    if (env_) {
        SetWidth(env_->ListWidth);
        SetColor(static_cast<TColor>(env_->ControlCol));
    }

    captionBar_ = new tnvpanel(this);
    captionBar_->SetParent(this);
    captionBar_->SetAlign(TAlign::alTop);
    captionBar_->SetHeight(16);
    captionBar_->SetCaption("Contents:");
    captionBar_->SetColor(env_ ? static_cast<TColor>(env_->ControlCol) : TColor(0x404080));
    captionBar_->OnClick = [this](TObject*) { ToggleSplit(); };
    splitButton_ = new tnvspeedbut(captionBar_);
    splitButton_->SetParent(captionBar_);
    splitButton_->SetAlign(TAlign::alRight);
    splitButton_->SetWidth(30);
    splitButton_->SetCaption(">>>");
    splitButton_->SetHint("split contents panel");
    splitButton_->OnClick = [this](TObject*) { ToggleSplit(); };

    bottom_ = new tnvpanel(this);
    bottom_->SetParent(this);
    bottom_->SetAlign(TAlign::alBottom);
    bottom_->SetHeight(18);
    bottom_->SetCaption("");
    countLabel_ = new TLabel(bottom_);
    countLabel_->SetParent(bottom_);
    countLabel_->SetAlign(TAlign::alClient);
    countLabel_->SetColor(clBlack);
    countLabel_->Font.Color = 0x00FF00;
    countLabel_->SetParentFont(false);
    countLabel_->SetCaption("0 selected");

    side_ = new tNVReSizable(env_, this);
    side_->SetParent(this);
    side_->SetAlign(TAlign::alLeft);
    side_->SetWidth(50);
    side_->SetCaption("");
    side_->Hide();
    second_ = new tNVTreeList(side_, env_, true);
    second_->SetAlign(TAlign::alClient);
    second_->expanded = false;

    thumbBox_ = new TScrollBox(this);
    thumbBox_->SetParent(this);
    thumbBox_->SetAlign(TAlign::alBottom);
    thumbBox_->SetColor(clBlack);
    thumbBox_->SetBorderStyle(TBorderStyle::bsNone);
    thumbBox_->SetAutoScroll(false);
    thumbBox_->Hide();

    first_ = new tNVTreeList(this, env_, false);
    first_->SetAlign(TAlign::alClient);
    first_->expanded = true;

    // Set here so that SelectedItems is not null before the first selection. It points into a
    // tree, so it is valid only while that tree lives.
    selected_ = &second_->selection;
    // Each tree is given the other's selection, not its own.
    first_->srcselection = &second_->selection;
    second_->srcselection = &first_->selection;

    if (env_) {
        // The token lets the destructor tell whether the environment was destroyed before this
        // panel.
        envAlive_ = env_->Lifetime.Watch();
        styled_.Add(env_, {countLabel_});
        env_->OnPlay = [this](TObject* sender, int n, bool lookahead, bool shift) {
            first_->OnPlayInterrupt(sender, n, lookahead, shift);
        };
    }
    // The tree is captured by value, so onSelect learns which of the two reported. Both write
    // their counts to the same label.
    for (tNVTreeList* tree : {first_, second_}) {
        tree->onnewselect = [this, tree](tNVSelection& s, bool category) { onSelect(tree, s, category); };
        tree->oncount = [this](int n) { count(n); };
        tree->onplaycurrent = [this] { PlayCurrent(); };
        tree->onclearhights = [this] { ClearHighlights(); };
    }
    // The answer goes back through the tree's own nextplayable field, since the callback returns
    // nothing.
    first_->getnextplayable = [this] { first_->nextplayable = first_->FindNextPlayable(+1); };
    second_->onrefreshme = [this](tNVTreeList*) { refillSecond(); };
    fitThumbBox();
    Show();
}

tNVListbox1::~tNVListbox1() {
    // OnPlay holds a lambda that captures this, so it must not outlive the panel. Once the token
    // has expired env_ dangles and must not be touched, hence the expiry test before OnPlay is
    // read.
    if (env_ && !envAlive_.expired() && env_->OnPlay) env_->OnPlay = nullptr;
}

void tNVListbox1::request(TObject* sender, int code) {
    if (env_) env_->Request(sender, code);
}

void tNVListbox1::count(int n) { countLabel_->SetCaption(IntToStr(n) + " selected"); }

// Compares pointers, so another object describing the same picture does not match.
bool tNVListbox1::IsSelected(const tNVPlayItem* item) const {
    return selected_ && std::find(selected_->begin(), selected_->end(), item) != selected_->end();
}

void tNVListbox1::Resize() {
    tNVReSizable::Resize();
    fitThumbBox();
}

void tNVListbox1::fitThumbBox() {
    // Covers a Resize that arrives before the constructor has made both controls; the constructor
    // calls this again at its end.
    if (!thumbBox_ || !first_) return;
    // Three quarters of the first tree's width, less both bevels: width 200 and bevel 2 give 150 -
    // 4 = 146. A very narrow tree gives 0, not a negative height.
    thumbBox_->SetHeight(std::max(0, first_->Width() * 3 / 4 - 2 * BevelWidth()));
}

void tNVListbox1::Rebuild(bool keepScroll) {
    // The shown thumbnail list and page, and the top rows, are read before anything is cleared.
    // The list and page are put back at the end, before Replay shows that page again.
    TObject* shownList = env_ ? env_->Thumbpl : nullptr;
    const int shownPage = env_ ? env_->Thumbset : 0;
    const int top1 = keepScroll ? first_->List()->TopIndex() : 0;
    const int top2 = keepScroll ? second_->List()->TopIndex() : 0;

    first_->clear();
    second_->clear();
    allRows_.Clear();
    if (env_) {
        ClearThumbPages(env_);
        env_->checkdrives(true);
    }
    // A null root leaves allRows_ empty, and both trees are then refilled from no rows.
    if (root_) root_->AddtoList(allRows_, "", false);

    if (FitColumn) FitColumn();
    request(this, kRequestThumbButtons);

    first_->rows = allRows_;
    first_->Refill(top1);
    second_->rows = allRows_;
    second_->Refill(top2);

    if (env_) {
        // The cast gives null when no strip is registered or the control is of another type, and
        // the step is then skipped.
        if (auto* strip = dynamic_cast<tNVContentsPage*>(env_->AContentsPage)) strip->setlist(allRows_);
        env_->Thumbpl = shownList;
        env_->Thumbset = shownPage;
        if (tNVPlayList* list = env_->ThumbPlayList()) list->Replay(shownPage, true);
    }
}

void tNVListbox1::SetModex(int mode) {
    first_->SetMode(mode);
    Rebuild(true);
}

void tNVListbox1::ClearHighlights() {
    for (tNVTreeList* tree : {first_, second_}) {
        tree->RestoreHighlights(false);
        tree->selection.clear();
    }
}

void tNVListbox1::Clear() {
    first_->clear();
    second_->clear();
}

void tNVListbox1::onSelect(tNVTreeList* tree, tNVSelection& selection, bool category) {
    selected_ = &selection;
    auto drop = [](tNVTreeList* t) {
        t->RestoreHighlights(false);
        t->selection.clear();
    };
    // RestoreHighlights reports again: keep the tree that selected in charge.
    auto quiet = [&](tNVTreeList* t) {
        auto keep = t->onnewselect;
        t->onnewselect = nullptr;
        drop(t);
        t->onnewselect = keep;
    };
    // A pick in the second tree always empties the first. A pick in the first empties the second
    // unless it is a category, in which case the second keeps its selection.
    if (tree == second_)
        quiet(first_);
    else if (!category)
        quiet(second_);
    first_->srcselection = &second_->selection;
    request(nullptr, kRequestTargetList);
}

void tNVListbox1::SetCurrent(tNVPlayItem* item) {
    // Only an item with this tag drops both selections first, with onnewselect muted so that
    // clearing does not run onSelect. Other items, and null, go straight to the trees.
    if (item && item->TypeTag == "t/n") {
        for (tNVTreeList* t : {first_, second_}) {
            auto keep = t->onnewselect;
            t->onnewselect = nullptr;
            t->RestoreHighlights(false);
            t->selection.clear();
            t->onnewselect = keep;
        }
    }
    first_->SetCurrent(item);
    second_->SetCurrent(item);
    second_->List()->Invalidate();
    // The label takes the first tree's count, whichever tree selected_ points to.
    count(static_cast<int>(first_->selection.size()));
    if (env_)
        if (auto* strip = dynamic_cast<tNVContentsPage*>(env_->AContentsPage)) strip->SetCI(item);
    request(nullptr, kRequestTargetList);
}

void tNVListbox1::refillSecond() {
    second_->rows = allRows_;
    second_->Refill(0);
}

void tNVListbox1::ToggleSplit() {
    fitThumbBox();
    TControl* col = column();
    // With a column 200 wide, splitting saves 200, widens the column to 530 and gives the side
    // panel 200. Closing returns the column to 200, so a width set while split is lost.
    if (!split_) {
        savedWidth_ = col->Width();
        col->SetWidth(kSplitWidth);
        splitButton_->SetCaption("<<<");
        splitButton_->SetHint("single contents panel");
        side_->SetWidth(savedWidth_);
        side_->Show();
    } else {
        col->SetWidth(savedWidth_);
        splitButton_->SetCaption(">>>");
        splitButton_->SetHint("split contents panel");
        side_->Hide();
    }
    split_ = !split_;
    // Set before refillSecond, so that the refill already runs with the tree expanded. Closing
    // needs no refill.
    second_->expanded = split_;
    if (split_) refillSecond();
    if (HideTarget) HideTarget();
    request(this, kRequestResizePics);
}

}  // namespace orv
