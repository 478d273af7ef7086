// Geometry effects: exact quarter turns, free rotation and straightening
// (bilinear, source position computed directly for every pixel),
// perspective tilts (nearest neighbour, source column or row computed once
// per destination column or row), mirroring, and the star shape.

#include "imaging/NVPixFXGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <tmmintrin.h>
#endif

namespace orv::NVPixFX {

using NVPixRGB::ClampByte;

namespace {

constexpr long double kPi = 3.141592653589793L;

// Round with halves to even in extended precision; saturates outside the
// int range (NaN gives 0).
int roundInt(long double x) {
    if (x != x) return 0;
    if (!(x > static_cast<long double>(INT_MIN) && x < static_cast<long double>(INT_MAX)))
        return x > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(std::llrintl(x));
}

int truncInt(long double x) {
    if (x != x) return 0;
    if (!(x > static_cast<long double>(INT_MIN) && x < static_cast<long double>(INT_MAX)))
        return x > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(x);
}

// Halves to even (the processor's default rounding); |x| stays far inside
// the int range in the kernels that use it.
inline int roundFast(double x) {
#if defined(__SSE2__)
    return _mm_cvtsd_si32(_mm_set_sd(x));
#else
    return static_cast<int>(std::lrint(x));
#endif
}

inline uint8_t clampRound(double v) {
    const int i = roundFast(v);
    return static_cast<uint8_t>(i < 0 ? 0 : i > 255 ? 255 : i);
}

// ---------------------------------------------------------------------------
// Bilinear turn kernel shared by rotation and straightening. Destination
// pixel (x, y) samples the source at
//   SX = (XX * c - YY * s - 1) / 2 + kx,  SY = (XX * s + YY * c - 1) / 2 + ky
// with XX = 2 (x - cx) + 1 and YY = 2 (y - cy) + 1. The sample rounds to the
// nearest pixel (IX, IY); a position whose nearest pixel lies outside the
// source leaves the destination pixel alone; otherwise the fractions (-0.5
// to 0.5) weight the pixel and its right and lower partners (clamped to the
// picture).
void turnKernel(const TNVPixBuf& src, TNVPixBuf& dst, double c, double s, int cx, int cy, double kx, double ky) {
    const int w = src.Width(), h = src.Height();
    if (w == 0 || h == 0) return;
    const int nw = dst.Width(), nh = dst.Height();
    uint8_t* const* srows = src.Rows();
    for (int y = 0; y < nh; ++y) {
        const double yy = 2.0 * (y - cy) + 1;
        const double bx = -(yy * s) - 1, by = yy * c - 1;
        uint8_t* __restrict d = dst.Row(y);
        for (int x = 0; x < nw; ++x, d += 3) {
            const double xx = 2.0 * (x - cx) + 1;
            const double sx = (xx * c + bx) * 0.5 + kx;
            const double sy = (xx * s + by) * 0.5 + ky;
            const int ix = roundFast(sx), iy = roundFast(sy);
            if (static_cast<unsigned>(ix) >= static_cast<unsigned>(w) ||
                static_cast<unsigned>(iy) >= static_cast<unsigned>(h))
                continue;
            const double fx = sx - ix, fy = sy - iy;
            const int ix1 = ix + 1 < w ? ix + 1 : w - 1;
            const int iy1 = iy + 1 < h ? iy + 1 : h - 1;
            const uint8_t* r0 = srows[iy];
            const uint8_t* r1 = srows[iy1];
            const uint8_t* p00 = r0 + 3 * ix;
            const uint8_t* p10 = r0 + 3 * ix1;
            const uint8_t* p01 = r1 + 3 * ix;
            const uint8_t* p11 = r1 + 3 * ix1;
            for (int k = 0; k < 3; ++k) {
                const double top = p00[k] + fx * (p10[k] - p00[k]);
                const double bottom = p01[k] + fx * (p11[k] - p01[k]);
                d[k] = clampRound(top + fy * (bottom - top));
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Exact quarter turns. A strip of kStrip destination rows is a strip of
// kStrip source columns: each step reads one short run of a source row and
// writes one pixel into each destination row, so every source row is read
// in one piece and the destination rows fill left to right.

constexpr int kStrip = 16;

inline void copyPixel(uint8_t* d, const uint8_t* s) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Moves 4 bytes: the pixel and the first byte of the next one, which the
// caller rewrites afterwards (or which lies in the same row's run).
inline void copyPixelWide(uint8_t* d, const uint8_t* s) {
    uint32_t v;
    std::memcpy(&v, s, 4);
    std::memcpy(d, &v, 4);
}

// Destination rows y0 .. y0 + n - 1 from the source run srcRow(x) + 3 * c0
// (n pixels). Destination row y0 + k takes run pixel map(k). `wide` says
// that the run's last pixel is followed by another pixel of the same source
// row, so 4-byte reads stay inside the row.
template <bool Reverse>
void turnStrip(uint8_t* const* srows, int srcRowBase, int srcRowStep, int c0, uint8_t* d0, ptrdiff_t rs, int n,
               int nw, bool wide) {
    auto srcRow = [&](int x) { return srows[srcRowBase + srcRowStep * x] + 3 * c0; };
    auto target = [&](int k) { return Reverse ? n - 1 - k : k; };
    if (wide && n == kStrip) {
        for (int x = 0; x < nw - 1; ++x) {
            const uint8_t* s = srcRow(x);
            uint8_t* d = d0 + 3 * x;
            for (int k = 0; k < kStrip; ++k) copyPixelWide(d + target(k) * rs, s + 3 * k);
        }
        if (nw > 0) {
            const uint8_t* s = srcRow(nw - 1);
            uint8_t* d = d0 + 3 * (nw - 1);
            for (int k = 0; k < kStrip; ++k) copyPixel(d + target(k) * rs, s + 3 * k);
        }
        return;
    }
    for (int x = 0; x < nw; ++x) {
        const uint8_t* s = srcRow(x);
        uint8_t* d = d0 + 3 * x;
        for (int k = 0; k < n; ++k) copyPixel(d + target(k) * rs, s + 3 * k);
    }
}

// Clockwise: destination (x, y) = source (y, H - 1 - x).
void turnRight(const TNVPixBuf& src, TNVPixBuf& dst) {
    const int h = src.Height();
    const int nw = dst.Width(), nh = dst.Height();
    for (int y0 = 0; y0 < nh; y0 += kStrip) {
        const int n = std::min(kStrip, nh - y0);
        turnStrip<false>(src.Rows(), h - 1, -1, y0, dst.Row(y0), dst.RowSize(), n, nw, y0 + n < nh);
    }
}

// Counter-clockwise: destination (x, y) = source (W - 1 - y, x).
void turnLeft(const TNVPixBuf& src, TNVPixBuf& dst) {
    const int w = src.Width();
    const int nw = dst.Width(), nh = dst.Height();
    for (int y0 = 0; y0 < nh; y0 += kStrip) {
        const int n = std::min(kStrip, nh - y0);
        // Source columns w - y0 - n .. w - 1 - y0, the last one first.
        turnStrip<true>(src.Rows(), 0, 1, w - y0 - n, dst.Row(y0), dst.RowSize(), n, nw, y0 > 0);
    }
}

// Half turn: destination (x, y) = source (W - 1 - x, H - 1 - y).
void turnHalf(const TNVPixBuf& src, TNVPixBuf& dst) {
    const int w = src.Width(), h = src.Height();
    for (int y = 0; y < h; ++y) {
        uint8_t* __restrict d = dst.Row(y);
        const uint8_t* s = src.Row(h - 1 - y) + 3 * (w - 1);
        for (int x = 0; x < w; ++x, d += 3, s -= 3) copyPixel(d, s);
    }
}

// The quarter-turn count (0..3) when angle is a whole multiple of 90, else -1.
int quarterTurns(long double angle) {
    const long double q = angle / 90.0L;
    if (q != std::nearbyintl(q)) return -1;
    int k = static_cast<int>(std::fmod(q, 4.0L));
    if (k < 0) k += 4;
    return k;
}

std::unique_ptr<TNVPixBuf> rotateExact(const TNVPixBuf& src, int k) {
    const int w = src.Width(), h = src.Height();
    const bool swap = (k & 1) != 0;
    auto dst = std::make_unique<TNVPixBuf>(swap ? h : w, swap ? w : h);
    const int nw = dst->Width(), nh = dst->Height();
    if (!src.Empty()) {
        switch (k) {
            case 0: std::memcpy(dst->Bits(), src.Bits(), static_cast<size_t>(src.Size())); break;
            case 1: turnRight(src, *dst); break;
            case 2: turnHalf(src, *dst); break;
            default: turnLeft(src, *dst); break;
        }
    }
    // The images of the source's corners (0,0), (W,0), (W,H), (0,H).
    const TPoint tl{0, 0}, tr{nw, 0}, br{nw, nh}, bl{0, nh};
    switch (k) {
        case 0: dst->Outline = {tl, tr, br, bl}; break;
        case 1: dst->Outline = {tr, br, bl, tl}; break;
        case 2: dst->Outline = {br, bl, tl, tr}; break;
        default: dst->Outline = {bl, tl, tr, br}; break;
    }
    return dst;
}

std::unique_ptr<TNVPixBuf> rotateFree(const TNVPixBuf& src, long double angle) {
    const int w = src.Width(), h = src.Height();
    const long double a = -angle * kPi / 180.0L;
    const double s = static_cast<double>(std::sin(a)), c = static_cast<double>(std::cos(a));
    const long double w1 = w - 1, h1 = h - 1;
    const int nw = std::max(0, roundInt(std::fabs(w1 * c) + std::fabs(h1 * s)));
    const int nh = std::max(0, roundInt(std::fabs(w1 * s) + std::fabs(h1 * c)));
    auto dst = std::make_unique<TNVPixBuf>(nw, nh);

    const int offX = (nw - w) / 2, offY = (nh - h) / 2;
    const int cx = nw / 2, cy = nh / 2;
    if (angle >= 0 ? angle <= 90 : angle <= -90) {
        dst->Outline = {TPoint{roundInt(std::fabs(h1 * s)), 0}, TPoint{nw, roundInt(std::fabs(w1 * s))},
                        TPoint{roundInt(std::fabs(w1 * c)), nh}, TPoint{0, roundInt(std::fabs(h1 * c))}};
    } else {
        const long double a2 = -(angle - 90) * kPi / 180.0L;
        const double s2 = static_cast<double>(std::sin(a2)), c2 = static_cast<double>(std::cos(a2));
        dst->Outline = {TPoint{roundInt(std::fabs(w1 * s2)), 0}, TPoint{nw, roundInt(std::fabs(h1 * s2))},
                        TPoint{roundInt(std::fabs(h1 * c2)), nh}, TPoint{0, roundInt(std::fabs(w1 * c2))}};
    }
    turnKernel(src, *dst, c, s, cx, cy, double(cx - offX), double(cy - offY));
    return dst;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rotation and straightening

std::unique_ptr<TNVPixBuf> Rotated(const TNVPixBuf& src, long double angle) {
    if (!std::isfinite(angle)) return rotateExact(src, 0);
    const int k = quarterTurns(angle);
    if (k >= 0) return rotateExact(src, k);
    return rotateFree(src, angle);
}

std::unique_ptr<TNVPixBuf> Rotate(std::unique_ptr<TNVPixBuf> bmp, long double angle) {
    if (!bmp) return nullptr;
    return Rotated(*bmp, angle);
}

std::unique_ptr<TNVPixBuf> Straighten(std::unique_ptr<TNVPixBuf> bmp, int cx, int cy, long double angle) {
    if (!bmp) return nullptr;
    const int w = bmp->Width(), h = bmp->Height();
    if (w < 2 || h < 2) return TNVPixBuf::CreateCopy(*bmp);
    if (!std::isfinite(angle)) angle = 0;
    angle = std::clamp(angle, -180.0L, 180.0L);

    long double t = angle * kPi / 720.0L;
    const int hw = w / 2, hh = h / 2;
    int cw, ch;
    if (h < w) {
        const long double f = std::atan(static_cast<long double>(hh) / hw);
        const long double k = hh / std::sin(std::fabs(t) + f);
        cw = roundInt(std::cos(f) * k);
        ch = roundInt(static_cast<long double>(int64_t(hh) * cw) / hw);
    } else {
        const long double f = std::atan(static_cast<long double>(hw) / hh);
        const long double k = hw / std::sin(std::fabs(t) + f);
        ch = roundInt(std::cos(f) * k);
        cw = roundInt(static_cast<long double>(int64_t(hw) * ch) / hh);
    }
    cw = std::clamp(cw, 0, hw);
    ch = std::clamp(ch, 0, hh);

    TNVPixBuf crop(2 * cw, 2 * ch);
    auto result = std::make_unique<TNVPixBuf>(w, h);
    t = -t;
    const double s = static_cast<double>(std::sin(t)), c = static_cast<double>(std::cos(t));
    // The crop turns about its own middle, which lands on (cx, cy) of the
    // picture: then every crop pixel lies inside the turned picture.
    turnKernel(*bmp, crop, c, s, cw, ch, double(cx), double(cy));
    bmp.reset();
    crop.SmoothResize(*result);
    return result;
}

// ---------------------------------------------------------------------------
// Tilts

TPoint TiltPointHorz(TPoint p, int cy, int d, double c, double s) {
    const long double den = p.x * static_cast<long double>(s) + d;
    const long double x = static_cast<long double>(p.x) * c * d / den;
    const long double y = (static_cast<long double>(p.y) * d - (d - den) * cy) / den;
    return TPoint{roundInt(x), roundInt(y)};
}

TPoint TiltPointVert(TPoint p, int cx, int d, double c, double s) {
    const long double den = p.y * static_cast<long double>(s) + d;
    const long double x = (static_cast<long double>(p.x) * d - (d - den) * cx) / den;
    const long double y = static_cast<long double>(p.y) * c * d / den;
    return TPoint{roundInt(x), roundInt(y)};
}

namespace {

struct TiltParams {
    int d;          // viewer distance, 3 x width
    double s, c;    // sin |A|, cos A
    long double dc; // d x c
};

TiltParams tiltParams(int width, int angle) {
    angle = std::clamp(angle, -89, 89);
    const long double a = angle * kPi / 180.0L;
    TiltParams p;
    p.d = 3 * width;
    p.s = static_cast<double>(std::sin(std::fabs(a)));
    p.c = static_cast<double>(std::cos(a));
    p.dc = p.d * static_cast<long double>(p.c);
    return p;
}

// Extent of the receding side: Trunc(n x DC / (n x S + D)), 0 when nothing
// is left to divide by.
int tiltExtent(int n, const TiltParams& p) {
    const long double den = n * static_cast<long double>(p.s) + p.d;
    if (!(den > 0)) return 0;
    return std::max(0, truncInt(n * p.dc / den));
}

}  // namespace

std::unique_ptr<TNVPixBuf> TiltHorz(std::unique_ptr<TNVPixBuf> bmp, int angle) {
    if (!bmp) return nullptr;
    angle = std::clamp(angle, -89, 89);
    const int w = bmp->Width(), h = bmp->Height();
    const int cy = h / 2;
    const TiltParams p = tiltParams(w, angle);
    const int nw = tiltExtent(w, p);
    auto dst = std::make_unique<TNVPixBuf>(nw, h);

    for (int i = 0; i < 4; ++i) {
        const TPoint q = bmp->Outline[i];
        if (angle >= 0) {
            dst->Outline[i] = TiltPointHorz(q, cy, p.d, p.c, p.s);
        } else {
            const TPoint m = TiltPointHorz(TPoint{w - q.x - 1, q.y}, cy, p.d, p.c, p.s);
            dst->Outline[i] = TPoint{nw - m.x - 1, m.y};
        }
    }
    if (dst->Empty() || bmp->Empty()) return dst;

    // Per destination column: the source column and the row scale.
    std::vector<int> srcCol(static_cast<size_t>(nw));
    std::vector<long double> scale(static_cast<size_t>(nw));
    for (int x = 0; x < nw; ++x) {
        int sx;
        long double k;
        if (angle >= 0) {
            sx = roundInt(static_cast<long double>(p.d) * x / (p.dc - x * static_cast<long double>(p.s)));
            k = sx * static_cast<long double>(p.s) + p.d;
        } else {
            const int x2 = nw - 1 - x;
            sx = w - 1 - roundInt(static_cast<long double>(p.d) * x2 / (p.dc - x2 * static_cast<long double>(p.s)));
            k = (w - 1 - static_cast<long double>(sx)) * p.s + p.d;
        }
        srcCol[size_t(x)] = sx;
        scale[size_t(x)] = k;
    }
    uint8_t* const* srows = bmp->Rows();
    for (int y = 0; y < h; ++y) {
        uint8_t* __restrict d = dst->Row(y);
        const long double dy = y - cy;
        for (int x = 0; x < nw; ++x, d += 3) {
            const int sx = srcCol[size_t(x)];
            if (static_cast<unsigned>(sx) >= static_cast<unsigned>(w)) continue;
            const int sy = roundInt(scale[size_t(x)] * dy / p.d) + cy;
            if (static_cast<unsigned>(sy) >= static_cast<unsigned>(h)) continue;
            copyPixel(d, srows[sy] + 3 * sx);
        }
    }
    std::memset(dst->Row(h - 1) + 3 * (nw - 1), 0, 3);
    return dst;
}

std::unique_ptr<TNVPixBuf> TiltVert(std::unique_ptr<TNVPixBuf> bmp, int angle) {
    if (!bmp) return nullptr;
    angle = std::clamp(angle, -89, 89);
    const int w = bmp->Width(), h = bmp->Height();
    const int cx = w / 2;
    const TiltParams p = tiltParams(w, angle);
    const int nh = tiltExtent(h, p);
    auto dst = std::make_unique<TNVPixBuf>(w, nh);

    for (int i = 0; i < 4; ++i) {
        const TPoint q = bmp->Outline[i];
        if (angle >= 0) {
            dst->Outline[i] = TiltPointVert(q, cx, p.d, p.c, p.s);
        } else {
            const TPoint m = TiltPointVert(TPoint{q.x, h - q.y - 1}, cx, p.d, p.c, p.s);
            dst->Outline[i] = TPoint{m.x, nh - m.y - 1};
        }
    }
    if (dst->Empty() || bmp->Empty()) return dst;

    uint8_t* const* srows = bmp->Rows();
    for (int y = 0; y < nh; ++y) {
        int sy;
        long double k;
        if (angle >= 0) {
            sy = roundInt(static_cast<long double>(p.d) * y / (p.dc - y * static_cast<long double>(p.s)));
            k = sy * static_cast<long double>(p.s) + p.d;
        } else {
            const int y2 = nh - 1 - y;
            sy = h - 1 - roundInt(static_cast<long double>(p.d) * y2 / (p.dc - y2 * static_cast<long double>(p.s)));
            k = (h - 1 - static_cast<long double>(sy)) * p.s + p.d;
        }
        if (static_cast<unsigned>(sy) >= static_cast<unsigned>(h)) continue;
        const uint8_t* srow = srows[sy];
        uint8_t* __restrict d = dst->Row(y);
        for (int x = 0; x < w; ++x, d += 3) {
            const int sx = roundInt(k * (x - cx) / p.d) + cx;
            if (static_cast<unsigned>(sx) >= static_cast<unsigned>(w)) continue;
            copyPixel(d, srow + 3 * sx);
        }
    }
    std::memset(dst->Row(nh - 1), 0, 3);
    return dst;
}

// ---------------------------------------------------------------------------
// Mirroring

namespace {

// Swaps the pixels of a row end for end from pixel `from` in from both
// ends: pixel from + i with pixel w - 1 - from - i.
void flipRowScalar(uint8_t* row, int w, int from) {
    uint8_t* a = row + 3 * from;
    uint8_t* b = row + 3 * (w - 1 - from);
    for (; a < b; a += 3, b -= 3) {
        std::swap(a[0], b[0]);
        std::swap(a[1], b[1]);
        std::swap(a[2], b[2]);
    }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ORV_FLIP_SSSE3 1

// Sixteen pixels (48 bytes, three registers) reversed: output byte o of the
// block is input byte 3 (15 - o / 3) + o % 3. kReverse16[r][q] picks the
// bytes of output register r found in input register q (0x80: none).
struct Reverse16Masks {
    alignas(16) uint8_t m[3][3][16];
    constexpr Reverse16Masks() : m() {
        for (int o = 0; o < 48; ++o) {
            const int src = 3 * (15 - o / 3) + o % 3;
            for (int q = 0; q < 3; ++q) m[o / 16][q][o % 16] = src / 16 == q ? uint8_t(src % 16) : uint8_t(0x80);
        }
    }
};
constexpr Reverse16Masks kReverse16;

// The first output register takes nothing from the first input register,
// the last nothing from the last.
constexpr bool picksNothing(int r, int q) {
    for (int i = 0; i < 16; ++i)
        if (kReverse16.m[r][q][i] != 0x80) return false;
    return true;
}
static_assert(picksNothing(0, 0) && picksNothing(2, 2));

__attribute__((target("ssse3"))) inline __m128i pick(const __m128i in[3], int r, int q) {
    return _mm_shuffle_epi8(in[q], _mm_load_si128(reinterpret_cast<const __m128i*>(kReverse16.m[r][q])));
}

__attribute__((target("ssse3"))) inline void reverse16(const __m128i in[3], __m128i out[3]) {
    out[0] = _mm_or_si128(pick(in, 0, 1), pick(in, 0, 2));
    out[1] = _mm_or_si128(_mm_or_si128(pick(in, 1, 0), pick(in, 1, 1)), pick(in, 1, 2));
    out[2] = _mm_or_si128(pick(in, 2, 0), pick(in, 2, 1));
}

// Blocks of sixteen pixels from both ends swapped and reversed while they do
// not meet; returns how many pixels from each end are done.
__attribute__((target("ssse3"))) int flipRowSsse3(uint8_t* row, int w) {
    int done = 0;
    for (; 2 * (done + 16) <= w; done += 16) {
        uint8_t* a = row + 3 * done;
        uint8_t* b = row + 3 * (w - done - 16);
        __m128i la[3], lb[3], ra[3], rb[3];
        for (int q = 0; q < 3; ++q) {
            la[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * q));
            lb[q] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * q));
        }
        reverse16(la, ra);
        reverse16(lb, rb);
        for (int q = 0; q < 3; ++q) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 16 * q), rb[q]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 16 * q), ra[q]);
        }
    }
    return done;
}

bool haveSsse3() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}
#endif

}  // namespace

void FlipHorz(TNVPixBuf& bmp) {
    const int w = bmp.Width();
    if (bmp.Empty()) return;
#if ORV_FLIP_SSSE3
    const bool simd = haveSsse3();
#endif
    for (int y = 0; y < bmp.Height(); ++y) {
        uint8_t* row = bmp.Row(y);
        int from = 0;
#if ORV_FLIP_SSSE3
        if (simd) from = flipRowSsse3(row, w);
#endif
        flipRowScalar(row, w, from);
    }
}

void FlipVert(TNVPixBuf& bmp) {
    if (bmp.Empty()) return;
    const size_t n = 3 * size_t(bmp.Width());
    for (int top = 0, bottom = bmp.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bmp.Row(top), bmp.Row(top) + n, bmp.Row(bottom));
}

// ---------------------------------------------------------------------------
// Star shape and regions

int StarPoints(TNVPixBuf& bmp, int w, int h, int depth, int points) {
    const int n = std::clamp(points, 3, MaxStarPoints);
    const int count = 2 * n;
    const int mx = bmp.Width() / 2, my = bmp.Height() / 2;
    if (w <= 0 || h <= 0) {
        for (int i = 0; i < count; ++i) bmp.Shape[size_t(i)] = TPoint{mx, my};
        return count;
    }
    const long double step = kPi / n;
    const int outer = std::min(w / 2, h / 2);
    const long double inner = std::trunc(static_cast<long double>(int64_t(outer) * depth) / 127.0L);
    long double sx = 1, sy = 1;
    if (w > h)
        sx = static_cast<long double>(w) / h;
    else
        sy = static_cast<long double>(h) / w;
    for (int i = 0; i < count; ++i) {
        long double a = i * step - kPi / 2;
        if (a < 0) a += 2 * kPi;
        const long double radius = (i % 2 == 0) ? outer : inner;
        const int64_t px = int64_t(mx) + roundInt(radius * sx * std::cos(a));
        const int64_t py = int64_t(my) + roundInt(radius * sy * std::sin(a));
        bmp.Shape[size_t(i)] = TPoint{static_cast<int>(std::clamp<int64_t>(px, INT_MIN, INT_MAX)),
                                      static_cast<int>(std::clamp<int64_t>(py, INT_MIN, INT_MAX))};
    }
    return count;
}

std::vector<TPoint> OutlinePolygon(const TNVPixBuf& bmp) {
    const int n = std::clamp(bmp.OutlineCount, 0, static_cast<int>(bmp.Outline.size()));
    return std::vector<TPoint>(bmp.Outline.begin(), bmp.Outline.begin() + n);
}

std::vector<TPoint> ShapePolygon(const TNVPixBuf& bmp, int count) {
    const int n = std::clamp(count, 0, TNVPixBuf::ShapeCapacity);
    return std::vector<TPoint>(bmp.Shape.begin(), bmp.Shape.begin() + n);
}

std::unique_ptr<TRegion> OutlineRegion(const TNVPixBuf& bmp) {
    return CreatePolygonRgn(OutlinePolygon(bmp), TPolyFillMode::pfWinding);
}

std::unique_ptr<TRegion> StarRegion(const TNVPixBuf& bmp, int points) {
    return CreatePolygonRgn(ShapePolygon(bmp, 2 * std::clamp(points, 3, MaxStarPoints)), TPolyFillMode::pfWinding);
}

namespace {

inline void fillSpan(uint8_t* row, int from, int to, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = row + 3 * from;
    for (int x = from; x < to; ++x, p += 3) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
}

}  // namespace

void FillOutsideRegion(TNVPixBuf& bmp, const TRegion& region, uint8_t r, uint8_t g, uint8_t b) {
    if (bmp.Empty()) return;
    const int w = bmp.Width(), h = bmp.Height();
    // The region's rectangles, clipped to the buffer, as inside spans per row.
    std::vector<std::vector<std::pair<int, int>>> spans(static_cast<size_t>(h));
    for (const TRect& rc : region.Rects()) {
        const TRect c = IntersectRect(rc, TRect{0, 0, w, h});
        if (c.IsEmpty()) continue;
        for (int y = c.Top; y < c.Bottom; ++y) spans[size_t(y)].emplace_back(c.Left, c.Right);
    }
    for (int y = 0; y < h; ++y) {
        auto& row = spans[size_t(y)];
        std::sort(row.begin(), row.end());
        int x = 0;
        for (const auto& [left, right] : row) {
            if (left > x) fillSpan(bmp.Row(y), x, left, r, g, b);
            x = std::max(x, right);
        }
        if (x < w) fillSpan(bmp.Row(y), x, w, r, g, b);
    }
}

}  // namespace orv::NVPixFX
