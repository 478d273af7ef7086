// layer: orvinel_collection
// The keyword search over 50,000 pictures in nested playlists (20 lists of
// 5 sub-lists of 500 pictures), each with three keywords, a description of
// eight words and a caption:
//  - the simple search: one term ("red car") in every field of every list;
//  - the enhanced search: all of beach and sun, without night, in every
//    field;
//  - beside grep -i -F over a text file of the same fields, one line per
//    picture, as a whole process (for the enhanced search a pipeline of
//    three greps), the standard tool doing the same job.
// The ratios ours / grep are printed at the end: below 1 ours is faster.
// Target: each search under 50 ms.
//
//   bench_search [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/BenchEnv.h"
#include "bench/RatioReporter.h"
#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "platform/base/StringList.h"

using namespace orv;

namespace {

constexpr int kLists = 20, kSubLists = 5, kPerList = 500;

const char* const kWords[] = {"beach", "sun",    "night", "red",    "car",   "tree",  "river", "city",
                              "dog",   "cat",    "snow",  "summer", "party", "old",   "bridge", "sea",
                              "boat",  "garden", "rain",  "family", "hill",  "train", "lake",  "road"};
constexpr int kWordCount = sizeof(kWords) / sizeof(kWords[0]);

struct World {
    orvbench::ScratchHome home{"/tmp/bench-search-XXXXXX"};
    std::string dir;
    std::unique_ptr<tNVEnvironment> env;
    std::unique_ptr<tNVPlayList> root;
    std::string textFile;  ///< the same fields, one line per picture
    int pictures = 0;

    World() {
        if (!home.ok()) std::abort();
        dir = home.path();
        RegisterCollectionClasses();
        RegisterPlayItemKinds();
        env = std::make_unique<tNVEnvironment>(nullptr);
        env->Settingup = false;
        root = std::make_unique<tNVPlayList>(env.get(), nullptr, "root");
        root->Open = true;
        root->ReadFlag = true;
        env->APlaylist = root.get();
        textFile = dir + "/items.txt";
        std::ofstream text(textFile);
        std::mt19937 gen(7);
        auto word = [&] { return std::string(kWords[gen() % kWordCount]); };
        for (int l = 0; l < kLists; ++l) {
            auto* top = new tNVPlayItemPL(env.get(), "", root.get(), "General", "list " + std::to_string(l));
            top->SubList->ReadFlag = true;
            for (int s = 0; s < kSubLists; ++s) {
                auto* sub = new tNVPlayItemPL(env.get(), "", top->SubList.get(), "General", "sub " + std::to_string(s));
                sub->SubList->ReadFlag = true;
                for (int i = 0; i < kPerList; ++i) {
                    const std::string name = "pic" + std::to_string(pictures++);
                    auto* p = new tNVPlayItemJPEG(env.get(), "/photos/" + name + ".jpg", sub->SubList.get(),
                                                  "General", name);
                    for (int k = 0; k < 3; ++k) p->Keywords.Add(word());
                    std::string description;
                    for (int k = 0; k < 8; ++k) description += (k ? " " : "") + word();
                    p->Description = description;
                    p->Caption = "taken by " + word();
                    std::string keywords;
                    for (int k = 0; k < p->Keywords.Count(); ++k) keywords += (k ? "," : "") + p->Keywords[k];
                    text << keywords << '\t' << p->Name << '\t' << name << ".jpg\t" << p->Caption << '\t'
                         << p->Description << '\n';
                }
            }
        }
    }
    ~World() {
        env->APlaylist = nullptr;
        root.reset();
        FreeStores(*env);
        env.reset();
    }
};

World& world() {
    static World w;
    return w;
}

size_t search(const std::vector<std::string>& include, const std::vector<std::string>& exclude) {
    TStringList in, out;
    for (const auto& s : include) in.Add(s);
    for (const auto& s : exclude) out.Add(s);
    std::vector<tNVPlayItem*> found;
    world().root->SearchFor(in, out, true, false, true, found);
    return found.size();
}

long grepCount(const std::string& pipeline) {
    FILE* p = ::popen(pipeline.c_str(), "r");
    if (!p) return -1;
    long n = -1;
    if (std::fscanf(p, "%ld", &n) != 1) n = -1;
    ::pclose(p);
    return n;
}

void BM_SimpleSearch(benchmark::State& st) {
    size_t n = 0;
    for (auto _ : st) n = search({"red car"}, {});
    st.counters["items"] = world().pictures;
    st.counters["found"] = static_cast<double>(n);
}
BENCHMARK(BM_SimpleSearch)->Unit(benchmark::kMillisecond);

void BM_EnhancedSearch(benchmark::State& st) {
    size_t n = 0;
    for (auto _ : st) n = search({"beach", "sun"}, {"night"});
    st.counters["items"] = world().pictures;
    st.counters["found"] = static_cast<double>(n);
}
BENCHMARK(BM_EnhancedSearch)->Unit(benchmark::kMillisecond);

void BM_GrepSimple(benchmark::State& st) {
    const std::string cmd = "grep -c -i -F 'red car' " + world().textFile;
    long n = 0;
    for (auto _ : st) n = grepCount(cmd);
    st.counters["found"] = static_cast<double>(n);
}
BENCHMARK(BM_GrepSimple)->Unit(benchmark::kMillisecond);

void BM_GrepEnhanced(benchmark::State& st) {
    const std::string cmd =
        "grep -i -F beach " + world().textFile + " | grep -i -F sun | grep -c -v -i -F night";
    long n = 0;
    for (auto _ : st) n = grepCount(cmd);
    st.counters["found"] = static_cast<double>(n);
}
BENCHMARK(BM_GrepEnhanced)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    world();
    benchmark::Initialize(&argc, argv);
    orvbench::RatioReporter reporter(52, "grep");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("simple search of 50,000, beside grep", "BM_SimpleSearch", "BM_GrepSimple");
    reporter.PrintRatio("enhanced search of 50,000, beside three greps", "BM_EnhancedSearch",
                        "BM_GrepEnhanced");
    benchmark::Shutdown();
    return 0;
}
