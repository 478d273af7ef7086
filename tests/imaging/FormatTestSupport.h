#pragma once
// Helpers of the further-format reader tests: test pictures as PPM files,
// the reference tools' decodings as RGB bytes, loading a file through a
// reader class, and a little-endian byte writer for hand-made files.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TiffPngSupport.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

namespace fmttest {

using tiffpng::ExpectPixels;
using tiffpng::RunTool;
using tiffpng::Sh;

/// A decoded picture: width, height and RGB bytes, top row first.
struct Rgb {
    int W = 0, H = 0;
    std::string Px;
    bool Empty() const { return W == 0; }
};

/// Parses a binary PPM (P6) or PGM (P5) of one-byte samples as tools print
/// it; a maxval below 255 is scaled to 0..255 (rounded).
inline Rgb ParsePnm(const std::string& s) {
    Rgb r;
    size_t i = 0;
    auto token = [&]() {
        std::string t;
        while (i < s.size()) {
            if (s[i] == '#') {
                while (i < s.size() && s[i] != '\n') ++i;
            } else if (isspace(static_cast<unsigned char>(s[i]))) {
                ++i;
            } else {
                break;
            }
        }
        while (i < s.size() && !isspace(static_cast<unsigned char>(s[i]))) t += s[i++];
        return t;
    };
    const std::string magic = token();
    if (magic != "P6" && magic != "P5") return r;
    const int w = std::stoi(token()), h = std::stoi(token());
    const int maxval = std::stoi(token());
    ++i;
    if (maxval <= 0 || maxval > 255) return r;
    const size_t n = size_t(w) * size_t(h);
    if (magic == "P6") {
        if (s.size() < i + n * 3) return r;
        r.Px = s.substr(i, n * 3);
    } else {
        if (s.size() < i + n) return r;
        for (size_t k = 0; k < n; ++k) r.Px.append(3, s[i + k]);
    }
    if (maxval != 255)
        for (char& c : r.Px) c = char((uint8_t(c) * 255 + maxval / 2) / maxval);
    r.W = w, r.H = h;
    return r;
}

/// The tool's PPM output for a command such as "tgatoppm 'x.tga'".
inline Rgb ToolPnm(const std::string& cmd) { return ParsePnm(Sh(cmd + " 2>/dev/null")); }

/// ImageMagick's decoding of a file ("x.psd[0]" allowed), after the
/// options given (such as "-auto-orient": ImageMagick keeps a file's row
/// order and only notes it).
inline Rgb Magick(const std::string& source, const std::string& options = "") {
    return ParsePnm(Sh("convert '" + source + "' " + options + " -depth 8 ppm:- 2>/dev/null"));
}

/// Expects the bitmap to show the picture (each channel within slack).
inline void ExpectRgb(const orv::TBitmap& bmp, const Rgb& want, int slack = 0) {
    ASSERT_FALSE(want.Empty()) << "the reference tool decoded nothing";
    ExpectPixels(bmp, want.Px, want.W, want.H, slack);
}

/// A test picture of w x h pixels with `colours` distinct colours (0: a
/// gradient of many colours), written as a PPM file.
inline std::string MakePpm(const std::string& path, int w, int h, int colours = 0) {
    std::string px;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (colours > 0) {
                const int i = (x * 3 + y * 5 + (x / 4) * y) % colours;
                px += char((i * 37 + 5) & 255);
                px += char((i * 91 + 17) & 255);
                px += char((i * 53 + 11) & 255);
            } else {
                px += char((x * 255) / std::max(1, w - 1));
                px += char((y * 255) / std::max(1, h - 1));
                px += char((x * 7 + y * 13) & 255);
            }
        }
    orvtest::WriteFile(path, "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n" + px);
    return path;
}

/// Loads a file through a reader class.
template <class T>
orv::TBitmap LoadAs(const std::string& path) {
    T g;
    g.LoadFromFile(path);
    return g.Bitmap();
}

/// Loads bytes through a reader class.
template <class T>
orv::TBitmap LoadBytes(const std::string& bytes, T* into = nullptr) {
    T local;
    T& g = into ? *into : local;
    orv::TMemoryStream s(bytes);
    g.LoadFromStream(s);
    return g.Bitmap();
}

/// The message of what loading the bytes raises ("" when nothing); a
/// load that raises must leave no picture behind.
template <class T>
std::string LoadError(const std::string& bytes) {
    T g;
    try {
        orv::TMemoryStream s(bytes);
        g.LoadFromStream(s);
    } catch (const std::exception& e) {
        EXPECT_TRUE(g.Bitmap().Empty()) << e.what();
        return e.what();
    }
    return "";
}

/// Little-endian (or big-endian) bytes written one field at a time.
class Bytes {
public:
    explicit Bytes(bool bigEndian = false) : big_(bigEndian) {}
    Bytes& u8(unsigned v) {
        b_ += char(v & 0xFF);
        return *this;
    }
    Bytes& u16(unsigned v) { return big_ ? u8(v >> 8).u8(v) : u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return big_ ? u16(v >> 16).u16(v) : u16(v).u16(v >> 16); }
    Bytes& raw(const std::string& s) {
        b_ += s;
        return *this;
    }
    Bytes& fill(size_t n, unsigned v = 0) {
        b_.append(n, char(v));
        return *this;
    }
    size_t size() const { return b_.size(); }
    const std::string& str() const { return b_; }
    std::string& ref() { return b_; }

private:
    bool big_;
    std::string b_;
};

}  // namespace fmttest
