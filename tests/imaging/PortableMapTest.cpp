// Portable bitmaps, greymaps and pixmaps against netpbm's own reading
// (pamtopnm), in all six kinds, with the header forms netpbm writes and
// accepts, and damaged files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVPortableMap.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

// One generated 37 x 23 pixmap feeds the whole table: the greymap is derived from it and the
// bitmap from the greymap. Colour, grey and black-and-white inputs therefore show the same
// picture, and the two conversions must run in this order before any case does.
TEST(PortableMapRead, AllSixKindsReadToNetpbmsPixels) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 37, 23);
    auto f = [&](const char* n) { return "'" + dir.file(n) + "'"; };
    RunTool("ppmtopgm " + f("m.ppm") + " > " + f("g.pgm"));
    // A plain threshold is asked for because pgmtopbm would otherwise dither.
    RunTool("pgmtopbm -threshold " + f("g.pgm") + " > " + f("b.pbm"));
    struct Case {
        const char* name;
        std::string make;  // writes x.pnm
        int slack = 0;
    };
    const std::string x = f("x.pnm");
    // Each command writes the same x.pnm, so a case is valid only between its own RunTool and the
    // next one. A maximum of 1000 is above 255, so that greymap has two-byte samples although it
    // doesn't use their full range.
    const std::vector<Case> cases = {
        {"P6", "cp " + f("m.ppm") + " " + x},
        {"P5", "cp " + f("g.pgm") + " " + x},
        {"P4", "cp " + f("b.pbm") + " " + x},
        {"P3", "pnmtoplainpnm " + f("m.ppm") + " > " + x},
        {"P2", "pnmtoplainpnm " + f("g.pgm") + " > " + x},
        {"P1", "pnmtoplainpnm " + f("b.pbm") + " > " + x},
        {"P6 of 16 bits", "pamdepth 65535 " + f("m.ppm") + " > " + x},
        {"P5 of 16 bits", "pamdepth 1000 " + f("g.pgm") + " > " + x},
        {"P3 of 16 bits", "pamdepth 65535 " + f("m.ppm") + " | pnmtoplainpnm > " + x},
        {"P6 by ImageMagick", "convert " + f("m.ppm") + " -depth 8 ppm:" + x},
        {"P5 by ImageMagick", "convert " + f("m.ppm") + " -colorspace gray pgm:" + x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTool(c.make);
        const TBitmap bmp = LoadAs<TPPMGraphic>(dir.file("x.pnm"));
        // pamdepth brings the reference down to 8 bits, which lets the 16-bit files be compared
        // with the loaded bitmap too.
        ExpectRgb(bmp, ToolPnm("pamtopnm " + x + " | pamdepth 255"), c.slack);
    }
}

TEST(PortableMapRead, HeaderForms) {
    struct Case {
        const char* name;
        std::string bytes;
        int w, h;
        TColor first;  // pixel (0, 0)
    };
    // Each file is small enough to check by hand. With a maximum of 15 a sample of 15 stays 15
    // instead of becoming 255, and in the last case ten digits without a space are ten pixels, the
    // first of them a black 1.
    const Case cases[] = {
        {"numbers on the magic's line", "P6 2 1 255\n" + std::string("\x10\x20\x30\x40\x50\x60", 6), 2, 1,
         RGB(0x10, 0x20, 0x30)},
        {"comments everywhere", "P5 # a comment\n# another\n2 # width\n# between\n1\n255\n\x07\x08", 2, 1, RGB(7, 7, 7)},
        {"crlf line ends", "P2\r\n2 1\r\n255\r\n9 10\r\n", 2, 1, RGB(9, 9, 9)},
        {"maximum 15 stays unscaled", "P2\n1 1\n15\n15\n", 1, 1, RGB(15, 15, 15)},
        {"plain bits without spaces", "P1\n10 1\n1000000011\n", 10, 1, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TBitmap b = LoadBytes<TPPMGraphic>(c.bytes);
        // The size is asserted, not just expected, so a wrong one ends the test before a pixel is
        // fetched.
        ASSERT_EQ(b.Width(), c.w);
        ASSERT_EQ(b.Height(), c.h);
        EXPECT_EQ(b.GetPixel(0, 0), c.first);
    }
    // P1 of width 10: two bytes a row, pixels 9 and 10 in the second's top bits.
    const TBitmap p1 = LoadBytes<TPPMGraphic>("P1\n10 2\n1 0 0 0 0 0 0 0 1 1\n0 0 0 0 0 0 0 0 0 1\n");
    // Row 0 is the digits 10000000 11, giving 0x80 and then 11 padded with zeros, 0xC0. Row 1 has
    // a 1 only at its tenth digit, so its second byte is 01 and padding, 0x40.
    EXPECT_EQ(p1.ScanLine(0)[0], 0x80);
    EXPECT_EQ(p1.ScanLine(0)[1], 0xC0);
    EXPECT_EQ(p1.ScanLine(1)[1], 0x40);
    EXPECT_EQ(p1.GetPixel(1, 0), RGB(255, 255, 255));  // 0 is white
}

TEST(PortableMapRead, DamagedFiles) {
    const std::string format = "Cannot load image. Invalid or unexpected PBM, PGM or PPM image format.";
    const std::string ends = "Stream read error in PPM file.";
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // A header with impossible values gives the format error, and input that runs out gives the
    // read error. The huge case has no pixel data either, yet expects the format error, so its
    // size must be refused before any pixels are read. The 16-bit case needs 4 x 2 = 8 bytes and
    // has 6.
    const Case cases[] = {
        {"no P", "X6\n1 1\n255\nabc", format},
        {"kind 7", "P7\n1 1\n255\nabc", format},
        {"kind no digit", "Px\n1 1\n255\nabc", "'x' is not a valid integer value"},
        {"maximum 0", "P5\n1 1\n0\na", format},
        {"zero width", "P5\n0 1\n255\n", format},
        {"huge", "P6\n60000 60000\n255\n", format},
        {"raw data ends", "P6\n10 10\n255\nabc", ends},
        {"plain data ends", "P2\n3 1\n255\n1 2", ends},
        {"header ends", "P6\n10", ends},
        {"16-bit raw data ends", "P5\n4 1\n65535\nabcdef", ends},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TPPMGraphic>(c.bytes), c.error) << c.name;
    TMemoryStream s(std::string("P3 1 1 255 1 2 3"));
    EXPECT_TRUE(TPPMGraphic::CanLoadStream(s));
    TMemoryStream t(std::string("P9 1 1 255 1 2 3"));
    EXPECT_FALSE(TPPMGraphic::CanLoadStream(t));
}
