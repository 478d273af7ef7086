// layer: orvinel_imaging
// GIF writing of a 24-megapixel photograph-like picture: colour reduction
// to the fixed 216-colour palette and by the octree with Floyd-Steinberg
// diffusion, and LZW encoding of the reduced 8-bit frame.
// bench/gifwrite_vs_tools.sh runs these beside netpbm and ImageMagick.
//
//   bench_gifwrite [Google Benchmark flags]
//   bench_gifwrite --write-ppm FILE        the test picture as binary PPM
//   bench_gifwrite --write-gif M K FILE    the picture reduced by method M
//                                          and dither kind K, as a GIF

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "bench/BenchEnv.h"
#include "imaging/NVGif.h"
#include "imaging/NVGifReduce.h"
#include "platform/base/Streams.h"

using namespace orv;

namespace {

constexpr int kW = 6000, kH = 4000;

// Smooth colour fields with mild noise, as a photograph has.
const TBitmap& picture() {
    static const TBitmap b = [] {
        TBitmap p(kW, kH);
        uint32_t s = 777;
        for (int y = 0; y < kH; ++y) {
            uint8_t* d = p.ScanLine(y);
            for (int x = 0; x < kW; ++x, d += 3) {
                s = s * 1664525u + 1013904223u;
                const int n = int(s >> 29) - 4;
                d[0] = uint8_t(std::clamp((x * 200) / kW + (y % 700) / 14 + n, 0, 255));
                d[1] = uint8_t(std::clamp(60 + (y * 150) / kH + ((x / 40) % 20) + n, 0, 255));
                d[2] = uint8_t(std::clamp(255 - (x + y) * 255 / (kW + kH) + n, 0, 255));
            }
        }
        return p;
    }();
    return b;
}

void BM_ReduceWeb(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NVGif::ReduceColors(picture(), 6, 0, 8));
}

void BM_ReduceOctreeFS(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NVGif::ReduceColors(picture(), 7, 1, 8));
}

void BM_EncodeLZW(benchmark::State& state) {
    TNVGifImage gif;
    gif.ReductionMethod = 7;
    gif.DitherKind = 1;
    gif.AssignBitmap(picture());
    for (auto _ : state) {
        TMemoryStream m;
        gif.SaveToStream(m);
        benchmark::DoNotOptimize(m.Memory());
    }
}

int writePpm(const char* path) {
    const TBitmap& p = picture();
    std::string out = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
    out.reserve(out.size() + size_t(kW) * kH * 3);
    for (int y = 0; y < kH; ++y) {
        const uint8_t* s = p.ScanLine(y);
        for (int x = 0; x < kW; ++x, s += 3) out += {char(s[2]), char(s[1]), char(s[0])};
    }
    TMemoryStream m(out);
    m.SaveToFile(path);
    return 0;
}

int writeGif(int method, int kind, const char* path) {
    TNVGifImage gif;
    gif.ReductionMethod = uint8_t(method);
    gif.DitherKind = uint8_t(kind);
    gif.AssignBitmap(picture());
    gif.SaveToFile(path);
    return 0;
}

}  // namespace

BENCHMARK(BM_ReduceWeb)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReduceOctreeFS)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeLZW)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-ppm") == 0) return writePpm(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "--write-gif") == 0)
        return writeGif(std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    return orvbench::RunBenchmarks(argc, argv);
}
