// layer: orvinel_controls
// The catalog browser over a catalog of 100,000 files in 2,000 folders:
//  - loading the catalog file, beside `sort -f` of the same file's lines
//    (a whole process, its output discarded);
//  - one frame of paging the file list down, through to the end and round
//    again, flat and by folder, beside a QListView on a QStringListModel of
//    the same names paged the same way.
// The ratios ours / theirs are printed at the end: below 1 ours is faster.
// Targets: a frame within 2x of the QListView's.
// Runs on the offscreen platform unless a display is asked for.
//
//   bench_nodelistbox [benchmark flags]
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "bench/BenchEnv.h"
#include "bench/RatioReporter.h"
#include "collection/NVEnvironment.h"
#include "collection/NVIcons.h"
#include "controls/NVNodeListBox.h"
#include "platform/base/StringList.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"

using namespace orv;

namespace {

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 50;

void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// The catalog, written once as the cataloguer lays it out.
const std::string& catalogFile() {
    static std::string file = [] {
        char name[] = "/tmp/bench-catalog-XXXXXX";
        int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        TStringList lines;
        lines.Add("\xC6" "Catalog of /srv/archive taken on 27/12/2026 at 05:00");
        lines.Add("\xC4/srv/archive");
        const char* exts[] = {".jpg", ".png", ".tif", ".gif", ".txt", ".mp3", ".avi", ".bmp"};
        for (const char* e : exts) lines.Add(std::string("\xC7") + e + "|12500");
        for (int f = 0; f < kFolders; ++f) {
            const std::string dir = "/srv/archive/folder " + std::to_string(f);
            lines.Add("\xDD" + dir);
            for (int i = 0; i < kFilesPerFolder; ++i)
                lines.Add("\xDE" + dir + "/picture " + std::to_string(f * kFilesPerFolder + i) + exts[i % 8]);
            lines.Add("\xDB");
        }
        lines.Add("\xDB");
        lines.Add("     * * * * * END * * * * *");
        lines.SaveToFile(name);
        return std::string(name);
    }();
    return file;
}

struct BrowserScene {
    tNVEnvironment env{nullptr};
    TForm form{nullptr};
    tNVNodeListBox* browser = nullptr;
    BrowserScene() {
        env.loadimages(StandardItemIcons());
        form.SetClientWidth(520);
        form.SetClientHeight(500);
        browser = new tNVNodeListBox(&env, &form);
        browser->LoadFromFile(catalogFile());
        form.Show();
        settle();
    }
};

BrowserScene& scene() {
    static BrowserScene s;
    return s;
}

void BM_LoadCatalog(benchmark::State& st) {
    BrowserScene& s = scene();
    for (auto _ : st) s.browser->LoadFromFile(catalogFile());
    st.counters["rows"] = s.browser->listbox->Count();
}
BENCHMARK(BM_LoadCatalog)->Unit(benchmark::kMillisecond);

void BM_SortF(benchmark::State& st) {
    const std::string cmd = "LC_ALL=C sort -f '" + catalogFile() + "' > /dev/null";
    for (auto _ : st)
        if (std::system(cmd.c_str()) != 0) st.SkipWithError("sort failed");
}
BENCHMARK(BM_SortF)->Unit(benchmark::kMillisecond);

// One page down and the repaint it takes; back to the top after the end.
void pageBrowser(benchmark::State& st, bool flat) {
    BrowserScene& s = scene();
    tNVNodeListBox::FlatListing = flat;
    s.browser->RebuildDisplayList();
    TListBox* l = s.browser->listbox;
    const int page = l->VisibleRows();
    for (auto _ : st) {
        int next = l->TopIndex() + page;
        if (next >= l->Count()) next = 0;
        l->SetTopIndex(next);
        l->ClientWidget()->repaint();
    }
    st.counters["rows"] = l->Count();
}
void BM_BrowserPageFlat(benchmark::State& st) { pageBrowser(st, true); }
void BM_BrowserPageByFolder(benchmark::State& st) { pageBrowser(st, false); }
BENCHMARK(BM_BrowserPageFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BrowserPageByFolder)->Unit(benchmark::kMicrosecond);

// The same names in a plain list view, made once and kept for the run.
QListView& plainView() {
    static QListView* view = [] {
        BrowserScene& s = scene();
        tNVNodeListBox::FlatListing = true;
        s.browser->RebuildDisplayList();
        QStringList names;
        const TStringList& rows = s.browser->MyNodes();
        names.reserve(rows.Count());
        for (int i = 0; i < rows.Count(); ++i) names << QString::fromStdString(rows[i]);
        auto* v = new QListView;
        v->setModel(new QStringListModel(names, v));
        v->setUniformItemSizes(true);
        v->resize(s.browser->listbox->Width(), s.browser->listbox->Height());
        v->show();
        settle();
        return v;
    }();
    return *view;
}

void BM_QListViewPage(benchmark::State& st) {
    QListView& view = plainView();
    QScrollBar* bar = view.verticalScrollBar();
    for (auto _ : st) {
        int next = bar->value() + bar->pageStep();
        if (next > bar->maximum()) next = 0;
        bar->setValue(next);
        view.viewport()->repaint();
    }
    st.counters["rows"] = view.model()->rowCount();
}
BENCHMARK(BM_QListViewPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    orvbench::OffscreenUnlessDisplay();
    ui::InstallBitmapCanvasFactory();
    Application();
    benchmark::Initialize(&argc, argv);
    orvbench::RatioReporter reporter(42, "theirs");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("load beside sort -f", "BM_LoadCatalog", "BM_SortF");
    reporter.PrintRatio("page frame, flat, beside QListView", "BM_BrowserPageFlat", "BM_QListViewPage");
    reporter.PrintRatio("page frame, by folder, beside QListView", "BM_BrowserPageByFolder",
                        "BM_QListViewPage");
    std::remove(catalogFile().c_str());
    benchmark::Shutdown();
    return 0;
}
