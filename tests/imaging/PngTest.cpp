// PNG reading and writing: every colour type and bit depth made by
// ImageMagick reads to the pixels it decodes (composited by our rule over
// the target's previous contents); what we write passes pngcheck, holds the
// chunks we mean and decodes back; damaged files raise cleanly and leave
// the target and any old file alone.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>

#include "imaging/PngUnit.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace tiffpng;

namespace {

// Tests that need the command line tools ask this first, so a machine without them skips those
// checks instead of failing.
bool haveTools() { return orvtest::HaveTool("convert") && orvtest::HaveTool("pngcheck"); }

const TColor kBackground = RGB(30, 60, 90);

// What loading the picture onto a bitmap filled with `bg` must give,
// worked from ImageMagick's RGBA with the inverted alpha a = 255 - alpha.
std::string expectedOver(const std::string& rgba, TColor bg) {
    std::string out;
    const int bgc[3] = {GetRValue(bg), GetGValue(bg), GetBValue(bg)};
    // Four bytes in, three out; the bound drops an incomplete pixel at the end.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const int a = 255 - uint8_t(rgba[i + 3]);
        for (int c = 0; c < 3; ++c) {
            const int col = uint8_t(rgba[i + size_t(c)]);
            // The blend truncates. With background 30, colour 200 and alpha 128, a is 127 and the
            // result is (30 x 127 + 128 x 200) / 255 = 115. The two ends give exactly the
            // picture's colour and exactly the background.
            int v = a == 0 ? col : a == 255 ? bgc[c] : (bgc[c] * a + (255 - a) * col) / 255;
            out.push_back(char(v));
        }
    }
    return out;
}

struct MadePng {
    const char* name;
    // May contain $F where the output path belongs, which the palette entries need because PNG8:
    // must stand right before the name. Without it the path is appended.
    const char* source;  // ImageMagick arguments before the output file
    const char* check;   // pngcheck must show this
};

// Macros, so that they join the neighbouring string literals in the table.
#define PLASMA "-size 7x5 plasma:fractal "
#define ALPHA_RAMP "-alpha set -channel A -fx 'i/w' +channel "

// pngcheck counts the bits of a whole pixel, so 8-bit grey with alpha shows as 16-bit and 16-bit
// RGB as 48-bit. The names become test names and must stay unique, with letters, digits and
// underscores only; a name containing 16 also gets the looser comparison.
const MadePng kMade[] = {
    {"grey1", PLASMA "-colorspace gray -define png:color-type=0 -define png:bit-depth=1", "1-bit grayscale"},
    {"grey2", PLASMA "-colorspace gray -define png:color-type=0 -define png:bit-depth=2", "2-bit grayscale"},
    {"grey4", PLASMA "-colorspace gray -define png:color-type=0 -define png:bit-depth=4", "4-bit grayscale"},
    {"grey8", PLASMA "-colorspace gray -define png:color-type=0 -define png:bit-depth=8", "8-bit grayscale"},
    {"grey16", PLASMA "-colorspace gray -define png:color-type=0 -define png:bit-depth=16", "16-bit grayscale"},
    {"grey8_trns",
     "-size 7x5 gradient: -colorspace gray -depth 8 -transparent 'gray(0)' -define png:color-type=0", "tRNS"},
    {"grey_alpha8", PLASMA "-colorspace gray " ALPHA_RAMP "-define png:color-type=4 -define png:bit-depth=8",
     "16-bit grayscale+alpha"},
    {"grey_alpha16", PLASMA "-colorspace gray " ALPHA_RAMP "-define png:color-type=4 -define png:bit-depth=16",
     "32-bit grayscale+alpha"},
    {"rgb8", PLASMA "-define png:color-type=2 -define png:bit-depth=8", "24-bit RGB"},
    {"rgb16", PLASMA "-define png:color-type=2 -define png:bit-depth=16", "48-bit RGB"},
    {"rgb8_trns",
     PLASMA "-depth 8 -fill 'rgb(1,2,3)' -draw 'point 2,2' -transparent 'rgb(1,2,3)' -define png:color-type=2",
     "tRNS"},
    {"rgba8", PLASMA ALPHA_RAMP "-define png:color-type=6 -define png:bit-depth=8", "32-bit RGB+alpha"},
    {"rgba16", PLASMA ALPHA_RAMP "-define png:color-type=6 -define png:bit-depth=16", "64-bit RGB+alpha"},
    {"palette1", PLASMA "-colors 2 -define png:bit-depth=1 PNG8:$F", "1-bit palette"},
    {"palette2", PLASMA "-colors 4 -define png:bit-depth=2 PNG8:$F", "2-bit palette"},
    {"palette4", PLASMA "-colors 16 -define png:bit-depth=4 PNG8:$F", "4-bit palette"},
    {"palette8", PLASMA "-colors 200 -define png:bit-depth=8 PNG8:$F", "8-bit palette"},
    {"palette_trns", "-size 7x5 pattern:checkerboard -fill red -draw 'point 1,1' -colors 3 -transparent red PNG8:$F",
     "tRNS"},
    {"rgb8_interlaced", PLASMA "-interlace PNG -define png:color-type=2 -define png:bit-depth=8", "24-bit RGB, interlaced"},
    {"rgba16_interlaced", PLASMA ALPHA_RAMP "-interlace PNG -define png:color-type=6 -define png:bit-depth=16",
     "interlaced"},
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the bytes
// of the struct.
void PrintTo(const MadePng& k, std::ostream* os) { *os << k.name; }

class PngMadeTest : public ::testing::TestWithParam<MadePng> {};

TEST_P(PngMadeTest, ReadsThePixelsImageMagickDecodes) {
    if (!haveTools()) GTEST_SKIP() << "ImageMagick or pngcheck missing";
    orvtest::TempDir dir;
    const std::string f = dir.file("made.png");
    std::string cmd = "convert " + std::string(GetParam().source);
    if (size_t p = cmd.find("$F"); p != std::string::npos)
        cmd.replace(p, 2, f);
    else
        cmd += " " + f;
    RunTool(cmd);
    // Confirms that the file is of the kind the case names. ImageMagick may choose another type or
    // depth, and the case would then pass without testing its own.
    const std::string facts = Sh("pngcheck -v '" + f + "' 2>&1");
    ASSERT_NE(facts.find(GetParam().check), std::string::npos) << facts;
    const std::string before = orvtest::ReadFile(f);

    // The bitmap already has the picture's size and a known colour, because transparent and half
    // transparent pixels are mixed with what it held before.
    TBitmap bmp(7, 5);
    bmp.Fill(kBackground);
    LoadPNGFile(f, bmp);
    // 16-bit samples are rounded to the nearest 8-bit value; tools differ
    // by one there (ImageMagick truncates), so those compare within 1.
    const int slack = std::string(GetParam().name).find("16") != std::string::npos ? 1 : 0;
    ExpectPixels(bmp, expectedOver(Decode(f, "rgba"), kBackground), 7, 5, slack);
    // Loading must not alter the file it reads.
    EXPECT_EQ(orvtest::ReadFile(f), before);
}

INSTANTIATE_TEST_SUITE_P(Variants, PngMadeTest, ::testing::ValuesIn(kMade),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngRead, PaletteExpandsToThreeBytesAndTransparencyToFour) {
    if (!haveTools()) GTEST_SKIP();
    orvtest::TempDir dir;
    const std::string p4 = dir.file("p4.png"), pt = dir.file("pt.png");
    RunTool("convert " PLASMA "-colors 16 -define png:bit-depth=4 PNG8:" + p4);
    ASSERT_NE(Sh("pngcheck " + p4).find("4-bit palette"), std::string::npos);
    RunTool("convert -size 7x5 pattern:checkerboard -fill red -draw 'point 1,1' -colors 3 -transparent red PNG8:" + pt);
    TPngImage img;
    ReadPNG(p4, img);
    EXPECT_EQ(img.ColorType, 2);
    EXPECT_EQ(img.BitDepth, 8);
    EXPECT_EQ(img.BytesPerPixel, 3);
    // The same object is read into twice, so the second read has to replace the type and pixel
    // size left by the first.
    ReadPNG(pt, img);
    EXPECT_EQ(img.ColorType, 6);
    EXPECT_EQ(img.BytesPerPixel, 4);
    // Row 1, pixel 1, fourth byte: the point drawn in red and then made transparent. In memory 255
    // means fully transparent, the reverse of the file.
    EXPECT_EQ(img.Rows[1][4 * 1 + 3], 255) << "transparent entry, inverted alpha";

    // Its transparent pixel shows what the bitmap held.
    TBitmap bmp(7, 5);
    bmp.Fill(clLime);
    LoadPNGFile(pt, bmp);
    EXPECT_EQ(bmp.GetPixel(1, 1), clLime);
    // The opposite check: an opaque pixel must cover the lime background.
    EXPECT_NE(bmp.GetPixel(0, 0), clLime);
}

TEST(PngRead, HalfAlphaBlendsByTheInvertedAlphaRule) {
    orvtest::TempDir dir;
    const std::string f = dir.file("half.png");
    TPngImage img;
    img.Width = 1;
    img.Height = 1;
    img.BitDepth = 8;
    img.ColorType = 6;
    img.BytesPerPixel = 4;
    AllocRows(img);
    const uint8_t px[4] = {10, 200, 61, 128};
    // Rows given to WritePNG hold alpha as the file stores it: the 128 decodes as 128 below. Rows
    // from ReadPNG hold it inverted.
    std::memcpy(img.Rows[0], px, 4);
    WritePNG(f, img);
    if (haveTools()) {
        EXPECT_EQ(Decode(f, "rgba"), std::string(reinterpret_cast<const char*>(px), 4));
    }

    TBitmap bmp(1, 1);
    bmp.Fill(clWhite);
    LoadPNGFile(f, bmp);
    // Inverted alpha 127: (255 * 127 + 128 * c) div 255.
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB((255 * 127 + 128 * 10) / 255, (255 * 127 + 128 * 200) / 255,
                                      (255 * 127 + 128 * 61) / 255));
    // The sums are 33665, 57985 and 40193. The last divided by 255 is 157.6, so 157 proves that
    // the result is truncated and not rounded.
    EXPECT_EQ(bmp.GetPixel(0, 0), RGB(132, 227, 157));
}

TEST(PngRead, MissingFileRaisesAndIsNotCreated) {
    orvtest::TempDir dir;
    const std::string f = dir.file("none.png");
    TBitmap bmp(3, 3);
    // Caught by hand rather than with EXPECT_THROW because the message is compared too, including
    // the path.
    try {
        LoadPNGFile(f, bmp);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Error Opening File " + f + "!");
    }
    EXPECT_FALSE(FileExists(f));
    EXPECT_EQ(bmp.Width(), 3);
}

// ---- damaged files ----

uint32_t be32(const std::string& s, size_t at) {
    // Each byte goes through uint8_t first; a char of 0x80 or more may be negative and would fill
    // the upper bits with ones.
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

void putBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (24 - 8 * i));
}

// Recomputes the CRC of the chunk starting at `at`.
void fixCrc(std::string& s, size_t at) {
    // The length field must already be right, since it decides what is summed and where the CRC
    // goes. For IHDR at offset 8 the length is 13: the sum covers the 17 bytes from 12 to 28 and
    // is stored at 29.
    uint32_t len = be32(s, at);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(s.data() + at + 4), uInt(len + 4));
    putBe32(s, at + 8 + len, uint32_t(crc));
}

// Offset of the first chunk of the type, or npos.
size_t findChunk(const std::string& s, const char* type) {
    size_t at = 8;
    while (at + 8 <= s.size()) {
        if (s.compare(at + 4, 4, type) == 0) return at;
        // Length, type and CRC take 12 bytes besides the data. From IHDR at 8 with 13 data bytes
        // the next chunk starts at 33.
        at += 12 + be32(s, at);
    }
    return std::string::npos;
}

std::string goodPng() {
    TBitmap bmp(16, 8);
    // The largest values are 15 x 16 = 240 and 7 x 32 = 224, so no channel overflows and each
    // pixel has its own colour.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) bmp.SetPixel(x, y, RGB(x * 16, y * 32, 77));
    TMemoryStream m;
    SavePNGStream(bmp, m);
    return m.AsString();
}

// The target is 2 x 2 and aqua, unlike the 16 x 8 picture, so both a resize and a partly drawn
// picture would show after the exception.
void expectRaisesAndKeeps(const std::string& bytes, const char* what) {
    TMemoryStream m(bytes);
    TBitmap bmp(2, 2);
    bmp.Fill(clAqua);
    EXPECT_THROW(LoadPNGStream(m, bmp), EInvalidGraphic) << what;
    EXPECT_EQ(bmp.Width(), 2) << what;
    EXPECT_EQ(bmp.GetPixel(1, 1), clAqua) << what;
}

TEST(PngRead, DamagedFilesRaiseAndLeaveTheTarget) {
    // The undamaged file is loaded first; otherwise the refusals below could come from a fault in
    // the sample itself.
    const std::string good = goodPng();
    {
        TMemoryStream m(good);
        TBitmap bmp;
        LoadPNGStream(m, bmp);
        EXPECT_EQ(bmp.GetPixel(15, 7), RGB(240, 224, 77));
    }
    // Every cut through the image data.
    const size_t idat = findChunk(good, "IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Starts with an empty stream and moves on in steps of 3 bytes up to the end of the first IDAT
    // chunk, so cuts fall in the signature, lengths, types, data and CRCs.
    for (size_t n = 0; n < idat + 12 + be32(good, idat); n += 3) expectRaisesAndKeeps(good.substr(0, n), "cut");

    std::string bad = good;
    bad[idat + 10] ^= 0x40;
    expectRaisesAndKeeps(bad, "IDAT CRC");

    bad = good;
    // Skips the 8 byte signature and the chunk's length and type, then hits the third byte of the
    // width, which turns 16 into 272. The CRC is left unchanged on purpose.
    bad[8 + 8 + 2] ^= 1;
    expectRaisesAndKeeps(bad, "IHDR CRC");

    bad = good;
    // Width is at offset 16 and height at 20. The CRC is redone after the edit, here and in the
    // header cases below, so that the value itself must be refused and not the checksum.
    putBe32(bad, 16, 1u << 30);
    putBe32(bad, 20, 1u << 30);
    fixCrc(bad, 8);
    expectRaisesAndKeeps(bad, "huge size");

    bad = good;
    putBe32(bad, 16, 30000);
    putBe32(bad, 20, 30000);
    fixCrc(bad, 8);
    expectRaisesAndKeeps(bad, "size the data cannot hold");

    bad = good;
    bad[24] = 3;  // bit depth 3
    fixCrc(bad, 8);
    expectRaisesAndKeeps(bad, "wrong bit depth");

    bad = good;
    bad[25] = 5;  // no such colour type
    fixCrc(bad, 8);
    expectRaisesAndKeeps(bad, "wrong colour type");

    bad = good;
    putBe32(bad, 16, 0);
    fixCrc(bad, 8);
    expectRaisesAndKeeps(bad, "zero width");

    // A text chunk declaring far more bytes than the file holds.
    bad = good;
    // Unlike a wrong CRC in a text chunk, which the next test expects to be tolerated, a wrong
    // length cannot be skipped: the start of the next chunk is unknown.
    putBe32(bad, findChunk(good, "tEXt"), 0x69000000);
    expectRaisesAndKeeps(bad, "chunk length past the end");

    expectRaisesAndKeeps("\x89PNG\r\n\x1a\n", "signature only");
    expectRaisesAndKeeps("GIF89a and then some", "not a PNG");
}

TEST(PngRead, ABadAncillaryChunkIsDropped) {
    std::string s = goodPng();
    const size_t text = findChunk(s, "tEXt");
    ASSERT_NE(text, std::string::npos);
    // Data starts at + 8, so this changes the second letter of the keyword and leaves the CRC as
    // it was. The picture must still load.
    s[text + 9] ^= 1;
    TMemoryStream m(s);
    TBitmap bmp;
    LoadPNGStream(m, bmp);
    EXPECT_EQ(bmp.Width(), 16);
}

TEST(PngRead, PixelCapIsCheckedBeforeDecoding) {
    TMemoryStream m(goodPng());
    TBitmap bmp;
    // The sample has 16 x 8 = 128 pixels, just over the cap of 100 passed here.
    EXPECT_THROW(LoadPNGStream(m, bmp, 100), EInvalidGraphic);
    EXPECT_TRUE(bmp.Empty());
}

// ---- writing ----

std::vector<std::string> chunkTypes(const std::string& s) {
    std::vector<std::string> v;
    size_t at = 8;
    while (at + 8 <= s.size()) {
        v.push_back(s.substr(at + 4, 4));
        at += 12 + be32(s, at);
    }
    return v;
}

TBitmap sample(TPixelFormat pf, int w, int h) {
    TBitmap bmp(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, RGB(x * 37 % 256, y * 59 % 256, (x + y) * 23 % 256));
    // Two pure red corners, one in the first row and one in the last, give the transparent colour
    // test something to match.
    bmp.SetPixel(0, 0, clRed);
    bmp.SetPixel(w - 1, h - 1, clRed);
    bmp.SetPixelFormat(pf);
    return bmp;
}

// Red, green, blue for each pixel from the top row down, read through GetPixel so that bitmaps of
// different formats can be compared.
std::string pixelsOf(const TBitmap& bmp) {
    std::string s;
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            TColor c = bmp.GetPixel(x, y);
            s.push_back(char(GetRValue(c)));
            s.push_back(char(GetGValue(c)));
            s.push_back(char(GetBValue(c)));
        }
    return s;
}

TEST(PngWrite, FilesPassPngcheckAndDecodeBack) {
    if (!haveTools()) GTEST_SKIP();
    orvtest::TempDir dir;
    for (TPixelFormat pf : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit,
                            TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        const TBitmap bmp = sample(pf, 13, 6);
        const std::string f = dir.file("out.png");
        SavePNGFile(bmp, f);
        int rc = 0;
        std::string out = Sh("pngcheck -v " + f + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        // The same text is expected for every source format: even a 1-bit bitmap is written as
        // 24-bit RGB.
        EXPECT_NE(out.find("13 x 6 image, 24-bit RGB"), std::string::npos) << out;
        // Checked twice, by ImageMagick's decoder here and by our own reader below, so that a
        // mistake shared by our writer and reader would still show.
        ExpectPixels(bmp, Decode(f), 13, 6);

        TBitmap back;
        LoadPNGFile(f, back);
        EXPECT_EQ(pixelsOf(back), pixelsOf(bmp));
    }
}

TEST(PngWrite, ChunksAreHeaderOneSoftwareTextDataAndEnd) {
    orvtest::TempDir dir;
    const std::string f = dir.file("c.png");
    SavePNGFile(sample(TPixelFormat::pf24bit, 5, 4), f);
    const std::string s = orvtest::ReadFile(f);
    ASSERT_EQ(s.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto types = chunkTypes(s);
    // Asserted rather than expected, because types[1] is read below.
    ASSERT_GE(types.size(), 4u);
    EXPECT_EQ(types.front(), "IHDR");
    EXPECT_EQ(types[1], "tEXt");
    // Image data may be split over several chunks, but nothing else may stand between the text and
    // the end.
    for (size_t i = 2; i + 1 < types.size(); ++i) EXPECT_EQ(types[i], "IDAT");
    EXPECT_EQ(types.back(), "IEND");
    const size_t text = findChunk(s, "tEXt");
    // The keyword and the text are separated by a zero byte; the length 9 keeps it in the expected
    // string.
    EXPECT_EQ(s.substr(text + 8, be32(s, text)), std::string("Software\0", 9) + DefaultPngSoftwareText);
    EXPECT_EQ(std::string(DefaultPngSoftwareText).find("http"), std::string::npos);
    EXPECT_EQ(s[24], 8) << "bit depth";
    EXPECT_EQ(s[25], 2) << "RGB without alpha for clNone";
}

TEST(PngWrite, TransparentColourBecomesAlphaZeroExactly) {
    orvtest::TempDir dir;
    const std::string f = dir.file("t.png");
    TBitmap bmp = sample(TPixelFormat::pf24bit, 6, 3);
    bmp.SetPixel(2, 1, RGB(255, 0, 1));  // near red stays opaque
    // The colour passed here selects RGB with alpha, colour type 6 at offset 25, in place of type
    // 2.
    SavePNGFile(bmp, f, clRed);
    const std::string s = orvtest::ReadFile(f);
    EXPECT_EQ(s[25], 6);
    // Returns instead of skipping, since the header check above has already run and needs no
    // tools.
    if (!haveTools()) return;
    const std::string rgba = Decode(f, "rgba");
    ASSERT_EQ(rgba.size(), 6u * 3 * 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            const size_t i = size_t(y * 6 + x) * 4;
            const bool red = bmp.GetPixel(x, y) == clRed;
            EXPECT_EQ(uint8_t(rgba[i + 3]), red ? 0 : 255) << x << "," << y;
        }
}

TEST(PngWrite, SoftwareTextCanBeChosen) {
    TMemoryStream m;
    SavePNGStream(sample(TPixelFormat::pf24bit, 2, 2), m, clNone, "Orvinel test build");
    const std::string s = m.AsString();
    const size_t text = findChunk(s, "tEXt");
    // 27 is the 9 bytes of keyword and zero plus the 18 of the chosen text.
    EXPECT_EQ(s.substr(text + 8, be32(s, text)), std::string("Software\0Orvinel test build", 27));
}

// Runs `write` with the process's file size limited, so the write fails
// part-way as on a full disk.
template <class F>
void withSmallFileLimit(F write) {
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Without this the signal sent when a write passes the limit would end the test process.
    // Ignored, the write just fails and the caller gets an error.
    auto oldSig = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without privileges.
    small.rlim_cur = 2000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    try {
        write();
    } catch (...) {
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldSig);
        // Thrown on only after the limit and the handler are restored, so the caller still sees
        // the writer's exception and later files are not held to 2000 bytes.
        throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldSig);
}

TEST(PngWrite, AFailedWriteLeavesTheOldFileWhole) {
    orvtest::TempDir dir;
    const std::string f = dir.file("keep.png");
    orvtest::WriteFile(f, "old contents");
    // The pixels are 120,000 bytes before compression and vary irregularly, so the file passes the
    // 2000 byte limit and the write breaks off part-way.
    TBitmap noise(200, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) noise.SetPixel(x, y, RGB(x * 7 ^ y * 13, x * y, x + y * 3));
    EXPECT_THROW(withSmallFileLimit([&] { SavePNGFile(noise, f); }), EWriteError);
    EXPECT_EQ(orvtest::ReadFile(f), "old contents");

    TBitmap empty;
    // A bitmap without pixels is refused with the same exception, and the old file must survive
    // that as well.
    EXPECT_THROW(SavePNGFile(empty, f), EWriteError);
    EXPECT_EQ(orvtest::ReadFile(f), "old contents");

    std::vector<std::string> left;
    // Lists all names in the folder, so a leftover under any name would make the comparison fail.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"keep.png"}) << "no temporary file is left";

    try {
        SavePNGFile(noise, dir.file("no/such/folder.png"));
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), "Error Opening File " + dir.file("no/such/folder.png") + "!");
    }
}

TEST(PngFormat, RegisteredByExtension) {
    // The list of formats is shared by the whole process. It is emptied first so that only the PNG
    // entry can answer, and again at the end so that later tests start without it.
    ClearFileFormats();
    RegisterPngFormats();
    // Capital letters in the extension must match too. The file need not exist, as only its name
    // is used to pick the class.
    auto g = MakeGraphicForFile("/x/picture.PNG");
    ASSERT_NE(dynamic_cast<TPngGraphic*>(g.get()), nullptr);
    orvtest::TempDir dir;
    const std::string f = dir.file("g.png");
    g->AssignBitmap(sample(TPixelFormat::pf24bit, 4, 3));
    g->SaveToFile(f);
    auto h = MakeGraphicForFile(f);
    h->LoadFromFile(f);
    EXPECT_EQ(h->Width(), 4);
    // sample gives the same pixels for the same arguments, so a second call serves as the expected
    // picture after the save and load.
    EXPECT_EQ(pixelsOf(*h->ToBitmap()), pixelsOf(sample(TPixelFormat::pf24bit, 4, 3)));
    ClearFileFormats();
}

}  // namespace
