// The gradient, swirl and blend generators.

#include "imaging/NVPixFXGenerate.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "imaging/NVPixFX.h"

namespace orv::NVPixFX {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;

// Round with halves to even, as a byte.
inline uint8_t roundByte(float v) {
    const float r = std::nearbyint(v);
    // The limits are tested before the cast because converting an out-of-range float to a byte is
    // undefined.
    return r <= 0 ? uint8_t(0) : r >= 255 ? uint8_t(255) : static_cast<uint8_t>(r);
}

// The weights of the two samples along one axis, from the sample position
// and its truncation.
inline void weights(float u, int iu, float& w0, float& w1) {
    // The weights add up to 1 in both branches. For u = 2.25 they are 0.75 and 0.25. For u = -1.25
    // truncation gives -1 and the weights are 0.25 and 0.75, which fits wrap() placing the first
    // sample at size - 2 and its partner at size - 1.
    if (u >= 0) {
        w1 = u - static_cast<float>(iu);
        w0 = 1 - w1;
    } else {
        w0 = static_cast<float>(iu) - u;
        w1 = 1 - w0;
    }
}

// A truncated position wrapped into 0..size-1.
inline int wrap(int i, int size) {
    // Here -1 becomes size - 2, not size - 1, because truncation has already moved a negative
    // position one step towards zero. The remainder keeps the result in range however far out i
    // lies.
    if (i < 0) return (size - 1) - ((-i) % size);
    if (i > size - 1) return i % size;
    return i;
}

}  // namespace

void Gradient3(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, TColor c1, TColor c2, TColor c3, TColor c4) {
    const int r[4] = {GetRValue(c1), GetRValue(c2), GetRValue(c3), GetRValue(c4)};
    const int g[4] = {GetGValue(c1), GetGValue(c2), GetGValue(c3), GetGValue(c4)};
    const int b[4] = {GetBValue(c1), GetBValue(c2), GetBValue(c3), GetBValue(c4)};
    // Only the coordinates are swapped, so c1 stays the colour of the top left corner whichever
    // way round the corners were given. The bounds test below relies on this ordering.
    if (x2 < x1) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (x1 < 0 || y1 < 0 || x2 > bmp.Width() - 1 || y2 > bmp.Height() - 1) return;
    constexpr int32_t one = 1 << 20;
    // A side one pixel long gets a step of 0, which avoids dividing by zero; that row or column
    // keeps its starting colour.
    const int32_t dx = x2 != x1 ? one / (x2 - x1) : 0;
    const int32_t dy = y2 != y1 ? one / (y2 - y1) : 0;
    int32_t top = one, bottom = 0;
    const int* ch[3] = {b, g, r};  // buffer order
    for (int y = y1; y <= y2; ++y) {
        uint8_t* row = bmp.Row(y) + 3 * x1;
        for (int c = 0; c < 3; ++c) {
            // top and bottom always add up to one, so two equal corner colours come through
            // exactly, and the sum is at most 255 x 2^20, which fits in 32 bits.
            const int32_t left = (ch[c][0] * top + ch[c][2] * bottom) >> 20;
            const int32_t right = (ch[c][1] * top + ch[c][3] * bottom) >> 20;
            const int32_t step = (right - left) * dx;
            // Each row restarts from its own left colour, so the error of the truncated dx never
            // carries into the next row. From 0 to 255 over four pixels dx is 349525, and the last
            // pixel comes out as 254.
            int32_t acc = left * one;
            uint8_t* p = row + c;
            for (int x = x1; x <= x2; ++x, p += 3) {
                *p = static_cast<uint8_t>(acc >> 20);
                acc += step;
            }
        }
        bottom += dy;
        top -= dy;
    }
}

// The arguments are x first, the reverse of std::atan2. The quotient alone cannot tell opposite
// directions apart, so the left half-plane gets pi added: (-1, -1) gives pi/4 + pi = 5 pi/4.
float ArcTan2(float x, float y) {
    if (x == 0) return y > 0 ? kHalfPi : -kHalfPi;
    const float a = std::atan(y / x);
    return x < 0 ? a + kPi : a;
}

// Works backwards: for each destination pixel it finds the source position to read, so no holes
// appear. When dst is larger than src, the pixels beyond src's size are left as they were.
void Swirl(const TNVPixBuf& src, TNVPixBuf& dst, int amount) {
    const int w = src.Width(), h = src.Height();
    if (amount == 0 || dst.Width() < w || dst.Height() < h || w == 0 || h == 0) return;
    const float cx = static_cast<float>(w - 1) / 2, cy = static_cast<float>(h - 1) / 2;
    const float a = static_cast<float>(amount);
    uint8_t* const* srcRows = src.Rows();
    for (int y = 0; y < h; ++y) {
        uint8_t* out = dst.Row(y);
        const float dy = static_cast<float>(y) - cy;
        for (int x = 0; x < w; ++x, out += 3) {
            const float dx = static_cast<float>(x) - cx;
            const float r = std::sqrt(dx * dx + dy * dy);
            float u = 0, v = 0;
            // The centre has no direction and stays at offset 0, so it samples itself.
            if (r != 0) {
                // The turn changes by one radian for every |amount| pixels of distance, so a small
                // amount winds tightly; its sign sets the direction of the winding.
                const float t = ArcTan2(dx, dy) - r / a + kHalfPi;
                u = std::cos(t) * r;
                v = std::sin(t) * r;
            }
            u += cx;
            v += cy;
            int ix = static_cast<int>(u), iy = static_cast<int>(v);
            float fx[2], fy[2];
            // The weights must be taken before wrap() replaces ix and iy, since they compare the
            // position with its own truncation.
            weights(u, ix, fx[0], fx[1]);
            weights(v, iy, fy[0], fy[1]);
            ix = wrap(ix, w);
            iy = wrap(iy, h);
            float sum[3] = {0, 0, 0};
            for (int bb = 0; bb < 2; ++bb) {
                // After wrap() the index is at most h - 1, so the partner can overshoot only to h,
                // and then h - iy - bb gives row 0. Columns work the same way.
                const int row = iy + bb < h ? iy + bb : h - iy - bb;
                const uint8_t* s = srcRows[row];
                for (int aa = 0; aa < 2; ++aa) {
                    const int col = ix + aa < w ? ix + aa : w - ix - aa;
                    const float wt = fx[aa] * fy[bb];
                    const uint8_t* px = s + 3 * col;
                    sum[0] += px[0] * wt;
                    sum[1] += px[1] * wt;
                    sum[2] += px[2] * wt;
                }
            }
            out[0] = roundByte(sum[0]);
            out[1] = roundByte(sum[1]);
            out[2] = roundByte(sum[2]);
        }
    }
}

// The size of dst sets the area; larger sources contribute only their top left part. Each byte is
// read before its place is written, which is why dst can also be a source.
void AlphaBlend(TNVPixBuf& dst, const TNVPixBuf& a, const TNVPixBuf& b, int amount) {
    const int w = dst.Width(), h = dst.Height();
    if (a.Width() < w || a.Height() < h || b.Width() < w || b.Height() < h) return;
    // amount x d shr 8 for d = -255..255; its low byte is added to B.
    uint8_t table[511];
    // The shift rounds down and the cast keeps the result modulo 256, so negative steps work as
    // byte additions. For amount 128, A = 10 and B = 20, d is -10, the shift gives -5, stored as
    // 251, and 20 + 251 = 271 is cut to 15.
    for (int d = -255; d <= 255; ++d) table[d + 255] = static_cast<uint8_t>((int64_t(amount) * d) >> 8);
    for (int y = 0; y < h; ++y) {
        const uint8_t* pa = a.Row(y);
        const uint8_t* pb = b.Row(y);
        uint8_t* pd = dst.Row(y);
        for (int i = 0; i < 3 * w; ++i) pd[i] = static_cast<uint8_t>(pb[i] + table[pa[i] - pb[i] + 255]);
    }
}

}  // namespace orv::NVPixFX
