// Flattening a catalog tree of 100,000 files into the browser's display
// list with a long line of types not shown: the type test runs for every
// node, so its cost per node decides the whole.
//
//   bench_nodes [benchmark flags]
// layer: orvinel_collection

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "collection/NVNodes.h"
#include "platform/base/StringList.h"

namespace {

std::unique_ptr<orv::tnvNodeItem> makeTree(int folders, int filesPerFolder) {
    auto root = std::make_unique<orv::tnvNodeItem>("/cat", orv::kNodeDir);
    const char* exts[] = {".jpg", ".png", ".tif", ".bmp", ".gif", ".txt", ".doc", ".mp3"};
    for (int f = 0; f < folders; ++f) {
        std::string dir = "/cat/f" + std::to_string(f);
        auto* d = new orv::tnvNodeItem(dir, orv::kNodeDir);
        root->children->items.emplace_back(d);
        for (int i = 0; i < filesPerFolder; ++i)
            d->children->items.emplace_back(
                new orv::tnvNodeItem(dir + "/p" + std::to_string(i) + exts[i % 8], orv::kNodeFile));
    }
    root->OpenClose(true, true);
    return root;
}

// Many types not shown, the shown ones at the end of the line.
std::string longTypeLine(int entries) {
    std::string s;
    for (int i = 0; i < entries; ++i) s += ".x" + std::to_string(i) + ",";
    return s + ".txt,.doc,.mp3";
}

void BM_FlattenHiddenTypes(benchmark::State& state) {
    auto root = makeTree(1000, 100);
    const std::string hidden = longTypeLine(int(state.range(0)));
    orv::TStringList display;
    for (auto _ : state) {
        root->StartOffList(display, false, hidden);
        benchmark::DoNotOptimize(display.Count());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_FlattenHiddenTypes)->Arg(10)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
