// Text layout (DrawText, MinimizeName, font heights), clip regions and the
// row-wise copies of the bitmap canvas.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <tuple>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Region.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/QtRegion.h"

using namespace orv;

namespace {

// A canvas with a fixed-pitch font (7 pixels a character, 10 a line) that
// records its text calls and clip changes.
class MonoCanvas : public TCanvas {
public:
    // One recorded TextOut call. The clip is the one in force at the time of the call; an empty
    // rectangle stands for no clip at all. The defaulted comparison covers the four fields.
    struct Out {
        int x, y;
        std::string text;
        TRect clip;
        bool operator==(const Out&) const = default;
    };
    std::vector<Out> outs;
    // No value means unclipped, which is not the same as an empty rectangle, where nothing would
    // show.
    std::optional<TRect> clip;

    void LineTo(int, int) override {}
    void Polyline(const std::vector<TPoint>&) override {}
    void Polygon(const std::vector<TPoint>&) override {}
    void Rectangle(int, int, int, int) override {}
    void RoundRect(int, int, int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void Arc(int, int, int, int, int, int, int, int) override {}
    void Chord(int, int, int, int, int, int, int, int) override {}
    void Pie(int, int, int, int, int, int, int, int) override {}
    void FillRect(const TRect&) override {}
    void FrameRect(const TRect&) override {}
    // Moves the pen to the end of the text, as a real canvas does. "abc" at x 10 leaves the pen at
    // 31, so a DrawText that failed to put the pen back would be noticed.
    void TextOut(int x, int y, const std::string& t) override {
        outs.push_back({x, y, t, clip.value_or(TRect{})});
        penPos_ = TPoint{x + TextWidth(t), y};
    }
    void TextRect(const TRect&, int, int, const std::string&) override {}
    // Counts bytes, so widths in the tables can be worked out by hand: "abc" is 21 pixels, "alpha
    // beta" is 70.
    int TextWidth(const std::string& t) override { return 7 * static_cast<int>(t.size()); }
    int TextHeight(const std::string&) override { return 10; }
    TColor GetPixel(int, int) override { return clNone; }
    void SetPixel(int, int, TColor) override {}
    void Draw(int, int, const TBitmap&) override {}
    void StretchDraw(const TRect&, const TBitmap&) override {}
    void CopyRect(const TRect&, TCanvas&, const TRect&) override {}
    TRect ClipRect() override { return clip.value_or(TRect{0, 0, 1000, 1000}); }
    // Keeps just the bounding box and does not hold on to the region. Null removes the clip.
    void SetClipRegion(const TRegion* r) override {
        if (r)
            clip = r->Bounds();
        else
            clip.reset();
    }
    // With no clip set yet there is nothing to intersect with, so the rectangle becomes the clip
    // as it stands.
    void IntersectClipRect(const TRect& r) override { clip = clip ? IntersectRect(*clip, r) : r; }
    // Returns a new region owned by the caller, or null when unclipped. As the clip is always a
    // plain rectangle, passing the result back to SetClipRegion restores it exactly.
    std::unique_ptr<TRegion> ClipRegion() const override {
        return clip ? CreateRectRgn(clip->Left, clip->Top, clip->Right, clip->Bottom) : nullptr;
    }
};

class CanvasText : public ::testing::Test {
protected:
    // Runs ahead of each test body, so the factory is in place before a bitmap there is asked for
    // its canvas.
    void SetUp() override { ui::InstallBitmapCanvasFactory(); }
};

// The box of the pixels that are not `bg`; empty when there are none.
TRect inkBox(const TBitmap& b, TColor bg) {
    // Starts inside out, with left and top at the far edges and right and bottom at 0, so the
    // first differing pixel sets the four sides. A single pixel at (3, 4) gives {3, 4, 4, 5}.
    TRect r{b.Width(), b.Height(), 0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.GetPixel(x, y) != bg) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                // Right and bottom are exclusive, hence the added 1.
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    // Without ink the box is still inside out; the zero rectangle gives callers one plain empty
    // value.
    return r.IsEmpty() ? TRect{} : r;
}

}  // namespace

TEST_F(CanvasText, DrawTextLaysOutLinesByItsFlags) {
    using Lines = std::vector<std::tuple<int, int, std::string>>;
    struct Case {
        const char* text;
        TRect r;
        unsigned flags;
        Lines lines;  // x, y, text of each TextOut
        TRect calc;   // the rectangle DT_CALCRECT gives back
    };
    // "abc" is 21 wide and 10 high. Centred it starts at 10 + (100 - 21) / 2 = 49 and 20 + (40 -
    // 10) / 2 = 35; right and bottom give 110 - 21 = 89 and 60 - 10 = 50. The measured rectangle
    // keeps the top left corner whatever the alignment. Centred "gamma" is 35 wide, so it starts
    // at 35 / 2 = 17. For the ellipsis, 50 pixels hold seven characters: four letters and three
    // dots.
    const Case cases[] = {
        {"abc", {10, 20, 110, 60}, DT_LEFT, {{10, 20, "abc"}}, {10, 20, 31, 30}},
        {"abc", {10, 20, 110, 60}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, {{49, 35, "abc"}}, {10, 20, 31, 30}},
        {"abc", {10, 20, 110, 60}, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE, {{89, 50, "abc"}}, {10, 20, 31, 30}},
        // Vertical placement needs a single line.
        {"abc", {10, 20, 110, 60}, DT_VCENTER | DT_BOTTOM, {{10, 20, "abc"}}, {10, 20, 31, 30}},
        {"ab\r\ncd\nef", {0, 0, 100, 100}, DT_LEFT, {{0, 0, "ab"}, {0, 10, "cd"}, {0, 20, "ef"}}, {0, 0, 14, 30}},
        {"ab\r\ncd", {0, 0, 100, 100}, DT_SINGLELINE, {{0, 0, "abcd"}}, {0, 0, 28, 10}},
        // Word breaks: "alpha beta" fits 70 pixels, "gamma" goes below.
        {"alpha beta gamma", {0, 0, 70, 100}, DT_WORDBREAK, {{0, 0, "alpha beta"}, {0, 10, "gamma"}}, {0, 0, 70, 20}},
        {"alpha beta gamma", {0, 0, 70, 100}, DT_WORDBREAK | DT_CENTER,
         {{0, 0, "alpha beta"}, {17, 10, "gamma"}}, {0, 0, 70, 20}},
        // A word wider than the rectangle keeps a line of its own and widens the measure.
        {"a verylongword b", {0, 0, 30, 100}, DT_WORDBREAK, {{0, 0, "a"}, {0, 10, "verylongword"}, {0, 20, "b"}},
         {0, 0, 84, 30}},
        {"alpha beta", {0, 0, 500, 100}, DT_WORDBREAK, {{0, 0, "alpha beta"}}, {0, 0, 70, 10}},
        // Accelerator marks.
        {"&File && more", {0, 0, 200, 20}, DT_SINGLELINE, {{0, 0, "File & more"}}, {0, 0, 77, 10}},
        {"&File", {0, 0, 200, 20}, DT_SINGLELINE | DT_NOPREFIX, {{0, 0, "&File"}}, {0, 0, 35, 10}},
        {"abcdefghij", {0, 0, 50, 20}, DT_SINGLELINE | DT_END_ELLIPSIS, {{0, 0, "abcd..."}}, {0, 0, 49, 10}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " flags " + std::to_string(k.flags));
        MonoCanvas c;
        // Parks the pen at a spot that no row draws at, so the check below can tell that it came
        // back.
        c.MoveTo(3, 4);
        TRect r = k.r;
        // The return value is the height of the laid out lines, 10 for each. The rectangle goes in
        // as a variable because DT_CALCRECT writes to it; without that flag it must come back
        // unchanged.
        const int h = c.DrawText(k.text, r, k.flags);
        EXPECT_EQ(r, k.r);
        EXPECT_EQ(h, 10 * static_cast<int>(k.lines.size()));
        // Stops here on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(c.outs.size(), k.lines.size());
        for (size_t i = 0; i < k.lines.size(); ++i) {
            EXPECT_EQ(c.outs[i].x, std::get<0>(k.lines[i]));
            EXPECT_EQ(c.outs[i].y, std::get<1>(k.lines[i]));
            EXPECT_EQ(c.outs[i].text, std::get<2>(k.lines[i]));
            EXPECT_EQ(c.outs[i].clip, k.r);  // clipped to the rectangle while drawing
        }
        EXPECT_FALSE(c.clip.has_value());  // and the clip is given back
        EXPECT_EQ(c.PenPos(), Point(3, 4));
        // A second canvas, so that the empty record proves that measuring draws nothing.
        MonoCanvas m;
        TRect calc = k.r;
        // The rectangle is input as well as output: its width decides where DT_WORDBREAK splits
        // the lines.
        m.DrawText(k.text, calc, k.flags | DT_CALCRECT);
        EXPECT_TRUE(m.outs.empty());
        EXPECT_EQ(calc, k.calc);
    }
    // DT_NOCLIP draws without touching the clip; an existing clip comes back.
    MonoCanvas c;
    c.IntersectClipRect(Rect(0, 0, 500, 500));
    TRect r{0, 0, 10, 10};
    // The text is 21 pixels wide in a 10 pixel rectangle, and the record still shows the outer
    // clip.
    c.DrawText("abc", r, DT_NOCLIP);
    ASSERT_EQ(c.outs.size(), 1u);
    EXPECT_EQ(c.outs[0].clip, Rect(0, 0, 500, 500));
    // Without DT_NOCLIP the rectangle is intersected with the existing clip, so the smaller one is
    // in force during the call and the outer one afterwards.
    c.DrawText("abc", r, 0);
    EXPECT_EQ(c.outs[1].clip, Rect(0, 0, 10, 10));
    EXPECT_EQ(c.clip, Rect(0, 0, 500, 500));
}

TEST_F(CanvasText, DrawTextOnABitmapPlacesAndClipsItsInk) {
    TBitmap b(120, 40);
    b.Fill(clWhite);
    TCanvas& c = b.Canvas();
    c.Font.Size = 10;
    c.Font.Color = clBlack;
    // A clear brush leaves the background alone. A solid one would paint the text's cell, and
    // inkBox would measure that instead of the letters.
    c.Brush.Style = TBrushStyle::bsClear;
    // Measured rather than written as numbers, because the metrics depend on the fonts installed.
    const int tw = c.TextWidth("Hello"), th = c.TextHeight("Hello");
    TRect r{0, 0, 120, 40};
    c.DrawText("Hello", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const TRect ink = inkBox(b, clWhite);
    ASSERT_FALSE(ink.IsEmpty());
    // The same centring sum as in the table above, here with the measured size.
    const int x0 = (120 - tw) / 2, y0 = (40 - th) / 2;
    EXPECT_GE(ink.Left, x0);
    // One pixel of slack, since the ink of a glyph may reach slightly past its advance width.
    EXPECT_LE(ink.Right, x0 + tw + 1);
    EXPECT_GE(ink.Top, y0);
    EXPECT_LE(ink.Bottom, y0 + th);
    EXPECT_LT(ink.Left, x0 + 3);  // starts at the line's start, not somewhere else
    // Clipped to a rectangle narrower than the text; DT_NOCLIP runs past it.
    b.Fill(clWhite);
    // Half the width of the text, starting at 10, so that both edges of the clip can be checked.
    TRect narrow{10, 0, 10 + tw / 2, 40};
    c.DrawText("Hello", narrow, DT_SINGLELINE);
    EXPECT_LE(inkBox(b, clWhite).Right, narrow.Right);
    EXPECT_GE(inkBox(b, clWhite).Left, narrow.Left);
    b.Fill(clWhite);
    c.DrawText("Hello", narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(inkBox(b, clWhite).Right, narrow.Right);
    // Word break puts the second word on the second line.
    b.Fill(clWhite);
    // Two pixels more than one word needs, so a second word cannot fit beside it.
    TRect two{0, 0, c.TextWidth("Hello") + 2, 40};
    EXPECT_EQ(c.DrawText("Hello Hello", two, DT_WORDBREAK), 2 * c.TextHeight("Wg"));
    const TRect both = inkBox(b, clWhite);
    // Ink below the height of one line can only come from the second word.
    EXPECT_GT(both.Bottom, th);
    EXPECT_LE(both.Right, two.Right);
    // Opaque text fills its line behind the text with the brush.
    b.Fill(clWhite);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clYellow;
    TRect line{0, 0, 120, 40};
    c.DrawText("Hello", line, DT_SINGLELINE | DT_BOTTOM);
    // The single line sits at the bottom and its background reaches the last row, while row 0 lies
    // above it and stays white.
    EXPECT_EQ(b.GetPixel(1, 39), clYellow);
    EXPECT_EQ(b.GetPixel(1, 0), clWhite);
}

TEST_F(CanvasText, MinimizeNameDropsLeadingFoldersFirst) {
    struct Case {
        const char* name;
        int chars;  // room in characters of the mono canvas
        const char* expected;
    };
    // The full Unix path is 28 characters. Replacing "home" by "..." saves just one, so 27 already
    // fits; dropping "ann" as well gives 23, and "pictures" 14. Next the leading slash goes (13),
    // and then the dots, leaving the bare name. A drive such as "C:" is kept in the same way as
    // the leading slash, and the separator of the input is kept too.
    const Case cases[] = {
        {"/home/ann/pictures/beach.jpg", 40, "/home/ann/pictures/beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 28, "/home/ann/pictures/beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 27, "/.../ann/pictures/beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 23, "/.../pictures/beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 14, "/.../beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 13, ".../beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 12, "beach.jpg"},
        {"/home/ann/pictures/beach.jpg", 3, "beach.jpg"},  // the bare name even when wider
        {"C:\\Photos\\2026\\beach.jpg", 21, "C:\\...\\2026\\beach.jpg"},
        {"C:\\Photos\\2026\\beach.jpg", 16, "C:\\...\\beach.jpg"},
        {"C:\\Photos\\2026\\beach.jpg", 13, "...\\beach.jpg"},
        {"pictures/2026/beach.jpg", 18, ".../2026/beach.jpg"},
        {"pictures/2026/beach.jpg", 13, ".../beach.jpg"},
        {"/beach.jpg", 5, "beach.jpg"},
        {"beach.jpg", 2, "beach.jpg"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + " in " + std::to_string(k.chars));
        MonoCanvas c;
        // The room is an exact number of pixels, and a name that just fills it counts as fitting:
        // 28 characters need 196 and get 196.
        EXPECT_EQ(MinimizeName(k.name, c, 7 * k.chars), k.expected);
    }
    // On a real font the result fits.
    TBitmap b(10, 10);
    const std::string s = MinimizeName("/home/ann/pictures/holidays/2026/beach.jpg", b.Canvas(), 120);
    EXPECT_LE(b.Canvas().TextWidth(s), 120);
    EXPECT_NE(s.find("beach.jpg"), std::string::npos);
}

TEST_F(CanvasText, FontHeightSetsPixelsAndFollowsSize) {
    TFont f;
    f.Size = 12;
    // Negative heights give the character size without the leading. At 96 dots per inch 12 points
    // are 12 * 96 / 72 = 16 pixels.
    EXPECT_EQ(f.Height(), -16);
    f.SetHeight(-19);
    EXPECT_EQ(f.Height(), -19);
    // 19 * 72 / 96 is 14.25, rounded to 14 points.
    EXPECT_EQ(f.Size, 14);
    // 6 pixels would be 4.5 points, so the height cannot be recovered from a whole size and has to
    // be kept by itself.
    f.SetHeight(-6);  // not a whole point size: kept as asked
    EXPECT_EQ(f.Height(), -6);
    f.Size = 20;  // a new size wins over the height
    // 20 * 96 / 72 is 26.67, rounded to 27. The height of 6 set before must no longer count.
    EXPECT_EQ(f.Height(), -27);
    TBitmap b(10, 10);
    TCanvas& c = b.Canvas();
    c.Font.SetHeight(-30);
    const int big = c.TextHeight("Wg");
    c.Font.SetHeight(-15);
    const int small = c.TextHeight("Wg");
    EXPECT_GT(big, small + 10);
    // The cell includes the leading, so it is at least the 30 pixels asked for the characters.
    EXPECT_GE(big, 30);
    // A positive height is the whole cell.
    c.Font.SetHeight(24);
    // A range, because the font that fits into the cell may come out a little smaller than 24.
    EXPECT_LE(c.TextHeight("Wg"), 24);
    EXPECT_GE(c.TextHeight("Wg"), 20);
    EXPECT_EQ(c.TextExtent("Wg"), (TSize{c.TextWidth("Wg"), c.TextHeight("Wg")}));
}

TEST_F(CanvasText, ClipRegionsLimitEveryKindOfDrawing) {
    ui::InstallQtRegions();
    TBitmap b(40, 40);
    b.Fill(clWhite);
    TCanvas& c = b.Canvas();
    // A circle of radius 20 around (20, 20). The corners lie outside it, although they are inside
    // its bounding box.
    auto ellipse = CreateEllipticRgn(0, 0, 40, 40);
    c.SetClipRegion(ellipse.get());
    EXPECT_NE(c.ClipRegion(), nullptr);
    c.Brush.Color = clRed;
    c.FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(b.GetPixel(20, 20), clRed);
    EXPECT_EQ(b.GetPixel(1, 1), clWhite);
    EXPECT_EQ(b.GetPixel(38, 38), clWhite);
    c.SetPixel(0, 0, clBlack);
    EXPECT_EQ(b.GetPixel(0, 0), clWhite);
    // Narrowed to the left half: an xor line, a plain copy and a raster
    // operation all stop at x = 20.
    c.IntersectClipRect(Rect(0, 0, 20, 40));
    // ClipRect reports the bounding box of the clip, not its shape: the left half of the circle
    // spans 0 to 20 by 0 to 40.
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 20, 40));
    c.Pen.Mode = TPenMode::pmXor;
    c.Pen.Color = clWhite;
    c.MoveTo(0, 20);
    c.LineTo(40, 20);
    c.Pen.Mode = TPenMode::pmCopy;
    // Xor with white inverts the red that the fill left there; x 25 is beyond the cut and stays
    // red.
    EXPECT_EQ(b.GetPixel(10, 20), clRed ^ 0xFFFFFF);
    EXPECT_EQ(b.GetPixel(25, 20), clRed);
    TBitmap blue(40, 40);
    blue.Fill(clBlue);
    c.Draw(0, 30, blue);  // the row-wise copy
    EXPECT_EQ(b.GetPixel(10, 31), clBlue);
    // This point is inside the circle, so it is the narrowed rectangle alone that keeps the blue
    // out.
    EXPECT_EQ(b.GetPixel(25, 31), clRed);
    EXPECT_EQ(b.GetPixel(2, 39), clWhite);  // outside the ellipse
    c.CopyMode = TCopyMode::cmSrcInvert;
    // Equal sizes but a combining copy mode, so source and destination are mixed: red xor blue to
    // the left of 20, plain red to the right.
    c.CopyRect(Rect(0, 5, 40, 10), blue.Canvas(), Rect(0, 0, 40, 5));
    c.CopyMode = TCopyMode::cmSrcCopy;
    EXPECT_EQ(b.GetPixel(15, 7), clRed ^ clBlue);
    EXPECT_EQ(b.GetPixel(25, 7), clRed);
    c.Font.Color = clBlack;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clLime;
    // Starts inside the clip and runs on past x 20. With the solid brush its lime background would
    // show at x 25 if text ignored the clip.
    c.TextOut(10, 12, "WWWWWWWW");
    EXPECT_EQ(b.GetPixel(25, 14), clRed);
    c.SetClipRegion(nullptr);
    EXPECT_EQ(c.ClipRegion(), nullptr);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 40, 40));
    // The corner refused the black pixel earlier; with the clip gone it takes the lime brush.
    c.FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(b.GetPixel(0, 0), clLime);
    // A clip region that misses the bitmap: nothing is drawn.
    c.IntersectClipRect(Rect(100, 100, 120, 120));
    EXPECT_TRUE(c.ClipRect().IsEmpty());
    // An empty clip must mean that nothing is drawn. Taken for "no clip", it would turn the whole
    // bitmap lime.
    c.FillRect(Rect(0, 0, 40, 40));
    EXPECT_EQ(b.GetPixel(20, 20), clRed);
    c.SetClipRegion(nullptr);
}

TEST_F(CanvasText, PlainCopiesBetween24And32BitGoRowByRow) {
    const TPixelFormat formats[] = {TPixelFormat::pf24bit, TPixelFormat::pf32bit};
    for (TPixelFormat sf : formats)
        for (TPixelFormat df : formats) {
            SCOPED_TRACE(std::to_string(int(sf)) + " onto " + std::to_string(int(df)));
            TBitmap src(5, 4, sf);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 5; ++x) src.SetPixel(x, y, RGB(10 * x, 20 * y, 7));
            TBitmap dst(6, 6, df);
            dst.Fill(clWhite);
            if (df == TPixelFormat::pf32bit)
                for (int y = 0; y < 6; ++y)
                    for (int x = 0; x < 6; ++x) dst.ScanLine(y)[4 * x + 3] = 0x5A;
            // Source column 0 falls off the left edge, so columns 1 to 4 land on 0 to 3. Rows 0 to
            // 2 land on 3 to 5, and row 3 falls off the bottom.
            dst.Canvas().Draw(-1, 3, src);  // partly outside on the left and below
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 6; ++x) {
                    // Maps back to the source. As x starts at 0, sx is at least 1 and needs no
                    // lower check.
                    const int sx = x + 1, sy = y - 3;
                    const TColor want = sx < 5 && sy >= 0 && sy < 4 ? RGB(10 * sx, 20 * sy, 7) : clWhite;
                    EXPECT_EQ(dst.GetPixel(x, y), want) << x << "," << y;
                    if (df == TPixelFormat::pf32bit) {
                        // Holds for copied pixels and untouched ones alike.
                        EXPECT_EQ(dst.ScanLine(y)[4 * x + 3], 0x5A);
                    }
                }
            // CopyRect of equal sizes from a bitmap canvas takes the same path.
            TBitmap dst2(3, 2, df);
            dst2.Fill(clBlack);
            // Source (2, 1) lands on (1, 0) and source (3, 2) on (2, 1). Column 0 is outside the
            // destination rectangle and stays black.
            dst2.Canvas().CopyRect(Rect(1, 0, 3, 2), src.Canvas(), Rect(2, 1, 4, 3));
            EXPECT_EQ(dst2.GetPixel(0, 0), clBlack);
            EXPECT_EQ(dst2.GetPixel(1, 0), RGB(20, 20, 7));
            EXPECT_EQ(dst2.GetPixel(2, 1), RGB(30, 40, 7));
        }
    // Overlapping copies within one bitmap read everything first.
    TBitmap b(4, 1);
    for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, RGB(x, 0, 0));
    // Shifts the row right by one onto itself. Copying in place from left to right would spread
    // pixel 0 along the row, and the last pixel would read 0 instead of 2.
    b.Canvas().CopyRect(Rect(1, 0, 4, 1), b.Canvas(), Rect(0, 0, 3, 1));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(b.GetPixel(3, 0), RGB(2, 0, 0));
}
