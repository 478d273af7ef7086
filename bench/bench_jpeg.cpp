// layer: orvinel_imaging
// JPEG decoding of a 24-megapixel picture at full size and at 1/8, and
// reading the EXIF of 500 files. bench/jpeg_vs_tools.sh runs these beside
// djpeg and exiv2 on the same files.
//
// bench_jpeg --print-metadata FILE... prints every tag of each file, maker
// notes included, as one process (timed beside exiv2 -pa on the same files).
//
// ORVINEL_BENCH_JPEG names the picture and ORVINEL_BENCH_EXIF_DIR a folder
// of JPEG files; without them a picture and 500 files are made in /tmp.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/NVExif.h"
#include "imaging/jpegex.h"
#include "imaging/msData.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"

namespace {

std::string madeDir() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/orvinel-bench-jpeg-XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    return dir;
}

const std::string& bigFile() {
    static std::string path = [] {
        if (const char* p = std::getenv("ORVINEL_BENCH_JPEG")) return std::string(p);
        std::string f = madeDir() + "/big.jpg";
        orv::TBitmap b(6000, 4000);
        for (int y = 0; y < b.Height(); ++y) {
            uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < b.Width(); ++x) {
                row[3 * x] = uint8_t(x * 7 + y);
                row[3 * x + 1] = uint8_t((x ^ y) & 0xFF);
                row[3 * x + 2] = uint8_t(y / 16 + x / 32);
            }
        }
        orv::TJPEGImage j;
        j.AssignBitmap(b);
        j.SaveToFile(f);
        return f;
    }();
    return path;
}

const std::vector<std::string>& exifFiles() {
    static std::vector<std::string> files = [] {
        std::vector<std::string> out;
        std::string dir;
        if (const char* p = std::getenv("ORVINEL_BENCH_EXIF_DIR")) {
            dir = p;
        } else {
            dir = madeDir() + "/exif";
            orv::ForceDirectories(dir);
            // A JPEG with a small EXIF directory, copied 500 times.
            std::string tiff = std::string("II*\0\x08\0\0\0", 8) + std::string("\x01\0", 2) +
                               std::string("\x0F\x01\x02\0\x06\0\0\0\x1A\0\0\0", 12) + std::string(4, '\0') +
                               std::string("Canon\0", 6);
            std::string payload = std::string("Exif\0\0", 6) + tiff;
            size_t len = payload.size() + 2;
            std::string app1 = std::string("\xFF\xE1", 2) + char(len >> 8) + char(len & 0xFF) + payload;
            orv::TBitmap b(64, 48);
            b.Fill(orv::clRed);
            orv::TJPEGImage j;
            j.AssignBitmap(b);
            orv::TMemoryStream m;
            j.SaveToStream(m);
            std::string jpeg = m.AsString();
            std::string file = jpeg.substr(0, 2) + app1 + jpeg.substr(2);
            for (int i = 0; i < 500; ++i) orv::AtomicWriteFile(dir + "/p" + std::to_string(i) + ".jpg", file);
        }
        if (DIR* d = opendir(dir.c_str())) {
            while (dirent* e = readdir(d)) {
                std::string n = e->d_name;
                if (n.size() > 4 && n.substr(n.size() - 4) == ".jpg") out.push_back(dir + "/" + n);
            }
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }();
    return files;
}

void decode(benchmark::State& state, orv::TJPEGScale scale) {
    orv::TMemoryStream bytes;
    bytes.LoadFromFile(bigFile());
    for (auto _ : state) {
        bytes.SetPosition(0);
        orv::TJPEGImage j;
        j.LoadFromStream(bytes);
        j.SetScale(scale);
        benchmark::DoNotOptimize(j.GetBitmap().Bits());
    }
}

// The part of a full-size decode that djpeg does not do: making the 24-bit
// bitmap the picture is decoded into (72 MB, cleared and faulted in).
void BM_Bitmap24MP(benchmark::State& state) {
    orv::TMemoryStream bytes;
    bytes.LoadFromFile(bigFile());
    orv::TJPEGImage probe;
    probe.LoadFromStream(bytes);
    for (auto _ : state) {
        orv::TBitmap b(probe.Width(), probe.Height());
        benchmark::DoNotOptimize(b.Bits());
    }
}

void BM_DecodeFull(benchmark::State& state) { decode(state, orv::TJPEGScale::jsFullSize); }
void BM_DecodeEighth(benchmark::State& state) { decode(state, orv::TJPEGScale::jsEighth); }

void BM_ReadExif500(benchmark::State& state) {
    const auto& files = exifFiles();
    int found = 0;
    for (auto _ : state) {
        for (const std::string& f : files) {
            orv::TNVImageData d;
            found += d.ProcessFile(f) ? 1 : 0;
            benchmark::DoNotOptimize(d.Exif.get());
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["found"] = double(found) / double(state.iterations());
}

}  // namespace

BENCHMARK(BM_Bitmap24MP)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeEighth)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadExif500)->Unit(benchmark::kMillisecond)->MinTime(1.0);

namespace {

int printMetadata(int argc, char** argv) {
    orv::InstallMakerNoteDecoder();
    std::string out;
    for (int i = 2; i < argc; ++i) {
        orv::TNVImageData d;
        if (!d.ProcessFile(argv[i]) || !d.Exif) continue;
        for (const orv::TTagEntry& e : d.Exif->Tags) {
            out += argv[i];
            out += e.Group == 1 ? "  maker  " : "  exif  ";
            out += e.Desc + "  " + e.Display + "\n";
        }
        if (out.size() > (1u << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "--print-metadata") return printMetadata(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
