/*
 * Lets the user put keywords on playitems, take them off, and manage keyword groups, with a second
 * mode that collects terms to search for or exclude. SetPI supplies the current item and two
 * callbacks for the displayed and selected items; SetUpTargetList turns these into the target
 * items and the keywords they share. Clicks on the keyword and group lists end in apply, which
 * writes to the targets and saves them, while clicks on the target list remove keywords. Both call
 * SetUpTargetList before they touch an item, so they work on the targets of that moment, and again
 * afterwards to refresh the display.
 */
#include "shell/NVKWPanel.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayList.h"
#include "collection/nvText.h"
#include "controls/NVButtonGroup.h"
#include "controls/NVRollup.h"
#include "platform/base/Dialogs.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "shell/NVListMan.h"

namespace orv {

namespace {

constexpr int kWidth = 460, kHeight = 400;
// Divides the keyword list into columns: a list 250 wide gets three of them in fitColumns.
constexpr int kColumnWidth = 80;
constexpr TColor kGreen = 0x00FF00;

const char* const kNoTargets =
    "To apply a keyword, you either need to select or play some playitems, or thumbnails.";

TListBox* blackAndGreen(TComponent* owner, TWinControl* parent, TAlign align, bool multi, const char* hint) {
    auto* l = new TListBox(owner);
    l->SetParent(parent);
    l->SetAlign(align);
    l->SetSorted(true);
    l->SetMultiSelect(multi);
    l->SetColor(clBlack);
    l->Font.Color = kGreen;
    l->SetHint(hint);
    l->SetShowHint(true);
    return l;
}

TLabel* label(TComponent* owner, TWinControl* parent, TAlign align) {
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetAlign(align);
    l->SetWordWrap(true);
    l->SetTransparent(true);
    l->SetCaption("");
    return l;
}

tnvpanel* part(TComponent* owner, TWinControl* parent, TAlign align, int size, TBevelCut outer) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    // The size is a width for parts docked left or right and a height for the others; for a client
    // part the alignment decides the final extent.
    if (align == TAlign::alLeft || align == TAlign::alRight)
        p->SetWidth(size);
    else
        p->SetHeight(size);
    p->SetAlign(align);
    p->SetBevelOuter(outer);
    p->SetCaption("");
    return p;
}

/// The group text split back into keywords; parts of one character or less
/// are dropped.
std::vector<std::string> splitGroup(const std::string& text) {
    std::vector<std::string> out;
    size_t from = 0;
    // The last part has no comma after it, so the end of the text stands in for one and pushes the
    // start past the size, which ends the loop. "ab,c,def" gives "ab" and "def".
    while (from <= text.size()) {
        size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        std::string part = text.substr(from, comma - from);
        if (part.size() > 1) out.push_back(part);
        from = comma + 1;
    }
    return out;
}

/// The highlighted rows of a list, unhighlighted as they are taken.
std::vector<std::string> takeHighlighted(TListBox* list) {
    std::vector<std::string> out;
    // Only the highlight changes and the rows stay, so counting upwards is fine. Clearing the
    // highlight makes the list work like a set of buttons: the next click does not pick up the
    // earlier rows again.
    for (int i = 0; i < list->Count(); ++i) {
        if (!list->Selected(i)) continue;
        out.push_back(list->Items()[i]);
        list->SetSelected(i, false);
    }
    return out;
}

}  // namespace

tNVKWPanel::tNVKWPanel(TComponent* owner, tNVEnvironment* env) : tNVReSizable(env, owner), env_(env) {
    // The watch lets the destructor find out whether the environment still exists before it
    // touches it.
    if (env_) envAlive_ = env_->Lifetime.Watch();
    // Sorted and without duplicates, so that adding the keywords of several items in turn gives
    // their union.
    set_.SetSorted(true);
    set_.SetDuplicates(TDuplicates::dupIgnore);
    // The stored size counts only when both numbers are positive; otherwise the default width and
    // height are used together.
    const bool remembered = env_ && env_->class1 > 0 && env_->class2 > 0;
    SetBounds(10, 10, remembered ? env_->class1 : kWidth, remembered ? env_->class2 : kHeight);
    SetBevelOuter(TBevelCut::bvRaised);
    dragmin = 100;

    TitleBar = new tNVRollup(this, env_, "Keywords", true, true, "kwp");
    TitleBar->FullSize(Width(), Height());

    // The right part first: the left one fills what it leaves.
    RightPart = part(this, this, TAlign::alRight, 200, TBevelCut::bvNone);
    PagePanel = part(this, RightPart, TAlign::alTop, 46, TBevelCut::bvLowered);
    PagePanel->SetCaption("KeyWords");
    PagePanel->Hide();
    auto pageButton = [this](int top, const char* caption, int glyph, const char* hint) {
        tnvspeedbut* b = MakeFaceButton(this, PagePanel, Rect(4, top, 4 + 120, top + 20), caption);
        b->SetHint(hint);
        b->SetShowHint(true);
        // A missing icon is no error: if the index is past the icon list or its slot is empty, the
        // button keeps its caption alone.
        if (env_ && glyph < static_cast<int>(env_->AIcons.size()) && env_->AIcons[static_cast<size_t>(glyph)])
            b->SetGlyph(*env_->AIcons[static_cast<size_t>(glyph)]);
        return b;
    };
    SelectPageButton = pageButton(2, "Select whole page", 53, "click to select every thumbnail currently showing");
    DeselectButton = pageButton(23, "Deselect all", 54, "click to deselect everything");
    SelectPageButton->OnClick = [this](TObject*) {
        if (env_) env_->Request(this, reqselectpage);
    };
    DeselectButton->OnClick = [this](TObject*) {
        if (env_) env_->Request(this, reqselectpage2);
    };
    ApplyTo = new TNVRadioGroup(this);
    ApplyTo->SetParent(PagePanel);
    ApplyTo->SetBounds(126, 2, 70, 42);
    ApplyTo->SetCaption("Apply to :");
    for (const char* s : {"Top display", "All displayed", "All selected"}) ApplyTo->Items().Add(s);
    ApplyTo->SetItemIndex(0);
    ApplyTo->Hide();
    ApplyTo->OnClick = [this](TObject*) { SetUpTargetList(); };

    // The order of the captions matters. ButtonsClick receives the position as its number, and
    // SetUpTargetList shows or hides the first button by its index.
    Buttons = new tNVButtonGroup(RightPart, {"Save set as \"Keyword group\"", "Edit existing keyword.", "Add a new keyword."},
                                 {}, nullptr, false, false);
    Buttons->SetHeight(75);
    Buttons->SetAlign(TAlign::alBottom);
    Buttons->beffect = 4;
    Buttons->Relayout();
    Buttons->Clicked = [this](int n) { ButtonsClick(n); };
    ExclusionPanel = part(this, RightPart, TAlign::alBottom, 80, TBevelCut::bvLowered);
    ExclusionLabel = label(this, ExclusionPanel, TAlign::alTop);
    ExclusionList = blackAndGreen(this, ExclusionPanel, TAlign::alClient, false, "");
    ExclusionList->OnClick = [this](TObject*) { ExclusionListClick(); };
    ExclusionPanel->Hide();
    TargetLabel = label(this, RightPart, TAlign::alTop);
    TargetList = blackAndGreen(this, RightPart, TAlign::alClient, false, "these keywords apply to the nominated items");
    TargetList->OnClick = [this](TObject*) { TargetListClick(); };

    LeftPart = part(this, this, TAlign::alClient, 350, TBevelCut::bvNone);
    Explanation = label(this, LeftPart, TAlign::alTop);
    Explanation->SetAutoSize(false);
    Explanation->SetHeight(50);
    GroupPanel = part(this, LeftPart, TAlign::alBottom, 150, TBevelCut::bvLowered);
    GroupLabel = label(this, GroupPanel, TAlign::alTop);
    GroupList = blackAndGreen(this, GroupPanel, TAlign::alClient, true, "click to apply a keyword group");
    GroupList->OnClick = [this](TObject*) { GroupListClick(); };
    GroupPanel->Hide();
    KeywordList = blackAndGreen(this, LeftPart, TAlign::alClient, true, "click on any keyword to apply it");
    // The click event brings no shift state, so the state of Alt is kept here when the mouse goes
    // down and read in KeywordListClick.
    KeywordList->OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int, int) { alt_ = (s & ssAlt) != 0; };
    KeywordList->OnClick = [this](TObject*) { KeywordListClick(); };

    OnChange = [this](int w, int h) {
        // Sizes below 200 by 100 are not remembered, so the next panel does not open with one of
        // them.
        if (env_ && w >= 200 && h >= 100) {
            env_->class1 = w;
            env_->class2 = h;
        }
    };
    if (env_)
        styled_.Add(env_, {KeywordList, GroupList, TargetList});
    refillKeywordList();
    fitColumns();
}

tNVKWPanel::~tNVKWPanel() {
    // The environment may be gone already, or may point to another keywords panel by now; its
    // pointer is cleared only when it still names this one.
    if (env_ && !envAlive_.expired() && env_->AKWPanel == this) env_->AKWPanel = nullptr;
}

void tNVKWPanel::Paint() {}

void tNVKWPanel::Resize() {
    tNVReSizable::Resize();
    fitColumns();
}

void tNVKWPanel::fitColumns() {
    // At least one column remains even when the list is narrower than 80. The null test covers
    // calls made before the list exists, as the constructor sets the panel's bounds long before it
    // creates the list.
    if (KeywordList) KeywordList->SetColumns(std::max(1, KeywordList->Width() / kColumnWidth));
}

void tNVKWPanel::refillKeywordList() {
    if (env_) KeywordList->SetItems(env_->AMasterKeyWords);
}

// ---------------------------------------------------------------- showing

void tNVKWPanel::Showkw(int mode) {
    // Zero means classifying and any other value searching. It is stored before SetUpTargetList
    // runs below, because that method writes the target label only in classify mode; in search
    // mode the label set here stays.
    mode_ = mode;
    fitColumns();
    if (mode == 0) {
        TitleBar->SetCaption("Use this panel to Classify (add keywords to) playitems.");
        Explanation->SetCaption(
            "The following is a list of all the Keywords found this session. Click on one to apply it to the "
            "current item(s).");
        GroupLabel->SetCaption(
            "This is a list of Keyword groups - useful for bulk classifying. Click on a group to apply all keywords "
            "to the current item(s).");
        Buttons->Show();
        ExclusionPanel->Hide();
    } else {
        TitleBar->SetCaption("Use this Panel to Search for playitems.");
        Explanation->SetCaption(UpperCase("List of all the Keywords found this session. ") +
                                "Click on one to add it to the search list, " + "or \"alt-click\" to exclude it from search.");
        GroupLabel->SetCaption(UpperCase("List of Keyword groups. ") + "Click on a group to add it to the list of search terms.");
        TargetLabel->SetCaption(UpperCase("List of terms to Search for. ") + "Click to remove entry.");
        ExclusionLabel->SetCaption(UpperCase("List of terms to Exclude.  ") + "Click to remove entry.");
        Buttons->Hide();
        ExclusionPanel->Show();
    }
    // Shrink works as a toggle: called on a rolled-up title bar it opens the panel again, while
    // shrink() uses the same call to close it.
    if (TitleBar->Shrunk) TitleBar->Shrink(this);
    Show();
    BringToFront();
    SetUpTargetList();
}

void tNVKWPanel::shrink() {
    if (!TitleBar->Shrunk) TitleBar->Shrink(this);
}

void tNVKWPanel::remember(tNVPlayItem* item) {
    item_ = item;
    // The item is not owned here and can be destroyed while the panel still points to it, so its
    // lifetime is watched along with the pointer.
    itemAlive_ = item ? item->Lifetime.Watch() : std::weak_ptr<const void>();
}

// Gives null once the item has been destroyed, so callers go through this method instead of
// reading item_ directly.
tNVPlayItem* tNVKWPanel::currentItem() const { return item_ && !itemAlive_.expired() ? item_ : nullptr; }

void tNVKWPanel::SetPI(tNVPlayItem* item, tNVItemSource displayed, tNVItemSource selected) {
    PagePanel->SetVisible(env_ && env_->Thumbpl);
    ExclusionList->Clear();
    remember(item);
    // Only the counts are compared, which spares a refill on each change of item. EditKeyword
    // empties the list on purpose, so after it the counts differ and the next call here loads the
    // new names.
    if (env_ && KeywordList->Count() != env_->AMasterKeyWords.Count()) refillKeywordList();
    // For no item or a sublist the earlier callbacks and the displayed targets stay as they were,
    // although the item itself has already been remembered above.
    if (item && !item->SubList) {
        displayed_ = std::move(displayed);
        selected_ = std::move(selected);
        SetUpTargetList();
    }
}

// ---------------------------------------------------------------- targets

void tNVKWPanel::SetUpTargetList() {
    // 1.
    set_.Clear();
    // The targets are raw pointers, so they are collected anew on each call instead of being kept
    // from one user action to the next.
    targets_.clear();
    // 2. By the state, not by the radio group.
    std::string text;
    const std::vector<tNVPlayItem*> shown = displayed_ ? displayed_() : std::vector<tNVPlayItem*>();
    if (env_ && env_->Thumbpl) {
        // With thumbnails showing, the selection alone decides: if nothing is selected there are
        // no targets, even when an item is current.
        if (selected_) targets_ = selected_();
        text = "These keywords apply to all your selected playitems. ";
    } else if (shown.size() > 1) {
        targets_ = shown;
        text = "These keywords apply to these playitems. ";
    } else {
        // This may add a null when there is no current item; step 3 takes it out again, as it does
        // for nulls from the callbacks.
        targets_.push_back(currentItem());
        text = "These keywords apply to this playitem. ";
    }
    // 3.
    targets_.erase(std::remove(targets_.begin(), targets_.end(), nullptr), targets_.end());
    // Gathers the union first. For a single target that is already the answer; for several, step 4
    // cuts it down.
    for (tNVPlayItem* t : targets_) set_.AddStrings(t->Keywords);
    // 4. Only the keywords every target has.
    if (targets_.size() > 1) {
        // Runs backwards because rows are deleted on the way. Targets with "a, b" and "b, c" give
        // the union "a, b, c", of which only "b" is left.
        for (int i = set_.Count() - 1; i >= 0; --i) {
            const std::string& kw = set_[i];
            const bool shared = std::all_of(targets_.begin(), targets_.end(),
                                            [&kw](const tNVPlayItem* t) { return t->Keywords.IndexOf(kw) >= 0; });
            if (!shared) set_.Delete(i);
        }
    }
    // 5.
    TargetList->SetItems(set_);
    // A group makes sense only from two keywords up, so the "Save set" button is hidden for an
    // empty or single-entry set.
    if (Buttons->Count() > 0) Buttons->butlist()[0]->SetVisible(set_.Count() > 1);
    if (targets_.empty() || set_.Count() == 0)
        text.clear();
    else
        text += "Click on one to remove it.";
    if (mode_ == 0) TargetLabel->SetCaption(text);
    GroupPanel->SetVisible(GroupList->Count() > 0);
}

// ---------------------------------------------------------------- applying

void tNVKWPanel::KeywordListClick() {
    std::vector<std::string> keywords;
    for (const std::string& kw : takeHighlighted(KeywordList)) {
        // The highlight has been cleared by now, so this is what tells EditKeyword which keyword
        // is meant. If several rows were highlighted, the last in list order wins.
        lastClicked_ = kw;
        // Alt excludes only where the panel says so: in search mode.
        if (alt_ && mode_ != 0) {
            if (ExclusionList->Items().IndexOf(kw) < 0) ExclusionList->Items().Add(kw);
        } else {
            keywords.push_back(kw);
        }
    }
    apply(keywords);
}

void tNVKWPanel::GroupListClick() {
    std::vector<std::string> keywords;
    // All highlighted groups are flattened into one list, so each target is changed in a single
    // pass and the saving in apply happens once.
    for (const std::string& group : takeHighlighted(GroupList))
        for (std::string& kw : splitGroup(group)) keywords.push_back(std::move(kw));
    apply(keywords);
}

void tNVKWPanel::apply(const std::vector<std::string>& keywords) {
    // 1.
    if (keywords.empty()) return;
    for (const std::string& kw : keywords) set_.Add(kw);
    // 2.
    SetUpTargetList();
    // Tested only after the targets were rebuilt, so the message reflects the present selection;
    // no item has been changed at this point.
    if (targets_.empty()) {
        ShowMessage(kNoTargets);
        return;
    }
    // 3.
    tNVPlayItem* current = currentItem();
    // Saving waits until all targets are changed. The current item is saved by itself and the
    // others through their lists, each list once: five items from two lists cause two SavePL
    // calls.
    bool saveCurrent = false;
    std::vector<tNVPlayList*> lists;
    for (tNVPlayItem* t : targets_) {
        // The handler sits inside the loop, so a failure on one item is reported and the remaining
        // targets still get their turn.
        try {
            if (env_) env_->Diag(nvText::StringsToCommaText(t->Keywords) + " " + t->Name);
            for (const std::string& kw : keywords) t->Keywords.Add(kw);
            t->Changed = true;
            if (env_) env_->Diag(nvText::StringsToCommaText(t->Keywords) + " " + t->Name);
            if (t == current)
                saveCurrent = true;
            else if (t->OwnerList && std::find(lists.begin(), lists.end(), t->OwnerList) == lists.end())
                lists.push_back(t->OwnerList);
        } catch (const std::exception&) {
            ShowMessage("couldn't apply");
        }
    }
    // 4.
    if (saveCurrent) current->SaveinfoNow(0, true);
    for (tNVPlayList* l : lists) l->SavePL();
    // 5.
    SetUpTargetList();
}

// ---------------------------------------------------------------- removing

void tNVKWPanel::TargetListClick() {
    std::vector<std::string> taken;
    // The clicked rows are copied before they are deleted, since SetUpTargetList below refills
    // this list from items that still carry those keywords.
    for (int i = TargetList->Count() - 1; i >= 0; --i) {
        if (!TargetList->Selected(i)) continue;
        taken.push_back(TargetList->Items()[i]);
        TargetList->Items().Delete(i);
    }
    if (taken.empty()) return;
    const TStringList remaining = TargetList->Items().List();
    SetUpTargetList();
    tNVPlayItem* current = currentItem();
    bool currentChanged = false;
    for (tNVPlayItem* t : targets_) {
        bool changed = false;
        for (const std::string& kw : taken) {
            // A target can lack the keyword; it is then skipped, and an item that lost nothing is
            // neither marked as changed nor saved.
            const int at = t->Keywords.IndexOf(kw);
            if (at < 0) continue;
            t->Keywords.Delete(at);
            changed = true;
        }
        if (!changed) continue;
        t->Changed = true;
        if (t == current)
            currentChanged = true;
        else
            t->SaveinfoNow(0, true);
    }
    if (currentChanged) current->SaveinfoNow(0, true);
    set_.Clear();
    set_.AddStrings(remaining);
    // The label follows the targets as they are now.
    SetUpTargetList();
}

void tNVKWPanel::ExclusionListClick() {
    // The index is checked because a click need not leave a valid row selected; deleting a row
    // here only changes the search terms, not any item.
    const int i = ExclusionList->ItemIndex();
    if (i >= 0 && i < ExclusionList->Count()) ExclusionList->Items().Delete(i);
}

// ---------------------------------------------------------------- the bottom group

void tNVKWPanel::ButtonsClick(int n) {
    switch (n) {
        case 0: SaveGroup(); break;
        case 1: EditKeyword(); break;
        case 2: AddKeyword(); break;
        default: break;
    }
}

void tNVKWPanel::AddKeyword() {
    std::string kw;
    // Cancelling and an empty answer both leave everything unchanged.
    if (!InputQuery("Keyword Entry", "Please Enter Keyword:", kw) || kw.empty()) return;
    // A keyword the record could not give back would be gone at the next read.
    if (!nvText::KeywordIsStorable(kw)) {
        ShowMessage(nvText::kKeywordRefused);
        return;
    }
    // The keyword joins the session's master list even if apply finds no item to put it on, so it
    // can be clicked later.
    if (env_) env_->AMasterKeyWords.Add(kw);
    refillKeywordList();
    std::vector<std::string> keywords;
    // The listed keywords are copied before apply is called, because apply rebuilds this list.
    for (int i = 0; i < TargetList->Count(); ++i) keywords.push_back(TargetList->Items()[i]);
    keywords.push_back(kw);
    apply(keywords);
    // Done after apply, whose rebuild empties the set; the new keyword is thus listed even when
    // there were no targets.
    set_.Add(kw);
    TargetList->SetItems(set_);
}

void tNVKWPanel::EditKeyword() {
    if (lastClicked_.empty()) return;
    // A copy is needed, as lastClicked_ is cleared below while the old name is still required for
    // ReplaceKW.
    const std::string old = lastClicked_;
    std::string now = old;
    if (!InputQuery("Change keyword", "Replace " + old + " with :", now)) return;
    // An empty answer would put an empty keyword on every item that had
    // the old one: it changes nothing.
    if (now.empty() || now == old) return;
    if (!nvText::KeywordIsStorable(now)) {
        ShowMessage(nvText::kKeywordRefused);
        return;
    }
    if (env_) {
        const int at = env_->AMasterKeyWords.IndexOf(old);
        if (at >= 0) env_->AMasterKeyWords.Delete(at);
        env_->AMasterKeyWords.Add(now);
    }
    KeywordList->Clear();
    // The old name no longer exists, so another press of the button does nothing until a keyword
    // is clicked again.
    lastClicked_.clear();
    // The replacement starts at the environment's playlist and is skipped when that is missing or
    // of another type; the request to save follows so that it comes after the change.
    if (auto* root = env_ ? dynamic_cast<tNVPlayList*>(env_->APlaylist) : nullptr) root->ReplaceKW(old, now);
    if (env_) env_->Request(this, reqsaved);
}

void tNVKWPanel::SaveGroup() {
    if (set_.Count() == 0) {
        ShowMessage("The list is currently empty.");
        return;
    }
    // The set is sorted, so the same keywords give the same text whatever order they were added
    // in, and the search below finds a group that is already listed.
    const std::string group = nvText::StringsToCommaText(set_);
    if (GroupList->Items().IndexOf(group) < 0) GroupList->Items().Add(group);
    GroupPanel->Show();
}

}  // namespace orv
