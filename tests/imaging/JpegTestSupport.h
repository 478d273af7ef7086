#pragma once
// Helpers of the JPEG, EXIF and IPTC tests: test pictures made at run time,
// PNM files read back from the reference tools, shell commands.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"

namespace jpegtest {

struct Pnm {
    int width = 0, height = 0, channels = 0;  // 1 grey, 3 RGB
    std::vector<uint8_t> px;
    const uint8_t* at(int x, int y) const { return px.data() + (size_t(y) * width + x) * channels; }
};

inline bool readPnm(const std::string& path, Pnm& out) {
    std::string b = orvtest::ReadFile(path);
    size_t pos = 0;
    auto token = [&]() {
        while (pos < b.size()) {
            if (b[pos] == '#') {
                while (pos < b.size() && b[pos] != '\n') ++pos;
            } else if (isspace(static_cast<unsigned char>(b[pos]))) {
                ++pos;
            } else {
                break;
            }
        }
        size_t s = pos;
        while (pos < b.size() && !isspace(static_cast<unsigned char>(b[pos]))) ++pos;
        return b.substr(s, pos - s);
    };
    std::string magic = token();
    if (magic != "P5" && magic != "P6") return false;
    out.channels = magic == "P5" ? 1 : 3;
    out.width = std::atoi(token().c_str());
    out.height = std::atoi(token().c_str());
    int maxv = std::atoi(token().c_str());
    if (maxv != 255) return false;
    ++pos;
    size_t n = size_t(out.width) * out.height * out.channels;
    if (b.size() < pos + n) return false;
    out.px.assign(b.begin() + static_cast<long>(pos), b.begin() + static_cast<long>(pos + n));
    return true;
}

inline void writePpm(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb) {
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    s.append(reinterpret_cast<const char*>(rgb.data()), rgb.size());
    orvtest::WriteFile(path, s);
}

/// A picture with gradients, edges and some texture, so that every scale and
/// quantiser has work to do.
inline std::vector<uint8_t> testPattern(int w, int h) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    uint32_t seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            int n = int((seed >> 16) & 31);
            p[0] = uint8_t((x * 255 / (w > 1 ? w - 1 : 1) + n) & 255);
            p[1] = uint8_t(((y * 255) / (h > 1 ? h - 1 : 1)) ^ ((x / 8 % 2) ? 0x40 : 0));
            p[2] = uint8_t(((x + y) % 64 < 32 ? 200 : 40) + n);
        }
    return rgb;
}

/// Runs a shell command; true on exit status 0.
inline bool run(const std::string& cmd) { return std::system((cmd + " 2>/dev/null").c_str()) == 0; }

inline std::string q(const std::string& s) { return "'" + s + "'"; }

}  // namespace jpegtest
