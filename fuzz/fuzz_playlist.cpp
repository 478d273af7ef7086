// Playlist and folder-information files: whatever the bytes, reading them
// into a playlist (items made through the factory, embedded lists nested),
// opening everything and flattening the rows never fails, reads out of
// bounds or loops; the rows stand for items of the tree.
//
// The run stays inside its own temporary folder: every path an input names
// (folders, file names, sound files) is moved into a small folder of files
// made afresh for each input, so opening a folder item scans that folder and
// not the one the input names, and whatever a list saves lands there too.
// Each input gets a fresh data folder (no keywords carried from the one
// before) and nothing is flushed to disk.
// layer: orvinel_collection
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"

namespace {

namespace fs = std::filesystem;

std::string sandbox;   // the run's own temporary folder
std::string files;     // where every path of an input lands
std::string dataRoot;  // the documents folder holding the data folder

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The folder the inputs' paths point into: a folder "/pics" of an input is
// files/_pics, which holds a few pictures, a song and a sub-folder.
void makeFiles() {
    std::error_code ec;
    fs::remove_all(files, ec);
    fs::create_directories(files + "/_pics/trip", ec);
    writeFile(files + "/_pics/a.jpg", "a");
    writeFile(files + "/_pics/b.png", "b");
    writeFile(files + "/_pics/song.mp3", "c");
    writeFile(files + "/_pics/trip/x.jpg", "x");
}

// A path of an input, moved into `files`: separators become "_" and a
// leading "." gets a "_" in front, so no name climbs out ("..") or lands
// elsewhere; a bare name stays the same bare name.
std::string confine(const std::string& path) {
    std::string name = path;
    for (char& c : name)
        if (c == '/') c = '_';
    if (name[0] == '.') name.insert(0, "_");
    return files + "/" + name;
}

bool isPathTag(unsigned char tag) {
    return tag == orv::mtFolder || tag == orv::mtFileName || tag == orv::mtSoundFile;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // In memory where the system has it: each input makes and removes a few
    // folders, which a journalling file system makes slow.
    std::error_code ec;
    std::string dir = (fs::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp") + std::string("/fuzz-playlist.XXXXXX");
    if (!::mkdtemp(dir.data())) std::abort();
    sandbox = dir;
    files = sandbox + "/files";
    const std::string home = sandbox + "/home";
    dataRoot = home + "/Documents";
    fs::create_directories(dataRoot, ec);
    fs::create_directories(home + "/.config", ec);
    // The data folder is the documents folder's, never the user's nor the
    // program's folder.
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (home + "/etc").c_str(), 1);
    orv::SetSaveSyncing(false);
    orv::RegisterCollectionClasses();
    orv::RegisterPlayItemKinds();
    std::atexit([] {
        std::error_code e;
        fs::remove_all(sandbox, e);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    TStringList read;
    read.SetText(bytes);
    TStringList lines;
    for (int i = 0; i < read.Count(); ++i) {
        const std::string& line = read[i];
        if (line.size() > 1 && isPathTag(static_cast<unsigned char>(line[0])))
            lines.Add(line.substr(0, 1) + confine(line.substr(1)));
        else
            lines.Add(line);
    }
    makeFiles();
    {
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
    }
    // The environment kept its keyword list in the data folder on leaving:
    // the next input starts without it.
    std::error_code ec;
    fs::remove_all(dataRoot + "/Orvinel", ec);
    return 0;
}
