// The export stamp (logo and caption text on a published picture) and the
// free names of sized copies. Places are worked out by hand from the
// anchor rules; the copy chains are checked on real files, and no file may
// ever go missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVSizes.h"
#include "imaging/NVFormats.h"
#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// A stand-in bitmap reader: whatever the file holds, a 20 x 10 red logo
// whose two bottom-left pixels are blue (the automatic transparent colour).
class TFakeBmp : public TGraphic {
public:
    int Width() const override { return loaded_ ? 20 : 0; }
    int Height() const override { return loaded_ ? 10 : 0; }
    // The stream is not read, so a logo file may hold any text. Loading only switches the size
    // from 0 x 0 to 20 x 10.
    void LoadFromStream(TStream&) override { loaded_ = true; }
    void SaveToStream(TStream&) const override {}
    std::unique_ptr<TBitmap> ToBitmap() const override {
        auto b = std::make_unique<TBitmap>(20, 10);
        b->Fill(kRed);
        b->SetPixel(0, 9, kBlue);
        b->SetPixel(1, 9, kBlue);
        return b;
    }
    void AssignBitmap(const TBitmap&) override {}

private:
    bool loaded_ = false;
};

struct Box {
    // left and top start very high and right and bottom below zero, so the first hit replaces all
    // four through min and max. Without a hit right stays at -1, which is what empty() tests.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right/bottom inclusive
    bool empty() const { return right < 0; }
};

template <class Pred>
Box InkBox(const TBitmap& b, Pred ink) {
    Box box;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (ink(b.GetPixel(x, y))) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

// JPEG does not give colours back exactly, so red only has to be above 180 and the other two below
// 90, instead of 255, 0, 0.
bool Reddish(TColor c) {
    const int r = c & 0xFF, g = (c >> 8) & 0xFF, bl = (c >> 16) & 0xFF;
    return r > 180 && g < 90 && bl < 90;
}

class ExportStampTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::InstallBitmapCanvasFactory();
        RegisterImagingFormats();
        RegisterFileFormat("bmp", "Bitmap", [] { return std::make_unique<TFakeBmp>(); });
        AtomicWriteFile(dir.file("logo.bmp"), "fake");
        env.htmlpic = dir.file("logo.bmp");
        // The starting point is an opaque logo, margin 4, no text and a frame wide enough to be
        // stamped; a test changes what it is about.
        env.htmladdpic = true;
        env.htmlpicxpar = false;
        env.htmlmargin2 = 4;
        env.htmlusewatermark = false;
        sizes.Reset(640, 480);
    }
    void TearDown() override {
        ClearFileFormats();
        RegisterImagingFormats();
    }
    TBitmap White(int w, int h) {
        TBitmap b(w, h);
        b.Fill(clWhite);
        return b;
    }

    orvtest::TempDir dir;
    tNVEnvironment env{nullptr};
    tNVSizes sizes{nullptr};
};

}  // namespace

TEST(StampPlaceTest, NineAnchorsAndOutOfRangeValues) {
    // A 100 x 50 block on 640 x 480 with margin 4.
    const TPoint expect[9] = {{4, 4},     {270, 4}, {536, 4},   {4, 215},  {270, 215},
                              {536, 215}, {4, 426}, {270, 426}, {536, 426}};
    // pos % 3 is the column and pos / 3 the row. Across: the margin 4, then (640 - 100) / 2 = 270,
    // then 640 - 100 - 4 = 536. Down: 4, (480 - 50) / 2 = 215 and 480 - 50 - 4 = 426. The margin
    // plays no part in the middle places.
    for (int pos = 0; pos < 9; ++pos)
        EXPECT_EQ(tNVEnvironment::StampPlace(pos, 640, 480, 100, 50, 4), expect[pos]) << pos;
    // A value outside 0 to 8 is taken as place 0, the top left, instead of failing.
    for (int pos : {-1, 9, 1000})
        EXPECT_EQ(tNVEnvironment::StampPlace(pos, 640, 480, 100, 50, 4), expect[0]) << pos;
    // A block wider than the picture: the centre truncates towards zero.
    EXPECT_EQ(tNVEnvironment::StampPlace(4, 10, 10, 13, 13, 0), (TPoint{-1, -1}));
}

TEST_F(ExportStampTest, LogoLandsAtEachOfTheNinePlaces) {
    // A 20 x 10 logo on 100 x 60 with margin 4.
    const int xs[3] = {4, 40, 76}, ys[3] = {4, 25, 46};
    // The same rule gives (100 - 20) / 2 = 40 and 100 - 20 - 4 = 76 across, 25 and 46 down.
    for (int pos = 0; pos < 9; ++pos) {
        SCOPED_TRACE(pos);
        env.htmlpicalign = pos;
        // Set again on each pass, since ColorinBitMap clears it.
        env.publishing = true;
        TBitmap b = White(100, 60);
        env.ColorinBitMap(b, sizes);
        EXPECT_FALSE(env.publishing);
        const Box box = InkBox(b, [](TColor c) { return c != clWhite; });
        EXPECT_EQ(box.left, xs[pos % 3]);
        EXPECT_EQ(box.top, ys[pos / 3]);
        EXPECT_EQ(box.right, xs[pos % 3] + 19);
        EXPECT_EQ(box.bottom, ys[pos / 3] + 9);
        EXPECT_EQ(b.GetPixel(xs[pos % 3] + 5, ys[pos / 3] + 5), kRed);
        EXPECT_EQ(b.GetPixel(xs[pos % 3], ys[pos / 3] + 9), kBlue);
    }
}

TEST_F(ExportStampTest, TransparentLogoLeavesItsKeyColourOut) {
    env.htmlpicxpar = true;
    env.htmlpicalign = 0;
    env.publishing = true;
    TBitmap b = White(100, 60);
    env.ColorinBitMap(b, sizes);
    // The logo starts at (4, 4), so its bottom row 9 lands on y = 13. Its two blue pixels leave
    // the white picture showing, and red begins at x = 6.
    EXPECT_EQ(b.GetPixel(4, 13), clWhite);
    EXPECT_EQ(b.GetPixel(5, 13), clWhite);
    EXPECT_EQ(b.GetPixel(6, 13), kRed);
}

TEST_F(ExportStampTest, FrameOf300PixelsGetsNoStampButStillClearsPublishing) {
    // The limit applies to the width in the size record, not to the bitmap, which is 100 wide in
    // both passes: 300 gets no stamp, 301 does. publishing is cleared either way, so a skipped
    // stamp does not leave it on for the next picture.
    for (int frame : {300, 301}) {
        SCOPED_TRACE(frame);
        sizes.Reset(frame, 200);
        env.publishing = true;
        TBitmap b = White(100, 60);
        env.ColorinBitMap(b, sizes);
        EXPECT_FALSE(env.publishing);
        EXPECT_EQ(InkBox(b, [](TColor c) { return c != clWhite; }).empty(), frame == 300);
    }
    // Not publishing: nothing drawn either.
    sizes.Reset(640, 480);
    TBitmap b = White(100, 60);
    env.ColorinBitMap(b, sizes);
    EXPECT_TRUE(InkBox(b, [](TColor c) { return c != clWhite; }).empty());
}

TEST_F(ExportStampTest, LogoExtensionIsComparedAsWritten) {
    // An upper-case extension, two pieces of longer ones and none at all. The files are written
    // first, so a missing file cannot be the reason why no logo appears.
    for (const char* name : {"LOGO.BMP", "logo.jp", "logo.pe", "logo"}) {
        SCOPED_TRACE(name);
        AtomicWriteFile(dir.file(name), "fake");
        env.htmlpic = dir.file(name);
        env.publishing = true;
        TBitmap b = White(100, 60);
        EXPECT_NO_THROW(env.ColorinBitMap(b, sizes));
        EXPECT_TRUE(InkBox(b, [](TColor c) { return c != clWhite; }).empty());
    }
}

TEST_F(ExportStampTest, JpegLogoIsReadAndABrokenOneIsLeftOut) {
    TBitmap red(24, 16);
    red.Fill(kRed);
    TJPEGImage jpeg;
    jpeg.AssignBitmap(red);
    jpeg.SaveToFile(dir.file("logo.jpe"));
    env.htmlpic = dir.file("logo.jpe");
    // Place 8 is the bottom right, so the logo must cover 72, 40 to 95, 55.
    env.htmlpicalign = 8;
    env.publishing = true;
    TBitmap b = White(100, 60);
    env.ColorinBitMap(b, sizes);
    const Box box = InkBox(b, Reddish);
    EXPECT_EQ(box.left, 100 - 24 - 4);
    EXPECT_EQ(box.top, 60 - 16 - 4);
    EXPECT_EQ(box.right, 100 - 4 - 1);
    EXPECT_EQ(box.bottom, 60 - 4 - 1);

    AtomicWriteFile(dir.file("broken.jpg"), std::string("\xFF\xD8\xFF\xE0 not really", 16));
    env.htmlpic = dir.file("broken.jpg");
    env.htmlusewatermark = true;
    // Text is switched on too, to show that an unreadable logo costs only the logo: the text is
    // still drawn and publishing is still cleared.
    env.watermark = "MMMM";
    env.htmlshadow = true;
    env.publishing = true;
    TBitmap c = White(100, 60);
    EXPECT_NO_THROW(env.ColorinBitMap(c, sizes));
    EXPECT_FALSE(env.publishing);
    EXPECT_TRUE(InkBox(c, Reddish).empty());
    EXPECT_FALSE(InkBox(c, [](TColor k) { return k != clWhite; }).empty());  // the text still came
}

TEST_F(ExportStampTest, TextInkFallsInTheBandOfItsPosition) {
    env.htmladdpic = false;
    env.htmlusewatermark = true;
    env.watermark = "WW";
    env.htmlfontname = "Arial";
    env.htmlfontsize = 10;
    env.htmlshadow = true;
    env.htmlmargin1 = 2;
    const int W = 300, H = 150;
    for (int pos = 0; pos < 9; ++pos) {
        SCOPED_TRACE(pos);
        env.waterpos = pos;
        env.publishing = true;
        TBitmap b = White(W, H);
        env.ColorinBitMap(b, sizes);
        // Dark means that the three colour bytes add up to less than 384, about half of the 765 of
        // white, so pale pixels around the letters do not widen the box.
        const Box black =
            InkBox(b, [](TColor c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF) < 384; });
        ASSERT_FALSE(black.empty());
        const int cx = (black.left + black.right) / 2, cy = (black.top + black.bottom) / 2;
        // Cuts the picture into thirds of 100 x 50: a centre at x = 150 gives 150 * 3 / 300 = 1,
        // the middle column.
        EXPECT_EQ(cx * 3 / W, pos % 3) << cx;
        EXPECT_EQ(cy * 3 / H, pos / 3) << cy;
        EXPECT_LT(black.right - black.left, W / 3);
    }
}

TEST_F(ExportStampTest, TextBoxTakesThePictureColourOrTheBackgroundForBlack) {
    env.htmladdpic = false;
    env.htmlusewatermark = true;
    env.watermark = "Hi";
    env.htmlshadow = false;
    env.waterpos = 4;
    env.htmlmargin1 = 0;
    env.bgr = 0;
    env.bgg = 255;
    env.bgb = 0;
    struct Case {
        int r, g, b;
        TColor box;
    };
    // Blue 0, 0, 255 is used as it is and reads 0xFF0000, as red is the lowest byte. Pure black
    // counts as no choice, so the box takes bgr, bgg and bgb instead, which make 0x00FF00.
    for (const Case& c : {Case{0, 0, 255, kBlue}, Case{0, 0, 0, 0x00FF00}}) {
        sizes.red = c.r;
        sizes.green = c.g;
        sizes.blue = c.b;
        env.publishing = true;
        TBitmap b = White(200, 100);
        env.ColorinBitMap(b, sizes);
        EXPECT_FALSE(InkBox(b, [&](TColor k) { return k == c.box; }).empty()) << c.box;
    }
}

// ---------------------------------------------------------------- copy names

namespace {

class CopyNamesTest : public ::testing::Test {
protected:
    std::string Make(const std::string& name, const std::string& content) {
        AtomicWriteFile(dir.file(name), content);
        return dir.file(name);
    }
    std::string Content(const std::string& name) { return ReadFileBytes(dir.file(name)); }
    orvtest::TempDir dir;
};

}  // namespace

TEST_F(CopyNamesTest, MissingNameIsItsOwnFreeName) {
    std::string out;
    // The answer goes into out. The flag says whether existing files are moved to free the given
    // name, and the last number limits the depth of the copy chain. While the name is not taken,
    // neither matters.
    tNVEnvironment::GetNextClearVersion(dir.file("x.jpg"), false, out, 10);
    EXPECT_EQ(out, dir.file("x.jpg"));
    tNVEnvironment::GetNextClearVersion(dir.file("x.jpg"), true, out, 3);
    EXPECT_EQ(out, dir.file("x.jpg"));
}

TEST_F(CopyNamesTest, CandidatesNestAsTheChainGrows) {
    Make("X.jpg", "0");
    std::string out;
    tNVEnvironment::GetNextClearVersion(dir.file("X.jpg"), false, out, 10);
    EXPECT_EQ(out, dir.file("Sized Copy of X.jpg"));
    // The next name is built on the last one taken, so the prefixes pile up, and numbering starts
    // at 1 after the plain "Sized Copy of".
    Make("Sized Copy of X.jpg", "1");
    tNVEnvironment::GetNextClearVersion(dir.file("X.jpg"), false, out, 10);
    EXPECT_EQ(out, dir.file("Sized Copy (1) of Sized Copy of X.jpg"));

    Make("Sized Copy (4) of b.jpg", "b");
    tNVEnvironment::GetNextClearVersion(dir.file("Sized Copy (4) of b.jpg"), false, out, 10);
    EXPECT_EQ(out, dir.file("Sized Copy (5) of Sized Copy (4) of b.jpg"));

    // "Copy of" names lose their prefix; a "copy" base without "of " is kept.
    Make("Copy of c.jpg", "c");
    tNVEnvironment::GetNextClearVersion(dir.file("Copy of c.jpg"), false, out, 10);
    EXPECT_EQ(out, dir.file("Sized Copy of c.jpg"));
    Make("copyright.jpg", "r");
    tNVEnvironment::GetNextClearVersion(dir.file("copyright.jpg"), false, out, 10);
    EXPECT_EQ(out, dir.file("Sized Copy of copyright.jpg"));
}

TEST_F(CopyNamesTest, ShiftMovesEveryCopyOneStepAndFreesTheName) {
    Make("a.jpg", "first");
    Make("Sized Copy of a.jpg", "second");
    std::string out;
    // With the flag set the end of the chain has to move first: were a.jpg moved before it,
    // "first" would land on the file that still holds "second". The caller gets the original name
    // back, now free.
    tNVEnvironment::GetNextClearVersion(dir.file("a.jpg"), true, out, 3);
    EXPECT_EQ(out, dir.file("a.jpg"));
    EXPECT_FALSE(FileExists(dir.file("a.jpg")));
    EXPECT_EQ(Content("Sized Copy of a.jpg"), "first");
    EXPECT_EQ(Content("Sized Copy (1) of Sized Copy of a.jpg"), "second");
}

TEST_F(CopyNamesTest, AtTheDepthTheLastCopyMovesToAFreshNameInsteadOfBeingDeleted) {
    // most 2: a.jpg, S1, S2 exist; the file the chain would drop is S2.
    const std::string s1 = "Sized Copy of a.jpg", s2 = "Sized Copy (1) of Sized Copy of a.jpg";
    Make("a.jpg", "A");
    Make(s1, "B");
    Make(s2, "C");
    std::string out;
    // The chain is full at 2, so the prefix is not counted on. The number goes before the
    // extension instead, and without the flag no file moves.
    tNVEnvironment::GetNextClearVersion(dir.file("a.jpg"), false, out, 2);
    EXPECT_EQ(out, dir.file("Sized Copy (1) of Sized Copy of a (2).jpg"));
    EXPECT_EQ(Content(s2), "C");  // nothing deleted

    // Now C moves to that fresh name, B to the second copy and A to the first.
    tNVEnvironment::GetNextClearVersion(dir.file("a.jpg"), true, out, 2);
    EXPECT_EQ(out, dir.file("a.jpg"));
    EXPECT_FALSE(FileExists(dir.file("a.jpg")));
    EXPECT_EQ(Content(s1), "A");
    EXPECT_EQ(Content(s2), "B");
    EXPECT_EQ(Content("Sized Copy (1) of Sized Copy of a (2).jpg"), "C");
}

TEST_F(CopyNamesTest, NumberAboveTheDepthStillStopsTheChain) {
    Make("Sized Copy (7) of x.jpg", "7");
    Make("Sized Copy (8) of Sized Copy (7) of x.jpg", "8");
    std::string out;
    // The numbers start at 7, already past the depth of 3, so a stop that waited for exactly 3
    // would never come. The chain ends at copy 8, whose content goes to a fresh name before "7"
    // takes its place.
    tNVEnvironment::GetNextClearVersion(dir.file("Sized Copy (7) of x.jpg"), true, out, 3);
    EXPECT_EQ(out, dir.file("Sized Copy (7) of x.jpg"));
    EXPECT_EQ(Content("Sized Copy (8) of Sized Copy (7) of x.jpg"), "7");
    EXPECT_EQ(Content("Sized Copy (8) of Sized Copy (7) of x (2).jpg"), "8");
}

TEST_F(CopyNamesTest, DatabaseFilesAreNeverCutAtTheDepth) {
    const std::vector<std::string> chain = {"d.db", "Sized Copy of d.db",
                                            "Sized Copy (1) of Sized Copy of d.db",
                                            "Sized Copy (2) of Sized Copy (1) of Sized Copy of d.db"};
    // Makes the first three and leaves the last name free. Despite the depth of 1 all three move
    // one step along the chain, so name i ends up with content i - 1.
    for (size_t i = 0; i + 1 < chain.size(); ++i) Make(chain[i], std::to_string(i));
    std::string out;
    tNVEnvironment::GetNextClearVersion(dir.file("d.db"), true, out, 1);
    EXPECT_EQ(out, dir.file("d.db"));
    EXPECT_FALSE(FileExists(dir.file("d.db")));
    for (size_t i = 1; i < chain.size(); ++i) EXPECT_EQ(Content(chain[i]), std::to_string(i - 1)) << chain[i];
}

TEST_F(CopyNamesTest, FailedMoveIsReportedAndTheNameIsNotHandedOut) {
    Make("a.jpg", "A");
    // A folder in the way of the first copy name: the move cannot be made.
    ASSERT_TRUE(ForceDirectories(dir.file("Sized Copy of a.jpg")));
    // A marker: out may change only once the moves have succeeded, so after the throw it must
    // still hold this text.
    std::string out = "unchanged";
    // The folder does not count as an existing copy, so the chain is
    // [a.jpg, Sized Copy of a.jpg] and the move onto the folder fails.
    EXPECT_THROW(tNVEnvironment::GetNextClearVersion(dir.file("a.jpg"), true, out, 3), EInOutError);
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(Content("a.jpg"), "A");
}

TEST_F(CopyNamesTest, HugeNumberInTheNameDoesNotOverflow) {
    // This is the largest signed 32-bit number, so adding 1 needs a wider type to give 2147483648.
    Make("Sized Copy (2147483647) of z.jpg", "z");
    std::string out;
    tNVEnvironment::GetNextClearVersion(dir.file("Sized Copy (2147483647) of z.jpg"), false, out, 3);
    EXPECT_EQ(out, dir.file("Sized Copy (2147483648) of Sized Copy (2147483647) of z.jpg"));
}
