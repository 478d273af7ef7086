// layer: orvinel_imaging
// JPEG decoding of a 24-megapixel picture at full size and at 1/8, and
// reading the EXIF of 500 files. In the same run: a full decode into a
// reused bitmap beside a plain libjpeg-turbo decode loop into a reused
// buffer, and the first fill of a fresh 72 MB bitmap beside a fill and a
// memcpy of reused memory. bench/jpeg_vs_tools.sh runs the program as whole
// processes beside djpeg and exiv2 on the same files:
//
//   bench_jpeg --decode FILE      decodes FILE once at full size
//   bench_jpeg --exif DIR         reads the EXIF of every .jpg in DIR
//   bench_jpeg --print-metadata FILE...
//                                 prints every tag of each file, maker notes
//                                 included (beside exiv2 -pa)
//
// ORVINEL_BENCH_JPEG names the picture and ORVINEL_BENCH_EXIF_DIR a folder
// of JPEG files; without them a picture and 500 files are made in /tmp.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "bench/BenchEnv.h"
#include "imaging/NVExif.h"
#include "imaging/jpegex.h"
#include "imaging/msData.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Memory.h"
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

// A full-size decode into one TJPEGImage loaded again each time, as a pane
// showing picture after picture of one size does: the bitmap's memory is
// reused.
void BM_DecodeFullReused(benchmark::State& state) {
    orv::TMemoryStream bytes;
    bytes.LoadFromFile(bigFile());
    orv::TJPEGImage j;
    for (auto _ : state) {
        bytes.SetPosition(0);
        j.LoadFromStream(bytes);
        benchmark::DoNotOptimize(j.GetBitmap().Bits());
    }
}

// The reference: the same picture through libjpeg-turbo's own interface
// into a buffer made once, blue-green-red rows as ours.
void BM_LibjpegReused(benchmark::State& state) {
    orv::TMemoryStream bytes;
    bytes.LoadFromFile(bigFile());
    std::vector<uint8_t> buf;
    std::vector<JSAMPROW> rows;
    for (auto _ : state) {
        jpeg_decompress_struct ci;
        jpeg_error_mgr err;
        ci.err = jpeg_std_error(&err);
        jpeg_create_decompress(&ci);
        jpeg_mem_src(&ci, static_cast<const unsigned char*>(bytes.Memory()), static_cast<unsigned long>(bytes.Size()));
        jpeg_read_header(&ci, TRUE);
        ci.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&ci);
        const size_t stride = size_t(ci.output_width) * 3;
        if (buf.size() != stride * ci.output_height) {
            buf.assign(stride * ci.output_height, 0);
            rows.resize(ci.output_height);
            for (JDIMENSION y = 0; y < ci.output_height; ++y) rows[y] = buf.data() + stride * y;
        }
        while (ci.output_scanline < ci.output_height)
            jpeg_read_scanlines(&ci, rows.data() + ci.output_scanline, ci.output_height - ci.output_scanline);
        jpeg_finish_decompress(&ci);
        jpeg_destroy_decompress(&ci);
        benchmark::DoNotOptimize(buf.data());
    }
}

constexpr size_t kPicture = size_t(6000) * 4000 * 3;

// The first fill of a fresh 72 MB bitmap: allocation, page faults and the
// writes, as a decode into new memory pays them.
void BM_FirstFill72MB(benchmark::State& state) {
    for (auto _ : state) {
        orv::TBitmap b(6000, 4000);
        std::memset(b.Bits(), 0x5A, size_t(b.RowBytes()) * size_t(b.Height()));
        benchmark::DoNotOptimize(b.Bits());
        benchmark::ClobberMemory();
    }
}

// The same without asking for huge pages: plain calloc.
void BM_FirstFill72MBSmallPages(benchmark::State& state) {
    for (auto _ : state) {
        auto* p = static_cast<uint8_t*>(std::calloc(kPicture, 1));
        std::memset(p, 0x5A, kPicture);
        benchmark::DoNotOptimize(p);
        benchmark::ClobberMemory();
        std::free(p);
    }
}

// Filling and copying memory that is already in place.
void BM_Fill72MBReused(benchmark::State& state) {
    std::vector<uint8_t> a(kPicture, 1);
    for (auto _ : state) {
        std::memset(a.data(), 0x5A, kPicture);
        benchmark::DoNotOptimize(a.data());
        benchmark::ClobberMemory();
    }
}

void BM_Memcpy72MB(benchmark::State& state) {
    std::vector<uint8_t> a(kPicture, 1), b(kPicture, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), kPicture);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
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

BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeFullReused)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LibjpegReused)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeEighth)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadExif500)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FirstFill72MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FirstFill72MBSmallPages)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Fill72MBReused)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Memcpy72MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
    // One job as a whole process, for timing beside the tools.
    if (argc >= 2 && std::string(argv[1]) == "--print-metadata") return printMetadata(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--decode") == 0) {
        try {
            orv::TJPEGImage j;
            j.LoadFromFile(argv[2]);
            const orv::TBitmap& b = j.GetBitmap();
            return b.Empty() ? 1 : 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
    }
    if (argc == 3 && std::strcmp(argv[1], "--exif") == 0) {
        setenv("ORVINEL_BENCH_EXIF_DIR", argv[2], 1);
        int found = 0;
        for (const std::string& f : exifFiles()) {
            orv::TNVImageData d;
            found += d.ProcessFile(f) ? 1 : 0;
        }
        return found > 0 ? 0 : 1;
    }
    return orvbench::RunBenchmarks(argc, argv);
}
