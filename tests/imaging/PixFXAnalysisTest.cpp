// The automatic colour analysis (histograms, cut-offs, suggestions) checked
// by hand-worked cases and against ImageMagick's histogram, its graphs
// checked in the pixels of a bitmap drawn through the offscreen canvas, and
// the gradient, swirl and blend generators.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>

#include "imaging/NVColors.h"
#include "imaging/NVPixFX.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/imaging/JpegTestSupport.h"
#include "tests/imaging/PixTestSupport.h"

using namespace orv;
using namespace orv::NVPixFX;
using orvtest::Get;
using orvtest::Px;
using orvtest::Set;

namespace {

TColor pixel(TBitmap& b, int x, int y) { return b.Canvas().GetPixel(x, y); }

/// The histograms as the analysis bins them, counted here from the colour
/// model's own conversion.
std::array<std::array<uint32_t, HistogramBins>, 7> referenceCounts(const TNVPixBuf& p) {
    std::array<std::array<uint32_t, HistogramBins>, 7> c{};
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) {
            Px v = Get(p, x, y);
            int h = 0, s = 0, val = 0;
            NVColors::RGBtoHSV(v.r, v.g, v.b, h, s, val);
            ++c[hgRed][v.r / 3];
            ++c[hgGreen][v.g / 3];
            ++c[hgBlue][v.b / 3];
            ++c[hgOverall][(v.r + v.g + v.b) / 9];
            ++c[hgHue][h / 5];
            ++c[hgSaturation][s / 2];
            ++c[hgValue][val / 2];
        }
    return c;
}

/// Low and High of one level histogram by the 0.5 % rule.
std::pair<int, int> cutOffs(const std::array<uint32_t, HistogramBins>& c, int64_t n) {
    int64_t cut = std::llround(double(n) * 0.005);
    if (std::fabs(double(n) * 0.005 - std::floor(double(n) * 0.005) - 0.5) < 1e-12 && (cut & 1)) --cut;
    int64_t total = 0;
    int low = 0, high = 0;
    for (int i = 0; i < HistogramBins; ++i) {
        total += c[size_t(i)];
        if (total < cut) low = i;
        if (total < n - cut) high = i;
    }
    return {low, high};
}

}  // namespace

// The worked example: a 100 x 100 picture of (90, 90, 90).
TEST(AutoColor, GreyPictureOfTheWorkedExample) {
    TNVPixBuf p(100, 100);
    orvtest::Fill(p, Px{90, 90, 90});
    AutoColorAnalyse(p, nullptr);
    const TAutoColorAnalysis& a = LastAutoColorAnalysis();
    EXPECT_EQ(a.Cut, 50);
    for (int h = 0; h < 4; ++h) {
        EXPECT_EQ(a.Counts[h][30], 10000u) << h;
        EXPECT_EQ(a.Shares[h][30], 1000) << h;
        EXPECT_EQ(a.Low[size_t(h)], 29) << h;
        EXPECT_EQ(a.High[size_t(h)], 29) << h;
    }
    EXPECT_EQ(a.Counts[hgHue][0], 10000u);         // grey counts as hue 0
    EXPECT_EQ(a.Counts[hgSaturation][0], 10000u);
    EXPECT_EQ(a.Counts[hgValue][17], 10000u);      // V = 35
    for (int i = 0; i < 3; ++i) EXPECT_EQ(AutoColorResult(i), 0) << i;
    EXPECT_EQ(AutoColorResult(3), 42);
    // The suggestion leaves the contrast control's range; it is kept here.
    EXPECT_EQ(AutoColorResult(4), 258);
    EXPECT_EQ(AutoColorResult(5), 0);
    EXPECT_EQ(AutoColorResult(-1), 0);
}

// The cut is 0.5 % of the pixels, rounded with halves to even.
TEST(AutoColor, CutRounding) {
    struct Case {
        int w, h;
        int64_t cut;
    };
    for (const Case& c : {Case{100, 100, 50}, Case{10, 10, 0}, Case{30, 30, 4}, Case{50, 50, 12}, Case{70, 10, 4},
                          Case{1, 1, 0}, Case{1920, 1280, 12288}}) {
        TNVPixBuf p(c.w, c.h);
        orvtest::Fill(p, Px{200, 10, 60});
        AutoColorAnalyse(p, nullptr);
        EXPECT_EQ(LastAutoColorAnalysis().Cut, c.cut) << c.w << "x" << c.h;
    }
    // 10 x 10: with no cut, Low never moves from 0.
    TNVPixBuf p(10, 10);
    orvtest::Fill(p, Px{200, 200, 200});
    AutoColorAnalyse(p, nullptr);
    for (int h = 0; h < 4; ++h) EXPECT_EQ(LastAutoColorAnalysis().Low[size_t(h)], 0);
    EXPECT_EQ(LastAutoColorAnalysis().High[hgRed], 65);
}

// An empty picture neither divides by zero nor suggests anything, and its
// graphs are drawn empty.
TEST(AutoColor, EmptyPicture) {
    ui::InstallBitmapCanvasFactory();
    for (auto [w, h] : {std::pair{0, 0}, std::pair{0, 7}, std::pair{5, 0}}) {
        TNVPixBuf p(w, h);
        TBitmap b(200, 220);
        AutoColorAnalyse(p, &b.Canvas());
        const TAutoColorAnalysis& a = LastAutoColorAnalysis();
        EXPECT_EQ(a.Pixels, 0);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(AutoColorResult(i), 0);
        for (int hgm = 0; hgm < 7; ++hgm)
            for (int i = 0; i < HistogramBins; ++i) EXPECT_EQ(a.Shares[hgm][i], 0);
    }
}

// The hue, saturation and value bins agree with the colour model for every
// kind of pixel: random ones, greys, ties for the largest channel, extremes.
TEST(AutoColor, BinsAgreeWithTheColourModel) {
    TNVPixBuf p(512, 300);
    std::mt19937 rng(5);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) {
            int r = int(rng() & 255), g = int(rng() & 255), b = int(rng() & 255);
            switch (x % 8) {
                case 0: g = r; break;          // red and green tie
                case 1: b = g; break;          // green and blue tie
                case 2: b = r; break;
                case 3: g = b = r; break;      // grey
                case 4: r = 255 - (y & 7); break;
                default: break;
            }
            Set(p, x, y, Px{b, g, r});
        }
    for (int y = 256; y < 300; ++y)
        for (int x = 0; x < 512; ++x) Set(p, x, y, Px{(x * 5) & 255, (x * 3 + y) & 255, x & 255});
    AutoColorAnalyse(p, nullptr);
    const auto want = referenceCounts(p);
    const TAutoColorAnalysis& a = LastAutoColorAnalysis();
    for (int h = 0; h < 7; ++h)
        for (int i = 0; i < HistogramBins; ++i) EXPECT_EQ(a.Counts[h][i], want[h][i]) << "histogram " << h << " bin " << i;
    // Shares are tenths of a percent, rounded.
    EXPECT_EQ(a.Shares[hgHue][0], int(std::lround(1000.0 * a.Counts[hgHue][0] / double(a.Pixels))));
}

// Level histograms and cut-offs agree with ImageMagick's colour histogram of
// three pictures made here, binned as the analysis bins.
TEST(AutoColor, LevelHistogramsAgreeWithImageMagick) {
    if (!orvtest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
    orvtest::TempDir dir;
    const std::vector<std::string> makers = {
        "rose: -resize 350x230!",
        "-size 320x200 -seed 11 plasma:fractal",
        "-size 300x240 gradient:navy-orange -seed 3 -attenuate 0.7 +noise Gaussian",
    };
    int made = 0;
    for (const std::string& m : makers) {
        std::string file = dir.file("p" + std::to_string(made++) + ".ppm");
        ASSERT_TRUE(jpegtest::run("convert " + m + " -depth 8 " + jpegtest::q(file))) << m;
        std::unique_ptr<TNVPixBuf> p = orvtest::ReadPpm(file);
        ASSERT_NE(p, nullptr) << m;
        AutoColorAnalyse(*p, nullptr);
        const TAutoColorAnalysis a = LastAutoColorAnalysis();

        // ImageMagick's histogram: "count: (r,g,b) #RRGGBB ..." per colour.
        std::array<std::array<uint32_t, HistogramBins>, 4> im{};
        FILE* f = popen(("convert " + jpegtest::q(file) + " -format %c histogram:info:- 2>/dev/null").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char line[512];
        int64_t total = 0;
        while (fgets(line, sizeof line, f)) {
            long count;
            int r, g, b;
            const char* open = std::strchr(line, '(');
            if (!open || std::sscanf(line, " %ld:", &count) != 1 || std::sscanf(open, "(%d,%d,%d)", &r, &g, &b) != 3)
                continue;
            im[hgRed][size_t(r / 3)] += uint32_t(count);
            im[hgGreen][size_t(g / 3)] += uint32_t(count);
            im[hgBlue][size_t(b / 3)] += uint32_t(count);
            im[hgOverall][size_t((r + g + b) / 9)] += uint32_t(count);
            total += count;
        }
        pclose(f);
        ASSERT_EQ(total, a.Pixels) << m;
        for (int h = 0; h < 4; ++h) {
            for (int i = 0; i < HistogramBins; ++i) EXPECT_EQ(a.Counts[h][i], im[h][i]) << m << " h" << h << " bin " << i;
            auto [low, high] = cutOffs(im[size_t(h)], total);
            EXPECT_EQ(a.Low[size_t(h)], low) << m << " h" << h;
            EXPECT_EQ(a.High[size_t(h)], high) << m << " h" << h;
        }
        // The suggestions follow from the cut-offs.
        int off[3];
        for (int h = 0; h < 3; ++h)
            off[h] = int(std::trunc(((a.Low[size_t(h)] + 86 - a.High[size_t(h)]) / 2.0 - a.Low[size_t(h)]) * 3));
        const int mn = std::min({off[0], off[1], off[2]});
        for (int h = 0; h < 3; ++h) EXPECT_EQ(AutoColorResult(h), off[h] - mn);
        EXPECT_EQ(AutoColorResult(3), mn);
        EXPECT_EQ(AutoColorResult(4), (3 * a.Low[hgOverall] + mn) * 2);
    }
}

// The distribution graphs of the grey picture: panels, base lines, bars and
// labels where the layout puts them, and the canvas's colours given back.
TEST(AutoColorGraphs, DistributionGraphPixels) {
    ui::InstallBitmapCanvasFactory();
    TNVPixBuf p(100, 100);
    orvtest::Fill(p, Px{90, 90, 90});
    TBitmap b(200, 220);
    TCanvas& c = b.Canvas();
    const TColor brush0 = RGB(10, 20, 30), pen0 = RGB(250, 240, 5);
    const TColor panel = RGB(50, 60, 70);
    c.Brush.Color = brush0;
    c.Pen.Color = pen0;
    AutoColorAnalyse(p, &c);
    EXPECT_EQ(c.Brush.Color, brush0);
    EXPECT_EQ(c.Pen.Color, pen0);

    // The whole area: outline in the pen, filled with the brush.
    EXPECT_EQ(pixel(b, 0, 0), pen0);
    EXPECT_EQ(pixel(b, 199, 219), pen0);
    EXPECT_EQ(pixel(b, 2, 2), brush0);
    // The red panel: (6, 6) to (100, 64), no visible outline.
    EXPECT_EQ(pixel(b, 6, 30), panel);
    EXPECT_EQ(pixel(b, 99, 63), panel);
    EXPECT_EQ(pixel(b, 100, 63), brush0);
    EXPECT_EQ(pixel(b, 5, 30), brush0);
    // Its base line with the ticks.
    EXPECT_EQ(pixel(b, 10, 60), pen0);
    EXPECT_EQ(pixel(b, 10, 61), pen0);
    EXPECT_EQ(pixel(b, 10, 62), panel);
    EXPECT_EQ(pixel(b, 95, 60), pen0);
    EXPECT_EQ(pixel(b, 96, 61), pen0);
    EXPECT_EQ(pixel(b, 96, 62), panel);
    EXPECT_EQ(pixel(b, 97, 60), panel);
    // Bin 30 holds every pixel: a bar 50 pixels high from y 59 to 10, in the
    // bin's own red level.
    for (int y = 10; y <= 59; ++y) ASSERT_EQ(pixel(b, 40, y), RGB(90, 0, 0)) << y;
    EXPECT_EQ(pixel(b, 40, 9), panel);
    EXPECT_EQ(pixel(b, 39, 40), panel);
    EXPECT_EQ(pixel(b, 41, 40), panel);
    // Green at (119, 60), blue at (10, 125).
    EXPECT_EQ(pixel(b, 149, 10), RGB(0, 90, 0));
    EXPECT_EQ(pixel(b, 149, 9), panel);
    EXPECT_EQ(pixel(b, 40, 75), RGB(0, 0, 90));
    EXPECT_EQ(pixel(b, 40, 124), RGB(0, 0, 90));
    // rgb at (119, 125): drawn from the base line up, in the pen.
    EXPECT_EQ(pixel(b, 149, 125), pen0);
    EXPECT_EQ(pixel(b, 149, 76), pen0);
    EXPECT_EQ(pixel(b, 149, 75), panel);
    // hue at (10, 190): the colour strip at y 193, the grey's bar at hue 0.
    EXPECT_EQ(pixel(b, 10, 193), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 34, 193), RGB(0, 255, 0));
    EXPECT_EQ(pixel(b, 58, 193), RGB(0, 0, 255));
    EXPECT_EQ(pixel(b, 83, 193), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 10, 189), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 10, 140), RGB(255, 0, 0));
    EXPECT_NE(pixel(b, 10, 139), RGB(255, 0, 0));  // (the label's box)
    EXPECT_EQ(pixel(b, 11, 150), panel);
    // sat at (93, 190): bin 0 in the pen; val at (154, 190): bin 17 in grey 86.
    EXPECT_EQ(pixel(b, 93, 141), pen0);
    EXPECT_EQ(pixel(b, 93, 140), panel);
    EXPECT_EQ(pixel(b, 171, 189), RGB(86, 86, 86));
    EXPECT_EQ(pixel(b, 171, 140), RGB(86, 86, 86));
    EXPECT_EQ(pixel(b, 171, 139), panel);
    EXPECT_EQ(pixel(b, 170, 150), panel);

    // Labels at (x - 4, y - 57), in the pen on the panel colour.
    struct Label {
        const char* text;
        int x, y;
    };
    for (const Label& l : {Label{"red", 6, 3}, Label{"green", 115, 3}, Label{"blue", 6, 68}, Label{"rgb", 115, 68},
                           Label{"hue", 6, 133}, Label{"sat", 89, 133}, Label{"val", 150, 133}}) {
        const int w = c.TextWidth(l.text), h = c.TextHeight(l.text);
        int ink = 0, other = 0;
        for (int y = l.y; y < l.y + h && y < 220; ++y)
            for (int x = l.x; x < l.x + w; ++x) {
                TColor px = pixel(b, x, y);
                if (px == pen0) ++ink;
                else if (px != panel) ++other;
            }
        EXPECT_GT(ink, 3) << l.text;
        EXPECT_EQ(pixel(b, l.x, l.y), panel) << l.text;
        // Text is drawn just there: nothing in the pen to its left.
        EXPECT_NE(pixel(b, l.x - 1, l.y + h / 2), pen0) << l.text;
        (void)other;
    }
}

TEST(AutoColorGraphs, BarsAndFrames) {
    ui::InstallBitmapCanvasFactory();
    TBitmap b(60, 60);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clWhite;
    c.FillRect(TRect{0, 0, 60, 60});
    // Move with value -1: a single pixel at (x + index, y).
    DrawGraphBar(c, 10, 20, true, clRed, 50, -1, 3);
    EXPECT_EQ(pixel(b, 13, 20), clRed);
    EXPECT_EQ(pixel(b, 13, 21), clWhite);
    EXPECT_EQ(pixel(b, 13, 19), clWhite);
    EXPECT_EQ(c.Pen.Color, clRed);
    // Capped at the maximum height, without its top end.
    DrawGraphBar(c, 10, 40, true, clBlue, 5, 30, 0);
    EXPECT_EQ(pixel(b, 10, 36), clBlue);
    EXPECT_EQ(pixel(b, 10, 35), clWhite);
    // Without move the bar continues from the pen: a polyline.
    c.MoveTo(30, 50);
    DrawGraphBar(c, 30, 50, false, clBlack, 50, 10, 10);
    EXPECT_EQ(pixel(b, 35, 45), clBlack);
    // A frame keeps the pen colour and writes in it.
    c.Pen.Color = clGreen;
    c.Brush.Color = clYellow;
    DrawGraphFrame(c, 20, 15, 10, 8, std::string());
    EXPECT_EQ(c.Pen.Color, clGreen);
    EXPECT_EQ(c.Font.Color, clGreen);
    EXPECT_EQ(pixel(b, 16, 3), clYellow);
    EXPECT_EQ(pixel(b, 33, 18), clYellow);
    EXPECT_EQ(pixel(b, 34, 18), clWhite);
    EXPECT_EQ(pixel(b, 25, 15), clGreen);
}

// The adjustment graph draws the table ColorAdjust last built: half-scale
// curves over a 127 x 127 frame, red, then green, then blue.
TEST(AutoColorGraphs, AdjustmentCurves) {
    ui::InstallBitmapCanvasFactory();
    TNVPixBuf p(2, 2);
    ColorAdjust(p, 40, 0, 0, 0, 0, ctLinear);  // red lifted by 40
    TBitmap b(140, 140);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clWhite;
    c.Pen.Color = clBlack;
    DrawAdjustGraph(c);
    EXPECT_EQ(c.Pen.Color, clBlack);
    EXPECT_EQ(pixel(b, 1, 4), clWhite);  // the frame in the brush colour
    EXPECT_EQ(pixel(b, 5, 135), RGB(0, 0, 255));  // where each curve starts
    EXPECT_EQ(pixel(b, 20, 135), clBlack);  // the base line
    EXPECT_EQ(pixel(b, 131, 135), clBlack);
    // Level 100: green and blue give 50 (x 55, y 84; blue drawn last), red
    // 140 gives 70 (y 64).
    EXPECT_EQ(pixel(b, 55, 84), RGB(0, 0, 255));
    EXPECT_EQ(pixel(b, 55, 64), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 55, 63), clWhite);
    // Red reaches 255 from level 215 on: a flat top at y 7.
    EXPECT_EQ(pixel(b, 120, 7), RGB(255, 0, 0));
    EXPECT_EQ(pixel(b, 5 + 64, 134 - 64), RGB(0, 0, 255));
}

// ---- generators --------------------------------------------------------------

TEST(Generators, ArcTan2) {
    const float pi = 3.14159265358979f;
    EXPECT_FLOAT_EQ(ArcTan2(0, 0), -pi / 2);
    EXPECT_FLOAT_EQ(ArcTan2(-1, 0), pi);
    EXPECT_FLOAT_EQ(ArcTan2(1, 1), pi / 4);
    EXPECT_FLOAT_EQ(ArcTan2(0, 3), pi / 2);
    EXPECT_FLOAT_EQ(ArcTan2(0, -3), -pi / 2);
    EXPECT_FLOAT_EQ(ArcTan2(-1, -1), 5 * pi / 4);
    EXPECT_FLOAT_EQ(ArcTan2(1, -1), -pi / 4);
    EXPECT_LT(ArcTan2(-1, -1e-7f), 3 * pi / 2);
}

TEST(Generators, Gradient3) {
    TNVPixBuf p(200, 200);
    const TColor grey = RGB(120, 30, 200);
    Gradient3(p, 0, 0, 199, 199, grey, grey, grey, grey);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(Get(p, x, y), (Px{200, 30, 120})) << x << "," << y;

    // Four colours: each pixel within a level or two of the bilinear blend,
    // the top-left corner exact.
    const TColor c1 = RGB(255, 0, 0), c2 = RGB(0, 255, 0), c3 = RGB(0, 0, 255), c4 = RGB(255, 255, 255);
    TNVPixBuf q(200, 150);
    Gradient3(q, 10, 5, 189, 144, c1, c2, c3, c4);
    EXPECT_EQ(Get(q, 10, 5), (Px{0, 0, 255}));
    EXPECT_EQ(Get(q, 9, 5), (Px{0, 0, 0}));  // outside the rectangle
    EXPECT_EQ(Get(q, 190, 144), (Px{0, 0, 0}));
    for (int y = 5; y <= 144; ++y)
        for (int x = 10; x <= 189; ++x) {
            const double fx = (x - 10) / 179.0, fy = (y - 5) / 139.0;
            auto mix = [&](int a, int b2, int c, int d) {
                return (a * (1 - fx) + b2 * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
            };
            Px v = Get(q, x, y);
            ASSERT_NEAR(v.r, mix(255, 0, 0, 255), 2.0) << x << "," << y;
            ASSERT_NEAR(v.g, mix(0, 255, 0, 255), 2.0) << x << "," << y;
            ASSERT_NEAR(v.b, mix(0, 0, 255, 255), 2.0) << x << "," << y;
        }

    // Corners in reverse order draw the same.
    for (auto [x1, y1, x2, y2] : {std::array{189, 5, 10, 144}, std::array{10, 144, 189, 5}, std::array{189, 144, 10, 5}}) {
        TNVPixBuf r(200, 150);
        Gradient3(r, x1, y1, x2, y2, c1, c2, c3, c4);
        EXPECT_TRUE(orvtest::SamePixels(q, r)) << x1 << "," << y1;
    }
    // Reaching outside the buffer: nothing drawn; one pixel wide or high is fine.
    TNVPixBuf s(20, 20);
    Gradient3(s, -1, 0, 10, 10, c1, c1, c1, c1);
    Gradient3(s, 0, 0, 20, 10, c1, c1, c1, c1);
    Gradient3(s, 0, 0, 10, 20, c1, c1, c1, c1);
    EXPECT_EQ(Get(s, 5, 5), (Px{0, 0, 0}));
    Gradient3(s, 3, 2, 3, 9, c1, c1, c3, c3);
    EXPECT_EQ(Get(s, 3, 2), (Px{0, 0, 255}));
    EXPECT_EQ(Get(s, 4, 2), (Px{0, 0, 0}));
    Gradient3(s, 0, 15, 19, 15, c1, c3, c1, c3);
    EXPECT_EQ(Get(s, 0, 15), (Px{0, 0, 255}));
    EXPECT_LE(std::abs(Get(s, 19, 15).b - 255), 1);
}

TEST(Generators, AlphaBlend) {
    TNVPixBuf white(8, 6), black(8, 6), dst(8, 6);
    orvtest::Fill(white, Px{255, 255, 255});
    AlphaBlend(dst, white, black, 128);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(Get(dst, x, y), (Px{127, 127, 127}));
    // B + floor(amount x (A - B) / 256) for several amounts and both ways.
    TNVPixBuf a(8, 6), b(8, 6);
    orvtest::FillTags(a);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) Set(b, x, y, Px{255 - x * 30, y * 40, 77});
    for (int amount : {0, 1, 64, 128, 200, 255, 256}) {
        AlphaBlend(dst, a, b, amount);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                Px pa = Get(a, x, y), pb = Get(b, x, y), pd = Get(dst, x, y);
                auto f = [&](int va, int vb) { return vb + int(std::floor(amount * (va - vb) / 256.0)); };
                ASSERT_EQ(pd, (Px{f(pa.b, pb.b), f(pa.g, pb.g), f(pa.r, pb.r)})) << amount << " " << x << "," << y;
            }
    }
    // In place over A.
    auto copy = TNVPixBuf::CreateCopy(a);
    AlphaBlend(*copy, *copy, b, 256);
    EXPECT_TRUE(orvtest::SamePixels(*copy, a));
    // A or B smaller than the target: nothing changes.
    TNVPixBuf small(7, 6), big(9, 9);
    orvtest::Fill(big, Px{1, 2, 3});
    orvtest::Fill(dst, Px{4, 5, 6});
    AlphaBlend(big, a, b, 100);
    AlphaBlend(dst, small, b, 100);
    AlphaBlend(dst, a, small, 100);
    EXPECT_EQ(Get(big, 0, 0), (Px{1, 2, 3}));
    EXPECT_EQ(Get(dst, 0, 0), (Px{4, 5, 6}));
}

TEST(Generators, Swirl) {
    // A constant picture stays constant whatever the amount.
    TNVPixBuf flat(31, 17), out(31, 17);
    orvtest::Fill(flat, Px{200, 13, 90});
    for (int amount : {1, -7, 90, 1000}) {
        Swirl(flat, out, amount);
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 31; ++x) ASSERT_EQ(Get(out, x, y), (Px{200, 13, 90})) << amount;
    }
    // The centre of an odd-sized picture keeps its pixel, in place too.
    TNVPixBuf p(9, 7);
    orvtest::FillTags(p);
    const Px centre = Get(p, 4, 3);
    TNVPixBuf q(9, 7);
    Swirl(p, q, 5);
    EXPECT_EQ(Get(q, 4, 3), centre);
    auto inPlace = TNVPixBuf::CreateCopy(p);
    Swirl(*inPlace, *inPlace, 5);
    EXPECT_EQ(Get(*inPlace, 4, 3), centre);
    EXPECT_EQ(Get(*inPlace, 0, 0), Get(q, 0, 0));  // the first pixel sees nothing written yet
    // A huge amount turns every point a quarter about the centre.
    TNVPixBuf s(9, 9), t(9, 9);
    orvtest::FillTags(s);
    Swirl(s, t, 1000000000);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const int sx = 4 - (y - 4), sy = 4 + (x - 4);
            if (sx < 1 || sy < 1) continue;
            EXPECT_EQ(Get(t, x, y), Get(s, sx, sy)) << x << "," << y;
        }
    // Amount 0 and a target smaller than the source change nothing.
    TNVPixBuf keep(9, 7), small(8, 7);
    orvtest::Fill(keep, Px{1, 2, 3});
    orvtest::Fill(small, Px{1, 2, 3});
    Swirl(p, keep, 0);
    Swirl(p, small, 5);
    EXPECT_EQ(Get(keep, 4, 3), (Px{1, 2, 3}));
    EXPECT_EQ(Get(small, 4, 3), (Px{1, 2, 3}));
    // A larger target: only the source's area is written.
    TNVPixBuf large(12, 9);
    orvtest::Fill(large, Px{1, 2, 3});
    Swirl(p, large, 5);
    EXPECT_EQ(Get(large, 4, 3), centre);
    EXPECT_EQ(Get(large, 10, 8), (Px{1, 2, 3}));
    // An empty source does nothing.
    TNVPixBuf none(0, 0);
    Swirl(none, large, 5);
}
