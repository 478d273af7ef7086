// layer: orvinel_viewer
// A still picture played through its controller and pane to the rendered
// bitmap, as whole processes for bench/stillpane_vs_tools.sh:
//
//   bench_stillpane --play FILE W H   the item fitted into a W x H picture
//                                     area ("Shrink pics to fit"), rendered,
//                                     and its bitmap taken (as printing does)
//   bench_stillpane --cell FILE       the item as a 160 x 120 thumbnail cell
//
// Each prints the size of the bitmap it ended with. Without arguments,
// Google Benchmark times the play in process (ORVINEL_BENCH_JPEG names the
// file), without the program's start-up.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchEnv.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "imaging/NVFormats.h"
#include "platform/base/Bitmap.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

struct Stage {
    tNVEnvironment env{nullptr};
    std::unique_ptr<TForm> form;
    TPanel* area = nullptr;
    std::unique_ptr<tNVPlayItem> item;

    Stage(int w, int h) {
        env.Settingup = false;
        env.Shrinkit = true;
        env.Stretchit = false;
        env.sz->Reset(160, 120);
        form = std::make_unique<TForm>(nullptr);
        form->SetClientWidth(w);
        form->SetClientHeight(h);
        area = new TPanel(form.get());
        area->SetParent(form.get());
        area->SetBounds(0, 0, w, h);
        env.APicArea = area;
        item = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "pic");
        item->TypeTag = "jpeg";
        item->Picture = true;
    }

    /// Loads, fits and draws the item; returns the bitmap's width x height.
    std::pair<int, int> play(const std::string& file, bool cell, int w, int h) {
        item->ThumbnailMode = cell;
        std::unique_ptr<tNVPicture> c(MakePicture("jpeg", &env, item->Name));
        c->FilePath = file;
        c->thumbnailmode = cell;
        c->SetPlayItem(item.get());
        c->LoadFile();
        item->SizesText = c->sizes->AsString();
        if (cell) {
            // The cell shows the item's thumbnail sizes: its sizes scaled down.
            tNVSizes t(&env);
            t.FromString(item->SizesText);
            item->AltSizesText = t.ScaleDown(w, h, true, false);
        }
        c->adjustSize(w, h);
        c->UpdatePicture(false);
        TBitmap* b = c->GetBitmap();
        std::pair<int, int> size{b ? b->Width() : 0, b ? b->Height() : 0};
        c.reset();
        QApplication::processEvents();
        return size;
    }
};

const char* benchFile() {
    const char* f = std::getenv("ORVINEL_BENCH_JPEG");
    return f ? f : "";
}

void BM_PlayToBitmap(benchmark::State& state) {
    if (!*benchFile()) {
        state.SkipWithError("ORVINEL_BENCH_JPEG not set");
        return;
    }
    Stage s(1000, 667);
    for (auto _ : state) benchmark::DoNotOptimize(s.play(benchFile(), false, 1000, 667));
}
BENCHMARK(BM_PlayToBitmap)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
    orvbench::OffscreenUnlessDisplay();
    orvbench::ScratchHome scratch("/tmp/bench-stillpane-XXXXXX");
    if (!scratch.ok()) return 1;
    ui::InstallBitmapCanvasFactory();
    RegisterImagingFormats();
    RegisterViewerClasses();
    Application();
    int rc = 0;
    if (argc >= 3 && (std::strcmp(argv[1], "--play") == 0 || std::strcmp(argv[1], "--cell") == 0)) {
        const bool cell = std::strcmp(argv[1], "--cell") == 0;
        const int w = argc >= 5 ? std::atoi(argv[3]) : 1000, h = argc >= 5 ? std::atoi(argv[4]) : 667;
        Stage s(w, h);
        auto [bw, bh] = s.play(argv[2], cell, cell ? 160 : w, cell ? 120 : h);
        std::printf("%d x %d\n", bw, bh);
        rc = bw > 0 ? 0 : 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
    }
    return rc;
}
