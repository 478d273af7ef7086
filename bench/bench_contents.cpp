// layer: orvinel_shell
// The contents tree over a playlist of 1,000 to 20,000 pictures:
//  - opening the playlist file (reading its records, opening the list) and
//    painting the first page of the tree, the whole path a click on a
//    closed list takes;
//  - the same split: the rows rebuilt from the open list, and one paint of
//    the first page alone (it should not grow with the list);
//  - beside a QListView on a QStringListModel of the playlist file's record
//    lines, read and split by Qt and painted once (a plain list of the same
//    file, without records, tree or thumbnail pages).
// The ratios ours / theirs are printed at the end: below 1 ours is faster.
// Target: opening 20,000 items and painting under 200 ms; the paint alone
// flat in the list's length.
// Runs on the offscreen platform unless a display is asked for, with HOME
// and the XDG folders in a temporary folder.
//
//   bench_contents [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QListView>
#include <QStringListModel>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/BenchEnv.h"
#include "bench/RatioReporter.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"

using namespace orv;

namespace {

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

std::string& home() {
    static std::string h;
    return h;
}

struct Scene {
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVListManager> lm;
    tNVListbox1* panel = nullptr;
    Scene() {
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        lm = std::make_unique<tNVListManager>(env.get());
        panel = lm->ContentsPanel();
        panel->SetBounds(0, 0, 300, 800);
        panel->Show();
        settle();
    }
    ~Scene() {
        lm.reset();
        FreeStores(*env);
    }
    /// The saved playlist `file` at the top of the root, its file read and
    /// the list opened.
    tNVPlayItem* openList(const std::string& file) {
        tNVPlayList* root = lm->RootPlaylist();
        auto* item = new tNVPlayItemPL(env.get(), file, root, "General", "big");
        item->Toggle(root, false, false);
        return item;
    }
    /// Frees a list openList made and rebuilds the rows without it.
    void closeList(tNVPlayItem* item) {
        lm->RootPlaylist()->FreeItem(item);
        panel->Rebuild(false);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

/// A saved playlist of n pictures (written once per length).
const std::string& playlistFile(int n) {
    static std::map<int, std::string> files;
    auto it = files.find(n);
    if (it != files.end()) return it->second;
    const std::string file = home() + "/big-" + std::to_string(n) + ".zelpl";
    tNVEnvironment* env = scene().env.get();
    tNVPlayItemPL holder(env, file, nullptr, "General", "big");
    for (int i = 0; i < n; ++i)
        new tNVPlayItemJPEG(env, home() + "/pictures/picture " + std::to_string(i) + ".jpg", holder.SubList.get(),
                            "General", "picture " + std::to_string(i));
    holder.SubList->Changed = true;
    holder.SubList->SavePL();
    return files.emplace(n, file).first->second;
}

void BM_OpenAndPaint(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const std::string& file = playlistFile(n);
    Scene& s = scene();
    for (auto _ : st) {
        tNVPlayItem* item = s.openList(file);
        s.panel->Rebuild(false);
        s.panel->FirstTree()->List()->ClientWidget()->grab();
        st.PauseTiming();
        s.closeList(item);
        settle();
        st.ResumeTiming();
    }
    st.counters["rows"] = n;
}
BENCHMARK(BM_OpenAndPaint)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_RebuildRows(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Scene& s = scene();
    tNVPlayItem* item = s.openList(playlistFile(n));
    for (auto _ : st) s.panel->Rebuild(false);
    st.counters["rows"] = s.panel->FirstTree()->List()->Count();
    s.closeList(item);
}
BENCHMARK(BM_RebuildRows)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_PaintFirstPage(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    Scene& s = scene();
    tNVPlayItem* item = s.openList(playlistFile(n));
    s.panel->Rebuild(false);
    for (auto _ : st) s.panel->FirstTree()->List()->ClientWidget()->grab();
    s.closeList(item);
}
BENCHMARK(BM_PaintFirstPage)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_QListViewOpenAndPaint(benchmark::State& st) {
    const int n = static_cast<int>(st.range(0));
    const QString file = QString::fromStdString(playlistFile(n));
    QListView view;
    view.resize(300, 800);
    view.show();
    settle();
    for (auto _ : st) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            st.SkipWithError("cannot read the playlist");
            return;
        }
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
        auto* model = new QStringListModel(lines, &view);
        view.setModel(model);
        view.viewport()->grab();
        st.PauseTiming();
        view.setModel(nullptr);
        delete model;
        st.ResumeTiming();
    }
}
BENCHMARK(BM_QListViewOpenAndPaint)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    orvbench::OffscreenUnlessDisplay();
    orvbench::ScratchHome scratch("/tmp/bench-contents-XXXXXX");
    if (!scratch.ok()) return 1;
    home() = scratch.path();
    ui::InstallBitmapCanvasFactory();
    RegisterCollectionClasses();
    RegisterPlayItemKinds();
    Application();
    benchmark::Initialize(&argc, argv);
    orvbench::RatioReporter reporter(52, "theirs");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("open 20,000 and paint, beside QListView", "BM_OpenAndPaint/20000",
                        "BM_QListViewOpenAndPaint/20000");
    reporter.PrintRatio("first page paint, 20,000 beside 1,000 rows", "BM_PaintFirstPage/20000",
                        "BM_PaintFirstPage/1000");
    benchmark::Shutdown();
    return 0;
}
