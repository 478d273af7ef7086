// PCX reading against netpbm's and ImageMagick's decoding of the files they
// write, and hand-made files for the forms they do not write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVFormatCodecs.h"
#include "imaging/NVPcx.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

// A 128-byte PCX header.
Bytes pcxHeader(unsigned bits, unsigned planes, unsigned w, unsigned h, unsigned bytesPerLine, unsigned encoding = 1,
                unsigned version = 5, unsigned paletteType = 1, const std::string& palette16 = "",
                unsigned identifier = 10) {
    // Fields follow their order in the record: 4 single bytes, six 16-bit values, 48 palette
    // bytes, then 6 more bytes and 58 of fill make 16 + 48 + 6 + 58 = 128. The edges are stored as
    // inclusive maxima, so w and h must be at least 1; a width of 640 is written as 639.
    Bytes b;
    b.u8(identifier).u8(version).u8(encoding).u8(bits).u16(0).u16(0).u16(w - 1).u16(h - 1).u16(72).u16(96);
    std::string pal = palette16;
    // Padding to exactly 48 bytes keeps the plane count and the fields after it at their offsets,
    // however few colours a test passes. Colours not given become black.
    pal.resize(48, '\0');
    b.raw(pal).u8(0).u8(planes).u16(bytesPerLine).u16(paletteType).fill(58);
    return b;
}

// A marker byte and 256 RGB entries, 769 bytes in all. Entry i is (i, 255 - i, i / 2), so the
// three channels differ for nearly every index and a swapped channel or a wrong index shows up in
// the pixel.
std::string paletteBlock(unsigned marker = 12) {
    Bytes b;
    b.u8(marker);
    for (int i = 0; i < 256; ++i) b.u8(i).u8(255 - i).u8(i / 2);
    return b.str();
}

}  // namespace

TEST(PcxRead, FilesOfTheStandardToolsReadToTheirPixels) {
    orvtest::TempDir dir;
    const std::string many = MakePpm(dir.file("many.ppm"), 37, 23);
    const std::string c256 = MakePpm(dir.file("c256.ppm"), 37, 23, 200);
    const std::string c16 = MakePpm(dir.file("c16.ppm"), 37, 23, 16);
    const std::string c4 = MakePpm(dir.file("c4.ppm"), 37, 23, 4);
    struct Case {
        const char* name;
        std::string make;
    };
    // Each command writes its PCX data to standard output; the loop redirects that into a file.
    const std::vector<Case> cases = {
        {"netpbm 24-bit", "ppmtopcx '" + many + "'"},
        {"netpbm 8-bit", "ppmtopcx '" + c256 + "'"},
        {"netpbm 8-bit forced", "ppmtopcx -8bit '" + c16 + "'"},
        {"netpbm four planes", "ppmtopcx '" + c16 + "'"},
        {"netpbm packed 4-bit", "ppmtopcx -packed '" + c16 + "'"},
        {"netpbm packed 2-bit", "ppmtopcx -packed '" + c4 + "'"},
        {"netpbm 24-bit forced", "ppmtopcx -24bit '" + c16 + "'"},
        {"magick 24-bit", "convert '" + many + "' pcx:-"},
        {"magick 8-bit", "convert '" + c256 + "' -type Palette pcx:-"},
    };
    // (1-bit files are left out: netpbm shows them in their header's two
    // colours, ImageMagick inverted, and this reader black and white.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.file("x.pcx");
        RunTool(c.make + " > '" + f + "'");
        const TBitmap bmp = LoadAs<TPCXGraphic>(f);
        // Two independent decoders judge the same file, so a misreading shared with one of them is
        // still caught by the other.
        ExpectRgb(bmp, ToolPnm("pcxtoppm '" + f + "'"));
        ExpectRgb(bmp, Magick(f));
    }
}

TEST(PcxRead, HeaderRecord) {
    TPCXGraphic g;
    // The stream holds the 128 header bytes and nothing else, so the properties must come from the
    // header without any pixel data being read.
    TMemoryStream s(pcxHeader(8, 1, 640, 480, 640).str());
    ASSERT_TRUE(g.ReadProperties(s, 0));
    const TImageProperties& p = g.HeaderInfo();
    EXPECT_EQ(p.Width, 640u);
    EXPECT_EQ(p.Height, 480u);
    EXPECT_EQ(p.ColorLayout, TColorLayout::csIndexed);
    EXPECT_EQ(p.Compression, TImageCompression::ctRLE);
    EXPECT_EQ(p.XResolution, 72.0f);
    EXPECT_EQ(p.YResolution, 96.0f);
    // The same object reads a second header, so values of the first must be replaced: 3 planes of
    // 8 bits give 24 bits per pixel, and encoding 0 gives no compression.
    TMemoryStream t(pcxHeader(8, 3, 4, 4, 4, 0).str());
    ASSERT_TRUE(g.ReadProperties(t, 0));
    EXPECT_EQ(g.HeaderInfo().ColorLayout, TColorLayout::csRGB);
    EXPECT_EQ(g.HeaderInfo().BitsPerPixel, 24);
    EXPECT_EQ(g.HeaderInfo().Compression, TImageCompression::ctNone);
}

TEST(PcxRead, PaletteBlockOnlyWithItsMarker) {
    // 4 x 2 grey of palette type 2, raw: without a block every byte is
    // pixel data; with the marker the block gives the colours.
    const std::string px("\x00\x40\x80\xFF\x01\x02\x03\x04", 8);
    const TBitmap grey = LoadBytes<TPCXGraphic>(pcxHeader(8, 1, 4, 2, 4, 0, 5, 2).raw(px).str());
    EXPECT_EQ(grey.GetPixel(1, 0), RGB(0x40, 0x40, 0x40));
    EXPECT_EQ(grey.GetPixel(3, 1), RGB(4, 4, 4));

    // A long raw grey file whose last 769 bytes are pixels, not a palette.
    std::string big;
    // 1200 pixel bytes are more than a palette block's 769, so a reader that went by file size
    // alone would take the tail for a palette.
    for (int i = 0; i < 40 * 30; ++i) big += char(i * 7 + 1);
    // This is where the marker of a trailing block would stand, offset 1200 - 769 = 431. Any value
    // but 12 there must leave the bytes as pixels.
    big[big.size() - 769] = 13;
    const TBitmap long_ = LoadBytes<TPCXGraphic>(pcxHeader(8, 1, 40, 30, 40, 0, 5, 2).raw(big).str());
    EXPECT_EQ(long_.GetPixel(39, 29), RGB(uint8_t(big.back()), uint8_t(big.back()), uint8_t(big.back())));

    // The block wins over the grey palette type: index 0x40 gives (0x40, 255 - 64 = 0xBF, 64 / 2 =
    // 0x20), and index 255 gives (255, 0, 127).
    const TBitmap mapped = LoadBytes<TPCXGraphic>(pcxHeader(8, 1, 4, 2, 4, 0, 5, 2).raw(px).raw(paletteBlock()).str());
    EXPECT_EQ(mapped.GetPixel(1, 0), RGB(0x40, 0xBF, 0x20));
    EXPECT_EQ(mapped.GetPixel(3, 0), RGB(255, 0, 127));
}

TEST(PcxRead, PalettesOfTheSmallerForms) {
    const std::string header16 = "\x10\x20\x30\x40\x50\x60";
    // One plane of 4 bits: pixels 0 and 1.
    const std::string fourBit = std::string("\x01", 1);
    // The high half of a byte is the left pixel, so 0x01 is index 0 and then index 1, the two
    // colours given in the header.
    const TBitmap pal = LoadBytes<TPCXGraphic>(pcxHeader(4, 1, 2, 1, 1, 0, 5, 1, header16).raw(fourBit).str());
    EXPECT_EQ(pal.PixelFormat(), TPixelFormat::pf4bit);
    EXPECT_EQ(pal.GetPixel(0, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(pal.GetPixel(1, 0), RGB(0x40, 0x50, 0x60));
    // Version 3: the standard 16 colours whatever the header holds.
    const TBitmap v3 = LoadBytes<TPCXGraphic>(pcxHeader(4, 1, 2, 1, 1, 0, 3, 1, header16).raw("\x9F").str());
    // 0x9F holds the indexes 9 and 15. Both are black in the padded header palette, so red and
    // white can only come from the built-in colours.
    EXPECT_EQ(v3.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(v3.GetPixel(1, 0), RGB(255, 255, 255));
    // Palette type 2: 16 grey levels.
    const TBitmap g = LoadBytes<TPCXGraphic>(pcxHeader(4, 1, 2, 1, 1, 0, 5, 2, header16).raw("\x0F").str());
    // 0x0F holds the lowest and the highest level, which must spread over the full range from 0 to
    // 255 and not stay at 0 to 15.
    EXPECT_EQ(g.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(g.GetPixel(1, 0), RGB(255, 255, 255));
    // 1-bit: 0 black, 1 white.
    const TBitmap mono = LoadBytes<TPCXGraphic>(pcxHeader(1, 1, 2, 1, 1, 0, 5, 1, header16).raw("\x40").str());
    // 0x40 has bit 7 clear and bit 6 set, so the left pixel is 0 and the next is 1. The header's
    // two colours are neither black nor white, which shows that they are ignored.
    EXPECT_EQ(mono.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(mono.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.GetPixel(1, 0), RGB(255, 255, 255));
}

TEST(PcxRead, FourPlanesCombinePlaneZeroLowest) {
    // 8 pixels; plane k has bit 7 - x set for the pixels whose value has bit k.
    Bytes planes;
    // Pixel x has the value 2x + 1, which gives the plane bytes 0xFF, 0x55, 0x33 and 0x0F. With
    // the planes taken in reverse, pixel 0 would read as 8 instead of 1.
    for (int k = 0; k < 4; ++k) {
        unsigned byte = 0;
        for (int x = 0; x < 8; ++x)
            if ((x * 2 + 1) >> k & 1) byte |= 0x80u >> x;
        planes.u8(byte);
    }
    Bytes pal;
    // All 16 entries differ, so a wrong index cannot pass for the right colour.
    for (int i = 0; i < 16; ++i) pal.u8(i * 16).u8(i).u8(255 - i);
    const TBitmap b = LoadBytes<TPCXGraphic>(pcxHeader(1, 4, 8, 1, 1, 0, 5, 1, pal.str()).raw(planes.str()).str());
    ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf4bit);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(b.GetPixel(x, 0), RGB((x * 2 + 1) * 16, x * 2 + 1, 255 - (x * 2 + 1)));
}

TEST(PcxRead, RunsCrossRowsAndTheEmptyRun) {
    // 3 x 2 grey: 192 0x55 is a run of nothing; a run of 4 crosses the row.
    const std::string data = std::string("\xC0\x55\xC4\x11\xC1\xC5\x22", 7);
    // The runs give 4 + 1 + 1 = 6 bytes, the whole picture: 11 11 11 and then 11 C5 22. The value
    // 0xC5 needs a run of one, because a byte with its two top bits set is read as a count.
    const TBitmap b = LoadBytes<TPCXGraphic>(pcxHeader(8, 1, 3, 2, 3, 1, 5, 2).raw(data).str());
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0x11, 0x11, 0x11));
    EXPECT_EQ(b.GetPixel(0, 1), RGB(0x11, 0x11, 0x11));
    EXPECT_EQ(b.GetPixel(1, 1), RGB(0xC5, 0xC5, 0xC5));
    EXPECT_EQ(b.GetPixel(2, 1), RGB(0x22, 0x22, 0x22));
}

TEST(PcxRead, IdentifiersAndCanLoadStream) {
    const std::string px(8, '\x33');
    // Loading and CanLoadStream differ on the identifier: loading takes 205 and refuses 12, while
    // the table below expects the opposite from CanLoadStream.
    EXPECT_EQ(LoadBytes<TPCXGraphic>(pcxHeader(8, 1, 4, 2, 4, 0, 5, 2, "", 205).raw(px).str()).Width(), 4);
    EXPECT_EQ(LoadError<TPCXGraphic>(pcxHeader(8, 1, 4, 2, 4, 0, 5, 2, "", 12).raw(px).str()),
              "Cannot load image. Invalid or unexpected PCX or SCR image format.");
    struct Case {
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {pcxHeader(8, 1, 4, 2, 4).raw(px).str(), true},
        {pcxHeader(8, 1, 4, 2, 4, 1, 5, 1, "", 12).raw(px).str(), true},
        {pcxHeader(8, 1, 4, 2, 4, 1, 5, 1, "", 205).raw(px).str(), false},
        {pcxHeader(8, 1, 4, 2, 4).str(), false},  // exactly 128 bytes
        {pcxHeader(8, 1, 4, 2, 4, 2).raw(px).str(), false},
        {pcxHeader(8, 1, 4, 2, 4, 1, 4).raw(px).str(), false},
    };
    for (const Case& c : cases) {
        TMemoryStream s(c.bytes);
        EXPECT_EQ(TPCXGraphic::CanLoadStream(s), c.ok);
        // The probe must put the stream back, whatever its answer, so that a reader can start from
        // the same place.
        EXPECT_EQ(s.Position(), 0);
    }
}

TEST(PcxRead, DamagedAndHostileFilesRaiseTheirErrors) {
    const std::string format = "Cannot load image. Invalid or unexpected PCX or SCR image format.";
    const std::string colour = "Invalid color format in PCX file.";
    const std::string short_ = "Stream read error in PCX file.";
    // An empty error means that the file is expected to load.
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // The sizes decide several cases. Raw 10 x 10 pixels need 100 bytes and get 50. A 4000 x 4000
    // picture of 3 planes needs 48,000,000 bytes, but 100 bytes of 0xFF are 50 runs of 63, only
    // 3150. The short run-length file gives 5 + 1 = 6 of its 16 pixels and still loads, unlike the
    // raw one.
    const Case cases[] = {
        {"two planes", pcxHeader(1, 2, 8, 2, 1).fill(16).str(), colour},
        {"four planes of 4 bits", pcxHeader(4, 4, 8, 2, 4).fill(64).str(), colour},
        {"three planes of 1 bit", pcxHeader(1, 3, 8, 2, 1).fill(64).str(), colour},
        {"bits 3", pcxHeader(3, 1, 8, 2, 4).fill(64).str(), colour},
        {"bits 17", pcxHeader(17, 1, 8, 2, 40).fill(64).str(),
         "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16."},
        {"planes 0", pcxHeader(8, 0, 8, 2, 8).fill(64).str(),
         "Sample count per pixel does not correspond to the given color scheme."},
        {"planes 5", pcxHeader(8, 5, 8, 2, 8).fill(64).str(),
         "Sample count per pixel does not correspond to the given color scheme."},
        {"lines too short", pcxHeader(8, 1, 100, 2, 10, 0).fill(400).str(), format},
        {"raw file ends early", pcxHeader(8, 1, 10, 10, 10, 0, 5, 2).fill(50).str(), short_},
        {"huge", pcxHeader(8, 3, 65535, 65535, 65535).fill(100).str(), format},
        {"rle cannot fill", pcxHeader(8, 3, 4000, 4000, 4000).fill(100, 0xFF).str(), short_},
        {"header only", std::string(60, '\x0A'), "Stream read error"},
        // Runs past the picture and data ending early keep what they gave.
        {"run past the picture", pcxHeader(8, 1, 2, 2, 2, 1, 5, 2).raw("\xFF\x10\xFF\x10").str(), ""},
        {"rle ends early", pcxHeader(8, 1, 4, 4, 4, 1, 5, 2).raw("\xC5\x10\x01").str(), ""},
        {"trailing bytes after raw data", pcxHeader(4, 1, 2, 2, 1, 0).fill(5000, 0x12).str(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TPCXGraphic>(c.bytes), c.error) << c.name;

    // pcxHeader always writes minima of 0, so the low byte of the x minimum, at offset 4 after the
    // four single bytes, is patched by hand.
    std::string minBelow = pcxHeader(8, 1, 4, 2, 4).fill(16).str();
    minBelow[4] = 9;  // x minimum 9 above the maximum 3
    EXPECT_EQ(LoadError<TPCXGraphic>(minBelow), format);
}

TEST(PcxDecoder, PiecesOfAnySizeGiveTheWholeDecoding) {
    // Runs (also of count 0), literals and a run at the very end.
    const std::string packed = std::string("\xC3\x41\x05\xC0\x99\x06\xFF\x42\x07\xC2\x43", 11);
    std::vector<uint8_t> whole(200, 0xEE);
    const uint8_t* src = reinterpret_cast<const uint8_t*>(packed.data());
    uint8_t* dst = whole.data();
    TPCXRLEDecoder one;
    const size_t n = one.Decode(src, dst, int32_t(packed.size()), 200);
    // The terms follow the packed data: a run of 3, the literals 5 and 6, a run of 63, the literal
    // 7 and a run of 2. The empty run adds nothing, and decoding stops at the end of the input
    // although the buffer has room for 200.
    ASSERT_EQ(n, 3u + 1 + 1 + 63 + 1 + 2);
    whole.resize(n);
    // An input step of 1 parts every count from its value, and small output steps cut the run of
    // 63 over many calls.
    for (size_t inStep = 1; inStep <= packed.size(); ++inStep)
        for (size_t outStep = 1; outStep <= 8; ++outStep) {
            // A fresh decoder for each pair of steps, since a run cut by a piece's end has to be
            // carried in the decoder from call to call.
            TPCXRLEDecoder d;
            std::vector<uint8_t> got;
            const uint8_t* s = reinterpret_cast<const uint8_t*>(packed.data());
            const uint8_t* const end = s + packed.size();
            // The first piece is empty, so the decoder must also cope with a call that has no
            // input.
            const uint8_t* pieceEnd = s;
            while (got.size() < n) {
                uint8_t out[8];
                // Never more than the 8 bytes of out, and never past the expected total.
                const size_t want = std::min(outStep, n - got.size());
                const size_t k = d.DecodePiece(s, pieceEnd, out, want);
                got.insert(got.end(), out, out + k);
                // A full output says nothing about the input, which may have bytes left, so the
                // piece grows only after a short result.
                if (k < want) {  // the piece is used up
                    // Ends the loop if the decoder gives too little; the comparison below then
                    // fails instead of the test hanging.
                    if (pieceEnd == end) break;
                    pieceEnd = std::min(end, pieceEnd + inStep);
                }
            }
            EXPECT_EQ(got, whole) << inStep << " " << outStep;
        }
}
