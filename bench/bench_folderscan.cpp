// Scanning a folder of 20,000 pictures into a folder list: the listing, the
// items made for the new files, and a rescan that finds nothing new. The
// side-by-side comparison with find(1) is bench/folderscan_vs_find.sh.
//
//   bench_folderscan [--folder=DIR] [benchmark flags]
//   bench_folderscan --scan --folder=DIR   one scan of DIR as a whole process
//
// Without --folder a folder of 20,000 empty .jpg files is made in a
// temporary folder. HOME and the XDG folders point into a temporary folder
// too, so the program's data folder is never the user's.
// layer: orvinel_collection

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchEnv.h"
#include "collection/NVEnvironment.h"
#include "collection/NVMetaData.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"

namespace {

std::string gFolder;
std::string gScratch;

struct World {
    orv::tNVEnvironment env{nullptr};
    std::unique_ptr<orv::tNVPlayList> root;
    World() {
        env.Settingup = false;
        env.autothumbs = false;
        root = std::make_unique<orv::tNVPlayList>(&env, nullptr, "root");
        env.APlaylist = root.get();
    }
    ~World() {
        env.APlaylist = nullptr;
        root.reset();
        orv::FreeStores(env);
    }
};

// One scan of the folder into a new folder list; the number of items.
int64_t scanOnce() {
    World w;
    auto* f = new orv::tNVPlayItemPLdir(&w.env, "", gFolder, w.root.get(), "General", "bench");
    f->FolderList()->populate();
    return f->SubList->Count();
}

void BM_ScanNewFolder(benchmark::State& state) {
    int64_t items = 0;
    for (auto _ : state) {
        items = scanOnce();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetItemsProcessed(state.iterations() * items);
}
BENCHMARK(BM_ScanNewFolder)->Unit(benchmark::kMillisecond);

void BM_Rescan(benchmark::State& state) {
    World w;
    auto* f = new orv::tNVPlayItemPLdir(&w.env, "", gFolder, w.root.get(), "General", "bench");
    f->FolderList()->populate();
    for (auto _ : state) {
        f->FolderList()->populate();
        benchmark::DoNotOptimize(f->SubList->Count());
    }
    state.SetItemsProcessed(state.iterations() * f->SubList->Count());
}
BENCHMARK(BM_Rescan)->Unit(benchmark::kMillisecond);

void BM_Rows(benchmark::State& state) {
    World w;
    auto* f = new orv::tNVPlayItemPLdir(&w.env, "", gFolder, w.root.get(), "General", "bench");
    f->SubList->Toggle(false, false);
    for (auto _ : state) {
        orv::TStringList lines;
        orv::ClearThumbPages(&w.env);
        w.root->AddtoList(lines, "", false);
        benchmark::DoNotOptimize(lines.Count());
    }
}
BENCHMARK(BM_Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool scan = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--folder=", 9) == 0) gFolder = argv[i] + 9;
        if (std::strcmp(argv[i], "--scan") == 0) scan = true;
    }
    orvbench::ScratchHome scratch("/tmp/folderscan-bench.XXXXXX");
    if (!scratch.ok()) return 1;
    gScratch = scratch.path();
    if (gFolder.empty()) {
        gFolder = gScratch + "/pics";
        fs::create_directories(gFolder);
        for (int i = 0; i < 20000; ++i) std::ofstream(gFolder + "/picture" + std::to_string(i) + ".jpg");
    }
    orv::RegisterCollectionClasses();
    orv::RegisterPlayItemKinds();
    int rc = 0;
    if (scan) {
        rc = scanOnce() > 0 ? 0 : 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return rc;
}
