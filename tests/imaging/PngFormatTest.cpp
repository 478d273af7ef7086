// The further-format PNG reader against netpbm's decoding (pngtopam) of
// files made by ImageMagick and pnmtopng, hand-built files for the chunk
// rules, and pngcheck's verdict on damaged files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVPngFormat.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

// Most significant byte first, as PNG stores its integers: 258 becomes 00 00 01 02. The braces
// build the string from four characters, so zero bytes are kept.
std::string be32(uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string chunk(const std::string& type, const std::string& data) {
    // The CRC covers the type and the data but not the length, and the length counts the data
    // alone. An empty IEND is therefore 12 bytes: length 0, four type letters and the CRC.
    const std::string td = type + data;
    const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(td.data()), uInt(td.size())));
    return be32(uint32_t(data.size())) + td + be32(crc);
}

std::string deflate(const std::string& raw) {
    // compressBound gives the worst case size for the buffer; compress then sets n to the size
    // used, and the string is cut to it. The result is a complete zlib stream with its own header
    // and checksum.
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    out.resize(n);
    return out;
}

const std::string signature = "\x89PNG\r\n\x1a\n";

std::string ihdr(uint32_t w, uint32_t h, int depth, int colorType, int interlace = 0) {
    // The sum runs left to right from a string, so each char appends one byte. The two zeros are
    // the compression and filter methods, which makes 13 data bytes in all.
    return chunk("IHDR", be32(w) + be32(h) + char(depth) + char(colorType) + '\0' + '\0' + char(interlace));
}

// A PNG of the given raw (filtered) rows, with chunks before and after the
// image data.
std::string png(const std::string& header, const std::string& rows, const std::string& before = "",
                const std::string& after = "") {
    return signature + header + before + chunk("IDAT", deflate(rows)) + after + chunk("IEND", "");
}

// 4 x 2 8-bit RGB rows, filter 0.
std::string rgbRows() {
    // Each row is a filter byte and 4 x 3 colour bytes, 13 in all, so the picture is 26 bytes. The
    // cases that declare another size in the header rely on that length.
    std::string r;
    for (int y = 0; y < 2; ++y) {
        r += '\0';
        for (int x = 0; x < 4; ++x) r += char(x * 60), r += char(y * 200), r += char(100);
    }
    return r;
}

}  // namespace

// Each case makes x.png with a shell command, loads it and compares it with what pngtopam decodes
// from the same file. pngtopam is called without its alpha option, so the alpha cases compare the
// colours alone.
TEST(PngFormatRead, VariantsReadToNetpbmsPixels) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 13, 7);
    const std::string few = MakePpm(dir.file("few.ppm"), 13, 7, 12);
// A macro rather than a constant, so that it joins the string literals around it. The alpha is
// i/w, from 0 in the left column to 12/13 in the right one, so no pixel is fully opaque.
#define ALPHA " -alpha set -channel A -fx 'i/w' +channel "
    struct Case {
        const char* name;
        std::string make;  // writes x.png
        // Largest difference allowed per channel. The 16-bit cases allow 1, since two decoders may
        // reduce a sample to 8 bits differently; 255 is a marker that sends the case to the gamma
        // check below.
        int slack = 0;
    };
    auto im = [&](const std::string& src, const std::string& opts) {
        return "convert '" + src + "' " + opts + " '" + dir.file("x.png") + "'";
    };
    const std::vector<Case> cases = {
        {"grey 1", im(ppm, "-colorspace gray -define png:color-type=0 -define png:bit-depth=1")},
        {"grey 2", im(ppm, "-colorspace gray -define png:color-type=0 -define png:bit-depth=2")},
        {"grey 4", im(ppm, "-colorspace gray -define png:color-type=0 -define png:bit-depth=4")},
        {"grey 8", im(ppm, "-colorspace gray -define png:color-type=0 -define png:bit-depth=8")},
        {"grey 16", im(ppm, "-colorspace gray -define png:color-type=0 -define png:bit-depth=16"), 1},
        {"grey alpha 8", im(ppm, "-colorspace gray" ALPHA "-define png:color-type=4 -define png:bit-depth=8")},
        {"grey alpha 16", im(ppm, "-colorspace gray" ALPHA "-define png:color-type=4 -define png:bit-depth=16"), 1},
        {"rgb 8", im(ppm, "-define png:color-type=2 -define png:bit-depth=8")},
        {"rgb 16", im(ppm, "-define png:color-type=2 -define png:bit-depth=16"), 1},
        {"rgba 8", im(ppm, ALPHA "-define png:color-type=6 -define png:bit-depth=8")},
        {"rgba 16", im(ppm, ALPHA "-define png:color-type=6 -define png:bit-depth=16"), 1},
        {"palette 1", "convert '" + few + "' -colors 2 -define png:bit-depth=1 'PNG8:" + dir.file("x.png") + "'"},
        {"palette 2", "convert '" + few + "' -colors 4 -define png:bit-depth=2 'PNG8:" + dir.file("x.png") + "'"},
        {"palette 4", "convert '" + few + "' -colors 12 -define png:bit-depth=4 'PNG8:" + dir.file("x.png") + "'"},
        {"palette 8", "convert '" + ppm + "' -colors 200 'PNG8:" + dir.file("x.png") + "'"},
        {"rgb interlaced", im(ppm, "-interlace PNG -define png:color-type=2")},
        {"rgba 16 interlaced", im(ppm, ALPHA "-interlace PNG -define png:color-type=6 -define png:bit-depth=16"), 1},
        {"netpbm rgb", "pnmtopng '" + ppm + "' > '" + dir.file("x.png") + "'"},
        {"netpbm interlaced", "pnmtopng -interlace '" + ppm + "' > '" + dir.file("x.png") + "'"},
        {"netpbm palette", "pnmtopng '" + few + "' > '" + dir.file("x.png") + "'"},
        {"netpbm every filter", "pnmtopng -force -filter 4 '" + ppm + "' > '" + dir.file("x.png") + "'"},
        {"netpbm gamma", "pnmtopng -gamma 1.0 '" + ppm + "' > '" + dir.file("x.png") + "'", 255},
    };
#undef ALPHA
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every command writes the same x.png, so a case must be loaded and compared before the
        // next one runs.
        RunTool(c.make);
        const std::string f = dir.file("x.png");
        const TBitmap bmp = LoadAs<TPNGGraphic>(f);
        if (c.slack == 255) {
            // With gAMA, levels go through v^(1 / (gamma x 2.2)).
            TPNGGraphic g;
            g.LoadFromFile(f);
            // The exponent uses the gamma the reader found in the file. With a stored gamma of 1.0
            // it is 1 / 2.2, so level 64 becomes (64 / 255)^0.4545 x 255, about 136.
            const double e = 1.0 / (double(g.HeaderInfo().StoredGamma) * 2.2);
            const Rgb ref = ToolPnm("pngtopam '" + f + "'");
            ASSERT_FALSE(ref.Empty());
            for (int x : {3, 6, 12}) {
                // Indexes the red byte of a pixel in the top row, which is why x alone is enough
                // and the bitmap is asked for row 0.
                const uint8_t v = uint8_t(ref.Px[3 * size_t(x)]);
                EXPECT_NEAR(GetRValue(g.Bitmap().GetPixel(x, 0)), std::lround(std::pow(v / 255.0, e) * 255), 1) << x;
            }
            continue;
        }
        // pamdepth brings 16-bit and low-bit output to the 0 to 255 range the bitmap uses.
        ExpectRgb(bmp, ToolPnm("pngtopam '" + f + "' | pamdepth 255"), c.slack);
    }
}

// Small sizes leave some of the seven interlace passes without pixels. The second pass starts at
// column 4, so widths up to 4 skip it; the third starts at row 4, so heights 1 and 3 skip it.
// Height 9 reaches into a second block of 8 rows.
TEST(PngFormatRead, InterlacedFilesEqualTheirPlainTwins) {
    orvtest::TempDir dir;
    for (int w = 1; w <= 5; ++w)
        for (int h : {1, 3, 9})
            for (const char* type : {"-define png:color-type=2", "-colorspace gray -define png:bit-depth=2",
                                     "-colors 5 -define png:bit-depth=4 -define png:color-type=3"}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + type);
                const std::string src = MakePpm(dir.file("s.ppm"), w, h);
                RunTool("convert '" + src + "' " + type + " '" + dir.file("p.png") + "'");
                RunTool("convert '" + src + "' " + type + " -interlace PNG '" + dir.file("i.png") + "'");
                const TBitmap plain = LoadAs<TPNGGraphic>(dir.file("p.png"));
                const TBitmap inter = LoadAs<TPNGGraphic>(dir.file("i.png"));
                // The size is asserted first, so that the pixel loop below cannot pass on pictures
                // of the wrong size.
                ASSERT_EQ(inter.Width(), w);
                ASSERT_EQ(inter.Height(), h);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) ASSERT_EQ(inter.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
            }
}

TEST(PngFormatRead, CheckSumsOfEveryChunkRead) {
    // A file with each chunk the reader reads, and a text chunk it skips.
    const std::string plte = chunk("PLTE", std::string("\x01\x02\x03\x04\x05\x06", 6));
    // The explicit lengths keep the zero bytes, at which a plain literal would end. Colours here
    // take two bytes per channel even at 8 bits, so 00 10 is level 0x10. A gamma of 0.45455 x 2.2
    // is about 1 and leaves the levels nearly as they are.
    const std::string before = chunk("gAMA", be32(45455)) + chunk("bKGD", std::string("\0\x10\0\x20\0\x30", 6)) +
                               chunk("tRNS", std::string("\0\x01\0\x02\0\x03", 6)) + plte;
    const std::string good = png(ihdr(4, 2, 8, 2), rgbRows(), before, chunk("tEXt", std::string("Title\0x", 7)));
    ASSERT_EQ(LoadError<TPNGGraphic>(good), "");
    struct Case {
        const char* chunkName;
        std::string error;
    };
    const std::string crc = "Cannot load image. CRC error found in PNG file.";
    // The text chunk expects no error: the reader skips it, so its damaged data goes unnoticed.
    const Case cases[] = {{"IHDR", crc}, {"gAMA", crc}, {"bKGD", crc}, {"tRNS", crc},
                          {"PLTE", crc}, {"IDAT", crc}, {"tEXt", ""}};
    for (const Case& c : cases) {
        std::string bad = good;
        // Finds the type letters, not the start of the chunk. The data begins at + 4, so + 5 is
        // its second byte; the stored CRC stays as it was and no longer fits.
        const size_t at = bad.find(c.chunkName);
        ASSERT_NE(at, std::string::npos);
        bad[at + 5] ^= 0x01;  // a byte of the data (or of the type's check)
        EXPECT_EQ(LoadError<TPNGGraphic>(bad), c.error) << c.chunkName;
    }
    // The colours: bKGD fills, tRNS names the transparent one.
    TPNGGraphic g;
    LoadBytes<TPNGGraphic>(good, &g);
    EXPECT_EQ(g.FillColor(), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(g.TransparencyColor(), RGB(1, 2, 3));
    EXPECT_TRUE(g.Bitmap().Transparent());
    EXPECT_EQ(g.Bitmap().PixelFormat(), TPixelFormat::pf24bit);  // the suggested palette is ignored
}

TEST(PngFormatRead, ChunkRules) {
    const std::string rows = rgbRows();
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    const std::string format = "Cannot load image. Invalid or unexpected PNG image format.";
    // Each case breaks one rule and leaves the rest of the file valid, so the message shows which
    // check fired. The sizes are worked from the 26 bytes of rows: width 5 needs 16 bytes a row,
    // so the second row has only 10, while 4 x 3 needs 39 bytes and gets exactly two whole rows.
    // Lower case idat must count as image data, since a file without any is refused.
    const Case cases[] = {
        {"an unknown critical chunk", png(ihdr(4, 2, 8, 2), rows, chunk("ABCD", "xx")),
         "Cannot load PNG image. Unexpected but critical chunk detected."},
        {"an unknown ancillary chunk", png(ihdr(4, 2, 8, 2), rows, chunk("abCD", "xx")), ""},
        {"idat in small letters", signature + ihdr(4, 2, 8, 2) + chunk("idat", deflate(rows)) + chunk("IEND", ""), ""},
        {"no image data", signature + ihdr(4, 2, 8, 2) + chunk("IEND", ""), format},
        {"bad signature", "\x89PNG\r\n\x1a\x0b" + ihdr(4, 2, 8, 2), format},
        {"zero width", png(ihdr(0, 2, 8, 2), rows), format},
        {"colour type 5", png(ihdr(4, 2, 8, 5), rows), "Invalid color format in PNG file."},
        {"rgb of 4 bits", png(ihdr(4, 2, 4, 2), rows), "Invalid color format in PNG file."},
        {"compression 1", signature + chunk("IHDR", be32(4) + be32(2) + std::string("\x08\x02\x01\0\0", 5)) + chunk("IEND", ""),
         "Cannot load image. The compression scheme is not supported for PNG files."},
        {"palette of 4 bytes", png(ihdr(4, 2, 8, 3), rows, chunk("PLTE", "abcd")),
         "Cannot load image. Palette in PNG file is invalid."},
        {"broken deflate", signature + ihdr(4, 2, 8, 2) + chunk("IDAT", "\x78\x9c\xff\xff\xff") + chunk("IEND", ""),
         "Cannot load image. Compression error found in PNG file."},
        {"a stream that ends inside a row", png(ihdr(5, 2, 8, 2), rows),
         "Cannot load image. Extra compressed data found in PNG file."},
        {"data after the stream", signature + ihdr(4, 2, 8, 2) + chunk("IDAT", deflate(rows) + "junk") + chunk("IEND", ""),
         "Cannot load image. Extra compressed data found in PNG file."},
        {"a stream that ends with the rows left", png(ihdr(4, 3, 8, 2), rows), ""},
        {"a chunk length above 2^31 - 1", signature + ihdr(4, 2, 8, 2) + be32(0x80000000u) + "IDAT", format},
        {"a chunk longer than the file", signature + ihdr(4, 2, 8, 2) + be32(100000) + "IDATabc",
         "Stream read error in PNG file."},
        {"huge picture for the file", png(ihdr(15000, 15000, 8, 2), std::string(10, '\0')),
         "Stream read error in PNG file."},
        {"no IEND", signature + ihdr(4, 2, 8, 2) + chunk("IDAT", deflate(rows)), "Stream read error"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TPNGGraphic>(c.bytes), c.error) << c.name;
    // Image data that ends with its chunks (the stream not ended) keeps the
    // fill colour in the rows it leaves out.
    const std::string cut = deflate(rows).substr(0, 12);
    // The chunk's CRC is made over the shortened data, so it fits and only the stream is
    // incomplete. Decoded in full, pixel (3, 1) would be (180, 200, 100); white shows that its row
    // was never filled in.
    const TBitmap part = LoadBytes<TPNGGraphic>(signature + ihdr(4, 2, 8, 2) + chunk("IDAT", cut) + chunk("IEND", ""));
    EXPECT_EQ(part.GetPixel(3, 1), RGB(255, 255, 255));
}

// Both judges see the same bytes: pngcheck must reject each file, which proves that the damage is
// real, and the reader must give some error. The wording is not compared here.
TEST(PngFormatRead, DamagedFilesThatPngcheckRejectsAreRefused) {
    orvtest::TempDir dir;
    const std::string good = png(ihdr(4, 2, 8, 2), rgbRows());
    // In the first entry the 20 bytes removed are the 12 of IEND, the CRC of IDAT and the last
    // four bytes of its data.
    std::vector<std::string> bad = {
        good.substr(0, good.size() - 20),                                        // cut short
        png(ihdr(4, 2, 8, 2), rgbRows(), chunk("ABCD", "x")),                     // unknown critical chunk
        signature + ihdr(4, 2, 8, 2) + chunk("IEND", ""),                         // no image data
        png(ihdr(4, 2, 3, 0), rgbRows()),                                          // grey of 3 bits
        signature + chunk("IHDR", be32(4) + be32(2) + std::string("\x08\x02\0\x01\0", 5)) + chunk("IDAT", deflate(rgbRows())) +
            chunk("IEND", ""),  // filter method 1
        signature + chunk("IHDR", be32(4) + be32(2) + std::string("\x08\x02\0\0\x02", 5)) + chunk("IDAT", deflate(rgbRows())) +
            chunk("IEND", ""),  // interlace method 2
    };
    std::string crc = good;
    // The find gives the type letters, so + 6 is the third data byte. The CRC is left alone and no
    // longer fits.
    crc[good.find("IDAT") + 6] ^= 4;
    bad.push_back(crc);
    for (size_t i = 0; i < bad.size(); ++i) {
        orvtest::WriteFile(dir.file("b.png"), bad[i]);
        int rc = 0;
        // The exit status comes back through rc; the output is thrown away.
        Sh("pngcheck -q '" + dir.file("b.png") + "' >/dev/null 2>&1", &rc);
        EXPECT_NE(rc, 0) << i << ": pngcheck accepts it";
        EXPECT_NE(LoadError<TPNGGraphic>(bad[i]), "") << i;
    }
}

// The level in tRNS is on the scale of the file's bit depth and must come out stretched to 0 to
// 255. At 2 bits level 1 of 3 gives 85, at 4 bits level 3 of 15 gives 51, and at 8 bits the level
// stays as it is.
TEST(PngFormatRead, TransparencyOfLowBitGreyIsThePalettesEntry) {
    struct Case {
        int depth;
        unsigned level;
        TColor want;
    };
    const Case cases[] = {{1, 1, RGB(255, 255, 255)}, {2, 1, RGB(85, 85, 85)}, {4, 3, RGB(51, 51, 51)},
                          {8, 7, RGB(7, 7, 7)}};
    for (const Case& c : cases) {
        // One row with filter 0 and one byte of set bits, which serves a single pixel at each of
        // the four depths.
        const std::string rows = std::string(1, '\0') + std::string(1, char(0xFF));
        TPNGGraphic g;
        LoadBytes<TPNGGraphic>(png(ihdr(1, 1, c.depth, 0), rows, chunk("tRNS", std::string{'\0', char(c.level)})), &g);
        EXPECT_EQ(g.TransparencyColor(), c.want) << c.depth;
        // The colour is one the picture shows.
        bool shown = false;
        for (TColor p : g.Bitmap().Palette()) shown |= p == c.want;
        // Below 8 bits the transparent colour must equal a palette entry exactly, or no pixel
        // could match it. The 8-bit case is let off this check.
        EXPECT_TRUE(shown || c.depth == 8) << c.depth;
    }
}

TEST(PngFormatRead, FiltersAndPaeth) {
    // The arguments are the left, upper and upper left bytes. The guess is p = a + b - c and the
    // nearest of the three is returned, with a preferred over b and b over c when distances are
    // equal.
    EXPECT_EQ(TPNGGraphic::PaethPredict(10, 10, 10), 10);
    EXPECT_EQ(TPNGGraphic::PaethPredict(6, 0, 2), 6);  // pa = pc = 2: a wins the tie
    EXPECT_EQ(TPNGGraphic::PaethPredict(0, 6, 2), 6);  // pb = pc = 2: b wins it
    EXPECT_EQ(TPNGGraphic::PaethPredict(4, 9, 6), 6);  // p 7: pa 3, pb 2, pc 1
    const uint8_t prev[4] = {10, 20, 30, 40};
    struct Case {
        uint8_t type;
        std::vector<uint8_t> want;
    };
    // Worked with two bytes per pixel, so the first two bytes have no left neighbour and count it
    // as 0. For type 3 the third byte is 3 + (6 + 30) / 2 = 21, using the byte already restored,
    // not the filtered one. Type 7 is not a filter and leaves the line alone.
    const Case cases[] = {
        {0, {1, 2, 3, 4}},
        {1, {1, 2, 4, 6}},
        {2, {11, 22, 33, 44}},
        {3, {6, 12, 21, 30}},
        {4, {11, 22, 33, 44}},
        {7, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because UndoFilter works in place.
        uint8_t line[4] = {1, 2, 3, 4};
        TPNGGraphic::UndoFilter(c.type, line, prev, 2, 4);
        EXPECT_EQ(std::vector<uint8_t>(line, line + 4), c.want) << int(c.type);
    }
}
