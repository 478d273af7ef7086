// The sizes record: its 29-value text, and the geometry of every zoom, pan,
// position and caption mode. Expected values are worked out by hand from the
// layout rules (factors, halves truncated toward zero, rounding half to even).

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVSizes.h"

using namespace orv;

namespace {

struct Pair {
    int x, y;
    bool operator==(const Pair&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pair& p) { return os << "(" << p.x << "," << p.y << ")"; }
Pair of(const tNVSmartRect& r) { return Pair{r.width(), r.height()}; }

// A record showing an 800 x 400 picture in a 400 x 400 display, no border.
void showWideInSquare(tNVSizes& s) {
    s.Reset(800, 400);
    s.Display->SetValues(400, 400);
    s.Frame->SetValues(400, 400);
}

}  // namespace

// ---------------------------------------------------------------- text form

TEST(SizesText, FreshRecordAndEmptyText) {
    tNVSizes s(nullptr);
    EXPECT_EQ(s.AsString(), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,6,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(s.magfact, 1.0);
    EXPECT_EQ(s.panCentreX(), 0.5);
    s.FromString("");
    // Modes 0; border 0 and bevel kind 0 make the bevel kind 1.
    EXPECT_EQ(s.AsString(), "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(s.scale, 1);
}

TEST(SizesText, ReadingTable) {
    struct Case {
        std::string text;
        std::string want;
    };
    const std::string full = "620,460,640,480,-10,-10,640,480,7,8,11,12,640,480,0,-1,2,6,1,10,20,30,5,6,70,80,4,3,2";
    const Case cases[] = {
        // every value in its place
        {full, full},
        // the bevel's first value is only written: reading it has no effect
        {"620,460,640,480,-10,-10,640,480,7,8,11,12,640,480,3,-1,2,6,1,10,20,30,5,6,70,80,4,3,2", full},
        // an old preset text: truncated after the modes, the rest reads as 0
        {"620,460,640,480,-10,-10,640,480,0,0,0,0,640,480,0,1,4,6",
         "620,460,640,480,-10,-10,640,480,0,0,0,0,640,480,0,1,4,6,0,0,0,0,0,0,0,0,0,0,0"},
        // a border of -1,-1 reads as 0,0 (and bevel kind 0 with no border becomes 1)
        {"100,100,100,100,0,0,100,100,0,0,0,0,100,100,0,0,4,6,0,0,0,0,0,0,0,0,-1,-1,0",
         "100,100,100,100,0,0,100,100,0,0,0,0,100,100,0,1,4,6,0,0,0,0,0,0,0,0,0,0,0"},
        // -1 on one side only is an inward border and stays
        {"100,100,100,100,0,0,100,100,0,0,0,0,100,100,0,0,4,6,0,0,0,0,0,0,0,0,-1,0,0",
         "100,100,100,100,0,0,100,100,0,0,0,0,100,100,0,0,4,6,0,0,0,0,0,0,0,0,-1,0,0"},
        // 41 values: the first 29 count
        {full + ",1,2,3,4,5,6,7,8,9,10,11,12", full},
        // malformed and huge values read as 0
        {"abc,20,1.5,,99999999999,-99999999999", "0,20,0,0,0,0,0,0,0,0,0,0,0,20,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        // the frame is at least the display
        {"300,200,0,0,0,0,0,0,0,0,0,0,100,500,0,1,4,6", "300,200,0,0,0,0,0,0,0,0,0,0,300,500,0,1,4,6,0,0,0,0,0,0,0,0,0,0,0"},
        // position and border go through the rect setters (at most 10000);
        // bevel kinds are held to -2..2
        {"0,0,0,0,0,0,0,0,20000,-20000,0,0,0,0,0,7,4,6,0,0,0,0,0,0,0,0,12000,-12000,0",
         "0,0,0,0,0,0,0,0,10000,-20000,0,0,0,0,0,2,4,6,0,0,0,0,0,0,0,0,10000,-12000,0"},
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-9,4,6,0,0,0,0,0,0,0,0,5,5,0",
         "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-2,4,6,0,0,0,0,0,0,0,0,5,5,0"},
        // the largest 32-bit values are carried where no setter limits them
        {"2147483647,-2147483648,2147483647,2147483647,2147483647,-2147483648,2147483647,1",
         "2147483647,-2147483648,2147483647,2147483647,2147483647,-2147483648,2147483647,1,0,0,0,0,2147483647,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        tNVSizes s(nullptr);
        s.FromString(c.text);
        EXPECT_EQ(s.AsString(), c.want) << c.text;
        tNVSizes back(nullptr);
        back.FromString(s.AsString());
        EXPECT_EQ(back.AsString(), s.AsString()) << c.text;
    }
}

TEST(SizesText, OldBuiltInPresetTextsReadBackAsTheyBegan) {
    // The layout presets once stored these texts; a record read from one
    // writes a text that begins with it, so they can still be recognised.
    const char* old[] = {
        "620,460,640,480,-10,-10,640,480,0,0,0,0,640,480,0,1,4,6",
        "300,460,320,480,-10,-10,320,480,0,0,0,0,320,480,0,1,4,6",
        "620,460,620,465,0,-2,800,600,0,0,0,0,640,480,0,1,4,1",
        "300,460,1227,460,-464,0,800,300,0,0,0,0,320,480,0,1,4,1",
        "280,420,0,0,0,30,0,0,0,0,0,0,320,480",
        "300,460,0,0,-90,-130,0,0,0,0,0,0,320,480",
    };
    for (const char* t : old) {
        tNVSizes s(nullptr);
        s.FromString(t);
        EXPECT_EQ(s.AsString().rfind(t, 0), 0u) << t << " -> " << s.AsString();
        EXPECT_NE(s.Frame->width(), 0);  // not an empty preset
    }
    tNVSizes empty(nullptr);
    empty.FromString("");
    EXPECT_EQ(empty.Frame->width(), 0);  // an empty preset
}

TEST(SizesText, ModesReadIntoARecordInUseAreLaidOutFirst) {
    // Zoom mode 1 and pan mode 2 in the text.
    const std::string text = "400,400,800,400,-7,3,800,400,0,0,0,0,400,400,0,1,2,1,0,0,0,0,0,0,0,0,0,0,0";
    tNVSizes fresh(nullptr);
    fresh.FromString(text);
    EXPECT_EQ(fresh.panmode(), 2);
    EXPECT_EQ(of(*fresh.Pan), (Pair{-7, 3}));

    tNVSizes used(nullptr);
    used.Reset(640, 480);
    used.FromString(text);
    EXPECT_EQ(used.panmode(), 4);  // zoom mode 1 sets the pan mode to 4
    EXPECT_EQ(of(*used.Pan), (Pair{-7, 3}));  // while the offset is the text's
}

TEST(SizesText, ResetMakesOneFullSizeLayoutAndKeepsScale) {
    tNVSizes s(nullptr);
    s.scale = 4;
    s.BevelY(-2);
    s.Reset(640, 480);
    EXPECT_EQ(of(*s.Display), (Pair{640, 480}));
    EXPECT_EQ(of(*s.Image), (Pair{640, 480}));
    EXPECT_EQ(of(*s.Frame), (Pair{640, 480}));
    EXPECT_EQ(s.wi, 640);
    EXPECT_EQ(s.hi, 480);
    EXPECT_EQ(s.magfact, 1.0);
    EXPECT_EQ(s.Bevel->height(), 1);
    EXPECT_EQ(s.scale, 4);
}

// ---------------------------------------------------------------- zoom modes

TEST(SizesGeometry, ZoomModes) {
    struct Case {
        int mode;
        Pair image;
        Pair pan;
        int panmodeAfter;
    };
    // Picture 800 x 400, display 400 x 400, pan mode 4 (centre both).
    const Case cases[] = {
        {0, {400, 200}, {0, 100}, 4},       // fit inside: min(0.5, 1.0)
        {1, {800, 400}, {-200, 0}, 4},      // fill: max(0.5, 1.0)
        {2, {400, 200}, {0, 100}, 4},       // fit width: 0.5
        {3, {800, 400}, {-200, 0}, 4},      // fit height: 1.0
        {4, {267, 133}, {66, 133}, 4},      // a third: 266.67, 133.33; dw 133 / 2 = 66
        {5, {400, 200}, {0, 100}, 4},
        {6, {800, 400}, {-200, 0}, 4},
        {7, {1600, 800}, {-600, -200}, 4},
        {8, {3200, 1600}, {-1400, -600}, 4},
        {9, {800, 400}, {-200, 0}, 4},      // custom: the image stays as it was
    };
    for (const Case& c : cases) {
        tNVSizes s(nullptr);
        showWideInSquare(s);
        s.SetImageMode(c.mode);
        EXPECT_EQ(of(*s.Image), c.image) << "mode " << c.mode;
        EXPECT_EQ(of(*s.Pan), c.pan) << "mode " << c.mode;
        EXPECT_EQ(s.panmode(), c.panmodeAfter) << "mode " << c.mode;
        EXPECT_EQ(s.zoommode(), c.mode);
        EXPECT_DOUBLE_EQ(s.magfact, c.image.x / 800.0) << "mode " << c.mode;
    }
}

TEST(SizesGeometry, DisplayModeIsStoredAndLaysOutAgain) {
    tNVSizes s(nullptr);
    showWideInSquare(s);
    s.Image->mode = 0;  // fit inside, not yet laid out
    s.setdimmode(2, 3);
    EXPECT_EQ(s.Displaymode(), 3);
    EXPECT_EQ(of(*s.Image), (Pair{400, 200}));
    EXPECT_EQ(of(*s.Pan), (Pair{0, 100}));
    s.setdimmode(3, 7);  // no such dimension: nothing
    EXPECT_EQ(s.Displaymode(), 3);
}

TEST(SizesGeometry, FitModesForceCentredPan) {
    // Pan mode 8 survives the fixed factors but not the fitting modes 0..3.
    for (int mode = 0; mode <= 8; ++mode) {
        tNVSizes s(nullptr);
        showWideInSquare(s);
        s.SetPanMode(8);
        s.SetImageMode(mode);
        EXPECT_EQ(s.panmode(), mode < 4 ? 4 : 8) << mode;
    }
}

TEST(SizesGeometry, ZoomFactorIsTheSmallerOrLargerRatio) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.Display->SetValues(400, 400);
    s.SetImageMode(0);
    EXPECT_DOUBLE_EQ(s.magfact, 0.5);
    EXPECT_EQ(of(*s.Image), (Pair{400, 200}));
    s.SetImageMode(1);
    EXPECT_DOUBLE_EQ(s.magfact, 1.0);
    EXPECT_EQ(of(*s.Image), (Pair{800, 400}));
}

// ---------------------------------------------------------------- pan modes

TEST(SizesGeometry, PanModes) {
    // Display 500 x 340, image 400 x 200 (zoom mode 5): dw 100, dh 140.
    const Pair want[] = {{0, 0},   {50, 0},   {100, 0},   {0, 70},  {50, 70},
                         {100, 70}, {0, 140}, {50, 140}, {100, 140}};
    for (int n = 0; n <= 8; ++n) {
        tNVSizes s(nullptr);
        s.Reset(800, 400);
        s.Display->SetValues(500, 340);
        s.SetImageMode(5);
        s.SetPanMode(n);
        EXPECT_EQ(of(*s.Pan), want[n]) << "pan mode " << n;
        EXPECT_EQ(s.panmode(), n);
        EXPECT_EQ(s.Pan->mode, n);
    }
}

TEST(SizesGeometry, PanHalvesTruncateTowardZero) {
    // Image 800 x 400 in a 399 x 301 display: dw -401, dh -99.
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.Display->SetValues(399, 301);
    s.SetImageMode(6);
    s.SetPanMode(4);
    EXPECT_EQ(of(*s.Pan), (Pair{-200, -49}));
    s.SetPanMode(8);
    EXPECT_EQ(of(*s.Pan), (Pair{-401, -99}));
}

TEST(SizesGeometry, CustomPanKeepsItsOffsetAndCentreWhenTheImageChanges) {
    tNVSizes s(nullptr);
    showWideInSquare(s);
    s.SetImageMode(9);
    s.PanX(-200);  // centre x = (200 + 200) / 800 = 0.5
    s.PanY(-100);  // centre y = (200 + 100) / 400 = 0.75
    EXPECT_EQ(s.panmode(), 9);
    EXPECT_DOUBLE_EQ(s.panCentreX(), 0.5);
    EXPECT_DOUBLE_EQ(s.panCentreY(), 0.75);
    s.SetPanMode(9);  // only the centre is worked out again
    EXPECT_EQ(of(*s.Pan), (Pair{-200, -100}));
    // Image locked at 2:1, so 400 wide is 200 high; the same centre stays in
    // the middle: x = 200 - 400 * 0.5, y = 200 - 200 * 0.75.
    s.ImageX(400);
    EXPECT_EQ(of(*s.Image), (Pair{400, 200}));
    EXPECT_EQ(of(*s.Pan), (Pair{0, 50}));
    EXPECT_EQ(s.panmode(), 9);
    EXPECT_FALSE(s.imageChanged());
}

// ---------------------------------------------------------------- position and caption modes

TEST(SizesGeometry, PositionModes) {
    // Area 1000 x 700, frame 300 x 201: dx 700, dy 499, halves 350 and 249.
    const Pair want[] = {{0, 0},    {350, 0},   {700, 0},   {0, 249}, {350, 249},
                         {700, 249}, {0, 499}, {350, 499}, {700, 499}};
    for (int n = 0; n <= 9; ++n) {
        tNVSizes s(nullptr);
        s.AreaSize = [] { return TPoint{1000, 700}; };
        s.Frame->SetValues(300, 201);
        s.Position->SetValues(11, 22);
        s.SetPositionMode(n);
        EXPECT_EQ(of(*s.Position), (n < 9 ? want[n] : Pair{11, 22})) << "position mode " << n;
        EXPECT_EQ(s.Positionmode(), n);
        EXPECT_EQ(s.dontcentre, n != 4) << n;
    }
}

TEST(SizesGeometry, PositionInASmallerAreaGoesNegative) {
    tNVSizes s(nullptr);
    s.AreaSize = [] { return TPoint{100, 100}; };
    s.Frame->SetValues(301, 100);
    s.SetPositionMode(4);
    EXPECT_EQ(of(*s.Position), (Pair{-100, 0}));  // -201 / 2 toward zero
    s.SetPositionMode(8);
    EXPECT_EQ(of(*s.Position), (Pair{-201, 0}));
}

TEST(SizesGeometry, CaptionModesPlaceTheCaptionBox) {
    // Area 1000 x 700, caption box 200 x 50: dx 800, dy 650.
    const Pair want[] = {{0, 0},    {400, 0},   {800, 0},   {0, 325}, {400, 325},
                         {800, 325}, {0, 650}, {400, 650}, {800, 650}};
    for (int n = 0; n <= 9; ++n) {
        tNVSizes s(nullptr);
        s.AreaSize = [] { return TPoint{1000, 700}; };
        s.CapSize->SetValues(200, 50);
        s.CapPos->SetValues(5, 6);
        s.dontcentre = false;
        s.setdimmode(5, n);
        EXPECT_EQ(of(*s.CapPos), (n < 9 ? want[n] : Pair{5, 6})) << "caption mode " << n;
        EXPECT_EQ(s.CapPos->mode, n);
        EXPECT_FALSE(s.dontcentre);
    }
}

TEST(SizesGeometry, ManualPositionIsCustom) {
    tNVSizes s(nullptr);
    s.AreaSize = [] { return TPoint{1000, 700}; };
    s.Frame->SetValues(300, 200);
    s.SetPositionMode(4);
    EXPECT_FALSE(s.dontcentre);
    s.PositionX(17);
    EXPECT_EQ(s.Positionmode(), 9);
    EXPECT_TRUE(s.dontcentre);
    EXPECT_EQ(s.Position->width(), 17);
}

// ---------------------------------------------------------------- single dimensions

TEST(SizesGeometry, DisplayFollowsWithFrameAndBorder) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.SetImageMode(9);
    s.BorderX(10);  // frame = display + 2 x 10
    s.BorderY(4);
    EXPECT_EQ(of(*s.Frame), (Pair{820, 408}));
    EXPECT_EQ(of(*s.Display), (Pair{800, 400}));
    s.DisplayX(600);
    s.DisplayY(300);
    EXPECT_EQ(of(*s.Display), (Pair{600, 300}));
    EXPECT_EQ(of(*s.Frame), (Pair{620, 308}));
}

TEST(SizesGeometry, InwardBorderKeepsTheFrameAroundTheDisplay) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.SetImageMode(9);
    s.BorderX(-10);  // the frame stays, the display shrinks
    EXPECT_EQ(of(*s.Frame), (Pair{800, 400}));
    EXPECT_EQ(of(*s.Display), (Pair{780, 400}));
    s.DisplayX(600);
    // The frame is the display plus the border's width on both sides.
    EXPECT_EQ(s.Frame->width(), 620);
    EXPECT_GE(s.Frame->width(), s.Display->width());
    s.BorderX(0);  // from inward to none: the display takes the frame's size
    EXPECT_EQ(s.Display->width(), 620);
}

TEST(SizesGeometry, FrameSetsTheDisplayInsideTheBorder) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.SetImageMode(9);
    s.BorderX(10);
    s.BorderY(-5);
    s.FrameX(500);
    EXPECT_EQ(of(*s.Frame), (Pair{500, 400}));
    EXPECT_EQ(of(*s.Display), (Pair{480, 390}));
    s.FrameY(3);  // at least 16
    EXPECT_EQ(of(*s.Frame), (Pair{500, 16}));
    EXPECT_EQ(of(*s.Display), (Pair{480, 6}));
}

TEST(SizesGeometry, MinimumSixteenAndMaximumTenThousand) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.SetImageMode(9);
    s.DisplayX(5);
    EXPECT_EQ(s.Display->width(), 16);
    EXPECT_EQ(s.Frame->width(), 16);
    s.DisplayX(20000);
    EXPECT_EQ(s.Display->width(), 10000);
    EXPECT_EQ(s.Frame->width(), 10000);
    EXPECT_EQ(of(*s.Pan), (Pair{4600, 0}));  // pan mode 4: (10000 - 800) / 2
    s.ImageY(2);
    EXPECT_EQ(s.Image->height(), 16);
}

TEST(SizesGeometry, ImageAspectLockOnAndOff) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.SetImageMode(9);
    ASSERT_TRUE(s.Image->KeepAR());  // the image rect is made locked
    s.ImageX(20000);
    EXPECT_EQ(of(*s.Image), (Pair{10000, 5000}));
    EXPECT_EQ(s.zoommode(), 9);
    s.Image->SetLocked(false);
    s.ImageX(300);
    EXPECT_EQ(of(*s.Image), (Pair{300, 5000}));
    s.Image->SetLocked(true);  // takes 300 x 5000 as the ratio
    s.ImageY(1000);
    EXPECT_EQ(of(*s.Image), (Pair{60, 1000}));
}

TEST(SizesGeometry, ImageSizeIsLaidOutAgainUnlessCustom) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.ImageX(100);  // zoom mode 6 (full size) puts it back
    EXPECT_EQ(of(*s.Image), (Pair{800, 400}));
}

TEST(SizesGeometry, PanSettersAreCustom) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    s.Pan->SetLocked(false);
    s.PanX(-30);
    s.PanY(12);
    EXPECT_EQ(of(*s.Pan), (Pair{-30, 12}));
    EXPECT_EQ(s.panmode(), 9);
    EXPECT_EQ(s.baseSizes().panX, -30);
}

TEST(SizesGeometry, BevelKind) {
    tNVSizes s(nullptr);
    const int in[] = {-5, -2, -1, 0, 1, 2, 3, 10};
    const int want[] = {-2, -2, -1, 0, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i) {
        s.BevelY(in[i]);
        EXPECT_EQ(s.Bevel->height(), want[i]) << in[i];
    }
    s.Bevel->SetValues(7, 1);
    s.BevelX(99);
    EXPECT_EQ(s.Bevel->width(), 7);
}

TEST(SizesGeometry, DimensionsByNumber) {
    tNVSizes s(nullptr);
    EXPECT_EQ(s.GetDim(0), s.Frame.get());
    EXPECT_EQ(s.GetDim(1), s.Border.get());
    EXPECT_EQ(s.GetDim(4), s.Image.get());
    EXPECT_EQ(s.GetDim(6), s.Position.get());
    EXPECT_EQ(s.GetDim(7), s.Pan.get());
    EXPECT_EQ(s.GetDim(8), s.Display.get());
    EXPECT_EQ(s.GetDim(9), s.CapPos.get());
    EXPECT_EQ(s.GetDim(10), s.CapSize.get());
    for (int n : {-1, 2, 3, 5, 11}) EXPECT_EQ(s.GetDim(n), nullptr) << n;
}

// ---------------------------------------------------------------- zoom by factor

TEST(SizesGeometry, ReScaleTogglesAndRoundsHalfToEven) {
    tNVSizes s(nullptr);
    s.ReScale(1.0);  // at 1.0 with no previous magnification: nothing
    EXPECT_EQ(s.zoommode(), 6);

    s.Reset(801, 401);
    s.ReScale(0.5);  // 400.5 and 200.5 round to even
    EXPECT_EQ(of(*s.Display), (Pair{400, 200}));
    EXPECT_EQ(of(*s.Image), (Pair{400, 200}));
    EXPECT_EQ(of(*s.Frame), (Pair{400, 200}));
    EXPECT_EQ(s.zoommode(), 9);
    s.ReScale(1.0);
    EXPECT_EQ(s.magfact, 1.0);
    EXPECT_EQ(of(*s.Image), (Pair{801, 401}));
    s.ReScale(1.0);
    EXPECT_EQ(s.magfact, 0.5);
    EXPECT_EQ(of(*s.Image), (Pair{400, 200}));
    // Repeated zooms do not accumulate rounding.
    for (int i = 0; i < 5; ++i) s.ReScale(3.0);
    for (int i = 0; i < 5; ++i) s.ReScale(1.0 / 3.0);
    EXPECT_EQ(of(*s.Image), (Pair{400, 200}));
}

TEST(SizesGeometry, ReScaleKeepsAnAsymmetricBorder) {
    tNVSizes s(nullptr);
    s.SetAll(400, 300, 400, 300, 0, 0, 400, 300, 0, 0, 0, 0, 420, 308, 0, 1, 0, 0, 0, 0, 0, 0, 0, 10, 4, 0);
    s.ReScale(2.0);
    EXPECT_EQ(of(*s.Border), (Pair{20, 8}));
    EXPECT_EQ(of(*s.Frame), (Pair{840, 616}));
    s.ReScale(1.0);
    EXPECT_EQ(of(*s.Border), (Pair{10, 4}));
}

TEST(SizesGeometry, ReScaleRefusesFactorsThatWouldLoseTheSizes) {
    tNVSizes s(nullptr);
    s.Reset(800, 400);
    const std::string before = s.AsString();
    s.ReScale(0.0);
    s.ReScale(-2.0);
    s.ReScale(std::nan(""));
    s.ReScale(INFINITY);
    EXPECT_EQ(s.AsString(), before);
    EXPECT_EQ(s.magfact, 1.0);
}

// ---------------------------------------------------------------- source rectangle and points

TEST(SizesGeometry, SourceRectAndPointTranslation) {
    tNVSizes s(nullptr);
    // Picture 800 wide drawn 400 wide (s = 0.5), pan (-50, -30), display 300 x 200.
    s.SetAll(300, 200, 400, 300, -50, -30, 800, 600, 0, 0, 0, 0, 300, 200, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(s.GetSourceRect(true), Rect(100, 60, 700, 460));
    EXPECT_EQ(s.GetSourceRect(false), Rect(50, 30, 350, 230));
    EXPECT_EQ(s.TranslatePointToFrame(Point(101, 61)), Point(0, 0));  // 50.5 and 30.5 to even
    EXPECT_EQ(s.TranslatePointToFrame(Point(103, 63)), Point(2, 2));  // 51.5 and 31.5 to even
    EXPECT_EQ(s.TranslatePointToImage(Point(0, 0)), Point(100, 60));
    EXPECT_EQ(s.TranslatePointToImage(Point(10, -10)), Point(120, 40));
    EXPECT_DOUBLE_EQ(s.zoomx(), 0.5);
    EXPECT_DOUBLE_EQ(s.zoomy(), 0.5);
}

TEST(SizesGeometry, ZeroSizesGiveEmptyOrUnscaledResults) {
    tNVSizes none(nullptr);  // wi 0
    EXPECT_EQ(none.GetSourceRect(true), TRect{});
    EXPECT_EQ(none.GetSourceRect(false), TRect{});
    EXPECT_EQ(none.zoomx(), 1.0);
    EXPECT_EQ(none.zoomy(), 1.0);
    EXPECT_EQ(none.TranslatePointToImage(Point(5, 6)), Point(5, 6));
    EXPECT_EQ(none.TranslatePointToFrame(Point(5, 6)), Point(5, 6));

    tNVSizes flat(nullptr);  // picture known, image 0 wide
    flat.SetAll(300, 200, 0, 0, -50, -30, 800, 600, 0, 0, 0, 0, 300, 200, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(flat.GetSourceRect(true), TRect{});
    EXPECT_EQ(flat.GetSourceRect(false), Rect(50, 30, 350, 230));
    EXPECT_EQ(flat.TranslatePointToImage(Point(0, 0)), Point(50, 30));
    EXPECT_EQ(flat.TranslatePointToFrame(Point(100, 100)), Point(-50, -30));
}

TEST(SizesGeometry, ZeroDisplayFitDoesNotLoseTheMagnification) {
    // Fitting into an empty display makes the image 0 wide: the magnification
    // falls back to 1 instead of 0, so later single-dimension changes keep
    // sound base sizes.
    tNVSizes s(nullptr);
    s.Reset(0, 0);
    s.wi = 800;
    s.hi = 600;
    s.SetImageMode(0);
    EXPECT_EQ(of(*s.Image), (Pair{0, 0}));
    EXPECT_EQ(s.magfact, 1.0);
    s.SetImageMode(9);
    s.DisplayX(300);
    EXPECT_EQ(s.baseSizes().displayW, 300);
    s.ReScale(2.0);
    EXPECT_EQ(s.Display->width(), 600);
}

// ---------------------------------------------------------------- scaled copies

namespace {
// 800 x 600 picture, display 800 x 600, border 10 all round (frame 820 x 620).
void bordered(tNVSizes& s) {
    s.Reset(800, 600);
    s.BorderX(10);
    s.BorderY(10);
}
}  // namespace

TEST(SizesScaled, ScaleDownTable) {
    struct Case {
        int w, h;
        bool scaleFrame, useEnv;
        std::string want;
    };
    const Case cases[] = {
        // f = min(400 / 800, 300 / 600) = 0.5; frame 410 x 310; image 400 x 300
        {420, 320, true, false, "390,290,400,300,0,0,800,600,0,0,0,0,410,310,0,1,9,6,0,0,0,0,0,0,0,0,10,10,0"},
        // the frame is the area
        {420, 320, false, false, "400,300,400,300,0,0,800,600,0,0,0,0,420,320,0,1,9,6,0,0,0,0,0,0,0,0,10,10,0"},
        // never enlarged with the environment: f = 1; borders (820 - 800) div 2
        {2000, 2000, true, true, "800,600,800,600,0,0,800,600,0,0,0,0,820,620,0,2,9,6,0,0,0,0,0,0,0,0,10,10,0"},
        // enlarged without it: f = min(1980 / 800, 1180 / 600) = 1.9666..
        {2000, 1200, true, false,
         "1592,1199,1573,1179,0,0,800,600,0,0,0,0,1612,1219,0,1,9,6,0,0,0,0,0,0,0,0,10,10,0"},
    };
    for (const Case& c : cases) {
        tNVSizes s(nullptr);
        s.EnvBorder = [] { return 5; };
        s.EnvThumbBevel = [] { return 2; };
        bordered(s);
        s.scale = 2;
        const std::string before = s.AsString();
        EXPECT_EQ(s.ScaleDown(c.w, c.h, c.scaleFrame, c.useEnv), c.want) << c.w << "x" << c.h;
        EXPECT_EQ(s.AsString(), before);  // the record itself is untouched
    }
}

TEST(SizesScaled, ScaleDownWithTheEnvironmentWidensTheBorder) {
    // Half-size image 400 x 300 centred in an 800 x 600 display (pan 200, 150),
    // border 10. Environment border 2: f = min(600 / 800, 496 / 600) = 0.75;
    // frame 615 x 465; image 300 x 225; display / image = 2 on both axes, so
    // the borders are max(2, (615 - 600) div 2) and max(2, (465 - 450) div 2);
    // pan 150, trunc(112.5); the thumbnail grid's bevel kind 2.
    tNVSizes s(nullptr);
    s.EnvBorder = [] { return 2; };
    s.EnvThumbBevel = [] { return 2; };
    s.Reset(800, 600);
    s.SetImageMode(5);
    s.BorderX(10);
    s.BorderY(10);
    ASSERT_EQ(of(*s.Pan), (Pair{200, 150}));
    EXPECT_EQ(s.ScaleDown(604, 500, true, true),
              "601,451,300,225,150,112,800,600,0,0,0,0,615,465,0,2,9,6,0,0,0,0,0,0,0,0,7,7,0");
}

TEST(SizesScaled, ScaleDownOfUnusableLayoutsGivesTheDefaultText) {
    const std::string def = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,9,6,0,0,0,0,0,0,0,0,0,0,0";
    tNVSizes empty(nullptr);
    EXPECT_EQ(empty.ScaleDown(100, 100, true, false), def);
    // A frame that is all border leaves nothing to scale from.
    tNVSizes allBorder(nullptr);
    allBorder.FromString("10,10,10,10,0,0,10,10,0,0,0,0,20,20,0,0,4,6,0,0,0,0,0,0,0,0,10,10,0");
    EXPECT_EQ(allBorder.ScaleDown(100, 100, true, false), def);
    EXPECT_EQ(allBorder.ScaleDown(100, 100, true, true), def);
}

TEST(SizesScaled, ScaleDownBeforeThePictureSizeIsKnown) {
    // wi 0: the image height is scaled by the same factor as its width.
    tNVSizes s(nullptr);
    s.FromString("100,100,50,40,0,0,0,0,0,0,0,0,100,100,0,1,4,9");
    EXPECT_EQ(s.ScaleDown(50, 50, true, false),
              "50,50,25,20,0,0,0,0,0,0,0,0,50,50,0,1,9,6,0,0,0,0,0,0,0,0,0,0,0");
}

TEST(SizesScaled, ScaleFull) {
    tNVSizes s(nullptr);
    bordered(s);
    s.capposx(30);
    s.capposy(40);
    s.CapSize->SetValues(100, 20);
    EXPECT_EQ(s.ScaleFull(2.0, 0.5),
              "1600,300,1600,300,0,0,800,600,0,0,0,0,1640,310,0,1,9,9,0,0,0,0,30,40,100,20,20,5,0");
    EXPECT_EQ(s.zoommode(), 9);
    EXPECT_EQ(s.panmode(), 9);
}

// ---------------------------------------------------------------- description, rotation

TEST(SizesText, Description) {
    tNVSizes s(nullptr);
    EXPECT_EQ(s.getdesc(100), "Not yet configured");
    bordered(s);
    EXPECT_EQ(s.getdesc(100), "Size = 820,620 - 8.200 * 6.200 inches -   (1:0.756).   Zoom = 6.   Pan = 4.   Border size= 10");
    EXPECT_EQ(s.getdesc(0), "Size = 820,620  (1:0.756).   Zoom = 6.   Pan = 4.   Border size= 10");
    s.PanX(-3);
    EXPECT_EQ(s.getdesc(0), "Size = 820,620  (1:0.756).   Zoom = 6.   Pan = -3,0.   Border size= 10");
    // Modes outside the option lists are shown as numbers.
    tNVSizes odd(nullptr);
    odd.FromString("10,10,10,10,0,0,0,0,0,0,0,0,10,10,0,1,-3,12");
    EXPECT_EQ(odd.getdesc(0), "Size = 10,10  (1:1.000).   Zoom = 12.   Pan = -3.   Border size= 0");
}

TEST(SizesGeometry, RotateTwiceRestoresEverySize) {
    tNVSizes s(nullptr);
    s.SetAll(300, 200, 640, 480, -5, 7, 640, 480, 3, 4, 0, 0, 320, 204, 0, 1, 1, 2, 3, 9, 8, 7, 6, 10, 2, 0);
    const std::string before = s.AsString();
    const tNVSizes::BaseSizes base = s.baseSizes();
    s.rotate();
    EXPECT_EQ(s.AsString(), "200,300,480,640,7,-5,480,640,3,4,0,0,204,320,0,1,4,6,0,1,2,3,9,8,7,6,2,10,0");
    s.rotate();
    EXPECT_EQ(s.AsString(), before);
    EXPECT_EQ(s.baseSizes(), base);
    for (tNVSmartRect* r : {s.Frame.get(), s.Display.get(), s.Border.get(), s.Image.get(), s.Pan.get()})
        EXPECT_FALSE(r->KeepAR());
}

// ---------------------------------------------------------------- with the environment

TEST(SizesEnvironment, OptionListsAndBorderComeFromTheEnvironment) {
    tNVEnvironment env(nullptr);
    tNVSizes s(&env);
    EXPECT_EQ(s.environment(), &env);
    EXPECT_EQ(s.Image->GetOptions(), env.GetOptionList(0));
    EXPECT_EQ(s.Pan->GetOptions(), env.GetOptionList(1));
    EXPECT_EQ(s.Position->GetOptions(), env.GetOptionList(4));
    EXPECT_EQ(s.Frame->GetOptions(), env.GetOptionList(2));
    EXPECT_EQ(s.Border->GetOptions(), env.GetOptionList(3));
    EXPECT_EQ(s.CapPos->GetOptions(), env.GetOptionList(1));
    EXPECT_EQ(s.Display->GetOptions(), nullptr);
    EXPECT_EQ(s.Bevel->GetOptions(), nullptr);
    EXPECT_EQ(s.CapSize->GetOptions(), nullptr);
    EXPECT_EQ(s.Image->mytype, 0);
    EXPECT_EQ(s.Pan->mytype, 1);
    EXPECT_EQ(s.Position->mytype, 4);
    EXPECT_EQ(s.Frame->mytype, 2);
    EXPECT_EQ(s.Border->mytype, 3);
    EXPECT_EQ(s.CapPos->mytype, 5);
    EXPECT_EQ(s.CapSize->mytype, 6);
    EXPECT_EQ(s.Display->mytype, -1);

    s.Reset(800, 600);
    s.BorderX(10);
    ASSERT_GE(env.GetOptionList(0)->Count(), 7);
    ASSERT_GE(env.GetOptionList(1)->Count(), 5);
    EXPECT_EQ(s.getdesc(0), "Size = 820,600  (1:0.732).   Zoom = " + env.GetOptionList(0)->Get(6) +
                                ".   Pan = " + env.GetOptionList(1)->Get(4) + ".   Border size= 10");
    EXPECT_EQ(s.Image->GetText(), "800 * 600|" + env.GetOptionList(0)->Get(6));

    // ScaleDown with the environment uses its border setting.
    env.border = 0;
    s.EnvThumbBevel = [] { return 0; };
    // f = min(400 / 800, 300 / 600) = 0.5; frame 410 x 300; image 400 x 300;
    // borders max(0, (410 - 400) div 2) and max(0, 0).
    EXPECT_EQ(s.ScaleDown(400, 300, true, true),
              "400,300,400,300,0,0,800,600,0,0,0,0,410,300,0,0,9,6,0,0,0,0,0,0,0,0,5,0,0");
}

// ---------------------------------------------------------------- hostile texts

// Whatever a text holds, reading it and laying it out never raises or
// overflows, and what the record writes reads back to the same text.
TEST(SizesText, ArbitraryTextsReadLayOutAndSettle) {
    std::mt19937 rng(1221);
    const std::vector<std::string> pieces = {"0", "1", "-1", "9", "16", "800", "-800", "10000", "20000",
                                             "2147483647", "-2147483648", "", "x", "4", "6"};
    for (int round = 0; round < 1500; ++round) {
        std::string t;
        int n = static_cast<int>(rng() % 45);
        for (int i = 0; i < n; ++i) {
            if (i) t += ',';
            t += pieces[rng() % pieces.size()];
        }
        tNVSizes s(nullptr);
        s.AreaSize = [] { return TPoint{1024, 768}; };
        s.FromString(t);
        tNVSizes back(nullptr);
        back.FromString(s.AsString());
        EXPECT_EQ(back.AsString(), s.AsString()) << t;
        for (int m = 0; m <= 9; ++m) {
            s.SetImageMode(m);
            s.SetPanMode(m);
            s.SetPositionMode(m);
            s.SetCaptionMode(m);
        }
        s.DisplayX(static_cast<int>(rng() % 3000));
        s.BorderX(static_cast<int>(rng() % 40) - 20);
        s.FrameY(static_cast<int>(rng() % 3000));
        s.ReScale(2.0);
        s.ReScale(1.0);
        (void)s.GetSourceRect(true);
        (void)s.TranslatePointToImage(Point(5, 5));
        (void)s.ScaleDown(300, 200, true, false);
        (void)s.ScaleFull(1.5, 0.5);
        (void)s.getdesc(96);
        s.rotate();
    }
}
