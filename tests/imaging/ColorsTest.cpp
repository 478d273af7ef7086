// RGB to hue-saturation-value and back, checked against hand-worked values
// and a round-trip property over a dense sample of all 2^24 colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "imaging/NVColors.h"

using namespace orv::NVColors;

TEST(Colors, RealToByteClampsAndTruncates) {
    const std::pair<double, int> cases[] = {
        {-3, 0},      {7, 255},  {1.0, 255},
        {0.999, 254}, {0.0, 0},  {0.5, 127},
        {0.8, 204},   {1e-9, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (auto [x, want] : cases) EXPECT_EQ(RealToByte(x), want) << x;
}

TEST(Colors, RGBtoHSVHandWorked) {
    struct Case {
        int r, g, b, h, s, v;
    } cases[] = {
        {255, 0, 0, 0, 100, 100},     {0, 255, 0, 120, 100, 100},
        {0, 0, 255, 240, 100, 100},   {255, 0, 1, 360, 100, 100},  // h = -60/255 + 360 rounds up to 360
        {200, 200, 100, 60, 50, 78},                               // red and green tie: the red formula
        {100, 200, 200, 180, 50, 78},                              // green and blue tie: the green formula
        {10, 20, 30, 210, 67, 12},    {120, 1, 0, 0, 100, 47},     // h = 0.5 rounds to even 0
        {120, 3, 0, 2, 100, 47},                                   // h = 1.5 rounds to 2
        {120, 5, 0, 2, 100, 47},                                   // h = 2.5 rounds to even 2
        {255, 0, 255, 300, 100, 100},
    };
    for (const auto& c : cases) {
        int h = -1, s = -1, v = -1;
        RGBtoHSV(c.r, c.g, c.b, h, s, v);
        EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(v, c.v) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(Colors, GreysKeepTheIncomingHue) {
    const int greys[][2] = {{128, 50}, {0, 0}, {255, 100}, {1, 0}};
    for (auto [lvl, wantV] : greys) {
        int h = 77, s = -1, v = -1;
        RGBtoHSV(lvl, lvl, lvl, h, s, v);
        EXPECT_EQ(h, 77);
        EXPECT_EQ(s, 0);
        EXPECT_EQ(v, wantV) << lvl;
    }
}

TEST(Colors, HSVtoRGBHandWorked) {
    struct Case {
        double h, s, v;
        int r, g, b;
    } cases[] = {
        {0, 0, 0.5, 127, 127, 127},  {200, 0, 1, 255, 255, 255}, {360, 1, 1, 255, 0, 0},
        {0, 1, 1, 255, 0, 0},        {120, 1, 1, 0, 255, 0},     {240, 1, 1, 0, 0, 255},
        {60, 0.5, 1, 255, 255, 127}, {30, 1, 1, 255, 127, 0},    {300, 1, 0.8, 204, 0, 204},
        {180, 1, 1, 0, 255, 255},    {90, 1, 1, 127, 255, 0},
    };
    for (const auto& c : cases) {
        int r = -1, g = -1, b = -1;
        HSVtoRGB(r, g, b, c.h, c.s, c.v);
        EXPECT_EQ(r, c.r) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(g, c.g) << c.h << "," << c.s << "," << c.v;
        EXPECT_EQ(b, c.b) << c.h << "," << c.s << "," << c.v;
    }
}

TEST(Colors, HuesOutsideTheCircleGiveSomeColourWithoutHarm) {
    for (double h : {365.0, 720.0, -30.0, 1e300, std::numeric_limits<double>::infinity()}) {
        int r = -1, g = -1, b = -1;
        HSVtoRGB(r, g, b, h, 1, 1);
        for (int c : {r, g, b}) {
            EXPECT_GE(c, 0);
            EXPECT_LE(c, 255);
        }
    }
}

TEST(Colors, RoundTripOverADenseSampleStaysWithinTheQuantisation) {
    // Value is kept in whole percent, so the largest channel comes back as
    // Trunc(V * 2.55) with |Max / 2.55 - V| <= 0.5: between Max - 2 and
    // Max + 1. Whole degrees and whole percent of saturation move the other
    // channels by at most two levels more.
    int worstMax = 0, worstOther = 0;
    for (int rgb = 0; rgb < (1 << 24); rgb += 5) {
        const int r = rgb & 255, g = (rgb >> 8) & 255, b = rgb >> 16;
        int h = 0, s = 0, v = 0;
        RGBtoHSV(r, g, b, h, s, v);
        ASSERT_TRUE(h >= 0 && h <= 360 && s >= 0 && s <= 100 && v >= 0 && v <= 100) << rgb;
        int R, G, B;
        HSVtoRGB(R, G, B, h, s / 100.0, v / 100.0);
        const int mx = std::max({r, g, b}), MX = std::max({R, G, B});
        ASSERT_GE(MX - mx, -2) << r << "," << g << "," << b;
        ASSERT_LE(MX - mx, 1) << r << "," << g << "," << b;
        worstMax = std::max(worstMax, std::abs(MX - mx));
        worstOther = std::max({worstOther, std::abs(R - r), std::abs(G - g), std::abs(B - b)});
        if (r == g && g == b) {
            ASSERT_TRUE(R == G && G == B) << r;
        }
    }
    EXPECT_LE(worstMax, 2);
    EXPECT_LE(worstOther, 4);
}
