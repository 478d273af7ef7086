// Image lists: glyphs by index, the bottom-left colour left out, the
// disabled image, the desktop's file-type icons.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <filesystem>

#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Panel.h"
#include "platform/ui/QtConvert.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Checks that an image list cuts bitmaps into cells of its own size, masks them by colour or by
// alpha, and draws a cell by index onto a bitmap or a widget's canvas. The drawing tests fill a
// target with one colour, draw, and read single pixels back: where the fill colour still shows,
// the glyph was transparent. The fixture installs the canvas factory before each test, ahead of
// any request for a bitmap's canvas. The last test looks at file-type icons instead and is skipped
// without an installed icon theme.
const TColor kLime = RGB(0, 255, 0);

/// 16 x 16: lime (the bottom-left colour) with a red square at 4..11 and one
/// more lime pixel inside it at (6, 6); a black pixel at (0, 0).
TBitmap glyph(TColor square = clRed) {
    TBitmap b(16, 16, TPixelFormat::pf24bit);
    b.Fill(kLime);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) b.SetPixel(x, y, square);
    b.SetPixel(6, 6, kLime);
    // Black at the top left and lime at the bottom left, (0, 15), tell the two corners apart: a
    // mask colour taken from the top left would drop this pixel and keep the lime.
    b.SetPixel(0, 0, clBlack);
    return b;
}

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override { ui::InstallBitmapCanvasFactory(); }
};

}  // namespace

TEST_F(ImageListTest, BottomLeftColourIsLeftOutWhenDrawn) {
    TImageList il;
    // clDefault names no mask colour, so the bitmap's own corner decides. The result is the index
    // of the first image added, 0 for an empty list.
    ASSERT_EQ(il.AddMasked(glyph(), clDefault), 0);
    ASSERT_EQ(il.Count(), 1);
    TBitmap target(40, 40, TPixelFormat::pf24bit);
    target.Fill(clBlue);
    il.Draw(target.Canvas(), 10, 10, 0);
    EXPECT_EQ(target.GetPixel(10 + 0, 10 + 0), clBlack);
    EXPECT_EQ(target.GetPixel(10 + 1, 10 + 1), clBlue);    // lime left out
    EXPECT_EQ(target.GetPixel(10 + 15, 10 + 15), clBlue);  // the bottom-right corner too
    EXPECT_EQ(target.GetPixel(10 + 4, 10 + 4), clRed);
    EXPECT_EQ(target.GetPixel(10 + 6, 10 + 6), clBlue);  // lime inside the square as well
    EXPECT_EQ(target.GetPixel(10 + 11, 10 + 11), clRed);
    EXPECT_EQ(target.GetPixel(10 + 12, 10 + 12), clBlue);
    EXPECT_TRUE(il.IsTransparent(0, 0, 15));
    EXPECT_FALSE(il.IsTransparent(0, 0, 0));
    il.Draw(target.Canvas(), 0, 0, 5);  // no such glyph: nothing drawn
    EXPECT_EQ(target.GetPixel(0, 0), clBlue);
}

TEST_F(ImageListTest, GlyphOnAWidgetKeepsTheFaceWhereTransparent) {
    TForm form(nullptr);
    auto* p = new TPanel(&form);
    p->SetParent(&form);
    p->SetBounds(0, 0, 40, 40);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetColor(clYellow);
    TImageList il;
    il.AddMasked(glyph(), clDefault);
    p->OnPaint = [&](TObject*) { il.Draw(p->Canvas(), 8, 8, 0); };
    form.Show();
    // grab() paints the panel and so runs OnPaint, which holds il and p by reference; both must
    // still exist here.
    const QImage img = p->Widget()->grab().toImage();
    auto at = [&](int x, int y) { return ui::FromQColor(QColor(img.pixel(x, y))); };
    EXPECT_EQ(at(8, 8), clBlack);
    EXPECT_EQ(at(9, 9), clYellow);
    EXPECT_EQ(at(12, 12), clRed);
    // Widget (14, 14) less the drawing origin (8, 8) is glyph (6, 6), the lime hole.
    EXPECT_EQ(at(14, 14), clYellow);
}

TEST_F(ImageListTest, AStripBitmapGivesOneGlyphPerCellEachMaskedByTheStripsCorner) {
    TImageList il;
    il.SetSize(8, 8);
    TBitmap strip(24, 8, TPixelFormat::pf24bit);
    strip.Fill(clWhite);
    strip.SetPixel(1, 1, clRed);
    strip.SetPixel(8 + 2, 2, clGreen);
    strip.SetPixel(16 + 3, 3, clBlue);
    // The strip is 24 wide and a cell 8, so one call adds 24 / 8 = 3 images. White, from the
    // strip's pixel (0, 7), masks all of them.
    ASSERT_EQ(il.AddMasked(strip, clDefault), 0);
    ASSERT_EQ(il.Count(), 3);
    TBitmap b;
    il.GetBitmap(1, b);
    EXPECT_EQ(b.Width(), 8);
    EXPECT_EQ(b.GetPixel(2, 2), clGreen);
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(b.GetPixel(0, 0), b.TransparentColor());
    TBitmap target(8, 8, TPixelFormat::pf24bit);
    target.Fill(clBlack);
    // Image 2 begins at x = 16 in the strip, so the blue pixel at x = 19 lands at x = 3.
    il.Draw(target.Canvas(), 0, 0, 2);
    EXPECT_EQ(target.GetPixel(3, 3), clBlue);
    EXPECT_EQ(target.GetPixel(1, 1), clBlack);
    il.Delete(0);
    EXPECT_EQ(il.Count(), 2);
    // Deleting closes the gap: two cells of 8 make a strip 16 wide, and the valid indexes are now
    // 0 and 1, so 2 throws.
    EXPECT_EQ(il.Strip().Width(), 16);
    EXPECT_THROW(il.Delete(2), EListError);
    EXPECT_THROW(il.GetBitmap(-1, b), EListError);
}

TEST_F(ImageListTest, DisabledImageIsTheShapeEmbossed) {
    TImageList il;
    il.AddMasked(glyph(), clDefault);
    TBitmap target(30, 30, TPixelFormat::pf24bit);
    target.Fill(clBlue);
    il.Draw(target.Canvas(), 5, 5, 0, false);
    const TColor hi = ColorToRGB(clBtnHighlight), lo = ColorToRGB(clBtnShadow);
    EXPECT_EQ(target.GetPixel(5 + 4, 5 + 4), lo);     // the shape in the shadow colour
    EXPECT_EQ(target.GetPixel(5 + 12, 5 + 12), hi);   // its highlight one down and right
    // The square's pixel (5, 5) casts its highlight one down and right, onto the hole at (6, 6).
    EXPECT_EQ(target.GetPixel(5 + 6, 5 + 6), hi);     // the hole takes the highlight of its neighbour...
    EXPECT_EQ(target.GetPixel(5 + 7, 5 + 7), lo);
    // Not (1, 1): the black pixel at (0, 0) belongs to the shape too, and its highlight falls
    // there.
    EXPECT_EQ(target.GetPixel(5 + 2, 5 + 2), clBlue);  // ...and the transparent parts stay
    EXPECT_EQ(target.GetPixel(5 + 13, 5 + 13), clBlue);
}

TEST_F(ImageListTest, PictureFilesWithAlphaMaskByAlpha) {
    orvtest::TempDir dir;
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(qRgba(0, 0, 0, 0));
    img.setPixel(1, 1, qRgba(255, 0, 0, 255));
    const std::string path = dir.file("g.png");
    ASSERT_TRUE(img.save(ui::ToQt(path)));
    TImageList il;
    il.SetSize(4, 4);
    // The cell size equals the picture's, so the file gives one image. Only (1, 1) has alpha 255;
    // the other pixels have 0.
    ASSERT_EQ(il.AddImageFile(path), 0);
    EXPECT_FALSE(il.IsTransparent(0, 1, 1));
    EXPECT_TRUE(il.IsTransparent(0, 0, 0));
    orvtest::WriteFile(dir.file("bad.png"), "not a picture");
    EXPECT_THROW(il.AddImageFile(dir.file("bad.png")), EInvalidGraphic);
    // The failed load added nothing; the one image is still that of g.png.
    EXPECT_EQ(il.Count(), 1);
}

TEST_F(ImageListTest, FileTypeIconsComeFromTheIconTheme) {
    if (!std::filesystem::exists("/usr/share/icons/Adwaita/index.theme")) GTEST_SKIP() << "no icon theme";
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("notes.txt"), "some text\n");
    QImage pic(8, 8, QImage::Format_RGB32);
    pic.fill(Qt::red);
    ASSERT_TRUE(pic.save(ui::ToQt(dir.file("photo.png"))));
    TBitmap text, picture;
    // clFuchsia stands behind the icon, so any other colour in the result counts as drawn.
    ASSERT_TRUE(GetFileTypeIcon(dir.file("notes.txt"), 32, text, clFuchsia));
    ASSERT_TRUE(GetFileTypeIcon(dir.file("photo.png"), 32, picture, clFuchsia));
    ASSERT_EQ(text.Width(), 32);
    int drawn = 0, differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (text.GetPixel(x, y) != clFuchsia) ++drawn;
            if (text.GetPixel(x, y) != picture.GetPixel(x, y)) ++differ;
        }
    EXPECT_GT(drawn, 100);
    EXPECT_GT(differ, 20);  // a picture and a text file get different icons
}
