// The bitmap canvas against GDI's rules, pixel by pixel.
#include <gtest/gtest.h>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/QtCanvas.h"

using namespace orv;

namespace {

// Installs the canvas factory before each test, ahead of the first call to Canvas(). The tests
// draw on small bitmaps and then read the bitmap itself, either as a text map through picture() or
// pixel by pixel, so a drawing that never reached the bitmap's own bytes would show up.
class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override { ui::InstallBitmapCanvasFactory(); }

    static TBitmap white(int w, int h, TPixelFormat pf = TPixelFormat::pf24bit) {
        TBitmap b(w, h, pf);
        b.Fill(clWhite);
        return b;
    }
    // The picture as text, '#' for `ink`, '.' for anything else, one row per line.
    static std::string picture(const TBitmap& b, TColor ink) {
        std::string s;
        for (int y = 0; y < b.Height(); ++y) {
            for (int x = 0; x < b.Width(); ++x) s += b.GetPixel(x, y) == ink ? '#' : '.';
            s += '\n';
        }
        return s;
    }
};

}  // namespace

TEST_F(CanvasTest, LineToLeavesOutItsEndPixel) {
    TBitmap b = white(6, 6);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.MoveTo(1, 1);
    c.LineTo(5, 1);
    c.MoveTo(0, 5);
    // Goes one column right and one row up per step: (0,5), (1,4), (2,3), (3,2). The end (4,1) is
    // left out here too, but looks black because the first line already covers columns 1 to 4 of
    // that row.
    c.LineTo(4, 1);  // up-right diagonal
    EXPECT_EQ(picture(b, clBlack),
              "......\n"
              ".####.\n"
              "...#..\n"
              "..#...\n"
              ".#....\n"
              "#.....\n");
    // The pen stands on the end point although that pixel was not drawn, so a following LineTo
    // would begin by drawing it.
    EXPECT_EQ(c.PenPos(), Point(4, 1));
    // A polyline: every segment without its end, the joints drawn once.
    TBitmap p = white(5, 5);
    p.Canvas().Pen.Color = clBlack;
    // The first segment draws columns 0 to 3, the second starts with the joint (4,0) and stops
    // before (4,4). That is why the bottom row stays empty.
    p.Canvas().Polyline({Point(0, 0), Point(4, 0), Point(4, 4)});
    EXPECT_EQ(picture(p, clBlack),
              "#####\n"
              "....#\n"
              "....#\n"
              "....#\n"
              ".....\n");
}

TEST_F(CanvasTest, RectangleRightAndBottomEdgesExclusive) {
    TBitmap b = white(6, 6);
    TCanvas& c = b.Canvas();
    c.Pen.Color = clBlack;
    c.Brush.Color = clRed;
    // Covers columns and rows 0 to 3: the pen takes the outer ring and the brush the 2 x 2 pixels
    // inside it.
    c.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(picture(b, clBlack),
              "####..\n"
              "#..#..\n"
              "#..#..\n"
              "####..\n"
              "......\n"
              "......\n");
    EXPECT_EQ(b.GetPixel(1, 1), clRed);
    EXPECT_EQ(b.GetPixel(2, 2), clRed);
    EXPECT_EQ(b.GetPixel(4, 4), clWhite);
    // Without a pen GDI fills one pixel less.
    TBitmap n = white(6, 6);
    n.Canvas().Pen.Style = TPenStyle::psClear;
    n.Canvas().Brush.Color = clBlue;
    // With a pen this box would cover 1 to 4; without one the fill covers only 1 to 3.
    n.Canvas().Rectangle(1, 1, 5, 5);
    EXPECT_EQ(picture(n, clBlue),
              "......\n"
              ".###..\n"
              ".###..\n"
              ".###..\n"
              "......\n"
              "......\n");
}

TEST_F(CanvasTest, FillRectFrameRectAndStateCarriesOver) {
    TBitmap b = white(6, 6);
    TCanvas& c = b.Canvas();
    c.Brush.Color = clGreen;
    // Right and bottom are exclusive here as well: columns 2 to 4, rows 1 and 2. The pen takes no
    // part.
    c.FillRect(Rect(2, 1, 5, 3));
    EXPECT_EQ(picture(b, clGreen),
              "......\n"
              "..###.\n"
              "..###.\n"
              "......\n"
              "......\n"
              "......\n");
    // The brush stays green for the next call on the same canvas.
    EXPECT_EQ(b.Canvas().Brush.Color, clGreen);
    // Draws a border one pixel wide with the brush, not the pen. It runs along columns 0 and 3 and
    // rows 3 and 5, so (1,4) inside and (4,5) outside keep their white.
    b.Canvas().FrameRect(Rect(0, 3, 4, 6));
    EXPECT_EQ(b.GetPixel(0, 3), clGreen);
    EXPECT_EQ(b.GetPixel(3, 5), clGreen);
    EXPECT_EQ(b.GetPixel(1, 4), clWhite);
    EXPECT_EQ(b.GetPixel(4, 5), clWhite);
}

TEST_F(CanvasTest, XorPenTwiceRestoresTheBytes) {
    TBitmap b(9, 7, TPixelFormat::pf24bit);
    // A pattern that varies across the picture, so a change to a wrong pixel cannot hide in a
    // plain background.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) b.SetPixel(x, y, RGB(x * 25, y * 30, (x * y * 7) & 255));
    const TBitmap before(b);
    TCanvas& c = b.Canvas();
    c.Pen.Mode = TPenMode::pmXor;
    c.Pen.Color = RGB(0x55, 0xAA, 0x0F);
    // A clear brush keeps the insides of the closed shapes out of it; only the outlines are xored.
    c.Brush.Style = TBrushStyle::bsClear;
    // The same calls are made twice. Since (v ^ p) ^ p = v, the second pass undoes the first, even
    // where shapes cross, provided that each pass touches the same pixels the same number of
    // times.
    auto draw = [&] {
        c.MoveTo(0, 0);
        c.LineTo(8, 6);
        c.Rectangle(1, 1, 8, 6);
        c.Ellipse(0, 0, 9, 7);
        c.Polyline({Point(8, 0), Point(0, 6), Point(3, 6)});
    };
    draw();
    // A pixel on the line only is the original xor the pen.
    const TColor was = before.GetPixel(3, 2), now = b.GetPixel(3, 2);
    // At x = 3 the line stands at y = 3 * 6 / 8 = 2.25, which puts it in row 2.
    EXPECT_EQ(now, RGB(GetRValue(was) ^ 0x55, GetGValue(was) ^ 0xAA, GetBValue(was) ^ 0x0F));
    // The frame corner is xored once although two bands meet there.
    const TColor corner = before.GetPixel(1, 5);
    // Xoring the corner twice within one rectangle would cancel out and leave a gap in the frame.
    // The box ends before row 6, so its lower left corner is (1,5).
    EXPECT_EQ(b.GetPixel(1, 5), RGB(GetRValue(corner) ^ 0x55, GetGValue(corner) ^ 0xAA, GetBValue(corner) ^ 0x0F));
    draw();
    // Compares the whole picture, so a stray pixel anywhere fails the test and is named by its
    // position.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) ASSERT_EQ(b.GetPixel(x, y), before.GetPixel(x, y)) << x << "," << y;
    // pmNot inverts what is under the pen.
    c.Pen.Mode = TPenMode::pmNot;
    c.MoveTo(0, 3);
    c.LineTo(2, 3);
    // Xor with 0xFFFFFF flips all 24 colour bits. Column 2 is the line's end and so keeps its
    // colour.
    EXPECT_EQ(b.GetPixel(0, 3), before.GetPixel(0, 3) ^ 0xFFFFFF);
    EXPECT_EQ(b.GetPixel(2, 3), before.GetPixel(2, 3));
}

TEST_F(CanvasTest, TextOutOpaqueUnlessBrushClear) {
    TBitmap b(60, 30, TPixelFormat::pf24bit);
    b.Fill(clGreen);
    TCanvas& c = b.Canvas();
    c.Font.Name = "Arial";
    c.Font.Size = 12;  // 16 pixels
    c.Font.Color = clBlack;
    c.Brush.Color = clYellow;
    // The cell is measured, not written down as numbers, because the width depends on the font
    // that the system supplies for the name.
    const int w = c.TextWidth("W"), h = c.TextHeight("W");
    ASSERT_GT(w, 5);
    ASSERT_GE(h, 16);
    c.TextOut(2, 3, "W");
    // TextOut moves the pen to the right by the width of the text and keeps the top, ready for
    // more text on the same line.
    EXPECT_EQ(c.PenPos(), Point(2 + w, 3));
    int ink = 0, other = 0;
    for (int y = 3; y < 3 + h; ++y)
        for (int x = 2; x < 2 + w; ++x) {
            // Sorts each pixel of the cell into text colour, brush colour or neither. A blended
            // shade at the edge of a letter would land in the last group, which must stay empty.
            TColor p = b.GetPixel(x, y);
            if (p == clBlack) ++ink;
            else if (p != clYellow) ++other;
        }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(other, 0) << "text drawn with antialiasing";
    // These two pixels lie just left and just right of the cell, so the opaque background may not
    // spill over its sides.
    EXPECT_EQ(b.GetPixel(1, 3), clGreen);
    EXPECT_EQ(b.GetPixel(2 + w, 3), clGreen);
    // A space leaves only the background: the whole cell is the brush colour.
    TBitmap s(40, 30, TPixelFormat::pf24bit);
    s.Fill(clGreen);
    // The same font as above, so the height h measured there holds for this bitmap too.
    s.Canvas().Font = c.Font;
    s.Canvas().Brush.Color = clYellow;
    s.Canvas().TextOut(0, 0, "  ");
    EXPECT_EQ(s.GetPixel(0, 0), clYellow);
    // Row h - 1 is the last one of the cell and row h the first below it.
    EXPECT_EQ(s.GetPixel(0, h - 1), clYellow);
    EXPECT_EQ(s.GetPixel(0, h), clGreen);
    // With a clear brush the background stays.
    TBitmap t(40, 30, TPixelFormat::pf24bit);
    t.Fill(clGreen);
    t.Canvas().Font = c.Font;
    t.Canvas().Brush.Style = TBrushStyle::bsClear;
    t.Canvas().TextOut(0, 0, "  W");
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            TColor p = t.GetPixel(x, y);
            // No brush colour was chosen here, and a pixel that is neither background nor text
            // would mean the cell had been filled.
            ASSERT_TRUE(p == clGreen || p == clBlack) << x << "," << y;
        }
    EXPECT_EQ(t.GetPixel(0, 0), clGreen);
}

TEST_F(CanvasTest, CopyRectRasterOpsOnBytes) {
    TBitmap src(4, 2, TPixelFormat::pf24bit), dst(4, 2, TPixelFormat::pf24bit);
    src.Fill(RGB(0xF0, 0x0F, 0x3C));
    dst.Fill(RGB(0xAA, 0x55, 0xFF));
    dst.Canvas().CopyMode = TCopyMode::cmSrcAnd;
    dst.Canvas().CopyRect(Rect(0, 0, 2, 2), src.Canvas(), Rect(0, 0, 2, 2));
    // Each channel is combined by itself: 0xAA & 0xF0 = 0xA0, 0x55 & 0x0F = 0x05, 0xFF & 0x3C =
    // 0x3C.
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(0xA0, 0x05, 0x3C));
    EXPECT_EQ(dst.GetPixel(2, 0), RGB(0xAA, 0x55, 0xFF));  // outside dest
    dst.Canvas().CopyMode = TCopyMode::cmSrcInvert;
    dst.Canvas().CopyRect(Rect(2, 0, 4, 2), src.Canvas(), Rect(0, 0, 2, 2));
    // Columns 2 and 3 still held the first fill, so the xor gives 0xAA ^ 0xF0 = 0x5A, 0x55 ^ 0x0F
    // = 0x5A and 0xFF ^ 0x3C = 0xC3.
    EXPECT_EQ(dst.GetPixel(3, 1), RGB(0x5A, 0x5A, 0xC3));
    dst.Canvas().CopyMode = TCopyMode::cmSrcPaint;
    dst.Canvas().CopyRect(Rect(0, 0, 1, 1), src.Canvas(), Rect(0, 0, 1, 1));
    EXPECT_EQ(dst.GetPixel(0, 0), RGB(0xF0, 0x0F, 0x3C));  // 0xA0|0xF0, 0x05|0x0F, 0x3C|0x3C
    // The bytes themselves, blue first.
    EXPECT_EQ(dst.ScanLine(1)[3 * 3 + 0], 0xC3);
    // At three bytes a pixel, pixel 3 starts at byte 9 of the row; offset 2 within it is red.
    EXPECT_EQ(dst.ScanLine(1)[3 * 3 + 2], 0x5A);
    // Stretching doubles pixels (no smoothing).
    TBitmap two(2, 1, TPixelFormat::pf24bit);
    two.SetPixel(0, 0, clRed);
    two.SetPixel(1, 0, clBlue);
    TBitmap big(4, 1, TPixelFormat::pf32bit);
    // Each source pixel covers two columns. Smoothing would mix red and blue in columns 1 and 2.
    // The target has 32 bits and the source 24, so the colours must survive the change of format
    // too.
    big.Canvas().StretchDraw(Rect(0, 0, 4, 1), two);
    EXPECT_EQ(big.GetPixel(0, 0), clRed);
    EXPECT_EQ(big.GetPixel(1, 0), clRed);
    EXPECT_EQ(big.GetPixel(2, 0), clBlue);
    EXPECT_EQ(big.GetPixel(3, 0), clBlue);
}

TEST_F(CanvasTest, DrawSkipsTheTransparentColour) {
    TBitmap glyph(3, 1, TPixelFormat::pf24bit);
    glyph.SetPixel(0, 0, clRed);
    glyph.SetPixel(1, 0, clFuchsia);
    glyph.SetPixel(2, 0, clFuchsia);  // bottom-left is red, so set the key
    glyph.SetTransparent(true);
    glyph.SetTransparentColor(clFuchsia);
    TBitmap b = white(4, 1);
    // Placed at column 1, the glyph covers columns 1 to 3. Its two fuchsia pixels are skipped, so
    // the white below them stays.
    b.Canvas().Draw(1, 0, glyph);
    EXPECT_EQ(b.GetPixel(1, 0), clRed);
    EXPECT_EQ(b.GetPixel(2, 0), clWhite);
    EXPECT_EQ(b.GetPixel(3, 0), clWhite);
}

TEST_F(CanvasTest, PixelsAndOtherFormats) {
    TBitmap b = white(3, 3, TPixelFormat::pf32bit);
    b.Canvas().SetPixel(1, 2, clNavy);
    EXPECT_EQ(b.Canvas().GetPixel(1, 2), clNavy);
    EXPECT_EQ(b.GetPixel(1, 2), clNavy);
    // Reading outside the 3 x 3 bitmap gives clNone and is no error.
    EXPECT_EQ(b.Canvas().GetPixel(5, 5), clNone);
    // A 4-bit picture is drawn on a copy and written back through its palette.
    TBitmap p(4, 2, TPixelFormat::pf4bit);
    p.Fill(clWhite);
    p.Canvas().Brush.Color = clRed;
    p.Canvas().FillRect(Rect(1, 0, 3, 2));
    EXPECT_EQ(p.GetPixel(0, 0), clWhite);
    EXPECT_EQ(p.GetPixel(1, 1), clRed);
    EXPECT_EQ(p.GetPixel(3, 1), clWhite);
    // Two pixels share a byte, the left one in the high four bits, so the colours must have been
    // turned back into palette numbers: 0xF and 0x9.
    EXPECT_EQ(p.ScanLine(0)[0], 0xF9);  // white (15), red (9)
    // A resized bitmap is seen by the next call.
    p.SetSize(8, 2);
    // Column 7 exists only since the resize; a canvas still working on the old copy, 4 pixels
    // wide, would miss it. The red brush is kept from before.
    p.Canvas().FillRect(Rect(7, 1, 8, 2));
    EXPECT_EQ(p.GetPixel(7, 1), clRed);
    // System colours resolve.
    TBitmap s = white(1, 1);
    s.Canvas().Brush.Color = clBtnFace;
    s.Canvas().FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(s.GetPixel(0, 0), ColorToRGB(clBtnFace));
}

TEST_F(CanvasTest, PieRunsCounterClockwise) {
    TBitmap b = white(21, 21);
    TCanvas& c = b.Canvas();
    c.Pen.Style = TPenStyle::psClear;
    c.Brush.Color = clBlack;
    // From the east radial to the north one, counter-clockwise: the
    // upper-right quarter.
    c.Pie(0, 0, 21, 21, 20, 10, 10, 0);
    // The box is centred on (10,10), and the last four arguments are two points that give the
    // directions of the radials: (20,10) is east, (10,0) is north. One sample is taken from the
    // middle of each quarter.
    EXPECT_EQ(b.GetPixel(15, 5), clBlack);
    EXPECT_EQ(b.GetPixel(5, 5), clWhite);
    EXPECT_EQ(b.GetPixel(5, 15), clWhite);
    EXPECT_EQ(b.GetPixel(15, 15), clWhite);
    // Swapping the points gives the other three quarters.
    TBitmap o = white(21, 21);
    o.Canvas().Pen.Style = TPenStyle::psClear;
    o.Canvas().Brush.Color = clBlack;
    o.Canvas().Pie(0, 0, 21, 21, 10, 0, 20, 10);
    EXPECT_EQ(o.GetPixel(15, 5), clWhite);
    EXPECT_EQ(o.GetPixel(5, 5), clBlack);
    EXPECT_EQ(o.GetPixel(5, 15), clBlack);
    EXPECT_EQ(o.GetPixel(15, 15), clBlack);
}

TEST_F(CanvasTest, Frame3DCorners) {
    TBitmap b = white(4, 4);
    TRect r = Rect(0, 0, 4, 4);
    // The rectangle is passed by reference and comes back smaller by the width on each side, so a
    // second call with it would draw the next frame inside this one.
    ui::Frame3D(b.Canvas(), r, clRed, clBlack, 1);
    EXPECT_EQ(r, Rect(1, 1, 3, 3));
    // Red takes the top and left edges, black the bottom and right. The two shared corners, top
    // right and bottom left, go to black.
    EXPECT_EQ(picture(b, clRed),
              "###.\n"
              "#...\n"
              "#...\n"
              "....\n");
    EXPECT_EQ(picture(b, clBlack),
              "...#\n"
              "...#\n"
              "...#\n"
              "####\n");
    EXPECT_EQ(b.Canvas().Pen.Color, clBlack);  // left as last set
}

TEST(CanvasFactory, LinePixelsTable) {
    struct Case {
        TPoint a, b;
        std::vector<TPoint> want;
    };
    // The start is included and the end is not, so two equal points give no pixels. On the slope
    // from (0,0) to (4,2) y grows by a half per column: 0.5 at x = 1 goes to 1, and 1.5 at x = 3
    // goes to 2.
    const Case cases[] = {
        {Point(0, 0), Point(0, 0), {}},
        {Point(0, 0), Point(3, 0), {Point(0, 0), Point(1, 0), Point(2, 0)}},
        {Point(3, 0), Point(0, 0), {Point(3, 0), Point(2, 0), Point(1, 0)}},
        {Point(0, 0), Point(0, -2), {Point(0, 0), Point(0, -1)}},
        {Point(0, 0), Point(4, 2), {Point(0, 0), Point(1, 1), Point(2, 1), Point(3, 2)}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::LinePixels(c.a, c.b), c.want);
}

TEST_F(CanvasTest, ShapesStayInsideTheirBox) {
    // Ellipse, round rectangle and pie drawn in (1,1)-(9,7) touch columns 1..8
    // and rows 1..6 only, and reach each of those edges.
    for (int kind = 0; kind < 3; ++kind) {
        TBitmap b = white(11, 9);
        TCanvas& c = b.Canvas();
        c.Pen.Color = clBlack;
        // Pen and brush share one colour, so outline and filling count alike in the search for the
        // edges.
        c.Brush.Color = clBlack;
        if (kind == 0) c.Ellipse(1, 1, 9, 7);
        if (kind == 1) c.RoundRect(1, 1, 9, 7, 4, 4);
        if (kind == 2) c.Chord(1, 1, 9, 7, 9, 4, 9, 4);  // same points: the whole ellipse
        // The starting values lie outside the 11 x 9 picture. If nothing is drawn they stay as
        // they are and the checks below fail.
        int minX = 99, maxX = -1, minY = 99, maxY = -1;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x)
                if (b.GetPixel(x, y) == clBlack) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        EXPECT_EQ(minX, 1) << kind;
        EXPECT_EQ(maxX, 8) << kind;
        EXPECT_EQ(minY, 1) << kind;
        EXPECT_EQ(maxY, 6) << kind;
    }
    // A filled polygon with the pen: its vertices are drawn, right edge included.
    TBitmap p = white(6, 6);
    p.Canvas().Pen.Color = clBlack;
    p.Canvas().Brush.Color = clRed;
    // Unlike a rectangle's right and bottom, these points lie on the outline itself, so (4,4) is
    // drawn.
    p.Canvas().Polygon({Point(0, 0), Point(4, 0), Point(4, 4), Point(0, 4)});
    EXPECT_EQ(p.GetPixel(4, 4), clBlack);
    EXPECT_EQ(p.GetPixel(2, 2), clRed);
    EXPECT_EQ(p.GetPixel(5, 5), clWhite);
}

TEST_F(CanvasTest, TextRectClipsAndFillsItsRectangle) {
    TBitmap b(40, 30, TPixelFormat::pf24bit);
    b.Fill(clGreen);
    TCanvas& c = b.Canvas();
    c.Font.Size = 12;
    c.Font.Color = clBlack;
    c.Brush.Color = clYellow;
    // The rectangle is 7 columns wide, 2 to 8, too narrow for four such letters at this size, so
    // the text has to be clipped on the right.
    c.TextRect(Rect(2, 2, 9, 25), 2, 2, "WWWW");
    int ink = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const TColor p = b.GetPixel(x, y);
            // Matches the rectangle's rule: left and top belong to it, right and bottom do not.
            const bool inside = x >= 2 && x < 9 && y >= 2 && y < 25;
            if (!inside) {
                ASSERT_EQ(p, clGreen) << x << "," << y;
            } else {
                ASSERT_TRUE(p == clYellow || p == clBlack) << x << "," << y;
                ink += p == clBlack;
            }
        }
    // Some text must remain, otherwise a call that only filled the rectangle would pass.
    EXPECT_GT(ink, 5);
}
