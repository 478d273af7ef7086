// layer: orvinel_imaging
// The automatic colour analysis over a full-HD buffer (run at every redraw
// while the histogram frame is open) and over 24 megapixels, and the swirl
// over 24 megapixels. bench/autocolor_vs_tools.sh runs these beside
// ImageMagick's and libvips' histograms and ImageMagick's swirl.
//
//   bench_autocolor --write-ppm FILE    writes the 6000 x 4000 picture

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/PpmWriter.h"
#include "imaging/NVPixFX.h"

using namespace orv;

namespace {

// A photograph-like picture: smooth colour fields, noise and edges.
std::unique_ptr<TNVPixBuf> picture(int w, int h) {
    auto p = std::make_unique<TNVPixBuf>(w, h);
    uint32_t s = 777;
    for (int y = 0; y < h; ++y) {
        uint8_t* d = p->Row(y);
        for (int x = 0; x < w; ++x, d += 3) {
            s = s * 1664525u + 1013904223u;
            const int noise = int(s >> 28) - 8;
            const int edge = ((x / 211 + y / 157) & 1) ? 35 : 0;
            d[0] = NVPixRGB::ClampByte(40 + x * 150 / w + noise + edge);
            d[1] = NVPixRGB::ClampByte(90 + (y * 120 / h) - noise);
            d[2] = NVPixRGB::ClampByte(((x / 3 + y / 5) & 127) + 60 + edge);
        }
    }
    return p;
}

const TNVPixBuf& big() {
    static std::unique_ptr<TNVPixBuf> p = picture(6000, 4000);
    return *p;
}

int writePpm(const char* path) { return benchsupport::WritePpm(big(), path); }

void BM_AutoColorFullHD(benchmark::State& st) {
    static std::unique_ptr<TNVPixBuf> p = picture(1920, 1280);
    for (auto _ : st) {
        NVPixFX::AutoColorAnalyse(*p, nullptr);
        benchmark::DoNotOptimize(NVPixFX::AutoColorResult(4));
    }
}

void BM_AutoColor24MP(benchmark::State& st) {
    const TNVPixBuf& p = big();
    for (auto _ : st) {
        NVPixFX::AutoColorAnalyse(p, nullptr);
        benchmark::DoNotOptimize(NVPixFX::AutoColorResult(4));
    }
}

void BM_Swirl24MP(benchmark::State& st) {
    const TNVPixBuf& p = big();
    TNVPixBuf out(p.Width(), p.Height());
    for (auto _ : st) {
        NVPixFX::Swirl(p, out, 2000);
        benchmark::DoNotOptimize(out.Bits());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_AutoColorFullHD)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AutoColor24MP)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Swirl24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-ppm") == 0) return writePpm(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
