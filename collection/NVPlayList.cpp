#include "collection/NVPlayList.h"

#include <algorithm>

#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVRepository.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"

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

void tNVPlayList::Add(tNVPlayItem* item) {
    if (!item || IndexOf(item) >= 0) return;
    items_.push_back(item);
    item->OwnerList = this;
}

bool tNVPlayList::Remove(tNVPlayItem* item) {
    int i = IndexOf(item);
    if (i < 0) return false;
    items_.erase(items_.begin() + i);
    if (item->OwnerList == this) item->OwnerList = nullptr;
    return true;
}

void tNVPlayList::Move(tNVPlayItem* item, int index) {
    int i = IndexOf(item);
    if (i < 0) return;
    items_.erase(items_.begin() + i);
    index = std::clamp(index, 0, static_cast<int>(items_.size()));
    items_.insert(items_.begin() + index, item);
}

void tNVPlayList::Clear() {
    while (!items_.empty()) {
        tNVPlayItem* item = items_.back();
        items_.pop_back();
        item->OwnerList = nullptr;
        delete item;
    }
}

int tNVPlayList::ReadInTheRecords(const TStringList& lines, IProgress* progress, const std::string& category,
                                  int start) {
    int n = lines.Count();
    int i = std::max(start, 0);
    while (i < n) {
        if (progress) progress->SetPosition(i);
        bool record = false;
        while (i < n) {
            const std::string& line = lines[i];
            unsigned char tag = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
            ++i;
            if (tag == mtRecordStart) {
                record = true;
                break;
            }
            if (tag == mtFolder && IsFolderList() && Folder.empty()) Folder = line.substr(1);
            if (tag == mtListEnd) return i;
        }
        if (!record || i >= n) break;
        tNVMetaData meta(Environment, category);
        i = meta.SlistToMeta(lines, i);
        tNVPlayItem* item = meta.MetaToItem(this);
        if (item && PlayItemServices().UnlockItem) PlayItemServices().UnlockItem(*item);
        if (meta.OpensEmbeddedList() && readDepth < kMaxListDepth) {
            ++readDepth;
            if (item && item->SubList) {
                item->SubList->Embedded = true;
                i = item->SubList->ReadInTheRecords(lines, progress, category, i);
            } else {
                // The record made no item: its sub-list is read and dropped,
                // so its records do not land in this list.
                tNVPlayList dropped(Environment, nullptr, meta.Name);
                i = dropped.ReadInTheRecords(lines, progress, category, i);
            }
            --readDepth;
        }
    }
    return n;
}

bool tNVPlayList::SavePL() {
    if (!OwnerItem) return false;
    tNVRepository* store = OwnerItem->GetLoadedStore();
    if (!store) return false;
    return store->SavePL(OwnerItem->FileName, *this);
}

bool tNVPlayList::Takeover(TObject* sender, const std::vector<tNVPlayItem*>& selection, tNVPlayItem* anchor,
                           bool copy, bool refresh) {
    (void)sender;
    (void)selection;
    (void)anchor;
    (void)copy;
    (void)refresh;
    return false;
}

void tNVPlayList::changefilerepname(const std::string& from, const std::string& to) {
    for (tNVPlayItem* item : items_) {
        if (item->StoreName == from) item->StoreName = to;
        if (item->LoadedStoreName == from) item->LoadedStoreName = to;
        if (!item->FileName.empty() && (item->FileName == from || item->GetFileName() == from)) item->FileName = to;
    }
}

}  // namespace orv
