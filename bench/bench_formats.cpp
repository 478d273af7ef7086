// layer: orvinel_imaging
// Loading picture files through the picture registry by extension, and
// saving them as the reader's own format. The bench/*_vs_tools.sh scripts
// run these beside the standard tools on the same files.
//
//   ORVINEL_BENCH_LOAD="a.tga:b.pcx"    one BM_Load/<file name> per file
//   ORVINEL_BENCH_LIBPNG="a.png"        BM_LibPng/<file name>: the same files
//                                       through the pane's libpng reader
//   ORVINEL_BENCH_SAVE="a.tga>out.tga"  BM_Save/<file name>: loads a once,
//                                       then times writing it to out
//   bench_formats --write-ppm F [colours]  writes the 6000 x 4000 test
//                                       picture (colours 0: many; else at
//                                       most that many), then exits
//   bench_formats --load F              loads F once, as a whole process
//   bench_formats --convert F OUT       loads F and writes it to OUT in F's
//                                       format, as a whole process
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "imaging/NVFormats.h"
#include "imaging/PngUnit.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"

namespace {

std::vector<std::string> split(const char* s, char sep) {
    std::vector<std::string> out;
    if (!s) return out;
    std::string cur;
    for (const char* p = s;; ++p) {
        if (*p == sep || *p == 0) {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            if (*p == 0) break;
        } else {
            cur += *p;
        }
    }
    return out;
}

std::string baseName(const std::string& p) {
    const size_t s = p.rfind('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

// Smooth gradients with flat bands (runs for the run-length formats).
int writePpm(const char* path, int colours) {
    const int w = 6000, h = 4000;
    FILE* f = std::fopen(path, "wb");
    if (!f) return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    std::vector<unsigned char> row(size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &row[size_t(x) * 3];
            const bool flat = ((x / 300) + (y / 200)) % 3 == 0;
            if (colours > 0) {
                const int i = flat ? 7 : ((x / 16) * 7 + (y / 16) * 3) % colours;
                p[0] = uint8_t(i * 37), p[1] = uint8_t(i * 91 + 17), p[2] = uint8_t(i * 53 + 11);
            } else if (flat) {
                p[0] = 40, p[1] = 90, p[2] = 200;
            } else {
                p[0] = uint8_t(x * 255 / w), p[1] = uint8_t(y * 255 / h), p[2] = uint8_t((x + y) / 7 + (x * y) % 5);
            }
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}

void load(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        std::unique_ptr<orv::TGraphic> g = orv::MakeGraphicForFile(path);
        g->LoadFromFile(path);
        benchmark::DoNotOptimize(g->Width());
    }
}

void loadLibPng(benchmark::State& state, const std::string& path) {
    for (auto _ : state) {
        orv::TPngGraphic g;
        g.LoadFromFile(path);
        benchmark::DoNotOptimize(g.Width());
    }
}

void save(benchmark::State& state, const std::string& from, const std::string& to) {
    std::unique_ptr<orv::TGraphic> g = orv::MakeGraphicForFile(from);
    g->LoadFromFile(from);
    for (auto _ : state) {
        orv::TFileStream s(to, orv::TFileMode::fmCreate);
        g->SaveToStream(s);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--write-ppm") == 0) return writePpm(argv[2], argc >= 4 ? std::atoi(argv[3]) : 0);
    orv::RegisterImagingFormats();
    // One job as a whole process, for timing beside the tools.
    if ((argc == 3 && std::strcmp(argv[1], "--load") == 0) || (argc == 4 && std::strcmp(argv[1], "--convert") == 0)) {
        try {
            std::unique_ptr<orv::TGraphic> g = orv::MakeGraphicForFile(argv[2]);
            g->LoadFromFile(argv[2]);
            if (argc == 4) {
                orv::TFileStream s(argv[3], orv::TFileMode::fmCreate);
                g->SaveToStream(s);
            }
            return g->Width() > 0 ? 0 : 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
            return 1;
        }
    }
    for (const std::string& f : split(std::getenv("ORVINEL_BENCH_LOAD"), ':'))
        benchmark::RegisterBenchmark(("BM_Load/" + baseName(f)).c_str(), load, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const std::string& f : split(std::getenv("ORVINEL_BENCH_LIBPNG"), ':'))
        benchmark::RegisterBenchmark(("BM_LibPng/" + baseName(f)).c_str(), loadLibPng, f)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const std::string& pair : split(std::getenv("ORVINEL_BENCH_SAVE"), ':')) {
        const size_t gt = pair.find('>');
        if (gt == std::string::npos) continue;
        benchmark::RegisterBenchmark(("BM_Save/" + baseName(pair.substr(0, gt))).c_str(), save, pair.substr(0, gt),
                                     pair.substr(gt + 1))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
