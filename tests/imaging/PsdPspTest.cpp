// Photoshop files against ImageMagick's decoding of the files it writes,
// hand-made files for the modes it does not write, and Paint Shop Pro
// files built from the layout by a small writer, checked by hand.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVPsd.h"
#include "imaging/NVPsp.h"
#include "platform/base/Exceptions.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace fmttest;

namespace {

// PackBits of literal runs only (every run of up to 128 bytes as it is).
std::string packLiterals(const std::string& row) {
    // A row of 300 bytes becomes packets of 128, 128 and 44 bytes, led by the count bytes 127, 127
    // and 43. An empty row gives an empty string.
    std::string out;
    for (size_t i = 0; i < row.size(); i += 128) {
        const size_t n = std::min<size_t>(128, row.size() - i);
        // PackBits stores a literal count less one, so 128 bytes are announced as 127, the largest
        // count that still means literals.
        out += char(n - 1);
        out += row.substr(i, n);
    }
    return out;
}

// A Photoshop file of the given mode with channel planes `planes` (each
// rows top to bottom), raw or PackBits.
std::string psd(unsigned mode, unsigned depth, unsigned w, unsigned h, const std::vector<std::string>& planes,
                bool packed, const std::string& modeData = "") {
    // Photoshop files are big-endian, which is what the true selects. The PSP writer below uses
    // the default order instead.
    Bytes b(true);
    // The height comes before the width in this header. The fill covers the six reserved bytes
    // after the version.
    b.raw("8BPS").u16(1).fill(6).u16(unsigned(planes.size())).u32(h).u32(w).u16(depth).u16(mode);
    // The two zero lengths are empty image resource and layer sections, so only the merged image
    // follows. Without mode data everything up to and including the compression word takes 26 + 4
    // + 4 + 4 + 2 = 40 bytes, a number the damaged files below rely on.
    b.u32(uint32_t(modeData.size())).raw(modeData).u32(0).u32(0).u16(packed ? 1 : 0);
    // Rows are padded to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = (size_t(w) * depth + 7) / 8;
    if (!packed) {
        for (const std::string& p : planes) b.raw(p);
        return b.str();
    }
    // The byte counts of all rows in all planes stand before the first packed row, so the packed
    // rows are gathered here while the counts go straight to the file.
    std::string data;
    for (const std::string& p : planes)
        for (size_t y = 0; y < h; ++y) {
            // Packed planes must hold all h rows, since substr throws once the offset lies past
            // the end of the plane. Raw planes are copied as they are and may be short or empty,
            // which the damaged files make use of.
            const std::string r = packLiterals(p.substr(y * rowBytes, rowBytes));
            b.u16(unsigned(r.size()));
            data += r;
        }
    return b.raw(data).str();
}

}  // namespace

TEST(PsdRead, FilesOfImageMagickReadToItsPixels) {
    orvtest::TempDir dir;
    const std::string ppm = MakePpm(dir.file("m.ppm"), 37, 23);
    struct Case {
        const char* name;
        std::string options;
        int slack = 0;
    };
    // The slack is the difference allowed per case: 1 where 16-bit samples are reduced to 8 bits,
    // 2 where CMYK is converted to RGB, and none where the 8-bit values should come through
    // unchanged.
    const std::vector<Case> cases = {
        {"rgb packbits", "'" + ppm + "'"},
        {"rgb raw", "'" + ppm + "' -compress none"},
        {"rgb 16-bit", "'" + ppm + "' -depth 16", 1},
        {"rgb 16-bit raw", "'" + ppm + "' -depth 16 -compress none", 1},
        // (Opaque: ImageMagick mattes the merged image of translucent files.)
        {"rgba", "'" + ppm + "' -alpha set -channel A -evaluate set 100% +channel"},
        {"grey", "'" + ppm + "' -colorspace gray"},
        {"grey 16-bit", "'" + ppm + "' -colorspace gray -depth 16", 1},
        {"grey raw", "'" + ppm + "' -colorspace gray -compress none"},
        {"cmyk", "'" + ppm + "' -colorspace CMYK", 2},
        {"cmyk 16-bit raw", "'" + ppm + "' -colorspace CMYK -depth 16 -compress none", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = dir.file("x.psd");
        RunTool("convert " + c.options + " '" + f + "'");
        const TBitmap bmp = LoadAs<TPSDGraphic>(f);
        // Index 0 picks the merged image, as ImageMagick may list the layers of a Photoshop file
        // as further images.
        ExpectRgb(bmp, Magick(f + "[0]"), c.slack);
    }
}

TEST(PsdRead, ModesImageMagickDoesNotWrite) {
    // Bitmap mode: 1 is black ink on white.
    for (bool packed : {false, true}) {
        // Row 0 is A0 40, bits 10100000 01, so pixels 0, 2 and 9 are black. Row 1 is 01 80 and
        // starts with a white pixel.
        const TBitmap b = LoadBytes<TPSDGraphic>(psd(0, 1, 10, 2, {std::string("\xA0\x40\x01\x80", 4)}, packed));
        EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf1bit);
        EXPECT_EQ(b.GetPixel(0, 0), RGB(0, 0, 0));
        EXPECT_EQ(b.GetPixel(1, 0), RGB(255, 255, 255));
        EXPECT_EQ(b.GetPixel(9, 0), RGB(0, 0, 0));
        EXPECT_EQ(b.GetPixel(0, 1), RGB(255, 255, 255));
    }
    // Duotone: the first channel as grey, the colour mode data skipped.
    const TBitmap d = LoadBytes<TPSDGraphic>(psd(8, 8, 2, 1, {"\x10\xF0"}, true, std::string(30, '\x55')));
    // The 30 bytes of mode data are not zero, so a reader that failed to skip them would take them
    // for the lengths of the next sections.
    EXPECT_EQ(d.GetPixel(0, 0), RGB(0x10, 0x10, 0x10));
    EXPECT_EQ(d.GetPixel(1, 0), RGB(0xF0, 0xF0, 0xF0));
    // L*a*b*: L* over the byte range, a* and b* offset by 128.
    const TBitmap l = LoadBytes<TPSDGraphic>(psd(9, 8, 2, 1, {std::string("\xFF\x00", 2), "\x80\x80", "\x80\x80"}, false));
    // The lightness plane is built with an explicit length because its second byte is zero, which
    // would otherwise end the string after one byte.
    EXPECT_EQ(l.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(l.GetPixel(1, 0), RGB(0, 0, 0));
    // CMYK with a fifth channel: the first four, inverted.
    const TBitmap c = LoadBytes<TPSDGraphic>(
        psd(4, 8, 1, 1, {std::string(1, '\xFF'), std::string(1, '\xFF'), std::string(1, '\x00'), std::string(1, '\xFF'),
                         std::string(1, '\x12')},
            true));
    // Stored values are inverted, so 0xFF is no ink and 0 is full ink. Only yellow prints, which
    // takes blue to 0, and the fifth plane's 0x12 must leave no trace.
    EXPECT_EQ(c.GetPixel(0, 0), RGB(255, 255, 0));  // full yellow ink
    // Indexed: the colour mode data as three planes.
    std::string map(768, '\0');
    // The map holds 256 reds, then 256 greens, then 256 blues, so colour 1 lies at offsets 1, 257
    // and 513. Interleaved reading would give other colours.
    map[1] = char(200), map[256 + 1] = char(100), map[512 + 1] = char(50);
    const TBitmap i = LoadBytes<TPSDGraphic>(psd(2, 8, 2, 1, {std::string("\x01\x00", 2)}, true, map));
    EXPECT_EQ(i.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(i.GetPixel(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(i.GetPixel(1, 0), RGB(0, 0, 0));
    // 16-bit grey rows go to 8 bits.
    const TBitmap g = LoadBytes<TPSDGraphic>(psd(1, 16, 2, 1, {std::string("\xFF\xFF\x80\x00", 4)}, false));
    EXPECT_EQ(g.GetPixel(0, 0), RGB(255, 255, 255));
    // 0x8000 is 32768, and 32768 x 255 / 65535 is 127.5, cut to 127. Taking just the high byte
    // would give 128, so this line pins down the scaling.
    EXPECT_EQ(g.GetPixel(1, 0), RGB(127, 127, 127));
}

TEST(PsdRead, DamagedAndHostileFiles) {
    const std::string format = "Cannot load image. Invalid or unexpected PSD or PDD image format.";
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    // Six bytes are one full 8-bit plane of 2 x 3 pixels, so the files with a wrong channel count
    // have no other fault in their data.
    const std::string px(6, 'a');
    // The 40 bytes kept for the raw case are the complete header and sections without a single
    // pixel byte. The header-only case ends before the version, and its message lacks the file
    // type that the later read errors name.
    const Case cases[] = {
        {"signature", "8BPX" + psd(3, 8, 1, 2, {px, px, px}, false).substr(4), format},
        {"cmyk of three channels", psd(4, 8, 2, 3, {px, px, px}, false), format},
        {"rgb of two channels", psd(3, 8, 2, 3, {px, px}, false), format},
        {"raw data ends", psd(3, 8, 2, 3, {px, px, px}, false).substr(0, 40), "Stream read error in PSD file."},
        {"huge", psd(3, 8, 60000, 60000, {"", "", ""}, false), format},
        {"mode 5", psd(5, 8, 2, 3, {px}, false), "Invalid color format in PSD file."},
        {"depth 7", psd(1, 7, 2, 3, {px}, false), "Invalid color format in PSD file."},
        {"header only", "8BPS", "Stream read error"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TPSDGraphic>(c.bytes), c.error) << c.name;
    std::string hugePacked = psd(3, 8, 10000, 10000, {"", "", ""}, false);
    // With empty planes the compression word is the last thing in the file, and its low byte comes
    // last, so this turns raw into PackBits. A size of 10000 x 10000 gets past the limit that
    // stops 60000 x 60000, and the load then fails on the missing row counts.
    hugePacked.back() = 1;  // PackBits, with no row counts after it
    EXPECT_EQ(LoadError<TPSDGraphic>(hugePacked), "Stream read error in PSD file.");
    // Runs longer than their row stop at the row.
    std::string run = psd(1, 8, 4, 2, {std::string(8, 'x')}, true);
    // Each row of 4 bytes packs to 5, so the two packets are the last 10 bytes of the file.
    const size_t at = run.size() - 10;  // the first row's packet: n, then 4 bytes
    run[at] = char(0x81);               // a run of 128 of the next byte
    // An empty text stands for a load without an error. The run would fill 128 bytes where the row
    // has room for 4.
    EXPECT_EQ(LoadError<TPSDGraphic>(run), "");
}

namespace {

// A Paint Shop Pro file built from the layout (major version 3 or 5).
class PspWriter {
public:
    // The version isn't checked, so a test can ask for one that the reader must refuse. Anything
    // other than 3 is laid out as version 5.
    explicit PspWriter(unsigned major) : major_(major) {}

    // The length counts the content alone, not the block's own header. Blocks nest: channels go
    // into a layer, and layers into the bank that a test wraps in block 3.
    std::string block(unsigned id, const std::string& content) const {
        Bytes b;
        b.raw(std::string("~BK\0", 4)).u16(id);
        // Version 3 has one more 32-bit field ahead of the length, making its block header 14
        // bytes instead of 10.
        if (major_ == 3) b.u32(0);
        b.u32(uint32_t(content.size()));
        return b.str() + content;
    }
    // A chunk with its length first (after version 3 only).
    std::string chunk(const std::string& body) const {
        if (major_ == 3) return body;
        // The length includes its own four bytes, so an empty chunk is the number 4 in version 5
        // and nothing at all in version 3.
        return Bytes().u32(uint32_t(body.size() + 4)).raw(body).str();
    }
    std::string attributes(uint32_t w, uint32_t h, unsigned compression, unsigned depth, bool grey) const {
        Bytes a;
        a.u32(w).u32(h).raw(std::string("\0\0\0\0\0\0\x52\x40", 8)).u8(1).u16(compression).u16(depth).u16(1);
        // The colour count follows from the depth: 256 for 8 bits, and 0 for anything deeper than
        // 8.
        a.u32(depth <= 8 ? 1u << depth : 0).u8(grey ? 1 : 0).u32(0).u32(0).u16(1).u32(0);
        return block(0, chunk(a.str()));
    }
    std::string palette(const std::vector<TColor>& colours) const {
        Bytes p;
        p.u32(uint32_t(colours.size()));
        // Entries are stored as blue, green, red and a zero byte, the reverse of the order in
        // which RGB() takes them.
        for (TColor c : colours) p.u8(GetBValue(c)).u8(GetGValue(c)).u8(GetRValue(c)).u8(0);
        return block(2, chunk("") + p.str().substr(0));
    }
    // The unpacked size is given separately from the data so that a test can state a false one, as
    // the long runs case does with 100000 for a plane of 2 bytes.
    struct Channel {
        unsigned type;
        std::string data;  // stored (already compressed)
        uint32_t unpacked;
    };
    // Version 3 puts a fixed 256-byte name, left blank here, before the layer information. Version
    // 5 has a name with its length in front, and puts name and information into one chunk and the
    // counts into a second.
    std::string layer(unsigned type, const std::vector<Channel>& channels) const {
        Bytes info;
        std::string name = "Layer";
        std::string layerInfo(115, '\0');
        // The layer type is the first byte of the information, and the rest stays zero.
        layerInfo[0] = char(type);
        std::string body;
        if (major_ == 3) {
            body = std::string(256, '\0') + layerInfo;
            body += Bytes().u16(1).u16(unsigned(channels.size())).str();
        } else {
            body = chunk(Bytes().u16(unsigned(name.size())).raw(name).raw(layerInfo).str());
            body += chunk(Bytes().u16(1).u16(unsigned(channels.size())).str());
        }
        for (const Channel& c : channels) {
            // Only the channel's description is inside the chunk. The stored data follows it
            // within the same block, so the chunk length doesn't cover the data.
            const std::string head = chunk(Bytes().u32(uint32_t(c.data.size())).u32(c.unpacked).u16(0).u16(c.type).str());
            body += block(5, head + c.data);
        }
        return block(4, body);
    }
    std::string file(const std::string& blocks) const {
        std::string sig = "Paint Shop Pro Image File\n\x1a";
        // The signature text is padded with zeros to 32 bytes. With the two version words the
        // first block starts at offset 36.
        sig.resize(32, '\0');
        return sig + Bytes().u16(major_).u16(0).str() + blocks;
    }

private:
    unsigned major_;
};

// Unlike PackBits above, the count byte is the count itself, so 300 bytes become runs of 127, 127
// and 46. Counts above 128 mean a repeated byte, which is why literals stop at 127.
std::string pspRle(const std::string& raw) {  // literal runs of up to 127
    std::string out;
    for (size_t i = 0; i < raw.size(); i += 127) {
        const size_t n = std::min<size_t>(127, raw.size() - i);
        out += char(n);
        out += raw.substr(i, n);
    }
    return out;
}

std::string zip(const std::string& raw) {
    // compressBound gives the worst-case size for the buffer. compress then sets n to the size
    // really used, and the string is cut to that before it is returned.
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()));
    out.resize(n);
    return out;
}

}  // namespace

TEST(PspRead, RasterLayerAfterAVectorLayerInBothVersions) {
    // 3 x 2 RGB: red, green and blue planes.
    const std::string r = "\x10\x20\x30\x40\x50\x60", g = "\x01\x02\x03\x04\x05\x06", b = "\xA0\xA1\xA2\xA3\xA4\xA5";
    for (unsigned major : {3u, 5u})
        for (unsigned compression : {0u, 1u, 2u}) {
            SCOPED_TRACE(std::to_string(major) + " " + std::to_string(compression));
            PspWriter w(major);
            // The planes are packed to match the compression number that goes into the attributes:
            // 0 as they are, 1 run-length, 2 zlib.
            auto pack = [&](const std::string& p) {
                return compression == 0 ? p : compression == 1 ? pspRle(p) : zip(p);
            };
            // The layer numbering is shifted by one between the versions: type 1 is the layer to
            // skip in version 3 but the raster layer in version 5. A reader that ignored the
            // version would pick the wrong layer.
            const unsigned vectorType = major == 3 ? 1 : 2;
            // The first layer carries a red plane full of 'z' as bait. If it were not passed over,
            // its bytes would show up in the pixels or upset the decoding.
            const std::string bank = w.layer(vectorType, {{1, std::string(6, 'z'), 6}}) +
                                     w.layer(major == 3 ? 0 : 1, {{1, pack(r), 6}, {2, pack(g), 6}, {3, pack(b), 6}});
            const std::string f = w.file(w.attributes(3, 2, compression, 24, false) + w.block(3, w.chunk("") + bank));
            TPSPGraphic psp;
            const TBitmap bmp = LoadBytes<TPSPGraphic>(f, &psp);
            // The header is read back from the graphic object that did the loading, which is why
            // it is passed to LoadBytes.
            EXPECT_EQ(psp.HeaderInfo().FormatVersion, major);
            ASSERT_EQ(bmp.Width(), 3);
            EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf24bit);
            EXPECT_EQ(bmp.GetPixel(0, 0), RGB(0x10, 0x01, 0xA0));
            // Pixel (2, 1) is number 1 x 3 + 2 = 5 in each plane, the last byte, so planes that
            // are cut short or shifted show here.
            EXPECT_EQ(bmp.GetPixel(2, 1), RGB(0x60, 0x06, 0xA5));
        }
}

TEST(PspRead, PaletteAlphaAndRefusals) {
    PspWriter w(5);
    // 8-bit indexed with a palette block.
    const std::string pal = w.palette({RGB(1, 2, 3), RGB(200, 100, 50)});
    const std::string idx = w.file(w.attributes(2, 1, 0, 8, false) + pal +
                                   w.block(3, w.chunk("") + w.layer(1, {{0, std::string("\x01\x00", 2), 2}})));
    const TBitmap i = LoadBytes<TPSPGraphic>(idx);
    EXPECT_EQ(i.PixelFormat(), TPixelFormat::pf8bit);
    // The first index is 1 and the second 0, so the colours come out in the opposite order to the
    // palette.
    EXPECT_EQ(i.GetPixel(0, 0), RGB(200, 100, 50));
    EXPECT_EQ(i.GetPixel(1, 0), RGB(1, 2, 3));
    // 24-bit with a transparency channel: 32-bit BGRA.
    const std::string a = w.file(w.attributes(1, 1, 0, 24, false) +
                                 w.block(3, w.chunk("") + w.layer(1, {{1, "\x11", 1}, {2, "\x22", 1}, {3, "\x33", 1},
                                                                      {0, "\x80", 1}})));
    const TBitmap t = LoadBytes<TPSPGraphic>(a);
    EXPECT_EQ(t.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(t.GetPixel(0, 0), RGB(0x11, 0x22, 0x33));
    // The fourth byte of a BGRA pixel is its alpha, taken unchanged from the channel of type 0. In
    // the indexed file above, a channel of that type held the picture itself.
    EXPECT_EQ(t.ScanLine(0)[3], 0x80);

    struct Case {
        const char* name;
        std::string bytes;
        std::string error;
    };
    const std::string colour = "Invalid color format in PSP file.";
    // Several files stop after the attributes, so their compression, depth or size must be refused
    // without any layer to look at. A picture of 10000 x 10000 is within the size limit and fails
    // only because no layer data follows. In the long runs, each 0xFF 0x07 stands for 127 bytes of
    // 7, together 254 for a plane of 2.
    const Case cases[] = {
        {"no blue channel", w.file(w.attributes(1, 1, 0, 24, false) +
                                   w.block(3, w.chunk("") + w.layer(1, {{1, "\x11", 1}, {2, "\x22", 1}}))),
         colour},
        {"jpeg channels", w.file(w.attributes(1, 1, 3, 24, false)),
         "Cannot load image. The compression scheme is not supported for PSP files."},
        {"depth 16", w.file(w.attributes(1, 1, 0, 16, false)), colour},
        {"version 2", PspWriter(2).file(""), "Cannot load image. Invalid or unexpected PSP image format."},
        {"huge", w.file(w.attributes(60000, 60000, 0, 8, false)),
         "Cannot load image. Invalid or unexpected PSP image format."},
        {"huge for the file", w.file(w.attributes(10000, 10000, 1, 8, false)), "Stream read error in PSP file."},
        // A stored length larger than the plane, and runs past it, stop at
        // the picture's own plane size.
        {"long runs", w.file(w.attributes(2, 1, 1, 8, false) +
                             w.block(3, w.chunk("") + w.layer(1, {{0, std::string("\xFF\x07\xFF\x07", 4), 100000}}))),
         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadError<TPSPGraphic>(c.bytes), c.error) << c.name;
    // Ten bytes of padding follow the version, so it is the version number and not a file that is
    // too short which decides the answer.
    TMemoryStream v2(PspWriter(2).file(std::string(10, '\0')));
    EXPECT_FALSE(TPSPGraphic::CanLoadStream(v2));
    TMemoryStream v5(idx);
    EXPECT_TRUE(TPSPGraphic::CanLoadStream(v5));
}
