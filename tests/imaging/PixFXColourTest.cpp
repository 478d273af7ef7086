// Colour effects: tone curves, offsets and brightness, saturation, blur and
// sharpen, and the picker's colour fields, checked against hand-worked
// values from the effects' integer rules and against a plain per-pixel
// reference of the in-place passes.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "imaging/NVPixFX.h"
#include "tests/imaging/PixTestSupport.h"

using namespace orv;
using namespace orv::NVPixFX;
using orvtest::Get;
using orvtest::Px;
using orvtest::SamePixels;
using orvtest::Set;

namespace {

// Takes the channels in red, green, blue order and swaps them, because Px lists blue first.
Px rgb(int r, int g, int b) {
    return Px{b, g, r};
}
Px grey(int v) {
    return Px{v, v, v};
}

// Fills the three channel bytes of each pixel from a seeded generator, so equal seeds and sizes
// give equal pictures. Tests use this to recreate a starting picture after a pass has overwritten
// it.
void fillRandom(TNVPixBuf& p, unsigned seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < 3 * p.Width(); ++x) p.Row(y)[x] = static_cast<uint8_t>(rng());
}
// The 3x3 grey picture 10 20 30 / 40 50 60 / 70 80 90.
std::unique_ptr<TNVPixBuf> grid() {
    auto p = std::make_unique<TNVPixBuf>(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) Set(*p, x, y, grey(10 + 10 * x + 30 * y));
    return p;
}
// Expects one grey per pixel, row by row from y = 0, so want must hold Width x Height entries.
void expectGreys(const TNVPixBuf& p, const std::vector<int>& want) {
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x)
            EXPECT_EQ(Get(p, x, y), grey(want[size_t(y * p.Width() + x)])) << x << "," << y;
}

// Plain per-pixel forms of the in-place passes, written straight from their
// rules: every sample read from the buffer as the processing order leaves it.
int clampRange(int v, int lo, int hi) {
    return v > hi ? hi : v < lo ? lo : v;
}
// Averages the four diagonal samples at distance n, pulled back to the edge where they fall
// outside. Since it writes into the buffer it reads, samples above and to the left are already
// blurred, so the row and column order is part of the result.
void refSplitBlur(TNVPixBuf& p, int n) {
    const int w = p.Width(), h = p.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int y1 = clampRange(y + n, 0, h - 1), y2 = clampRange(y - n, 0, h - 1);
            int x1 = clampRange(x + n, 0, w - 1), x2 = clampRange(x - n, 0, w - 1);
            for (int c = 0; c < 3; ++c) {
                int s = p.Row(y1)[3 * x1 + c] + p.Row(y2)[3 * x1 + c] + p.Row(y1)[3 * x2 + c] +
                        p.Row(y2)[3 * x2 + c];
                // The sum is at most 4 x 255 = 1020, and the shift drops the remainder. Near an
                // edge a sample can be the pixel itself, which is why the write comes after all
                // four reads.
                p.Row(y)[3 * x + c] = uint8_t(unsigned(s) >> 2);
            }
        }
}
// Doubles the pixel and takes away the mean of its eight neighbours at distance n. Like the blur
// it works in place, so neighbours earlier in the scan are already sharpened. At an edge the
// clamped rows or columns coincide, and the same sample is counted more than once.
void refSharpen(TNVPixBuf& p, int n) {
    const int w = p.Width(), h = p.Height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int rows[3] = {clampRange(y - n, 0, h - 1), y, clampRange(y + n, 0, h - 1)};
            const int cols[3] = {clampRange(x - n, 0, w - 1), x, clampRange(x + n, 0, w - 1)};
            for (int c = 0; c < 3; ++c) {
                int sum8 = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j)
                        if (i != 1 || j != 1) sum8 += p.Row(rows[i])[3 * cols[j] + c];
                // Scaled by 128: 256/128 is twice the pixel and 16/128 is an eighth of the
                // neighbour sum. A pixel of 20 with a sum of 230 gives 5120 - 3680 = 1440, which
                // shifts down to 11.
                int v = 256 * p.Row(y)[3 * x + c] - 16 * sum8;
                // Makes the shift round toward zero as a division would: -96 becomes 31 and shifts
                // to 0, where a bare shift would give -1.
                if (v < 0) v += 127;
                v >>= 7;  // arithmetic shift
                p.Row(y)[3 * x + c] = NVPixRGB::ClampByte(v);
            }
        }
}

}  // namespace

// --- tone curves

TEST(PixFXCurve, HandWorkedLevels) {
    // Apart from level 127, the type 0 rows fit level + amount x (level - 128) / 128, truncated
    // and left unclamped: 255 + 253 = 508. Type 1 rows fit 255 x (level / 255)^e, rounded, with e
    // = 100 / (100 + amount) for amounts from 0 up and 350 / (350 + amount) below. Types 2 to 5
    // move the non-zero levels picked here by a third of the amount, so 90 moves them by 30, and
    // the huge amounts end at 0 or 255. Types 9, -1 and 6 return the level itself.
    struct Case {
        int type, level, amount, want;
    } cases[] = {
        {0, 0, 255, -255}, {0, 127, 255, 128},  {0, 128, 255, 128}, {0, 126, 255, 123},    {0, 255, 255, 508},
        {0, 0, -100, 100}, {0, 200, -100, 144},  // -56.25 truncates toward zero
        {0, 77, 0, 77},    {1, 64, 100, 128},   {1, 0, 100, 0},     {1, 255, 100, 255},    {1, 64, 0, 64},
        {1, 64, -100, 37}, {1, 200, 50, 217},   {1, 10, 255, 102},  {1, 128, -255, 20},    {2, 64, 90, 34},
        {2, 192, 90, 222}, {2, 0, 90, 0},       {2, 192, 3, 193},   {3, 128, 90, 158},     {3, 0, 90, 0},
        {4, 48, 90, 18},   {5, 32, 90, 2},      {5, 96, 90, 126},   {2, 192, 100000, 255}, {2, 64, 100000, 0},
        {9, 77, 255, 77},  {-1, 77, 255, 77},   {6, 0, 255, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CurveValue(c.type, c.level, c.amount), c.want)
            << c.type << "/" << c.level << "/" << c.amount;
}

TEST(PixFXCurve, OutOfRangeAmountsAndLevelsStayDefined) {
    // -350 would divide by zero and lower amounts give a negative exponent;
    // they count as -255.
    for (int amount : {-350, -351, -1000, INT_MIN})
        for (int level : {0, 1, 64, 128, 254, 255})
            EXPECT_EQ(CurveValue(1, level, amount), CurveValue(1, level, -255)) << amount << "/" << level;
    for (int amount : {INT_MAX, INT_MIN})
        for (int type = 0; type < 6; ++type)
            for (int level : {INT_MIN, -1, 200, 256, INT_MAX})
                (void)CurveValue(type, level, amount);  // UBSan
    EXPECT_EQ(CurveValue(0, 0, INT_MIN), INT_MAX);  // 0 + 2^31 saturates rather than wrapping
    EXPECT_EQ(CurveValue(0, 300, 255), CurveValue(0, 255, 255));
    // A type without a curve hands the level back as given, even above 255, whereas type 0 in the
    // line before treats 300 as 255.
    EXPECT_EQ(CurveValue(9, 300, 255), 300);
}

TEST(PixFXColorAdjust, AllZeroLeavesThePictureAlone) {
    TNVPixBuf p(256, 1), q(256, 1);
    // Each of the three expressions runs through all 256 levels once, so a single wrong table
    // entry in any channel would show.
    for (int x = 0; x < 256; ++x) Set(p, x, 0, rgb(x, 255 - x, x ^ 0x55));
    std::memcpy(q.Bits(), p.Bits(), size_t(p.Size()));
    ColorAdjust(p, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(SamePixels(p, q));
}

TEST(PixFXColorAdjust, OffsetsBrightnessAndCurvePerChannel) {
    TNVPixBuf p(3, 1);
    Set(p, 0, 0, rgb(250, 100, 0));
    Set(p, 1, 0, rgb(0, 127, 200));
    Set(p, 2, 0, rgb(128, 128, 128));
    // Sepia offsets, no curve (type 9).
    ColorAdjust(p, 40, 20, 10, 0, 255, 9);
    // Red is 250 + 40 = 290, held at 255. The contrast amount of 255 has no effect because type 9
    // has no curve.
    EXPECT_EQ(Get(p, 0, 0), rgb(255, 120, 10));
    EXPECT_EQ(Get(p, 1, 0), rgb(40, 147, 210));
    // The table is shared state left by the latest ColorAdjust, so it has to be read before the
    // next call rebuilds it.
    EXPECT_EQ(AdjustTable()[0].r, 40);
    EXPECT_EQ(AdjustTable()[0].g, 20);
    EXPECT_EQ(AdjustTable()[0].b, 10);
    EXPECT_EQ(AdjustTable()[250].r, 255);
    // Brightness -30 with full linear contrast: 0 -> -285 -> 0,
    // 127 -> 128 - 30 = 98, 200 -> 343 - 30 -> 255, 128 -> 98.
    TNVPixBuf q(2, 1);
    Set(q, 0, 0, rgb(200, 127, 0));
    Set(q, 1, 0, rgb(128, 128, 128));
    ColorAdjust(q, 0, 0, 0, -30, 255, 0);
    EXPECT_EQ(Get(q, 0, 0), rgb(255, 98, 0));
    EXPECT_EQ(Get(q, 1, 0), grey(98));
    EXPECT_EQ(AdjustTable()[127].g, 98);
}

TEST(PixFXColorAdjust, TableIsBuiltEvenForAnEmptyBufferAndStays) {
    TNVPixBuf e(0, 0);
    ColorAdjust(e, 5, 6, 7, 1, 0, 0);
    // Offset and brightness add up in each channel: 10 + 5 + 1 = 16 for red, and likewise 17 and
    // 18.
    EXPECT_EQ(AdjustTable()[10].r, 16);
    EXPECT_EQ(AdjustTable()[10].g, 17);
    EXPECT_EQ(AdjustTable()[10].b, 18);
    ColorAdjust(e, INT_MAX, INT_MIN, 0, INT_MAX, INT_MAX, 0);  // sums do not overflow
    EXPECT_EQ(AdjustTable()[0].r, 255);
    // The green offset and the brightness cancel to -1, and the curve pushes level 0 further down,
    // so the entry ends at 0.
    EXPECT_EQ(AdjustTable()[0].g, 0);
}

// --- saturation

TEST(PixFXSaturation, HandWorked) {
    // The expected values follow from g, the truncated mean of the channels, T1 = channel x amount
    // / 256, and D = g - g x amount / 256, each truncated; the result is T1 + D, clamped. For
    // amount 510, g = 100 gives D = 100 - 199 = -99, and red becomes 398 - 99 = 299, held at 255.
    // The neutral amount is 256: at 255 the truncation already lifts blue from 0 to 1.
    struct Case {
        int amount;
        Px in, want;
    } cases[] = {
        {0, rgb(200, 100, 0), grey(100)},
        {510, rgb(200, 100, 0), rgb(255, 100, 0)},  // T1 = 398, 199, 0; D = -99
        {255, rgb(200, 100, 0), rgb(200, 100, 1)},  // T1 = 199, 99, 0; D = 1
        {256, rgb(200, 100, 0), rgb(200, 100, 0)},
        {128, rgb(255, 0, 0), rgb(170, 43, 43)},            // g = 85, T1 = 127, 0, 0; D = 85 - 42 = 43
        {-5, rgb(200, 100, 0), grey(100)},                  // below 0 counts as 0
        {1000000, grey(100), grey(100)},                    // a grey pixel stays grey however strong
        {1000000, rgb(101, 100, 100), rgb(228, 100, 100)},  // as 32767: T1 = 12927, 12799; D = -12699
    };
    for (const auto& c : cases) {
        TNVPixBuf p(1, 1);
        Set(p, 0, 0, c.in);
        Saturation(p, c.amount);
        EXPECT_EQ(Get(p, 0, 0), c.want) << c.amount;
    }
}

// --- blur and sharpen

TEST(PixFXFocus, SplitBlurThreeByThreeHandWorked) {
    auto p = grid();
    SplitBlur(*p, 1);
    // The first pixel is (10 + 20 + 40 + 50) / 4 = 30. The second reads that new 30 on its left:
    // (30 + 30 + 40 + 60) / 4 = 40, where the untouched picture would give 35.
    expectGreys(*p, {30, 40, 45, 55, 58, 63, 65, 68, 69});
}

TEST(PixFXFocus, SharpenThreeByThreeHandWorked) {
    auto p = grid();
    Sharpen(*p, 1);
    // The first pixel is 20 - 200 / 8 = -5, held at 0. The second then sees 0 instead of 10 and
    // gets 40 - 230 / 8 = 11.25, cut to 11; from the untouched picture it would be 10.
    expectGreys(*p, {0, 11, 24, 39, 53, 66, 77, 88, 101});
}

TEST(PixFXFocus, SharpenClampsAtWhite) {
    // Relies on a new buffer starting black, since only the centre is set.
    TNVPixBuf p(3, 3);
    Set(p, 1, 1, grey(255));
    Sharpen(p, 1);
    // Centre: (16 * 255 - 0) / 8 = 510, clamped to 255; its neighbours stay 0.
    EXPECT_EQ(Get(p, 1, 1), grey(255));
    // This pixel comes after the centre and subtracts an eighth of its 255, about -32, which
    // clamps to 0.
    EXPECT_EQ(Get(p, 2, 1), grey(0));
}

TEST(PixFXFocus, ZeroDistanceAndOnePixelLeaveTheBuffer) {
    TNVPixBuf p(7, 5), q(7, 5);
    fillRandom(p, 1);
    std::memcpy(q.Bits(), p.Bits(), size_t(p.Size()));
    // At distance 0 every sample is the pixel itself, so the blur gives 4v / 4 = v and the sharpen
    // 2v - 8v / 8 = v.
    SplitBlur(p, 0);
    Sharpen(p, 0);
    Blur(p, 0);
    Blur(p, -3);
    EXPECT_TRUE(SamePixels(p, q));
    // With one pixel, clamping brings every sample back to it, so any distance must act like 0.
    TNVPixBuf one(1, 1);
    Set(one, 0, 0, rgb(9, 99, 199));
    for (int n : {1, 2, 50}) {
        SplitBlur(one, n);
        Sharpen(one, n);
    }
    EXPECT_EQ(Get(one, 0, 0), rgb(9, 99, 199));
}

TEST(PixFXFocus, InPlacePassesMatchThePlainPerPixelForm) {
    // Sizes cross the row kernels' edges and the sharpen chunk (512 pixels);
    // distances from 1 to past the picture.
    const int sizes[][2] = {{1, 9}, {9, 1}, {2, 2}, {3, 5}, {8, 8}, {611, 7}, {1030, 4}, {5, 40}};
    for (auto [w, h] : sizes)
        for (int n : {1, 2, 3, 5, 300, 2000}) {
            TNVPixBuf a(w, h), b(w, h);
            fillRandom(a, unsigned(w * 131 + h * 7 + n));
            std::memcpy(b.Bits(), a.Bits(), size_t(a.Size()));
            SplitBlur(a, n);
            refSplitBlur(b, n);
            EXPECT_TRUE(SamePixels(a, b)) << "blur " << w << "x" << h << " n " << n;
            // Both buffers start again from equal random bytes, so the sharpen comparison does not
            // depend on the blur result.
            fillRandom(a, unsigned(w + h + n));
            std::memcpy(b.Bits(), a.Bits(), size_t(a.Size()));
            Sharpen(a, n);
            refSharpen(b, n);
            EXPECT_TRUE(SamePixels(a, b)) << "sharpen " << w << "x" << h << " n " << n;
        }
}

TEST(PixFXFocus, NegativeAndHugeDistancesAreSafe) {
    for (auto fx : {&SplitBlur, &Sharpen}) {
        TNVPixBuf a(6, 4), b(6, 4), c(6, 4), d(6, 4);
        fillRandom(a, 5);
        std::memcpy(b.Bits(), a.Bits(), size_t(a.Size()));
        std::memcpy(c.Bits(), a.Bits(), size_t(a.Size()));
        std::memcpy(d.Bits(), a.Bits(), size_t(a.Size()));
        // A negative distance only swaps the two sample rows and the two sample columns, so the
        // set of samples, and with it the sum, stays the same.
        fx(a, -2);
        fx(b, 2);
        EXPECT_TRUE(SamePixels(a, b));
        fx(c, INT_MAX);
        // INT_MIN has no positive counterpart in int, so this case cannot be handled by simply
        // negating the distance.
        fx(d, INT_MIN);
        TNVPixBuf e(6, 4);
        fillRandom(e, 5);
        fx(e, 6);  // the larger side: every sample already at the edges
        EXPECT_TRUE(SamePixels(c, e));
        EXPECT_TRUE(SamePixels(c, d));
    }
}

TEST(PixFXFocus, BlurRunsPassesFromNDownToOne) {
    TNVPixBuf a(9, 7), b(9, 7);
    fillRandom(a, 3);
    std::memcpy(b.Bits(), a.Bits(), size_t(a.Size()));
    Blur(a, 3);
    // The order matters: each pass truncates and feeds the next, so running 1, 2, 3 could give
    // other pixels.
    refSplitBlur(b, 3);
    refSplitBlur(b, 2);
    refSplitBlur(b, 1);
    EXPECT_TRUE(SamePixels(a, b));
}

TEST(PixFXFocus, BlurFromFarBeyondThePictureIsExactAndQuick) {
    // Passes from n down to 1 where the first ones reach past every edge.
    const int sizes[][2] = {{5, 4}, {1, 6}, {6, 1}, {2, 2}, {7, 7}};
    for (auto [w, h] : sizes)
        for (int n : {7, 9, 20}) {
            TNVPixBuf a(w, h), b(w, h);
            fillRandom(a, unsigned(11 * w + h + n));
            std::memcpy(b.Bits(), a.Bits(), size_t(a.Size()));
            Blur(a, n);
            for (int k = n; k >= 1; --k) refSplitBlur(b, k);
            EXPECT_TRUE(SamePixels(a, b)) << w << "x" << h << " n " << n;
        }
    TNVPixBuf big(40, 30), c(40, 30);
    fillRandom(big, 9);
    std::memcpy(c.Bits(), big.Bits(), size_t(big.Size()));
    TNVPixBuf d(40, 30);
    std::memcpy(d.Bits(), big.Bits(), size_t(big.Size()));
    Blur(big, INT_MAX);  // finishes at once rather than running 2^31 passes
    Blur(c, 1000);
    for (int k = 1000; k >= 1; --k) refSplitBlur(d, k);
    EXPECT_TRUE(SamePixels(c, d));
    // On a 40 x 30 picture every pass at distance 39 or more reads just the four corner pixels.
    // The match with INT_MAX therefore needs the picture to have settled during the 962 passes
    // from 1000 down to 39.
    EXPECT_TRUE(SamePixels(big, d));
}

TEST(PixFXFocus, EmptyBuffersAreLeftAlone) {
    // One buffer lacks columns and the other rows, as either gives an upper clamp limit of -1.
    // There are no expectations: the test passes if every call returns normally.
    TNVPixBuf e(0, 5), f(5, 0);
    for (TNVPixBuf* p : {&e, &f}) {
        SplitBlur(*p, 2);
        Blur(*p, 2);
        Sharpen(*p, 2);
        Saturation(*p, 300);
        ColorAdjust(*p, 1, 2, 3, 4, 5, 0);
        HSVField(*p, 10);
        HueSpectrum(*p, 2);
    }
}

// --- colour fields

TEST(PixFXFields, HSVFieldCorners) {
    // Saturation grows from left to right and value from top to bottom, for the hue passed in. At
    // (1, 1) both are half: value 127 for red, and 63 for the other two channels.
    TNVPixBuf p(3, 3);
    HSVField(p, 0);
    EXPECT_EQ(Get(p, 0, 0), grey(0));
    EXPECT_EQ(Get(p, 2, 0), grey(0));
    EXPECT_EQ(Get(p, 0, 2), grey(255));
    EXPECT_EQ(Get(p, 2, 2), rgb(255, 0, 0));
    EXPECT_EQ(Get(p, 1, 2), rgb(255, 127, 127));
    EXPECT_EQ(Get(p, 1, 1), rgb(127, 63, 63));
    HSVField(p, 120);
    EXPECT_EQ(Get(p, 2, 2), rgb(0, 255, 0));
    TNVPixBuf thin(1, 4);  // one column: saturation 0 rather than 0 / 0
    HSVField(thin, 0);
    EXPECT_EQ(Get(thin, 0, 3), grey(255));
}

TEST(PixFXFields, HueSpectrumBandsAndSegments) {
    TNVPixBuf p(100, 60);
    // With 2, the 60 rows form three bands of 20, each crossing two of the six hue sectors at 50
    // columns a sector. Column 99 is 49 steps into its sector: 49 x 255 / 50 truncates to 249,
    // leaving 255 - 249 = 6.
    HueSpectrum(p, 2);
    struct Case {
        int x, y;
        Px want;
    } cases[] = {
        {0, 0, rgb(255, 0, 0)},     {25, 0, rgb(255, 127, 0)}, {50, 0, rgb(255, 255, 0)},
        {99, 0, rgb(6, 255, 0)},    {0, 19, rgb(255, 0, 0)},   {0, 20, rgb(0, 255, 0)},
        {50, 20, rgb(0, 255, 255)}, {0, 40, rgb(0, 0, 255)},   {50, 59, rgb(255, 0, 255)},
        {99, 59, rgb(255, 0, 6)},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(p, c.x, c.y), c.want) << c.x << "," << c.y;
    // A leftover column: in the top band it falls on sector 2; in the last
    // band it is past sector 5 and repeats its left neighbour.
    TNVPixBuf q(101, 60);
    // 101 / 2 gives sectors of 50 columns, so column 100 lies beyond both sectors of its band.
    HueSpectrum(q, 2);
    EXPECT_EQ(Get(q, 100, 0), rgb(0, 255, 0));
    EXPECT_EQ(Get(q, 100, 50), Get(q, 99, 50));
    // Out of contract: nothing happens.
    TNVPixBuf r(3, 3);
    // The check below depends on the new buffer being black, so any pixel drawn by these calls
    // would show.
    HueSpectrum(r, 0);
    HueSpectrum(r, 4);
    HueSpectrum(r, -1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Get(r, x, y), grey(0));
}
