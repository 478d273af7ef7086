#pragma once
// tNVPlayList: an ordered list of play items, owned by the play item whose
// sub-list it is (or by the list manager for the root list).
//
// This is the part of the playlist that the items and the stores rely on:
// the items and their order, the list's name and owner item, its flags, the
// save-question state, reading records into it and the hooks that the list
// commands override. The playlist kinds (folder lists, store categories,
// search results) derive from it.

#include <string>
#include <vector>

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
    /// Takes an item out without freeing it; false when it is not in the list.
    bool Remove(tNVPlayItem* item);
    /// Moves an item to `index` (limited to the list).
    void Move(tNVPlayItem* item, int index);
    /// Frees every item.
    void Clear();

    // ---- reading and saving ----
    /// Reads records from `start` on under `category`, making an item per
    /// record with this list as owner; a playlist record without a file name
    /// reads its embedded sub-list at once. Returns the index after this
    /// list's 0xDE, or the line count. Records that make no item are passed
    /// over.
    virtual int ReadInTheRecords(const TStringList& lines, IProgress* progress, const std::string& category,
                                 int start);
    /// Saves the list to its owner item's file through the owner's loaded
    /// store (asking first when the file is not named yet).
    virtual bool SavePL();

    // ---- hooks of the list commands ----
    /// Hands the selection to this list beside `anchor` (or at the end
    /// without one). The base list takes nothing and returns false.
    virtual bool Takeover(TObject* sender, const std::vector<tNVPlayItem*>& selection, tNVPlayItem* anchor,
                          bool copy, bool refresh);
    /// Re-points the items: every store name `from` and every file name
    /// `from` becomes `to`.
    virtual void changefilerepname(const std::string& from, const std::string& to);
    /// The list's HTML contents text; the base list has none.
    virtual std::string getcontents() const { return std::string(); }

private:
    friend class tNVPlayItem;
    std::vector<tNVPlayItem*> items_;
};

}  // namespace orv
