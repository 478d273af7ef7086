// layer: orvinel_imaging
// GIF decoding of a large still and of a long animation, every frame's
// indices. bench/gif_vs_tools.sh makes the files and runs these beside
// giflib's gif2rgb and gifsicle on the same files.
//
// ORVINEL_BENCH_GIF_STILL and ORVINEL_BENCH_GIF_ANIM name the files; a
// benchmark whose file is not named is skipped.
//
//   bench_gif --decode FILE    decodes FILE once, as a whole process

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "bench/BenchEnv.h"
#include "imaging/NVGif.h"
#include "platform/base/Streams.h"

namespace {

void decode(benchmark::State& state, const char* var) {
    const char* path = std::getenv(var);
    if (!path) {
        state.SkipWithError((std::string(var) + " is not set").c_str());
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        orv::TNVGifImage gif;
        gif.LoadFromFile(path);
        frames = gif.Images().Count();
        benchmark::DoNotOptimize(gif.Images().SubImage(0)->Data());
    }
    state.counters["frames"] = double(frames);
}

void BM_DecodeStill(benchmark::State& state) { decode(state, "ORVINEL_BENCH_GIF_STILL"); }
void BM_DecodeAnimation(benchmark::State& state) { decode(state, "ORVINEL_BENCH_GIF_ANIM"); }

}  // namespace

BENCHMARK(BM_DecodeStill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAnimation)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) {
        try {
            orv::TNVGifImage gif;
            gif.LoadFromFile(argv[2]);
            return gif.Images().Count() > 0 ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    return orvbench::RunBenchmarks(argc, argv);
}
