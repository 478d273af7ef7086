// Playlist and folder-information files: whatever the bytes, reading them
// into a playlist (items made through the factory, embedded lists nested),
// opening everything and flattening the rows never fails, reads out of
// bounds or loops; the rows stand for items of the tree. Nothing is written:
// lists without an owner item save nothing, and sub-lists named by the
// file are not read.
// layer: orvinel_collection
#include <cstdint>
#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/StringList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The data folder of folder items goes to a scratch home, never the user's.
    static char home[] = "/tmp/fuzz-playlist-home.XXXXXX";
    if (::mkdtemp(home)) ::setenv("HOME", home, 1);
    orv::RegisterCollectionClasses();
    orv::RegisterPlayItemKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TStringList lines;
    lines.SetText(bytes);
    tNVEnvironment env(nullptr);
    env.Settingup = false;
    env.autothumbs = (size & 1) != 0;
    env.thumbsx = 2;
    env.thumbsy = 2;
    {
        tNVPlayListdir folder(&env, nullptr, "folder");
        const int endFolder = folder.ReadInTheRecords(lines, nullptr, "General", 0);
        if (endFolder < 0 || endFolder > lines.Count()) std::abort();

        tNVPlayList list(&env, nullptr, "list");
        const int end = list.ReadInTheRecords(lines, nullptr, "General", 0);
        if (end < 0 || end > lines.Count()) std::abort();
        list.Toggle(true, false);
        TStringList rows;
        list.AddtoList(rows, "", (size & 2) != 0);
        for (int i = 0; i < rows.Count(); ++i) {
            auto* item = dynamic_cast<tNVPlayItem*>(rows.Objects(i));
            if (!item || rows[i].empty() || rows[i][0] != '\x01') std::abort();
        }
        list.Toggle(false, false);
        ClearThumbPages(&env);
    }
    FreeStores(env);
    return 0;
}
