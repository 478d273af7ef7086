// The further-format TIFF and EPS readers against libtiff's own decoding
// (tiff2rgba) of files made by libtiff's tools, ImageMagick and netpbm,
// and hand-made files for the refusals and the corners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVFormats.h"
#include "imaging/NVTiffFormat.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

// Reads four bytes low byte first. Each char goes through uint8_t before it is widened, because a
// signed char such as 0xFF would otherwise spread ones over the higher bytes. The caller must keep
// i + 3 inside s.
uint32_t le32(const std::string& s, size_t i) {
    return uint32_t(uint8_t(s[i])) | uint32_t(uint8_t(s[i + 1])) << 8 | uint32_t(uint8_t(s[i + 2])) << 16 |
           uint32_t(uint8_t(s[i + 3])) << 24;
}

// libtiff's decoding: tiff2rgba's uncompressed RGB output, read here.
Rgb tiff2rgba(const orvtest::TempDir& dir, const std::string& path) {
    // Every call writes the same ref.tif, so a result is read fully into the returned Rgb before
    // another reference is made.
    const std::string out = dir.file("ref.tif");
    int rc = 0;
    Sh("tiff2rgba -c none -n '" + path + "' '" + out + "' 2>/dev/null", &rc);
    Rgb r;
    // A failed tool run is not reported here. The caller gets an Rgb as it was constructed, and
    // its own comparison has to notice.
    if (rc != 0) return r;
    const std::string t = orvtest::ReadFile(out);
    // The size check covers the eight header bytes that le32 reads next. Only little-endian output
    // goes on, since all the reading below takes the low byte first.
    if (t.size() < 8 || t[0] != 'I') return r;
    const size_t ifd = le32(t, 4);
    // A directory is a two-byte entry count followed by entries of 12 bytes: tag at +0, type at
    // +2, count at +4 and value or offset at +8. Entry k therefore starts at ifd + 2 + 12 * k.
    const unsigned n = unsigned(uint8_t(t[ifd]) | uint8_t(t[ifd + 1]) << 8);
    uint32_t w = 0, h = 0, offCount = 0, offAt = 0, cntAt = 0;
    uint16_t offType = 4, cntType = 4;
    for (unsigned k = 0; k < n; ++k) {
        const size_t e = ifd + 2 + 12 * k;
        const unsigned tag = unsigned(uint8_t(t[e]) | uint8_t(t[e + 1]) << 8);
        const uint16_t type = uint16_t(uint8_t(t[e + 2]) | uint8_t(t[e + 3]) << 8);
        const uint32_t count = le32(t, e + 4);
        // A single SHORT fills just the first two bytes of the four-byte value field, so the mask
        // drops the two after it.
        const uint32_t v = type == 3 && count == 1 ? (le32(t, e + 8) & 0xFFFF) : le32(t, e + 8);
        if (tag == 256) w = v;
        if (tag == 257) h = v;
        // The count is kept from the strip offsets alone. It also serves for the byte counts, as
        // both arrays have one item for each strip.
        if (tag == 273) offCount = count, offAt = v, offType = type;
        if (tag == 279) cntAt = v, cntType = type;
    }
    // With a count of 1 the entry holds the value itself, so it is returned as it is. Otherwise it
    // is the offset of an array with two-byte or four-byte items: item 3 of a LONG array at 200 is
    // read at 212.
    auto item = [&](uint32_t at, uint16_t type, uint32_t i, uint32_t count) -> uint32_t {
        if (count == 1) return at;
        return type == 3 ? uint32_t(uint8_t(t[at + 2 * i]) | uint8_t(t[at + 2 * i + 1]) << 8) : le32(t, at + 4 * i);
    };
    // The strips hold plain RGB rows from top to bottom, so joining them in order gives the whole
    // picture.
    for (uint32_t i = 0; i < offCount; ++i) r.Px += t.substr(item(offAt, offType, i, offCount), item(cntAt, cntType, i, offCount));
    // Short data is filled with zeros and surplus data cut, so Px has exactly three bytes for each
    // pixel. Widening w first keeps the product out of 32-bit arithmetic.
    r.Px.resize(size_t(w) * h * 3);
    r.W = int(w), r.H = int(h);
    return r;
}

// A TIFF of one strip of raw rows made by hand.
std::string handTiff(uint32_t w, uint32_t h, uint32_t bits, uint32_t spp, uint32_t photometric, uint32_t compression,
                     const std::string& data, std::vector<tiffpng::TiffMaker::Entry> extra = {}, bool little = true) {
    tiffpng::TiffMaker m(little);
    // The pixels go in before the directory because entry 273 needs their offset.
    const uint32_t at = m.Blob(std::vector<uint8_t>(data.begin(), data.end()));
    // Each entry is tag, type (3 is SHORT, 4 is LONG), count and value, in ascending tag order as
    // TIFF asks. RowsPerStrip equals h, which makes the single strip cover the whole picture.
    std::vector<tiffpng::TiffMaker::Entry> e = {{256, 3, 1, w},   {257, 3, 1, h},           {258, 3, 1, bits},
                                                {259, 3, 1, compression}, {262, 3, 1, photometric},
                                                {273, 4, 1, at},  {277, 3, 1, spp},         {278, 4, 1, h},
                                                {279, 4, 1, uint32_t(data.size())}};
    // An extra entry takes the place of a default with the same tag, which is how the tests spoil
    // one field, for instance {273, 4, 0, 0} for strip offsets without values. A new tag goes to
    // the end, so it keeps the ascending order only if it is above 279, as 530 is.
    for (auto& x : extra) {
        bool replaced = false;
        for (auto& y : e)
            if (y.tag == x.tag) y = x, replaced = true;
        if (!replaced) e.push_back(x);
    }
    m.Dir(e);
    return m.Str();
}

// Modified Huffman codes of short runs, for hand-made fax rows.
const char* const whiteRun[] = {"00110101", "000111", "0111", "1000", "1011", "1100", "1110", "1111"};
// Both tables are indexed by run length, so hand-made rows may only use runs of 0 to 7 pixels. The
// code for length 0 is needed by rows that start black, since the first run is always white.
const char* const blackRun[] = {"0000110111", "010", "11", "10", "011", "0011", "0010", "00011"};

// One row of alternating runs (white first), each row starting on a new
// byte (on an even byte when word-aligned).
std::string mhRows(const std::vector<std::vector<int>>& rows, bool wordAligned) {
    std::string out;
    for (const auto& runs : rows) {
        std::string bits;
        // Even positions are white and odd ones black. The runs 2, 2, 7, 2 give 0111 11 1111 11,
        // which is filled up to the bytes 7F F0.
        for (size_t i = 0; i < runs.size(); ++i) bits += (i % 2 ? blackRun : whiteRun)[runs[i]];
        while (bits.size() % 8) bits += '0';
        for (size_t i = 0; i < bits.size(); i += 8) out += char(std::stoi(bits.substr(i, 8), nullptr, 2));
        // Testing the total length is enough: each earlier row was already padded to an even
        // length, so an odd total means that this row has an odd number of bytes.
        if (wordAligned && out.size() % 2) out += '\0';
    }
    return out;
}

}  // namespace

// Each case makes x.tif with an outside tool, loads it through TTIFFGraphic and compares the
// pixels with tiff2rgba's reading of the same file. The single quotes that f adds keep the paths
// whole in the shell.
TEST(TiffRead, FilesOfTheStandardToolsReadToLibtiffsPixels) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("many.ppm"), 37, 23);
    const std::string few = MakePpm(dir.file("few.ppm"), 37, 23, 12);
    auto f = [&](const char* n) { return "'" + dir.file(n) + "'"; };
    // These three uncompressed files are the sources of the tiffcp cases, so such a case differs
    // from its source only in the layout or compression its options ask for.
    RunTool("convert '" + ppm + "' -compress none " + f("rgb.tif"));
    RunTool("convert '" + ppm + "' -depth 16 -compress none " + f("rgb16.tif"));
    RunTool("convert '" + ppm + "' -colorspace gray -compress none " + f("grey.tif"));
    struct Case {
        const char* name;
        std::string make;  // writes x.tif
        // Difference allowed in the comparison. It is 1 for the 16-bit cases, 2 for the CMYK case
        // and for the YCbCr case without JPEG, and 0, an exact match, for the others.
        int slack = 0;
    };
    // All commands write to this one path, so a case has to be loaded and compared before the next
    // command runs.
    const std::string x = f("x.tif");
    const std::vector<Case> cases = {
        {"none", "tiffcp -c none " + f("rgb.tif") + " " + x},
        {"packbits", "tiffcp -c packbits " + f("rgb.tif") + " " + x},
        {"deflate", "tiffcp -c zip " + f("rgb.tif") + " " + x},
        {"deflate predictor", "tiffcp -c zip:2 " + f("rgb.tif") + " " + x},
        {"deflate predictor 16-bit", "tiffcp -c zip:2 " + f("rgb16.tif") + " " + x, 1},
        {"deflate predictor big-endian", "tiffcp -B -c zip:2 " + f("rgb16.tif") + " " + x, 1},
        {"jpeg ycbcr", "tiffcp -c jpeg " + f("rgb.tif") + " " + x},
        {"jpeg rgb", "tiffcp -c jpeg:r " + f("rgb.tif") + " " + x},
        {"jpeg grey", "tiffcp -c jpeg " + f("grey.tif") + " " + x},
        {"separate planes", "tiffcp -p separate -c none " + f("rgb.tif") + " " + x},
        {"separate planes deflate", "tiffcp -p separate -c zip:2 " + f("rgb.tif") + " " + x},
        {"many strips", "tiffcp -r 2 -c packbits " + f("rgb.tif") + " " + x},
        {"big-endian", "tiffcp -B -c none " + f("rgb.tif") + " " + x},
        {"16-bit rgb", "tiffcp -c none " + f("rgb16.tif") + " " + x, 1},
        {"16-bit rgb big-endian", "tiffcp -B -c none " + f("rgb16.tif") + " " + x, 1},
        {"rgba", "convert '" + ppm + "' -alpha set -compress none " + x},
        {"grey 8", "tiffcp -c none " + f("grey.tif") + " " + x},
        {"grey 16", "convert '" + ppm + "' -colorspace gray -depth 16 -compress zip " + x, 1},
        {"grey 4", "convert '" + ppm + "' -colorspace gray -depth 4 -compress none " + x},
        {"grey 2", "convert '" + ppm + "' -colorspace gray -depth 2 -compress none " + x},
        {"bilevel", "convert '" + ppm + "' -monochrome -compress none " + x},
        {"white is zero", "convert '" + ppm + "' -colorspace gray -define tiff:photometric=min-is-white " + x},
        {"bilevel white is zero", "convert '" + ppm + "' -monochrome -define tiff:photometric=min-is-white " + x},
        {"palette 8", "convert '" + few + "' -type palette -compress none " + x},
        {"palette 4", "convert '" + few + "' -type palette -depth 4 -compress none " + x},
        {"palette 2", "convert '" + few + "' -colors 4 -type palette -depth 2 -compress none " + x},
        {"palette packbits", "convert '" + few + "' -type palette -compress rle " + x},
        {"cmyk", "convert '" + ppm + "' -colorspace CMYK -compress none " + x, 2},
        {"ycbcr", "convert '" + ppm + "' -colorspace YCbCr -sampling-factor 1x1 -compress none " + x, 2},
        {"netpbm packbits", "pnmtotiff -packbits '" + ppm + "' > " + x},
        {"netpbm deflate predictor", "pnmtotiff -flate -predictor=2 -rowsperstrip=5 '" + ppm + "' > " + x},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTool(c.make);
        const TBitmap bmp = LoadAs<TTIFFGraphic>(dir.file("x.tif"));
        // The reference comes from x.tif and not from the source picture. What the making tool
        // lost, by JPEG or by cutting grey to two bits, is thus in both sides and does not count
        // as a difference.
        ExpectRgb(bmp, tiff2rgba(dir, dir.file("x.tif")), c.slack);
    }
}

// Holds the 16-bit CMYK reading to the same picture in both byte orders, with a slack of 2.
TEST(TiffRead, SixteenBitCmykInBothByteOrders) {
    // libtiff's RGBA reading has no 16-bit CMYK: held to ImageMagick's.
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 37, 23);
    RunTool("convert '" + ppm + "' -colorspace CMYK -depth 16 -compress none '" + dir.file("le.tif") + "'");
    // The big-endian file is converted from the little-endian one, so both carry the same samples
    // and differ in byte order.
    RunTool("tiffcp -B '" + dir.file("le.tif") + "' '" + dir.file("be.tif") + "'");
    for (const char* n : {"le.tif", "be.tif"}) {
        SCOPED_TRACE(n);
        ExpectRgb(LoadAs<TTIFFGraphic>(dir.file(n)), Magick(dir.file(n)), 2);
    }
}

// Fax pages come from two sources: a full-width page packed by the tools, and four short rows
// coded by hand for the two modified Huffman schemes.
TEST(TiffRead, FaxPagesOfGroup3AndModifiedHuffman) {
    orvtest::TempDir dir;
    // A page with long runs (make-up codes) and short ones.
    const int w = 1728, h = 40;
    // A raw PBM row is padded to whole bytes. 1728 pixels are exactly 216 bytes, so the loop below
    // writes no padding, and a set bit is black.
    std::string pbm = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
    for (int y = 0; y < h; ++y)
        for (int b = 0; b < w / 8; ++b) {
            uint8_t v = 0;
            // The bar grows with y, from bytes 4 to 9 (48 black pixels) in row 0 to bytes 4 to 48
            // (360 pixels) in row 39. Runs above 63 pixels need a make-up code, so the rows have
            // both kinds.
            if (b > 3 && b < 10 + y) v = 0xFF;
            // One byte of broken pattern moves right by eight pixels a row, giving short runs
            // whose lengths change with y. It ends at byte 139 and so stays clear of both bars.
            if (b == 100 + y) v = uint8_t(0xA5 ^ y);
            // Bytes 151 to 199 are a black run of 392 pixels in every third row; in the rows
            // between, that stretch is white.
            if (b > 150 && b < 200 && y % 3 == 0) v = 0xFF;
            pbm += char(v);
        }
    orvtest::WriteFile(dir.file("page.pbm"), pbm);
    RunTool("convert '" + dir.file("page.pbm") + "' -compress none '" + dir.file("page.tif") + "'");
    auto f = [&](const char* n) { return "'" + dir.file(n) + "'"; };
    struct Case {
        const char* name;
        std::string make;
    };
    const std::vector<Case> cases = {
        {"g3", "tiffcp -c g3 " + f("page.tif") + " " + f("x.tif")},
        {"g3 fill", "tiffcp -c g3:fill " + f("page.tif") + " " + f("x.tif")},
        {"g3 lsb first", "tiffcp -c g3 -f lsb2msb " + f("page.tif") + " " + f("x.tif")},
        {"fax2tiff 1-d", "pbmtog3 " + f("page.pbm") + " > " + f("page.g3") + " && fax2tiff -M -5 -o " + f("x.tif") +
                             " " + f("page.g3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTool(c.make);
        // No slack is given: bilevel pages have to match without the tolerance that the colour
        // cases are allowed.
        ExpectRgb(LoadAs<TTIFFGraphic>(dir.file("x.tif")), tiff2rgba(dir, dir.file("x.tif")));
    }
    // Modified Huffman, plain and word-aligned, by hand: 13 pixels a row.
    const std::vector<std::vector<int>> rows = {{2, 2, 7, 2}, {0, 5, 3, 5}, {7, 6}, {1, 1, 1, 1, 1, 1, 1, 1, 5}};
    // (libtiff aligns word-aligned rows by what its bit reader has fetched,
    // not by the row's start, so the word-aligned file is held to the plain
    // one's pixels.)
    const std::string plain = handTiff(13, 4, 1, 1, 0, 2, mhRows(rows, false));
    // Only the plain file goes through tiff2rgba, and its pixels serve as the reference for both
    // schemes in the loop.
    orvtest::WriteFile(dir.file("mh.tif"), plain);
    const Rgb reference = tiff2rgba(dir, dir.file("mh.tif"));
    // The rows are 2, 3, 1 and 5 bytes long, 11 in all for scheme 2. For 32771 the last three are
    // padded to 4, 2 and 6 bytes, 14 in all, so a reader that ignores the alignment loses its
    // place at the third row.
    for (uint32_t scheme : {2u, 32771u}) {
        SCOPED_TRACE(scheme);
        const TBitmap b = LoadBytes<TTIFFGraphic>(handTiff(13, 4, 1, 1, 0, scheme, mhRows(rows, scheme == 32771)));
        ExpectRgb(b, reference);
        EXPECT_EQ(b.GetPixel(2, 0), RGB(0, 0, 0));        // black run after two white
        EXPECT_EQ(b.GetPixel(0, 1), RGB(0, 0, 0));        // a row that starts black
        // The third row is white 7, black 6, so its black run ends exactly at the last pixel, x =
        // 12.
        EXPECT_EQ(b.GetPixel(12, 2), RGB(0, 0, 0));
    }
}

// Checks the ThunderScan decoder through the whole reader, both against libtiff and against pixels
// worked out by hand.
TEST(TiffRead, ThunderScanAgainstLibtiff) {
    orvtest::TempDir dir;
    // 6 pixels a row: pixels, runs and deltas. (libtiff writes nothing of
    // a run that ends a row, so none does here.)
    const std::string data = std::string("\xC5\x02\x41", 3) + std::string("\xCF\x02\x9B\xC7", 4);
    // Row 1: C5 sets pixel 5, 02 repeats it twice, and 41 holds the two-bit deltas 0, 0, +1,
    // giving 5 5 5 5 5 6. Row 2: CF sets 15, 02 repeats it twice, 9B holds the three-bit deltas
    // +3, +3, and C7 sets 7, giving 15 15 15 2 5 7. The first +3 wraps, as 18 kept to four bits is
    // 2.
    const std::string t = handTiff(6, 2, 4, 1, 1, 32809, data);
    orvtest::WriteFile(dir.file("t.tif"), t);
    const TBitmap b = LoadAs<TTIFFGraphic>(dir.file("t.tif"));
    ExpectRgb(b, tiff2rgba(dir, dir.file("t.tif")));
    // A four-bit grey n is shown as n * 17, so that 15 becomes 255 and 5 becomes 0x55.
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0x55, 0x55, 0x55));
    EXPECT_EQ(b.GetPixel(5, 0), RGB(0x66, 0x66, 0x66));
    EXPECT_EQ(b.GetPixel(4, 1), RGB(0x55, 0x55, 0x55));
}

// The files are valid ones written by the tools, so what is refused is the feature and not damage.
// The exact text is compared because it tells which check stopped the load.
TEST(TiffRead, RefusalsGiveTheirTexts) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 20, 10);
    const std::string compression = "Cannot load image. The compression scheme is not supported for TIF/TIFF files.";
    auto f = [&](const char* n) { return "'" + dir.file(n) + "'"; };
    RunTool("convert '" + ppm + "' -compress none " + f("rgb.tif"));
    // Group 3 and Group 4 code bilevel pixels only, so these cases need a black and white source
    // beside the RGB one.
    RunTool("convert '" + ppm + "' -monochrome pbm:- | pnmtotiff > " + f("bw.tif"));
    struct Case {
        const char* name;
        std::string make;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"lzw", "tiffcp -c lzw " + f("rgb.tif") + " " + f("x.tif"), compression},
        {"group 4", "tiffcp -c g4 " + f("bw.tif") + " " + f("x.tif"), compression},
        {"group 3 two-dimensional", "tiffcp -c g3:2d " + f("bw.tif") + " " + f("x.tif"), compression},
        {"tiled", "tiffcp -t " + f("rgb.tif") + " " + f("x.tif"),
         "Cannot load image. Tiled images are not supported for TIF/TIFF files."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunTool(c.make);
        EXPECT_EQ(LoadError<TTIFFGraphic>(orvtest::ReadFile(dir.file("x.tif"))), c.error);
    }
}

TEST(TiffRead, HandMadeCornersAndDamage) {
    const std::string format = "Cannot load image. Invalid or unexpected TIF/TIFF image format.";
    const std::string colour = "Invalid color format in TIF/TIFF file.";
    // 36 bytes are exactly the data of a 4 x 3 picture with three 8-bit samples. In the cases
    // built on that shape, the changed field is therefore what the reader trips over.
    const std::string px(4 * 3 * 3, '\x40');
    // A colour map of more than 768 values.
    tiffpng::TiffMaker big;
    // 3 * 512 is 1536 values, twice the 768 that 256 colours need. The other entries describe a
    // consistent 2 x 2 picture of 16-bit samples in 8 bytes, so the map is what gets refused.
    const uint32_t mapAt = big.Shorts(std::vector<uint32_t>(3 * 512, 100));
    const uint32_t pixAt = big.Blob(std::vector<uint8_t>(8, 1));
    big.Dir({{256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 16}, {259, 3, 1, 1}, {262, 3, 1, 3},
             {273, 4, 1, pixAt}, {278, 4, 1, 2}, {279, 4, 1, 8}, {320, 3, 3 * 512, mapAt}});
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // The two huge sizes end differently. 60000 x 60000 x 3 is 10.8 thousand million bytes, beyond
    // 32 bits, and counts as a bad format. 10000 x 10000 x 3 is 300 million, which is accepted as
    // a size and then fails as a read error on the 36 bytes there are.
    const Case cases[] = {
        {"not a tiff", std::string(40, 'x'), format},
        {"version 43", std::string("II\x2B\0\x08\0\0\0", 8) + std::string(20, '\0'), format},
        {"no size", handTiff(0, 3, 8, 3, 2, 1, px), format},
        {"no strips", handTiff(4, 3, 8, 3, 2, 1, px, {{273, 4, 0, 0}}), format},
        {"compressed without byte counts", handTiff(4, 3, 8, 3, 2, 32773, px, {{279, 4, 0, 0}}), format},
        {"colour map too big", big.Str(), colour},
        {"huge", handTiff(60000, 60000, 8, 3, 2, 1, px), format},
        {"huge for the file", handTiff(10000, 10000, 8, 3, 2, 8, px), "Stream read error in TIF/TIFF file."},
        {"two samples", handTiff(4, 3, 8, 2, 1, 1, px), "Invalid pixel format"},
        {"rgb of one sample", handTiff(4, 3, 8, 1, 2, 1, px), colour},
        {"cmyk of three samples", handTiff(4, 3, 8, 3, 5, 1, px), colour},
        {"subsampled ycbcr", handTiff(4, 2, 8, 3, 6, 1, px, {{530, 3, 2, 0x00020002}}),
         "Cannot load image. Subsampled YCbCr data is not supported for TIF/TIFF files."},
        {"damaged deflate", handTiff(4, 3, 8, 3, 2, 8, px), "LZ77 decompression error."},
        {"strip past the end", handTiff(4, 3, 8, 3, 2, 1, px, {{273, 4, 1, 100000}}), ""},
        {"directory past the end", std::string("II\x2A\0\x08\0\0\0\xFF\x7F", 10), "Stream read error in TIF/TIFF file."},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TTIFFGraphic>(c.bytes), c.error) << c.name;

    // RowsPerStrip above the height is the height; rows left over in the
    // last strip stop at the height.
    std::string rgb;
    // Pixel i, counted row by row, has red 20 * i, green 255 - 20 * i and blue i, so a misplaced
    // pixel or swapped channel shows up in the values.
    for (int i = 0; i < 4 * 3; ++i) rgb += char(i * 20), rgb += char(255 - i * 20), rgb += char(i);
    // The 12 bytes of 7F are one row too many: the strip has 48 bytes where three rows need 36.
    const TBitmap b = LoadBytes<TTIFFGraphic>(handTiff(4, 3, 8, 3, 2, 1, rgb + std::string(12, '\x7F'), {{278, 4, 1, 1000}}));
    EXPECT_EQ(b.Height(), 3);
    // Column 3 of row 2 is pixel 2 * 4 + 3 = 11, hence 220, 35 and 11.
    EXPECT_EQ(b.GetPixel(3, 2), RGB(220, 35, 11));
    // A white-is-zero bilevel file: 0 is white.
    const TBitmap w = LoadBytes<TTIFFGraphic>(handTiff(8, 1, 1, 1, 0, 1, "\x0F"));
    // 0x0F is read from its high bit: pixels 0 to 3 are 0 and white, pixels 4 to 7 are 1 and
    // black.
    EXPECT_EQ(w.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(w.GetPixel(7, 0), RGB(0, 0, 0));
    // CIE L*a*b*: L* over the byte range, a* and b* signed.
    const TBitmap lab = LoadBytes<TTIFFGraphic>(handTiff(2, 1, 8, 3, 8, 1, std::string("\xFF\0\0\0\0\0", 6)));
    // The first pixel is L* byte 255 with a* and b* at 0, the top of the range, and the second is
    // all zeros. The explicit length 6 in the data matters, as a plain literal would end at its
    // first zero byte.
    EXPECT_EQ(lab.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(lab.GetPixel(1, 0), RGB(0, 0, 0));
    // SaveToStream writes nothing.
    TTIFFGraphic g;
    TMemoryStream out;
    g.SaveToStream(out);
    EXPECT_EQ(out.Size(), 0);
}

// Builds the same directory in both byte orders and expects the same numbers from the lookup
// methods, then patches a big-endian file to hold two values inside one entry.
TEST(TiffRead, DirectoryAccessInBothByteOrders) {
    for (bool little : {true, false}) {
        SCOPED_TRACE(little);
        tiffpng::TiffMaker m(little);
        const uint32_t px = m.Blob(std::vector<uint8_t>(6, 0x33));
        // BitsPerSample as two SHORTs in the entry itself, and a rational.
        const uint32_t res = m.Longs({300, 2});
        std::vector<tiffpng::TiffMaker::Entry> e = {{256, 3, 1, 3}, {257, 3, 1, 1}, {259, 3, 1, 1}, {262, 3, 1, 1},
                                                    {273, 4, 1, px}, {277, 3, 1, 2}, {279, 4, 1, 6}, {282, 5, 1, res}};
        m.Dir(e);
        TTIFFGraphic g;
        TMemoryStream s(m.Str());
        // Must succeed before anything else is checked, since the header fields and the directory
        // read below are filled by it.
        ASSERT_TRUE(g.ReadProperties(s, 0));
        EXPECT_EQ(g.HeaderInfo().Flags & ifMotorolaOrder, little ? 0 : ifMotorolaOrder);
        // The rational is stored as the two LONGs 300 and 2, so the resolution is 300 / 2 = 150.
        EXPECT_FLOAT_EQ(g.HeaderInfo().XResolution, 150.0f);
        size_t i = 0;
        EXPECT_TRUE(g.LocateTag(262, i));
        EXPECT_FALSE(g.LocateTag(263, i));
        // The failed search for 263 leaves i at the first entry with a higher tag. After 256, 257,
        // 259 and 262 that is index 4, tag 273.
        EXPECT_EQ(g.Directory()[i].TagNumber, 273);  // where it would stand
        EXPECT_EQ(g.TagValue(256, 0), 3u);
        // The second argument is the answer for a missing tag: 999 is absent and gives 77, while
        // 256 above is present and gives its 3 and not the 0 passed in.
        EXPECT_EQ(g.TagValue(999, 77), 77u);
        EXPECT_EQ(g.TagReal(282, 0), 150.0f);
    }
    // Two SHORT values in the entry of a big-endian file come in file order.
    std::string mm = handTiff(2, 1, 8, 2, 1, 1, "\x01\x02\x03\x04", {}, false);
    // Replace the BitsPerSample entry (count 1) by two SHORTs 8 and 16.
    const size_t dir = (uint8_t(mm[4]) << 24) | (uint8_t(mm[5]) << 16) | (uint8_t(mm[6]) << 8) | uint8_t(mm[7]);
    // handTiff writes nine entries when it gets no extra ones, so this bound has to follow its
    // default list.
    for (size_t k = 0; k < 9; ++k) {
        const size_t e = dir + 2 + 12 * k;
        if (uint8_t(mm[e]) == 1 && uint8_t(mm[e + 1]) == 2) {  // tag 258
            // Starting at e + 4 leaves tag and type alone. The eight new bytes are the count 2 and
            // the SHORTs 8 and 16, high byte first. Replacing eight bytes by eight keeps every
            // offset in the file valid.
            mm.replace(e + 4, 8, std::string("\0\0\0\x02\0\x08\0\x10", 8));
        }
    }
    TTIFFGraphic g;
    TMemoryStream s(mm);
    ASSERT_TRUE(g.ReadProperties(s, 0));
    std::vector<uint32_t> bits;
    g.TagValues(258, bits);
    EXPECT_EQ(bits, (std::vector<uint32_t>{8, 16}));
    // With several values, the header takes the first one.
    EXPECT_EQ(g.HeaderInfo().BitsPerSample, 8);
    // The file bytes are 00 08 00 10, but the expected number has the first SHORT, 8, in its low
    // half and 16 in the high half. A little-endian file, with 08 00 10 00, would give the same
    // number.
    EXPECT_EQ(g.TagValue(258, 0), 0x00100008u);  // several values: the raw field
}

TEST(EpsRead, TheTiffPreviewIsShown) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 21, 13);
    RunTool("convert '" + ppm + "' -compress none '" + dir.file("p.tif") + "'");
    const std::string tiff = orvtest::ReadFile(dir.file("p.tif"));
    const std::string ps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 21 13\nshowpage\n";
    Bytes eps;
    // The header is 30 bytes: four of signature, six 32-bit numbers and a final 16-bit one. The
    // PostScript text therefore starts at 30 and the TIFF preview right after it, at 30 +
    // ps.size().
    eps.u8(0xC5).u8(0xD0).u8(0xD3).u8(0xC6).u32(30).u32(uint32_t(ps.size())).u32(0).u32(0);
    eps.u32(uint32_t(30 + ps.size())).u32(uint32_t(tiff.size())).u16(0xFFFF).raw(ps).raw(tiff);
    orvtest::WriteFile(dir.file("x.eps"), eps.str());
    // Emptying the list first makes the lookup depend only on the formats registered here,
    // whatever ran before. The extension checks at the end of this test rely on the same
    // registration.
    ClearFileFormats();
    RegisterImagingFormats();
    std::unique_ptr<TGraphic> g = MakeGraphicForFile(dir.file("x.eps"));
    // The class is checked before loading, so a wrong choice by extension is told apart from a
    // failed load.
    ASSERT_NE(dynamic_cast<TEPSGraphic*>(g.get()), nullptr);
    g->LoadFromFile(dir.file("x.eps"));
    // The reference is made from the bare p.tif, so the picture from inside the EPS has to be the
    // same as the file that was put in.
    ExpectRgb(*g->ToBitmap(), tiff2rgba(dir, dir.file("p.tif")));
    TMemoryStream s(eps.str());
    EXPECT_TRUE(TEPSGraphic::CanLoadStream(s));

    std::string early = eps.str();
    // Byte 20 is the low byte of the preview's offset. The offset was 30 + 58 = 88, with its
    // higher bytes zero, so it becomes 10, which lies before the end of the 30-byte header.
    early[20] = 10;  // a preview inside the header
    TMemoryStream e(early);
    EXPECT_FALSE(TEPSGraphic::CanLoadStream(e));
    EXPECT_EQ(LoadError<TEPSGraphic>(std::string(40, 'x')),
              "Cannot load image. Invalid or unexpected EPS image format.");
    // The choice goes by the name alone: this test writes no file called a.tif, a.tiff or a.fax.
    for (const char* ext : {"tif", "tiff", "fax"})
        EXPECT_NE(dynamic_cast<TTIFFGraphic*>(MakeGraphicForFile(std::string("a.") + ext).get()), nullptr) << ext;
}
