// The face painter and the base panel, checked at the pixels the faces fix.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <set>
#include <string>

#include "controls/nvspeedBut.h"
#include "platform/base/Bitmap.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

using namespace orv;
using namespace orv::nvspeedBut;

namespace {

constexpr TColor kGrey = RGB(128, 128, 128);

class Painter : public ::testing::Test {
protected:
    void SetUp() override { ui::InstallBitmapCanvasFactory(); }

    static TBitmap face(int effect, int w, int h, TColor base = kGrey, bool lowered = false, int bevel = 1,
                        TColor ind = -1, int depth = 0, TColor bg = clWhite) {
        TBitmap b(w, h, TPixelFormat::pf24bit);
        b.Fill(bg);
        PaintEffect(effect, b.Canvas(), TRect{0, 0, w, h}, base, true, lowered, bevel, ind, depth);
        return b;
    }
    static std::string bytes(const TBitmap& b) {
        std::string s;
        for (int y = 0; y < b.Height(); ++y)
            for (int x = 0; x < b.Width(); ++x) s += std::to_string(b.GetPixel(x, y)) + ",";
        return s;
    }
    // Rings seen on the left column half way down: pixels until the fill.
    static int ringsFromLeft(const TBitmap& b, TColor fillColour) {
        int n = 0;
        while (n < b.Width() && b.GetPixel(n, b.Height() / 2) != fillColour) ++n;
        return n;
    }
};

}  // namespace

TEST_F(Painter, TintAddsToEachChannelAndClamps) {
    struct Case {
        TColor in;
        int delta;
        TColor out;
    } cases[] = {
        {RGB(10, 20, 30), 50, RGB(60, 70, 80)},
        {RGB(250, 100, 3), 10, RGB(255, 110, 13)},
        {RGB(250, 100, 3), -10, RGB(240, 90, 0)},
        {clBtnFace, 0, ColorToRGB(clBtnFace)},  // a system colour is resolved first
        {clWhite, 60, clWhite},
        {clBlack, -60, clBlack},
    };
    for (const auto& c : cases) EXPECT_EQ(TintColor(c.in, c.delta), c.out) << c.in << " " << c.delta;
}

TEST_F(Painter, RingCountFollowsTheDepth) {
    // Effect 10: n + 1 rings, then the fill. Depth 0 takes n from the height
    // (at most 9), depth d gives d - 1 but at least 1.
    struct Case {
        int effect, depth, height, rings;
    } cases[] = {
        {10, 0, 22, 10}, {10, 1, 22, 2}, {10, 2, 22, 2}, {10, 6, 22, 6},
        {12, 6, 22, 2},  // effects 12 and 13 allow at most 3
        {12, 4, 22, 4},
    };
    for (const auto& c : cases) {
        const TBitmap b = face(c.effect, 60, c.height, kGrey, false, 1, -1, c.depth);
        EXPECT_EQ(ringsFromLeft(b, kGrey), c.rings) << c.effect << " depth " << c.depth << " height " << c.height;
    }
}

TEST_F(Painter, RaisedRingsFadeInwardAndSwapWhenLowered) {
    const TBitmap up = face(10, 60, 22);
    EXPECT_EQ(up.GetPixel(0, 11), TintColor(kGrey, 50));   // outer top-left ring, largest contrast
    EXPECT_EQ(up.GetPixel(59, 11), TintColor(kGrey, -50));  // outer bottom-right ring
    EXPECT_EQ(up.GetPixel(9, 11), TintColor(kGrey, 5));     // innermost ring
    const TBitmap down = face(10, 60, 22, kGrey, true);
    EXPECT_EQ(down.GetPixel(0, 11), TintColor(kGrey, -50));
    EXPECT_EQ(down.GetPixel(59, 11), TintColor(kGrey, 50));
}

TEST_F(Painter, SunkenEffectsStartPlainAndGrowInward) {
    // Effect 8 is sunken whatever `lowered` says; the outer ring is the base.
    const TBitmap b = face(8, 40, 22, kGrey, false, 3);
    EXPECT_EQ(b.GetPixel(0, 11), kGrey);
    const int s = 50 / 3 + 1;
    EXPECT_EQ(b.GetPixel(1, 11), TintColor(kGrey, -s));
    EXPECT_EQ(b.GetPixel(38, 11), TintColor(kGrey, s));  // ring 1, right column
    // Effect 11 is its raised twin.
    const TBitmap r = face(11, 40, 22, kGrey, false, 3);
    EXPECT_EQ(r.GetPixel(1, 11), TintColor(kGrey, s));
    // No fill: the inside keeps what was there.
    EXPECT_EQ(b.GetPixel(20, 11), clWhite);
}

TEST_F(Painter, ZeroBevelOrNoRingsDrawsNothing) {
    const std::string blank = bytes(face(-1, 30, 22));
    for (int effect : {8, 11, 13}) {
        EXPECT_EQ(bytes(face(effect, 30, 22, kGrey, false, 0)), blank) << effect;
        EXPECT_EQ(bytes(face(effect, 30, 1, kGrey, false, 2)), bytes(face(-1, 30, 1))) << effect;
    }
}

TEST_F(Painter, RedAndLimeLightOnlyTheLed) {
    for (TColor ind : {kLedRed, kLedLime}) {
        const TBitmap b = face(4, 60, 22, kGrey, false, 1, ind);
        EXPECT_EQ(b.GetPixel(30, 11), kGrey);               // the face keeps its colour
        EXPECT_EQ(b.GetPixel(60 - 15 + 3, 1 + 3), ind);     // the LED, filled
        EXPECT_EQ(b.GetPixel(60 - 15, 1 + 3), clBlack);     // and outlined in black
    }
    // Any other indicator recolours the face and lights the LED in the same colour.
    const TBitmap blue = face(4, 60, 22, kGrey, false, 1, clBlue);
    EXPECT_EQ(blue.GetPixel(30, 11), clBlue);
    EXPECT_EQ(blue.GetPixel(48, 4), clBlue);
    // No indicator, no LED: the faces differ only in the LED's box.
    const TBitmap none = face(4, 60, 22), red = face(4, 60, 22, kGrey, false, 1, kLedRed);
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inLed = x >= 45 && x < 51 && y >= 1 && y < 7;
            if (!inLed) {
                EXPECT_EQ(none.GetPixel(x, y), red.GetPixel(x, y)) << x << "," << y;
            }
        }
    EXPECT_NE(none.GetPixel(48, 4), kLedRed);
    // Effect 5 puts it 4 pixels further right.
    const TBitmap five = face(5, 60, 22, kGrey, false, 1, kLedRed, 1);
    EXPECT_EQ(five.GetPixel(60 - 11 + 3, 4), kLedRed);
}

TEST_F(Painter, EveryEffectHasItsOwnDeterministicFace) {
    // Depth 6 tells the capped effects 12 and 13 from 10 and 11.
    std::set<std::string> faces;
    for (int effect = 0; effect <= 14; ++effect) {
        const std::string once = bytes(face(effect, 160, 22, kGrey, false, 2, clBlue, 6));
        EXPECT_EQ(once, bytes(face(effect, 160, 22, kGrey, false, 2, clBlue, 6))) << effect;
        EXPECT_TRUE(faces.insert(once).second) << effect;
    }
    EXPECT_EQ(faces.size(), 15u);
    // Out of range: nothing.
    EXPECT_EQ(bytes(face(15, 160, 22)), bytes(face(-1, 160, 22)));
}

TEST_F(Painter, DiscMarkSitsAtTheLeftAndCentred) {
    // Effect 1: an 8-pixel disc at x 0, centred vertically; nothing else drawn.
    const TBitmap b = face(1, 40, 22);
    const int y0 = (22 - 8) / 2;
    EXPECT_EQ(b.GetPixel(3, y0 + 3), TintColor(kGrey, 50));  // the filled disc in the light colour
    EXPECT_EQ(b.GetPixel(20, 11), clWhite);
    EXPECT_EQ(b.GetPixel(3, 2), clWhite);
    // Lowered, the colours change places.
    const TBitmap d = face(1, 40, 22, kGrey, true);
    EXPECT_EQ(d.GetPixel(3, y0 + 3), TintColor(kGrey, -50));
    // Effect 9 puts it at the bottom.
    const TBitmap nine = face(9, 40, 22);
    EXPECT_EQ(nine.GetPixel(3, 22 - 9 + 3), TintColor(kGrey, 50));
}

TEST_F(Painter, Effect14HasASunkenWindowAtTheRight) {
    const TBitmap b = face(14, 100, 22, kGrey, false, 1, clBlue);
    // The window spans Right - 26 .. Right - 6 and Top + 6 .. Bottom - 6; its
    // ring is sunken: dark on the top-left.
    EXPECT_EQ(b.GetPixel(100 - 26, 11), TintColor(clBlue, -50));
    EXPECT_EQ(b.GetPixel(100 - 7, 11), TintColor(clBlue, 50));
    // Inside it, rings in tints of the indicator.
    EXPECT_EQ(b.GetPixel(100 - 25, 11), TintColor(clBlue, 50));
}

TEST_F(Painter, DegenerateRectanglesDoNotFail) {
    ui::InstallBitmapCanvasFactory();
    TBitmap b(4, 4, TPixelFormat::pf24bit);
    for (int effect = -1; effect <= 15; ++effect)
        for (const TRect& r : {TRect{0, 0, 0, 0}, TRect{0, 0, 0, 22}, TRect{0, 0, 1, 1}, TRect{5, 5, 2, 2}})
            for (int bevel : {0, 1})
                PaintEffect(effect, b.Canvas(), r, kGrey, true, effect % 2 == 0, bevel, clBlue, 0);
    // The last call, an effect out of range, leaves the brush at its base: the indicator.
    EXPECT_EQ(b.Canvas().Brush.Color, clBlue);
}

namespace {
TColor at(const QImage& img, int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); }
}  // namespace

TEST_F(Painter, PanelFaceShineCaptionAndDots) {
    TForm form(nullptr);
    form.SetClientWidth(320);
    form.SetClientHeight(120);
    auto* p = new tnvpanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 300, 40);
    p->SetColor(kGrey);
    p->SetBevelOuter(TBevelCut::bvRaised);
    p->Effect = 0;
    p->shiny = true;
    form.Show();
    QImage img = p->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 0, 20), TintColor(kGrey, 50));  // effect 0's raised ring
    // The shine bands lighten part of the face; a black panel gets none.
    int lit = 0;
    for (int x = 12; x < 288; ++x) lit += at(img, x, 20) != kGrey ? 1 : 0;
    EXPECT_GT(lit, 10);
    p->SetColor(clBlack);
    p->SetBevelOuter(TBevelCut::bvNone);
    img = p->Widget()->grab().toImage();
    for (int x = 0; x < 300; x += 7) EXPECT_EQ(at(img, x, 20), clBlack) << x;

    p->setdots(2);
    img = p->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 3, 5), clRed);
    EXPECT_EQ(at(img, 10, 5), clRed);
    EXPECT_EQ(at(img, 17, 5), clBlack);
}

TEST_F(Painter, PanelWithoutOuterBevelStillDrawsItsInnerOneInsetByOne) {
    TForm form(nullptr);
    auto* p = new tnvpanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 50, 30);
    p->SetColor(kGrey);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetBevelInner(TBevelCut::bvLowered);
    p->Effect = 10;
    TBitmap b(50, 30, TPixelFormat::pf24bit);
    b.Fill(clWhite);
    p->PaintBitmap(b);
    EXPECT_EQ(b.GetPixel(0, 15), kGrey);                   // no outer effect at all
    EXPECT_EQ(b.GetPixel(1, 15), TintColor(kGrey, -50));   // the lowered inner ring
    EXPECT_EQ(b.GetPixel(48, 15), TintColor(kGrey, 50));
}

TEST_F(Painter, SplitterIsAPlainFaceOrARaisedTwoPixelBevel) {
    TForm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* s = new tnvsplitter(&form);
    s->SetParent(&form);
    s->SetWidth(8);
    s->SetColor(kGrey);
    form.Show();
    QImage img = s->Widget()->grab().toImage();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(img, x, 50), kGrey) << x;

    s->SetBeveled(true);
    img = s->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 0, 50), TintColor(kGrey, 50));
    EXPECT_EQ(at(img, 1, 50), TintColor(kGrey, 50));
    EXPECT_EQ(at(img, 4, 50), kGrey);
    EXPECT_EQ(at(img, 7, 50), TintColor(kGrey, -50));
    EXPECT_EQ(at(img, 6, 50), TintColor(kGrey, -50));
}

namespace {

// Pixels of `colour` in columns [x0, x1) of rows [0, rows).
int countIn(const QImage& img, int x0, int x1, int rows, TColor colour) {
    int n = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = x0; x < x1; ++x) n += at(img, x, y) == colour ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(Painter, RadioGroupFramesInTintsOfItsColourOrNotAtAll) {
    TForm form(nullptr);
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto* g = new TNVRadioGroup(&form);
    g->SetParent(&form);
    g->SetBounds(0, 0, 120, 80);
    g->SetColor(kGrey);
    g->Font.Color = clBlack;
    g->SetCaption("Wide");
    form.Show();
    const int mid = 60;

    // Etched: a light frame one pixel in, a dark one over it.
    QImage img = g->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 0, mid), TintColor(kGrey, -50));
    EXPECT_EQ(at(img, 1, mid), TintColor(kGrey, 50));
    EXPECT_EQ(at(img, 118, mid), TintColor(kGrey, -50));
    EXPECT_EQ(at(img, 119, mid), TintColor(kGrey, 50));
    EXPECT_EQ(at(img, 60, 78), TintColor(kGrey, -50));
    EXPECT_EQ(at(img, 60, 79), TintColor(kGrey, 50));
    EXPECT_EQ(countIn(img, 2, 8, 12, clBlack), 0);  // the caption starts at x 8
    EXPECT_GT(countIn(img, 8, 40, 12, clBlack), 0);

    // Without Ctl3D: one frame in the face colour itself.
    g->Ctl3D = false;
    g->SetColor(RGB(0, 0, 200));
    img = g->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 0, mid), RGB(0, 0, 200));
    EXPECT_EQ(at(img, 119, mid), RGB(0, 0, 200));

    // noborder: no frame, the caption at x 2.
    g->Ctl3D = true;
    g->SetColor(kGrey);
    g->noborder = true;
    g->Invalidate();
    img = g->Widget()->grab().toImage();
    EXPECT_EQ(at(img, 0, mid), kGrey);
    EXPECT_EQ(at(img, 1, mid), kGrey);
    EXPECT_EQ(at(img, 119, mid), kGrey);
    EXPECT_GT(countIn(img, 2, 8, 12, clBlack), 0);
}

TEST_F(Painter, RadioGroupStillChecksItsItems) {
    TForm form(nullptr);
    auto* g = new TNVRadioGroup(&form);
    g->SetParent(&form);
    g->noborder = true;
    int clicks = 0;
    g->OnClick = [&](TObject*) { ++clicks; };
    g->Items().Add("Normal");
    g->Items().Add("Large");
    g->SetItemIndex(1);
    EXPECT_EQ(g->ItemIndex(), 1);
    EXPECT_TRUE(g->Buttons(1)->Checked());
    EXPECT_EQ(clicks, 1);
}
