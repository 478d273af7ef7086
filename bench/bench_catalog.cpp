// Cataloguing a tree of 100,000 files: the walk, the catalog lines and the
// saved file, as the cataloguer's GO does them with its progress panel. The
// side-by-side comparison with find(1) is bench/catalog_vs_find.sh.
//
//   bench_catalog [--folder=DIR] [benchmark flags]
//   bench_catalog --catalog --folder=DIR   one catalog of DIR as a whole process
//
// Without --folder a tree of 100 folders of 10 sub-folders of 100 empty
// files each is made (in /dev/shm when it can be written). HOME and the XDG
// folders point into a temporary folder, so the catalog goes to a data
// folder that is not the user's.
// layer: orvinel_shell

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchEnv.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVRepository.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "shell/NVDirectoryCat.h"

namespace {

std::string gFolder;
std::string gScratch;

// One catalog of the folder into a temporary file; its size in bytes.
int64_t catalogOnce() {
    orv::tNVEnvironment env(nullptr);
    env.Settingup = false;
    env.exctemp = false;
    orv::TForm form(nullptr);
    env.mainform = &form;
    auto* cat = new orv::tNVDirectoryCat(&form);
    cat->SetParent(&form);
    cat->SetUp(&env);
    auto item = cat->GO(gFolder, "", "", "");
    int64_t size = 0;
    if (item) {
        std::error_code ec;
        size = static_cast<int64_t>(std::filesystem::file_size(item->FileName, ec));
        std::filesystem::remove(item->FileName, ec);
    }
    item.reset();
    orv::FreeStores(env);
    return size;
}

void BM_Catalog(benchmark::State& state) {
    int64_t bytes = 0;
    for (auto _ : state) {
        bytes = catalogOnce();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Catalog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    bool once = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--folder=", 9) == 0) gFolder = argv[i] + 9;
        if (std::strcmp(argv[i], "--catalog") == 0) once = true;
    }
    const std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    orvbench::ScratchHome scratch(base + "/catalog-bench.XXXXXX");
    if (!scratch.ok()) return 1;
    gScratch = scratch.path();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (gFolder.empty()) {
        gFolder = gScratch + "/tree";
        for (int a = 0; a < 100; ++a)
            for (int b = 0; b < 10; ++b) {
                const std::string dir = gFolder + "/album" + std::to_string(a) + "/roll" + std::to_string(b);
                fs::create_directories(dir);
                for (int c = 0; c < 100; ++c) std::ofstream(dir + "/IMG_" + std::to_string(c) + ".jpg");
            }
    }
    QApplication app(argc, argv);
    orv::ui::InstallBitmapCanvasFactory();
    orv::RegisterCollectionClasses();
    orv::RegisterPlayItemKinds();
    int rc = 0;
    if (once) {
        rc = catalogOnce() > 0 ? 0 : 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    return rc;
}
