#include "tests/support/PdfCheck.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/TestEnv.h"

extern char** environ;

namespace orvtest {

std::string RunTool(const std::vector<std::string>& argv, int* status) {
    if (status) *status = -1;
    if (argv.empty()) return {};
    char name[] = "/tmp/orvtoolXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd, 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fd);
    std::string out;
    if (rc == 0) {
        int st = 0;
        waitpid(pid, &st, 0);
        if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        try {
            out = ReadFile(name);
        } catch (const std::exception&) {
        }
    }
    unlink(name);
    return out;
}

PdfPages ReadPdfInfo(const std::string& pdf) {
    PdfPages r;
    int st = 0;
    const std::string out = RunTool({"pdfinfo", pdf}, &st);
    if (st != 0) return r;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Pages:", 0) == 0) r.pages = std::atoi(line.c_str() + 6);
        if (line.rfind("Page size:", 0) == 0) std::sscanf(line.c_str() + 10, " %lf x %lf", &r.widthPt, &r.heightPt);
    }
    return r;
}

uint32_t PdfRaster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFFu;
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (uint32_t(rgb[i]) << 16) | (uint32_t(rgb[i + 1]) << 8) | rgb[i + 2];
}

bool PdfRaster::IsGrey(int x, int y) const {
    const uint32_t c = At(x, y);
    const int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return std::abs(r - g) <= 2 && std::abs(g - b) <= 2;
}

bool PdfRaster::Near(int x, int y, uint32_t c, int tolerance) const {
    const uint32_t v = At(x, y);
    if (v == 0xFFFFFFFFu) return false;
    for (int shift : {16, 8, 0})
        if (std::abs(int((v >> shift) & 255) - int((c >> shift) & 255)) > tolerance) return false;
    return true;
}

PdfRaster RenderPdfPage(const std::string& pdf, int page, int dpi) {
    PdfRaster r;
    const std::string base = pdf + ".page";
    const std::string p = std::to_string(page);
    int st = 0;
    RunTool({"pdftoppm", "-r", std::to_string(dpi), "-f", p, "-l", p, "-singlefile", pdf, base}, &st);
    if (st != 0) return r;
    std::string bytes;
    try {
        bytes = ReadFile(base + ".ppm");
    } catch (const std::exception&) {
        return r;
    }
    std::remove((base + ".ppm").c_str());
    // P6 header: magic, width, height, maximum, one white-space byte.
    size_t pos = 0;
    auto token = [&]() {
        while (pos < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        size_t start = pos;
        while (pos < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[pos]))) ++pos;
        return bytes.substr(start, pos - start);
    };
    if (token() != "P6") return r;
    const int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
    token();
    ++pos;
    if (w <= 0 || h <= 0 || bytes.size() < pos + size_t(w) * h * 3) return r;
    r.width = w;
    r.height = h;
    r.rgb.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + size_t(w) * h * 3));
    return r;
}

}  // namespace orvtest
