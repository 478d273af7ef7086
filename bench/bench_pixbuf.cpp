// layer: orvinel_imaging
// Pixel buffer resampling and colour effects on a 6000 x 4000 picture:
// bilinear and nearest-neighbour resampling to 1920 x 1280, brightness,
// saturation, blur and sharpen. bench/pixbuf_vs_tools.sh runs this beside
// ImageMagick and libvips on the same picture.
//
// The command line is that of bench/PictureJobs.h.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "bench/PictureJobs.h"
#include "imaging/NVPixBuf.h"
#include "imaging/NVPixFX.h"

using namespace orv;

namespace {

constexpr int kW = 6000, kH = 4000, kDW = 1920, kDH = 1280;

// A gradient with fine-grained noise and hard edges, so that blur and
// sharpen see real detail.
void paint(TNVPixBuf& p) {
    uint32_t s = 12345;
    for (int y = 0; y < p.Height(); ++y) {
        uint8_t* d = p.Row(y);
        for (int x = 0; x < p.Width(); ++x, d += 3) {
            s = s * 1664525u + 1013904223u;
            const int noise = int(s >> 27) - 16;
            const int edge = ((x / 97 + y / 61) & 1) ? 40 : 0;
            d[0] = NVPixRGB::ClampByte(x * 255 / p.Width() + noise + edge);
            d[1] = NVPixRGB::ClampByte(y * 255 / p.Height() - noise + edge);
            d[2] = NVPixRGB::ClampByte(((x + y) & 255) + edge);
        }
    }
}

const TNVPixBuf& source() {
    static std::unique_ptr<TNVPixBuf> src = [] {
        auto p = std::make_unique<TNVPixBuf>(kW, kH);
        paint(*p);
        return p;
    }();
    return *src;
}

void BM_ResizeBilinear(benchmark::State& st) {
    const TNVPixBuf& src = source();
    TNVPixBuf dst(kDW, kDH);
    for (auto _ : st) {
        src.SmoothResize(dst);
        benchmark::DoNotOptimize(dst.Bits());
        benchmark::ClobberMemory();
    }
}

void BM_ResizeNearest(benchmark::State& st) {
    const TNVPixBuf& src = source();
    TNVPixBuf dst(kDW, kDH);
    for (auto _ : st) {
        src.Resize(dst);
        benchmark::DoNotOptimize(dst.Bits());
        benchmark::ClobberMemory();
    }
}

// The effects work in place; each iteration runs on a fresh copy of the
// picture (the copy is not timed).
template <typename Fx>
void runEffect(benchmark::State& st, Fx fx) {
    auto work = TNVPixBuf::CreateCopy(source());
    for (auto _ : st) {
        st.PauseTiming();
        std::memcpy(work->Bits(), source().Bits(), size_t(work->Size()));
        st.ResumeTiming();
        fx(*work);
        benchmark::DoNotOptimize(work->Bits());
        benchmark::ClobberMemory();
    }
}

void brightness(TNVPixBuf& p) { NVPixFX::ColorAdjust(p, 0, 0, 0, 40, 0, 0); }
void saturation(TNVPixBuf& p) { NVPixFX::Saturation(p, 384); }
void blur(TNVPixBuf& p) { NVPixFX::Blur(p, 2); }
void sharpen(TNVPixBuf& p) { NVPixFX::Sharpen(p, 1); }

void BM_Brightness(benchmark::State& st) { runEffect(st, brightness); }
void BM_Saturation(benchmark::State& st) { runEffect(st, saturation); }
void BM_Blur(benchmark::State& st) { runEffect(st, blur); }
void BM_Sharpen(benchmark::State& st) { runEffect(st, sharpen); }

BENCHMARK(BM_ResizeBilinear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResizeNearest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Brightness)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Saturation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Blur)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sharpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    auto inPlace = [](void (*fx)(TNVPixBuf&)) {
        return [fx](TNVPixBuf& p) {
            fx(p);
            return std::unique_ptr<TNVPixBuf>();
        };
    };
    const std::vector<orvbench::PictureJob> jobs = {
        {"BM_ResizeBilinear",
         [](TNVPixBuf& p) {
             auto d = std::make_unique<TNVPixBuf>(kDW, kDH);
             p.SmoothResize(*d);
             return d;
         }},
        {"BM_ResizeNearest",
         [](TNVPixBuf& p) {
             auto d = std::make_unique<TNVPixBuf>(kDW, kDH);
             p.Resize(*d);
             return d;
         }},
        {"BM_Brightness", inPlace(brightness)},
        {"BM_Saturation", inPlace(saturation)},
        {"BM_Blur", inPlace(blur)},
        {"BM_Sharpen", inPlace(sharpen)},
    };
    return orvbench::pictureJobsMain(argc, argv, source, jobs);
}
