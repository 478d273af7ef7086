// Colour effects: tone curves with channel offsets and brightness, and
// saturation. Per-level work is done once in tables, then one pass over the
// pixels.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "imaging/NVPixFX.h"

namespace orv::NVPixFX {

using NVPixRGB::ClampByte;

namespace {

TAdjustTable& table() {
    static TAdjustTable t{};
    return t;
}

// Round with halves to even, in extended precision; saturates far outside.
int64_t roundExt(long double x) {
    if (!(x > -9.0e18L && x < 9.0e18L)) return x > 0 ? INT64_MAX : INT64_MIN;
    return static_cast<int64_t>(std::rintl(x));
}

// Branch-free ClampByte for the pixel loops.
inline uint8_t clamp255(int32_t v) {
    v = v < 0 ? 0 : v;
    v = v > 255 ? 255 : v;
    return static_cast<uint8_t>(v);
}

constexpr long double kTwoPi = 6.283185307179586L;

// Applies three per-channel byte tables to every pixel.
void applyTables(TNVPixBuf& bmp, const uint8_t* __restrict tb, const uint8_t* __restrict tg,
                 const uint8_t* __restrict tr) {
    const int w = bmp.Width();
    for (int y = 0; y < bmp.Height(); ++y) {
        uint8_t* __restrict p = bmp.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const uint8_t b = tb[p[0]], g = tg[p[1]], r = tr[p[2]];
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

}  // namespace

const TAdjustTable& AdjustTable() {
    return table();
}

int CurveValue(int curveType, int level, int amount) {
    if (static_cast<unsigned>(curveType) > ctEffect2) return level;
    level = std::clamp(level, 0, 255);
    switch (curveType) {
        case ctLinear: {
            // 64-bit so that any stored amount is safe; the split lies at 127.
            const int64_t d = (int64_t(std::abs(128 - level)) * amount * 2) / 256;
            const int64_t v = level < 127 ? level - d : level + d;
            return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        }
        case ctGamma: {
            // Below -350 the exponent's divisor reaches zero; the contrast
            // control stops at -255.
            if (amount < -255) amount = -255;
            const long double g =
                amount >= 0 ? 100.0L / (amount + 100.0L) : 100.0L / (amount / 3.5L + 100.0L);
            const double x = level / 255.0;
            if (amount == 0 || x == 0) return ClampByte(level);
            return ClampByte(roundExt(std::pow(static_cast<long double>(x), g) * 255));
        }
        case ctZCurve:
        case ctSCurve:
        case ctEffect1:
        case ctEffect2: {
            static constexpr int P[] = {64, 384, 48, 32}, Q[] = {256, 512, 192, 128};
            const int k = curveType - ctZCurve;
            const double a = static_cast<double>((level + P[k]) * kTwoPi / Q[k]);
            const double w = static_cast<double>(std::cos(static_cast<long double>(a)) * amount / 3);
            return ClampByte(roundExt(level + static_cast<long double>(w)));
        }
        default:
            return level;
    }
}

void ColorAdjust(TNVPixBuf& bmp, int r, int g, int b, int brightness, int amount, int curveType) {
    TAdjustTable& t = table();
    for (int level = 0; level < 256; ++level) {
        const int64_t c = CurveValue(curveType, level, amount);
        t[size_t(level)].r = ClampByte(int64_t(r) + brightness + c);
        t[size_t(level)].g = ClampByte(int64_t(g) + brightness + c);
        t[size_t(level)].b = ClampByte(int64_t(b) + brightness + c);
    }
    if (bmp.Empty()) return;
    uint8_t tb[256], tg[256], tr[256];
    for (int i = 0; i < 256; ++i) {
        tb[i] = t[size_t(i)].b;
        tg[i] = t[size_t(i)].g;
        tr[i] = t[size_t(i)].r;
    }
    applyTables(bmp, tb, tg, tr);
}

void Saturation(TNVPixBuf& bmp, int amount) {
    if (bmp.Empty()) return;
    if (amount < 0) amount = 0;
    if (amount > 32767) amount = 32767;
    // T1: each level scaled by amount / 256, truncated; T2 over the channel
    // sum: the grey level minus its own scaled value.
    int32_t t1[256], t2[766];
    for (int i = 0; i < 256; ++i) t1[i] = static_cast<int32_t>((uint32_t(i) * uint32_t(amount)) >> 8);
    for (int s = 0; s < 766; ++s) t2[s] = s / 3 - t1[s / 3];
    const int w = bmp.Width();
    for (int y = 0; y < bmp.Height(); ++y) {
        uint8_t* __restrict p = bmp.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            const unsigned b = p[0], g = p[1], r = p[2];
            const int32_t d = t2[b + g + r];
            p[0] = clamp255(t1[b] + d);
            p[1] = clamp255(t1[g] + d);
            p[2] = clamp255(t1[r] + d);
        }
    }
}

}  // namespace orv::NVPixFX
