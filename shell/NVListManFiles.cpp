// The list manager's contents panel and its file opening: the receiving
// playlist, one play item per file by its extension, new playlists, stores,
// random lists and sub-lists.
#include <algorithm>
#include <chrono>
#include <random>

#include "collection/NVEnvironment.h"
#include "collection/NVFolderInfo.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "shell/NVContentsPage.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"

namespace orv {

namespace {

// Upper bound for RandomPl: with 620 items found it lists 500, with 80 found it lists all 80.
constexpr int kMostRandomItems = 500;
const char* const kStoreFileKey = "00000D";

bool isFolderItem(const tNVPlayItem* item) { return item && item->SubList && item->SubList->IsFolderList(); }

// Gathers the playable items below `list`, in list order, by recursing into its open sub-lists.
// The list passed in is read whether or not it is open itself, so RandomPl can start at the root.
// `found` is only appended to.
void collectOpen(tNVPlayList& list, std::vector<tNVPlayItem*>& found, int depth) {
    if (depth > 256) return;
    for (tNVPlayItem* item : list.Items()) {
        // This test comes before the sub-list test, so a locked list hides everything inside it as
        // well.
        if (item->Locked || item->TypeTag == "t/n") continue;
        if (item->SubList) {
            // A sub-list is never collected as an item; at most its contents are. Closed lists and
            // search results add nothing. IsCircular keeps a list that contains itself from being
            // entered again, and the depth limit bounds the recursion in any case.
            if (item->SubList->Open && !item->SubList->IsSearchResult() && !list.IsCircular(item))
                collectOpen(*item->SubList, found, depth + 1);
            continue;
        }
        found.push_back(item);
    }
}

}  // namespace

// ---------------------------------------------------------------- the contents panel

void tNVListManager::makeContentsPanel() {
    // The panel goes into the contents page's own area when that page is of the expected class,
    // otherwise into the picture area. If neither cast succeeds, parent stays null and SetParent
    // is skipped.
    TWinControl* parent = nullptr;
    if (auto* strip = dynamic_cast<tNVContentsPage*>(env_->AContentsPage))
        parent = strip->ContentsArea();
    else
        parent = dynamic_cast<TWinControl*>(env_->APicArea);
    contents_ = new tNVListbox1(parent, root_, env_);
    if (parent) contents_->SetParent(parent);
    contents_->SetAlign(TAlign::alClient);
    contents_->Column = dynamic_cast<TControl*>(env_->AContentsArea);
    contents_->Hide();
    // The hook is looked up when the panel calls, not now, so a hook assigned after this method
    // has run still takes effect.
    contents_->FitColumn = [this] {
        if (hooks.FitContentsArea) hooks.FitContentsArea();
    };
    contents_->HideTarget = [this] {
        if (hooks.HideTarget) hooks.HideTarget();
    };
    env_->AContentsPanel = contents_;

    // The hooks below capture the bare panel pointer, so they may be called only while this panel
    // exists. Whoever destroys or replaces it has to reset them too.
    tNVListbox1* panel = contents_;
    // The flag is turned round: a full refresh, RefreshContents(true), becomes Rebuild(false).
    hooks.RefreshContents = [panel](bool full) { panel->Rebuild(!full); };
    hooks.ContentsPlayInt = [panel](int code) { panel->PlayInt(code); };
    hooks.PlayContentsCurrent = [panel] { panel->PlayCurrent(); };
    hooks.HighlightItem = [panel](tNVPlayItem* item) { panel->SetCurrent(item); };
    hooks.IsSelected = [panel](tNVPlayItem* item) { return panel->IsSelected(item); };
    hooks.SelectPage = [panel](bool select) { panel->selectapage(select); };
}

// Null until makeContentsPanel has run. The vector belongs to the panel and is live: code that
// changes lists while walking it takes a copy first, and Getthumbs deliberately removes entries
// from it.
std::vector<tNVPlayItem*>* tNVListManager::selection() const {
    return contents_ ? contents_->SelectedItems() : nullptr;
}

tNVPlayItem* tNVListManager::GetFirstSelected() const {
    const std::vector<tNVPlayItem*>* s = selection();
    return s && !s->empty() ? s->front() : nullptr;
}

// ---------------------------------------------------------------- opening files

void tNVListManager::OpenStuff(const TStringList& files, bool save, tNVPlayItem* preset) {
    // Without a preset the user is opening files: the receiver is looked up or made, opened and
    // shown. With a preset its list is filled without any refresh here.
    const bool fromUser = preset == nullptr;
    tNVPlayItem* target = GetTargetList(preset);
    if (!target || !target->SubList) return;
    tNVPlayList* list = target->SubList.get();
    MakePlayItems(files, list, "");
    if (fromUser) list->SetOpen(true);
    // This looks at the whole list, not at what was just added, so a receiver with older items
    // stays even if no file was usable. Once FreeItem has run, neither target nor list may be
    // used, and nothing below does so.
    if (list->Count() == 0) {
        // A receiver that got nothing goes again.
        if (root_->IndexOf(target) >= 0) root_->FreeItem(target);
        // The number becomes free again: if "new stuff 3" goes, the next receiver is again "new
        // stuff 3".
        if (newStuff_ > 0) --newStuff_;
    } else if (save) {
        if (fromUser) RefreshList(true);
        list->SavePL();
    }
    if (fromUser) RefreshList(true);
}

// Finds the receiver in a fixed order: the preset, a top-level list already marked NewFilesTarget,
// an unmarked list the user agrees to, and finally a new marked playlist. The result is therefore
// never null, and only the root's direct items are searched.
tNVPlayItem* tNVListManager::GetTargetList(tNVPlayItem* preset) {
    if (preset) return preset;
    if (!firstTarget_) {
        setuplists();
        firstTarget_ = true;
    }
    tNVPlayItem* target = nullptr;
    tNVPlayItem* candidate = nullptr;
    const std::vector<tNVPlayItem*>& items = root_->Items();
    // Walks from the end, so the last marked list wins. With A plain, B marked and C plain, C is
    // noted as candidate, then B is found and no question is asked.
    for (size_t i = items.size(); i-- > 0;) {
        tNVPlayItem* item = items[i];
        if (item->NewFilesTarget && item->SubList) {
            target = item;
            break;
        }
        // Stores, folder lists and lists tagged "sr" are not offered to the user. A list that is
        // already marked is taken above without this test.
        if (!candidate && item->SubList && item->TypeTag != "cdb" && !isFolderItem(item) && item->TypeTag != "sr")
            candidate = item;
    }
    if (!target && candidate) {
        if (MessageDlg("use playlist " + candidate->Name + " for new stuff??", TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
            // The mark makes the next call find this list directly, without asking again.
            candidate->NewFilesTarget = true;
            target = candidate;
        }
    }
    if (!target) {
        ++newStuff_;
        target = new tNVPlayItemPL(env_, "", root_, "General", "new stuff " + IntToStr(newStuff_));
        target->NewFilesTarget = true;
    }
    return target;
}

// Makes one item per usable entry and returns the last one made, or null if there was none. A null
// list means the root.
tNVPlayItem* tNVListManager::MakePlayItems(const TStringList& files, tNVPlayList* list, const std::string& name) {
    if (!list) list = root_;
    // When the destination is the receiver of new files, stores, folders and playlists go to the
    // root and only the other files go into the receiver. For any other destination both go to the
    // same list.
    tNVPlayList* forLists = list->OwnerItem && list->OwnerItem->NewFilesTarget ? root_ : list;
    // A name puts a new playlist in between: it is made in forLists, and from then on everything
    // goes into it, sub-lists included.
    if (!name.empty()) {
        auto* holder = new tNVPlayItemPL(env_, "", forLists, "General", name);
        list = forLists = holder->SubList.get();
    }
    tNVPlayItem* last = nullptr;
    for (int i = 0; i < files.Count(); ++i) {
        std::string path;
        bool folder = false;
        if (!ParseFileEntry(files[i], path, folder)) continue;
        const std::string itemName = ExtractFileName(folder ? NormalFolder(path) : path);
        if (itemName.empty()) continue;
        const tNVFileKind kind = FileKindOf(ExtractFileExt(path), folder, env_->extpic);
        // The try block is inside the loop, so a file that fails is logged and the next one is
        // still handled; `last` then keeps the item made before it.
        try {
            switch (kind) {
                case tNVFileKind::Store: {
                    if (!FileExists(path)) continue;
                    // A store that is already open is reused: only a new item pointing to it is
                    // made.
                    if (env_->ARepList.IndexOf(path) < 0) {
                        // The unique_ptr holds the store until Open has succeeded, so a failed or
                        // throwing Open destroys it here. After the release it must not be freed
                        // by this code.
                        auto store = std::make_unique<tNVRepositoryTable>(env_);
                        if (!store->Open(path)) continue;
                        store.release();  // the environment's store list frees it
                    }
                    last = new tNVPlayItemcdb(env_, kStoreFileKey, forLists, path, itemName);
                    break;
                }
                case tNVFileKind::Folder:
                case tNVFileKind::FolderInfo:
                    last = MakeFileItem(kind, env_, path, forLists, itemName);
                    break;
                case tNVFileKind::Playlist:
                    last = MakeFileItem(kind, env_, path, forLists, itemName);
                    // Playlists whose path contains "tempczz" are kept out of the recent list.
                    if (path.find("tempczz") == std::string::npos) env_->AddRecentList(path);
                    // A playlist is toggled at once only if it was the single entry given; with
                    // several, each stays as it was made.
                    if (files.Count() == 1) last->Toggle(forLists, false, false);
                    break;
                default:
                    last = MakeFileItem(kind, env_, path, list, itemName);
                    break;
            }
        } catch (const std::exception& e) {
            env_->Diag("can't make an item of " + path + ": " + e.what());
        }
    }
    return last;
}

// ---------------------------------------------------------------- new lists

void tNVListManager::newpl(bool ask) {
    auto* item = new tNVPlayItemPL(env_, "", root_, "General", "Temp List");
    // Has to be set before SavePL below, so that this save already runs under the new setting.
    if (!ask) item->SubList->SaveQuestion = tNVPlayList::sqNeverAsk;
    item->SubList->SavePL();
    RefreshList(true);
    // Other lists keep their marks. GetTargetList takes the marked list nearest the end of the
    // root.
    item->NewFilesTarget = true;
}

void tNVListManager::NewDataBase() {
    TSaveDialogOptions o;
    o.title = "Create New Database";
    o.filter = "table (*.db)|*.db";
    o.filterIndex = 1;
    o.initialDir = env_->initialdir;
    o.overwritePrompt = true;
    if (!Dialogs().SaveDialog(o) || o.fileName.empty()) return;
    env_->AddRecentFolder(ExtractFilePath(o.fileName));
    // The extension is forced: "photos.txt" becomes "photos.db", and the store and its item both
    // use that name.
    const std::string file = ChangeFileExt(o.fileName, ".db");
    auto store = std::make_unique<tNVRepositoryTable>(env_);
    store->Open(file);
    store.release();  // the environment's store list frees it
    auto* item = new tNVPlayItemcdb(env_, kStoreFileKey, root_, file, ExtractFileName(file));
    item->Toggle(root_, false, false);
    RefreshList(false);
}

void tNVListManager::RandomPl() {
    auto* item = new tNVPlayItemPL(env_, "", root_, "General", "random pl");
    const bool all = MessageDlg("Press :\n   Yes - to use items from ALL available playlists, \n   No  - to use items "
                                "from only the open playlists.",
                                TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes;
    std::vector<tNVPlayItem*> found;
    if (all) {
        const TStringList none;
        root_->SearchFor(none, none, false, false, true, found);
    } else {
        collectOpen(*root_, found, 0);
    }
    // Seeded from the clock, so repeated runs give different lists.
    std::mt19937 gen(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<tNVPlayItem*> picked;
    for (int k = 0; k < kMostRandomItems && !found.empty(); ++k) {
        const int top = static_cast<int>(found.size()) - 2;
        const int index = top <= 0 ? 0 : std::uniform_int_distribution<int>(0, top)(gen);
        picked.push_back(found[static_cast<size_t>(index)]);
        // Removing the pick from the pool means no entry is drawn twice and lets the loop end
        // early when the pool runs out.
        found.erase(found.begin() + index);
    }
    // The random list shows the picked items without owning them: they stay
    // in their own lists, and one that is freed leaves the random list.
    for (tNVPlayItem* source : picked) item->SubList->AddReference(source);
    // The tag keeps GetTargetList from offering this list as a receiver for new files.
    item->TypeTag = "sr";
    RefreshList(true);
}

void tNVListManager::CollapseItems() {
    std::vector<tNVPlayItem*>* sel = selection();
    if (!sel || sel->empty()) {
        ShowMessage("no items selected");
        return;
    }
    tNVPlayItem* first = GetFirstSelected();
    if (!first || !first->OwnerList) {
        ShowMessage("Sorry, didn't work - try again");
        return;
    }
    // Owner, position and store are noted before the new item joins the list, because adding it
    // may shift what is read here.
    tNVPlayList* owner = first->OwnerList;
    const int position = owner->IndexOf(first);
    const std::string store = first->StoreName;
    std::string name = "sub list " + IntToStr(subLists_);
    tNVPlayItem* made = nullptr;
    // In a store's category list the sub-list becomes a category with a title from the user.
    // Cancelling or an empty title returns before anything is made. Elsewhere an embedded playlist
    // gets a numbered name.
    if (owner->IsStoreCategoryList()) {
        std::string title = name;
        if (!InputQuery("New category", "Please enter a title:", title) || title.empty()) return;
        made = new tNVPlayItemcdb(env_, "", owner, store, title);
    } else {
        made = new tNVPlayItemPL(env_, "", owner, store, name);
        made->SubList->Embedded = true;
    }
    // The new list takes the place of the first selected item: if that was at index 3, the
    // sub-list moves to 3.
    owner->Move(made, position);
    made->SubList->SavePL();
    made->SaveinfoNow(0, false);
    // A copy, because `sel` is the panel's live selection and moving items between lists can
    // change it during the transfer.
    const std::vector<tNVPlayItem*> moving = *sel;
    made->SubList->Takeover(nullptr, moving, true, false, true);
    RefreshList(true);
    // Counted only after success, so a cancelled title does not use up a number.
    ++subLists_;
}

}  // namespace orv
