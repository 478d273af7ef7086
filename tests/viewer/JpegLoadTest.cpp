// JPEG sizes read without decoding, the cell reduction rule and the decode
// for a pane, measured by the decoded size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/jpegex.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "platform/ui/BitmapCanvas.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVJpegLoad.h"

using namespace orv;

namespace {

// These tests write JPEG files into a temporary directory, either encoded through TJPEGImage or
// put together byte by byte from the marker strings below, and check what the size readers and the
// pane loader make of them. The marker walk, the byte scan and the decoded-size reader run on the
// same files, so where they differ shows which route gives the answer. LoadJPEGScaled is then
// checked for the reduction it picks, the size of the picture it returns and the files it refuses.
// Size readers report failure with false, while the loader throws.
class JpegLoadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::InstallBitmapCanvasFactory(); }

    /// A real JPEG file of w x h (grey ramp), progressive when asked.
    std::string makeJpeg(const std::string& name, int w, int h, bool progressive = false) {
        // The loop fills 3 * w bytes a row, three to a pixel, so x counts bytes and not pixels.
        // The values wrap at 256: byte 255 of row 0 is 255, the same byte of row 1 is 0.
        TBitmap b(w, h);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = b.ScanLine(y);
            for (int x = 0; x < 3 * w; ++x) row[x] = uint8_t((x + y) & 255);
        }
        TJPEGImage j;
        j.ProgressiveEncoding = progressive;
        j.AssignBitmap(b);
        const std::string path = dir.file(name);
        j.SaveToFile(path);
        return path;
    }
    // Takes a std::string because the hand-made files hold zero bytes, which a C string would end
    // at.
    std::string bytesFile(const std::string& name, const std::string& bytes) {
        const std::string path = dir.file(name);
        orvtest::WriteFile(path, bytes);
        return path;
    }
    orvtest::TempDir dir;
};

// A frame header begins with its marker, a two-byte length and the sample precision, then the
// height before the width, each with the high byte first. A width of 4000 becomes the bytes 15 and
// 160, since 15 * 256 + 160 = 4000. Marker 0xC0 stands for a baseline frame, 0xC2 for a
// progressive one.
std::string frame(uint8_t marker, int w, int h) {
    std::string s = {char(0xFF), char(marker), 0, 17, 8, char(h >> 8), char(h & 255), char(w >> 8), char(w & 255)};
    s.append(3 * 3, '\1');
    return s;
}
const std::string SOI = {char(0xFF), char(0xD8)};
const std::string EOI = {char(0xFF), char(0xD9)};
// The length 8 counts its own two bytes, the component count, two bytes for the one component and
// three closing parameters. The 40 bytes of 0x55 stand in as scan data and contain no 0xFF, so no
// marker can be found among them.
const std::string SOS = std::string{char(0xFF), char(0xDA), 0, 8, 1, 1, 0, 0, 63, 0} + std::string(40, '\x55');

TEST_F(JpegLoadTest, BaselineFileIsMeasuredByTheMarkerWalk) {
    const std::string f = makeJpeg("b.jpg", 300, 200);
    int w = 0, h = 0;
    ASSERT_TRUE(WalkJPEGMarkers(f, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
    // Cleared so that the second reader can't pass on values left by the first.
    w = h = 0;
    ASSERT_TRUE(ReadJPEGSize(f, w, h));
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 200);
}

TEST_F(JpegLoadTest, ProgressiveFileIsMeasuredByTheByteScanOnly) {
    // A width of 321 needs both bytes of its field (1 * 256 + 65), and the unequal sides would
    // show a swap of width and height.
    const std::string f = makeJpeg("p.jpg", 321, 123, true);
    int w = 0, h = 0;
    EXPECT_FALSE(WalkJPEGMarkers(f, w, h));
    ASSERT_TRUE(ReadJPEGSize(f, w, h));
    EXPECT_EQ(w, 321);
    EXPECT_EQ(h, 123);
}

// A thumbnail in the metadata brings its own start marker and frame header;
// the byte scan counts two start markers and takes the second frame header.
TEST_F(JpegLoadTest, ByteScanPassesOverAnEmbeddedThumbnail) {
    const std::string thumb = SOI + frame(0xC0, 160, 120) + EOI;
    // The segment length counts its own two bytes: the thumbnail is 2 + 18 + 2 = 22 bytes, so the
    // length is 24. The high byte is fixed at 0, which limits a thumbnail built this way to 253
    // bytes.
    const std::string app1 = std::string{char(0xFF), char(0xE1), 0, char(2 + thumb.size())} + thumb;
    const std::string f = bytesFile("t.jpg", SOI + app1 + frame(0xC2, 4000, 3000) + SOS + EOI);
    int w = 0, h = 0;
    EXPECT_FALSE(WalkJPEGMarkers(f, w, h));  // progressive main frame
    ASSERT_TRUE(ReadJPEGSize(f, w, h));
    EXPECT_EQ(w, 4000);
    EXPECT_EQ(h, 3000);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores.
struct BadCase {
    const char* name;
    std::string bytes;
};

class JpegSizeRefusalTest : public JpegLoadTest, public ::testing::WithParamInterface<BadCase> {};

// Each of these ends at once with false (a marker length of 0 or 1 used to
// send the walk back over the same marker for ever).
TEST_P(JpegSizeRefusalTest, FailsWithoutHanging) {
    const std::string f = bytesFile("bad.jpg", GetParam().bytes);
    // The -1 is a sentinel: the width still has to be -1 after all three calls, so a refusal must
    // leave it untouched.
    int w = -1, h = -1;
    EXPECT_FALSE(WalkJPEGMarkers(f, w, h));
    EXPECT_FALSE(ReadJPEGSize(f, w, h));
    EXPECT_FALSE(ReadJPEGDecodedSize(f, w, h));
    EXPECT_EQ(w, -1);
}

// A segment length includes its own two bytes, so 0 and 1 are impossible values. The cut segment
// claims 0x4000 = 16384 bytes in a file that ends right after the length, and the last case
// reaches a scan without having met any frame header.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegSizeRefusalTest,
    ::testing::Values(BadCase{"empty", ""}, BadCase{"not_jpeg", "GIF89a........................"},
                      BadCase{"length_zero", SOI + std::string{char(0xFF), char(0xE0), 0, 0} + std::string(20, 'x')},
                      BadCase{"length_one", SOI + std::string{char(0xFF), char(0xE0), 0, 1} + std::string(20, 'x')},
                      BadCase{"cut_in_segment", SOI + std::string{char(0xFF), char(0xE0), 0x40, 0}},
                      BadCase{"no_frame", SOI + SOS + EOI}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JpegLoadTest, MissingFileHasNoSize) {
    int w = 0, h = 0;
    EXPECT_FALSE(WalkJPEGMarkers(dir.file("none.jpg"), w, h));
    EXPECT_FALSE(ReadJPEGSize(dir.file("none.jpg"), w, h));
    EXPECT_FALSE(ReadJPEGDecodedSize(dir.file("none.jpg"), w, h));
}

// The size read from the header is the size the whole decode gives, for
// each kind of file; an orientation tag does not turn it.
TEST_F(JpegLoadTest, DecodedSizeFromTheHeaderIsTheDecodesOwn) {
    if (!orvtest::HaveTool("convert") || !orvtest::HaveTool("exiftool")) GTEST_SKIP() << "ImageMagick or exiftool missing";
    // The kinds differ in coding and in the number of colour components, four for CMYK and one for
    // grey.
    struct Kind {
        const char* name;
        const char* convert;
        int w, h;
    } kinds[] = {
        {"baseline.jpg", "-size 641x479 gradient:red-blue -quality 90", 641, 479},
        {"progressive.jpg", "-size 500x333 gradient:navy-gold -interlace JPEG", 500, 333},
        {"cmyk.jpg", "-size 320x200 gradient:cyan-magenta -colorspace CMYK", 320, 200},
        {"grey.jpg", "-size 123x456 gradient:white-black -colorspace Gray", 123, 456},
        {"turned.jpg", "-size 400x300 gradient:green-yellow", 400, 300},
        {"one_pixel.jpg", "-size 1x1 xc:red", 1, 1},
    };
    for (const Kind& k : kinds) {
        const std::string f = dir.file(k.name);
        ASSERT_EQ(std::system(("convert " + std::string(k.convert) + " '" + f + "'").c_str()), 0) << k.name;
        if (std::string(k.name) == "turned.jpg") {
            // The # makes exiftool take 6 as the raw tag value, which calls for a quarter turn. If
            // the readers applied it, the size would come out as 300 x 400 instead of 400 x 300.
            ASSERT_EQ(std::system(("exiftool -q -overwrite_original -Orientation#=6 '" + f + "'").c_str()), 0);
        }
        int w = 0, h = 0;
        ASSERT_TRUE(ReadJPEGDecodedSize(f, w, h)) << k.name;
        EXPECT_EQ(w, k.w) << k.name;
        EXPECT_EQ(h, k.h) << k.name;
        tNVJpegPicture p = LoadJPEGScaled(f, tNVJpegRequest{});
        ASSERT_TRUE(p.picture) << k.name;
        EXPECT_EQ(p.picture->Width(), w) << k.name;
        EXPECT_EQ(p.picture->Height(), h) << k.name;
    }
}

// A file whose header is whole but whose data is cut short has the size
// the decode gives it; a frame header with no scan after it has none.
TEST_F(JpegLoadTest, DecodedSizeOfCutFiles) {
    std::string bytes = orvtest::ReadFile(makeJpeg("whole.jpg", 200, 160));
    // Keeping the first two thirds leaves the headers whole and drops the end of the scan together
    // with the end marker.
    bytes.resize(bytes.size() * 2 / 3);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadJPEGDecodedSize(bytesFile("cut.jpg", bytes), w, h));
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 160);
    w = h = -1;
    EXPECT_FALSE(ReadJPEGDecodedSize(bytesFile("hdr.jpg", SOI + frame(0xC0, 50, 40) + EOI), w, h));
    EXPECT_EQ(w, -1);
}

struct ReductionCase {
    int w, h, tw, th, scale;
};

TEST(JpegCellReduction, FollowsThe095Rule) {
    // The cases fit this rule: a scale of 2, 4 or 8 is taken once the smaller of w / tw and h / th
    // exceeds 0.95 times that scale. For 8 the limit is 7.6, so 1217 / 160 = 7.606 gives 8 while
    // 1216 / 160 = 7.6 exactly stays at 4. The 4000 x 100 strip has ratios 25 and 0.83, so it
    // isn't reduced. A zero picture or cell gives 1.
    const ReductionCase cases[] = {
        {4000, 3000, 160, 120, 8}, {300, 200, 160, 120, 1}, {320, 240, 160, 120, 2}, {1217, 913, 160, 120, 8},
        {1216, 912, 160, 120, 4},  {608, 456, 160, 120, 2}, {609, 457, 160, 120, 4}, {4000, 100, 160, 120, 1},
        {0, 0, 160, 120, 1},       {4000, 3000, 0, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegCellReduction(c.w, c.h, c.tw, c.th), c.scale) << c.w << "x" << c.h << " in " << c.tw << "x" << c.th;
}

// The decoded size is what the JPEG decoder yields at the scale; the shown size is that of the
// picture LoadJPEGScaled returns.
struct DecodeCase {
    const char* name;
    int w, h;
    bool thumbnail;
    int scale, decodedW, decodedH, shownW, shownH;
};

class JpegDecodeTest : public JpegLoadTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(JpegDecodeTest, DecodesAtTheCellsReduction) {
    const DecodeCase& c = GetParam();
    const std::string f = makeJpeg("d.jpg", c.w, c.h);
    tNVJpegRequest rq;
    rq.thumbnail = c.thumbnail;
    rq.tw = 160;
    rq.th = 120;
    tNVJpegPicture p = LoadJPEGScaled(f, rq);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.scale, c.scale);
    ASSERT_TRUE(p.picture);
    EXPECT_EQ(p.picture->Width(), c.shownW);
    EXPECT_EQ(p.picture->Height(), c.shownH);
    EXPECT_EQ(p.stretch, c.thumbnail);
    // The decoded size: what the libjpeg reduction gives.
    TJPEGImage j;
    // Any scale but 8 and 2 falls through to full size here, which suits the table below; a case
    // with scale 4 would need a branch of its own.
    j.SetScale(c.scale == 8 ? TJPEGScale::jsEighth : c.scale == 2 ? TJPEGScale::jsHalf : TJPEGScale::jsFullSize);
    j.LoadFromFile(f);
    EXPECT_EQ(j.GetBitmap().Width(), c.decodedW);
    EXPECT_EQ(j.GetBitmap().Height(), c.decodedH);
}

// In a cell the shown size keeps the proportions and drops the fraction: 300 x 200 at 160 wide is
// 200 * 160 / 300 = 106.67, so 106 high. Outside a cell the picture keeps its full size.
INSTANTIATE_TEST_SUITE_P(
    Cases, JpegDecodeTest,
    ::testing::Values(DecodeCase{"large_in_cell", 4000, 3000, true, 8, 500, 375, 160, 120},
                      DecodeCase{"small_in_cell", 300, 200, true, 1, 300, 200, 160, 106},
                      DecodeCase{"double_in_cell", 320, 240, true, 2, 160, 120, 160, 120},
                      DecodeCase{"large_outside_cell", 4000, 3000, false, 1, 4000, 3000, 4000, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// Judged as a whole, this picture is 25 times the cell and would be reduced by 8, leaving only 125
// decoded pixels for a part shown 160 wide. At 4 the part still has 250.
TEST_F(JpegLoadTest, ShownPartOfThePictureSetsTheReduction) {
    const std::string f = makeJpeg("part.jpg", 4000, 3000);
    tNVJpegRequest rq;
    rq.thumbnail = true;
    rq.tw = 160;
    rq.th = 120;
    rq.shown = Rect(0, 0, 1000, 750);  // a quarter of each side: 1000 / 160 = 6.25
    tNVJpegPicture p = LoadJPEGScaled(f, rq);
    EXPECT_EQ(p.scale, 4);
    // The cell shows the part at 160 wide: the whole picture at 640 x 480.
    EXPECT_EQ(p.picture->Width(), 640);
    EXPECT_EQ(p.picture->Height(), 480);
}

TEST_F(JpegLoadTest, WithoutItsSizeAPictureIsDecodedWhole) {
    const std::string f = makeJpeg("s.jpg", 640, 480);
    tNVJpegRequest rq;
    rq.thumbnail = true;
    rq.tw = 160;
    rq.th = 120;
    // With the size read, 640 / 160 = 4 would have given a reduction of 4. Without it the scale
    // stays 1 and the picture isn't fitted to the cell either.
    rq.readSize = false;  // starting up
    tNVJpegPicture p = LoadJPEGScaled(f, rq);
    EXPECT_EQ(p.scale, 1);
    EXPECT_EQ(p.picture->Width(), 640);
}

TEST_F(JpegLoadTest, UnreadableFilesRaiseSoThePaneShowsABlank) {
    tNVJpegRequest rq;
    EXPECT_THROW(LoadJPEGScaled(dir.file("missing.jpg"), rq), Exception);
    EXPECT_THROW(LoadJPEGScaled(bytesFile("junk.jpg", "this is not a picture at all"), rq), Exception);
    EXPECT_THROW(LoadJPEGScaled(bytesFile("hdr.jpg", SOI + frame(0xC0, 50, 40) + EOI), rq), Exception);
}

// The loss of data must neither raise nor shorten the picture: it keeps the height its header
// states.
TEST_F(JpegLoadTest, TruncatedFileShowsWhatWasDecoded) {
    const std::string f = makeJpeg("cut.jpg", 200, 160);
    std::string bytes = orvtest::ReadFile(f);
    bytes.resize(bytes.size() * 2 / 3);
    tNVJpegRequest rq;
    tNVJpegPicture p = LoadJPEGScaled(bytesFile("cut2.jpg", bytes), rq);
    ASSERT_TRUE(p.picture);
    EXPECT_EQ(p.picture->Width(), 200);
    EXPECT_EQ(p.picture->Height(), 160);
}

}  // namespace
