// The playlist's commands: moving and copying items between lists (with the
// files behind them where the lists live in folders on different volumes),
// duplicating, shifting a selection, searching, replacing a keyword,
// following a moved folder, and the HTML rows of the help and printout
// writers.

#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "collection/NVEnvironment.h"
#include "collection/NVFolderInfo.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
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

// Searches and keyword replacement stop this deep; a real tree never gets
// near it, a hostile one cannot exhaust the stack.
constexpr int kMaxCommandDepth = 256;

// Items with this tag are passed over by moving, searching and the HTML writers, and
// Shiftselection steps across them, so they take no part in the counts and numbers built from
// these loops.
bool isPage(const tNVPlayItem* item) { return item->TypeTag == "t/n"; }

bool isFolderItemOf(const tNVPlayItem* item) {
    return item->SubList && item->SubList->IsFolderList();
}

/// Both folders lie on one mounted volume. A folder that cannot be looked
/// at counts as another volume.
bool sameVolume(const std::string& a, const std::string& b) {
    // stat follows symbolic links, so a linked folder counts as lying on the volume of its target.
    // The answer decides in TakeoverItem between renaming a file, which works only inside one
    // volume, and copying it; false is the answer that leads to copying.
    if (a.empty() || b.empty()) return false;
    struct stat sa {}, sb {};
    if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev;
}

// A list without an owner item is treated as belonging to the store named "General"; TakeoverItem
// compares this name with the item's store name to tell a plain move from the making of a new
// item.
std::string ownerStoreName(const tNVPlayList& list) {
    return list.OwnerItem ? list.OwnerItem->StoreName : std::string("General");
}

std::string lastComponent(const std::string& folder) { return ExtractFileName(NormalFolder(folder)); }

// The result may be null, when no factory is set or the factory gives none, so each caller tests
// the pointer before using it. A null panel also means that the loop cannot be cancelled.
std::unique_ptr<IProgress> progressPanel(const std::string& caption, int maximum) {
    const auto& make = PlayItemServices().MakeProgressPanel;
    return make ? make(caption, maximum) : nullptr;
}

/// Copies a file over an existing one: written whole to a temporary file
/// beside it, then renamed over it.
bool copyOver(const std::string& from, const std::string& to) {
    // The source is read whole into memory before the target is touched, so a source that cannot
    // be read leaves the target as it was. Errors of reading and writing both end as false, which
    // lets the caller show one message and go on.
    try {
        AtomicWriteFile(to, ReadFileBytes(from));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

/// Whether `text` holds `lowerPattern` (already lower case), ignoring the
/// case of ASCII letters as LowerCase does; nothing is copied.
bool containsLower(std::string_view text, std::string_view lowerPattern) {
    // The pattern is compared as it stands and only the text is folded, so a capital letter in the
    // pattern after its first character could not match. An empty pattern is found in every text,
    // which is why lowered() drops empty entries: one of them among the exclusions would reject
    // each playable item.
    const size_t n = lowerPattern.size();
    if (n == 0) return true;
    if (text.size() < n) return false;
    const char first = lowerPattern[0];
    const char firstUpper = first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : first;
    // The length check above keeps the unsigned subtraction from wrapping round. For "cat" in
    // "BobCat" n is 3 and last is 3; positions 0 to 2 fail on the first letter, position 3 passes
    // through firstUpper, and "at" then matches.
    for (size_t i = 0, last = text.size() - n; i <= last; ++i) {
        if (text[i] != first && text[i] != firstUpper) continue;
        size_t k = 1;
        while (k < n) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != lowerPattern[k]) break;
            ++k;
        }
        if (k == n) return true;
    }
    return false;
}

bool containsAny(const std::string& lowerPattern, std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts)
        if (containsLower(t, lowerPattern)) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- moving and copying

bool tNVPlayList::Takeover(TObject* sender, const std::vector<tNVPlayItem*>& selection, tNVPlayItem* anchor,
                           bool copy, bool refresh) {
    // After the anchor item, or into the list (at its end) without one.
    (void)sender;
    // The bool in third place is what picks the other overload, since that one takes a bool where
    // this one takes an item pointer. Passing the anchor itself there would make this function
    // call itself.
    return Takeover(static_cast<TObject*>(anchor), selection, anchor == nullptr, copy, refresh);
}

// Runs the whole command: it orders the selection, hands each item to TakeoverItem, then saves the
// lists touched and only afterwards frees the items replaced by new ones. False means a search
// result as target, an empty selection, a cancel or an open playlist in the way; an item that
// TakeoverItem refuses does not change the result.
bool tNVPlayList::Takeover(TObject* anchor, const std::vector<tNVPlayItem*>& selection, bool into, bool copy,
                           bool refresh) {
    if (IsSearchResult()) return false;
    tNVEnvironment* env = Environment;
    TObject* savedThumbs = env ? env->Thumbpl : nullptr;
    // Thumbpl is set to null while the lists change and put back on both ways out below this
    // point. A further early return needs the same restoring line.
    if (env) env->Thumbpl = nullptr;
    if (selection.empty()) {
        if (env) env->Thumbpl = savedThumbs;
        return false;
    }
    if (Count() == 0) UnlockItems();

    auto* anchorItem = dynamic_cast<tNVPlayItem*>(anchor);
    std::vector<tNVPlayItem*> work(selection);
    // A move to a fixed spot puts each item directly behind the anchor, in front of those placed
    // before it, so the work list runs backwards. Moving B and C behind A places C first, giving A
    // C, then B, giving A B C. Appending at the end needs no reversal.
    if (!((!anchorItem && into) || copy || Count() == 0)) std::reverse(work.begin(), work.end());
    // Taken from the selection as it was passed in, because after a reversal the last element of
    // work is a different item. The test for open playlists in the loop makes its exception for
    // this one.
    const tNVPlayItem* lastSelected = selection.back();

    ListsToSave.clear();
    ListsToSave.push_back(this);
    std::unique_ptr<IProgress> progress =
        progressPanel((copy ? "Copying " : "Moving ") + IntToStr(static_cast<int>(work.size())) + " to " + Name,
                      static_cast<int>(work.size()));

    bool whole = true;
    int done = 0;
    for (tNVPlayItem* item : work) {
        if (progress) {
            progress->SetPosition(done++);
            if (progress->Cancelled()) {
                // Items already taken over stay where they are. The loop is left by break, not by
                // return, so that the saving, freeing and restoring below still happen.
                whole = false;
                break;
            }
        }
        if (!item || isPage(item)) continue;
        if (item == anchorItem && !copy) continue;
        if (item->SubList && item->SubList->Open && item != lastSelected) {
            ShowMessage("To move or copy a whole playlist, it is better to close it first.");
            whole = false;
            break;
        }
        TakeoverItem(anchor, item, copy);
    }

    std::vector<tNVPlayList*> lists;
    // TakeoverItem adds the source list once for each item it takes from it, so the list holds
    // repeats. Moving three items out of one list gives this, from, from, from, and the check in
    // the loop turns that into two saves.
    lists.swap(ListsToSave);
    std::vector<tNVPlayList*> saved;
    for (tNVPlayList* l : lists) {
        if (std::find(saved.begin(), saved.end(), l) != saved.end()) continue;
        saved.push_back(l);
        l->SavePL();
    }
    // Items parked by TakeoverItem are deleted here, after the loop and the saves, because work
    // and lastSelected still point to them until then. The swap empties the member before the
    // destructors run.
    std::vector<std::unique_ptr<tNVPlayItem>> gone;
    gone.swap(pendingFree_);
    gone.clear();
    if (env) env->Thumbpl = savedThumbs;
    if (refresh && env) env->Request(this, 5);
    return whole;
}

// Takes over one item in one of two ways: within one store the item itself changes lists,
// otherwise a new item is built here and the source may be parked for deletion. False means that
// the item was refused or could not be made or moved. It relies on Takeover to save ListsToSave
// and to empty pendingFree_.
bool tNVPlayList::TakeoverItem(TObject* anchor, tNVPlayItem* item, bool copy) {
    tNVEnvironment* env = Environment;
    if (!item) return false;
    // 1.
    if (IsCircular(item)) {
        if (env) env->Diag("move rejected, name=" + item->Name + ", file=" + item->FileName);
        ShowMessage("No thanks - that would make a circular reference!");
        return false;
    }
    const std::string ownerStore = ownerStoreName(*this);
    // 2.
    if (env)
        env->Diag((OwnerItem ? OwnerItem->Name : Name) + " (rep=" + ExtractFileName(ownerStore) + ")" +
                  " taking over item  " + item->Name + " (rep=" + ExtractFileName(item->StoreName) + ")");
    // 3.
    tNVPlayList* from = item->OwnerList;
    bool same = SameText(item->StoreName, ownerStore) ||
                (SameText(ownerStore, "General") && item->GetFileName() == "00000D");
    const bool fromFolder = from && from->IsFolderList();
    // Taking something out of a folder into an ordinary list leaves the folder's own item in
    // place. The parameter is changed itself, so the nested Takeover in step 8 follows the same
    // decision.
    if (fromFolder && !IsFolderList()) copy = true;
    bool copyFile = false;
    // A folder list needs the file itself. Only a source folder on the same volume can hand it
    // over by renaming; an ordinary list or another volume as source turns a requested move into a
    // copy.
    if (IsFolderList() && !(fromFolder && sameVolume(Folder, from->Folder))) {
        copy = true;
        copyFile = true;
    }
    // Clearing this flag sends every copy to step 5. It also means that when step 4 runs for a
    // folder list, the source is a folder on the same volume, which is what its renaming counts
    // on.
    if (copy) same = false;

    // Gives the index for the next item: behind an anchor item of this list, 0 for an anchor that
    // is not an item, otherwise the end. Call it before Add, since the new item would raise
    // Count() by one and the end position would then lie past the last index.
    auto insertAt = [&]() {
        auto* a = dynamic_cast<tNVPlayItem*>(anchor);
        if (a && members_.count(a)) return IndexOf(a) + 1;
        if (anchor && !a) return 0;
        return Count();
    };

    // 4. A move within one store: the item itself changes lists.
    if (same) {
        // The index and the full file name are read while the item still belongs to its old list.
        // They are needed afterwards, as the source of the rename and to put the item back in its
        // old place on failure.
        const int oldIndex = from ? from->IndexOf(item) : -1;
        const std::string oldFile = item->GetFileName();
        if (from) {
            from->Yield(item);
            ListsToSave.push_back(from);
        }
        if (IsFolderList() && !item->SubList && !item->FileName.empty()) {
            const std::string target = IncludeTrailingPathDelimiter(Folder) + ExtractFileName(oldFile);
            // When the item is moved inside its own folder, both names are equal and no rename is
            // tried.
            if (target != oldFile && !RenameFile(oldFile, target)) {
                // The file stays where it is, and so does its item.
                if (from) {
                    from->Add(item);
                    from->Move(item, oldIndex);
                }
                ShowMessage("can't rename " + oldFile + " to " + target);
                return false;
            }
            item->FileName = ExtractFileName(oldFile);
        }
        // Worked out only after the item has left its old list, which may be this one. Moving A
        // behind C in A B C D leaves B C D, where C has index 1, so A goes to 2 and the result is
        // B C A D.
        const int at = insertAt();
        Add(item);
        Move(item, at);
        if (IsFolderList() && isFolderItemOf(item) && !realignplayitem(item)) {
            // Its folder could not move: neither does the item.
            Remove(item);
            if (from) {
                from->Add(item);
                from->Move(item, oldIndex);
            }
            return false;
        }
        return true;
    }

    // 5. A new item.
    tNVPlayItem* made = nullptr;
    if (item->SubList) {
        // The new item is cloned from this list's owner, not from the source, so that a playlist
        // dropped among folders becomes a folder and a folder dropped into a playlist becomes a
        // playlist. Without an owner to clone, a plain playlist item is made.
        made = OwnerItem ? OwnerItem->Clone() : nullptr;
        if (!made) made = new tNVPlayItemPL(env, std::string(), nullptr, ownerStore, item->Name);
        // Whatever list the clone brings along belongs to the owner and not to the item being
        // taken over. It is emptied here, and step 8 fills it with the members of the source.
        if (made->SubList) made->SubList->Clear();
        if (!made->SubList) {
            made->SubList = std::make_unique<tNVPlayList>(env, made, item->Name);
            made->OwnsList = true;
        }
        made->Name = item->Name;
        made->Description = item->Description;
        made->KeyNumber = item->KeyNumber;
        made->FileName.clear();
        made->SubList->Name = item->Name;
        // Marks the list as already read, because its contents come from step 8. With the flag
        // unset, a later search would call Read on it.
        made->SubList->ReadFlag = true;
        if (auto* dir = dynamic_cast<tNVPlayItemPLdir*>(made); dir && IsFolderList()) {
            const std::string folder = IncludeTrailingPathDelimiter(Folder) + item->Name;
            // The folder is set and created before step 8, since the nested Takeover copies files
            // into it and compares its volume with that of the source folder.
            dir->setdirectory(folder, true);
            ForceDirectories(folder);
        } else {
            made->SubList->Embedded = true;
        }
    } else {
        made = item->Clone();
        if (!made) return false;
    }
    made->StoreName = ownerStore;
    // 6.
    const int at = insertAt();
    Add(made);
    Move(made, at);
    if (env) env->Diag("inserting at " + IntToStr(at));

    // 7.
    if (IsStoreCategoryList() && !SameText(item->LoadedStoreName, ownerStore)) {
        if (tNVRepository* store = made->FindStore(ownerStore)) store->Additem(*made);
    } else if (copyFile && copy && !item->SubList) {
        const std::string source = item->GetFileName();
        const std::string bare = ExtractFileName(source);
        // The file name is cut to its bare form and the local file cleared so that GetFileName on
        // the new item yields the place in this folder. The source path has to be fetched from the
        // old item before that.
        made->FileName = bare;
        made->LocalFile.clear();
        const std::string target = made->GetFileName();
        if (FileExists(target)) {
            if (MessageDlg("File " + bare + " already exists. Overwrite it?", TMsgDlgType::mtConfirmation,
                           {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes) {
                // Either answer to the question leads to the removal of the new item below; only
                // the contents of the existing file depend on it. The function then reports true,
                // because the item counts as dealt with.
                if (!copyOver(source, target)) ShowMessage("sorry, unable to copy " + bare + ".");
            }
            // The folder list already has an item for that file.
            Remove(made);
            delete made;
            return true;
        }
        if (!CopyFileNoReplace(source, target)) ShowMessage("sorry, unable to copy " + bare + ".");
    }

    // 8.
    if (item->SubList && made->SubList) {
        // The members are passed as a copy of the pointers, because a move can take items out of
        // the source list while the nested call runs. That call saves the new list itself and asks
        // for no refresh.
        std::vector<tNVPlayItem*> inner(item->SubList->Items());
        if (!inner.empty()) made->SubList->Takeover(nullptr, inner, true, copy, false);
    }

    // 9. Only a move within one store takes the source away.
    if (!copy && from) {
        tNVRepository* mine = OwnerItem ? OwnerItem->GetStore() : nullptr;
        const bool whole = !item->SubList || (made->SubList && made->SubList->Count() == item->SubList->Count());
        if (mine && item->GetStore() == mine && whole) {
            from->Yield(item);
            ListsToSave.push_back(from);
            // Takeover still holds this pointer in its work list, so the item is only parked here
            // and freed once the loop and the saves are done.
            pendingFree_.emplace_back(item);
        }
    }
    return true;
}

// ---------------------------------------------------------------- duplicate and shift

tNVPlayItem* tNVPlayList::duplicate(tNVPlayItem* item, bool adjust, bool newEntry) {
    // Refuses null and items of other lists, because the copy is placed directly behind the
    // original and needs its index here. The caller gets the copy, or null if there was nothing to
    // duplicate or the item could not be cloned.
    if (!item || !members_.count(item)) return nullptr;
    tNVPlayItem* copy = item->Clone();
    if (!copy) return nullptr;
    const int at = IndexOf(item) + 1;
    Add(copy);
    Move(copy, at);
    if (newEntry) {
        // The name is cleared before the copy is added to its store, so the new entry is made
        // without the name of the original.
        copy->Name.clear();
        if (tNVRepository* store = copy->GetLoadedStore()) store->Additem(*copy);
    }
    if (adjust && !copy->SizesText.empty()) {
        // Values 11 and 12 of the sizes text are the marked part's start and end.
        std::vector<std::string> v;
        std::string cur;
        for (char c : copy->SizesText) {
            if (c == ',') {
                v.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        v.push_back(cur);
        // With an end mark set, the copy starts where the original stops and its own end is reset
        // to 0. Marks of 100 and 250 in v[10] and v[11] become 250 and 0. An end that is missing,
        // zero or not a number leaves the text untouched.
        if (v.size() >= 12 && StrToIntDef(Trim(v[11]), 0) != 0) {
            v[10] = Trim(v[11]);
            v[11] = "0";
            std::string t;
            for (size_t i = 0; i < v.size(); ++i) t += (i ? "," : "") + v[i];
            copy->SizesText = t;
        }
    }
    return copy;
}

void tNVPlayList::Shiftselection(tNVPlayItem* anchor, const std::vector<tNVPlayItem*>& selection, bool up) {
    int a = IndexOf(anchor);
    if (a >= 0 && Count() > 0) {
        // The first selected item goes one place beyond the anchor and the following ones fill in
        // behind it. With the anchor at 5, moving up uses the places 4, 5, 6 and moving down 6, 5,
        // 4, so the order of the selection decides the order in the list.
        int target = up ? a - 1 : a + 1;
        // One page item next to the anchor is stepped over, which moves the selection across it.
        // The clamp below catches a target that this or the first step has pushed past either end.
        if (target >= 0 && target < Count() && isPage(Item(target))) target += up ? -1 : 1;
        target = std::clamp(target, 0, Count() - 1);
        for (tNVPlayItem* item : selection) {
            if (!members_.count(item)) continue;
            Move(item, std::clamp(target, 0, Count() - 1));
            target += up ? 1 : -1;
        }
    }
    if (Environment) Environment->Request(this, 5);
}

// ---------------------------------------------------------------- search and keywords

namespace {

// Walks the list depth first and appends matching items to results. Exclusions are tested before
// inclusions, and a playable item with a list that meets an exclusion keeps its whole list out of
// the search. Patterns must be lower case; patterns, the unchanged include list, is only handed on
// to Searchfor.
void searchList(tNVPlayList& list, const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                bool fullText, bool openOnly, bool allMust, const TStringList& patterns,
                std::vector<tNVPlayItem*>& results, int depth) {
    if (depth > kMaxCommandDepth) return;
    // 1. A list not looked at yet is read (or scanned) first.
    if (auto* dir = dynamic_cast<tNVPlayListdir*>(&list)) {
        if (!dir->Scanned) dir->populate();
    } else if (!list.ReadFlag) {
        list.Read();
    }
    std::string kw;
    // The loop runs over a copy of the pointers, so a change to the list during the recursion or
    // in Searchfor does not invalidate the iteration.
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(list.Items())) {
        if (item->Locked || isPage(item)) continue;
        nvText::StringsToCommaText(item->Keywords, kw);  // one buffer for the whole list
        const std::string_view file = item->FileName;
        const size_t slash = file.rfind(PathDelim);
        const std::string_view bare = slash == std::string_view::npos ? file : file.substr(slash + 1);
        // 2.
        if (item->Playable) {
            bool excluded = false;
            for (const std::string& p : exclude) {
                if (containsAny(p, {kw}) ||
                    (fullText && containsAny(p, {item->Name, bare, item->Description, item->Caption}))) {
                    excluded = true;
                    break;
                }
            }
            if (excluded) continue;
        }
        // 4. Lists are searched, never added.
        if (item->SubList) {
            if (!item->SubList->IsSearchResult() && (!openOnly || item->SubList->Open) && !list.IsCircular(item))
                searchList(*item->SubList, include, exclude, fullText, openOnly, allMust, patterns, results,
                           depth + 1);
            continue;
        }
        // 3.
        if (fullText && item->TypeTag == "cat")
            if (auto* cat = dynamic_cast<tNVPlayItemCAT*>(item)) cat->Searchfor(patterns, true);
        // An empty include list accepts whatever the exclusions have left. Otherwise m keeps the
        // last test made: with allMust the loop stops at the first miss, without it at the first
        // hit, so m is the answer in both cases.
        bool add = true;
        if (!include.empty()) {
            bool m = false;
            for (const std::string& p : include) {
                m = containsAny(p, {kw}) ||
                    (fullText && containsAny(p, {item->Name, bare, item->Caption, item->Description}));
                if (allMust ? !m : m) break;
            }
            add = m;
        }
        if (add) results.push_back(item);
    }
}

std::vector<std::string> lowered(const TStringList& l) {
    std::vector<std::string> v;
    for (int i = 0; i < l.Count(); ++i)
        if (!l[i].empty()) v.push_back(LowerCase(l[i]));
    return v;
}

}  // namespace

void tNVPlayList::SearchFor(const TStringList& include, const TStringList& exclude, bool fullText, bool openOnly,
                            bool allMustMatch, std::vector<tNVPlayItem*>& results) {
    // Both lists are lowered once here and then shared by the whole recursion, as containsLower
    // requires. Hits are added to what results already holds; it is not cleared.
    searchList(*this, lowered(include), lowered(exclude), fullText, openOnly, allMustMatch, include, results, 0);
}

namespace {

// Compares whole keywords without regard to case, unlike the search, which also finds parts of
// words. The result speaks only for this list's own items: nested lists that changed are saved on
// the spot, while saving this one is left to the caller.
bool replaceIn(tNVPlayList& list, const std::string& lowOld, const std::string& newKeyword, int depth) {
    if (depth > kMaxCommandDepth) return false;
    bool changed = false;
    for (tNVPlayItem* item : list.Items()) {
        if (item->Locked) continue;
        if (item->Playable) {
            for (int i = 0; i < item->Keywords.Count(); ++i) {
                if (LowerCase(item->Keywords[i]) != lowOld) continue;
                // The new keyword goes to the end of the item's list instead of the old position.
                // Leaving the loop right away means one replacement per item, and the index is not
                // used again after the deletion.
                item->Keywords.Delete(i);
                item->Keywords.Add(newKeyword);
                item->Changed = true;
                changed = true;
                break;
            }
        }
        if (item->SubList && !item->SubList->IsSearchResult() && !list.IsCircular(item))
            if (replaceIn(*item->SubList, lowOld, newKeyword, depth + 1)) item->SubList->SavePL();
    }
    return changed;
}

}  // namespace

bool tNVPlayList::ReplaceKW(const std::string& oldKeyword, const std::string& newKeyword) {
    if (oldKeyword.empty()) return false;
    const bool changed = replaceIn(*this, LowerCase(oldKeyword), newKeyword, 0);
    if (changed) SavePL();
    return changed;
}

// ---------------------------------------------------------------- folders

bool tNVPlayList::realignplayitem(tNVPlayItem* folderItem) {
    if (!IsFolderList() || !folderItem || !isFolderItemOf(folderItem)) return false;
    tNVPlayList* sub = folderItem->SubList.get();
    const std::string oldFolder = NormalFolder(sub->Folder);
    const std::string newFolder = IncludeTrailingPathDelimiter(Folder) + lastComponent(oldFolder);
    if (oldFolder.empty()) return false;
    if (NormalFolder(newFolder) == oldFolder) return true;  // already there
    // Never over an existing folder.
    if (!RenameFile(oldFolder, newFolder)) {
        ShowMessage("can't rename " + oldFolder + " to " + newFolder);
        return false;
    }
    sub->Folder = NormalFolder(newFolder);
    const std::string oldInfo = folderItem->FileName;
    const std::string newInfo = FolderInfoFile(tNVEnvironment::getbasedirectory(), newFolder);
    if (!oldInfo.empty() && FileExists(oldInfo) && oldInfo != newInfo) {
        if (RenameFile(oldInfo, newInfo)) sub->Changed = true;
    }
    folderItem->FileName = newInfo;
    folderItem->FirstFileName = newInfo;
    sub->realignall();
    return true;
}

void tNVPlayList::realignall() {
    if (!IsFolderList()) return;
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_))
        if (isFolderItemOf(item)) realignplayitem(item);
}

// ---------------------------------------------------------------- HTML

std::string tNVPlayList::getcontents() const {
    // The number rises only for items that are written, so skipped pages and locked items leave no
    // gaps in the numbering.
    std::string out;
    int n = 0;
    for (const tNVPlayItem* item : items_) {
        if (isPage(item) || item->Locked) continue;
        out += IntToStr(++n) + ".  " + HtmlEscape(item->Name) + "<br>";
    }
    return out;
}

// The prefix is written as it comes, so it can carry markup; name and description are escaped.
void tNVPlayList::AddItemToString(TStringList& lines, const std::string& prefix, tNVPlayItem* item) {
    if (!item) return;
    lines.Add("<TR><TD><FONT FACE=\"Arial\" SIZE=\"2\">" + prefix + HtmlEscape(item->Name) +
              "</FONT></TD><TD><FONT FACE=\"Arial\" SIZE=\"2\">" + HtmlEscape(item->Description) +
              "</FONT></TD></TR>");
}

namespace {
// Counts the nested AddToString calls, as the function has no depth parameter. Its guard lowers
// the count again on every way out, including an exception.
int addDepth = 0;
}

// Has two uses. Without topics it writes a heading row for the list and a row for each item; with
// topics it writes no rows and collects the items' file names with the ending .htm, so "a/b.rtf"
// gives "a/b.htm".
int tNVPlayList::AddToString(TStringList& lines, const std::string& prefix, int mode, TStringList* topics) {
    if (addDepth > kMaxCommandDepth) return mode;
    struct Guard {
        Guard() { ++addDepth; }
        ~Guard() { --addDepth; }
    } guard;
    std::unique_ptr<IProgress> progress = progressPanel("Compiling ", Count());
    const std::string ownerName = OwnerItem ? OwnerItem->Name : Name;
    const std::string ownerDesc = OwnerItem ? OwnerItem->Description : std::string();
    if (!topics)
        lines.Add("<TR><TD><FONT FACE=\"Arial\" SIZE=\"2\"><B>" + prefix + HtmlEscape(ownerName) + "</B> (" +
                  IntToStr(ShownCount) + "items)" + "</FONT></TD><TD><FONT FACE=\"Arial\" SIZE=\"2\">" +
                  HtmlEscape(ownerDesc) + "</FONT></TD></TR>");
    // For a closed list mode 0 becomes 2 and the contents are still written, while mode 3 stops
    // after the heading. Since the nested call's return value replaces mode, the change also
    // applies to the items that follow in the parent list.
    if (!Open) {
        if (mode == 0) mode = 2;
        if (mode == 3) return mode;
    }
    int step = 0;
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_)) {
        if (progress) {
            progress->SetPosition(step++);
            if (progress->Cancelled()) break;
        }
        if (item->Locked || isPage(item)) continue;
        if (item->SubList) {
            if (!IsCircular(item)) mode = item->SubList->AddToString(lines, prefix, mode, topics);
        } else if (topics) {
            topics->Add(ChangeFileExt(item->GetFileName(), ".htm"));
        } else {
            AddItemToString(lines, prefix, item);
        }
    }
    return mode;
}

}  // namespace orv

namespace orv {

namespace {

/// A list name as one folder name: no separators, no "." or "..", no
/// control characters.
std::string safeComponent(const std::string& name) {
    std::string out;
    for (char c : name) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative there, count
        // as below 0x20 and be replaced, which would spoil UTF-8 names. "a/b" becomes "a_b", ".."
        // becomes "_.." and an empty name "_".
        const auto u = static_cast<unsigned char>(c);
        out += (c == '/' || c == '\\' || u < 0x20) ? '_' : c;
    }
    if (out.empty() || out == "." || out == "..") out = "_" + out;
    return out;
}

/// A name as a field of a topic line: the separators of the line's fields
/// and line breaks become blanks.
std::string topicField(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '=' || c == '@' || c == '>' || c == '\r' || c == '\n') c = ' ';
    return out;
}

// File and window names cannot be altered the way topicField alters a title, as they would then
// point elsewhere. They are tested instead, and an item that fails is left out.
bool fitsTopicLine(const std::string& text) { return text.find_first_of("=@>\r\n") == std::string::npos; }

int streamDepth = 0;

}  // namespace

// Writes one list into the parts of a help project and calls itself for nested lists. path is
// passed by value, so each level extends its own copy and siblings start from the same parent
// path.
void tNVPlayList::AddToStream(bool first, std::string path, bool firstPage, int level, const std::string& windowName,
                              TStringList& topics, TStringList& contents, TStringList& index, TStringList& page) {
    if (streamDepth > kMaxCommandDepth) return;
    struct Guard {
        Guard() { ++streamDepth; }
        ~Guard() { --streamDepth; }
    } guard;
    const std::string ownerName = OwnerItem ? OwnerItem->Name : Name;
    path += safeComponent(ownerName) + "/";
    StreamPath = path;
    std::unique_ptr<IProgress> progress = progressPanel("Compiling " + ownerName, Count());
    page.Add("<h2>" + HtmlEscape(ownerName) + "</h2>");
    page.Add("<br><div class=\"brek1\">Orvinel</div><div class=\"brek2\">Image viewer and collection manager. </div>");
    page.Add("<br>Harrowmere");
    page.Add("<div class=\"contents\"><h4>Table of Contents:</h4>" + getcontents() + "</div><P CLASS=\"breakhere\">");
    contents.Add("<LI> <OBJECT type=\"text/sitemap\">");
    contents.Add("<param name=\"Name\" value=\"" + HtmlEscape(ownerName) + "\">");
    contents.Add("</OBJECT>");
    contents.Add("<UL>");
    bool firstItem = true;
    int step = 0;
    for (tNVPlayItem* item : std::vector<tNVPlayItem*>(items_)) {
        if (progress) {
            progress->SetPosition(step++);
            if (progress->Cancelled()) break;
        }
        if (isPage(item)) continue;
        // Only the first item that is not a page can inherit the flag, and a nested list passes it
        // on in the same way to its own first item.
        const bool pageFlag = firstItem && firstPage;
        firstItem = false;
        const bool text = item->TypeTag == "rtf" || item->TypeTag == "txt";
        if (!text && !item->SubList) {
            ShowMessage(item->Name + " is neither a playlist nor a txt/rtf file.");
            continue;
        }
        if (item->SubList) {
            if (IsCircular(item)) continue;
            topics.Add(IntToStr(level) + " " + topicField(item->Name));
            item->SubList->AddToStream(first, path, pageFlag, level + 1, windowName, topics, contents, index, page);
            continue;
        }
        const std::string file = item->GetFileName();
        // Tested before the index entries are written, so the index does not point to a topic that
        // is missing from the project.
        if (!fitsTopicLine(file) || !fitsTopicLine(windowName)) {
            if (Environment) Environment->Diag("left out of the help project (its file name cannot be a topic): " + file);
            continue;
        }
        if (auto* rtf = dynamic_cast<tNVPlayItemRTF*>(item)) {
            rtf->AddToStream(pageFlag, index);
        } else {
            if (Environment) Environment->Diag(item->Name + (pageFlag ? " first" : " not first"));
            const std::string htm = HtmlEscape(ChangeFileExt(file, ".htm"));
            for (int i = 0; i < item->Keywords.Count(); ++i) {
                index.Add("<LI> <OBJECT type=\"text/sitemap\">");
                // In a help index entry the first Name is the keyword, the second the title of the
                // topic and Local the page to open. Each keyword gets its own entry for the same
                // page.
                index.Add("<param name=\"Name\" value=\"" + HtmlEscape(item->Keywords[i]) + "\">");
                index.Add("<param name=\"Name\" value=\"" + HtmlEscape(item->Name) + "\">");
                index.Add("<param name=\"Local\" value=\"" + htm + "\">");
                index.Add("</OBJECT>");
            }
        }
        // The fields are level, title, file and window: level 2, title "Intro", file "/d/i.txt"
        // and window "w" give "2 Intro=/d/i.txt@w>main". A nested list gets a line with only level
        // and title, and its items follow one level deeper.
        topics.Add(IntToStr(level) + " " + topicField(item->Name) + "=" + file + "@" + windowName + ">main");
    }
    // Cancelling leaves the loop by break, so this tag still closes the list opened above and the
    // contents stay well nested.
    contents.Add("</UL>");
}

}  // namespace orv
