#pragma once
// Shared pieces of the playlist, folder list and item kind tests: an
// environment with the item kinds registered, a root playlist, requests
// logged, and helpers to make folders of files.

#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "tests/support/TestEnv.h"

namespace orvtest {

class ListWorld {
public:
    /// With `handleRequests` the environment logs requests (so a folder scan
    /// hands new files to request 29); without, no handler is installed.
    explicit ListWorld(bool handleRequests = false) : env(nullptr) {
        orv::tNVMetaData::ClearItemMakers();
        orv::RegisterCollectionClasses();
        orv::RegisterPlayItemKinds();
        if (handleRequests)
            env.OnRequest = [this](orv::TObject* sender, int code) {
                requests.push_back(code);
                senders.push_back(sender);
            };
        env.Settingup = false;
        env.autothumbs = false;
        root = std::make_unique<orv::tNVPlayList>(&env, nullptr, "root");
        root->Open = true;
        env.APlaylist = root.get();
    }
    ~ListWorld() {
        env.APlaylist = nullptr;
        root.reset();
        orv::ClearThumbPages(&env);
        orv::FreeStores(env);
        orv::tNVMetaData::ClearItemMakers();
    }
    ListWorld(const ListWorld&) = delete;
    ListWorld& operator=(const ListWorld&) = delete;

    /// The rows of the root: one "code|name" text per row.
    std::vector<std::string> Rows(bool force = false) {
        orv::TStringList lines;
        orv::ClearThumbPages(&env);
        root->AddtoList(lines, "", force);
        std::vector<std::string> rows;
        for (int i = 0; i < lines.Count(); ++i) {
            auto* item = dynamic_cast<orv::tNVPlayItem*>(lines.Objects(i));
            std::string code = lines[i];
            if (!code.empty() && code[0] == '\x01') code.erase(0, 1);
            rows.push_back(code + "|" + (item ? item->Name : std::string("?")));
        }
        return rows;
    }

    orv::tNVEnvironment env;
    std::unique_ptr<orv::tNVPlayList> root;
    std::vector<int> requests;
    std::vector<orv::TObject*> senders;
};

/// The items of a list as "type:name" texts, in order.
inline std::vector<std::string> Kinds(const orv::tNVPlayList& list) {
    std::vector<std::string> v;
    for (const orv::tNVPlayItem* item : list.Items()) v.push_back(item->TypeTag + ":" + item->Name);
    return v;
}

/// A picture item of `list` (its file "/pics/<name>.jpg" unless given).
inline orv::tNVPlayItem* Pic(orv::tNVPlayList& list, const std::string& name, const std::string& file = "") {
    return new orv::tNVPlayItemJPEG(list.Environment, file.empty() ? "/pics/" + name + ".jpg" : file, &list,
                                    "General", name);
}

/// A playlist written inside its parent's file (saving it writes nothing
/// of its own).
inline orv::tNVPlayItemPL* Sub(orv::tNVPlayList& list, const std::string& name) {
    auto* p = new orv::tNVPlayItemPL(list.Environment, "", &list, "General", name);
    p->SubList->Embedded = true;
    p->SubList->ReadFlag = true;
    return p;
}

/// The names of a list's items, in order.
inline std::vector<std::string> Names(const orv::tNVPlayList& list) {
    std::vector<std::string> v;
    for (const orv::tNVPlayItem* item : list.Items()) v.push_back(item->Name);
    return v;
}

inline orv::tNVPlayItem* Named(const orv::tNVPlayList& list, const std::string& name) {
    for (orv::tNVPlayItem* item : list.Items())
        if (item->Name == name) return item;
    return nullptr;
}

}  // namespace orvtest
