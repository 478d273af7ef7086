// The TIFF strip decoders: CCITT modified Huffman and Group 3, ThunderScan
// and JPEG strips, on hand-made data, with every output exactly sized.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imaging/NVFormatGraphic.h"
#include "imaging/NVTiffCodecs.h"
#include "imaging/jpegex.h"
#include "platform/base/Streams.h"

using namespace orv;

namespace {

std::vector<uint8_t> bits(const std::string& s) {
    std::string b = s;
    while (b.size() % 8) b += '0';
    std::vector<uint8_t> out;
    for (size_t i = 0; i < b.size(); i += 8) out.push_back(uint8_t(std::stoi(b.substr(i, 8), nullptr, 2)));
    return out;
}

std::vector<uint8_t> decode(TDecoder& d, const std::vector<uint8_t>& in, size_t outSize, size_t* wrote = nullptr) {
    std::vector<uint8_t> out(outSize, 0xEE);
    const uint8_t* s = in.data();
    uint8_t* t = out.data();
    const size_t n = d.Decode(s, t, int32_t(in.size()), int32_t(outSize));
    if (wrote) *wrote = n;
    EXPECT_EQ(s, in.data());
    EXPECT_EQ(t, out.data());
    return out;
}

}  // namespace

TEST(CCITTDecoders, RowsOfTheCases) {
    struct Case {
        const char* name;
        bool group3;
        bool swap;
        uint32_t width;
        std::string input;  // bit text
        size_t outSize;
        std::vector<uint8_t> want;
    };
    const std::string eol = "000000000001";
    const std::vector<Case> cases = {
        // White 2 (0111), black 2 (11).
        {"mh 0x7C", false, false, 4, "01111100", 1, {0x30}},
        // Two rows; the second starts on a new byte.
        {"mh two rows", false, false, 4, "01111100" "1000011", 2, {0x30, 0x10}},
        // A black run far past the row stops at the row.
        {"mh run past the row", false, false, 4, "0111" "000011001010" /* black 26 */, 1, {0x30}},
        // Fill zeros before the end-of-line code, then white 4 (1011).
        {"g3 fill and eol", true, false, 4, "0000" + eol + "1011" + "00000000" + eol + "0111" "11", 2, {0x00, 0x30}},
        // An end-of-line code inside a row ends it; the next row starts at
        // once, without looking for another one.
        {"g3 eol inside a row", true, false, 8, eol + "0111" + eol + "1000" "10" "0111" "011", 2, {0x00, 0x1C}},
        // Bits least significant first.
        {"g3 swapped", true, true, 4, "", 1, {0x30}},
        // More rows than output: the rows past it are not decoded.
        {"g3 rows past the output", true, false, 4, eol + "0111" "11" + eol + "0111" "11", 1, {0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> in = bits(c.input);
        if (c.swap) {
            // eol, white 2, black 2, written with their bits reversed.
            std::vector<uint8_t> plain = bits(eol + "0111" "11");
            in.clear();
            for (uint8_t b : plain) {
                uint8_t r = 0;
                for (int k = 0; k < 8; ++k)
                    if (b & (1 << k)) r |= uint8_t(0x80 >> k);
                in.push_back(r);
            }
        }
        std::unique_ptr<TDecoder> d;
        if (c.group3)
            d = std::make_unique<TCCITTFax3Decoder>(0, c.swap, false, c.width);
        else
            d = std::make_unique<TCCITTMHDecoder>(0, c.swap, false, c.width);
        EXPECT_EQ(decode(*d, in, c.outSize), c.want);
    }
    // No input with the bits swapped: nothing reversed, no row, zeros out.
    TCCITTFax3Decoder d(0, true, false, 8);
    size_t wrote = 1;
    EXPECT_EQ(decode(d, {}, 2, &wrote), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(wrote, 0u);
}

TEST(CCITTDecoders, WordAlignedRowsStartOnEvenBytes) {
    // Row 1: white 2, black 2 in one byte, then a pad byte; row 2 the same.
    TCCITTMHDecoder d(0, false, true, 4);
    EXPECT_EQ(decode(d, {0x7C, 0x00, 0x7C}, 2), (std::vector<uint8_t>{0x30, 0x30}));
}

TEST(ThunderDecoder, ControlBytes) {
    struct Case {
        const char* name;
        std::vector<uint8_t> in;
        uint32_t width;  // bytes a row
        std::vector<uint8_t> want;
    };
    const std::vector<Case> cases = {
        {"pixel then deltas 0, 0, 1", {0xC5, 0x41}, 2, {0x55, 0x56}},
        {"run of 3", {0xC7, 0x03}, 2, {0x77, 0x77}},
        {"three-bit deltas +3, -3", {0xC2, 0x9D}, 2, {0x25, 0x20}},
        {"skip deltas", {0xC1, 0x62}, 1, {0x11}},  // 01 10 00 10: skip, +0, skip
        // A run far past the row stops at the row; the next row starts anew.
        {"run past the row", {0xC3, 0x3F, 0xC9}, 1, {0x33, 0x90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TThunderDecoder d(c.width);
        EXPECT_EQ(decode(d, c.in, c.want.size()), c.want);
    }
}

TEST(TiffJpegDecoder, StripsAndTheirChecks) {
    // A 16 x 8 grey JPEG made by the JPEG class.
    TBitmap b(16, 8, TPixelFormat::pf24bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) b.SetPixel(x, y, RGB(x * 16, x * 16, x * 16));
    TJPEGImage j;
    j.AssignBitmap(b);
    TMemoryStream m;
    j.SaveToStream(m);
    const std::vector<uint8_t> data(m.Memory(), m.Memory() + m.Size());

    TImageProperties p;
    p.Width = 16;
    p.Height = 8;
    p.SamplesPerPixel = 3;
    p.BitsPerSample = 8;
    p.RowBytes = 48;
    p.RowsPerStrip = {8};
    p.ColorLayout = TColorLayout::csYCbCr;
    p.YCbCrSubSampling = {2, 2};
    TTIFFJPEGDecoder d(p);
    std::vector<std::string> warnings;
    d.OnWarning = [&](const std::string& w) { warnings.push_back(w); };
    d.StartDecoding();
    std::vector<uint8_t> out = decode(d, data, 48 * 8);
    EXPECT_NEAR(out[3 * 15], 240, 6);  // blue of the last pixel
    EXPECT_TRUE(warnings.empty());

    // Cut short: the end-of-image marker is supplied, the warning noted.
    std::vector<uint8_t> cut(data.begin(), data.end() - 12);
    decode(d, cut, 48 * 8);
    ASSERT_FALSE(warnings.empty());
    EXPECT_EQ(warnings[0], "JPEG decompression error. Unexpected end of input.");

    struct Bad {
        const char* name;
        void (*change)(TImageProperties&);
        std::string error;
    };
    const Bad bad[] = {
        {"size", [](TImageProperties& q) { q.Width = 17; }, "Improper JPEG strip/tile size."},
        {"components", [](TImageProperties& q) { q.SamplesPerPixel = 1; }, "Improper JPEG component count."},
        {"precision", [](TImageProperties& q) { q.BitsPerSample = 12; }, "Improper JPEG data precision."},
        {"sampling", [](TImageProperties& q) { q.YCbCrSubSampling = {1, 1}; }, "Improper JPEG sampling factors."},
        {"fractional", [](TImageProperties& q) { q.RowBytes = 47; }, "Fractional JPEG scanline unsupported."},
    };
    for (const Bad& c : bad) {
        TImageProperties q = p;
        c.change(q);
        TTIFFJPEGDecoder e(q);
        e.StartDecoding();
        std::vector<uint8_t> o(48 * 8);
        const uint8_t* s = data.data();
        uint8_t* t = o.data();
        try {
            e.Decode(s, t, int32_t(data.size()), int32_t(o.size()));
            ADD_FAILURE() << c.name;
        } catch (const ENVFormatCodecs& ex) {
            EXPECT_EQ(ex.Message(), c.error) << c.name;
        }
    }
    // Damaged data: the library's error comes out as ours, and the next
    // strip decodes again.
    std::vector<uint8_t> junk = data;
    for (size_t i = 0; i + 4 < junk.size(); ++i)
        if (junk[i] == 0xFF && junk[i + 1] == 0xC0) junk[i + 4] = 3;  // data precision 3
    EXPECT_THROW(decode(d, junk, 48 * 8), ENVFormatCodecs);
    EXPECT_NO_THROW(decode(d, data, 48 * 8));

    TImageProperties t = p;
    t.JPEGTables = data;  // a whole picture, not tables only
    TTIFFJPEGDecoder tables(t);
    try {
        tables.StartDecoding();
        ADD_FAILURE();
    } catch (const ENVFormatCodecs& ex) {
        EXPECT_EQ(ex.Message(), "Bogus JPEG tables field.");
    }
}
