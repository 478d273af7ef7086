// layer: orvinel_imaging
// The automatic colour analysis over a full-HD buffer (run at every redraw
// while the histogram frame is open) and over 24 megapixels, and the swirl
// over 24 megapixels. bench/autocolor_vs_tools.sh runs these beside
// ImageMagick's and libvips' histograms and ImageMagick's swirl.
//
// The command line is that of bench/PictureJobs.h; its test picture is the
// 6000 x 4000 one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/PictureJobs.h"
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
    const std::vector<orvbench::PictureJob> jobs = {
        {"BM_AutoColor24MP",
         [](TNVPixBuf& p) {
             NVPixFX::AutoColorAnalyse(p, nullptr);
             benchmark::DoNotOptimize(NVPixFX::AutoColorResult(4));
             return std::unique_ptr<TNVPixBuf>();
         }},
        {"BM_Swirl24MP",
         [](TNVPixBuf& p) {
             auto out = std::make_unique<TNVPixBuf>(p.Width(), p.Height());
             NVPixFX::Swirl(p, *out, 2000);
             return out;
         }},
    };
    return orvbench::pictureJobsMain(argc, argv, big, jobs);
}
