// Edge effects, bevels, overlays and crop dimming: blend factors and ring
// colours worked by hand from the blending rule, and the band each effect
// may touch (nothing outside it changes).

#include <gtest/gtest.h>

#include <algorithm>

#include "imaging/NVPixFXEdges.h"
#include "tests/imaging/PixTestSupport.h"

using namespace orv;
using namespace orv::NVPixFX;
using orvtest::Get;
using orvtest::Px;
using orvtest::SamePixels;
using orvtest::Set;

namespace {

Px grey(int v) { return Px{v, v, v}; }

std::unique_ptr<TNVPixBuf> greyBuf(int w, int h, int v) {
    auto p = std::make_unique<TNVPixBuf>(w, h);
    orvtest::Fill(*p, grey(v));
    return p;
}

// Distance of (x, y) from the edge of rect (right and bottom exclusive):
// 0 on its outermost ring, negative outside.
int ringOf(const TRect& r, int x, int y) {
    return std::min({x - r.Left, y - r.Top, r.Right - 1 - x, r.Bottom - 1 - y});
}

int ringsOf(int number) {
    switch (number) {
        case 1: case 3: case 5: case 7: case 9: case 11: case 13: case 15: return 10;
        default: return 20;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Edge effects

TEST(PixFXEdges, BlendFactorsRunFromBaseTo255) {
    const int base[8] = {160, 141, 122, 103, 84, 65, 46, 27}, inc[8] = {5, 6, 7, 8, 9, 10, 11, 12};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(EdgeBlendFactor(k, 0), base[k]) << k;
        EXPECT_EQ(EdgeBlendFactor(k, 1), base[k] + inc[k]) << k;
        EXPECT_EQ(EdgeBlendFactor(k, 19), 255) << k;
    }
    EXPECT_EQ(EdgeBlendFactor(3, 5), 143);
    EXPECT_EQ(EdgeBlendFactor(-4, 99), 255);  // clamped to strength 0, step 19
}

TEST(PixFXEdges, RaisedEdgeRingsByHand) {
    // Effect 2 at strength 7 (packed 2 + 7 x 32 = 226) on grey 100:
    // ring 0 top/left toward white with F = 27: 255 + floor(27 x -155 / 256) = 238;
    // bottom/right toward black: floor(27 x 100 / 256) = 10; ring 1 (F = 39): 231 and 15;
    // ring 19 (F = 255): top 255 + floor(-154.39) = 100 (unchanged), bottom floor(99.6) = 99.
    ASSERT_EQ(PackEdge(2, 7), 226);
    auto p = greyBuf(100, 100, 100);
    EdgeEffect(*p, 226, clBlack, TRect{0, 0, 100, 100});
    EXPECT_EQ(Get(*p, 50, 0), grey(238));
    EXPECT_EQ(Get(*p, 0, 50), grey(238));
    EXPECT_EQ(Get(*p, 50, 99), grey(10));
    EXPECT_EQ(Get(*p, 99, 50), grey(10));
    EXPECT_EQ(Get(*p, 50, 1), grey(231));
    EXPECT_EQ(Get(*p, 98, 50), grey(15));
    EXPECT_EQ(Get(*p, 50, 19), grey(100));
    EXPECT_EQ(Get(*p, 50, 80), grey(99));
    // Corners: each belongs to exactly one line.
    EXPECT_EQ(Get(*p, 0, 0), grey(238));    // top line
    EXPECT_EQ(Get(*p, 99, 0), grey(10));    // right line
    EXPECT_EQ(Get(*p, 0, 99), grey(238));   // left line
    EXPECT_EQ(Get(*p, 99, 99), grey(10));   // bottom line
    EXPECT_EQ(Get(*p, 50, 20), grey(100));  // inside the band: untouched
}

TEST(PixFXEdges, RidgeExchangesColoursInTheSecondPhase) {
    // Effect 9, strength 0: rings 0-4 raised, 5-9 sunken. Ring 0 (step 0, F 160)
    // top: 255 + floor(160 x -155 / 256) = 158; ring 5 (step 16, F 240) top now
    // toward black: floor(240 x 100 / 256) = 93, its bottom toward white:
    // 255 + floor(240 x -155 / 256) = 109.
    auto p = greyBuf(40, 40, 100);
    EdgeEffect(*p, PackEdge(9, 0), clBlack, TRect{0, 0, 40, 40});
    EXPECT_EQ(Get(*p, 20, 0), grey(158));
    EXPECT_EQ(Get(*p, 20, 5), grey(93));
    EXPECT_EQ(Get(*p, 20, 34), grey(109));
    EXPECT_EQ(Get(*p, 20, 10), grey(100));
}

TEST(PixFXEdges, FadesTowardWhiteAndTheGivenColour) {
    auto p = greyBuf(60, 60, 100);
    EdgeEffect(*p, PackEdge(17, 4), clBlack, TRect{0, 0, 60, 60});
    // Lighter on every side, strongest at the outermost ring.
    for (int ring = 0; ring < 19; ++ring) {
        EXPECT_GT(Get(*p, 30, ring).b, Get(*p, 30, ring + 1).b) << ring;
        EXPECT_GT(Get(*p, 59 - ring, 30).b, Get(*p, 58 - ring, 30).b) << ring;
    }
    EXPECT_GT(Get(*p, 30, 59).b, 100);

    auto q = greyBuf(60, 60, 100);
    EdgeEffect(*q, PackEdge(18, 7), RGB(0, 0, 200), TRect{0, 0, 60, 60});
    // Ring 0 at F = 27: blue 200 + floor(27 x -100 / 256) = 189, red and green
    // 0 + floor(27 x 100 / 256) = 10, on all four sides.
    for (auto [x, y] : {std::pair{30, 0}, std::pair{0, 30}, std::pair{30, 59}, std::pair{59, 30}})
        EXPECT_EQ(Get(*q, x, y), (Px{189, 10, 10})) << x << "," << y;
}

TEST(PixFXEdges, EveryEffectStaysInItsBand) {
    // Picture inside a 3-pixel border; a pattern so that every blend shows.
    const int w = 64, h = 56;
    const TRect rect{3, 3, w - 3, h - 3};
    auto orig = std::make_unique<TNVPixBuf>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(*orig, x, y, Px{40 + (x * 3) % 170, 60 + (y * 5) % 150, 90});
    for (int number = 1; number <= 19; ++number)
        for (int strength : {0, 7}) {
            auto p = TNVPixBuf::CreateCopy(*orig);
            EdgeEffect(*p, PackEdge(number, strength), RGB(10, 200, 30), rect);
            int changedOuter = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int ring = ringOf(rect, x, y);
                    const bool same = Get(*p, x, y) == Get(*orig, x, y);
                    if (ring < 0 || ring >= ringsOf(number))
                        ASSERT_TRUE(same) << "effect " << number << " touched " << x << "," << y;
                    else if (ring == 0)
                        changedOuter += !same;
                }
            // At least the bottom and right lines of the outermost ring show.
            EXPECT_GT(changedOuter, (w + h - 12) / 2) << "effect " << number;
        }
}

TEST(PixFXEdges, UnknownNumbersDoNothingAndSmallPicturesAreSafe) {
    auto orig = orvtest::Tagged(30, 20);
    for (int packed : {0, 20, 31, 7 << 5, (7 << 5) | 25, 1 << 8}) {
        auto p = TNVPixBuf::CreateCopy(*orig);
        EdgeEffect(*p, packed, clWhite, TRect{0, 0, 30, 20});
        EXPECT_TRUE(SamePixels(*p, *orig)) << packed;
    }
    // Pictures smaller than twice the ring count, rectangles past the buffer
    // and empty buffers: the shrinking rings never write outside (checked
    // under the sanitizers).
    for (auto [w, h] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{1, 40}, std::pair{0, 0}, std::pair{3, 0}}) {
        for (int number = 1; number <= 19; ++number) {
            TNVPixBuf p(w, h);
            EdgeEffect(p, PackEdge(number, 3), clWhite, TRect{-5, -5, w + 9, h + 9});
        }
    }
    // The rectangle is clipped: a rectangle past the right and bottom edges
    // shades the buffer's own outer ring.
    auto p = greyBuf(30, 30, 100);
    EdgeEffect(*p, PackEdge(2, 7), clBlack, TRect{0, 0, 500, 500});
    EXPECT_EQ(Get(*p, 29, 10), grey(10));
}

TEST(PixFXEdges, LinesFollowTheirGeometry) {
    TNVPixBuf p(10, 8);
    PlotLine(p, 2, 1, 2, 4, clWhite);  // vertical, ends included
    for (int y = 0; y < 8; ++y) EXPECT_EQ(Get(p, 2, y), grey(y >= 1 && y <= 4 ? 255 : 0)) << y;
    PlotLine(p, 3, 6, 7, 999, RGB(1, 2, 3));  // horizontal on row y1; y2 unused
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Get(p, x, 6), (x >= 3 && x <= 7 ? Px{3, 2, 1} : Px{0, 0, 0})) << x;
    TNVPixBuf q(10, 8);
    PlotLine(q, 5, 3, 4, 3, clWhite);    // ends before it starts: nothing
    PlotLine(q, 6, 5, 6, 2, clWhite);    // nothing
    PlotLine(q, -20, 2, 50, 2, clWhite);  // clipped to the row
    PlotLine(q, 12, 0, 12, 7, clWhite);  // outside: nothing
    BlendLine(q, 1, -5, 1, 100, 0, 7, clWhite);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(Get(q, x, 2), grey(255));
    EXPECT_EQ(Get(q, 5, 3), grey(0));
    EXPECT_EQ(Get(q, 6, 3), grey(0));
    EXPECT_EQ(Get(q, 1, 7), grey(255 + ((27 * -255) >> 8)));  // toward white from black: 228
}

// ---------------------------------------------------------------------------
// Bevel

namespace {

struct RingColours {
    Px top, bottom;
};
// Colour of ring i on the top side and on the bottom side (middle column).
RingColours ringColours(const TNVPixBuf& p, int i) {
    return RingColours{Get(p, p.Width() / 2, i), Get(p, p.Width() / 2, p.Height() - 1 - i)};
}

}  // namespace

TEST(PixFXEdges, ShiftColorClampsAndResolvesSystemColours) {
    EXPECT_EQ(ShiftColor(RGB(250, 10, 128), 10), RGB(255, 20, 138));
    EXPECT_EQ(ShiftColor(RGB(250, 10, 128), -20), RGB(230, 0, 108));
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(ShiftColor(clBtnFace, 0), face);
    EXPECT_EQ(ShiftColor(clBtnFace, 5), ShiftColor(face, 5));
}

TEST(PixFXEdges, BevelRingsAndShades) {
    const TColor c = RGB(128, 128, 128);
    struct Case {
        int width, style;
        bool shaded, sunken;
        std::vector<int> topShade;  // per ring: top-side level (bottom side mirrored about 128)
        int plainRings;
    } cases[] = {
        // Style 11, width 15: D = (Trunc(50 / 10) + 1) x k = 6, 12, ... 60, then plain
        // rings up to the border's width.
        {15, 11, true, false, {134, 140, 146, 152, 158, 164, 170, 176, 182, 188}, 5},
        // Sunken: the dark side on top.
        {15, 11, true, true, {122, 116, 110, 104, 98, 92, 86, 80, 74, 68}, 5},
        // Style 10, width 15: D = 50, 45, ... 0 (11 rings), then plain.
        {15, 10, true, false, {178, 173, 168, 163, 158, 153, 148, 143, 138, 133, 128}, 4},
        // Width 4: N = 4, D = 13, 26, 39, 52, no plain ring.
        {4, 11, true, false, {141, 154, 167, 180}, 0},
        // Style 10 on a 4-pixel border: D = 50, 45, 40, 35 (stops at the border).
        {4, 10, true, false, {178, 173, 168, 163}, 0},
        // Not shaded: every ring plain.
        {6, 11, false, false, {128, 128, 128, 128, 128, 128}, 0},
        // Another style: only the plain rings beyond the tenth (Width - N + 1).
        {15, 0, true, false, {}, 6},
        {5, 0, true, false, {}, 0},
        {0, 10, true, false, {}, 0},
    };
    for (const Case& k : cases) {
        auto p = greyBuf(60, 50, 7);
        Bevel(*p, c, k.width, k.style, k.shaded, k.sunken);
        const int n = int(k.topShade.size());
        for (int i = 0; i < n; ++i) {
            const RingColours rc = ringColours(*p, i);
            EXPECT_EQ(rc.top, grey(k.topShade[size_t(i)])) << "width " << k.width << " style " << k.style << " ring " << i;
            const int d = k.topShade[size_t(i)] - 128;
            EXPECT_EQ(rc.bottom, grey(128 - d)) << "width " << k.width << " style " << k.style << " ring " << i;
            // Left side as the top, right side as the bottom.
            EXPECT_EQ(Get(*p, i, 25), rc.top);
            EXPECT_EQ(Get(*p, 59 - i, 25), rc.bottom);
        }
        for (int i = n; i < n + k.plainRings; ++i) {
            EXPECT_EQ(ringColours(*p, i).top, grey(128)) << "width " << k.width << " ring " << i;
            EXPECT_EQ(ringColours(*p, i).bottom, grey(128)) << "width " << k.width << " ring " << i;
        }
        // Nothing inside the rings drawn: the picture within the border stays.
        const int drawn = n + k.plainRings;
        EXPECT_LE(drawn, k.width);
        for (int y = drawn; y < 50 - drawn; ++y)
            for (int x = drawn; x < 60 - drawn; ++x)
                ASSERT_EQ(Get(*p, x, y), grey(7)) << "width " << k.width << " style " << k.style << " at " << x << "," << y;
    }
}

TEST(PixFXEdges, BevelOnSmallPicturesAndSystemColours) {
    for (auto [w, h] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{0, 0}, std::pair{25, 1}})
        for (int style : {10, 11, 3}) {
            TNVPixBuf p(w, h);
            Bevel(p, clWhite, 30, style, true, true);
        }
    TNVPixBuf p(20, 20);
    Bevel(p, clBtnFace, 2, 11, false, false);
    const TColor face = ColorToRGB(clBtnFace);
    EXPECT_EQ(Get(p, 10, 0), (Px{GetBValue(face), GetGValue(face), GetRValue(face)}));
    EXPECT_EQ(Get(p, 10, 2), grey(0));
}

// ---------------------------------------------------------------------------
// Overlay and dimming

TEST(PixFXEdges, OverlaySkipsTheKeyColourAndBlends) {
    auto dst = greyBuf(6, 4, 200);
    TNVPixBuf src(3, 2);
    Set(src, 0, 0, Px{111, 111, 111});  // key: skipped
    Set(src, 1, 0, Px{112, 111, 111});  // not the key: blended
    Set(src, 2, 0, Px{0, 0, 0});
    Set(src, 0, 1, Px{250, 250, 250});
    Set(src, 1, 1, Px{10, 20, 30});
    Set(src, 2, 1, Px{111, 111, 111});
    BlendOverlay(*dst, src, 2, 1, 50);
    // A = Trunc(50 x 2.55) = 127; D' = S + floor(127 x (D - S) / 256).
    EXPECT_EQ(Get(*dst, 2, 1), grey(200));
    EXPECT_EQ(Get(*dst, 3, 1), (Px{112 + (127 * 88 >> 8), 111 + (127 * 89 >> 8), 111 + (127 * 89 >> 8)}));
    EXPECT_EQ(Get(*dst, 4, 1), grey(99));                  // floor(127 x 200 / 256) = 99
    EXPECT_EQ(Get(*dst, 2, 2), grey(250 + ((127 * -50) >> 8)));  // 250 + floor(-24.8) = 225
    EXPECT_EQ(Get(*dst, 4, 2), grey(200));
    EXPECT_EQ(Get(*dst, 1, 1), grey(200));  // outside the overlay
    EXPECT_EQ(Get(*dst, 5, 2), grey(200));

    // Percent 0 copies the overlay, 100 (A = 255) leaves dst almost unchanged.
    auto a = greyBuf(3, 2, 200);
    BlendOverlay(*a, src, 0, 0, 0);
    EXPECT_EQ(Get(*a, 1, 1), (Px{10, 20, 30}));
    EXPECT_EQ(Get(*a, 0, 0), grey(200));
    auto b = greyBuf(3, 2, 200);
    BlendOverlay(*b, src, 0, 0, 100);
    EXPECT_EQ(Get(*b, 2, 0), grey(199));  // floor(255 x 200 / 256)
    // Out-of-range percentages are limited to 0..100.
    auto c = greyBuf(3, 2, 200);
    BlendOverlay(*c, src, 0, 0, -40);
    EXPECT_EQ(Get(*c, 1, 1), (Px{10, 20, 30}));
    auto d = greyBuf(3, 2, 200);
    BlendOverlay(*d, src, 0, 0, 1000);
    EXPECT_EQ(Get(*d, 2, 0), grey(199));
}

TEST(PixFXEdges, OverlayNeverWritesOutsideTheTarget) {
    auto src = orvtest::Tagged(10, 10);
    auto orig = greyBuf(8, 6, 50);
    for (auto [x, y] : {std::pair{-5, -5}, std::pair{5, 3}, std::pair{-100, 0}, std::pair{8, 0}, std::pair{0, 6},
                        std::pair{INT32_MIN, INT32_MIN}, std::pair{INT32_MAX, 2}}) {
        auto dst = TNVPixBuf::CreateCopy(*orig);
        BlendOverlay(*dst, *src, x, y, 0);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 8; ++i) {
                const bool covered = int64_t(i) - x >= 0 && int64_t(i) - x < 10 && int64_t(j) - y >= 0 &&
                                     int64_t(j) - y < 10;
                EXPECT_EQ(Get(*dst, i, j), covered ? orvtest::Tag(int(i - x), int(j - y)) : grey(50))
                    << x << "," << y << " at " << i << "," << j;
            }
    }
}

TEST(PixFXEdges, DimOutsideTheCropRectangle) {
    auto p = std::make_unique<TNVPixBuf>(10, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) Set(*p, x, y, (x + y) % 2 ? Px{0, 255, 128} : Px{255, 0, 200});
    auto orig = TNVPixBuf::CreateCopy(*p);
    const TRect crop{2, 3, 7, 6};
    DimOutsideRect(*p, *p, crop, 120, 128);
    // Level + floor(120 x (S - 128) / 256): 0 -> 68, 255 -> 187, 128 -> 128, 200 -> 161.
    auto dim = [](int s) { return 128 + ((120 * (s - 128)) >> 8); };
    EXPECT_EQ(dim(0), 68);
    EXPECT_EQ(dim(255), 187);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const Px s = Get(*orig, x, y);
            const bool inside = crop.Contains(TPoint{x, y});
            EXPECT_EQ(Get(*p, x, y), (inside ? s : Px{dim(s.b), dim(s.g), dim(s.r)})) << x << "," << y;
        }
    // Reading from another buffer of the same size leaves that one alone.
    auto dst = greyBuf(10, 8, 0);
    DimOutsideRect(*dst, *orig, TRect{0, 0, 0, 0}, 120, 128);
    EXPECT_EQ(Get(*dst, 0, 0), (Px{187, 68, dim(200)}));
    // A source of another size is refused.
    auto other = greyBuf(4, 4, 0);
    DimOutsideRect(*dst, *other, TRect{0, 0, 0, 0}, 120, 128);
    EXPECT_EQ(Get(*dst, 0, 0), (Px{187, 68, dim(200)}));
    // A rectangle reaching past the picture keeps everything.
    auto e = TNVPixBuf::CreateCopy(*orig);
    DimOutsideRect(*e, *e, TRect{-10, -10, 100, 100}, 120, 128);
    EXPECT_TRUE(SamePixels(*e, *orig));
}
