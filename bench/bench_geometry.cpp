// Geometry effects on a 6000 x 4000 picture: the exact quarter and half
// turns, a free rotation by 7 degrees, and the mirrors. One thread. Beside
// them in the same run: a memcpy of the picture's bytes, and libvips' mirror
// in this process (one thread, fetched into a reused buffer) where libvips
// is built in. The side-by-side comparison with the tools is
// bench/geometry_vs_tools.sh.
// layer: orvinel_imaging

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/PictureJobs.h"
#include "imaging/NVPixFXGeometry.h"

#if defined(ORVINEL_HAVE_VIPS)
#include <vips/vips.h>
#endif

namespace {

constexpr int kW = 6000, kH = 4000;

// A deterministic picture with detail everywhere (no constant areas).
const orv::TNVPixBuf& source() {
    static const std::unique_ptr<orv::TNVPixBuf> pic = [] {
        auto p = std::make_unique<orv::TNVPixBuf>(kW, kH);
        uint32_t s = 12345;
        for (int y = 0; y < kH; ++y) {
            uint8_t* row = p->Row(y);
            for (int x = 0; x < 3 * kW; ++x) {
                s = s * 1664525u + 1013904223u;
                row[x] = static_cast<uint8_t>((x + y) / 8 + (s >> 29));
            }
        }
        return p;
    }();
    return *pic;
}

void setCounters(benchmark::State& state) {
    state.counters["Mpix/s"] =
        benchmark::Counter(double(kW) * kH * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_RotateQuarter(benchmark::State& state) {
    const auto& src = source();
    for (auto _ : state) {
        auto r = orv::NVPixFX::Rotated(src, 90);
        benchmark::DoNotOptimize(r->Bits());
    }
    setCounters(state);
}
BENCHMARK(BM_RotateQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RotateHalf(benchmark::State& state) {
    const auto& src = source();
    for (auto _ : state) {
        auto r = orv::NVPixFX::Rotated(src, 180);
        benchmark::DoNotOptimize(r->Bits());
    }
    setCounters(state);
}
BENCHMARK(BM_RotateHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate7(benchmark::State& state) {
    const auto& src = source();
    for (auto _ : state) {
        auto r = orv::NVPixFX::Rotated(src, 7);
        benchmark::DoNotOptimize(r->Bits());
    }
    setCounters(state);
}
BENCHMARK(BM_Rotate7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FlipHorz(benchmark::State& state) {
    auto p = orv::TNVPixBuf::CreateCopy(source());
    for (auto _ : state) {
        orv::NVPixFX::FlipHorz(*p);
        benchmark::DoNotOptimize(p->Bits());
    }
    setCounters(state);
}
BENCHMARK(BM_FlipHorz)->Unit(benchmark::kMillisecond)->UseRealTime();

// The picture's bytes copied into a buffer made once.
void BM_MemcpyPicture(benchmark::State& state) {
    const auto& src = source();
    auto dst = orv::TNVPixBuf::CreateCopy(src);
    for (auto _ : state) {
        std::memcpy(dst->Bits(), src.Bits(), size_t(src.Size()));
        benchmark::DoNotOptimize(dst->Bits());
        benchmark::ClobberMemory();
    }
    setCounters(state);
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(ORVINEL_HAVE_VIPS)
// libvips' left-right mirror of the same bytes, computed in strips of 64
// rows into a buffer made once (one thread, no operation cache).
void BM_VipsFlipHorz(benchmark::State& state) {
    const auto& src = source();
    auto dst = orv::TNVPixBuf::CreateCopy(src);
    const size_t row = 3 * size_t(kW);
    for (auto _ : state) {
        // The source rows are packed (6000 x 3 is a multiple of 4).
        VipsImage* in = vips_image_new_from_memory(src.Bits(), size_t(src.Size()), kW, kH, 3, VIPS_FORMAT_UCHAR);
        VipsImage* flipped = nullptr;
        if (!in || vips_flip(in, &flipped, VIPS_DIRECTION_HORIZONTAL, nullptr)) {
            state.SkipWithError("vips_flip failed");
            break;
        }
        VipsRegion* region = vips_region_new(flipped);
        for (int y = 0; y < kH; y += 64) {
            VipsRect r{0, y, kW, std::min(64, kH - y)};
            if (vips_region_prepare(region, &r)) break;
            for (int k = 0; k < r.height; ++k) std::memcpy(dst->Row(y + k), VIPS_REGION_ADDR(region, 0, y + k), row);
        }
        g_object_unref(region);
        g_object_unref(flipped);
        g_object_unref(in);
        benchmark::DoNotOptimize(dst->Bits());
    }
    setCounters(state);
}
BENCHMARK(BM_VipsFlipHorz)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(ORVINEL_HAVE_VIPS)
    if (VIPS_INIT(argv[0])) return 1;
    vips_concurrency_set(1);
    vips_cache_set_max(0);
#endif
    using orv::TNVPixBuf;
    const std::vector<orvbench::PictureJob> jobs = {
        {"BM_RotateQuarter", [](TNVPixBuf& p) { return orv::NVPixFX::Rotated(p, 90); }},
        {"BM_RotateHalf", [](TNVPixBuf& p) { return orv::NVPixFX::Rotated(p, 180); }},
        {"BM_Rotate7", [](TNVPixBuf& p) { return orv::NVPixFX::Rotated(p, 7); }},
        {"BM_FlipHorz",
         [](TNVPixBuf& p) {
             orv::NVPixFX::FlipHorz(p);
             return std::unique_ptr<TNVPixBuf>();
         }},
    };
    return orvbench::pictureJobsMain(argc, argv, source, jobs);
}
