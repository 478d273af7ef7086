#pragma once
// tNVPlayList: an ordered list of play items, owned by the play item whose
// sub-list it is (or by the list manager for the root list).
//
// This is the part of the playlist that the items and the stores rely on:
// the items and their order, the list's name and owner item, its flags, the
// save-question state, reading records into it and the hooks that the list
// commands override. The playlist kinds (folder lists, store categories,
// search results) derive from it.
//
// The list also flattens itself into the rows of the contents panel
// (AddtoList), opens and closes (Toggle), and saves itself (SavePL). A
// folder list (tNVPlayListdir) is the list of one folder on disk: it scans
// the folder and keeps its items' texts in folder-information files (see
// NVFolderInfo.h). A store category list (tNVPlayListcDb) reads nothing.

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "collection/NVMetaData.h"
#include "collection/NVPlayListRows.h"
#include "platform/base/Object.h"

namespace orv {

class IProgress;
class TStringList;
class tNVEnvironment;
class tNVPlayItem;

class tNVPlayList : public TObject {
public:
    /// An empty list named `name`, owned by `owner` (or by the caller).
    tNVPlayList(tNVEnvironment* env, tNVPlayItem* owner, const std::string& name = std::string());
    /// Frees its items (last first).
    ~tNVPlayList() override;
    tNVPlayList(const tNVPlayList&) = delete;
    tNVPlayList& operator=(const tNVPlayList&) = delete;

    /// The save-question state (see SaveQuestion).
    enum : int { sqNeverAsk = -1, sqNew = 0, sqChanged = 1, sqDeclinedTwice = 2 };

    tNVEnvironment* Environment = nullptr;
    tNVPlayItem* OwnerItem = nullptr;  ///< the item whose sub-list this is, or none
    std::string Name;
    bool Changed = false;   ///< the list's records need saving
    bool ReadFlag = false;  ///< the list has been read from or written to its file
    bool Open = false;      ///< shown open in the contents tree
    bool Embedded = false;  ///< written inline in its parent's file
    /// -1 never ask (a list whose file the system names itself), 0 new, 1
    /// changed, 2 declined twice (the list has stopped asking).
    int SaveQuestion = sqNew;
    bool StoppedAsking() const { return SaveQuestion >= sqDeclinedTwice; }
    /// The folder of a folder list (the 0xE4 line).
    std::string Folder;
    /// Items shown in the contents panel at the last flattening, without
    /// thumbnail pages.
    int ShownCount = 0;
    /// Lists touched by a move or copy, saved at its end (not owned).
    std::vector<tNVPlayList*> ListsToSave;
    /// A folder list has scanned its folder (only then is it saved).
    bool Scanned = false;
    /// Saving a folder list keeps its information file even when no item
    /// carries anything of its own (cleared by the save).
    bool KeepFile = false;
    /// The label of the volume the folder lies on (folder lists).
    std::string VolumeLabel;
    /// A folder list: the user has been told that the information file in
    /// the folder itself could not be written (told once until it can be
    /// written again).
    bool FolderCopyFailureTold = false;
    /// What the last reading of the list's file could not use, or that the
    /// file ended before its end line (line numbers count from 1).
    tNVReadProblems ReadProblems;

    /// A folder list (its items' file names are bare names in Folder).
    virtual bool IsFolderList() const { return false; }
    /// A store category list.
    virtual bool IsStoreCategoryList() const { return false; }

    // ---- the items ----
    int Count() const { return static_cast<int>(items_.size()); }
    tNVPlayItem* Item(int i) const { return items_.at(static_cast<size_t>(i)); }
    const std::vector<tNVPlayItem*>& Items() const { return items_; }
    int IndexOf(const tNVPlayItem* item) const;
    /// Appends an item; the list owns it from then on.
    void Add(tNVPlayItem* item);
    /// Appends an item that stays in its own list: this list shows it
    /// without owning it (search results, the random list), never frees it,
    /// and loses it when the item is freed. An item already here is left.
    void AddReference(tNVPlayItem* item);
    /// True when the list holds the item without owning it.
    bool RefersTo(const tNVPlayItem* item) const { return refs_.count(item) != 0; }
    /// Takes an item out without freeing it; false when it is not in the list.
    bool Remove(tNVPlayItem* item);
    /// Moves an item to `index` (limited to the list).
    void Move(tNVPlayItem* item, int index);
    /// Frees every item it owns; those it only refers to are let go.
    void Clear();
    /// Takes the item out of the list without freeing it.
    bool Yield(tNVPlayItem* item) { return Remove(item); }
    /// Takes the item out, raises request 8 (sender: the item) while it is
    /// still alive, then frees it. An item the list only refers to is just
    /// taken out: its own list frees it.
    void FreeItem(tNVPlayItem* item);

    // ---- kinds of list, by the owner item ----
    /// The owner item is a search-result list ("sr").
    bool IsSearchResult() const;
    /// The owner item is a print job ("pj").
    bool IsPrintJobList() const;

    // ---- opening, unlocking, flattening ----
    /// Sets the open flag; opening unlocks the scrambled items whose key is
    /// known.
    void SetOpen(bool open);
    /// Every locked item through the environment's unlocking.
    virtual void UnlockItems();
    /// True when an item other than a thumbnail page is not locked.
    bool AnyUnlocked() const;
    /// Reads the owner item's file into the list when it names an existing
    /// file; sets the read flag. Never writes anything.
    virtual void Read();
    /// Appends one row per shown item to `lines` (object: the item), the row
    /// text being the row code (NVPlayListRows.h), and recurses into the
    /// sub-lists; their rows appear when they are open or `force` is set.
    /// Thumbnail pages are made afresh in front of each page of pictures
    /// when the environment's `autothumbs` is on. Sub-lists that would be
    /// circular are not followed: their item's name gets "Circ ref " in
    /// front. Nothing happens while the program is closing.
    virtual void AddtoList(TStringList& lines, const std::string& prefix, bool force);
    /// Opens a closed list or closes an open one; closing closes every open
    /// sub-list, with `recurse` opening opens every closed one (circular
    /// sub-lists are left alone). `flag` is handed on to the sub-lists.
    virtual void Toggle(bool recurse, bool flag);
    /// Every folder item of the list scans its folder again.
    void refresh();
    /// Plays the first thumbnail page whose page number is at least `page`
    /// (as new, with `show`); nothing when there is none.
    void Replay(int page, bool show);
    /// Always none: the list offers no first thumbnail page.
    tNVPlayItem* firstthumb() const { return nullptr; }
    /// True when entering `item`'s sub-list below this list would come back
    /// to a list on the way up (the same item, or the same file of the same
    /// store). Items without sub-lists are never circular.
    bool IsCircular(const tNVPlayItem* item) const;
    /// The first list, depth first from this one, that holds the item
    /// (search-result lists are not searched); none when no list does.
    tNVPlayList* FindItem(const tNVPlayItem* item);
    /// The item of this list (and with `descend` of its folder items' lists)
    /// whose full file name is `fileName`; a folder list whose folder does
    /// not begin the name holds none. File names compare exactly.
    tNVPlayItem* DoIown(const std::string& fileName, bool descend);

    // ---- reading and saving ----
    /// Reads records from `start` on under `category`, making an item per
    /// record with this list as owner; a playlist record without a file name
    /// reads its embedded sub-list at once. Returns the index after this
    /// list's 0xDE, or the line count. Records that make no item are passed
    /// over.
    virtual int ReadInTheRecords(const TStringList& lines, IProgress* progress, const std::string& category,
                                 int start);
    /// Saves the list to its owner item's file through the owner's loaded
    /// store (asking first when the file is not named yet). A folder list is
    /// saved only once scanned, and only when an item carries something of
    /// its own; otherwise its information files are deleted. An embedded
    /// list saves its parent. A list that was never read from its existing
    /// file and has not changed is not written (that would empty the file).
    /// True when a file was written.
    virtual bool SavePL();

    // ---- hooks of the list commands ----
    /// Hands the selection to this list after `anchor`, or at the end
    /// without one (the items' Takeover routes through here). The full form,
    /// Takeover(anchor, selection, into, ...), also puts a selection at the
    /// top when the anchor is the contents panel.
    virtual bool Takeover(TObject* sender, const std::vector<tNVPlayItem*>& selection, tNVPlayItem* anchor,
                          bool copy, bool refresh);
    /// Re-points the items: every store name `from` and every file name
    /// `from` becomes `to`.
    virtual void changefilerepname(const std::string& from, const std::string& to);
    /// The list's HTML contents text: a numbered line per unlocked item
    /// other than a thumbnail page, names escaped.
    virtual std::string getcontents() const;

    // ---- commands (NVPlayListCommands.cpp) ----
    /// Moves or copies a selection into this list. `anchor` is an item of
    /// this list (the selection lands after it), another object (the
    /// contents panel: the selection lands at the top) or none (at the end).
    /// Nothing goes into a search-result list. Refuses to carry an open
    /// playlist that is not the last of the selection. True when the
    /// selection was handled to its end.
    bool Takeover(TObject* anchor, const std::vector<tNVPlayItem*>& selection, bool into, bool copy, bool refresh);
    /// Moves or copies one item into this list (see Takeover); false when
    /// the item was refused or left where it was.
    bool TakeoverItem(TObject* anchor, tNVPlayItem* item, bool copy);
    /// A copy of `item` right after it in its own list (this list); with
    /// `adjust` a marked movie part starts where the source's ended; with
    /// `newEntry` the copy is nameless and registered in its store. None
    /// for an item not in this list.
    tNVPlayItem* duplicate(tNVPlayItem* item, bool adjust, bool newEntry);
    /// Moves the selection to stand from one place above (up) or below the
    /// anchor on, a thumbnail page passed over; raises request 5.
    void Shiftselection(tNVPlayItem* anchor, const std::vector<tNVPlayItem*>& selection, bool up);
    /// Adds to `results` the items whose keywords (or, with `fullText`,
    /// texts) hold the include patterns (all or any) and none of the
    /// exclude patterns, searching the sub-lists too (with `openOnly` only
    /// the open ones). Not owned.
    void SearchFor(const TStringList& include, const TStringList& exclude, bool fullText, bool openOnly,
                   bool allMustMatch, std::vector<tNVPlayItem*>& results);
    /// Replaces the first keyword equal (ignoring case) to `oldKeyword` in
    /// every unlocked playable item, here and below; saves the lists that
    /// changed. True when an item of this list changed.
    bool ReplaceKW(const std::string& oldKeyword, const std::string& newKeyword);
    /// Moves a folder item's folder into this folder list's folder (never
    /// over an existing one) and re-points the item and its list. False
    /// when the folder could not move (true when it is there already).
    bool realignplayitem(tNVPlayItem* folderItem);
    /// realignplayitem for every folder item of a folder list.
    void realignall();
    /// One HTML table row of an item: prefix + name, description (escaped).
    void AddItemToString(TStringList& lines, const std::string& prefix, tNVPlayItem* item);
    /// The list as HTML table rows (or, with a topic list, the help page
    /// names of its items); returns the mode (see the code).
    int AddToString(TStringList& lines, const std::string& prefix, int mode, TStringList* topics);
    /// The help topic entries of the list: its heading, banner and table of
    /// contents go to `page`, a sitemap entry and a nested level to
    /// `contents`; its text and rich-text items add their index entries and
    /// topic lines ("level name=file@window>main"), its sub-lists recurse one
    /// level deeper. `path` gains the list's name as one safe folder name.
    /// Names in the topic lines cannot break the line's fields; an item whose
    /// file name would is left out (and said so in the diagnostics).
    void AddToStream(bool first, std::string path, bool firstPage, int level, const std::string& windowName,
                     TStringList& topics, TStringList& contents, TStringList& index, TStringList& page);
    /// The path of the last AddToStream of this list (the folder its pages
    /// belong in).
    std::string StreamPath;

protected:
    /// Logs what reading `file` could not use; tells the user when the file
    /// was cut short.
    void TellReadProblems(const std::string& file);
    /// The owner items from this list up to the root, nearest first.
    std::vector<tNVListLink> Ancestors() const;
    /// Reads every file-backed sub-list below that has not been read yet
    /// (circular ones excepted), so that writing this list, which writes
    /// them too, keeps their files' records.
    void ReadSubListsForSaving();

private:
    friend class tNVPlayItem;
    std::vector<tNVPlayItem*> items_;
    std::unordered_set<const tNVPlayItem*> members_;  ///< the same items, for quick tests
    std::unordered_set<const tNVPlayItem*> refs_;     ///< the members it does not own
    /// Takes out a referred item that is being freed.
    void forget(tNVPlayItem* item);
    /// Sources taken out by a move, freed when the move has ended.
    std::vector<std::unique_ptr<tNVPlayItem>> pendingFree_;
};

/// The list of one folder on disk.
class tNVPlayListdir : public tNVPlayList {
public:
    using tNVPlayList::tNVPlayList;
    bool IsFolderList() const override { return true; }
    /// The inherited Read.
    void Read() override { ReadFile(std::string()); }
    /// Reads the given information file into the list (the inherited Read
    /// without one), takes the volume label of the folder's volume (asking
    /// for one for an unnamed volume other than the home one; only an
    /// answer given with OK is set) and names the owner item label + "--" +
    /// folder when the folder is the root of a labelled volume other than
    /// the home one.
    void ReadFile(const std::string& fileName);
    /// Scans the folder: items whose files are gone are removed, new files
    /// and sub-folders become items (through request 29, or made here when
    /// no request handler is installed). A folder that is not there (an
    /// unmounted volume) is not scanned: its items stay and the list stays
    /// unscanned, so nothing of its information is lost or deleted.
    void populate();
    void Toggle(bool recurse, bool flag) override;
};

/// The list of a store category item: reads nothing.
class tNVPlayListcDb : public tNVPlayList {
public:
    using tNVPlayList::tNVPlayList;
    bool IsStoreCategoryList() const override { return true; }
    void Read() override {}
};

/// The kinds of item a file becomes when it is opened.
enum class tNVFileKind { Store, Folder, FolderInfo, Playlist, Catalog, Picture, Movie, Text, Rtf, External };

/// One entry of a list of files to open: an entry may begin with a marker
/// (0xDB skip, 0xDD a folder unless it names a ".zelpl" file, 0xDE a file).
/// False for an entry to skip; otherwise `path` is the entry without its
/// marker and `folder` says whether it is a folder.
bool ParseFileEntry(const std::string& entry, std::string& path, bool& folder);
/// The kind a file becomes by its extension (with its dot, any case): the
/// first match of a folder, ".db", ".zelpd", ".zelpl", ".zelcat", an
/// entry of the picture mask (whole entries only), the movie and sound
/// extensions, ".txt", ".rtf"; anything else, no extension too, is played
/// by another program.
tNVFileKind FileKindOf(const std::string& extension, bool folder, const std::string& pictureMask);
/// Makes the item of `kind` (not Store) for `path` named `name`, appended
/// to `list`, store "General"; an externally played item gets the
/// lower-cased extension and its icon.
tNVPlayItem* MakeFileItem(tNVFileKind kind, tNVEnvironment* env, const std::string& path, tNVPlayList* list,
                          const std::string& name);

/// Makes the items of scanned files and folders in `list`, by extension as
/// opening files does (ParseFileEntry, FileKindOf). Store files (".db")
/// are left out. Returns the number of items made.
int MakeItemsForFiles(const TStringList& files, tNVPlayList& list);

/// Installs the environment's folder-root hooks (trawl, untrawl,
/// refreshstring): a root is a folder item in the root playlist `APlaylist`
/// (store "General"); freeing takes the first folder item named like the
/// folder (ignoring case); refreshing rescans the folder items of a root's
/// list.
void InstallFolderRoots(tNVEnvironment& env);

/// The thumbnail pages of the last flattening, in order (not owned; a page
/// takes itself out when freed).
std::vector<tNVPlayItem*>& ThumbPages(const tNVEnvironment* env);
/// Empties the page list of the environment (before a new flattening).
void ClearThumbPages(const tNVEnvironment* env);

}  // namespace orv
