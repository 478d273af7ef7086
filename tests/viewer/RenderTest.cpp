// The render pipeline against the same effects applied by hand, the shape,
// caption, calendar and red-eye steps at pixels, the crop view and the
// re-render decision.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "collection/NVCalendar.h"
#include "collection/NVEffects.h"
#include "collection/NVRedEye.h"
#include "collection/NVSizes.h"
#include "imaging/NVPixFX.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/imaging/PixTestSupport.h"
#include "viewer/NVRender.h"

using namespace orv;
using orvtest::Get;
using orvtest::Px;

namespace {

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::InstallBitmapCanvasFactory(); }

    /// A 120 x 90 picture shown at 160 x 120 through a 100 x 80 display
    /// panned by (-20, -10), with a border of `border`.
    void layout(int border) {
        sizes.SetAll(100, 80, 160, 120, -20, -10, 120, 90, 0, 0, 0, 0, 100 + 2 * border, 80 + 2 * border, 0, 1, 0,
                     0, 0, 0, 0, 0, 0, border, border, 0);
    }
    tNVRenderInput input() {
        tNVRenderInput in;
        in.source = source.get();
        in.sizes = &sizes;
        in.effects = &effects;
        in.redeyes = &redeyes;
        in.background = RGB(10, 200, 30);
        in.bevelStyle = 11;
        in.outerBevel = true;
        in.bevelRaised = false;
        return in;
    }

    std::unique_ptr<TNVPixBuf> source = orvtest::Tagged(120, 90);
    tNVSizes sizes{nullptr};
    tnvEffects effects;
    tNVRedEyeList redeyes;
};

struct OrderCase {
    const char* name;
    const char* effects;  // the effects record's text
    int border;
    bool redeye;
};

class RenderOrderTest : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

// The pipeline gives exactly what the effects give applied one after the
// other through the effects library, in the pipeline's order.
TEST_P(RenderOrderTest, EqualsTheEffectsAppliedByHandInOrder) {
    const OrderCase& c = GetParam();
    layout(c.border);
    effects.FromString(c.effects);
    if (c.redeye) {
        redeyes.Add(std::make_unique<tNVRedEye>(30, 20, 24, 18, 40, 28, 5, 0));
        redeyes.Add(std::make_unique<tNVRedEye>(70, 50, 12, 12, 10, 30, -5, 1));
    }
    tNVRenderInput in = input();
    auto got = Render(in);

    // By hand.
    const TRect S = sizes.GetSourceRect(true);
    const int FW = sizes.Frame->width(), FH = sizes.Frame->height();
    const int b = std::abs(sizes.Border->width());
    auto d = std::make_unique<TNVPixBuf>(FW, FH);
    source->SmoothResizeRect(*d, S.Left, S.Top, S.Right, S.Bottom, b, b, FW - b, FH - b);
    if (effects.sat) NVPixFX::Saturation(*d, effects.sat + 255);
    if (effects.incr || effects.incg || effects.incb || effects.contrast || effects.bright)
        NVPixFX::ColorAdjust(*d, effects.incr, effects.incg, effects.incb, effects.bright, effects.contrast,
                             effects.getval(0));
    if (effects.sharp > 0) NVPixFX::Sharpen(*d, effects.sharp);
    if (effects.sharp < 0) NVPixFX::SplitBlur(*d, -effects.sharp);
    const double r = 160.0 / 120.0;
    for (const auto& f : redeyes.rilist)
        NVPixFX::RedEyeFix(*d, int(Trunc((f->posn->width() - S.Left) * r)), int(Trunc((f->posn->height() - S.Top) * r)),
                           int(Trunc(f->size->width() * r)), int(Trunc(f->size->height() * r)), f->threshold,
                           f->darkness, f->bluegreen, f->filter);
    if (effects.getval(1)) {
        const int cx = d->Width() / 2, cy = d->Height() / 2;
        d = NVPixFX::Straighten(std::move(d), cx, cy, effects.getval(1));
    }
    if (effects.other1) NVPixFX::EdgeEffect(*d, effects.other1, in.background, Rect(b, b, d->Width() - b, d->Height() - b));
    if (b) NVPixFX::Bevel(*d, in.background, b, 11, true, true);
    if (effects.angle) d = NVPixFX::Rotate(std::move(d), effects.angle);
    if (effects.angle2) d = NVPixFX::TiltHorz(std::move(d), effects.angle2);
    if (effects.angle3) d = NVPixFX::TiltVert(std::move(d), effects.angle3);

    EXPECT_TRUE(orvtest::SamePixels(*got, *d));
    if (std::string(c.effects).empty()) return;
    // The effects did something: the result is not the plain resample.
    tnvEffects plain;
    in.effects = &plain;
    in.redeyes = nullptr;
    auto bare = Render(in);
    EXPECT_FALSE(orvtest::SamePixels(*got, *bare));
}

// Effects text order: incr, incg, incb, angle, orient, contrast, bright, sat,
// sharp, radius, shape, other1, pshape, depth, vertices, angle2, angle3,
// three carried values, then the further values (0 curve type, 1
// straightening).
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderOrderTest,
    ::testing::Values(OrderCase{"sizes_only", "", 0, false},
                      OrderCase{"colour_and_focus", "10,-5,3,0,0,40,12,-60,2,0,0,0,0,0,0,0,0,0,0,0,3", 0, false},
                      OrderCase{"blur_border_edging", "0,0,0,0,0,0,0,20,-3,0,0,67,0,0,0,0,0,0,0,0", 6, false},
                      OrderCase{"redeye_straighten_rotate", "0,0,0,30,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-12", 4, true},
                      OrderCase{"everything", "5,5,5,15,0,20,-8,30,1,0,0,35,0,0,0,20,-10,0,0,0,1,8", 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, ShapeWithABorderIsClippedIntoThePicture) {
    layout(5);
    effects.pshape = 2;
    auto d = Render(input());
    // Just inside the border at a corner: outside the ellipse, background.
    EXPECT_EQ(Get(*d, 6, 6), (Px{30, 200, 10}));
    // The centre keeps the picture: not the background.
    EXPECT_NE(Get(*d, d->Width() / 2, d->Height() / 2), (Px{30, 200, 10}));
}

TEST_F(RenderTest, ShapeWithoutBorderOrAngleIsLeftToTheWindow) {
    layout(0);
    effects.pshape = 2;
    auto shaped = Render(input());
    effects.pshape = 0;
    auto plain = Render(input());
    EXPECT_TRUE(orvtest::SamePixels(*shaped, *plain));
}

TEST_F(RenderTest, RoundedCornerAbove50IsStoredBackAs50) {
    layout(5);
    effects.pshape = 1;
    effects.radius = 80;
    auto d = Render(input());
    EXPECT_EQ(effects.radius, 50);
    EXPECT_EQ(Get(*d, 5, 5), (Px{30, 200, 10}));
}

// A fix that starts left of and above the display buffer still removes the
// red of the part that lies on it.
TEST_F(RenderTest, RedEyeFixPartlyOutsideTheBufferIsClipped) {
    sizes.SetAll(60, 60, 60, 60, 0, 0, 60, 60, 0, 0, 0, 0, 60, 60, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    source = std::make_unique<TNVPixBuf>(60, 60);
    orvtest::Fill(*source, Px{20, 20, 220});
    redeyes.Add(std::make_unique<tNVRedEye>(-10, -10, 30, 30, 10, 30, 0, 0));
    auto d = Render(input());
    EXPECT_LT(Get(*d, 10, 10).r, 200);  // fixed
    EXPECT_EQ(Get(*d, 40, 40), (Px{20, 20, 220}));  // outside the fix
}

TEST_F(RenderTest, OverlaysBeyondTheBufferAreLeftOutNotWrittenPast) {
    sizes.SetAll(100, 80, 100, 80, 0, 0, 100, 80, 0, 0, 0, 0, 100, 80, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    source = orvtest::Tagged(100, 80);
    tNVCalendar cal(3, 2026, 0, 0, 60, 50, 20, RGB(255, 255, 255), RGB(0, 0, 255));
    effects.calendar = &cal;
    tNVRenderInput in = input();
    in.caption.text = "Hello";
    in.caption.transparent = true;
    in.caption.font.Size = 20;
    in.caption.colour = RGB(255, 255, 0);
    in.caption.boxWidth = 300;
    in.caption.height = 40;
    in.caption.pos = TPoint{-10, -10};
    redeyes.Add(std::make_unique<tNVRedEye>(90, 70, 500, 500, 10, 30, 0, 0));
    auto d = Render(in);
    ASSERT_EQ(d->Width(), 100);
    // The calendar reaches the buffer's bottom-right corner: covered there.
    EXPECT_NE(Get(*d, 99, 79), orvtest::Tag(99, 79));
    // Far from caption and calendar the picture is untouched.
    EXPECT_EQ(Get(*d, 20, 60), orvtest::Tag(20, 60));
}

TEST_F(RenderTest, TransparentCaptionIsBlendedIntoThePicture) {
    sizes.SetAll(200, 100, 200, 100, 0, 0, 200, 100, 0, 0, 0, 0, 200, 100, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    source = std::make_unique<TNVPixBuf>(200, 100);
    orvtest::Fill(*source, Px{0, 0, 0});
    tNVRenderInput in = input();
    in.caption.text = "WWWW";
    in.caption.transparent = true;
    in.caption.font.Size = 30;
    in.caption.font.Style = fsBold;
    in.caption.colour = RGB(255, 255, 255);
    in.caption.boxWidth = 200;
    in.caption.height = 60;
    in.caption.pos = TPoint{10, 20};
    auto d = Render(in);
    int white = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 200; ++x) white += Get(*d, x, y) == Px{255, 255, 255};
    EXPECT_GT(white, 50);
    EXPECT_EQ(Get(*d, 5, 5), (Px{0, 0, 0}));  // outside the box
    // A thumbnail cell and an opaque caption draw nothing.
    in.thumb = true;
    EXPECT_TRUE(orvtest::SamePixels(*Render(in), *source));
    in.thumb = false;
    in.caption.transparent = false;
    EXPECT_TRUE(orvtest::SamePixels(*Render(in), *source));
}

TEST_F(RenderTest, CropViewDimsOutsideTheVisibleRectangleOnly) {
    layout(0);
    const TRect V = VisibleRect(sizes);
    EXPECT_EQ(V, Rect(20, 10, 120, 90));
    auto whole = RenderCrop(*source, sizes, true, V);
    ASSERT_EQ(whole->Width(), 160);
    TNVPixBuf scaled(160, 120);
    source->SmoothResize(scaled);
    EXPECT_EQ(Get(*whole, 50, 50), Get(scaled, 50, 50));
    const Px s = Get(scaled, 5, 5), g = Get(*whole, 5, 5);
    EXPECT_EQ(g.r, 128 + int(std::floor(120.0 * (s.r - 128) / 256.0)));
    EXPECT_NE(g, s);
    // Without work the source itself is the view.
    sizes.SetAll(100, 80, 120, 90, 0, 0, 120, 90, 0, 0, 0, 0, 100, 80, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    auto copy = RenderCrop(*source, sizes, false, VisibleRect(sizes));
    EXPECT_EQ(copy->Width(), 120);
    EXPECT_EQ(Get(*copy, 30, 30), Get(*source, 30, 30));
}

TEST_F(RenderTest, NeedsWorkOnlyWhenThePictureCannotShowAsItIs) {
    sizes.SetAll(100, 80, 120, 90, 0, 0, 120, 90, 0, 0, 0, 0, 100, 80, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    tNVRenderCaption none;
    EXPECT_FALSE(NeedsWork(sizes, effects, 0, none, 0, 0));
    EXPECT_TRUE(NeedsWork(sizes, effects, 1, none, 0, 0));   // red-eye fixes
    EXPECT_TRUE(NeedsWork(sizes, effects, 0, none, 20, 0));  // a corner at the last render
    tNVRenderCaption drawn;
    drawn.text = "x";
    drawn.embossed = true;
    EXPECT_TRUE(NeedsWork(sizes, effects, 0, drawn, 0, 0));
    effects.setval(1, 3);
    EXPECT_TRUE(NeedsWork(sizes, effects, 0, none, 0, 0));
    effects.setval(1, 0);
    sizes.SetAll(100, 80, 240, 180, 0, 0, 120, 90, 0, 0, 0, 0, 100, 80, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(NeedsWork(sizes, effects, 0, none, 0, 0));
}

TEST_F(RenderTest, RendersAgainOnlyWhenSomethingThatShowsChanged) {
    tNVRenderState st;
    TNVPixBuf display(100, 80);
    const TRect V = Rect(0, 0, 100, 80);
    st.lastVisible = V;
    st.lastEffects = "1,2";
    EXPECT_FALSE(st.MustRerender(false, "1,2", 0, &display, 100, 80, V));
    EXPECT_TRUE(st.MustRerender(true, "1,2", 0, &display, 100, 80, V));
    EXPECT_TRUE(st.MustRerender(false, "1,3", 0, &display, 100, 80, V));
    EXPECT_TRUE(st.MustRerender(false, "1,2", 1, &display, 100, 80, V));
    EXPECT_TRUE(st.MustRerender(false, "1,2", 0, &display, 101, 80, V));
    EXPECT_TRUE(st.MustRerender(false, "1,2", 0, &display, 100, 80, Rect(1, 0, 100, 80)));
    EXPECT_TRUE(st.MustRerender(false, "1,2", 0, nullptr, 100, 80, V));
    st.rerenderMark = true;
    EXPECT_TRUE(st.MustRerender(false, "1,2", 0, &display, 100, 80, V));
}

}  // namespace
