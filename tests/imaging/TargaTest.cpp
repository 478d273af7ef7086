// Targa reading against netpbm's and ImageMagick's decoding of the files
// they write, hand-made files for what they do not write, and our files
// read back by both tools.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVFormatCodecs.h"
#include "imaging/NVTarga.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

// An 18-byte Targa header.
Bytes tgaHeader(unsigned type, unsigned w, unsigned h, unsigned pixelSize, unsigned descriptor = 0,
                unsigned mapType = 0, unsigned first = 0, unsigned mapLength = 0, unsigned entrySize = 0,
                unsigned idLength = 0) {
    // The parameters stand in order of use, not in file order. The fields are little-endian and
    // add up to 18 bytes. A caller appends the ID field, the colour map and the pixels itself, in
    // that order.
    Bytes b;
    b.u8(idLength).u8(mapType).u8(type).u16(first).u16(mapLength).u8(entrySize).u16(0).u16(0).u16(w).u16(h);
    b.u8(pixelSize).u8(descriptor);
    return b;
}

std::string words(std::initializer_list<unsigned> v) {
    Bytes b;
    // Low byte first: 0x7C00 becomes 00 7C.
    for (unsigned x : v) b.u16(x);
    return b.str();
}

}  // namespace

// Each file is checked against two independent decoders, so a misreading shared with one of them
// would still show. The cases pair raw and run-length data with different pixel kinds and row
// orders.
TEST(TargaRead, FilesOfTheStandardToolsReadToTheirPixels) {
    orvtest::TempDir dir;
    const std::string many = MakePpm(dir.file("many.ppm"), 37, 23);
    const std::string few = MakePpm(dir.file("few.ppm"), 37, 23, 40);
    // The grey cases of ppmtotga start from this file, while ImageMagick makes its own grey from
    // the colour picture.
    RunTool("ppmtopgm '" + many + "' > '" + dir.file("grey.pgm") + "'");
    const std::string grey = dir.file("grey.pgm");
    struct Case {
        const char* name;
        std::string make;
        int slack = 0;  // 5-bit colours: ours are v x 8, the tools' v x 255 / 31
    };
    // The full 5-bit value 31 becomes 248 with us and 255 in the tools, which is where the slack
    // of 7 comes from. Only the 16-bit map needs it here.
    const std::vector<Case> cases = {
        {"netpbm rle 24", "ppmtotga '" + many + "'"},
        {"netpbm raw 24", "ppmtotga -norle '" + many + "'"},
        {"netpbm rle mapped", "ppmtotga '" + few + "'"},
        {"netpbm raw mapped", "ppmtotga -norle '" + few + "'"},
        {"netpbm 16-bit map", "ppmtotga -cmap16 '" + few + "'", 7},
        {"netpbm grey rle", "ppmtotga -mono '" + grey + "'"},
        {"netpbm grey raw", "ppmtotga -mono -norle '" + grey + "'"},
        {"magick raw bottom-up", "convert '" + many + "' tga:-"},
        {"magick rle bottom-up", "convert '" + many + "' -compress RLE tga:-"},
        {"magick raw top-down", "convert '" + many + "' -orient TopLeft tga:-"},
        {"magick rle top-down", "convert '" + many + "' -orient TopLeft -compress RLE tga:-"},
        {"magick 32-bit", "convert '" + many + "' -alpha set -channel A -evaluate set 50% +channel tga:-"},
        {"magick 32-bit rle", "convert '" + many +
                                  "' -alpha set -channel A -evaluate set 50% +channel -compress RLE tga:-"},
        {"magick grey", "convert '" + many + "' -type Grayscale tga:-"},
        {"magick grey rle", "convert '" + many + "' -type Grayscale -compress RLE tga:-"},
        {"magick mapped", "convert '" + few + "' -type Palette tga:-"},
        {"magick mapped rle", "convert '" + few + "' -type Palette -compress RLE tga:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.file("x.tga");
        RunTool(c.make + " > '" + f + "'");
        const TBitmap bmp = LoadAs<TTargaGraphic>(f);
        ExpectRgb(bmp, ToolPnm("tgatoppm '" + f + "'"), c.slack);
        // ImageMagick may keep the stored row order and only note the orientation; -auto-orient
        // turns the picture upright, so that row 0 is the top for both sides.
        ExpectRgb(bmp, Magick(f, "-auto-orient"), c.slack);
    }
}

TEST(TargaRead, HeaderRecordFollowsThePixelSize) {
    struct Case {
        unsigned type, pixelSize;
        TColorLayout layout;
        unsigned bits, samples;
        TImageCompression compression;
    };
    // At 8 bits the image type decides between grey and indexed. At the other sizes the pixel size
    // alone sets the layout, so type 11 with 32 bits gives RGBA. An unknown size such as 12 gives
    // csUnknown with 0 samples instead of a failure.
    const Case cases[] = {
        {3, 8, TColorLayout::csG, 8, 1, TImageCompression::ctNone},
        {9, 8, TColorLayout::csIndexed, 8, 1, TImageCompression::ctRLE},
        {2, 15, TColorLayout::csRGB, 5, 3, TImageCompression::ctNone},
        {10, 16, TColorLayout::csRGB, 5, 3, TImageCompression::ctRLE},
        {2, 24, TColorLayout::csRGB, 8, 3, TImageCompression::ctNone},
        {11, 32, TColorLayout::csRGBA, 8, 4, TImageCompression::ctRLE},
        {2, 12, TColorLayout::csUnknown, 8, 0, TImageCompression::ctNone},
    };
    for (const Case& c : cases) {
        TTargaGraphic g;
        // The stream holds the 18 header bytes and nothing else: reading the properties must not
        // need any pixels.
        TMemoryStream s(tgaHeader(c.type, 640, 480, c.pixelSize).str());
        EXPECT_TRUE(g.ReadProperties(s, 0));
        const TImageProperties& p = g.HeaderInfo();
        EXPECT_EQ(p.Width, 640u);
        EXPECT_EQ(p.Height, 480u);
        EXPECT_EQ(p.ColorLayout, c.layout) << c.pixelSize;
        EXPECT_EQ(p.BitsPerSample, c.bits);
        EXPECT_EQ(p.SamplesPerPixel, c.samples);
        // Sizes 15 and 16 both come out as 5 x 3 = 15 bits, as the top bit of the word is not
        // counted.
        EXPECT_EQ(p.BitsPerPixel, c.bits * c.samples);
        EXPECT_EQ(p.Compression, c.compression);
    }
}

TEST(TargaRead, FifteenAndSixteenBitPixelsRawAndCompressed) {
    // Words 0x7FFF (white), 0x7C00 (red), 0x03E0 (green), 0x801F (blue with
    // bit 15 set), bottom row first; they go into a 15-bit bitmap as they are.
    const std::string px = words({0x7FFF, 0x7C00, 0x03E0, 0x801F});
    for (unsigned size : {15u, 16u}) {
        SCOPED_TRACE(size);
        const std::string raw = tgaHeader(2, 2, 2, size).raw(px).str();
        // The same picture as one raw packet of 3 and a run of 1.
        const std::string rle = tgaHeader(10, 2, 2, size).u8(2).raw(px.substr(0, 6)).u8(0x80).raw(px.substr(6)).str();
        for (const std::string& file : {raw, rle}) {
            const TBitmap b = LoadBytes<TTargaGraphic>(file);
            EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf15bit);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.ScanLine(1)), 4), px.substr(0, 4));
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.ScanLine(0)), 4), px.substr(4, 4));
            // A 15-bit bitmap shows the value 31 as 255, unlike 16-bit colour map entries, which
            // are turned into 248.
            EXPECT_EQ(b.GetPixel(0, 1), RGB(255, 255, 255));
            EXPECT_EQ(b.GetPixel(1, 1), RGB(255, 0, 0));
            EXPECT_EQ(b.GetPixel(0, 0), RGB(0, 255, 0));
            EXPECT_EQ(b.GetPixel(1, 0), RGB(0, 0, 255));
        }
        orvtest::TempDir dir;
        orvtest::WriteFile(dir.file("x.tga"), raw);
        ExpectRgb(LoadAs<TTargaGraphic>(dir.file("x.tga")), ToolPnm("tgatoppm '" + dir.file("x.tga") + "'"), 7);
    }
}

TEST(TargaRead, ColourMapsOfEveryEntrySize) {
    // Two pixels naming entries 0 and 1 of a map.
    struct Case {
        unsigned entrySize;
        std::string map;
    };
    // Entries are stored blue, green, red. The fourth byte of a 32-bit entry has no effect: it is
    // FF in one entry and 00 in the other, and the expected colours match the 24-bit case.
    const Case cases[] = {
        {24, std::string("\x10\x20\x30\x40\x50\x60", 6)},
        {32, std::string("\x10\x20\x30\xFF\x40\x50\x60\x00", 8)},
        {16, words({0x7FFF, 0x001F})},
        {15, words({0x7FFF, 0x001F})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entrySize);
        // The arguments after the descriptor say that there is a map, that it starts at entry 0
        // and that it has 2 entries. The last two bytes are the pixels.
        const std::string f = tgaHeader(1, 2, 1, 8, 0, 1, 0, 2, c.entrySize).raw(c.map).u8(0).u8(1).str();
        const TBitmap b = LoadBytes<TTargaGraphic>(f);
        ASSERT_EQ(b.PixelFormat(), TPixelFormat::pf8bit);
        if (c.entrySize >= 24) {
            EXPECT_EQ(b.GetPixel(0, 0), RGB(0x30, 0x20, 0x10));
            EXPECT_EQ(b.GetPixel(1, 0), RGB(0x60, 0x50, 0x40));
        } else {
            // Each 5-bit part is multiplied by 8, so 31 gives 248 and not 255.
            EXPECT_EQ(b.GetPixel(0, 0), RGB(248, 248, 248));
            EXPECT_EQ(b.GetPixel(1, 0), RGB(0, 0, 248));
        }
    }
}

TEST(TargaRead, MapOfThreeHundredEntriesAndAFirstEntry) {
    // 300 entries: the first 256 make the palette, pixels start after all 300.
    Bytes map;
    // Blue rises and red falls with the index, so a colour tells which entry it came from: entry
    // 200 is red 55, blue 200.
    for (int i = 0; i < 300; ++i) map.u8(i & 255).u8(0).u8(255 - (i & 255));
    const std::string f = tgaHeader(1, 2, 1, 8, 0, 1, 0, 300, 24).raw(map.str()).u8(0).u8(200).str();
    const TBitmap b = LoadBytes<TTargaGraphic>(f);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(255, 0, 0));
    // This pixel shows that all 900 map bytes were passed over. If the pixels were read right
    // after 256 entries, both would be 0, the first bytes of entry 256, and this one would be red
    // like its neighbour.
    EXPECT_EQ(b.GetPixel(1, 0), RGB(55, 0, 200));

    // A map starting at entry 5: pixel value 5 names its first entry.
    const std::string g = tgaHeader(1, 2, 1, 8, 0, 1, 5, 2, 24).raw("\x01\x02\x03\x04\x05\x06").u8(5).u8(6).str();
    const TBitmap c = LoadBytes<TTargaGraphic>(g);
    // The first entry is subtracted from the pixel value: 5 - 5 names the bytes 1, 2, 3, which are
    // blue, green and red.
    EXPECT_EQ(c.GetPixel(0, 0), RGB(3, 2, 1));
    EXPECT_EQ(c.GetPixel(1, 0), RGB(6, 5, 4));
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("f.tga"), g);
    ExpectRgb(c, ToolPnm("tgatoppm '" + dir.file("f.tga") + "'"));
}

TEST(TargaRead, RowOrderGreyPaletteAndTheIDField) {
    // Bottom row first unless descriptor bit 5; the ID field is skipped.
    for (unsigned descriptor : {0u, 0x20u}) {
        // The 3 bytes of "abc" are the ID field. If they were not skipped, the first pixel would
        // be 97, the code of 'a', instead of 10.
        const std::string f = tgaHeader(3, 1, 2, 8, descriptor, 0, 0, 0, 0, 3).raw("abc").u8(10).u8(250).str();
        const TBitmap b = LoadBytes<TTargaGraphic>(f);
        ASSERT_EQ(b.Palette().size(), 256u);
        EXPECT_EQ(b.Palette()[0], RGB(0, 0, 0));
        EXPECT_EQ(b.Palette()[255], RGB(255, 255, 255));
        // With descriptor 0 the first stored pixel belongs to the bottom row, which is row 1 of 2.
        const int first = descriptor ? 0 : 1;
        EXPECT_EQ(b.GetPixel(0, first), RGB(10, 10, 10));
        EXPECT_EQ(b.GetPixel(0, 1 - first), RGB(250, 250, 250));
    }
}

TEST(TargaRead, PacketsMayCrossRows) {
    // 3 x 2 grey: one run of 4 and one raw packet of 2 across the rows.
    const std::string f = tgaHeader(11, 3, 2, 8, 0x20).u8(0x83).u8(7).u8(1).u8(8).u8(9).str();
    const TBitmap b = LoadBytes<TTargaGraphic>(f);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(7, 7, 7));
    EXPECT_EQ(b.GetPixel(2, 0), RGB(7, 7, 7));
    EXPECT_EQ(b.GetPixel(0, 1), RGB(7, 7, 7));
    EXPECT_EQ(b.GetPixel(1, 1), RGB(8, 8, 8));
    EXPECT_EQ(b.GetPixel(2, 1), RGB(9, 9, 9));
    orvtest::TempDir dir;
    orvtest::WriteFile(dir.file("x.tga"), f);
    ExpectRgb(b, ToolPnm("tgatoppm '" + dir.file("x.tga") + "'"));
}

TEST(TargaRead, CanLoadStream) {
    struct Case {
        std::string bytes;
        bool ok;
    };
    // Ten bytes of filler, there only to make the stream longer than the header.
    const std::string body(10, '\0');
    const Case cases[] = {
        {tgaHeader(2, 1, 1, 24).str() + body, true},
        {tgaHeader(2, 1, 1, 24).str(), false},                             // exactly 18 bytes
        {tgaHeader(2, 1, 1, 24, 0, 0, 0, 0, 0).str() + body, true},        // entry size 0 without a map
        {tgaHeader(1, 1, 1, 8, 0, 1, 0, 1, 0).str() + body, false},        // entry size 0 with a map
        {tgaHeader(1, 1, 1, 8, 0, 1, 0, 1, 24).str() + body, true},
        {tgaHeader(4, 1, 1, 24).str() + body, false},
        {tgaHeader(2, 1, 1, 12).str() + body, false},
        {tgaHeader(2, 1, 1, 24, 0, 2).str() + body, false},
    };
    for (const Case& c : cases) {
        TMemoryStream s(c.bytes);
        s.SetPosition(0);
        EXPECT_EQ(TTargaGraphic::CanLoadStream(s), c.ok) << testing::PrintToString(c.bytes.substr(0, 18));
        // The check has to leave the stream where it found it, so that the same stream can then be
        // loaded or offered to another format.
        EXPECT_EQ(s.Position(), 0);
    }
}

TEST(TargaRead, DamagedAndHostileFilesRaiseTheirErrors) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // "" loads
    };
    const std::string sample = "Sample count per pixel does not correspond to the given color scheme.";
    // Sizes are weighed against the data. The raw 4 x 4 picture needs 48 bytes and has 40. The
    // huge run-length one has 25 packets of 128 pixels, 3200 in all, for 256 million pixels, and
    // is refused, while a small picture cut off inside a packet still loads. A map of 5000 entries
    // needs 15000 bytes and has 30.
    const Case cases[] = {
        {"pixel size 12", tgaHeader(2, 4, 4, 12).fill(64).str(), sample},
        {"raw file ends early", tgaHeader(2, 4, 4, 24).fill(40).str(), "Stream read error in TGA file."},
        {"header only", std::string(10, '\0'), "Stream read error"},
        {"huge raw", tgaHeader(2, 65535, 65535, 32).fill(100).str(),
         "Cannot load image. Invalid or unexpected TGA image format."},
        {"huge rle", tgaHeader(10, 16000, 16000, 24).fill(100, 0xFF).str(), "Stream read error in TGA file."},
        {"zero width", tgaHeader(2, 0, 5, 24).str(), "Cannot load image. Invalid or unexpected TGA image format."},
        {"map runs past the end", tgaHeader(1, 1, 1, 8, 0, 1, 0, 5000, 24).fill(30).str(),
         "Stream read error in TGA file."},
        // A run packet far longer than the picture, and a cut-off packet:
        // both keep what they decoded.
        {"run past the rows", tgaHeader(10, 2, 2, 24).u8(0xFF).raw("abc").str(), ""},
        {"rle ends early", tgaHeader(10, 4, 4, 24).u8(0x05).raw("abcdef").fill(1).str(), ""},
        {"no image data", tgaHeader(0, 3, 3, 8).str(), "Cannot load image. Invalid or unexpected TGA image format."},
        {"no image data, huge", tgaHeader(0, 12320, 12320, 32).fill(300).str(),
         "Cannot load image. Invalid or unexpected TGA image format."},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TTargaGraphic>(c.bytes), c.error) << c.name;
    // A run packet past the rows fills the picture and no more.
    const TBitmap b = LoadBytes<TTargaGraphic>(tgaHeader(10, 2, 2, 24).u8(0xFF).raw("abc").str());
    // The packet asks for 128 pixels and the picture holds 4. The bytes are stored blue first, so
    // 'c' is the red.
    EXPECT_EQ(b.GetPixel(1, 1), RGB('c', 'b', 'a'));
}

// Encode packs one row and returns the number of bytes written in its last argument. The
// despite-the-name encoder here is an object of TTargaRLEDecoder, made for 8-bit pixels.
TEST(TargaEncode, PacketsOfThePartsExamples) {
    TTargaRLEDecoder e(8);
    struct Case {
        std::vector<uint8_t> row, want;
    };
    std::vector<uint8_t> flat(200, 'p');
    // A header byte holds the count less one, with the high bit set for runs: 130 is a run of 3.
    // The 200 equal pixels split into 128 (255) and 72 (199). In "abc" the last pixel gets a raw
    // packet of its own, so the bytes are 1 a b 0 c and not 2 a b c.
    const Case cases[] = {
        {{'a', 'b', 'c'}, {1, 'a', 'b', 0, 'c'}},
        {{'a', 'a', 'a', 'b'}, {130, 'a', 0, 'b'}},
        {flat, {255, 'p', 199, 'p'}},
        {{'a'}, {0, 'a'}},
    };
    for (const Case& c : cases) {
        // The buffer is larger than any of the expected outputs, for instance 8 bytes where "abc"
        // needs 5. It is cut to the bytes written before the comparison.
        std::vector<uint8_t> out(2 * c.row.size() + 2);
        uint32_t n = 0;
        e.Encode(c.row.data(), out.data(), uint32_t(c.row.size()), n);
        out.resize(n);
        EXPECT_EQ(out, c.want);
    }
}

// Each pixel format is saved once, its header checked byte by byte, and the file then decoded by
// both tools and by our own reader.
TEST(TargaWrite, ReadBackByTheToolsWithTheHeaderFields) {
    orvtest::TempDir dir;
    TBitmap src(70, 9, TPixelFormat::pf24bit);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 70; ++x) src.SetPixel(x, y, x < 30 ? RGB(x * 8, y * 20, 100) : RGB(200, 10, y * 3));
    struct Case {
        TPixelFormat pf;
        unsigned type, mapType, mapLength, entrySize, pixelSize;
        int slack;
    };
    // Formats of up to 8 bits are written as 8-bit pixels with a full map of 256 entries, and 15
    // and 16 bits share one 16-bit layout. All of them are run-length types, 9 or 10.
    const Case cases[] = {
        {TPixelFormat::pf1bit, 9, 1, 256, 24, 8, 0},
        {TPixelFormat::pf4bit, 9, 1, 256, 24, 8, 0},
        {TPixelFormat::pf8bit, 9, 1, 256, 24, 8, 0},
        {TPixelFormat::pf15bit, 10, 0, 0, 0, 16, 7},
        {TPixelFormat::pf16bit, 10, 0, 0, 0, 16, 7},
        {TPixelFormat::pf24bit, 10, 0, 0, 0, 24, 0},
        {TPixelFormat::pf32bit, 10, 0, 0, 0, 32, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pf));
        // Each case starts from a fresh copy, so the colours lost in one conversion do not carry
        // over to the next.
        TBitmap b = src;
        b.SetPixelFormat(c.pf);
        TTargaGraphic g;
        g.AssignBitmap(b);
        const std::string f = dir.file("out.tga");
        g.SaveToFile(f);
        EXPECT_EQ(g.Bitmap().PixelFormat(), c.pf);  // the picture is not changed by saving
        const std::string bytes = orvtest::ReadFile(f);
        ASSERT_GE(bytes.size(), 18u);
        // Going through uint8_t keeps bytes above 127 from turning negative where char is signed.
        auto u8 = [&](size_t i) { return unsigned(uint8_t(bytes[i])); };
        EXPECT_EQ(u8(0), 0u);
        EXPECT_EQ(u8(1), c.mapType);
        EXPECT_EQ(u8(2), c.type);
        EXPECT_EQ(u8(3) | u8(4) << 8, 0u);
        // The shift binds tighter than the bar, so this joins the low byte and then the high byte.
        EXPECT_EQ(u8(5) | u8(6) << 8, c.mapLength);
        EXPECT_EQ(u8(7), c.entrySize);
        EXPECT_EQ(u8(12) | u8(13) << 8, 70u);
        EXPECT_EQ(u8(14) | u8(15) << 8, 9u);
        EXPECT_EQ(u8(16), c.pixelSize);
        // 32 is bit 5, which marks the top row as the first one stored.
        EXPECT_EQ(u8(17), 32u);
        // What the tools see is what the bitmap shows, and we read it back.
        TBitmap want = b;
        // The expected picture comes from the converted bitmap and not from src, because the
        // smaller formats have already lost colours before saving.
        want.SetPixelFormat(TPixelFormat::pf24bit);
        const Rgb tool = ToolPnm("tgatoppm '" + f + "'");
        const Rgb magick = Magick(f, "-auto-orient");
        // Each tool must have delivered a picture before its pixels are compared.
        ASSERT_FALSE(tool.Empty());
        ASSERT_FALSE(magick.Empty());
        ExpectPixels(want, tool.Px, 70, 9, c.slack);
        ExpectPixels(want, magick.Px, 70, 9, c.slack);
        // Read back: exact, but for 16-bit pictures whose green loses its
        // lowest bit in 5-5-5 words.
        TBitmap back = LoadAs<TTargaGraphic>(f);
        back.SetPixelFormat(TPixelFormat::pf24bit);
        std::string backPx;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 70; ++x) {
                // This c is a colour and hides the case of the same name. The case is visible
                // again after the loops, where its format sets the slack.
                const TColor c = back.GetPixel(x, y);
                backPx += char(GetRValue(c)), backPx += char(GetGValue(c)), backPx += char(GetBValue(c));
            }
        ExpectPixels(want, backPx, 70, 9, c.pf == TPixelFormat::pf16bit ? 8 : 0);
    }
}

TEST(TargaWrite, TwoHundredEqualPixelsAndRefusedSizes) {
    TBitmap b(200, 1, TPixelFormat::pf8bit);
    for (int x = 0; x < 200; ++x) b.ScanLine(0)[x] = 'p';
    TTargaGraphic g;
    g.AssignBitmap(b);
    TMemoryStream s;
    g.SaveToStream(s);
    // The pixels follow 18 header bytes and 256 map entries of 3 bytes. 0xFF and 0xC7 are runs of
    // 128 and 72, which make up the 200 pixels.
    EXPECT_EQ(s.AsString().substr(18 + 768), std::string("\xFFp\xC7p", 4));

    TTargaGraphic wide;
    // The width field has 16 bits and ends at 65535, so 65536 would be stored as 0; saving has to
    // throw instead.
    wide.AssignBitmap(TBitmap(65536, 1, TPixelFormat::pf8bit));
    TMemoryStream w;
    EXPECT_THROW(wide.SaveToStream(w), EInvalidGraphic);
    TTargaGraphic empty;
    TMemoryStream e;
    // A graphic without a picture writes nothing, not even a header, and raises no error.
    empty.SaveToStream(e);
    EXPECT_EQ(e.Size(), 0);
}
