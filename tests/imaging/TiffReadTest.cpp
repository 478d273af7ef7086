// TIFF reading: files made by ImageMagick and netpbm read to the pixels
// ImageMagick decodes; hand-built files check the reader's rules; damaged
// files never read out of bounds and leave the target as it was.

#include <gtest/gtest.h>

#include "imaging/ReadTiff.h"
#include "imaging/ReadTiffTags.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace tiffpng;

namespace {

// Checks the TIFF reader from three sides: against ImageMagick on files made by outside tools,
// against exact values on files put together with TiffMaker, and against damaged bytes that must
// be refused. Tool-made files go to disk and through ReadTiffFile, while most hand-built ones stay
// in memory and pass through readBytes to ReadTiffStream. Tests of the directory structure load a
// TFileTiff instead and look at its entries, strips and links. Tests that run outside programs ask
// haveTools first and skip themselves without convert or tiffinfo; the hand-built ones need
// neither.
bool haveTools() { return orvtest::HaveTool("convert") && orvtest::HaveTool("tiffinfo"); }

// The expected text is looked up in the output of tiffinfo followed by that of tiffdump. It proves
// that the tools really made the variant the row is named after; otherwise a row could pass while
// testing some other kind of file.
struct MadeTiff {
    const char* name;
    const char* command;  // makes "$F" (a .tif file)
    const char* expect;   // tiffinfo must show this
};

// Each name becomes part of a test name, so it must be unique and hold only letters, digits and
// underscores. Each command must leave an uncompressed file at $F, as the reader refuses the
// compressed kinds.
const MadeTiff kMade[] = {
    {"bilevel_black_is_zero", "convert -size 13x7 pattern:checkerboard -monochrome -depth 1 -compress none $F",
     "min-is-black"},
    {"bilevel_white_is_zero",
     "convert -size 13x7 pattern:checkerboard -monochrome -depth 1 -define quantum:polarity=min-is-white "
     "-compress none $F",
     "min-is-white"},
    {"bilevel_netpbm_tall_strip", "pbmmake -g 9 5 | pnmtotiff -none -miniswhite > $F", "Rows/Strip: 4096"},
    {"grey4_netpbm", "pgmramp -lr 9 3 | pnmdepth 15 | pnmtotiff -none > $F", "Bits/Sample: 4"},
    {"grey4", "convert -size 5x4 gradient: -type Grayscale -depth 4 -compress none $F", "Bits/Sample: 4"},
    {"grey8", "convert -size 7x5 plasma:fractal -depth 8 -type Grayscale -compress none $F", "Bits/Sample: 8"},
    {"grey8_white_is_zero",
     "convert -size 7x5 plasma:fractal -depth 8 -type Grayscale -define quantum:polarity=min-is-white -compress none $F",
     "min-is-white"},
    {"grey8_big_endian_strips",
     "convert -size 7x5 plasma:fractal -depth 8 -type Grayscale -define tiff:rows-per-strip=2 "
     "-compress none $F.le.tif && tiffcp -B $F.le.tif $F",
     "big-endian"},
    // Palette colours are made 8-bit first, so the map's 16-bit values are
    // exact and its high bytes are what ImageMagick shows.
    {"palette1",
     "convert -size 6x5 plasma:fractal -colors 2 -depth 8 ppm:- | convert ppm:- -type Palette -compress none $F",
     "Bits/Sample: 1"},
    {"palette2",
     "convert -size 9x5 plasma:fractal -colors 4 -depth 8 ppm:- | convert ppm:- -type Palette -compress none $F",
     "Bits/Sample: 2"},
    {"palette4",
     "convert -size 9x5 plasma:fractal -colors 12 -depth 8 ppm:- | convert ppm:- -type Palette -compress none $F",
     "Bits/Sample: 4"},
    {"palette8",
     "convert -size 9x5 plasma:fractal -colors 200 -depth 8 ppm:- | convert ppm:- -type Palette -compress none $F",
     "Bits/Sample: 8"},
    {"palette8_big_endian",
     "convert -size 9x5 plasma:fractal -colors 200 -depth 8 ppm:- | "
     "convert ppm:- -type Palette -compress none $F.le.tif && tiffcp -B $F.le.tif $F",
     "big-endian"},
    {"palette_netpbm", "convert -size 6x4 plasma:fractal -colors 20 -depth 8 ppm:- | pnmtotiff -none > $F",
     "palette color"},
    {"rgb", "convert -size 8x6 plasma:fractal -depth 8 -type TrueColor -compress none $F", "RGB color"},
    {"rgb_odd_width", "convert -size 3x5 plasma:fractal -depth 8 -type TrueColor -compress none $F", "RGB color"},
    {"rgb_big_endian_one_row_strips",
     "convert -size 5x4 plasma:fractal -depth 8 -type TrueColor -define tiff:rows-per-strip=1 "
     "-compress none $F.le.tif && tiffcp -B $F.le.tif $F",
     "big-endian"},
    {"rgb_netpbm", "convert -size 6x4 plasma:fractal -depth 8 ppm:- | pnmtotiff -none -truecolor > $F",
     "RGB color"},
    {"rgb_netpbm_big_endian",
     "convert -size 6x4 plasma:fractal -depth 8 ppm:- | pnmtotiff -none -truecolor -msb2lsb > $F.le && "
     "tiffcp -B $F.le $F",
     "big-endian"},
    {"rgb_tiffcp_strips",
     "convert -size 6x7 plasma:fractal -depth 8 -type TrueColor -compress lzw $F.lzw.tif && "
     "tiffcp -c none -r 3 $F.lzw.tif $F",
     "Rows/Strip: 3"},
    {"rgb_with_alpha",
     "convert -size 4x3 plasma:fractal -depth 8 -alpha set -channel A -evaluate set 50% +channel -compress none $F",
     "Extra Samples"},
};

// GoogleTest finds this by argument type and prints the row's name in messages instead of the raw
// bytes of the struct.
void PrintTo(const MadeTiff& k, std::ostream* os) { *os << k.name; }

class TiffMadeTest : public ::testing::TestWithParam<MadeTiff> {};

TEST_P(TiffMadeTest, ReadsThePixelsImageMagickDecodes) {
    if (!haveTools()) GTEST_SKIP() << "ImageMagick or libtiff tools missing";
    orvtest::TempDir dir;
    const std::string f = dir.file("made.tif");
    std::string cmd = GetParam().command;
    // Every $F is replaced, not just the first, since some commands use it several times. A name
    // such as $F.le.tif becomes made.tif.le.tif beside the target, so intermediate files vanish
    // with the temporary directory too.
    for (size_t p; (p = cmd.find("$F")) != std::string::npos;) cmd.replace(p, 2, f);
    RunTool(cmd);
    const std::string facts = Sh("tiffinfo '" + f + "' 2>&1; tiffdump '" + f + "' 2>&1");
    ASSERT_NE(facts.find(GetParam().expect), std::string::npos) << facts;
    const std::string before = orvtest::ReadFile(f);

    TBitmap bmp;
    ASSERT_TRUE(ReadTiffFile(f, bmp));
    // The size comes from ImageMagick rather than from the bitmap, so a wrong width or height
    // fails too. The plasma pictures are random, which does no harm because the reference pixels
    // are decoded from the very same file.
    int w = std::stoi(Sh("identify -format %w '" + f + "'"));
    int h = std::stoi(Sh("identify -format %h '" + f + "'"));
    ExpectPixels(bmp, Decode(f), w, h);
    EXPECT_EQ(orvtest::ReadFile(f), before) << "reading changed the file";
}

INSTANTIATE_TEST_SUITE_P(Variants, TiffMadeTest, ::testing::ValuesIn(kMade),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TiffRead, CompressedPicturesAreNotRead) {
    if (!haveTools()) GTEST_SKIP();
    orvtest::TempDir dir;
    for (const char* c : {"lzw", "zip", "jpeg"}) {
        const std::string f = dir.file(std::string(c) + ".tif");
        RunTool("convert -size 6x4 plasma:fractal -depth 8 -compress " + std::string(c) + " " + f);
        // The target starts as a red 2x2 bitmap, unlike the 6x4 source in size, so a reader that
        // resized or cleared it before finding the compression would be caught.
        TBitmap bmp(2, 2);
        bmp.Fill(clRed);
        EXPECT_FALSE(ReadTiffFile(f, bmp)) << c;
        EXPECT_EQ(bmp.Width(), 2);
        EXPECT_EQ(bmp.GetPixel(1, 1), clRed) << "the target keeps its contents";
    }
}

TEST(TiffRead, TheLastReadableDirectoryWins) {
    if (!haveTools()) GTEST_SKIP();
    orvtest::TempDir dir;
    // The two pictures differ in size, so the 4x2 result alone tells which directory was used: the
    // second one, although the first is readable too.
    const std::string big = dir.file("big.tif"), small = dir.file("small.tif"), both = dir.file("both.tif");
    RunTool("convert -size 20x10 plasma:fractal -depth 8 -type TrueColor -compress none " + big);
    RunTool("convert -size 4x2 plasma:fractal -depth 8 -type TrueColor -compress none " + small);
    RunTool("tiffcp " + big + " " + small + " " + both);
    TBitmap bmp;
    ASSERT_TRUE(ReadTiffFile(both, bmp));
    ExpectPixels(bmp, Decode(small), 4, 2);

    // A first directory the reader does not take (YCbCr) ends the walk.
    const std::string ycc = dir.file("ycc.tif"), mixed = dir.file("mixed.tif");
    // JPEG compression makes tiffcp store the RGB picture as YCbCr. The check on tiffinfo's output
    // below confirms this, since the case means nothing if the first directory is still plain RGB.
    RunTool("tiffcp -c jpeg " + big + " " + ycc);
    RunTool("tiffcp " + ycc + " " + small + " " + mixed);
    ASSERT_NE(Sh("tiffinfo " + mixed + " 2>&1").find("YCbCr"), std::string::npos);
    TBitmap none;
    // The small picture behind the YCbCr one is readable by itself, as shown above, yet it must
    // not be reached.
    EXPECT_FALSE(ReadTiffFile(mixed, none));
    EXPECT_TRUE(none.Empty());
}

// ---- hand-built files ----

std::string grey4File(bool little, uint32_t photometric) {
    // 16 pixels, values 0..15, one row.
    TiffMaker t(little);
    // The high half of each byte is the left pixel: 0x01 gives pixels 0 and 1, 0x23 gives 2 and 3.
    // Sixteen pixels of four bits fill exactly these 8 bytes.
    uint32_t at = t.Blob({0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
    t.Dir(StripDir(16, 1, 4, photometric, at, 8));
    return t.Str();
}

bool readBytes(const std::string& bytes, TBitmap& bmp) {
    TMemoryStream s(bytes);
    return ReadTiffStream(s, bmp);
}

// Fifteen steps of 17 span 0 to 255. With photometric 1 the value 3 reads as 51; with photometric
// 0 the scale is turned round and the same value reads as 255 - 51 = 204.
TEST(TiffRead, FourBitGreyRunsInStepsOf17EitherWay) {
    for (uint32_t ph : {1u, 0u}) {
        TBitmap bmp;
        ASSERT_TRUE(readBytes(grey4File(true, ph), bmp));
        EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf4bit);
        for (int i = 0; i < 16; ++i) {
            int v = ph == 1 ? 17 * i : 255 - 17 * i;
            EXPECT_EQ(bmp.GetPixel(i, 0), RGB(v, v, v)) << "photometric " << ph << " value " << i;
        }
    }
}

// Only the header and directory fields change order between the twins; the pixel bytes are the
// same in both. A reader that swapped strip data as well would fail here.
TEST(TiffRead, BigEndianFileReadsLikeItsLittleEndianTwin) {
    TBitmap le, be;
    ASSERT_TRUE(readBytes(grey4File(true, 1), le));
    ASSERT_TRUE(readBytes(grey4File(false, 1), be));
    ASSERT_EQ(be.Width(), 16);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(be.GetPixel(x, 0), le.GetPixel(x, 0));
}

TEST(TiffRead, BilevelWhiteIsZeroMakesBitZeroWhite) {
    TiffMaker t;
    // The highest bit is the leftmost pixel, so pixels 0 to 3 are zero bits and pixels 4 to 7 are
    // one bits. Photometric 0 makes the zeros white.
    uint32_t at = t.Blob({0x0F});  // 0000 1111
    t.Dir(StripDir(8, 1, 1, 0, at, 1));
    TBitmap bmp;
    ASSERT_TRUE(readBytes(t.Str(), bmp));
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(bmp.GetPixel(0, 0), clWhite);
    EXPECT_EQ(bmp.GetPixel(7, 0), clBlack);
}

TEST(TiffRead, PaletteTakesTheHighBytesOfTheColourMap) {
    TiffMaker t;
    // The map holds 256 reds, then 256 greens, then 256 blues, which is why entry 1's green sits
    // at 256 + 1. The low bytes differ from the high ones on purpose: 0x80FF must give 0x80, where
    // taking the low byte would give 0xFF.
    std::vector<uint32_t> map(768, 0);
    map[0] = 0xFF00;            // red of entry 0
    map[256 + 1] = 0x80FF;      // green of entry 1
    map[512 + 2] = 0x1234;      // blue of entry 2
    uint32_t cm = t.Shorts(map);
    uint32_t at = t.Blob({0, 1, 2});
    auto d = StripDir(3, 1, 8, 3, at, 3);
    // Tag 320 is the highest, so appending it keeps the directory in ascending tag order. Its 768
    // values do not fit in the entry, so the value field holds their offset.
    d.push_back({320, 3, 768, cm});
    t.Dir(d);
    TBitmap bmp;
    ASSERT_TRUE(readBytes(t.Str(), bmp));
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(bmp.GetPixel(1, 0), RGB(0, 0x80, 0));
    EXPECT_EQ(bmp.GetPixel(2, 0), RGB(0, 0, 0x12));
}

TEST(TiffRead, RgbRowsOfNineBytesArePaddedToTwelve) {
    TiffMaker t;
    // The strip holds two rows of 9 bytes with nothing between them, while the bitmap rounds each
    // row up to a multiple of four. The second row must therefore start at the tenth byte, not at
    // the thirteenth.
    uint32_t at = t.Blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    t.Dir(StripDir(3, 2, 8, 2, at, 18));
    TBitmap bmp;
    ASSERT_TRUE(readBytes(t.Str(), bmp));
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(bmp.RowBytes(), 12);
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(bmp.GetPixel(2, 1), RGB(16, 17, 18));
    // The second row begins with the file bytes 10, 11, 12 as red, green, blue. The bitmap keeps
    // blue first, so its first byte is 12.
    EXPECT_EQ(bmp.ScanLine(1)[0], 12) << "blue first in memory";
}

TEST(TiffRead, RgbOtherThanEightBitsASampleIsSkipped) {
    // The pair 8, 8, 16 catches a reader that looks only at the first sample's depth. The 36 bytes
    // are enough for 3x2 pixels of three 16-bit samples, so the strip is not too short in either
    // case.
    for (std::vector<uint32_t> bits : {std::vector<uint32_t>{16, 16, 16}, std::vector<uint32_t>{8, 8, 16}}) {
        TiffMaker t;
        uint32_t bps = t.Shorts(bits);
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 7));
        auto d = StripDir(3, 2, 0, 2, at, 36);
        // Three SHORTs take 6 bytes and overflow the four-byte value field, so the entry holds
        // their offset. Index 2 is the bits-per-sample entry in StripDir's order.
        d[2] = {258, 3, 3, bps};
        t.Dir(d);
        TBitmap bmp;
        EXPECT_FALSE(readBytes(t.Str(), bmp));
    }
}

TEST(TiffRead, MissingFileIsNotCreated) {
    orvtest::TempDir dir;
    const std::string f = dir.file("nothing-here.tif");
    TBitmap bmp;
    EXPECT_FALSE(ReadTiffFile(f, bmp));
    EXPECT_FALSE(FileExists(f));
    // TFileTiff is tried separately from ReadTiffFile: after a failed open it must be invalid and
    // hold no file name.
    TFileTiff tiff;
    tiff.SetFileName(f);
    EXPECT_FALSE(tiff.Valid());
    EXPECT_FALSE(FileExists(f));
    EXPECT_EQ(tiff.FileName(), "");
}

TEST(TiffTags, DirectoriesTagsAndStrips) {
    orvtest::TempDir dir;
    TiffMaker t(false);
    uint32_t offs = t.Longs({100, 200, 300});
    uint32_t counts = t.Shorts({10, 20, 30});
    // Tag 256 appears twice, and 70000 needs a LONG because it is above 65535. Strip offsets are
    // LONGs and byte counts SHORTs, so each table must be read by its own type.
    t.Dir({{256, 3, 1, 5}, {256, 4, 1, 70000}, {273, 4, 3, offs}, {279, 3, 3, counts}});
    t.Dir({{257, 3, 1, 9}});
    const std::string f = dir.file("tags.tif");
    orvtest::WriteFile(f, t.Str());
    TFileTiff tiff;
    tiff.SetFileName(f);
    ASSERT_TRUE(tiff.Valid());
    EXPECT_FALSE(tiff.LittleEndian());
    ASSERT_EQ(tiff.IFDCount(), 2);
    EXPECT_EQ(tiff.GetIFD(2), nullptr);
    EXPECT_EQ(tiff.GetIFD(-1), nullptr);
    const TGraphicTiff* d = tiff.GetIFD(0);
    EXPECT_EQ(d->EntryCount(), 4);
    EXPECT_EQ(d->FindTag(256)->Value, 70000u) << "the last entry of a tag counts";
    EXPECT_EQ(d->FindTag(999), nullptr);
    ASSERT_EQ(d->StripCount(), 3u);
    EXPECT_EQ(d->GetStrip(2)->Offset, 300u);
    EXPECT_EQ(d->GetStrip(2)->ByteCount, 30u);
    EXPECT_EQ(d->GetStrip(3), nullptr);
    // In a big-endian file a single SHORT lies in the upper half of the value field. Read as one
    // 32-bit number it would be 9 * 65536 = 589824 instead of 9.
    EXPECT_EQ(tiff.GetIFD(1)->FindTag(257)->Value, 9u);
    EXPECT_EQ(SwapLong(0x11223344u), 0x44332211u);
}

// ---- damaged and hostile files ----

std::string goodRgb() {
    TiffMaker t;
    // The 36 pixel bytes lie at offset 8 and the directory at 44, making 146 bytes in all. The
    // directory comes last, and EntriesBeyondTheFileAreNotRead relies on that to find it from the
    // end.
    uint32_t at = t.Blob(std::vector<uint8_t>(4 * 3 * 3, 0x55));
    t.Dir(StripDir(4, 3, 8, 2, at, 36));
    return t.Str();
}

struct Damage {
    const char* name;
    std::string bytes;
};

std::vector<Damage> damaged() {
    std::vector<Damage> v;
    v.push_back({"short_header", "II*\0\x08"});
    {
        std::string s = goodRgb();
        // In little-endian order this is the low byte of the header's 42.
        s[2] = 43;
        v.push_back({"wrong_version", s});
    }
    {
        TiffMaker t;
        t.Dir(StripDir(4, 3, 8, 2, 100000, 36));
        v.push_back({"strip_offset_past_end", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        // Offset 8 plus this count is 0xFFFFFFF8, which still fits in 32 bits but lies far past
        // the end of the file.
        t.Dir(StripDir(4, 3, 8, 2, at, 0xFFFFFFF0u));
        v.push_back({"strip_count_past_end", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        auto d = StripDir(4, 3, 8, 2, 0, 0);
        // Indexes 5 and 7 are the strip offset and byte count entries of StripDir. Each table
        // would take 70000 * 4 = 280000 bytes from offset 8, far more than the file has.
        d[5] = {273, 4, 70000, at};
        d[7] = {279, 4, 70000, at};
        t.Dir(d);
        v.push_back({"strip_table_past_end", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        // StripDir stores width and height as SHORTs, so only the low 16 bits of 100000 are kept:
        // 34464. That picture would still need 3563301888 bytes, more than a signed 32-bit size
        // can hold, against a strip of 36.
        t.Dir(StripDir(100000, 100000, 8, 2, at, 36));
        v.push_back({"huge_size", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        // The strip itself lies inside the file, but the picture needs 40 * 30 * 3 = 3600 bytes
        // and only 36 are there.
        t.Dir(StripDir(40, 30, 8, 2, at, 36));
        v.push_back({"strips_short_of_the_picture", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        auto d = StripDir(4, 3, 8, 2, at, 36);
        d[6] = {278, 4, 1, 0};
        t.Dir(d);
        v.push_back({"rows_per_strip_zero", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        auto d = StripDir(4, 3, 16, 3, at, 36);
        // The map's count fits the depth, three times 65536 values, but from offset 8 those values
        // would also run past the end of the file.
        d.push_back({320, 3, 3 * 65536, 8});
        t.Dir(d);
        v.push_back({"palette_sixteen_bits", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        auto d = StripDir(4, 3, 3, 3, at, 36);
        // Here the map of 3 * 8 values takes 48 bytes from offset 8 and stays inside the file, so
        // its position gives no reason to refuse the picture; the three-bit depth does.
        d.push_back({320, 3, 24, 8});
        t.Dir(d);
        v.push_back({"palette_three_bits", t.Str()});
    }
    {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(36, 1));
        auto d = StripDir(4, 3, 8, 3, at, 36);
        // The map would end at 0x800005F0, past the largest signed 32-bit number, so the bounds
        // check must not wrap around.
        d.push_back({320, 3, 768, 0x7FFFFFF0u});
        t.Dir(d);
        v.push_back({"colour_map_past_end", t.Str()});
    }
    {
        // Strip offsets read from past the end.
        TiffMaker t;
        // With two strips, the value fields are offsets of tables rather than the strip's own
        // numbers.
        t.Dir({{256, 3, 1, 4}, {257, 3, 1, 3}, {258, 3, 1, 8}, {259, 3, 1, 1}, {262, 3, 1, 2},
               {273, 4, 2, 0xFFFFFF00u}, {279, 4, 2, 0xFFFFFF00u}});
        v.push_back({"strip_values_past_end", t.Str()});
    }
    return v;
}

TEST(TiffRead, DamagedFilesReadNothingAndKeepTheTarget) {
    for (const Damage& d : damaged()) {
        TBitmap bmp(2, 1);
        // A lime 2x1 bitmap matches none of the damaged pictures in size, so even a partial change
        // of the target shows.
        bmp.Fill(clLime);
        EXPECT_FALSE(readBytes(d.bytes, bmp)) << d.name;
        EXPECT_EQ(bmp.Width(), 2) << d.name;
        EXPECT_EQ(bmp.GetPixel(0, 0), clLime) << d.name;
    }
}

TEST(TiffRead, EntriesBeyondTheFileAreNotRead) {
    std::string s = goodRgb();
    // This steps back over the entry count, eight 12-byte entries and the closing link: 146 - 102
    // = 44. The two bytes set next turn the count from 8 into 0x7FFF, or 32767.
    const size_t dir = s.size() - (2 + 8 * 12 + 4);
    s[dir] = char(0xFF);
    s[dir + 1] = char(0x7F);
    TMemoryStream m(s);
    TFileTiff tiff;
    ASSERT_TRUE(tiff.LoadFromStream(m));
    ASSERT_EQ(tiff.IFDCount(), 1);
    EXPECT_TRUE(tiff.GetIFD(0)->ErrorFlag());
    // After the eighth entry only the four link bytes remain, too few for a ninth. Loading still
    // succeeds; the damage shows in ErrorFlag, and the next offset stays zero.
    EXPECT_EQ(tiff.GetIFD(0)->EntryCount(), 8) << "the entries inside the file";
    EXPECT_EQ(tiff.GetIFD(0)->NextOffset(), 0u);
}

TEST(TiffRead, DirectoryLoopsEnd) {
    TiffMaker t;
    uint32_t at = t.Blob(std::vector<uint8_t>(36, 9));
    uint32_t d0 = t.Dir(StripDir(4, 3, 8, 2, at, 36));
    // Both directories share one strip, which is allowed and keeps the file small.
    t.Dir(StripDir(4, 3, 8, 2, at, 36));
    // The second directory links back to the first.
    t.patch32(t.Pos() - 4, d0);
    TMemoryStream s(t.Str());
    TFileTiff tiff;
    ASSERT_TRUE(tiff.LoadFromStream(s));
    EXPECT_EQ(tiff.IFDCount(), 2);
    TBitmap bmp;
    EXPECT_TRUE(readBytes(t.Str(), bmp));
}

TEST(TiffRead, ChainsStopAfter256Directories) {
    TiffMaker t;
    uint32_t at = t.Blob(std::vector<uint8_t>(3, 200));
    // The chain has no loop and every directory is readable, so only the limit can stop the walk.
    for (int i = 0; i < 300; ++i) t.Dir(StripDir(1, 1, 8, 2, at, 3));
    TMemoryStream s(t.Str());
    TFileTiff tiff;
    ASSERT_TRUE(tiff.LoadFromStream(s));
    EXPECT_EQ(tiff.IFDCount(), TFileTiff::MaxDirectories);
}

TEST(TiffRead, AnUnreadableFirstKindEndsTheWalk) {
    // CMYK (5) first, RGB second: nothing; RGB first, CMYK second: the RGB.
    for (bool cmykFirst : {true, false}) {
        TiffMaker t;
        uint32_t at = t.Blob(std::vector<uint8_t>(12, 99));
        // Three CMYK pixels take 12 bytes and three RGB pixels 9, so either directory has a strip
        // of the right length and only the colour kind sets them apart.
        t.Dir(StripDir(1, 3, 8, cmykFirst ? 5 : 2, at, cmykFirst ? 12 : 9));
        t.Dir(StripDir(1, 3, 8, cmykFirst ? 2 : 5, at, cmykFirst ? 9 : 12));
        TBitmap bmp;
        EXPECT_EQ(readBytes(t.Str(), bmp), !cmykFirst);
    }
}

TEST(TiffRead, EveryTruncationOfAGoodFileIsSafe) {
    // Each prefix either reads nothing or a whole picture; never out of bounds.
    const std::string full = goodRgb();
    // Prefixes that lose only part of the closing link still hold the whole picture and all eight
    // entries, so either outcome is accepted. The loop has no bounds check of its own; a stray
    // read shows only as a crash or under a memory checker.
    for (size_t n = 0; n < full.size(); ++n) {
        TBitmap bmp;
        bool ok = readBytes(full.substr(0, n), bmp);
        if (ok) {
            EXPECT_EQ(bmp.Width(), 4);
        }
    }
    TBitmap bmp;
    EXPECT_TRUE(readBytes(full, bmp));
}

}  // namespace
