// The row kernels against a plain per-pixel reference, over lengths that
// end inside and after each SIMD step and at odd start addresses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/ui/PixelRows.h"

using namespace orv::ui;

namespace {

// Feeds patterned bytes to each row kernel and compares the result, pixel by pixel, with the same
// conversion written out plainly. Lengths and start shifts are combined, and the three kernels
// that write bytes get a shifted destination as well as a shifted source. After each call the
// bytes or words past the row must still hold what they held before it.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    // The sum wraps at 256: with seed 1, byte 10 is 370 + 11 + 1 = 382, stored as 126. The i >> 3
    // term keeps the pattern from repeating every 256 bytes, so reading from a wrong offset shows
    // up.
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i * 37 + seed * 11 + (i >> 3));
    return v;
}

// Length 0 must write nothing at all; with it, the whole buffer is the guard.
const int kLengths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 31, 33, 100, 1921};

}  // namespace

TEST(PixelRows, EachKernelMatchesThePerPixelReference) {
    for (int n : kLengths) {
        for (int shift : {0, 1, 3}) {
            SCOPED_TRACE("n=" + std::to_string(n) + " shift=" + std::to_string(shift));
            // Guard bytes after every row catch writes past its end.
            const size_t guard = 40;
            const auto s24 = pattern(size_t(3 * n) + shift + guard, 1);
            const auto s32 = pattern(size_t(4 * n) + shift + guard, 2);
            const uint8_t* in24 = s24.data() + shift;
            const uint8_t* in32 = s32.data() + shift;

            std::vector<uint32_t> out(size_t(n) + guard, 0x5A5A5A5Au);
            // Bytes B, G, R become 0xFFRRGGBB: 10, 20, 30 in hex give 0xFF302010.
            RowBgrToRgb32(out.data(), in24, n);
            for (int x = 0; x < n; ++x)
                ASSERT_EQ(out[size_t(x)], 0xFF000000u | uint32_t(in24[3 * x + 2]) << 16 |
                                              uint32_t(in24[3 * x + 1]) << 8 | in24[3 * x]);
            for (size_t x = size_t(n); x < out.size(); ++x) ASSERT_EQ(out[x], 0x5A5A5A5Au);

            std::fill(out.begin(), out.end(), 0x5A5A5A5Au);
            RowBgrxToRgb32(out.data(), in32, n);
            for (int x = 0; x < n; ++x) {
                uint32_t v;
                // The shifted source may not be aligned for a 32-bit read, so the bytes are
                // copied. On a little-endian machine the fourth byte lands on top, where the
                // kernel must put 0xFF.
                std::memcpy(&v, in32 + 4 * x, 4);
                ASSERT_EQ(out[size_t(x)], v | 0xFF000000u);
            }
            for (size_t x = size_t(n); x < out.size(); ++x) ASSERT_EQ(out[x], 0x5A5A5A5Au);

            const auto before = pattern(size_t(4 * n) + shift + guard, 3);
            auto d = before;
            RowBgrxOntoBgrx(d.data() + shift, in32, n);
            for (int x = 0; x < n; ++x) {
                for (int k = 0; k < 3; ++k) ASSERT_EQ(d[size_t(shift + 4 * x + k)], in32[4 * x + k]);
                // The fourth byte belongs to the destination and must survive, so it is compared
                // with the copy taken before the call.
                ASSERT_EQ(d[size_t(shift + 4 * x + 3)], before[size_t(shift + 4 * x + 3)]);
            }
            for (size_t i = size_t(shift + 4 * n); i < d.size(); ++i) ASSERT_EQ(d[i], before[i]);

            d = before;
            RowBgrOntoBgrx(d.data() + shift, in24, n);
            for (int x = 0; x < n; ++x) {
                for (int k = 0; k < 3; ++k) ASSERT_EQ(d[size_t(shift + 4 * x + k)], in24[3 * x + k]);
                ASSERT_EQ(d[size_t(shift + 4 * x + 3)], before[size_t(shift + 4 * x + 3)]);
            }
            for (size_t i = size_t(shift + 4 * n); i < d.size(); ++i) ASSERT_EQ(d[i], before[i]);

            d = before;
            RowBgrxToBgr(d.data() + shift, in32, n);
            for (int x = 0; x < n; ++x)
                for (int k = 0; k < 3; ++k) ASSERT_EQ(d[size_t(shift + 3 * x + k)], in32[4 * x + k]);
            // This destination takes three bytes per pixel, so the untouched part begins at 3 * n
            // and not at 4 * n.
            for (size_t i = size_t(shift + 3 * n); i < d.size(); ++i) ASSERT_EQ(d[i], before[i]);
        }
    }
}
