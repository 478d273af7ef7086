// Region effects: edge rings, bevel frames, overlays, crop dimming and the
// red-eye fix. Every blend goes through a table of the 511 channel
// differences, so the per-pixel work is a subtraction, a look-up and an
// addition per channel.

#include "imaging/NVPixFXEdges.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orv::NVPixFX {

using NVPixRGB::ClampByte;

namespace {

// ---------------------------------------------------------------------------
// Blend tables

// delta[d + 255] is the low byte of floor(f x d / 256) for d = -255..255;
// adding it to Q in 8-bit arithmetic gives Q + floor(f x (P - Q) / 256).
using DeltaTable = std::array<uint8_t, 511>;

// The shift rounds towards minus infinity, so with f in 0..256 the result lies between 0 and d,
// and adding it to Q can't leave the range between P and Q. With f = 128, P = 0 and Q = 255, d is
// -255 and the shift gives -128, stored as 128; 255 + 128 wraps to 127.
void fillDelta(DeltaTable& t, int f) {
    for (int d = -255; d <= 255; ++d) t[size_t(d + 255)] = static_cast<uint8_t>((f * d) >> 8);
}

// Factors are the weight, in 256ths, of the pixel already there: a low step covers it strongly, a
// high one hardly at all. A larger k starts lower and so covers more.
struct EdgeTables {
    int factor[EdgeStrengthCount][EdgeStepCount];
    DeltaTable delta[EdgeStrengthCount][EdgeStepCount];
    EdgeTables() {
        for (int k = 0; k < EdgeStrengthCount; ++k) {
            const int base = (7 - k) * 19 + 27;
            // The division is exact for k = 0..7, so step 19 comes to 255 at each strength: k = 0
            // runs 160, 165 up to 255, and k = 7 runs 27, 39 up to 255.
            const int inc = (255 - base) / 19;
            for (int j = 0; j < EdgeStepCount; ++j) {
                factor[k][j] = base + j * inc;
                fillDelta(delta[k][j], factor[k][j]);
            }
        }
    }
};

// Built once, on first use, and kept for the rest of the run.
const EdgeTables& edgeTables() {
    static const EdgeTables tables;
    return tables;
}

// Step of each ring, by effect number (index 0 unused).
constexpr int kSteps1[] = {1, 3, 5, 7, 9, 11, 13, 15, 17, 19};
constexpr int kSteps2[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// Fades out to step 18 and then back in to step 2, so the colour is strong at both sides of the
// band.
constexpr int kSteps5[] = {0, 4, 8, 12, 16, 18, 14, 10, 6, 2};
// Two interleaved fades of 20 distinct steps. Effect 19 also uses it, swapping its colours at
// index 10, between steps 11 and 8.
constexpr int kSteps6[] = {0, 3, 6, 9, 12, 15, 18, 17, 14, 11, 8, 5, 2, 1, 4, 7, 10, 13, 16, 19};
// Mirrored about the middle, where effects 9 and 11 swap their colours; the pair of equal steps
// there gives both halves the same strength.
constexpr int kSteps9[] = {0, 4, 8, 12, 16, 16, 12, 8, 4, 0};
constexpr int kSteps10[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0};
// Step 19 weighs the old pixel at 255, so the first half barely shows: blending towards white
// leaves a channel as it was, towards black lowers a non-zero one by 1.
constexpr int kSteps13[] = {19, 19, 19, 19, 19, 16, 12, 8, 4, 0};
constexpr int kSteps14[] = {19, 19, 19, 19, 19, 19, 19, 19, 19, 19, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0};

enum EdgeColour { kWhite, kBlack, kGiven };

// The first n1 rings put colour a on the top and left and b on the bottom and right; rings n1 up
// to n2 swap them. n2 is an end index, not a count, and 0 means no second stage. The steps array
// must reach the larger of the two.
struct EdgeKind {
    const int* steps;
    int n1, n2;
    EdgeColour a, b;
};

// Indexed directly by effect number, so the row order is part of the meaning of a stored effect
// value.
const EdgeKind kEdgeKinds[EdgeEffectCount + 1] = {
    {nullptr, 0, 0, kWhite, kWhite},     // 0: nothing
    {kSteps1, 10, 0, kWhite, kBlack},    // 1 raised, 10 px
    {kSteps2, 20, 0, kWhite, kBlack},    // 2 raised, 20 px
    {kSteps1, 10, 0, kBlack, kWhite},    // 3 sunken, 10 px
    {kSteps2, 20, 0, kBlack, kWhite},    // 4 sunken, 20 px
    {kSteps5, 10, 0, kWhite, kBlack},    // 5
    {kSteps6, 20, 0, kWhite, kBlack},    // 6
    {kSteps5, 10, 0, kBlack, kWhite},    // 7
    {kSteps6, 20, 0, kBlack, kWhite},    // 8
    {kSteps9, 5, 10, kWhite, kBlack},    // 9 ridge, 10 px
    {kSteps10, 10, 20, kWhite, kBlack},  // 10 ridge, 20 px
    {kSteps9, 5, 10, kBlack, kWhite},    // 11 groove, 10 px
    {kSteps10, 10, 20, kBlack, kWhite},  // 12 groove, 20 px
    {kSteps13, 5, 10, kWhite, kBlack},   // 13
    {kSteps14, 10, 20, kWhite, kBlack},  // 14
    {kSteps13, 5, 10, kBlack, kWhite},   // 15
    {kSteps14, 10, 20, kBlack, kWhite},  // 16
    {kSteps2, 20, 0, kWhite, kWhite},    // 17 fade to white
    {kSteps2, 20, 0, kGiven, kGiven},    // 18 fade to the given colour
    {kSteps6, 10, 20, kWhite, kBlack},   // 19 ridge, 20 px
};

// A system colour (negative value) becomes its current RGB value.
TColor resolveColour(TColor c) { return c < 0 ? ColorToRGB(clSystemColor | (c & 0xFF)) : c; }

struct Bgr {
    uint8_t b, g, r;
};
// Takes the colour's bytes as they stand, so a system colour has to go through resolveColour
// first.
inline Bgr bgrOf(TColor c) {
    return Bgr{static_cast<uint8_t>(GetBValue(c)), static_cast<uint8_t>(GetGValue(c)),
               static_cast<uint8_t>(GetRValue(c))};
}

// Both operands are bytes, so the index stays within 0..510. The sum is meant to wrap: p = 200
// towards q = 255 at factor 160 has d = -55, a table byte of 221 (-35), and 255 + 221 wraps to
// 220.
inline void blendPixel(uint8_t* p, const Bgr& q, const uint8_t* delta) {
    p[0] = static_cast<uint8_t>(q.b + delta[p[0] - q.b + 255]);
    p[1] = static_cast<uint8_t>(q.g + delta[p[1] - q.g + 255]);
    p[2] = static_cast<uint8_t>(q.r + delta[p[2] - q.r + 255]);
}

inline void plotPixel(uint8_t* p, const Bgr& q) {
    p[0] = q.b;
    p[1] = q.g;
    p[2] = q.r;
}

// Runs op over the pixels of a line clipped to the buffer: vertical when
// x1 = x2 (rows y1..y2), otherwise horizontal on row y1 (columns x1..x2).
template <class Op>
void forLine(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, Op op) {
    const int w = bmp.Width(), h = bmp.Height();
    if (w == 0 || h == 0) return;
    // A one-pixel line has x1 = x2 and y1 = y2, so it is drawn here even when it is the shortened
    // top of a small ring. Ends given in reverse order draw nothing; they are not swapped.
    if (x1 == x2) {
        if (x1 < 0 || x1 >= w) return;
        const int from = std::max(y1, 0), to = std::min(y2, h - 1);
        for (int y = from; y <= to; ++y) op(bmp.Row(y) + 3 * x1);
    } else {
        if (y1 < 0 || y1 >= h) return;
        const int from = std::max(x1, 0), to = std::min(x2, w - 1);
        uint8_t* p = bmp.Row(y1) + 3 * from;
        for (int x = from; x <= to; ++x, p += 3) op(p);
    }
}

// The four lines of a ring (right and bottom inclusive); every corner pixel
// belongs to exactly one line.
template <class Line>
void forRing(const TRect& r, Line line) {
    // The lines run like a pinwheel, each leaving one end to its neighbour; a corner covered twice
    // would be blended twice and stand out. The flag is true for the top and left sides.
    line(r.Left, r.Top, r.Right - 1, r.Top, true);
    line(r.Left, r.Top + 1, r.Left, r.Bottom, true);
    line(r.Left + 1, r.Bottom, r.Right, r.Bottom, false);
    line(r.Right, r.Top, r.Right, r.Bottom - 1, false);
}

inline void shrink(TRect& r) {
    ++r.Left;
    ++r.Top;
    --r.Right;
    --r.Bottom;
}

}  // namespace

// ---------------------------------------------------------------------------
// Edge effects

int EdgeBlendFactor(int strength, int step) {
    return edgeTables().factor[std::clamp(strength, 0, EdgeStrengthCount - 1)][std::clamp(step, 0, EdgeStepCount - 1)];
}

// Colour must already be an RGB value, since nothing here resolves system colours. Step and
// strength are clamped to the table.
void BlendLine(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, int step, int strength, TColor colour) {
    const uint8_t* delta =
        edgeTables().delta[std::clamp(strength, 0, EdgeStrengthCount - 1)][std::clamp(step, 0, EdgeStepCount - 1)].data();
    const Bgr q = bgrOf(colour);
    forLine(bmp, x1, y1, x2, y2, [&](uint8_t* p) { blendPixel(p, q, delta); });
}

void EdgeRing(TNVPixBuf& bmp, const TRect& r, int step, int strength, TColor topLeft, TColor bottomRight) {
    forRing(r, [&](int x1, int y1, int x2, int y2, bool first) {
        BlendLine(bmp, x1, y1, x2, y2, step, strength, first ? topLeft : bottomRight);
    });
}

void EdgeEffect(TNVPixBuf& bmp, int packed, TColor colour, const TRect& rect) {
    // The low five bits are the effect number and the next three the strength, so 67 is effect 3
    // at strength 2. Higher bits are ignored.
    const int number = packed & 31;
    const int strength = (packed >> 5) & 7;
    (void)edgeTables();
    if (number == 0 || number > EdgeEffectCount) return;
    const EdgeKind& kind = kEdgeKinds[number];
    const TColor given = resolveColour(colour);
    auto pick = [&](EdgeColour c) { return c == kWhite ? clWhite : c == kBlack ? clBlack : given; };
    const TColor a = pick(kind.a), b = pick(kind.b);

    // The rectangle's right and bottom are exclusive but rings include theirs, hence the - 1.
    // Cutting it to the picture first makes the outermost ring follow the visible edge.
    TRect r{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right - 1, bmp.Width() - 1),
            std::min(rect.Bottom - 1, bmp.Height() - 1)};
    for (int i = 0; i < kind.n1; ++i) {
        EdgeRing(bmp, r, kind.steps[i], strength, a, b);
        shrink(r);
    }
    // The index carries on from the first loop, so the steps continue while the swapped colours
    // reverse the light, which makes a ridge or groove.
    for (int i = kind.n1; i < kind.n2; ++i) {
        EdgeRing(bmp, r, kind.steps[i], strength, b, a);
        shrink(r);
    }
}

// ---------------------------------------------------------------------------
// Bevel

TColor ShiftColor(TColor colour, int d) {
    // Each channel clamps on its own, so a strong shift can change the hue: (250, 100, 0) shifted
    // by 50 becomes (255, 150, 50).
    const TColor c = resolveColour(colour);
    return RGB(ClampByte(int64_t(GetRValue(c)) + d), ClampByte(int64_t(GetGValue(c)) + d),
               ClampByte(int64_t(GetBValue(c)) + d));
}

void PlotLine(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, TColor colour) {
    const Bgr q = bgrOf(colour);
    forLine(bmp, x1, y1, x2, y2, [&](uint8_t* p) { plotPixel(p, q); });
}

void BevelRing(TNVPixBuf& bmp, const TRect& r, TColor topLeft, TColor bottomRight) {
    forRing(r, [&](int x1, int y1, int x2, int y2, bool first) {
        PlotLine(bmp, x1, y1, x2, y2, first ? topLeft : bottomRight);
    });
}

void Bevel(TNVPixBuf& bmp, TColor colour, int width, int style, bool shaded, bool sunken) {
    if (width <= 0) return;
    const TColor plain = resolveColour(colour);
    // Width is at least 1 here, so n is 1..10 and can be divided by.
    const int n = std::min(10, width);
    TRect r{0, 0, bmp.Width() - 1, bmp.Height() - 1};
    int drawn = 0;
    // Rings stop at the border's width: the picture inside stays untouched.
    auto ring = [&](TColor tl, TColor br) {
        // The loops below may ask for more rings than fit, and this cap drops the extras. Style 10
        // at width 15 asks for 11 shaded and 6 plain rings; only 4 plain ones are drawn.
        if (drawn >= width) return;
        BevelRing(bmp, r, tl, br);
        shrink(r);
        ++drawn;
    };
    auto shadedRing = [&](int d) {
        if (!shaded) return ring(plain, plain);
        const TColor light = ShiftColor(plain, d), dark = ShiftColor(plain, -d);
        if (sunken)
            ring(dark, light);
        else
            ring(light, dark);
    };
    if (style == 11 && n > 0) {
        // The shift grows inwards: n = 10 gives 6, 12 up to 60, and n = 3 gives 17, 34, 51.
        for (int k = 1; k <= n; ++k) shadedRing((50 / n + 1) * k);
    } else if (style == 10) {
        // The shift fades inwards from 50 by 5 a ring, reaching the plain colour at k = 10.
        for (int k = 0; k <= n; ++k) shadedRing(50 - 5 * k);
    }
    if (width > n)
        for (int i = 0; i < width - n + 1; ++i) ring(plain, plain);
}

// ---------------------------------------------------------------------------
// Overlay and dimming

void BlendOverlay(TNVPixBuf& dst, const TNVPixBuf& src, int x, int y, int percent) {
    if (dst.Empty() || src.Empty()) return;
    // This weighs the destination, not the overlay: 0 percent copies the source over it, 50 gives
    // 127, and 100 gives 255, which keeps the destination to within 1 per channel.
    const int a = std::clamp(percent, 0, 100) * 255 / 100;
    DeltaTable delta;
    fillDelta(delta, a);
    const uint8_t* t = delta.data();
    // The bounds are in source coordinates. A 10-pixel-wide source at x = 95 on a 100-pixel-wide
    // picture uses columns 0..4; at x = -5 it starts from column 5. 64 bits keep the negation and
    // subtraction from overflowing.
    const int64_t x0 = std::max<int64_t>(0, -int64_t(x));
    const int64_t x1 = std::min<int64_t>(src.Width(), int64_t(dst.Width()) - x);
    const int64_t y0 = std::max<int64_t>(0, -int64_t(y));
    const int64_t y1 = std::min<int64_t>(src.Height(), int64_t(dst.Height()) - y);
    for (int64_t j = y0; j < y1; ++j) {
        const uint8_t* s = src.Row(int(j)) + 3 * x0;
        uint8_t* d = dst.Row(int(y + j)) + 3 * (x + x0);
        for (int64_t i = x0; i < x1; ++i, s += 3, d += 3) {
            // Only a pixel with all three channels at the key is transparent; one that matches in
            // one or two is blended as usual.
            if (s[0] == OverlayKey && s[1] == OverlayKey && s[2] == OverlayKey) continue;
            d[0] = static_cast<uint8_t>(s[0] + t[d[0] - s[0] + 255]);
            d[1] = static_cast<uint8_t>(s[1] + t[d[1] - s[1] + 255]);
            d[2] = static_cast<uint8_t>(s[2] + t[d[2] - s[2] + 255]);
        }
    }
}

void DimOutsideRect(TNVPixBuf& dst, const TNVPixBuf& src, const TRect& rect, int amount, int level) {
    if (dst.Width() != src.Width() || dst.Height() != src.Height() || dst.Empty()) return;
    // One output per source level: the level is fixed for the whole pass.
    std::array<uint8_t, 256> lut;
    // Amount scales the distance from level in 256ths: 256 changes nothing and 0 gives level
    // everywhere. Amount 128 with level 0 turns 201 into 100. Other amounts can overshoot, hence
    // the clamp.
    for (int s = 0; s < 256; ++s) lut[size_t(s)] = ClampByte(level + ((int64_t(amount) * (s - int64_t(level))) >> 8));
    const int w = dst.Width(), h = dst.Height();
    auto span = [&](int y, int from, int to) {
        const uint8_t* s = src.Row(y) + 3 * from;
        uint8_t* d = dst.Row(y) + 3 * from;
        for (int i = 3 * from; i < 3 * to; ++i) *d++ = lut[*s++];
    };
    // Using left as the lower bound turns a reversed rectangle into an empty one, and then whole
    // rows are dimmed. Pixels inside the rectangle are never written, so dst keeps what it held
    // there.
    const int left = std::clamp(rect.Left, 0, w), right = std::clamp(rect.Right, left, w);
    for (int y = 0; y < h; ++y) {
        if (y < rect.Top || y >= rect.Bottom || left >= right) {
            span(y, 0, w);
        } else {
            span(y, 0, left);
            span(y, right, w);
        }
    }
}

// ---------------------------------------------------------------------------
// Red-eye fix

bool PtInEllipse(int x, int y, int a, int b) {
    // 64-bit differences, squares in extended precision: no overflow for
    // any int arguments.
    auto sq = [](int64_t v) { return static_cast<long double>(v) * static_cast<long double>(v); };
    // The ellipse has semi-axes a and b and its centre at (a, b), so it touches both axes. A point
    // is inside when its distances to the two foci add up to at most the long axis. For a = 5, b =
    // 3 the foci are (1, 3) and (9, 3): (0, 3) gives 1 + 9 = 10 and is inside, (0, 0) gives about
    // 12.6 and is not.
    const int64_t A = a, B = b, X = x, Y = y;
    if (B < A) {
        const long double dy2 = sq(B - Y);
        const int64_t fc = std::llrintl(std::sqrt(std::max(0.0L, sq(A) - sq(B))));
        const long double d1 = std::sqrt(sq(X - A - fc) + dy2);
        const long double d2 = std::sqrt(sq(X - A + fc) + dy2);
        return 2.0L * A >= d1 + d2;
    }
    const long double dx2 = sq(A - X);
    const int64_t fc = std::llrintl(std::sqrt(std::max(0.0L, sq(B) - sq(A))));
    const long double d1 = std::sqrt(sq(Y - B - fc) + dx2);
    const long double d2 = std::sqrt(sq(Y - B + fc) + dx2);
    return 2.0L * B >= d1 + d2;
}

void RedEyeFix(TNVPixBuf& bmp, int x, int y, int w, int h, int threshold, int divisor, int spread, int order) {
    const int bw = bmp.Width(), bh = bmp.Height();
    if (x > bw || y > bh || x < 0 || y < 0) return;
    if (divisor <= 0 || order < 0 || order > 2) return;
    // The semi-axes come from the requested size, before clipping, so the picture's edge cuts the
    // ellipse off instead of squashing it. Halves go to even: w = 5 gives 2, w = 7 gives 4.
    const int ea = static_cast<int>(std::llrintl(w / 2.0L));
    const int eb = static_cast<int>(std::llrintl(h / 2.0L));
    int64_t cw = w, ch = h;
    // From here cw and ch are the last offsets, inclusive. With x = 90, w = 20 and a picture 100
    // wide, cw is 9.
    if (x + cw >= bw) cw = int64_t(bw) - 1 - x;
    if (y + ch >= bh) ch = int64_t(bh) - 1 - y;
    // Also catches x or y equal to the picture's size, which passed the first test and gives -1
    // here.
    if (cw < 0 || ch < 0) return;
    const bool ellipse = cw >= 7 && ch >= 7;
    const long double scale = divisor / 10.0L;
    // Byte offsets of the dominant channel and the two others (blue 0,
    // green 1, red 2).
    static constexpr int kDom[3] = {2, 1, 0}, kOther1[3] = {0, 0, 2}, kOther2[3] = {1, 2, 1};
    const int dom = kDom[order], o1 = kOther1[order], o2 = kOther2[order];
    for (int64_t j = 0; j <= ch; ++j) {
        uint8_t* p = bmp.Row(int(y + j)) + 3 * int64_t(x);
        for (int64_t i = 0; i <= cw; ++i, p += 3) {
            const int64_t d = p[dom];
            // Both other channels must lie more than threshold below the dominant one; at 200 with
            // threshold 50 they must be under 150.
            if (!(p[o1] + int64_t(threshold) < d && p[o2] + int64_t(threshold) < d)) continue;
            if (ellipse && !PtInEllipse(int(i), int(j), ea, eb)) continue;
            // The sum is taken before any channel is overwritten. Divisor counts in tenths, so 30
            // gives the mean. Blue 43, green 50, red 210 make grey 101; with spread 10 the pixel
            // becomes blue 111, green 91, red 80, whichever channel was dominant.
            const int64_t sum = int64_t(p[0]) + p[1] + p[2];
            const int64_t grey = static_cast<int64_t>(sum / scale);
            p[1] = ClampByte(grey - spread);
            p[0] = ClampByte(grey + spread);
            p[2] = ClampByte(static_cast<int64_t>(grey * 0.8L));
        }
    }
}

}  // namespace orv::NVPixFX
