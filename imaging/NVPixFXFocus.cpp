// Focus effects: the split blur (four diagonal samples) and the 3 x 3
// sharpen. Both run in place, top row first and left to right, reading the
// buffer in its current state. Rows whose samples all lie in other rows run
// through tight kernels; the first and last rows and the edge columns go
// through the per-pixel form, which reads the buffer exactly as the order
// leaves it.

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/NVPixFX.h"

namespace orv::NVPixFX {

namespace {

// Distances of at least the picture's larger side all clamp to the edges, so
// capping there keeps every result and rules out overflow; the sample sets
// are symmetric, so a negative distance samples as its magnitude.
int effectiveDistance(const TNVPixBuf& bmp, int n) {
    const int64_t cap = std::max(bmp.Width(), bmp.Height());
    const int64_t m = std::min<int64_t>(std::llabs(int64_t(n)), cap);
    return static_cast<int>(m);
}

// --- split blur

inline void blurPixel(uint8_t* cur, const uint8_t* r1, const uint8_t* r2, int x, int n, int w) {
    const int x1 = 3 * std::min(x + n, w - 1), x2 = 3 * std::max(x - n, 0);
    uint8_t* d = cur + 3 * x;
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>((r1[x1 + c] + r1[x2 + c] + r2[x1 + c] + r2[x2 + c]) >> 2);
}

// Interior bytes of a row whose two sample rows are other rows.
void blurBytes(uint8_t* __restrict d, const uint8_t* __restrict r1, const uint8_t* __restrict r2, int count,
               int step) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    for (; i + 16 <= count; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i + step));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i - step));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + i + step));
        const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r2 + i - step));
        __m128i lo = _mm_add_epi16(_mm_add_epi16(_mm_unpacklo_epi8(a, z), _mm_unpacklo_epi8(b, z)),
                                   _mm_add_epi16(_mm_unpacklo_epi8(c, z), _mm_unpacklo_epi8(e, z)));
        __m128i hi = _mm_add_epi16(_mm_add_epi16(_mm_unpackhi_epi8(a, z), _mm_unpackhi_epi8(b, z)),
                                   _mm_add_epi16(_mm_unpackhi_epi8(c, z), _mm_unpackhi_epi8(e, z)));
        lo = _mm_srli_epi16(lo, 2);
        hi = _mm_srli_epi16(hi, 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < count; ++i)
        d[i] = static_cast<uint8_t>((r1[i + step] + r1[i - step] + r2[i + step] + r2[i - step]) >> 2);
}

// --- sharpen

inline uint8_t sharpenValue(int v) {
    // (16 x centre - Sum8) / 8 truncated toward zero, then clamped: every
    // negative value ends at 0.
    v = v < 0 ? 0 : v;
    v = v > 8 * 255 ? 8 * 255 : v;
    return static_cast<uint8_t>(v >> 3);
}

inline void sharpenPixel(uint8_t* cur, const uint8_t* up, const uint8_t* dn, int x, int n, int w) {
    const int l = 3 * std::max(x - n, 0), m = 3 * x, r = 3 * std::min(x + n, w - 1);
    for (int c = 0; c < 3; ++c) {
        const int sum8 =
            up[l + c] + up[m + c] + up[r + c] + cur[l + c] + cur[r + c] + dn[l + c] + dn[m + c] + dn[r + c];
        cur[m + c] = sharpenValue(16 * cur[m + c] - sum8);
    }
}

// 16 x centre minus the seven neighbours that are final or untouched when
// the chunk starts (all but the left one in the current row).
void sharpenPartial(int16_t* __restrict t, const uint8_t* __restrict up, const uint8_t* __restrict cur,
                    const uint8_t* __restrict dn, int count, int step) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    auto ld = [](const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    for (; i + 8 <= count; i += 8) {
        __m128i s = _mm_add_epi16(_mm_unpacklo_epi8(ld(up + i - step), z), _mm_unpacklo_epi8(ld(up + i), z));
        s = _mm_add_epi16(s, _mm_unpacklo_epi8(ld(up + i + step), z));
        s = _mm_add_epi16(s, _mm_unpacklo_epi8(ld(dn + i - step), z));
        s = _mm_add_epi16(s, _mm_unpacklo_epi8(ld(dn + i), z));
        s = _mm_add_epi16(s, _mm_unpacklo_epi8(ld(dn + i + step), z));
        s = _mm_add_epi16(s, _mm_unpacklo_epi8(ld(cur + i + step), z));
        const __m128i c16 = _mm_slli_epi16(_mm_unpacklo_epi8(ld(cur + i), z), 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(t + i), _mm_sub_epi16(c16, s));
    }
#endif
    for (; i < count; ++i)
        t[i] = static_cast<int16_t>(16 * cur[i] - (up[i - step] + up[i] + up[i + step] + dn[i - step] +
                                                   dn[i] + dn[i + step] + cur[i + step]));
}

// The in-order part: each byte takes its left neighbour (written moments
// before) off its partial sum. Distance 1 keeps the three channels' left
// values in registers.
void sharpenFinish(uint8_t* p, const int16_t* t, int count, int step) {
    if (step == 3) {
        int lb = p[-3], lg = p[-2], lr = p[-1];
        for (int i = 0; i < count; i += 3) {
            lb = sharpenValue(t[i] - lb);
            lg = sharpenValue(t[i + 1] - lg);
            lr = sharpenValue(t[i + 2] - lr);
            p[i] = static_cast<uint8_t>(lb);
            p[i + 1] = static_cast<uint8_t>(lg);
            p[i + 2] = static_cast<uint8_t>(lr);
        }
        return;
    }
    for (int i = 0; i < count; ++i) p[i] = sharpenValue(t[i] - p[i - step]);
}

}  // namespace

void SplitBlur(TNVPixBuf& bmp, int n) {
    if (bmp.Empty()) return;
    n = effectiveDistance(bmp, n);
    if (n == 0) return;
    const int w = bmp.Width(), h = bmp.Height();
    for (int y = 0; y < h; ++y) {
        uint8_t* cur = bmp.Row(y);
        const uint8_t* r1 = bmp.Row(std::min(y + n, h - 1));
        const uint8_t* r2 = bmp.Row(std::max(y - n, 0));
        if (r1 == cur || r2 == cur) {
            for (int x = 0; x < w; ++x) blurPixel(cur, r1, r2, x, n, w);
            continue;
        }
        // Nothing in this row is read while it is written.
        const int lo = std::min(n, w), hi = std::max(lo, w - n);
        for (int x = 0; x < lo; ++x) blurPixel(cur, r1, r2, x, n, w);
        if (hi > lo) blurBytes(cur + 3 * lo, r1 + 3 * lo, r2 + 3 * lo, 3 * (hi - lo), 3 * n);
        for (int x = hi; x < w; ++x) blurPixel(cur, r1, r2, x, n, w);
    }
}

void Blur(TNVPixBuf& bmp, int n) {
    if (n < 1 || bmp.Empty()) return;
    const int w = bmp.Width(), h = bmp.Height();
    // A pass at a distance of k0 or more samples only the four corners, so
    // it overwrites every pixel from the corners alone. All such passes but
    // the last therefore matter only through the corners, and a buffer of
    // just the corners (at most 2 x 2) follows them exactly; it settles
    // within a few passes, after which further passes change nothing.
    const int k0 = std::max(w, h) - 1;
    if (k0 == 0) return;  // a single pixel is its own mean
    int k = n;
    if (n > k0) {
        const int pw = std::min(w, 2), ph = std::min(h, 2);
        TNVPixBuf corners(pw, ph);
        auto corner = [](TNVPixBuf& b, int x, int y) { return b.Row(y) + 3 * x; };
        const int xs[2] = {0, w - 1}, ys[2] = {0, h - 1};
        for (int j = 0; j < ph; ++j)
            for (int i = 0; i < pw; ++i) std::copy_n(corner(bmp, xs[i], ys[j]), 3, corner(corners, i, j));
        uint8_t before[12];
        for (int64_t pass = n; pass > k0; --pass) {
            for (int j = 0; j < ph; ++j) std::copy_n(corners.Row(j), 3 * pw, before + 6 * j);
            SplitBlur(corners, 1);
            bool same = true;
            for (int j = 0; j < ph; ++j)
                same = same && std::equal(corners.Row(j), corners.Row(j) + 3 * pw, before + 6 * j);
            if (same) break;
        }
        for (int j = 0; j < ph; ++j)
            for (int i = 0; i < pw; ++i) std::copy_n(corner(corners, i, j), 3, corner(bmp, xs[i], ys[j]));
        k = k0;
    }
    for (; k >= 1; --k) SplitBlur(bmp, k);
}

void Sharpen(TNVPixBuf& bmp, int n) {
    if (bmp.Empty()) return;
    n = effectiveDistance(bmp, n);
    if (n == 0) return;
    const int w = bmp.Width(), h = bmp.Height();
    constexpr int kChunk = 1536;  // bytes, a multiple of 3
    int16_t t[kChunk];
    for (int y = 0; y < h; ++y) {
        uint8_t* cur = bmp.Row(y);
        const uint8_t* up = bmp.Row(std::max(y - n, 0));
        const uint8_t* dn = bmp.Row(std::min(y + n, h - 1));
        if (up == cur || dn == cur) {
            for (int x = 0; x < w; ++x) sharpenPixel(cur, up, dn, x, n, w);
            continue;
        }
        const int lo = std::min(n, w), hi = std::max(lo, w - n);
        for (int x = 0; x < lo; ++x) sharpenPixel(cur, up, dn, x, n, w);
        // Interior: the seven neighbours other than the left one are final
        // (row above) or not yet written (row below, right, centre), so they
        // are summed in bulk; the left neighbour, written moments before,
        // is taken in order.
        const int step = 3 * n;
        for (int a = 3 * lo, end = 3 * hi; a < end; a += kChunk) {
            const int count = std::min(kChunk, end - a);
            sharpenPartial(t, up + a, cur + a, dn + a, count, step);
            sharpenFinish(cur + a, t, count, step);
        }
        for (int x = hi; x < w; ++x) sharpenPixel(cur, up, dn, x, n, w);
    }
}

}  // namespace orv::NVPixFX
