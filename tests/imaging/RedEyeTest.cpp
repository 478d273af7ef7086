// Red-eye fix: a synthetic eye, the hand-worked pixel rule, the ellipse test
// and hostile parameters.

#include <gtest/gtest.h>

#include <climits>

#include "imaging/NVPixFXEdges.h"
#include "tests/imaging/PixTestSupport.h"

using namespace orv;
using namespace orv::NVPixFX;
using orvtest::Get;
using orvtest::Px;
using orvtest::SamePixels;
using orvtest::Set;

namespace {

const Px kSkin{130, 160, 210};   // red-ish, but green + 60 is not below red
const Px kWhite{235, 240, 240};  // eye white
const Px kPupil{35, 30, 190};    // red pupil
const Px kIris{60, 90, 70};

// A 60 x 40 face patch with an eye centred at (30, 20): white ellipse,
// iris ring, red pupil of radius 5.
std::unique_ptr<TNVPixBuf> makeEye() {
    auto p = std::make_unique<TNVPixBuf>(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const int dx = x - 30, dy = y - 20;
            Px v = kSkin;
            if (dx * dx * 4 + dy * dy * 16 <= 1600) v = kWhite;
            if (dx * dx + dy * dy <= 64) v = kIris;
            if (dx * dx + dy * dy <= 25) v = kPupil;
            Set(*p, x, y, v);
        }
    return p;
}

}  // namespace

TEST(RedEyeFix, PupilIsFixedAndSkinStays) {
    auto orig = makeEye();
    auto p = TNVPixBuf::CreateCopy(*orig);
    // The region's box: columns 20..40, rows 10..30; threshold 60, divisor 30, spread 5.
    RedEyeFix(*p, 20, 10, 20, 20, 60, 30, 5, 0);
    // Pupil: grey = Trunc(255 / 3) = 85: green 80, blue 90, red Trunc(85 x 0.8) = 68.
    const Px fixedPupil{90, 80, 68};
    int fixed = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const Px was = Get(*orig, x, y);
            if (was == kPupil) {
                EXPECT_EQ(Get(*p, x, y), fixedPupil) << x << "," << y;
                ++fixed;
            } else {
                EXPECT_EQ(Get(*p, x, y), was) << x << "," << y;
            }
        }
    EXPECT_EQ(fixed, 81);  // every pupil pixel
}

TEST(RedEyeFix, HandWorkedPixelRule) {
    // Order 0, threshold 40, pixel (R 200, G 60, B 50): 60 + 40 < 200 and
    // 50 + 40 < 200; divisor 30: grey Trunc(310 / 3) = 103; spread 5:
    // red 82, green 98, blue 108. A 7 x 7 box (W = H = 6) has no ellipse test.
    TNVPixBuf p(7, 7);
    orvtest::Fill(p, Px{50, 60, 200});
    RedEyeFix(p, 0, 0, 6, 6, 40, 30, 5, 0);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(Get(p, x, y), (Px{108, 98, 82})) << x << "," << y;

    // Strictly below: 160 + 40 = 200 is not below 200.
    TNVPixBuf q(3, 3);
    orvtest::Fill(q, Px{50, 160, 200});
    RedEyeFix(q, 0, 0, 2, 2, 40, 30, 5, 0);
    EXPECT_EQ(Get(q, 1, 1), (Px{50, 160, 200}));

    // Order 1 fixes green casts, order 2 blue ones; a spread that overshoots clamps.
    TNVPixBuf g(3, 3);
    orvtest::Fill(g, Px{40, 220, 30});
    RedEyeFix(g, 0, 0, 2, 2, 50, 10, 300, 1);
    // grey = Trunc(290 / 1) = 290: green ClampByte(-10) = 0, blue 255, red Trunc(232) = 232.
    EXPECT_EQ(Get(g, 2, 2), (Px{255, 0, 232}));
    TNVPixBuf b(3, 3);
    orvtest::Fill(b, Px{230, 20, 40});
    RedEyeFix(b, 0, 0, 2, 2, 50, 20, 0, 2);
    // grey = Trunc(290 / 2) = 145: green 145, blue 145, red 116.
    EXPECT_EQ(Get(b, 0, 0), (Px{145, 145, 116}));
    RedEyeFix(g, 0, 0, 2, 2, 0, 10, 0, 0);  // order 0 on the fixed pixel: red 232 dominant over green 0, not blue 255
    EXPECT_EQ(Get(g, 1, 1), (Px{255, 0, 232}));
}

TEST(RedEyeFix, EllipseKeepsTheBoxCorners) {
    // W = 20, H = 10 (21 x 11 pixels): the corners lie outside the ellipse.
    TNVPixBuf p(30, 20);
    orvtest::Fill(p, Px{20, 20, 220});
    RedEyeFix(p, 2, 3, 20, 10, 30, 30, 0, 0);
    const Px red{20, 20, 220}, fixed{86, 86, 68};  // grey Trunc(260 / 3) = 86, red Trunc(68.8)
    EXPECT_EQ(Get(p, 2, 3), red);
    EXPECT_EQ(Get(p, 22, 3), red);
    EXPECT_EQ(Get(p, 2, 13), red);
    EXPECT_EQ(Get(p, 22, 13), red);
    EXPECT_EQ(Get(p, 12, 8), fixed);  // the centre
    EXPECT_EQ(Get(p, 3, 8), fixed);   // near the left end of the long axis
    EXPECT_EQ(Get(p, 1, 8), red);     // outside the box
    EXPECT_EQ(Get(p, 23, 8), red);
    EXPECT_EQ(Get(p, 12, 14), red);
}

TEST(RedEyeFix, PtInEllipseFocalTest) {
    EXPECT_TRUE(PtInEllipse(10, 5, 10, 5));   // centre
    EXPECT_FALSE(PtInEllipse(0, 0, 10, 5));   // box corner: 19.65 + 5.10 > 20
    EXPECT_TRUE(PtInEllipse(1, 5, 10, 5));    // Fc = Round(sqrt 75) = 9: D1 18, D2 0 -> 18 <= 20
    EXPECT_TRUE(PtInEllipse(5, 0, 5, 10));    // tall: D1 19, D2 1 -> 20 <= 20 (on the edge)
    EXPECT_FALSE(PtInEllipse(0, 10, 5, 10));  // tall: 2 x sqrt(81 + 25) = 20.59 > 20
    // A circle: inside exactly when within the radius.
    EXPECT_TRUE(PtInEllipse(3, 7, 4, 4));     // distance sqrt(1 + 9)
    EXPECT_FALSE(PtInEllipse(0, 0, 4, 4));
    EXPECT_TRUE(PtInEllipse(0, 4, 4, 4));
    // Extreme half-axes neither overflow nor give NaN verdicts.
    EXPECT_TRUE(PtInEllipse(INT_MAX, INT_MAX / 2, INT_MAX, INT_MAX / 2));
    EXPECT_FALSE(PtInEllipse(0, 0, INT_MAX, INT_MAX / 2));
    EXPECT_FALSE(PtInEllipse(INT_MIN, INT_MAX, INT_MAX, INT_MAX));
    EXPECT_FALSE(PtInEllipse(0, 0, -5, -9));
}

TEST(RedEyeFix, HostileParametersDoNoHarm) {
    auto orig = makeEye();
    struct Case {
        int x, y, w, h, divisor, order;
    } cases[] = {
        {20, 10, 20, 20, 0, 0},              // divisor 0
        {20, 10, 20, 20, -30, 0},            // negative divisor
        {20, 10, 20, 20, 30, 3},             // unknown order
        {20, 10, 20, 20, 30, -1},
        {61, 10, 20, 20, 30, 0},             // right of the picture
        {60, 10, 20, 20, 30, 0},             // on the right edge: clipped to nothing
        {10, 41, 20, 20, 30, 0},             // below
        {-1, 10, 20, 20, 30, 0},             // left
        {10, -5, 20, 20, 30, 0},             // above
        {INT_MIN, INT_MIN, 5, 5, 30, 0},
        {20, 10, -4, 20, 30, 0},             // negative size
        {20, 10, 20, INT_MIN, 30, 0},
    };
    for (const Case& c : cases) {
        auto p = TNVPixBuf::CreateCopy(*orig);
        RedEyeFix(*p, c.x, c.y, c.w, c.h, 60, c.divisor, 5, c.order);
        EXPECT_TRUE(SamePixels(*p, *orig)) << c.x << "," << c.y << " " << c.w << "x" << c.h << " d" << c.divisor;
    }
    // Boxes reaching far past the picture are clipped without overflow; the
    // ellipse of the unclipped box lies far away, so these pixels stay.
    for (auto [w, h] : {std::pair{INT_MAX, INT_MAX}, std::pair{1000, 25}}) {
        auto p = TNVPixBuf::CreateCopy(*orig);
        RedEyeFix(*p, 24, 14, w, h, 60, 30, 5, 0);
        EXPECT_TRUE(SamePixels(*p, *orig)) << w << "x" << h;
    }
    // Clipped to 4 rows (fewer than 8: no ellipse test), the box fixes the
    // pupil pixels of rows 14..17 right of column 24, and nothing else.
    auto strip = TNVPixBuf::CreateCopy(*orig);
    RedEyeFix(*strip, 24, 14, INT_MAX, 3, 60, 30, 5, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inBox = x >= 24 && y >= 14 && y <= 17;
            const Px was = Get(*orig, x, y);
            EXPECT_EQ(Get(*strip, x, y), ((inBox && was == kPupil) ? Px{90, 80, 68} : was)) << x << "," << y;
        }
    // A clipped box narrower than 8 pixels drops the ellipse test.
    TNVPixBuf e(40, 40);
    orvtest::Fill(e, Px{20, 20, 220});
    RedEyeFix(e, 35, 0, 20, 20, 30, 30, 0, 0);
    for (int y = 0; y <= 20; ++y)
        for (int x = 35; x < 40; ++x) EXPECT_EQ(Get(e, x, y), (Px{86, 86, 68})) << x << "," << y;
    EXPECT_EQ(Get(e, 34, 5), (Px{20, 20, 220}));
    EXPECT_EQ(Get(e, 36, 21), (Px{20, 20, 220}));
    // Empty pictures.
    TNVPixBuf z(0, 0);
    RedEyeFix(z, 0, 0, 5, 5, 10, 30, 5, 0);
}
