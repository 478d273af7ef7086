/*
 * Gathers search words and exclusions, runs them over the playlist tree and can keep the matches
 * as a new playlist. Words move by click from the list of known keywords to the search or exclude
 * list, and a click there removes them again. SetUp must come before an enhanced or simple search
 * can reach any playlist; it also registers a listener that keeps the keyword list in step with
 * the environment. Search serves both modes, and the simple one ignores the lists and radio
 * groups.
 */
#include "shell/framekw.h"

#include <algorithm>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "controls/NVRollup.h"
#include "controls/nvspeedBut.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "shell/NVListMan.h"

namespace orv {

namespace {

TLabel* label(TComponent* owner, TWinControl* parent, int x, int y, const char* text) {
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetLeft(x);
    l->SetTop(y);
    l->SetTransparent(true);
    l->SetCaption(text);
    return l;
}

tnvpanel* box(TComponent* owner, TWinControl* parent, int x, int y, int w, int h) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetBounds(x, y, w, h);
    p->SetBevelOuter(TBevelCut::bvLowered);
    p->SetCaption("");
    return p;
}

TListBox* words(TComponent* owner, TWinControl* parent, const char* hint) {
    auto* l = new TListBox(owner);
    l->SetParent(parent);
    l->SetAlign(TAlign::alClient);
    l->SetMultiSelect(true);
    l->SetHint(hint);
    l->SetShowHint(true);
    return l;
}

tnvspeedbut* button(TComponent* owner, TWinControl* parent, int x, int y, int w, const char* caption,
                    const char* hint) {
    tnvspeedbut* b = MakeFaceButton(owner, parent, Rect(x, y, x + w, y + 24), caption);
    // An empty hint leaves hint display untouched, so such a button does not have it switched on.
    if (*hint) {
        b->SetHint(hint);
        b->SetShowHint(true);
    }
    return b;
}

TNVRadioGroup* choice(TComponent* owner, TWinControl* parent, int x, int y, const char* caption, const char* first,
                      const char* second) {
    auto* g = new TNVRadioGroup(owner);
    g->SetParent(parent);
    g->SetBounds(x, y, 140, 62);
    g->SetCaption(caption);
    g->Items().Add(first);
    g->Items().Add(second);
    g->SetItemIndex(0);
    return g;
}

// Puts a comma before every word but the first: "cat" and "dog" give "cat,dog", and an empty list
// gives an empty string.
std::string joined(const TStringList& l) {
    std::string out;
    for (int i = 0; i < l.Count(); ++i) out += (i ? "," : "") + l[i];
    return out;
}

}  // namespace

TFrame13::TFrame13(TComponent* owner) : TFrame(owner) {
    Hide();
    SetBounds(0, 0, 449, 472);
    Label2 = label(this, this, 8, 26, "Simple Search:");
    Label2->SetAutoSize(false);
    Label2->Font.Style = fsBold | fsItalic;
    Label2->Font.SetHeight(-19);
    Label2->SetBounds(8, 26, 300, 26);
    Edit1 = new TEdit(this);
    Edit1->SetParent(this);
    Edit1->SetBounds(8, 56, 300, 24);
    tnvspeedbut3 = button(this, this, 316, 56, 125, "Search now", "");
    tnvspeedbut3->OnClick = [this](TObject*) { tnvspeedbut3Click(); };

    Label7 = label(this, this, 8, 90, "Enhanced Search:");
    Label7->Font.Style = fsBold | fsItalic;
    tnvpanel1 = box(this, this, 8, 110, 433, 150);
    auto* heading = new tnvpanel(this);
    heading->SetParent(tnvpanel1);
    heading->SetAlign(TAlign::alTop);
    heading->SetHeight(18);
    heading->SetBevelOuter(TBevelCut::bvNone);
    heading->SetCaption("");
    TLabel* l1 = label(this, heading, 2, 2, "List of Keywords found:");
    TLabel* l2 = label(this, heading, 0, 2, "- click one to add it to search, ");
    TLabel* l3 = label(this, heading, 0, 2, "alt-click to add it to the exclude list.");
    // The three labels form one line of text. Their widths depend on the font, so the second and
    // third are placed from the measured width of the one before.
    l2->SetLeft(l1->Left() + l1->Width() + 4);
    l3->SetLeft(l2->Left() + l2->Width());
    list1 = words(this, tnvpanel1, "Click on a word to include it in the search list");
    list1->SetColumns(3);
    list1->SetColor(clBlack);
    list1->Font.Color = clLime;
    // OnClick carries no key state, so Alt is passed on from the mouse-down; list1Click then
    // chooses its target by alt_.
    list1->OnMouseDown = [this](TObject*, TMouseButton, TShiftState s, int, int) { list1MouseDown((s & ssAlt) != 0); };
    list1->OnClick = [this](TObject*) { list1Click(); };

    tnvpanel2 = box(this, this, 8, 266, 212, 110);
    label(this, tnvpanel2, 2, 2, "Search for:")->SetAlign(TAlign::alTop);
    list2 = words(this, tnvpanel2, "This is the list of words to find");
    list2->OnClick = [this](TObject*) { RemoveSelected(list2); };
    tnvpanel4 = box(this, this, 228, 266, 213, 110);
    label(this, tnvpanel4, 2, 2, "Exclude:")->SetAlign(TAlign::alTop);
    List4 = words(this, tnvpanel4, "Exclude any items which include any of these");
    List4->OnClick = [this](TObject*) { RemoveSelected(List4); };
    Label5 = label(this, this, 8, 378, "(click a word to remove it.)");

    rg3 = choice(this, this, 8, 398, "Find items which have:", "ALL search words", "ANY of them");
    rg5 = choice(this, this, 154, 398, "Look for search words in", "All fields", "Keywords only.");
    // This group occupies the same place as rg5 and is hidden. While its index stays at the preset
    // 0, an enhanced search covers all listed playlists.
    rg4 = choice(this, this, 154, 398, "What playlists to search:", "All listed", "Open ones only");
    rg4->Hide();
    tnvspeedbut1 = button(this, this, 300, 402, 141, "Add a new search term.", "Click to add a new word to the search list");
    tnvspeedbut1->OnClick = [this](TObject*) { tnvspeedbut1Click(); };
    tnvspeedbut2 = button(this, this, 300, 434, 141, "Search now.", "Go search now");
    tnvspeedbut2->OnClick = [this](TObject*) { tnvspeedbut2Click(); };
}

// The environment holds a callback that captures this frame and plain pointers to its list boxes.
// Both are withdrawn here, so the environment must outlive the frame. If SetUp never ran there is
// nothing to withdraw.
TFrame13::~TFrame13() {
    if (!env_) return;
    env_->UnregisterNotifyEvent(listener_);
    auto& styled = env_->AStyledControls;
    for (TListBox* l : {list1, list2, List4})
        styled.erase(std::remove(styled.begin(), styled.end(), static_cast<TObject*>(l)), styled.end());
}

void TFrame13::SetUp(tNVEnvironment* env) {
    // A repeated call with the same environment must do nothing, or the lists would be entered
    // among the styled controls twice and a second listener registered.
    if (!env || env == env_) return;
    env_ = env;
    if (!title_) title_ = new tNVRollup(this, env_, "Search", true, true, " ");
    for (TListBox* l : {list1, list2, List4}) env_->AStyledControls.push_back(l);
    refillList1();
    listener_ = env_->RegisterNotifyEvent([this](TObject*) { SetPI(); });
}

void TFrame13::refillList1() {
    if (env_) list1->SetItems(env_->AMasterKeyWords);
}

// Runs on each notification from the environment: the exclusions are dropped, but the search words
// stay. The keyword list is reloaded only when its length differs from the master list, which
// spares a refill on every event.
void TFrame13::SetPI() {
    List4->Clear();
    if (env_ && list1->Count() != env_->AMasterKeyWords.Count()) refillList1();
}

void TFrame13::list1Click() {
    // The whole multi-selection goes to one target, the exclude list if alt_ is set and the search
    // list otherwise.
    TListBox* to = alt_ ? List4 : list2;
    for (int i = 0; i < list1->Count(); ++i) {
        if (!list1->Selected(i)) continue;
        const std::string& word = list1->Items()[i];
        if (to->Items().IndexOf(word) < 0) to->Items().Add(word);
        // The selection is cleared after copying, so the next click does not carry earlier words
        // along. Clicking "cat" twice still leaves one "cat" in the target.
        list1->SetSelected(i, false);
    }
}

void TFrame13::RemoveSelected(TListBox* list) {
    // Runs from the end because a deletion shifts the later items down. Going forwards, deleting
    // item 1 would move item 2 into its place and the loop would skip it.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (list->Selected(i)) list->Items().Delete(i);
}

void TFrame13::tnvspeedbut1Click() {
    std::string word;
    if (!InputQuery("Search term entry", "Please enter search term", word) || word.empty()) return;
    // The term joins the environment's master keywords first, so that the refill shows it. Without
    // an environment it still reaches the search list.
    if (env_) env_->AMasterKeyWords.Add(word);
    refillList1();
    if (list2->Items().IndexOf(word) < 0) list2->Items().Add(word);
}

// Builds the playlist name from the terms: words "cat" and "dog" with exclusion "fox" give "Search
// Results -cat,dog NOT fox". Without exclusions the NOT part is left out.
std::string TFrame13::ResultsName(const TStringList& words, const TStringList& exclusions) {
    std::string name = "Search Results -" + joined(words);
    if (exclusions.Count() > 0) name += " NOT " + joined(exclusions);
    return name;
}

// Returns the new playlist item, or null if there was no term in simple mode, no root playlist, no
// match, or the user declined to save. Callers therefore cannot take null to mean that nothing was
// found.
tNVPlayItem* TFrame13::Search(bool simple) {
    // 1. The words and the exclusions.
    TStringList words, exclusions;
    if (simple) {
        const std::string text = Edit1->Text();
        if (text.empty()) {
            ShowMessage("nothing entered");
            return nullptr;
        }
        words.Add(text);  // one term, blanks and all
    } else {
        // Copies are taken, so the search works on its own lists and not on those in the list
        // boxes.
        words = list2->Items().List();
        exclusions = List4->Items().List();
    }
    auto* root = env_ ? dynamic_cast<tNVPlayList*>(env_->APlaylist) : nullptr;
    if (!root) return nullptr;
    // 2. and 3.
    const std::string name = ResultsName(words, exclusions);
    // Index 0 of each group is the wider or stricter default: all fields, all words. Simple mode
    // fixes these values whatever the groups show; with its single term, "all" and "any" amount to
    // the same.
    const bool allFields = simple || rg5->ItemIndex() == 0;
    const bool openOnly = !simple && rg4->ItemIndex() == 1;
    const bool allWords = simple || rg3->ItemIndex() == 0;
    std::vector<tNVPlayItem*> found;
    root->SearchFor(words, exclusions, allFields, openOnly, allWords, found);
    // 4. and 5.
    const std::string count = Format("%d items found.", {static_cast<int>(found.size())});
    tNVPlayItem* results = nullptr;
    if (found.empty()) {
        ShowMessage(count);
    } else if (MessageDlg(count + "\n" + " Do you want to save the results as a playlist?",
                          TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
        results = new tNVPlayItemPL(env_, "", root, "General", name);
        root->Move(results, 0);
        results->TypeTag = "sr";
        // The matches stay in their own lists; one that is freed leaves this one.
        for (tNVPlayItem* item : found) results->SubList->AddReference(item);
        // Saving comes after the loop so that the saved playlist includes every reference.
        results->SubList->SavePL();
    }
    // 6.
    env_->Request(this, reqrefresh);
    // The refresh request above is made even when nothing matched or the user said no; env_ cannot
    // be null there, as root was obtained through it.
    return results;
}

}  // namespace orv
