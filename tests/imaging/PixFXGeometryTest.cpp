// Geometry effects: exact quarter turns and flips (against ImageMagick and
// as properties), free rotation and tilts against hand-worked pixel tables,
// straightening, the star shape and the region fill.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "imaging/NVPixFXGeometry.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/QtRegion.h"
#include "tests/imaging/PixTestSupport.h"

using namespace orv;
using namespace orv::NVPixFX;
using orvtest::Get;
using orvtest::Px;
using orvtest::SamePixels;
using orvtest::Set;
using orvtest::Tag;
using orvtest::Tagged;

namespace {

struct Size {
    int w, h;
};
// Odd and even sides, single rows and columns, and empty buffers.
const Size kSizes[] = {{5, 3}, {4, 4}, {7, 2}, {1, 6}, {6, 1}, {1, 1}, {33, 65}, {0, 3}, {4, 0}};

std::vector<TPoint> outline(const TNVPixBuf& b) { return OutlinePolygon(b); }

}  // namespace

// ---------------------------------------------------------------------------
// Quarter turns

TEST(PixFXGeometry, FourQuarterTurnsGiveBackThePicture) {
    for (const Size s : kSizes) {
        auto orig = Tagged(s.w, s.h);
        auto p = TNVPixBuf::CreateCopy(*orig);
        for (int i = 0; i < 4; ++i) {
            p = Rotate(std::move(p), 90);
            // Every turn keeps every pixel: the sides swap.
            EXPECT_EQ(p->Width(), (i % 2 == 0) ? s.h : s.w) << s.w << "x" << s.h << " turn " << i;
            EXPECT_EQ(p->Height(), (i % 2 == 0) ? s.w : s.h) << s.w << "x" << s.h << " turn " << i;
        }
        EXPECT_TRUE(SamePixels(*p, *orig)) << s.w << "x" << s.h;

        // Left and right turns undo each other; two quarter turns are a half turn.
        auto lr = Rotate(Rotate(TNVPixBuf::CreateCopy(*orig), -90), 90);
        EXPECT_TRUE(SamePixels(*lr, *orig)) << s.w << "x" << s.h;
        auto twice = Rotate(Rotate(TNVPixBuf::CreateCopy(*orig), 90), 90);
        auto half = Rotated(*orig, 180);
        EXPECT_TRUE(SamePixels(*twice, *half)) << s.w << "x" << s.h;
        EXPECT_TRUE(SamePixels(*Rotated(*orig, 270), *Rotated(*orig, -90))) << s.w << "x" << s.h;
        EXPECT_TRUE(SamePixels(*Rotated(*orig, 450), *Rotated(*orig, 90))) << s.w << "x" << s.h;
        EXPECT_TRUE(SamePixels(*Rotated(*orig, -720), *orig)) << s.w << "x" << s.h;
        EXPECT_TRUE(SamePixels(*Rotated(*orig, 0), *orig)) << s.w << "x" << s.h;
    }
}

TEST(PixFXGeometry, QuarterTurnMapsPixelsClockwise) {
    // 4 x 3 turned right is 3 x 4; destination (x, y) shows source (y, 2 - x):
    // the source's top-left pixel lands top-right, no row or column is lost.
    auto src = Tagged(4, 3);
    auto r = Rotated(*src, 90);
    ASSERT_EQ(r->Width(), 3);
    ASSERT_EQ(r->Height(), 4);
    EXPECT_EQ(Get(*r, 2, 0), Tag(0, 0));
    EXPECT_EQ(Get(*r, 0, 0), Tag(0, 2));
    EXPECT_EQ(Get(*r, 0, 3), Tag(3, 2));
    EXPECT_EQ(Get(*r, 2, 3), Tag(3, 0));
    EXPECT_EQ(Get(*r, 1, 2), Tag(2, 1));
    EXPECT_EQ(outline(*r), (std::vector<TPoint>{{3, 0}, {3, 4}, {0, 4}, {0, 0}}));

    auto l = Rotated(*src, -90);  // destination (x, y) = source (3 - y, x)
    EXPECT_EQ(Get(*l, 0, 0), Tag(3, 0));
    EXPECT_EQ(Get(*l, 2, 3), Tag(0, 2));
    EXPECT_EQ(outline(*l), (std::vector<TPoint>{{0, 4}, {0, 0}, {3, 0}, {3, 4}}));

    auto h = Rotated(*src, 180);  // same size, no black row or column
    ASSERT_EQ(h->Width(), 4);
    ASSERT_EQ(h->Height(), 3);
    EXPECT_EQ(Get(*h, 0, 0), Tag(3, 2));
    EXPECT_EQ(Get(*h, 3, 2), Tag(0, 0));
    EXPECT_EQ(outline(*h), (std::vector<TPoint>{{4, 3}, {0, 3}, {0, 0}, {4, 0}}));
}

TEST(PixFXGeometry, QuarterTurnsAndFlipsMatchImageMagick) {
    if (!orvtest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    struct Op {
        const char* args;
        std::function<std::unique_ptr<TNVPixBuf>(const TNVPixBuf&)> ours;
    } ops[] = {
        {"-rotate 90", [](const TNVPixBuf& b) { return Rotated(b, 90); }},
        {"-rotate 180", [](const TNVPixBuf& b) { return Rotated(b, 180); }},
        {"-rotate 270", [](const TNVPixBuf& b) { return Rotated(b, -90); }},
        {"-flop",
         [](const TNVPixBuf& b) {
             auto c = TNVPixBuf::CreateCopy(b);
             FlipHorz(*c);
             return c;
         }},
        {"-flip",
         [](const TNVPixBuf& b) {
             auto c = TNVPixBuf::CreateCopy(b);
             FlipVert(*c);
             return c;
         }},
    };
    for (const Size s : {Size{5, 3}, Size{37, 70}, Size{64, 33}, Size{1, 9}}) {
        auto src = Tagged(s.w, s.h);
        for (const Op& op : ops) {
            auto ref = orvtest::ThroughConvert(*src, op.args);
            ASSERT_TRUE(ref) << op.args;
            EXPECT_TRUE(SamePixels(*op.ours(*src), *ref)) << op.args << " on " << s.w << "x" << s.h;
        }
    }
}

TEST(PixFXGeometry, FlipsAreExactAndUndoThemselves) {
    for (const Size s : kSizes) {
        auto orig = Tagged(s.w, s.h);
        auto p = TNVPixBuf::CreateCopy(*orig);
        FlipHorz(*p);
        if (!p->Empty()) {
            EXPECT_EQ(Get(*p, 0, 0), Tag(s.w - 1, 0));
            EXPECT_EQ(Get(*p, s.w - 1, s.h - 1), Tag(0, s.h - 1));
        }
        FlipHorz(*p);
        EXPECT_TRUE(SamePixels(*p, *orig));
        FlipVert(*p);
        if (!p->Empty()) {
            EXPECT_EQ(Get(*p, s.w - 1, 0), Tag(s.w - 1, s.h - 1));
        }
        FlipVert(*p);
        EXPECT_TRUE(SamePixels(*p, *orig));
        // Both flips are the half turn.
        FlipHorz(*p);
        FlipVert(*p);
        EXPECT_TRUE(SamePixels(*p, *Rotated(*orig, 180)));
    }
}

TEST(PixFXGeometry, MirrorMatchesPixelByPixelAtWidthsAroundItsBlocks) {
    // Rows are mirrored in blocks of sixteen pixels from both ends; widths
    // just below, at and above the block sizes meet in every way.
    for (int w : {2, 15, 16, 17, 31, 32, 33, 47, 48, 49, 63, 64, 65, 95, 96, 97, 250, 1001}) {
        auto orig = Tagged(w, 3);
        auto p = TNVPixBuf::CreateCopy(*orig);
        FlipHorz(*p);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(Get(*p, x, y), Tag(w - 1 - x, y)) << w << " at " << x << "," << y;
    }
}

// ---------------------------------------------------------------------------
// Free rotation. Blue is 10x + 20y (bilinear reproduces it wherever the
// partner samples are not clamped), green a 0/250 checkerboard (the
// fractions of -0.5..0.5 extrapolate and the clamp bounds them), red a
// constant 77 that marks the pixels written; 0 marks black (unwritten).
// Expected values worked from the sampling rule with a calculator:
// e.g. 30 degrees on 9 x 7: NW = Round(8 cos 30 + 6 sin 30) = Round(9.93) =
// 10, NH = Round(8 sin 30 + 6 cos 30) = Round(9.20) = 9, OffX 0, OffY 1,
// centre (5, 4); pixel (5, 4) samples (5.183, 2.683): blue 51.83 + 53.66 =
// 105.49 -> 105, green 254.

namespace {

std::unique_ptr<TNVPixBuf> rotationSource(int w, int h) {
    auto p = std::make_unique<TNVPixBuf>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(*p, x, y, Px{10 * x + 20 * y, (x + y) % 2 == 0 ? 250 : 0, 77});
    return p;
}

struct RotationCase {
    int w, h;
    double angle;
    int nw, nh;
    std::vector<TPoint> outline;
    std::vector<std::vector<int>> blue, green;  // -1: black
};

const RotationCase kRotations[] = {
    {9, 7, 30, 10, 9,
     {{3, 0}, {10, 4}, {7, 9}, {0, 5}},
     {{-1, 22, 20, 19, 18, -1, -1, -1, -1, -1},
      {-1, 44, 43, 41, 40, 39, 37, -1, -1, -1},
      {68, 66, 65, 64, 62, 61, 60, 58, -1, -1},
      {90, 89, 87, 86, 85, 83, 82, 80, 79, 76},
      {112, 111, 110, 108, 107, 105, 104, 103, 104, -1},
      {134, 142, 132, 130, 129, 128, 126, 125, 121, -1},
      {-1, 147, 156, 153, 151, 150, 149, 148, -1, -1},
      {-1, -1, -1, 170, 178, 172, 176, 166, -1, -1},
      {-1, -1, -1, -1, -1, 192, 200, -1, -1, -1}},
     {{-1, 15, 255, 118, 196, -1, -1, -1, -1, -1},
      {-1, 183, 0, 11, 255, 255, 0, -1, -1, -1},
      {109, 255, 147, 138, 129, 38, 114, 255, -1, -1},
      {138, 29, 87, 255, 188, 0, 38, 96, 105, 255},
      {228, 0, 0, 105, 96, 254, 196, 0, 46, -1},
      {88, 195, 219, 0, 0, 255, 255, 165, 238, -1},
      {-1, 0, 255, 123, 179, 138, 0, 104, -1, -1},
      {-1, -1, -1, 0, 255, 214, 0, 180, -1, -1},
      {-1, -1, -1, -1, -1, 46, 250, -1, -1, -1}}},
    {6, 5, -50, 6, 6,
     {{3, 0}, {6, 3}, {3, 6}, {0, 4}},
     {{-1, 29, 51, 76, 91, -1},
      {13, 35, 56, 78, 104, 119},
      {18, 40, 62, 83, 105, 125},
      {23, 45, 67, 88, 111, -1},
      {28, 50, 72, 97, -1, -1},
      {-1, 55, 83, 89, -1, -1}},
     {{-1, 106, 0, 181, 11, -1},
      {255, 79, 155, 255, 255, 137},
      {99, 0, 0, 255, 69, 128},
      {255, 0, 147, 116, 20, -1},
      {255, 135, 224, 255, -1, -1},
      {-1, 0, 184, 0, -1, -1}}},
};

}  // namespace

TEST(PixFXGeometry, FreeRotationMatchesHandWorkedTables) {
    for (const RotationCase& c : kRotations) {
        auto r = Rotate(rotationSource(c.w, c.h), c.angle);
        ASSERT_EQ(r->Width(), c.nw) << c.angle;
        ASSERT_EQ(r->Height(), c.nh) << c.angle;
        EXPECT_EQ(outline(*r), c.outline) << c.angle;
        for (int y = 0; y < c.nh; ++y)
            for (int x = 0; x < c.nw; ++x) {
                const Px p = Get(*r, x, y);
                const bool written = c.blue[size_t(y)][size_t(x)] >= 0;
                EXPECT_EQ(p.r, written ? 77 : 0) << c.angle << " at " << x << "," << y;
                EXPECT_EQ(p.b, written ? c.blue[size_t(y)][size_t(x)] : 0) << c.angle << " at " << x << "," << y;
                EXPECT_EQ(p.g, written ? c.green[size_t(y)][size_t(x)] : 0) << c.angle << " at " << x << "," << y;
            }
    }
}

TEST(PixFXGeometry, FreeRotationOutlineFormulaSwitchesAtTheQuarter) {
    // 9 x 7: W - 1 = 8, H - 1 = 6. At 91 and at -1 the second formula applies.
    struct Case {
        double angle;
        std::vector<TPoint> outline;
    } cases[] = {{91, {{0, 0}, {6, 0}, {6, 8}, {0, 8}}},
                 {-1, {{8, 0}, {8, 6}, {0, 6}, {0, 0}}},
                 {120, {{4, 0}, {9, 3}, {5, 10}, {0, 7}}},
                 {-120, {{5, 0}, {9, 7}, {4, 10}, {0, 3}}}};
    for (const Case& c : cases) EXPECT_EQ(outline(*Rotated(TNVPixBuf(9, 7), c.angle)), c.outline) << c.angle;
}

TEST(PixFXGeometry, FreeRotationOfTinyAndOddInputs) {
    // A single pixel has W - 1 = H - 1 = 0: the result is empty, nothing is written.
    auto one = Rotate(std::make_unique<TNVPixBuf>(1, 1), 30);
    EXPECT_TRUE(one->Empty());
    // A buffer without pixels gives a black result (nothing to sample).
    auto empty = Rotate(std::make_unique<TNVPixBuf>(0, 5), 45);
    for (int y = 0; y < empty->Height(); ++y)
        for (int x = 0; x < empty->Width(); ++x) EXPECT_EQ(Get(*empty, x, y), (Px{0, 0, 0}));
    EXPECT_EQ(Rotate(nullptr, 10), nullptr);
    // A non-finite angle is a copy.
    auto src = Tagged(5, 4);
    EXPECT_TRUE(SamePixels(*Rotated(*src, std::nanl("")), *src));
    EXPECT_TRUE(SamePixels(*Rotated(*src, HUGE_VALL), *src));
    // A constant picture stays constant wherever it is written.
    auto grey = std::make_unique<TNVPixBuf>(40, 30);
    orvtest::Fill(*grey, Px{90, 90, 90});
    auto r = Rotate(std::move(grey), 7);
    int written = 0;
    for (int y = 0; y < r->Height(); ++y)
        for (int x = 0; x < r->Width(); ++x) {
            const Px p = Get(*r, x, y);
            if (p == Px{0, 0, 0}) continue;
            ASSERT_EQ(p, (Px{90, 90, 90})) << x << "," << y;
            ++written;
        }
    EXPECT_GT(written, 40 * 30 * 9 / 10);
}

// ---------------------------------------------------------------------------
// Straightening

TEST(PixFXGeometry, StraightenByZeroKeepsThePicture) {
    for (const Size s : {Size{8, 6}, Size{6, 8}, Size{10, 10}}) {
        auto src = Tagged(s.w, s.h);
        auto r = Straighten(TNVPixBuf::CreateCopy(*src), s.w / 2, s.h / 2, 0);
        EXPECT_TRUE(SamePixels(*r, *src)) << s.w << "x" << s.h;
    }
}

TEST(PixFXGeometry, StraightenCropsToCoveredArea) {
    // The cut-out rectangle stays inside the turned picture: a constant
    // picture comes back constant, with no black corner, at either sign and
    // for landscape and portrait pictures; the outline is the plain corners.
    for (const Size s : {Size{120, 80}, Size{81, 121}, Size{64, 64}}) {
        for (double quarterDegrees : {4.0, -4.0, 20.0, -37.5, 120.0, 180.0}) {
            auto p = std::make_unique<TNVPixBuf>(s.w, s.h);
            orvtest::Fill(*p, Px{200, 150, 100});
            auto r = Straighten(std::move(p), s.w / 2, s.h / 2, quarterDegrees);
            ASSERT_EQ(r->Width(), s.w);
            ASSERT_EQ(r->Height(), s.h);
            EXPECT_EQ(outline(*r), (std::vector<TPoint>{{0, 0}, {s.w, 0}, {s.w, s.h}, {0, s.h}}));
            int off = 0;
            for (int y = 0; y < s.h; ++y)
                for (int x = 0; x < s.w; ++x) off += !(Get(*r, x, y) == Px{200, 150, 100});
            EXPECT_EQ(off, 0) << s.w << "x" << s.h << " by " << quarterDegrees;
        }
    }
}

TEST(PixFXGeometry, StraightenTurnsTheContent) {
    // A vertical bar straightened by 5 degrees (20 quarter degrees) leans:
    // its top and bottom ends lie at different columns.
    auto p = std::make_unique<TNVPixBuf>(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 98; x < 102; ++x) Set(*p, x, y, Px{255, 255, 255});
    auto r = Straighten(std::move(p), 100, 100, 20);
    auto centreOf = [&](int y) {
        long sum = 0, n = 0;
        for (int x = 0; x < 200; ++x)
            if (Get(*r, x, y).b > 128) sum += x, ++n;
        return n ? double(sum) / n : -1.0;
    };
    const double top = centreOf(10), bottom = centreOf(189);
    ASSERT_GE(top, 0);
    ASSERT_GE(bottom, 0);
    EXPECT_GT(std::fabs(top - bottom), 10.0);
}

TEST(PixFXGeometry, StraightenOfTinyBuffersAndWildAngles) {
    auto src = Tagged(1, 5);
    EXPECT_TRUE(SamePixels(*Straighten(TNVPixBuf::CreateCopy(*src), 0, 2, 40), *src));
    EXPECT_TRUE(Straighten(std::make_unique<TNVPixBuf>(0, 0), 0, 0, 10)->Empty());
    for (long double a : {1e9L, -1e9L, 719.0L, std::nanl("")}) {
        auto r = Straighten(Tagged(30, 20), 15, 10, a);
        EXPECT_EQ(r->Width(), 30);
        EXPECT_EQ(r->Height(), 20);
    }
    EXPECT_EQ(Straighten(nullptr, 0, 0, 1), nullptr);
}

// ---------------------------------------------------------------------------
// Tilts. Source pixels are position tags, so each destination pixel names
// the source pixel it copied. Hand-worked for 30 degrees on 12 x 8:
// D = 36, S = 0.5, C = 0.8660254, DC = 31.17691.

TEST(PixFXGeometry, TiltHorzMatchesHandWorkedPoints) {
    // NW = Trunc(12 x 31.17691 / (6 + 36)) = Trunc(8.9077) = 8; CY = 4.
    auto r = TiltHorz(Tagged(12, 8), 30);
    ASSERT_EQ(r->Width(), 8);
    ASSERT_EQ(r->Height(), 8);
    struct Pt {
        int x, y, sx, sy;
    } pts[] = {
        {0, 0, 0, 0}, {0, 7, 0, 7},  // column 0 is source column 0, rows unchanged
        // column 5: SX = Round(180 / 28.67691) = 6, row scale (6 x 0.5 + 36) / 36:
        {5, 0, 6, 0},  // Round(39 x -4 / 36) = Round(-4.33) = -4
        {5, 1, 6, 1},  // Round(-3.25) = -3
        {5, 7, 6, 7},  // Round(3.25) = 3
        // column 7: SX = Round(252 / 27.67691) = 9, scale 40.5 / 36:
        {7, 0, 9, 0},  // Round(-4.5) = -4 (halves go to the even neighbour)
        {7, 6, 9, 6},  // Round(2.25) = 2
    };
    for (const Pt& p : pts) EXPECT_EQ(Get(*r, p.x, p.y), Tag(p.sx, p.sy)) << p.x << "," << p.y;
    EXPECT_EQ(Get(*r, 7, 7), (Px{0, 0, 0}));  // the bottom-right pixel is blackened
    // Corners: (12,0): Den 42 -> (Round(8.9077), Round(24 / 42)) = (9, 1);
    // (12,8): (9, Round(312 / 42)) = (9, 7); (0,8): (0, 8).
    EXPECT_EQ(outline(*r), (std::vector<TPoint>{{0, 0}, {9, 1}, {9, 7}, {0, 8}}));

    // Negative angle: the right edge stays; column X samples mirrored.
    auto n = TiltHorz(Tagged(12, 8), -30);
    ASSERT_EQ(n->Width(), 8);
    EXPECT_EQ(Get(*n, 7, 0), Tag(11, 0));  // X2 = 0: SX = 11, rows unchanged
    EXPECT_EQ(Get(*n, 7, 6), Tag(11, 6));
    EXPECT_EQ(Get(*n, 7, 7), (Px{0, 0, 0}));
    EXPECT_EQ(Get(*n, 2, 0), Tag(5, 0));  // X2 = 5: SX = 11 - 6 = 5, scale 39 / 36
    EXPECT_EQ(Get(*n, 2, 7), Tag(5, 7));
    EXPECT_EQ(Get(*n, 0, 0), Tag(2, 0));  // X2 = 7: SX = 11 - 9 = 2, Round(-4.5) = -4
    // Outline: each corner mirrored, tilted, mirrored back: (0,0) -> (W-1, 0)
    // = (11, 0): Den 41.5, (Round(8.2628), Round(22 / 41.5)) = (8, 1), so (8 - 8 - 1, 1).
    EXPECT_EQ(n->Outline[0], (TPoint{-1, 1}));
}

TEST(PixFXGeometry, TiltVertMatchesHandWorkedPoints) {
    // NH = Trunc(8 x 31.17691 / (4 + 36)) = Trunc(6.2354) = 6; CX = 6.
    auto r = TiltVert(Tagged(12, 8), 30);
    ASSERT_EQ(r->Width(), 12);
    ASSERT_EQ(r->Height(), 6);
    struct Pt {
        int x, y, sx, sy;
    } pts[] = {
        {0, 0, 0, 0}, {11, 0, 11, 0},  // the top row stays
        // row 3: SY = Round(108 / 29.67691) = 4, column scale 38 / 36
        {0, 3, 0, 4},    // Round(-6.33) = -6
        {3, 3, 3, 4},    // Round(-3.17) = -3
        {11, 3, 11, 4},  // Round(5.28) = 5
        // row 5: SY = Round(180 / 28.67691) = 6, scale 39 / 36
        {10, 5, 10, 6},  // Round(4.33) = 4
        {1, 5, 1, 6},    // Round(-5.42) = -5
        {6, 5, 6, 6},
    };
    for (const Pt& p : pts) EXPECT_EQ(Get(*r, p.x, p.y), Tag(p.sx, p.sy)) << p.x << "," << p.y;
    EXPECT_EQ(Get(*r, 0, 5), (Px{0, 0, 0}));  // bottom-left blackened
    // Corners: (12,0) stays; (12,8): Den 40 -> (Round((432 + 24) / 40), Round(6.2354)) = (11, 6);
    // (0,8): (Round(24 / 40), 6) = (1, 6).
    EXPECT_EQ(outline(*r), (std::vector<TPoint>{{0, 0}, {12, 0}, {11, 6}, {1, 6}}));

    auto n = TiltVert(Tagged(12, 8), -30);
    ASSERT_EQ(n->Height(), 6);
    EXPECT_EQ(Get(*n, 4, 5), Tag(4, 7));  // Y2 = 0: the bottom row stays
    EXPECT_EQ(Get(*n, 0, 5), (Px{0, 0, 0}));
    EXPECT_EQ(Get(*n, 3, 2), Tag(3, 3));  // Y2 = 3: SY = 7 - 4 = 3, scale 38 / 36
}

TEST(PixFXGeometry, TiltLimitsAndDegenerateSizes) {
    // Angle 0 copies the picture and blackens the bottom-right pixel.
    auto src = Tagged(9, 5);
    auto z = TiltHorz(TNVPixBuf::CreateCopy(*src), 0);
    ASSERT_EQ(z->Width(), 9);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(Get(*z, x, y), ((x == 8 && y == 4) ? Px{0, 0, 0} : Tag(x, y)));
    // 120 acts as 89.
    EXPECT_TRUE(SamePixels(*TiltHorz(Tagged(300, 40), 120), *TiltHorz(Tagged(300, 40), 89)));
    EXPECT_TRUE(SamePixels(*TiltVert(Tagged(300, 400), -500), *TiltVert(Tagged(300, 400), -89)));
    // At 89 degrees a narrow picture leaves nothing: an empty buffer, no pixel written.
    auto e = TiltHorz(Tagged(50, 10), 89);
    EXPECT_EQ(e->Width(), 0);
    EXPECT_EQ(e->Height(), 10);
    auto ev = TiltVert(Tagged(10, 20), -89);
    EXPECT_EQ(ev->Height(), 0);
    EXPECT_TRUE(TiltHorz(std::make_unique<TNVPixBuf>(0, 0), 30)->Empty());
    EXPECT_TRUE(TiltVert(std::make_unique<TNVPixBuf>(0, 7), 30)->Empty());
    EXPECT_TRUE(TiltVert(std::make_unique<TNVPixBuf>(7, 0), 0)->Empty());
    EXPECT_EQ(TiltHorz(nullptr, 3), nullptr);
}

TEST(PixFXGeometry, TiltCarriesTheCurrentOutline) {
    // A rotated outline is tilted point by point, not the buffer's corners.
    auto p = std::make_unique<TNVPixBuf>(12, 8);
    p->Outline = {TPoint{3, 0}, TPoint{12, 2}, TPoint{9, 8}, TPoint{0, 6}};
    auto r = TiltHorz(std::move(p), 30);
    // (3,0): Den 37.5 -> (Round(2.4942), Round(6 / 37.5)) = (2, 0);
    // (12,2): Den 42 -> (9, Round((72 + 24) / 42)) = (9, 2);
    // (9,8): Den 40.5 -> (Round(6.9282), Round((288 + 18) / 40.5)) = (7, 8);
    // (0,6): (0, 6).
    EXPECT_EQ(outline(*r), (std::vector<TPoint>{{2, 0}, {9, 2}, {7, 8}, {0, 6}}));
}

// ---------------------------------------------------------------------------
// Star shape and regions

TEST(PixFXGeometry, StarPointsFollowTheRule) {
    TNVPixBuf b(100, 60);
    // W 100, H 60: R = 30, r = Trunc(30 x 64 / 127) = 15, SX = 100 / 60.
    ASSERT_EQ(StarPoints(b, 100, 60, 64, 5), 10);
    EXPECT_EQ(b.Shape[0], (TPoint{50, 0}));  // top tip
    // Point 1: angle 36 - 90 + 360 = 306 degrees, inner radius:
    // (50 + Round(15 x 1.6667 x 0.5878), 30 + Round(15 x -0.8090)) = (65, 18).
    EXPECT_EQ(b.Shape[1], (TPoint{65, 18}));
    // Point 2: 342 degrees, outer: (50 + Round(47.553), 30 + Round(-9.2705)) = (98, 21).
    EXPECT_EQ(b.Shape[2], (TPoint{98, 21}));
    // Point 5: 90 degrees, inner: the bottom, (50, 45).
    EXPECT_EQ(b.Shape[5], (TPoint{50, 45}));

    // Two points count as three (a triangle star, six polygon points).
    EXPECT_EQ(StarPoints(b, 100, 60, 0, 2), 6);
    for (int i = 1; i < 6; i += 2) EXPECT_EQ(b.Shape[size_t(i)], (TPoint{50, 30}));  // depth 0: inner at centre
    StarPoints(b, 60, 60, 127, 8);  // depth 127: every point on the outer radius
    for (int i = 0; i < 16; ++i) {
        const double dx = b.Shape[size_t(i)].x - 50, dy = b.Shape[size_t(i)].y - 30;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 30.0, 0.75) << i;
    }
}

TEST(PixFXGeometry, StarPointsNeverOverflowTheShape) {
    TNVPixBuf b(50, 40);
    const TPoint sentinel{-12345, -6789};
    for (int points : {MaxStarPoints, MaxStarPoints + 1, 1000, 100000, INT_MAX, INT_MIN, -3, 0}) {
        b.Shape.fill(sentinel);
        const int n = StarPoints(b, 50, 40, 64, points);
        EXPECT_LE(n, TNVPixBuf::ShapeCapacity) << points;
        EXPECT_EQ(n, 2 * std::clamp(points, 3, MaxStarPoints)) << points;
        for (int i = 0; i < n; ++i) {
            EXPECT_GE(b.Shape[size_t(i)].x, 0) << points;
            EXPECT_LE(b.Shape[size_t(i)].x, 50) << points;
        }
        for (int i = n; i < TNVPixBuf::ShapeCapacity; ++i) ASSERT_EQ(b.Shape[size_t(i)], sentinel) << points;
    }
    EXPECT_EQ(StarPoints(b, 50, 40, 64, 500), 1000);
    // Borders as wide as the box: a star of no size at the centre, no division by zero.
    EXPECT_EQ(StarPoints(b, 0, 40, 64, 5), 10);
    EXPECT_EQ(b.Shape[3], (TPoint{25, 20}));
    StarPoints(b, 30, -4, 64, 5);
    EXPECT_EQ(b.Shape[0], (TPoint{25, 20}));
    // Wild depths stay finite.
    StarPoints(b, 50, 40, INT_MAX, 7);
    StarPoints(b, 50, 40, INT_MIN, 7);
}

TEST(PixFXGeometry, StarRegionClipsThePicture) {
    ui::InstallQtRegions();
    TNVPixBuf b(80, 60);
    orvtest::Fill(b, Px{10, 20, 30});
    StarPoints(b, 80, 60, 50, 5);
    auto rgn = StarRegion(b, 5);
    ASSERT_TRUE(rgn);
    FillOutsideRegion(b, *rgn, 200, 100, 50);
    int inside = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x) {
            const bool in = rgn->Contains(x, y);
            inside += in;
            EXPECT_EQ(Get(b, x, y), (in ? Px{10, 20, 30} : Px{50, 100, 200})) << x << "," << y;
        }
    EXPECT_GT(inside, 300);
    EXPECT_TRUE(rgn->Contains(40, 30));
    EXPECT_FALSE(rgn->Contains(0, 0));

    // A region reaching past the buffer fills nothing outside it.
    auto big = CreateRectRgn(-10, -10, 40, 200);
    TNVPixBuf c(20, 5);
    FillOutsideRegion(c, *big, 1, 2, 3);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(Get(c, x, y), (Px{0, 0, 0}));
    auto none = CreateEmptyRgn();
    FillOutsideRegion(c, *none, 1, 2, 3);
    EXPECT_EQ(Get(c, 19, 4), (Px{3, 2, 1}));
}

TEST(PixFXGeometry, OutlineRegionFollowsTheRotation) {
    ui::InstallQtRegions();
    auto r = Rotate(std::make_unique<TNVPixBuf>(60, 40), 30);
    auto rgn = OutlineRegion(*r);
    EXPECT_TRUE(rgn->Contains(r->Width() / 2, r->Height() / 2));
    EXPECT_FALSE(rgn->Contains(0, 0));
    EXPECT_FALSE(rgn->Contains(r->Width() - 1, r->Height() - 1));
    auto q = Rotate(std::make_unique<TNVPixBuf>(60, 40), 90);
    auto qr = OutlineRegion(*q);
    EXPECT_EQ(qr->Bounds(), (TRect{0, 0, 40, 60}));
}
