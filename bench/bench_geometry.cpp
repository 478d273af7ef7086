// Geometry effects on a 6000 x 4000 picture: the exact quarter and half
// turns, a free rotation by 7 degrees, and the mirrors. One thread. The
// side-by-side comparison with ImageMagick is bench/geometry_vs_tools.sh.
// layer: orvinel_imaging

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/NVPixFXGeometry.h"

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

}  // namespace

// "--write-ppm PATH" writes the benchmark picture as a binary PPM (for the
// side-by-side script) and exits.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write-ppm") == 0) {
        const auto& p = source();
        std::FILE* f = std::fopen(argv[2], "wb");
        if (!f) return 1;
        std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
        std::vector<uint8_t> row(3 * size_t(kW));
        for (int y = 0; y < kH; ++y) {
            const uint8_t* s = p.Row(y);
            for (int x = 0; x < kW; ++x) {
                row[3 * size_t(x)] = s[3 * x + 2];
                row[3 * size_t(x) + 1] = s[3 * x + 1];
                row[3 * size_t(x) + 2] = s[3 * x];
            }
            if (std::fwrite(row.data(), 1, row.size(), f) != row.size()) {
                std::fclose(f);
                return 1;
            }
        }
        return std::fclose(f) == 0 ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
