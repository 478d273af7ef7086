// SGI images against netpbm's sgitopnm on files netpbm and ImageMagick
// write; Dr. Halo CUT and Wavefront RLA fixtures written from their layouts,
// against ImageMagick's reading of them; Autodesk pictures by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVAutodesk.h"
#include "imaging/NVCut.h"
#include "imaging/NVFormats.h"
#include "imaging/NVRla.h"
#include "imaging/NVSgi.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

// The test picture's pixel (x, y) as red, green, blue.
void colour(int x, int y, uint8_t rgb[3]) {
    // Sums past 255 wrap: at x 32, y 6 the red is 742 and is stored as 230. Along a row red
    // changes at each pixel, green stays constant and blue holds for three pixels, so one picture
    // gives the packer literals, one long run and short runs.
    rgb[0] = uint8_t(x * 23 + y), rgb[1] = uint8_t(y * 31), rgb[2] = uint8_t((x / 3) * 40 + 7);
}

// CUT rows: runs of equal pixels and literal stretches.
std::string cutRow(const std::string& px) {
    // The row is packed into body first, because its length has to be known before the length word
    // in front of it can be written.
    std::string body;
    for (size_t i = 0; i < px.size();) {
        size_t run = 1;
        while (i + run < px.size() && px[i + run] == px[i] && run < 127) ++run;
        // Only runs of three or more are packed; shorter ones join a literal. The high bit marks a
        // run and the low seven bits hold its length, so both scans stop at 127. Ten pixels of
        // value 3 become 0x8A 0x03.
        if (run >= 3) {
            body += char(0x80 | run);
            body += px[i];
            i += run;
        } else {
            size_t n = 0;
            while (i + n < px.size() && n < 127 && !(i + n + 2 < px.size() && px[i + n] == px[i + n + 1] && px[i + n] == px[i + n + 2])) ++n;
            // The literal scan stops just before three equal pixels. The run test has already
            // failed at i, so n is at least 1 here: the loop moves on, and no zero count, which
            // would end the row, is written in the middle of it.
            body += char(n);
            body += px.substr(i, n);
            i += n;
        }
    }
    // The zero count ends the row and is included in the length word. A row of the 40-pixel
    // picture below takes 2 bytes for its run, 31 for its literal and this one, 34 in all.
    body += '\0';
    return Bytes().u16(unsigned(body.size())).raw(body).str();
}

// RLA run-length of one channel: literal stretches (negative counts) and
// runs (count + 1 copies).
std::string rlaChannel(const std::string& px) {
    std::string out;
    for (size_t i = 0; i < px.size();) {
        size_t run = 1;
        while (i + run < px.size() && px[i + run] == px[i] && run < 128) ++run;
        if (run >= 2) {
            // The stored count is one less than the run, so the longest run taken, 128 pixels, is
            // written as 127 and still fits a signed byte.
            out += char(run - 1);
            out += px[i];
            i += run;
        } else {
            size_t n = 1;
            while (i + n < px.size() && n < 127 && px[i + n] != px[i + n - 1]) ++n;
            // The scan stops at the second of two equal pixels, so a literal also takes the first
            // pixel of the run after it: "abb" gives FE a b and then FF b. The limit of 127 keeps
            // the negative count within a signed byte.
            out += char(-int(n));
            out += px.substr(i, n);
            i += n;
        }
    }
    // The length word is big-endian and counts the packed bytes but not itself.
    return Bytes(true).u16(unsigned(out.size())).raw(out).str();
}

// A 740-byte RLA header over the active window.
std::string rlaHeader(int left, int right, int bottom, int top, int channels, int matte, const char* space = "rgb",
                      const char* gamma = "1.0", int bits = 8) {
    // Bytes not set below stay zero, which also terminates the two text fields.
    std::string h(740, '\0');
    // The high byte goes first. Masking keeps negative values in two's complement, so -2 is
    // written as FF FE.
    auto put16 = [&](size_t at, int v) { h[at] = char((v >> 8) & 0xFF), h[at + 1] = char(v & 0xFF); };
    put16(0, left), put16(2, right), put16(4, bottom), put16(6, top);
    // The same edges are written twice, at 0 and at 8. They are inclusive, so left 0 and right w -
    // 1 make w columns. The row-order check further down alters only this second set.
    put16(8, left), put16(10, right), put16(12, bottom), put16(14, top);
    put16(20, channels), put16(22, matte), put16(26, -2);
    // Each replace takes out as many characters as it puts in, so the header stays 740 bytes long
    // and the later offsets still hold.
    h.replace(28, std::string(gamma).size(), gamma);
    h.replace(580, std::string(space).size(), space);
    put16(658, bits), put16(662, 8);
    return h;
}

// An RLA file of the test picture, rows bottom first.
std::string rlaFile(int w, int h, bool matte) {
    std::string rows;
    std::vector<uint32_t> offsets;
    // The row table, 4 bytes a row, lies between the header and the rows. With 7 rows the data
    // starts at 740 + 28 = 768.
    const size_t tableAt = 740, dataAt = tableAt + 4 * size_t(h);
    for (int k = 0; k < h; ++k) {
        const int y = h - 1 - k;  // bottom row first
        // The offset counts from the start of the file and has to be taken before this row's
        // channels are appended, so that it points at the length word of red.
        offsets.push_back(uint32_t(dataAt + rows.size()));
        for (int c = 0; c < (matte ? 4 : 3); ++c) {
            std::string px;
            for (int x = 0; x < w; ++x) {
                uint8_t rgb[3];
                colour(x, y, rgb);
                // The matte is 255 in the left half and 128 in the rest, so a reader that fills in
                // a constant differs from it somewhere.
                px += c < 3 ? char(rgb[c]) : char(x < w / 2 ? 255 : 128);
            }
            rows += rlaChannel(px);
        }
    }
    Bytes t(true);
    for (uint32_t o : offsets) t.u32(o);
    // The matte is not part of the channel count: the header says 3 channels and, separately, 1
    // matte.
    return rlaHeader(0, w - 1, 0, h - 1, 3, matte ? 1 : 0) + t.str() + rows;
}

}  // namespace

// Each case writes the same x.sgi, which is then decoded both by our reader and by sgitopnm. The
// comparison therefore needs no stored reference, but it does need the command-line tools.
TEST(SgiRead, FilesOfNetpbmAndImageMagickReadToSgitopnmsPixels) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 37, 23);
    // The quotes are for the shell, as these names go into command lines.
    auto f = [&](const char* n) { return "'" + dir.file(n) + "'"; };
    RunTool("ppmtopgm " + f("m.ppm") + " > " + f("g.pgm"));
    struct Case {
        const char* name;
        std::string make;
        // The 16-bit cases allow a difference of 1, since our narrowing to 8 bits and that of
        // pamdepth may round a half differently.
        int slack = 0;
    };
    const std::string x = f("x.sgi");
    const std::vector<Case> cases = {
        {"netpbm rle", "pnmtosgi -rle " + f("m.ppm") + " > " + x},
        {"netpbm verbatim", "pnmtosgi -verbatim " + f("m.ppm") + " > " + x},
        {"netpbm grey rle", "pnmtosgi -rle " + f("g.pgm") + " > " + x},
        {"netpbm grey verbatim", "pnmtosgi -verbatim " + f("g.pgm") + " > " + x},
        {"magick", "convert " + f("m.ppm") + " sgi:" + x},
        {"magick raw", "convert " + f("m.ppm") + " -compress none sgi:" + x},
        {"magick 16-bit", "convert " + f("m.ppm") + " -depth 16 sgi:" + x, 1},
        {"magick 16-bit grey", "convert " + f("g.pgm") + " -depth 16 sgi:" + x, 1},
        {"magick rgba", "convert " + f("m.ppm") + " -alpha set sgi:" + x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTool(c.make);
        ExpectRgb(LoadAs<TSGIGraphic>(dir.file("x.sgi")), ToolPnm("sgitopnm " + x + " | pamdepth 255"), c.slack);
    }
}

TEST(SgiRead, HostileFiles) {
    // The fields take 12 bytes and the fill brings the header to 512, where the row tables or the
    // pixels begin.
    auto header = [](unsigned storage, unsigned bpc, unsigned w, unsigned h, unsigned z) {
        Bytes b(true);
        b.u16(474).u8(storage).u8(bpc).u16(3).u16(w).u16(h).u16(z).fill(500);
        return b;
    };
    // A run-length row whose runs far outrun the width stops at the row.
    Bytes rle = header(1, 1, 2, 1, 1);
    // One row of one channel needs one start and one length, 8 bytes of tables, so its data begins
    // at 520. Each 0x7F asks for 127 copies of 0x33 in a row that is 2 pixels wide.
    rle.u32(512 + 8).u32(4).raw(std::string("\x7F\x33\x7F\x33", 4));
    const TBitmap b = LoadBytes<TSGIGraphic>(rle.str());
    EXPECT_EQ(b.GetPixel(1, 0), RGB(0x33, 0x33, 0x33));
    // 16-bit single-channel rows are narrowed into the 8-bit bitmap.
    const TBitmap g = LoadBytes<TSGIGraphic>(header(0, 2, 2, 1, 1).raw(std::string("\xFF\xFF\x80\x00", 4)).str());
    EXPECT_EQ(g.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(g.GetPixel(0, 0), RGB(255, 255, 255));
    // 0x8000 is 32768, and 32768 x 255 / 65535 is 127.5, which is cut to 127. Taking the high byte
    // would give 128.
    EXPECT_EQ(g.GetPixel(1, 0), RGB(127, 127, 127));
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    const std::string format = "Cannot load image. Invalid or unexpected sgi, bw or rgb(a) image format.";
    // An empty error means that the file loads. A row whose start lies past the end is tolerated,
    // while missing tables are an error: 4000 rows of 3 channels need 96000 bytes of them. The
    // verbatim case needs 4800 bytes and has 100.
    const Case cases[] = {
        {"magic", Bytes(true).u16(475).fill(600).str(), format},
        {"verbatim ends early", header(0, 1, 40, 40, 3).fill(100).str(), "Stream read error in SGI file."},
        {"tables past the end", header(1, 1, 4000, 4000, 3).fill(100).str(), "Stream read error in SGI file."},
        {"rows past the end", header(1, 1, 2, 1, 1).u32(900000).u32(60).str(), ""},
        {"three bytes a channel", header(0, 3, 2, 1, 1).fill(20).str(), format},
        {"zero width", header(0, 1, 0, 1, 1).str(), format},
        {"header only", std::string(100, '\0'), "Stream read error"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TSGIGraphic>(c.bytes), c.error) << c.name;
}

TEST(AutodeskRead, PaletteLevelsAndRows) {
    Bytes b;
    // These fields make a 32-byte header. The palette follows with 768 bytes, and the pixels start
    // at 800.
    b.u16(0x9119).u16(3).u16(2).u16(0).u16(0).u8(8).u8(0).u32(6).fill(16);
    // Palette levels run from 0 to 63 and are multiplied by 4 on reading: entry 2 is (2, 0, 10)
    // and shows as (8, 0, 40).
    for (int i = 0; i < 256; ++i) b.u8(i == 1 ? 63 : i % 64).u8(i == 1 ? 63 : 0).u8(i == 1 ? 0 : 10);
    b.raw(std::string("\x01\x02\x03\x04\x05\x01", 6));
    TMemoryStream s(b.str());
    EXPECT_TRUE(TAutodeskGraphic::CanLoadStream(s));
    const TBitmap p = LoadBytes<TAutodeskGraphic>(b.str());
    ASSERT_EQ(p.Width(), 3);
    EXPECT_EQ(p.GetPixel(0, 0), RGB(252, 252, 0));  // 63 gives 252
    EXPECT_EQ(p.GetPixel(1, 0), RGB(8, 0, 40));
    EXPECT_EQ(p.GetPixel(2, 1), RGB(252, 252, 0));
    const std::string format = "Cannot load image. Invalid or unexpected Autodesk image format.";
    // 500 bytes end inside the palette, before the first pixel.
    EXPECT_EQ(LoadError<TAutodeskGraphic>(b.str().substr(0, 500)), "Stream read error in Autodesk file.");
    std::string wrong = b.str();
    wrong[0] = 0x18;
    EXPECT_EQ(LoadError<TAutodeskGraphic>(wrong), format);
    std::string compressed = b.str();
    // Byte 11 is the second of the two single-byte fields, written as 0 above.
    compressed[11] = 1;
    EXPECT_EQ(LoadError<TAutodeskGraphic>(compressed), format);
}

TEST(CutRead, WithItsPaletteFileAgainstImageMagick) {
    orvtest::TempDir dir;
    const int w = 40, h = 9;
    Bytes cut;
    cut.u16(w).u16(h).u16(0);
    std::string all;
    for (int y = 0; y < h; ++y) {
        std::string px;
        // Ten equal pixels give a run, and the rest step by 7 modulo 20, so no neighbours match
        // and they form a literal.
        for (int x = 0; x < w; ++x) px += char(x < 10 ? 3 : (x * 7 + y) % 20);
        cut.raw(cutRow(px));
        all += px;
    }
    orvtest::WriteFile(dir.file("x.cut"), cut.str());
    // Without a palette file: grey.
    TBitmap grey = LoadAs<TCUTGraphic>(dir.file("x.cut"));
    EXPECT_EQ(grey.GetPixel(0, 0), RGB(3, 3, 3));

    // The palette file: 100 entries, so that entries jump blocks.
    Bytes pal;
    // The palette header is 40 bytes, with the highest index, 99, at offset 12.
    pal.raw("AH").u16(0).u16(0).u8(0x11).u8(0).u16(0).u16(0).u16(99).u16(255).u16(255).u16(255).fill(20);
    for (int i = 0; i < 100; ++i) {
        // An entry takes 6 bytes and may not straddle a 512-byte block. Entry 77 ends at 508, so 4
        // bytes are skipped and entry 78 starts at 512.
        if (pal.size() % 512 > 506) pal.fill(512 - pal.size() % 512);
        pal.u16(i * 12 % 256).u16(255 - i).u16(i * 2);
    }
    orvtest::WriteFile(dir.file("x.pal"), pal.str());
    // The picture file is unchanged. Only the x.pal beside it is new, and pixel value 3 now shows
    // entry 3: 36, 252, 6. The grey load above has to come before that file is written.
    const TBitmap b = LoadAs<TCUTGraphic>(dir.file("x.cut"));
    EXPECT_EQ(b.GetPixel(0, 0), RGB(36, 252, 6));
    ExpectRgb(b, Magick("cut:" + dir.file("x.cut")));  // (the format has no signature to go by)

    // A palette file that claims more entries than it holds.
    Bytes shortPal;
    // The highest index is 200, but only 30 bytes follow the header, enough for 5 entries.
    shortPal.raw("AH").fill(10).u16(200).fill(26).fill(30);
    orvtest::WriteFile(dir.file("x.pal"), shortPal.str());
    EXPECT_THROW(LoadAs<TCUTGraphic>(dir.file("x.cut")), EInvalidGraphic);
    // More than 256 entries: the palette holds 256.
    Bytes bigPal;
    bigPal.raw("AH").fill(10).u16(60000).fill(26);
    while (bigPal.size() < 3000) bigPal.u16(7);
    orvtest::WriteFile(dir.file("x.pal"), bigPal.str());
    EXPECT_EQ(LoadAs<TCUTGraphic>(dir.file("x.cut")).Palette().size(), 256u);
}

TEST(CutRead, HostileData) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // 60000 x 60000 is refused for its size, while 4000 x 4000 fails for want of data. In the long
    // runs case, two runs of 127 meet a 2-pixel row and the second row is absent, yet the file
    // loads.
    const Case cases[] = {
        {"huge", Bytes().u16(60000).u16(60000).u16(0).fill(10).str(),
         "Cannot load image. Invalid or unexpected CUT image format."},
        {"big for the data", Bytes().u16(4000).u16(4000).u16(0).fill(100).str(), "Stream read error in CUT file."},
        {"zero height", Bytes().u16(4).u16(0).u16(0).fill(10).str(),
         "Cannot load image. Invalid or unexpected CUT image format."},
        // Runs past the row stop there; rows the data leaves out stay.
        {"long runs", Bytes().u16(2).u16(2).u16(0).u16(5).u8(0xFF).u8(9).u8(0xFF).u8(9).u8(0).str(), ""},
        {"header only", std::string(3, '\0'), "Stream read error"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TCUTGraphic>(c.bytes), c.error) << c.name;
}

TEST(RlaRead, FixturesInBothRowOrders) {
    orvtest::TempDir dir;
    for (bool matte : {false, true}) {
        SCOPED_TRACE(matte);
        const int w = 33, h = 7;
        orvtest::WriteFile(dir.file("x.rla"), rlaFile(w, h, matte));
        TRLAGraphic g;
        g.LoadFromFile(dir.file("x.rla"));
        const TBitmap& b = g.Bitmap();
        EXPECT_TRUE(g.HeaderInfo().RowsBottomUp);
        EXPECT_EQ(b.PixelFormat(), matte ? TPixelFormat::pf32bit : TPixelFormat::pf24bit);
        uint8_t rgb[3];
        colour(5, 0, rgb);
        // The file stores this row last, so a reader that ignored the row order would show row 6
        // here. The expected colour is 115, 0, 47.
        EXPECT_EQ(b.GetPixel(5, 0), RGB(rgb[0], rgb[1], rgb[2]));
        // (ImageMagick refuses these files as corrupt, so every pixel is
        // held to the picture the fixture was made from.)
        std::string want;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                colour(x, y, rgb);
                want.append(reinterpret_cast<const char*>(rgb), 3);
            }
        ExpectPixels(b, want, w, h);
        if (matte) {
            EXPECT_EQ(b.ScanLine(0)[4 * 3 + 3], 255);  // pixel 3's matte
        }
    }
    // Top edge below the bottom: rows top first.
    std::string down = rlaFile(4, 3, false);
    // Only the second set of edges is turned round; the pixel data stays as it was, so just the
    // order flag is checked.
    down[12] = 0, down[13] = 2, down[14] = 0, down[15] = 0;  // bottom 2, top 0
    TRLAGraphic g;
    // The graphic is passed in so that its header record can be looked at after loading.
    LoadBytes<TRLAGraphic>(down, &g);
    EXPECT_FALSE(g.HeaderInfo().RowsBottomUp);
}

TEST(RlaRead, RefusalsAndHostileData) {
    const std::string format = "Cannot load image. Invalid or unexpected RLA image format.";
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // Eight zero bytes stand for the table of a two-row picture. "xyz" is refused as a format,
    // whereas "cmy" gets past the header and fails only in the colour conversion. A row offset
    // past the end still loads.
    const Case cases[] = {
        {"width 0 or less", rlaHeader(5, 4, 0, 1, 3, 0) + std::string(8, '\0'), format},
        {"two mattes", rlaHeader(0, 3, 0, 1, 3, 2) + std::string(8, '\0'), format},
        {"xyz", rlaHeader(0, 3, 0, 1, 3, 0, "xyz") + std::string(8, '\0'), format},
        {"gamma not a number", rlaHeader(0, 3, 0, 1, 3, 0, "rgb", "abc") + std::string(8, '\0'),
         "'abc' is not a valid floating point value"},
        {"unknown channel space", rlaHeader(0, 3, 0, 1, 3, 0, "cmy") + std::string(8, '\0'),
         "Color conversion failed. Could not find a proper method."},
        {"row table past the end", rlaHeader(0, 3, 0, 9000, 3, 0), "Stream read error in RLA file."},
        {"huge", rlaHeader(0, 30000, 0, 30000, 3, 0), format},
        {"rows past the end", rlaHeader(0, 3, 0, 0, 3, 0) + Bytes(true).u32(999999).str(), ""},
        {"header only", std::string(100, '\0'), "Stream read error"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TRLAGraphic>(c.bytes), c.error) << c.name;
    // Runs longer than the row stop at it.
    const std::string run = rlaHeader(0, 1, 0, 0, 3, 0) + Bytes(true).u32(744).str() +
                            Bytes(true).u16(2).u8(100).u8(9).u16(2).u8(100).u8(9).u16(2).u8(100).u8(9).str();
    // The single row starts at 744, after its one table entry. Each channel asks for 101 copies of
    // 9 in a row of 2 pixels.
    const TBitmap b = LoadBytes<TRLAGraphic>(run);
    EXPECT_EQ(b.GetPixel(1, 0), RGB(9, 9, 9));
    TMemoryStream s(rlaFile(3, 2, false));
    EXPECT_TRUE(TRLAGraphic::CanLoadStream(s));
}

TEST(FurtherFormats, ByExtension) {
    // The format list lives outside this test, so it is emptied first and the results rest on
    // RegisterImagingFormats alone.
    ClearFileFormats();
    RegisterImagingFormats();
    for (const char* ext : {"sgi", "rgb", "rgba", "bw"})
        EXPECT_NE(dynamic_cast<TSGIGraphic*>(MakeGraphicForFile(std::string("a.") + ext).get()), nullptr) << ext;
    for (const char* ext : {"cel", "pic"})
        EXPECT_NE(dynamic_cast<TAutodeskGraphic*>(MakeGraphicForFile(std::string("a.") + ext).get()), nullptr);
    // None of these files exists, so the name alone decides. The capitals show that the extension
    // is matched without regard to case.
    EXPECT_NE(dynamic_cast<TCUTGraphic*>(MakeGraphicForFile("a.CUT").get()), nullptr);
    EXPECT_NE(dynamic_cast<TRLAGraphic*>(MakeGraphicForFile("a.rpf").get()), nullptr);
    EXPECT_EQ(FindFileFormat("rgba")->Description, "SGI true color images with alpha");
    EXPECT_EQ(FindFileFormat("pdd")->Description, "Photoshop images");
}
