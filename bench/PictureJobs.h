#pragma once
// The command line shared by the picture benchmarks (bench_geometry,
// bench_pixbuf), which run their kernels one at a time as whole processes
// for timing beside the tools:
//
//   PROGRAM --write-ppm FILE          the test picture as binary PPM
//   PROGRAM --write-raw FILE          the test picture as our raw rows
//   PROGRAM --run JOB IN [OUT]        reads IN (raw rows), runs JOB once and,
//                                     with OUT, writes the result there raw
//   PROGRAM [Google Benchmark flags]  the benchmarks
//
// Raw rows: "ORVRAW <width> <height>\n" and then the rows, 3 bytes per
// pixel (blue, green, red), without padding.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchEnv.h"
#include "bench/PpmWriter.h"
#include "imaging/NVPixBuf.h"
#include "platform/base/Bitmap.h"

namespace orvbench {

/// A kernel run by name: the result, or nullptr for one done in place.
struct PictureJob {
    const char* name;
    std::function<std::unique_ptr<orv::TNVPixBuf>(orv::TNVPixBuf&)> run;
};

inline int writeRaw(const orv::TNVPixBuf& p, const char* path) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        std::perror(path);
        return 1;
    }
    std::fprintf(f, "ORVRAW %d %d\n", p.Width(), p.Height());
    const size_t n = 3 * size_t(p.Width());
    bool ok = true;
    for (int y = 0; ok && y < p.Height(); ++y) ok = std::fwrite(p.Row(y), 1, n, f) == n;
    return std::fclose(f) == 0 && ok ? 0 : 1;
}

inline std::unique_ptr<orv::TNVPixBuf> readRaw(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    int w = 0, h = 0;
    std::unique_ptr<orv::TNVPixBuf> p;
    if (std::fscanf(f, "ORVRAW %d %d", &w, &h) == 2 && std::fgetc(f) == '\n' && w > 0 && h > 0 &&
        int64_t(w) * h <= orv::MaxPicturePixels) {
        p = std::make_unique<orv::TNVPixBuf>(w, h);
        for (int y = 0; y < h; ++y)
            if (std::fread(p->Row(y), 1, 3 * size_t(w), f) != 3 * size_t(w)) {
                p.reset();
                break;
            }
    }
    std::fclose(f);
    return p;
}

/// The program's main: the modes above, else the registered benchmarks.
inline int pictureJobsMain(int argc, char** argv, const orv::TNVPixBuf& (*source)(),
                           const std::vector<PictureJob>& jobs) {
    if (argc == 3 && std::strcmp(argv[1], "--write-ppm") == 0) return benchsupport::WritePpm(source(), argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--write-raw") == 0) return writeRaw(source(), argv[2]);
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "--run") == 0) {
        for (const PictureJob& j : jobs) {
            if (std::strcmp(j.name, argv[2]) != 0) continue;
            auto in = readRaw(argv[3]);
            if (!in) {
                std::fprintf(stderr, "%s: not a raw picture\n", argv[3]);
                return 1;
            }
            auto out = j.run(*in);
            return argc == 5 ? writeRaw(out ? *out : *in, argv[4]) : 0;
        }
        std::fprintf(stderr, "no job %s\n", argv[2]);
        return 1;
    }
    return RunBenchmarks(argc, argv);
}

}  // namespace orvbench
