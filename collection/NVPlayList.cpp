/*
 * Keeps ordered lists of play items, fills them from record lines or a folder scan, turns them
 * into display rows and saves them. A list owns what Add puts in and merely points at what
 * AddReference puts in; the item vector, the member set and the reference set must change
 * together. ReadInTheRecords builds items and nested lists, AddtoList walks the tree and reads
 * sub-lists on demand, and SavePL writes through the owner item's store, refusing where a list was
 * not read or a folder not scanned. Folder lists add populate, which matches items with the disk
 * and makes new ones through the helpers near the end. Deleting an item takes it out of its list,
 * so loops that may free items run over copies.
 */
#include "collection/NVPlayList.h"

#include <algorithm>

#include <unordered_map>

#include "collection/NVEnvironment.h"
#include "collection/NVFolderInfo.h"
#include "collection/NVKeyRing.h"
#include "collection/NVMetaData.h"
#include "collection/NVNodes.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "collection/nvText.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Format.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {
/// Nesting of embedded lists being read now (a hostile file cannot recurse
/// without bound).
int readDepth = 0;
}  // namespace

tNVPlayList::tNVPlayList(tNVEnvironment* env, tNVPlayItem* owner, const std::string& name)
    : Environment(env), OwnerItem(owner), Name(name) {}

tNVPlayList::~tNVPlayList() { Clear(); }

int tNVPlayList::IndexOf(const tNVPlayItem* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// An item can stand in a list only once: a failed insert into the member set makes a second Add do
// nothing. Being added makes this list the owner, and Clear will delete the item.
void tNVPlayList::Add(tNVPlayItem* item) {
    if (!item || !members_.insert(item).second) return;
    items_.push_back(item);
    item->OwnerList = this;
}

// OwnerList stays as it is, because another list owns the item. The entry in referrers_ is the
// back link by which the item knows the lists that point at it.
void tNVPlayList::AddReference(tNVPlayItem* item) {
    if (!item || !members_.insert(item).second) return;
    items_.push_back(item);
    refs_.insert(item);
    item->referrers_.push_back(this);
}

namespace {

void eraseFromEnd(std::vector<tNVPlayItem*>& items, const tNVPlayItem* item) {
    // Items leave mostly from the end (freeing a list, a scan): look there first.
    auto it = std::find(items.rbegin(), items.rend(), item);
    // A reverse iterator's base lies one element behind it, so stepping on once before taking the
    // base gives the element itself.
    if (it != items.rend()) items.erase(std::next(it).base());
}

void dropReferrer(std::vector<tNVPlayList*>& referrers, const tNVPlayList* list) {
    auto it = std::find(referrers.begin(), referrers.end(), list);
    if (it != referrers.end()) referrers.erase(it);
}

}  // namespace

// Takes the item out without freeing it; a caller that removes an owned item becomes responsible
// for it. The item is only looked into once the member set has confirmed it, so a stale pointer
// just gives false.
bool tNVPlayList::Remove(tNVPlayItem* item) {
    if (members_.erase(item) == 0) return false;
    eraseFromEnd(items_, item);
    if (refs_.erase(item) != 0)
        dropReferrer(item->referrers_, this);
    else if (item->OwnerList == this)
        item->OwnerList = nullptr;
    return true;
}

// Drops a reference from this side only. Unlike Remove it leaves the item's referrers_ untouched,
// and an owned item is not affected at all.
void tNVPlayList::forget(tNVPlayItem* item) {
    if (refs_.erase(item) == 0) return;
    members_.erase(item);
    eraseFromEnd(items_, item);
}

void tNVPlayList::Move(tNVPlayItem* item, int index) {
    int i = IndexOf(item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    // The index counts in the list without the item: moving A to 2 in A, B, C gives B, C, A.
    // Values outside the range go to the nearest end.
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, item);
}

// Deletes owned items and only unlinks references. The loop asks for the last item afresh each
// time, as freeing one item can take others out.
void tNVPlayList::Clear() {
    while (!items_.empty()) {
        tNVPlayItem* item = items_.back();
        items_.pop_back();
        members_.erase(item);
        if (refs_.erase(item) != 0) {
            dropReferrer(item->referrers_, this);
            continue;
        }
        // The item is already out of the vector and the sets; with no owner left, its destruction
        // does not reach back into this list.
        item->OwnerList = nullptr;
        delete item;
    }
}

namespace {

// Sub-lists deeper than this are not flattened or toggled further: no real
// tree comes near it, and it bounds the stack whatever the files say.
constexpr int kMaxShownDepth = 256;
// Shared by Toggle, AddtoList and ReadSubListsForSaving, so their nesting adds up when one runs
// inside another.
int shownDepth = 0;

// Counts down again on every way out of the function, exceptions included.
struct DepthGuard {
    int& d;
    explicit DepthGuard(int& depth) : d(depth) { ++d; }
    ~DepthGuard() { --d; }
};

std::unordered_map<const tNVEnvironment*, std::vector<tNVPlayItem*>>& pageLists() {
    static std::unordered_map<const tNVEnvironment*, std::vector<tNVPlayItem*>> lists;
    return lists;
}

// Null when there is no environment or its playlist object is of another class, so callers have to
// test the result.
tNVPlayList* rootList(tNVEnvironment* env) { return env ? dynamic_cast<tNVPlayList*>(env->APlaylist) : nullptr; }

// Callers rely on this test before they treat the sub-list as a tNVPlayListdir: refresh casts
// without a further check.
bool isFolderItem(const tNVPlayItem* item) {
    return item->TypeTag == "pl" && item->SubList && item->SubList->IsFolderList();
}

// The number of record lines the item writes (with its record start line).
int recordLines(tNVPlayItem& item) {
    // Builds the record in memory as a save would, only to count its lines; nothing is written.
    tNVMetaData meta(item.Environment, "General");
    meta.ItemToMeta(item);
    TStringList lines;
    meta.MetaToSlist(lines);
    return lines.Count();
}

}  // namespace

// Asking creates an empty list for an environment not seen before. The reference is dead once
// ClearThumbPages has run for that environment.
std::vector<tNVPlayItem*>& ThumbPages(const tNVEnvironment* env) { return pageLists()[env]; }

void ClearThumbPages(const tNVEnvironment* env) { pageLists().erase(env); }

// Skips to a record start, lets the meta data take the record, then descends if the record opens a
// list. The return value is the index after the list's end mark, which tells the outer call where
// to go on, or the line count when no end mark came.
int tNVPlayList::ReadInTheRecords(const TStringList& lines, IProgress* progress, const std::string& category,
                                  int start) {
    int n = lines.Count();
    int i = std::max(start, 0);
    // Only an outermost read from the first line starts a new problem list; a nested read must not
    // wipe what was collected before it.
    if (i == 0 && readDepth == 0) ReadProblems.clear();
    // Folder lists live on while one list is read: nothing read here frees one.
    tNVPlayList* lastMatchList = nullptr;
    while (i < n) {
        if (progress) progress->SetPosition(i);
        bool record = false;
        while (i < n) {
            const std::string& line = lines[i];
            // Taken as unsigned because the marks lie above 127 and a plain char could be
            // negative, so that no comparison would match.
            unsigned char tag = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
            ++i;
            if (tag == mtRecordStart) {
                record = true;
                break;
            }
            // The first folder line wins, and a folder already set is never replaced by the file.
            if (tag == mtFolder && IsFolderList() && Folder.empty())
                Folder = nvText::UnescapeLineBreaks(std::string_view(line).substr(1));
            if (tag == mtListEnd) return i;
        }
        // A start mark on the very last line has no record behind it and counts as a list cut
        // short.
        if (!record || i >= n) break;
        tNVMetaData meta(Environment, category);
        i = meta.SlistToMeta(lines, i, &ReadProblems);
        tNVPlayItem* item = meta.MetaToItem(this);
        if (item && PlayItemServices().UnlockItem) PlayItemServices().UnlockItem(*item);
        // Only single files in ordinary playlists are matched. Folder lists are the targets of the
        // matching, and items that own a list have no texts to hand over this way.
        if (item && !IsFolderList() && !IsStoreCategoryList() && !item->OwnsList) {
            // The item of an open folder list that holds the same file takes
            // over the record just read, so both show the same texts. The
            // folder list of the last match is looked in first.
            const std::string file = item->GetFileName();
            tNVPlayItem* match = nullptr;
            tNVPlayList* root = rootList(Environment);
            if (root && root != this && !file.empty()) {
                if (lastMatchList) match = lastMatchList->DoIown(file, true);
                for (tNVPlayItem* f : root->Items()) {
                    if (match) break;
                    // Closed folder lists are passed over, and the list of the last match has just
                    // been searched.
                    if (!isFolderItem(f) || !f->SubList->Open || f->SubList.get() == lastMatchList) continue;
                    match = f->SubList->DoIown(file, true);
                }
            }
            // The texts are copied into the folder's item; the item just read stays in this list
            // as well.
            if (match && match != item) {
                lastMatchList = match->OwnerList;
                item->CopyMeTo(*match);
                if (Environment) Environment->Diag("absorbing data for " + file);
            } else if (Environment) {
                Environment->Diag("could not update " + file);
            }
        }
        if (meta.OpensEmbeddedList() && readDepth < kMaxListDepth) {
            ++readDepth;
            if (item && item->SubList) {
                // Tells SavePL that this list has no file of its own and is written with the list
                // around it.
                item->SubList->Embedded = true;
                i = item->SubList->ReadInTheRecords(lines, progress, category, i);
                for (auto& p : item->SubList->ReadProblems) ReadProblems.push_back(p);
                item->SubList->ReadProblems.clear();
                // Keeps AddtoList from reading the list again through Read, since its records have
                // just come from the enclosing file.
                item->SubList->ReadFlag = true;
            } else {
                // The record made no item: its sub-list is read and dropped,
                // so its records do not land in this list.
                tNVPlayList dropped(Environment, nullptr, meta.Name);
                i = dropped.ReadInTheRecords(lines, progress, category, i);
            }
            --readDepth;
        }
    }
    // Reached only without an end mark, and only the outermost call reports it, so a cut inside
    // nested lists gives one entry. TellReadProblems looks for the words "end line" in this text;
    // keep the two in step.
    if (readDepth == 0)
        ReadProblems.push_back(tNVReadProblem{n, "the list has no end line: the file may be cut short"});
    return n;
}

// A reference merely leaves the list. An owned item is taken out first, then the environment is
// told while the item still exists, and only then is it deleted. An item that is not in the list
// is left alone.
void tNVPlayList::FreeItem(tNVPlayItem* item) {
    if (!item) return;
    if (RefersTo(item)) {
        Remove(item);
        return;
    }
    if (!Remove(item)) return;
    if (Environment) Environment->Request(item, 8);
    delete item;
}

bool tNVPlayList::IsSearchResult() const { return OwnerItem && OwnerItem->TypeTag == "sr"; }
bool tNVPlayList::IsPrintJobList() const { return OwnerItem && OwnerItem->TypeTag == "pj"; }

void tNVPlayList::SetOpen(bool open) {
    Open = open;
    if (open) UnlockItems();
}

void tNVPlayList::UnlockItems() {
    const auto& unlock = PlayItemServices().UnlockItem;
    if (!unlock) return;
    // Runs over a copy because the installed function is free to change the list.
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_))
        if (item->Locked) unlock(*item);
}

// Thumbnail pages do not count, so a list with nothing but pages and locked items gives false.
bool tNVPlayList::AnyUnlocked() const {
    for (const tNVPlayItem* item : items_)
        if (item->TypeTag != "t/n" && !item->Locked) return true;
    return false;
}

void tNVPlayList::Read() {
    if (OwnerItem) {
        const std::string file = OwnerItem->GetFileName();
        if (!file.empty() && FileExists(file)) {
            if (tNVRepository* store = OwnerItem->GetLoadedStore()) {
                store->ReadPL(file, *this);
                TellReadProblems(file);
            }
        }
    }
    // Set even when there was no file or no store, so AddtoList does not try again on each build
    // of the rows.
    ReadFlag = true;
}

// Quotes the first problem but decides on a message box by the last one, because ReadInTheRecords
// adds the missing end line after all others.
void tNVPlayList::TellReadProblems(const std::string& file) {
    if (ReadProblems.empty()) return;
    const std::string text = "The playlist file " + file + " could not be read whole (line " +
                             IntToStr(ReadProblems.front().Line) + ": " + ReadProblems.front().Text +
                             "). What it holds up to there is shown; the file is left as it is.";
    if (Environment) Environment->Diag(text);
    // Lines passed over are only logged; a file cut short is told.
    if (ReadProblems.back().Text.find("end line") != std::string::npos) ShowMessage(text);
}

// Climbs from the list to its owner item, from there to the list that owns that item, and so on.
// The nearest owner comes first in the result.
std::vector<tNVListLink> tNVPlayList::Ancestors() const {
    std::vector<tNVListLink> chain;
    const tNVPlayList* list = this;
    // Bounded: a chain of owners can only be as long as the lists alive.
    for (int guard = 0; list && list->OwnerItem && guard < 100000; ++guard) {
        const tNVPlayItem* owner = list->OwnerItem;
        chain.push_back(tNVListLink{owner, owner->GetFileName(), owner->LoadedStoreName});
        list = owner->OwnerList;
        // Stops when the climb has come back to its starting point.
        if (list == this) break;
    }
    return chain;
}

// Compares the item with the owners above this list. An item without a sub-list cannot close a
// circle.
bool tNVPlayList::IsCircular(const tNVPlayItem* item) const {
    if (!item || !item->SubList) return false;
    return IsCircularLink(tNVListLink{item, item->GetFileName(), item->LoadedStoreName}, Ancestors());
}

// Searches depth first with its own stack instead of recursion. References can lead to the same
// list twice, so lists already seen are skipped. Sub-lists of search results are not entered,
// since they only point at items that live elsewhere.
tNVPlayList* tNVPlayList::FindItem(const tNVPlayItem* item) {
    std::vector<tNVPlayList*> work{this};
    std::vector<const tNVPlayList*> seen;
    while (!work.empty()) {
        tNVPlayList* l = work.back();
        work.pop_back();
        if (std::find(seen.begin(), seen.end(), l) != seen.end()) continue;
        seen.push_back(l);
        if (l->members_.count(item)) return l;
        // Pushed last to first, so the first sub-list is popped and searched first.
        for (auto it = l->items_.rbegin(); it != l->items_.rend(); ++it)
            if ((*it)->SubList && !(*it)->SubList->IsSearchResult()) work.push_back((*it)->SubList.get());
    }
    return nullptr;
}

tNVPlayItem* tNVPlayList::DoIown(const std::string& fileName, bool descend) {
    std::vector<tNVPlayList*> work{this};
    while (!work.empty()) {
        tNVPlayList* l = work.back();
        work.pop_back();
        if (l->Environment)
            l->Environment->Diag(Format("looking in %s (%d items)", {l->Folder, l->Count()}));
        // A quick prefix test: a list for /p/a is passed over when /p/b/x.jpg is wanted. It lets
        // /p/ab/x.jpg through, which costs a futile look but no wrong match, as the full names are
        // compared below.
        if (l->IsFolderList() && fileName.compare(0, l->Folder.size(), l->Folder) != 0) continue;
        std::vector<tNVPlayList*> below;
        for (tNVPlayItem* item : l->items_) {
            if (item->GetFileName() == fileName) return item;
            if (descend && isFolderItem(item)) below.push_back(item->SubList.get());
        }
        // The items of a list are all compared before its sub-folders are searched, and those come
        // in list order.
        for (auto it = below.rbegin(); it != below.rend(); ++it) work.push_back(*it);
    }
    return nullptr;
}

void tNVPlayList::refresh() {
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_))
        if (isFolderItem(item)) static_cast<tNVPlayListdir*>(item->SubList.get())->populate();
}

// Plays the first page numbered `page` or higher and stops there, so a page that no longer exists
// gives way to the next one.
void tNVPlayList::Replay(int page, bool show) {
    for (tNVPlayItem* item : items_) {
        auto* thumb = dynamic_cast<tNVPlayItemThumb*>(item);
        if (thumb && thumb->PageNumber >= page) {
            thumb->Play(this, true, false, show, false, false);
            return;
        }
    }
}

void tNVPlayList::Toggle(bool recurse, bool flag) {
    SetOpen(!Open);
    // Closing goes down whatever the caller asked, since AddtoList goes by the Open flag of the
    // list in hand and would still show the rows of an open list below a closed one.
    if (!Open) recurse = true;
    if (Environment) Environment->Diag("toggle " + Folder);
    if (!recurse || shownDepth >= kMaxShownDepth) return;
    DepthGuard depth(shownDepth);
    for (size_t k = items_.size(); k-- > 0;) {
        // Toggling a sub-list can shrink this one, so the index is checked again on each round.
        if (k >= items_.size()) continue;
        tNVPlayItem* item = items_[k];
        if (!item->SubList || IsCircular(item)) continue;
        // Only sub-lists in the other state are toggled; toggling one that already agrees would
        // turn it the wrong way.
        if (item->SubList->Open != Open) item->SubList->Toggle(recurse, flag);
    }
}

// Adds a row for each item to show and descends into sub-lists, rebuilding the pages and the shown
// count on the way. A closed list adds no rows of its own unless forced, yet its pages, count and
// sub-lists are still worked through.
void tNVPlayList::AddtoList(TStringList& lines, const std::string& prefix, bool force) {
    tNVEnvironment* env = Environment;
    if (env && env->closing) return;
    if (shownDepth >= kMaxShownDepth) return;
    DepthGuard depth(shownDepth);

    // 1. Pages are made afresh; a search result drops what is gone.
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_))
        if (item->TypeTag == "t/n") delete item;  // takes itself out
    if (IsSearchResult()) {
        if (tNVPlayList* root = rootList(env)) {
            // Only entries that stand for items of other lists can be gone;
            // what this list owns itself stays.
            for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_))
                if (item->OwnerList != this && !root->FindItem(item)) Remove(item);
        }
    }

    // 2. Thumbnail pages.
    const bool printJob = IsPrintJobList();
    int pages = 0;
    if (env && env->autothumbs) {
        std::vector<tNVPageSlot> slots;
        slots.reserve(items_.size());
        for (const tNVPlayItem* item : items_)
            slots.push_back(item->Locked ? tNVPageSlot::Locked
                                         : (item->OwnsList ? tNVPageSlot::List : tNVPageSlot::Picture));
        // A print page holds as many pictures as its grid has cells, a thumbnail page as many as
        // fit the thumbnail grid.
        const int perPage = printJob ? PageCapacity(env->marginx, env->marginy) : PageCapacity(env->thumbsx, env->thumbsy);
        const std::vector<int> at = ThumbPagePositions(slots, perPage, printJob);
        // Goes from the last position to the first, so that inserting a page does not shift the
        // positions still to come. With pages at 0 and 9, the one at 9 goes in first and 0 still
        // holds.
        for (size_t k = at.size(); k-- > 0;) {
            tNVPlayItem* before = items_[static_cast<size_t>(at[k])];
            // The constructor is given this list and enters the page into it; Move then brings the
            // page to its place.
            auto* page = new tNVPlayItemThumb(env, "", this, before->StoreName, "dummy");
            page->PageNumber = static_cast<int>(k) + 1;
            page->PrintPage = printJob;
            Move(page, at[k]);
        }
        pages = static_cast<int>(at.size());
    }

    // 3. The shown count.
    int unlocked = 0;
    // Locked items get no row, so the closing branch must go to the last unlocked item, not to the
    // last one in the list.
    int lastShown = -1;
    for (size_t k = 0; k < items_.size(); ++k)
        if (!items_[k]->Locked) {
            ++unlocked;
            lastShown = static_cast<int>(k);
        }
    // The pages just made are unlocked items too: 12 unlocked entries with 2 pages among them show
    // as 10.
    ShownCount = unlocked - pages;

    // 4. The rows.
    const bool shown = Open || force;
    const int32_t ownerKey = OwnerItem ? OwnerItem->KeyNumber : 0;
    bool markedChanged = false;
    // Copied in the same order in which lastShown was found, so the index still fits while items
    // come and go.
    const std::vector<tNVPlayItem*> items(items_);
    for (size_t k = 0; k < items.size(); ++k) {
        tNVPlayItem* item = items[k];
        if (item->Locked) continue;
        const bool isPage = item->TypeTag == "t/n";
        // a. A scrambled list scrambles what is put into it, but only with a
        // key the ring knows: otherwise plain texts would be marked scrambled.
        if (ownerKey != 0 && item->KeyNumber == 0 && !isPage && !KeyRing().KeyByNumber(ownerKey).empty()) {
            item->KeyNumber = ownerKey;
            item->SaveinfoNow(0, false);
            Changed = true;
            markedChanged = true;
        }
        const bool last = static_cast<int>(k) == lastShown;
        const std::string code = RowCode(item->OwnsList, item->Playable, IsSearchResult(), prefix, last);
        std::string childPrefix = ChildPrefix(prefix, last);
        if (shown) {
            if (printJob) {
                // A print job list shows only its pages. Its pictures get no rows, and its
                // sub-lists are opened and keep the parent's prefix, so their pages stand on the
                // same level.
                if (isPage) lines.AddObject(code, item);
                if (item->SubList) {
                    item->SubList->SetOpen(true);
                    childPrefix = prefix;
                }
            } else {
                lines.AddObject(code, item);
            }
            if (isPage) {
                auto& list = ThumbPages(env);
                list.push_back(item);
                // The list of pages belongs to the environment and spans all lists, so the number
                // in the name runs on: the third page collected is "Pg 3 thumbs" even if it is the
                // first page of its own list.
                item->Name = printJob && OwnerItem ? OwnerItem->Name
                                                   : Format("Pg %d thumbs", {static_cast<int>(list.size())});
            }
        }
        if (!item->SubList) continue;
        // e. Sub-lists: a circular one is never read or followed.
        if (IsCircular(item)) {
            item->Name = CircularName(item->Name);
            continue;
        }
        tNVPlayList* sub = item->SubList.get();
        // A sub-list is read when first needed: when it is open, or when it hangs directly below a
        // category list or the environment's main list.
        if (!sub->ReadFlag && (IsStoreCategoryList() || sub->Open || (env && env->APlaylist == this))) sub->Read();
        if (item->FileName == "00000D") {
            lines.Clear();
            if (env) env->Request(this, 5);
            return;
        }
        sub->UnlockItems();
        sub->AddtoList(lines, childPrefix, force);
    }
    // One save after the loop covers all the items given a key above.
    if (markedChanged) SavePL();
}

// Decides whether the list needs a file at all, writes it through the owner item's store and, for
// a folder, puts a copy into the folder. True means that the list, or the one it is embedded in,
// reached the store; a failed folder copy does not change that. A folder not yet scanned is
// refused, as its list may not match the disk.
bool tNVPlayList::SavePL() {
    tNVEnvironment* env = Environment;
    // 1. and 2.
    if (IsFolderList() && !Scanned) return false;
    if (!OwnerItem) {
        Changed = false;
        return false;
    }
    // 3. Anything to save?
    OwnerItem->Changed = false;
    bool anything = !IsFolderList();
    // Works once: the request to keep the file is used up by this save.
    if (IsFolderList() && KeepFile) {
        anything = true;
        KeepFile = false;
    }
    if (!anything) {
        for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_)) {
            if (item->TypeTag == "t/n" || isFolderItem(item)) continue;
            // A folder's item counts only if its record has more than seven lines; one such item
            // is enough to keep the file.
            if (recordLines(*item) > 7) {
                anything = true;
                break;
            }
        }
    }
    const std::string file = OwnerItem->GetFileName();
    // 4. Nothing to save: no information file is kept, in the data folder
    // or in the folder (a stale one there would bring the old texts back).
    if (!anything) {
        if (!file.empty() && FileExists(file)) DeleteFile(file);
        if (IsFolderList() && !Folder.empty() && env) {
            const std::string inFolder = InFolderInfoFile(Folder, env->plname);
            if (FileExists(inFolder)) DeleteFile(inFolder);
        }
        Changed = false;
        return false;
    }
    // 5. and 6.
    if (IsSearchResult()) {
        Changed = false;
        return false;
    }
    // The records of an embedded list stand in the file of the list around it, so the save climbs
    // until it finds a list that is not embedded.
    if (Embedded && !IsStoreCategoryList())
        return OwnerItem->OwnerList ? OwnerItem->OwnerList->SavePL() : false;
    // A list never read from its file holds none of the file's records:
    // writing it would empty the file.
    if (!IsFolderList() && !ReadFlag && !Changed && !file.empty() && FileExists(file)) return false;
    // The store writes the file-backed sub-lists too; one never read would
    // be written empty over its file, so they are read first.
    ReadSubListsForSaving();
    // 7.
    if (env) env->Diag("saving " + OwnerItem->Name);
    tNVRepository* store = OwnerItem->GetLoadedStore();
    if (!store) return false;
    if (!store->SavePL(file, *this)) return false;
    // 8. The folder's own copy.
    if (IsFolderList() && env && !Folder.empty()) {
        const std::string inFolder = InFolderInfoFile(Folder, env->plname);
        const std::string bare = ExtractFileName(inFolder);
        env->Diag("saving " + bare);
        bool go = true;
        // Asks again until the right volume is in place or the user cancels. The home volume and
        // volumes without a label are never asked about.
        while (!env->OnHomeVolume(Folder) && !VolumeLabel.empty() && env->GetVolumeName(Folder) != VolumeLabel) {
            const std::string q = "Trying to save changes to " + bare + ". Please replace " +
                                  env->GetVolumeName(Folder) + " with volume " + VolumeLabel +
                                  " and press \"ok\" when ready";
            if (MessageBox(q, "", MB_OKCANCEL) != mrOk) {
                go = false;
                break;
            }
        }
        // The store has already written the list, so a cancel here still counts as saved; Changed
        // stays set.
        if (!go) return true;
        std::string failure;
        if (DirectoryWritable(Folder)) {
            // An exception becomes a text, so a failed folder copy cannot undo the success of the
            // store's own save.
            try {
                TStringList lines;
                store->WriteList(*this, lines, "General", inFolder);
                lines.SaveToFile(inFolder);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        } else {
            failure = "the folder cannot be written";
        }
        if (failure.empty()) {
            // A copy that succeeds arms the message again: the user is told once for each run of
            // failures, not on every save.
            FolderCopyFailureTold = false;
        } else {
            // The data folder's copy is whole and, being the newer, is what
            // the next reading takes; the user learns where the texts are.
            env->Diag("can't save " + inFolder + ": " + failure + "; its information stays in " + file);
            if (!FolderCopyFailureTold) {
                FolderCopyFailureTold = true;
                ShowMessage("The information file in the folder itself, " + inFolder + ", could not be written (" +
                            failure + "). The captions and keywords of the folder are kept in " + file +
                            " and are read from there.");
            }
        }
    }
    // 9. and 10.
    for (tNVPlayItem* item : items_) item->Changed = false;
    // A failed store write has returned further up, leaving the list marked as changed.
    Changed = false;
    const std::string owned = OwnerItem->GetFileName();
    // Only playlists in a file of their own join the recent lists; category lists, folder lists
    // and files with "tempczz" in the name stay out.
    if (env && owned.find("tempczz") == std::string::npos && !owned.empty() && !IsStoreCategoryList() &&
        !IsFolderList())
        env->AddRecentList(owned);
    return true;
}

// Embedded sub-lists need no reading, having come in with their owner, but they are still entered
// because they can hold lists with files of their own.
void tNVPlayList::ReadSubListsForSaving() {
    if (shownDepth >= kMaxShownDepth) return;
    DepthGuard depth(shownDepth);
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_)) {
        tNVPlayList* sub = item->SubList.get();
        if (!sub || item->TypeTag != "pl" || sub->IsFolderList() || IsCircular(item)) continue;
        if (!sub->Embedded && !sub->ReadFlag) sub->Read();
        sub->ReadSubListsForSaving();
    }
}

// ---------------------------------------------------------------- folder lists

void tNVPlayListdir::ReadFile(const std::string& fileName) {
    // An empty name means the owner item's own file; a given name is read instead of it.
    if (fileName.empty()) {
        tNVPlayList::Read();
    } else if (OwnerItem) {
        if (tNVRepository* store = OwnerItem->GetLoadedStore()) {
            store->ReadPL(fileName, *this);
            TellReadProblems(fileName);
        }
    }
    tNVEnvironment* env = Environment;
    if (env && !Folder.empty()) {
        VolumeLabel = env->GetVolumeName(Folder);
        const bool home = env->OnHomeVolume(Folder);
        // The name "xx" is treated as no name at all. The user is asked only when the folder has
        // items and is not on the home volume.
        if (VolumeLabel == "xx" && Count() > 0 && !home) {
            const tNVEnvironment::tNVVolume vol = env->VolumeOf(Folder);
            std::string label;
            // Only a name the user gave is written to the volume.
            if (InputQuery("The device in drive " + vol.root + "is unnamed",
                           "what name would you like?:..(use one you haven't used before)", label) &&
                !Trim(label).empty()) {
                env->setvolname(Folder, label);
                // Asked back from the environment instead of taking the typed text, so the label
                // is what the volume now reports.
                VolumeLabel = env->GetVolumeName(Folder);
            }
        }
        // From here on an empty label means unnamed; SavePL relies on this when it decides whether
        // to ask for a volume.
        if (VolumeLabel == "xx") VolumeLabel.clear();
        const tNVEnvironment::tNVVolume vol = env->VolumeOf(Folder);
        // A list for the root of a labelled volume shows the label in its name: label HOLIDAY on
        // /media/stick gives "HOLIDAY--/media/stick".
        if (!home && !VolumeLabel.empty() && !vol.root.empty() && NormalFolder(vol.root) == NormalFolder(Folder) &&
            OwnerItem)
            OwnerItem->Name = VolumeLabel + "--" + Folder;
    }
    ReadFlag = true;
}

// Scans the folder, deletes items whose files are gone and makes items for what is new. Items
// still present are kept with their texts, and Changed is set only if something came or went.
void tNVPlayListdir::populate() {
    tNVEnvironment* env = Environment;
    if (Folder.empty()) {
        Scanned = true;
        return;
    }
    if (!DirectoryExists(Folder)) {
        // An unmounted volume or a share that is away: keep every item and
        // stay unscanned, so that no save deletes the folder's information.
        if (env) {
            env->setstatus("Not available: " + Folder);
            env->Diag("not scanned, folder not available: " + Folder);
        }
        return;
    }
    const std::string mask = FolderScanMask(env ? env->extpic : std::string("*.jpg;"));
    if (env) {
        env->setstatus("Searching: " + Folder);
        env->Diag("Searching: " + Folder);
    }
    tnvNodeList nodes(Folder);
    nodes.PopulateFromDirectory(Folder, mask, false, 0, nullptr, false);
    // The scan's lines: 0xDD + path for each sub-folder, 0xDE + path for
    // each file (names with any bytes; these lines are never written).
    std::vector<std::string> scan;
    scan.reserve(nodes.items.size());
    // Finds a scan line by mark and path. The mark in front keeps a folder and a file of the same
    // path apart.
    std::unordered_map<std::string, size_t> where;
    where.reserve(nodes.items.size() * 2);
    for (const auto& node : nodes.items) {
        scan.push_back(std::string(1, node->IsList() ? char(mtRecordStart) : char(mtListEnd)) + node->path);
        where.emplace(scan.back(), scan.size() - 1);
    }
    std::vector<bool> taken(scan.size(), false);
    const std::vector<tNVPlayItem*> before(Items());
    for (size_t k = before.size(); k-- > 0;) {
        tNVPlayItem* item = before[k];
        if (item->TypeTag == "t/n") continue;
        const bool folder = isFolderItem(item);
        const std::string path = folder ? item->SubList->Folder : item->GetFileName();
        const std::string key = std::string(1, folder ? char(mtRecordStart) : char(mtListEnd)) + path;
        auto it = where.find(key);
        // An item the scan did not list may still be on the disk, for example a file type the mask
        // leaves out; only what is really gone is removed.
        const bool exists = it != where.end() || (folder ? DirectoryExists(path) : FileExists(path));
        if (it != where.end()) taken[it->second] = true;
        if (exists) continue;
        if (env) env->Diag("removing " + path);
        delete item;  // takes itself out
        Changed = true;
    }
    TStringList rest;
    for (size_t k = 0; k < scan.size(); ++k)
        if (!taken[k]) rest.Add(scan[k]);
    if (rest.Count() > 0) {
        Changed = true;
        if (env && env->OnRequest) {
            env->openfilelist.Clear();
            env->openfilelist.AddStrings(rest);
            // The receiving item is the sender's owner item: the environment
            // keeps no preset target of its own.
            env->Request(this, 29);
        } else {
            MakeItemsForFiles(rest, *this);
        }
        // When the new entries are as many as the items, as after a first scan, the order stays as
        // made. Otherwise new folders stand behind older items, so all folders are sorted by name
        // and moved to the front: b.jpg, Z, A becomes A, Z, b.jpg.
        if (rest.Count() != Count()) {
            std::vector<tNVPlayItem*> folders;
            for (tNVPlayItem* item : Items())
                if (isFolderItem(item)) folders.push_back(item);
            std::stable_sort(folders.begin(), folders.end(), [](const tNVPlayItem* a, const tNVPlayItem* b) {
                return CompareText(a->Name, b->Name) < 0;
            });
            for (size_t k = 0; k < folders.size(); ++k) Move(folders[k], static_cast<int>(k));
        }
    }
    // Only now may SavePL write or delete the folder's information; the return for a missing
    // folder leaves this unset.
    Scanned = true;
}

void tNVPlayListdir::Toggle(bool recurse, bool flag) {
    tNVEnvironment* env = Environment;
    if (env && !Folder.empty()) {
        const bool home = env->OnHomeVolume(Folder);
        std::string now = env->GetVolumeName(Folder);
        if (now == "xx") now.clear();
        // A label other than the one noted when the list was read means that another volume is in
        // place, so the sub-lists are toggled too.
        if (Scanned && !home && now != VolumeLabel) recurse = true;
        const tNVEnvironment::tNVVolume vol = env->VolumeOf(Folder);
        if (!home && !VolumeLabel.empty() && !vol.root.empty() && NormalFolder(vol.root) == NormalFolder(Folder) &&
            OwnerItem)
            OwnerItem->Name = VolumeLabel + "--" + Folder;
    }
    // A closed list is about to open, so it is matched with the disk first and the rows come from
    // the present content.
    if (!Open) populate();
    SetOpen(Open);
    tNVPlayList::Toggle(recurse, flag);
}

// ---------------------------------------------------------------- folder roots

void InstallFolderRoots(tNVEnvironment& env) {
    tNVEnvironment* e = &env;
    env.OnMakeFolderRoot = [e](const std::string& folder, const std::string& name) -> TObject* {
        tNVPlayList* root = rootList(e);
        if (!root) return nullptr;
        // The root list receives the item through the constructor and owns it; the caller gets a
        // pointer it must not delete.
        return new tNVPlayItemPLdir(e, "", folder, root, "General", name.empty() ? folder : name);
    };
    env.OnFreeFolderRoot = [e](const std::string& folder) {
        tNVPlayList* root = rootList(e);
        if (!root) return;
        // The root of exactly that folder, by its folder rather than its name
        // (a volume's label goes into the name): folders whose names differ
        // only in case are different folders here.
        const std::string wanted = NormalFolder(folder);
        for (tNVPlayItem* item : root->Items()) {
            if (!isFolderItem(item) || !item->SubList || NormalFolder(item->SubList->Folder) != wanted) continue;
            // The environment lets go of the root before it is deleted, as its pointer would
            // dangle afterwards.
            e->ForgetFolderRoot(item);
            root->FreeItem(item);
            // The loop must end here: FreeItem has changed the vector it runs over.
            return;
        }
    };
    env.OnRefreshFolderRoot = [](TObject* rootItem) {
        auto* item = dynamic_cast<tNVPlayItem*>(rootItem);
        if (item && item->SubList) item->SubList->refresh();
    };
}

// ---------------------------------------------------------------- items of files

bool ParseFileEntry(const std::string& entry, std::string& path, bool& folder) {
    // An entry may carry a mark in front of its path or be a bare path, which passes unchanged as
    // a file. The mark is cut off, so callers get the plain path.
    path = entry;
    folder = false;
    if (entry.empty()) return true;
    const auto mark = static_cast<unsigned char>(entry[0]);
    if (mark == 0xDB) return false;
    if (mark == mtRecordStart) {
        path.erase(0, 1);
        // A marked entry ending in .zelpl is a playlist file and not a folder, whatever its mark
        // says.
        folder = !SameExt(ExtractFileExt(path), ".zelpl");
    } else if (mark == mtListEnd) {
        path.erase(0, 1);
    }
    return true;
}

tNVFileKind FileKindOf(const std::string& extension, bool folder, const std::string& pictureMask) {
    // A folder is never a store, whatever its name ends in.
    if (folder) return tNVFileKind::Folder;
    const std::string ext = LowerCase(extension);
    if (ext == ".db") return tNVFileKind::Store;
    if (ext == ".zelpd") return tNVFileKind::FolderInfo;
    if (ext == ".zelpl") return tNVFileKind::Playlist;
    if (ext == ".zelcat") return tNVFileKind::Catalog;
    // Asked after the program's own file types and before movies and texts: a mask cannot claim a
    // .zelpl file, but one that lists .avi makes such files pictures.
    if (ExtensionInMask(ext, pictureMask)) return tNVFileKind::Picture;
    if (ext == ".mpg" || ext == ".avi" || ext == ".mpeg" || ext == ".wav" || ext == ".mid" || ext == ".mpe")
        return tNVFileKind::Movie;
    if (ext == ".txt") return tNVFileKind::Text;
    if (ext == ".rtf") return tNVFileKind::Rtf;
    return tNVFileKind::External;
}

// The new item joins `list`, which owns it; the pointer returned is only for further use. A store
// gives null, so callers must be ready for that.
tNVPlayItem* MakeFileItem(tNVFileKind kind, tNVEnvironment* env, const std::string& path, tNVPlayList* list,
                          const std::string& name) {
    switch (kind) {
        case tNVFileKind::Store: return nullptr;
        case tNVFileKind::Folder: return new tNVPlayItemPLdir(env, "", path, list, "General", name);
        // An information file gives the file name and leaves the folder empty; ReadInTheRecords
        // later takes the folder from the file's folder line.
        case tNVFileKind::FolderInfo: return new tNVPlayItemPLdir(env, path, "", list, "General", name);
        case tNVFileKind::Playlist: return new tNVPlayItemPL(env, path, list, "General", name);
        case tNVFileKind::Catalog: return new tNVPlayItemCAT(env, path, list, "General", name);
        case tNVFileKind::Picture: return new tNVPlayItemJPEG(env, path, list, "General", name);
        case tNVFileKind::Movie: return new tNVPlayItemMPEG(env, path, list, "General", name);
        case tNVFileKind::Text: return new tNVPlayItemTxt(env, path, list, "General", name);
        case tNVFileKind::Rtf: return new tNVPlayItemRTF(env, path, list, "General", name);
        case tNVFileKind::External: {
            auto* rm = new tNVPlayItemRM(env, path, list, "General", name);
            rm->Extension = LowerCase(ExtractFileExt(path));
            rm->ChooseIcon();
            return rm;
        }
    }
    return nullptr;
}

// Returns how many items were made, which can be fewer than the entries: marked-out entries, those
// without a name, stores and failures are left out.
int MakeItemsForFiles(const TStringList& files, tNVPlayList& list) {
    tNVEnvironment* env = list.Environment;
    const std::string pictures = env ? env->extpic : std::string();
    int made = 0;
    for (int i = 0; i < files.Count(); ++i) {
        std::string entry;
        bool folder = false;
        if (!ParseFileEntry(files[i], entry, folder)) continue;
        const std::string name = ExtractFileName(folder ? NormalFolder(entry) : entry);
        if (name.empty()) continue;
        const tNVFileKind kind = FileKindOf(ExtractFileExt(entry), folder, pictures);
        if (kind == tNVFileKind::Store) continue;  // a store is opened by the list manager, never by a scan
        // Caught for one entry at a time, so a file that cannot become an item does not keep the
        // others from being made.
        try {
            MakeFileItem(kind, env, entry, &list, name);
            ++made;
        } catch (const std::exception& e) {
            if (env) env->Diag("can't make an item of " + entry + ": " + e.what());
        }
    }
    return made;
}


void tNVPlayList::changefilerepname(const std::string& fromRef, const std::string& toRef) {
    // Copies: the names may be fields of one of the items changed below.
    const std::string from = fromRef, to = toRef;
    for (tNVPlayItem* item : items_) {
        if (item->StoreName == from) item->StoreName = to;
        if (item->LoadedStoreName == from) item->LoadedStoreName = to;
        // The stored name and the full name can differ, so either may match the old name; an empty
        // file name is left empty. Only this list's items are changed, not those of its sub-lists.
        if (!item->FileName.empty() && (item->FileName == from || item->GetFileName() == from)) item->FileName = to;
    }
}

}  // namespace orv
