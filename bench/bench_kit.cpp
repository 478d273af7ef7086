// layer: orvinel_controls
// The covered panel's slide: one slide (50 painted steps) of a cover over a
// 600 x 400 panel holding 30 kit buttons, beside 50 repaints of a plain
// QWidget of that size holding 30 QPushButtons, in the same run.
// Runs on the offscreen platform unless a display is asked for.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "bench/BenchEnv.h"
#include "controls/NVCoveredPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"

using namespace orv;

namespace {

void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

struct CoverScene {
    TForm form{nullptr};
    tNVCoveredPanel* panel = nullptr;
    CoverScene() {
        form.SetClientWidth(620);
        form.SetClientHeight(420);
        panel = new tNVCoveredPanel(&form);
        panel->SetBounds(10, 10, 600, 400);
        for (int i = 0; i < 30; ++i) {
            auto* b = new tnvspeedbut(&form);
            b->SetParent(panel);
            b->SetBounds(10 + (i % 6) * 95, 10 + (i / 6) * 75, 90, 60);
            b->Effect = 4;
            b->SetCaption("button");
        }
        panel->covered = true;
        panel->elastic = false;
        panel->placeCover();
        form.Show();
        settle();
    }
};

void BM_CoverSlide(benchmark::State& st) {
    static CoverScene scene;
    for (auto _ : st) scene.panel->clickcover(scene.panel);  // away, then back: one slide each
}
BENCHMARK(BM_CoverSlide)->Unit(benchmark::kMillisecond);

void BM_QWidgetRepaints50(benchmark::State& st) {
    static std::unique_ptr<QWidget> w = [] {
        auto top = std::make_unique<QWidget>();
        top->resize(600, 400);
        for (int i = 0; i < 30; ++i) {
            auto* b = new QPushButton("button", top.get());
            b->setGeometry(10 + (i % 6) * 95, 10 + (i / 6) * 75, 90, 60);
        }
        top->show();
        settle();
        return top;
    }();
    for (auto _ : st)
        for (int i = 0; i < 50; ++i) w->repaint();
}
BENCHMARK(BM_QWidgetRepaints50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    orvbench::OffscreenUnlessDisplay();
    ui::InstallBitmapCanvasFactory();
    Application();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
