/*
 * Reads and writes single pixels of buffers that hold three bytes per pixel in blue, green, red
 * order, and builds fills, comparison and PPM files on that pair. ThroughConvert ties the file
 * helpers together: it writes the buffer as a PPM, runs the command line tool on it and reads the
 * result back into a new buffer. The PPM functions swap to red, green, blue on the way out and
 * back on the way in.
 */
#pragma once
// Small helpers for the pixel buffer and effect tests: pixel access, pattern
// fills, whole buffer comparison and a round trip through ImageMagick
// (binary PPM).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "imaging/NVPixBuf.h"
#include "tests/support/TestEnv.h"

namespace orvtest {

struct Px {
    int b, g, r;
    bool operator==(const Px&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Px& p) {
    return os << "(b" << p.b << " g" << p.g << " r" << p.r << ")";
}

inline Px Get(const orv::TNVPixBuf& p, int x, int y) {
    const uint8_t* s = p.Row(y) + 3 * x;
    return Px{s[0], s[1], s[2]};
}
// Each channel is cut to its low byte, so 256 is stored as 0. The coordinates are not checked here
// and must lie inside the buffer.
inline void Set(orv::TNVPixBuf& p, int x, int y, Px v) {
    uint8_t* d = p.Row(y) + 3 * x;
    d[0] = uint8_t(v.b);
    d[1] = uint8_t(v.g);
    d[2] = uint8_t(v.r);
}
/// A value that names its position: blue x, green y, red a mix of both.
inline Px Tag(int x, int y) { return Px{x & 255, y & 255, (x * 7 + y * 13 + 1) & 255}; }
inline void FillTags(orv::TNVPixBuf& p) {
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) Set(p, x, y, Tag(x, y));
}
inline void Fill(orv::TNVPixBuf& p, Px v) {
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) Set(p, x, y, v);
}
inline std::unique_ptr<orv::TNVPixBuf> Tagged(int w, int h) {
    auto p = std::make_unique<orv::TNVPixBuf>(w, h);
    FillTags(*p);
    return p;
}

/// Same size and the same pixels (fill bytes are not compared).
inline ::testing::AssertionResult SamePixels(const orv::TNVPixBuf& a, const orv::TNVPixBuf& b) {
    // The sizes are compared first because the loop below uses a's bounds to index both buffers.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return ::testing::AssertionFailure() << "sizes " << a.Width() << "x" << a.Height() << " and " << b.Width()
                                             << "x" << b.Height();
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (!(Get(a, x, y) == Get(b, x, y)))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << "): " << Get(a, x, y) << " vs " << Get(b, x, y);
    return ::testing::AssertionSuccess();
}

inline void WritePpm(const orv::TNVPixBuf& p, const std::string& path) {
    std::string s = "P6\n" + std::to_string(p.Width()) + " " + std::to_string(p.Height()) + "\n255\n";
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            const Px v = Get(p, x, y);
            s += char(v.r);
            s += char(v.g);
            s += char(v.b);
        }
    WriteFile(path, s);
}

/// Reads a binary PPM with maxval 255 (null when it is not one).
inline std::unique_ptr<orv::TNVPixBuf> ReadPpm(const std::string& path) {
    const std::string s = ReadFile(path);
    size_t pos = 0;
    // Returns the next header word and leaves pos on the character that ended it. White space and
    // comments from # to the end of the line are skipped before a word; at the end of the data the
    // word is empty.
    auto token = [&]() {
        while (pos < s.size() && (isspace(static_cast<unsigned char>(s[pos])) || s[pos] == '#')) {
            if (s[pos] == '#')
                while (pos < s.size() && s[pos] != '\n') ++pos;
            else
                ++pos;
        }
        std::string t;
        while (pos < s.size() && !isspace(static_cast<unsigned char>(s[pos]))) t += s[pos++];
        return t;
    };
    if (token() != "P6") return nullptr;
    // The two declarators are evaluated in order, so the width is read before the height, as the
    // format stores them.
    const int w = std::atoi(token().c_str()), h = std::atoi(token().c_str());
    if (token() != "255") return nullptr;
    // Steps over the one white space byte after the maxval. Skipping more would swallow pixel
    // bytes that happen to equal a space or line feed.
    ++pos;
    if (w < 0 || h < 0 || s.size() - pos < size_t(w) * h * 3) return nullptr;
    auto p = std::make_unique<orv::TNVPixBuf>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const auto* q = reinterpret_cast<const unsigned char*>(s.data() + pos + (size_t(y) * w + x) * 3);
            Set(*p, x, y, Px{q[2], q[1], q[0]});
        }
    return p;
}

/// The buffer run through `convert in.ppm <args> out.ppm`; null when the
/// tool failed.
inline std::unique_ptr<orv::TNVPixBuf> ThroughConvert(const orv::TNVPixBuf& p, const std::string& args) {
    TempDir dir;
    const std::string in = dir.file("in.ppm"), out = dir.file("out.ppm");
    WritePpm(p, in);
    // args goes to the shell unquoted, so one string can carry several options. The depth of 8
    // keeps the maxval at 255, which ReadPpm insists on.
    const std::string cmd = "convert '" + in + "' " + args + " -depth 8 'ppm:" + out + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0) return nullptr;
    return ReadPpm(out);
}

}  // namespace orvtest
