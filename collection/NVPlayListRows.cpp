/*
 * Works out row strings, page positions and nesting tests from plain values, keeping no state and
 * changing none of its arguments. RowCode and ChildPrefix use the same convention for the last
 * letter, so a change to one must be made in the other. Sizes below 1 are lifted to 1, which also
 * keeps the page count from dividing by zero.
 */
#include "collection/NVPlayListRows.h"

#include "platform/base/SysUtils.h"

namespace orv {

std::string RowCode(bool ownsList, bool playable, bool searchResult, const std::string& prefix, bool last) {
    std::string s(1, '\x01');
    s += ownsList ? 'y' : 'n';
    s += playable ? 'y' : 'n';
    s += searchResult ? 'y' : 'n';
    s += prefix;
    s += last ? 'x' : 'y';
    return s;
}

std::string ChildPrefix(const std::string& prefix, bool last) { return prefix + (last ? 'x' : 'y'); }

std::vector<int> ThumbPagePositions(const std::vector<tNVPageSlot>& slots, int perPage, bool printJob) {
    std::vector<int> at;
    if (printJob) {
        if (!slots.empty() && slots.front() == tNVPageSlot::Picture) at.push_back(0);
        return at;
    }
    const int n = perPage < 1 ? 1 : perPage;
    int pictures = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] != tNVPageSlot::Picture) continue;
        // With perPage 2 and Picture, List, Picture, Picture the result is 0 and 3: the list is
        // skipped without being counted.
        if (pictures % n == 0) at.push_back(static_cast<int>(i));
        ++pictures;
    }
    return at;
}

int PageCapacity(int columns, int rows) { return (columns < 1 ? 1 : columns) * (rows < 1 ? 1 : rows); }

int ReplayIndex(const std::vector<int>& pageNumbers, int page) {
    for (size_t i = 0; i < pageNumbers.size(); ++i)
        if (pageNumbers[i] >= page) return static_cast<int>(i);
    return -1;
}

bool IsCircularLink(const tNVListLink& candidate, const std::vector<tNVListLink>& ancestors) {
    for (const tNVListLink& a : ancestors) {
        // Two null items do not count as the same one; such links are compared by file and store
        // alone.
        if (a.Item && a.Item == candidate.Item) return true;
        if (!candidate.FullFileName.empty() && a.FullFileName == candidate.FullFileName &&
            SameText(a.LoadedStore, candidate.LoadedStore))
            return true;
    }
    return false;
}

std::string CircularName(const std::string& name) {
    static const std::string kMark = "Circ ref ";
    if (name.compare(0, kMark.size(), kMark) == 0) return name;
    return kMark + name;
}

}  // namespace orv
