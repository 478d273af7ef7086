#pragma once
// The world of the adjustment page tests: the viewer world with the
// adjustment container on its form, the collection's item kinds, and a
// picture item "holiday.jpg" in a playlist whose record file lies in a
// temporary folder. Requests, update-picture and thumbnail commands are
// logged; the current sizes are a record of the world's own.

#include <memory>
#include <string>
#include <vector>

#include "ViewerWorld.h"
#include "collection/NVEffects.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/FileUtils.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVPicControlPanel.h"
#include "viewer/NVPicControlPanelTxt.h"
#include "viewer/NVTarget.h"

namespace viewertest {

class EditWorld : public World {
public:
    explicit EditWorld(int ownW = 800, int ownH = 600) : World(false, 1000, 780) {
        tNVMetaData::ClearItemMakers();
        RegisterCollectionClasses();
        RegisterPlayItemKinds();
        env.OnRequest = [this](TObject* sender, int code) {
            requests.push_back(code);
            senders.push_back(sender);
        };
        env.OnNewSize = [this](bool forced) { redraws.push_back(forced); };
        env.OnThumb = [this](int code) { thumbs.push_back(code); };
        root = std::make_unique<tNVPlayList>(&env, nullptr, "root");
        env.APlaylist = root.get();
        listFile = dir.file("trips.zelpl");
        picFile = dir.file("holiday.jpg");
        orvtest::WriteFile(picFile, "picture bytes");
        list = new tNVPlayItemPL(&env, listFile, root.get(), "General", "trips");
        pic = new tNVPlayItemJPEG(&env, picFile, list->SubList.get(), "General", "holiday.jpg");
        target = new tNVTarget(form.get(), form.get(), 0, &env);
        env.ATarget = target;
        sizes = std::make_unique<tNVSizes>(&env);
        sizes->Reset(ownW, ownH);
        env.sizes = sizes.get();
        env.effects = &effects;
        env.setpi(pic, nullptr);
        Clear();
    }
    ~EditWorld() {
        env.setpi(nullptr, nullptr);
        delete target;
        env.sizes = nullptr;
        env.effects = nullptr;
        env.APlaylist = nullptr;
        root.reset();
        ClearThumbPages(&env);
        FreeStores(env);
        tNVMetaData::ClearItemMakers();
    }
    void Clear() {
        requests.clear();
        senders.clear();
        redraws.clear();
        thumbs.clear();
        DeleteFile(listFile);
    }
    /// The item's record was written and the contents told (request 5).
    bool Saved() const {
        bool told = false;
        for (int r : requests) told = told || r == 5;
        return told && FileExists(listFile);
    }
    tNVPicControlPanelTxt* Text() const { return target->TextPage(); }
    tNVPicControlPanel* Picture() const { return target->PicturePage(); }

    orvtest::TempDir dir;
    std::string listFile, picFile;
    std::unique_ptr<tNVPlayList> root;
    tNVPlayItemPL* list = nullptr;
    tNVPlayItemJPEG* pic = nullptr;
    tNVTarget* target = nullptr;
    std::unique_ptr<tNVSizes> sizes;
    tnvEffects effects;
    std::vector<int> requests, thumbs;
    std::vector<TObject*> senders;
    std::vector<bool> redraws;
};

}  // namespace viewertest
