#pragma once
// Helpers of the TIFF and PNG tests: running the reference tools, comparing
// bitmaps with what they decode, and building small TIFF files by hand in
// either byte order.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "tests/support/TestEnv.h"

namespace tiffpng {

/// Runs a shell command and returns its standard output; `rc` gets the
/// exit status.
inline std::string Sh(const std::string& cmd, int* rc = nullptr) { return orvtest::Capture(cmd, rc); }

/// Runs a command, failing the test when it does not succeed.
inline void RunTool(const std::string& cmd) {
    int rc = 0;
    Sh("(" + cmd + ") 2>&1", &rc);
    ASSERT_EQ(rc, 0) << cmd;
}

/// ImageMagick's decoding of a picture as 8-bit samples ("rgb" or "rgba").
inline std::string Decode(const std::string& path, const std::string& map = "rgb") {
    return Sh("convert '" + path + "' -depth 8 " + map + ":- 2>/dev/null");
}

/// Every pixel of the bitmap equals the reference's RGB triple (each
/// channel within `slack`).
inline void ExpectPixels(const orv::TBitmap& bmp, const std::string& rgb, int w, int h, int slack = 0) {
    ASSERT_EQ(bmp.Width(), w);
    ASSERT_EQ(bmp.Height(), h);
    ASSERT_EQ(rgb.size(), size_t(w) * size_t(h) * 3);
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = (size_t(y) * size_t(w) + size_t(x)) * 3;
            orv::TColor want = orv::RGB(uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2]));
            orv::TColor got = bmp.GetPixel(x, y);
            auto near = [slack](int a, int b) { return a - b <= slack && b - a <= slack; };
            bool same = near(orv::GetRValue(got), orv::GetRValue(want)) &&
                        near(orv::GetGValue(got), orv::GetGValue(want)) &&
                        near(orv::GetBValue(got), orv::GetBValue(want));
            if (!same && bad++ < 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") is " << std::hex << got << ", want " << want;
        }
    EXPECT_EQ(bad, 0);
}

inline std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

/// A TIFF file built by hand: header, one blob area and directories, in
/// little- or big-endian order.
class TiffMaker {
public:
    explicit TiffMaker(bool little = true) : little_(little) {
        put8(little ? 'I' : 'M');
        put8(little ? 'I' : 'M');
        put16(42);
        put32(0);
    }
    uint32_t Pos() const { return uint32_t(b_.size()); }
    /// Appends raw bytes, returning their offset.
    uint32_t Blob(const std::vector<uint8_t>& bytes) {
        if (b_.size() & 1) put8(0);
        uint32_t at = Pos();
        b_.insert(b_.end(), bytes.begin(), bytes.end());
        return at;
    }
    /// Appends 16-bit values in the file's order, returning their offset.
    uint32_t Shorts(const std::vector<uint32_t>& v) {
        if (b_.size() & 1) put8(0);
        uint32_t at = Pos();
        for (uint32_t x : v) put16(x);
        return at;
    }
    uint32_t Longs(const std::vector<uint32_t>& v) {
        if (b_.size() & 1) put8(0);
        uint32_t at = Pos();
        for (uint32_t x : v) put32(x);
        return at;
    }
    struct Entry {
        uint16_t tag, type;
        uint32_t count, value;
    };
    /// Appends a directory; the first one is linked from the header, later
    /// ones from the previous directory. Returns its offset.
    uint32_t Dir(const std::vector<Entry>& entries) {
        if (b_.size() & 1) put8(0);
        uint32_t at = Pos();
        patch32(link_, at);
        put16(uint32_t(entries.size()));
        for (const Entry& e : entries) {
            put16(e.tag);
            put16(e.type);
            put32(e.count);
            // A single SHORT sits in the field's first two bytes.
            if (e.type == 3 && e.count == 1) {
                put16(e.value);
                put16(0);
            } else {
                put32(e.value);
            }
        }
        link_ = Pos();
        put32(0);
        return at;
    }
    /// Overwrites a 32-bit value in the file's order.
    void patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b_[at + size_t(i)] = uint8_t(little_ ? v >> (8 * i) : v >> (8 * (3 - i)));
    }
    std::string Str() const { return std::string(b_.begin(), b_.end()); }
    std::vector<uint8_t>& Raw() { return b_; }

private:
    void put8(uint32_t v) { b_.push_back(uint8_t(v)); }
    void put16(uint32_t v) {
        if (little_) {
            put8(v & 0xFF);
            put8((v >> 8) & 0xFF);
        } else {
            put8((v >> 8) & 0xFF);
            put8(v & 0xFF);
        }
    }
    void put32(uint32_t v) {
        if (little_) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        } else {
            put16(v >> 16);
            put16(v & 0xFFFF);
        }
    }
    bool little_;
    std::vector<uint8_t> b_;
    size_t link_ = 4;
};

/// Directory of an uncompressed one-strip picture.
inline std::vector<TiffMaker::Entry> StripDir(uint32_t w, uint32_t h, uint32_t bits, uint32_t photometric,
                                              uint32_t stripOffset, uint32_t stripBytes) {
    return {{256, 3, 1, w},          {257, 3, 1, h},           {258, 3, 1, bits},
            {259, 3, 1, 1},          {262, 3, 1, photometric}, {273, 4, 1, stripOffset},
            {278, 4, 1, h},          {279, 4, 1, stripBytes}};
}

}  // namespace tiffpng
