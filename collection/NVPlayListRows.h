#pragma once
// The pure arithmetic behind the contents panel's rows: the row codes, where
// thumbnail pages go, which page a replay picks and the circular-reference
// test of nested lists. The playlist (NVPlayList.h) applies them to its
// items; kept apart so that the rules can be checked on their own.

#include <string>
#include <vector>

namespace orv {

/// The row code of one item of the contents panel: the character of code 1,
/// then "y"/"n" for owns-a-sub-list, for playable and for in-a-search-result
/// list, then `prefix`, then "x" for the list's last item or "y" for any
/// other. The prefix of the item's children is `prefix` + that last letter.
std::string RowCode(bool ownsList, bool playable, bool searchResult, const std::string& prefix, bool last);
/// The prefix that the children of a row get (the row's prefix and its
/// last letter).
std::string ChildPrefix(const std::string& prefix, bool last);

/// How an item counts when thumbnail pages are laid out.
enum class tNVPageSlot {
    Picture,  ///< an unlocked item without a sub-list: fills a thumbnail cell
    List,     ///< an item with a sub-list: never on a page
    Locked,   ///< a still scrambled item: never on a page
};

/// Where the thumbnail pages go: the indexes (into `slots`) of the pictures
/// in front of which a page is inserted, in increasing order. An ordinary
/// list gets a page in front of its 1st, (n+1)th, (2n+1)th ... picture, n =
/// `perPage`; a print job's list gets at most one, in front of index 0 and
/// only when that entry is a picture. A page size below 1 counts as 1.
std::vector<int> ThumbPagePositions(const std::vector<tNVPageSlot>& slots, int perPage, bool printJob);

/// The pictures one page holds: columns x rows, each at least 1.
int PageCapacity(int columns, int rows);

/// The index (into `pageNumbers`, the numbers of a list's pages in list
/// order) of the first page whose number is at least `page`; -1 when none.
int ReplayIndex(const std::vector<int>& pageNumbers, int page);

/// One link of the chain from a list up to the root: the list's owner item,
/// as the circular-reference test sees it.
struct tNVListLink {
    const void* Item = nullptr;  ///< identity of the owner item
    std::string FullFileName;    ///< the item's full file name
    std::string LoadedStore;     ///< the store it was loaded from
};

/// True when `candidate` (an item that owns a sub-list) would make a cycle
/// below the lists whose owner items are `ancestors` (nearest first): one of
/// them is the candidate itself, or names the same file of the same store
/// (store names compared ignoring case, file names exactly) while the
/// candidate has a file name.
bool IsCircularLink(const tNVListLink& candidate, const std::vector<tNVListLink>& ancestors);

/// The name a circular item is shown with: "Circ ref " in front, once.
std::string CircularName(const std::string& name);

}  // namespace orv
