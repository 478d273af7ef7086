// The RTF-to-HTML converter over a 5 MB document.
//
//   bench_rtf2html                       the in-process benchmark
//   bench_rtf2html --make=FILE           writes the 5 MB document to FILE
//   bench_rtf2html --convert=FILE        one conversion of FILE as a whole
//                                        process, the HTML to standard output
// layer: orvinel_viewer
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/base/FileUtils.h"
#include "viewer/rtf2html.h"

namespace {

// A document in the form a rich edit saves: tables, paragraphs with bold,
// italic and underlined words, escaped characters, bullets and centred
// headings, some 5 MB in all.
std::string MakeDocument(size_t target) {
    std::string d =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Orvinel;}\\viewkind4\\uc1\\pard\\f0\\fs20\r\n";
    unsigned n = 0;
    while (d.size() < target) {
        ++n;
        d += "\\pard\\qc\\b Heading " + std::to_string(n) + "\\b0\\par\r\n\\pard ";
        for (int k = 0; k < 6; ++k) {
            d += "The quick brown fox jumps over the lazy dog, \\i again\\i0  and "
                 "\\ul again\\ulnone ; caf\\'e9 \\{braces\\} at 5 < 6 & 7 > 3.\\tab ";
        }
        d += "\\par\r\n";
        for (int k = 0; k < 3; ++k) {
            d += "{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                 "\\fi-360\\li720 item " +
                 std::to_string(k) + " with \\cf1 colour\\cf0  text\\par\r\n";
        }
        d += "\\pard\\par\r\n";
    }
    d += "}\r\n";
    return d;
}

void BM_ConvertRTF(benchmark::State& state) {
    static const std::string doc = MakeDocument(5 << 20);
    std::string html;
    for (auto _ : state) {
        orv::ConvertRTF(doc, html);
        benchmark::DoNotOptimize(html.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(doc.size()));
}
BENCHMARK(BM_ConvertRTF)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--make=", 7) == 0) {
            orv::AtomicWriteFile(argv[i] + 7, MakeDocument(5 << 20));
            return 0;
        }
        if (std::strncmp(argv[i], "--convert=", 10) == 0) {
            std::string html;
            orv::ConvertRTF(orv::ReadFileBytes(argv[i] + 10), html);
            return std::fwrite(html.data(), 1, html.size(), stdout) == html.size() ? 0 : 1;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
