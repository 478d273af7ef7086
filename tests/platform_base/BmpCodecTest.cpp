// .bmp files: read against ImageMagick's own decoding, written files read
// back by ImageMagick, and hostile files refused without touching the target.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/BmpCodec.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// True when the shell command exits with status 0; its output is discarded so that it does not mix
// with the test log.
bool run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

/// Pixels of a P6 file as colours, row by row.
std::vector<TColor> readPpm(const std::string& path, int& w, int& h) {
    std::string d = orvtest::ReadFile(path);
    int maxv = 0, n = 0;
    // %n stores the length of the header but is not counted in the result of sscanf, so three
    // numbers mean success. A failed check returns an empty vector, which expectSame compares with
    // the width and height read so far.
    if (std::sscanf(d.c_str(), "P6 %d %d %d%n", &w, &h, &maxv, &n) != 3 || maxv != 255) return {};
    // One whitespace byte separates the header from the binary pixels, and it must be skipped by
    // count: a first pixel byte may itself look like whitespace.
    size_t off = size_t(n) + 1;
    if (w < 0 || h < 0 || d.size() < off + 3 * size_t(w) * size_t(h)) return {};
    std::vector<TColor> px;
    for (int i = 0; i < w * h; ++i) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(d.data()) + off + 3 * size_t(i);
        px.push_back(RGB(p[0], p[1], p[2]));
    }
    return px;
}

// Compares a bitmap with a reference PPM, allowing each channel to differ by up to tol. The size
// checks come first, so the loops cannot index past the reference. A failed ASSERT leaves this
// helper, not the calling test.
void expectSame(const TBitmap& bmp, const std::string& ppm, int tol = 0) {
    int w = 0, h = 0;
    std::vector<TColor> ref = readPpm(ppm, w, h);
    ASSERT_EQ(ref.size(), size_t(w) * size_t(h)) << ppm;
    ASSERT_EQ(bmp.Width(), w);
    ASSERT_EQ(bmp.Height(), h);
    int bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            TColor a = bmp.GetPixel(x, y), b = ref[size_t(y * w + x)];
            // The channels are compared separately, since a difference of whole TColor numbers
            // would mix red, green and blue. Three bad pixels are reported in detail, the rest are
            // just counted.
            if (std::abs(GetRValue(a) - GetRValue(b)) > tol || std::abs(GetGValue(a) - GetGValue(b)) > tol ||
                std::abs(GetBValue(a) - GetBValue(b)) > tol)
                if (bad++ < 3) ADD_FAILURE() << "pixel " << x << "," << y << ": " << a << " vs " << b;
        }
    EXPECT_EQ(bad, 0);
}

// Makes one source picture per test and skips the test when the convert tool is missing. The width
// of 37 needs row padding at each depth below 32 bits: 111 bytes become 112 at 24 bits, and 37
// become 40 at 8 bits.
class BmpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!orvtest::HaveTool("convert")) GTEST_SKIP() << "ImageMagick missing";
        src = dir.file("src.ppm");
        ASSERT_TRUE(run("convert -size 37x23 gradient:red-blue -swirl 90 " + src));
    }
    // The args must end with the output format name, because the colon and the path are appended
    // directly to it, as in BMP3:/path/f0.bmp.
    std::string make(const std::string& name, const std::string& args) {
        std::string out = dir.file(name);
        EXPECT_TRUE(run("convert " + src + " " + args + ":" + out)) << args;
        return out;
    }
    // Produces the reference for expectSame. Depth 8 gives the maximum value 255 that readPpm
    // insists on, and alpha is switched off because a PPM holds three channels.
    std::string decodeRef(const std::string& bmp) {
        std::string out = bmp + ".ppm";
        EXPECT_TRUE(run("convert " + bmp + " -alpha off -depth 8 PPM:" + out));
        return out;
    }
    orvtest::TempDir dir;
    std::string src;
};

// Overwrites four bytes at off in little-endian order, as BMP headers store them. The string is
// taken by value, so the caller's copy stays intact and calls can be nested. The four bytes must
// already exist in the string.
std::string patch32(std::string d, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[off + size_t(i)] = char(v >> (8 * i));
    return d;
}

}  // namespace

TEST_F(BmpFiles, ReadsWhatImageMagickWrites) {
    struct Case {
        const char* args;
        TPixelFormat pf;
    } cases[] = {
        {"BMP3", TPixelFormat::pf24bit},
        {"-type palette -compress none BMP3", TPixelFormat::pf8bit},
        {"-type palette BMP3", TPixelFormat::pf8bit},  // RLE8
        {"-colors 16 -type palette BMP3", TPixelFormat::pf4bit},
        {"-colors 2 -type palette BMP3", TPixelFormat::pf1bit},
        {"BMP2", TPixelFormat::pf24bit},
        {"-type palette BMP2", TPixelFormat::pf8bit},
        {"-define bmp:subtype=RGB565 BMP", TPixelFormat::pf16bit},
        {"-define bmp:subtype=RGB555 BMP", TPixelFormat::pf15bit},
        {"-alpha set BMP", TPixelFormat::pf32bit},
        {"-define bmp3:alpha=true -alpha set BMP3", TPixelFormat::pf32bit},
        {"-define bmp:format=bmp4 BMP", TPixelFormat::pf24bit},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string f = make("f" + std::to_string(i++) + ".bmp", c.args);
        TBitmap bmp;
        // A failure is recorded and the loop moves on, so one unreadable format does not hide the
        // results of the others.
        try {
            LoadBMPFile(f, bmp);
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        EXPECT_EQ(bmp.PixelFormat(), c.pf);
        expectSame(bmp, decodeRef(f), 0);
    }
}

TEST_F(BmpFiles, SixteenBitWithoutMasksIsFiveFiveFive) {
    std::string f = make("s.bmp", "-define bmp:subtype=RGB555 BMP");
    // Offset 30 is the compression field. The pixel bytes are not touched, so the decoding of the
    // unpatched file remains a valid reference for the patched one.
    std::string d = patch32(orvtest::ReadFile(f), 30, 0);  // BI_RGB
    std::string g = dir.file("rgb555.bmp");
    orvtest::WriteFile(g, d);
    TBitmap bmp;
    LoadBMPFile(g, bmp);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf15bit);
    expectSame(bmp, decodeRef(f), 0);
}

TEST_F(BmpFiles, TopDownRowsReadTheSame) {
    std::string f = make("b.bmp", "BMP3");
    std::string d = orvtest::ReadFile(f);
    const int w = 37, h = 23;
    // 37 pixels take 888 bits, which round up to 28 words of 32 bits, or 112 bytes. The pixels
    // start at 54, after the 14-byte file header and the 40-byte info header, as there is no
    // palette.
    const size_t row = ((w * 24 + 31) / 32) * 4, off = 54;
    // A negative height at offset 22 marks the rows as stored from the top down.
    std::string t = patch32(d, 22, uint32_t(-h));
    // Rows are read from d and written to t, so none is overwritten before it has been copied: row
    // 0 of t comes from row 22 of d.
    for (int y = 0; y < h; ++y) t.replace(off + row * size_t(y), row, d, off + row * size_t(h - 1 - y), row);
    std::string g = dir.file("top.bmp");
    orvtest::WriteFile(g, t);
    TBitmap bmp;
    LoadBMPFile(g, bmp);
    expectSame(bmp, decodeRef(f), 0);
}

TEST_F(BmpFiles, WritesEveryDepthImageMagickReadsBack) {
    struct Case {
        TPixelFormat pf;
        int bits;
    } cases[] = {{TPixelFormat::pf1bit, 1},   {TPixelFormat::pf4bit, 4},   {TPixelFormat::pf8bit, 8},
                 {TPixelFormat::pf15bit, 16}, {TPixelFormat::pf16bit, 16}, {TPixelFormat::pf24bit, 24},
                 {TPixelFormat::pf32bit, 32}};
    TBitmap base;
    LoadBMPFile(make("base.bmp", "BMP3"), base);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pf));
        // Each depth starts from a fresh copy of the 24-bit base, so colour lost in one conversion
        // does not carry over to the next.
        TBitmap bmp(base);
        bmp.SetPixelFormat(c.pf);
        std::string f = dir.file("out" + std::to_string(int(c.pf)) + ".bmp");
        SaveBMPFile(bmp, f);
        std::string d = orvtest::ReadFile(f);
        EXPECT_EQ(d[28], char(c.bits));
        // Offset 38 holds the horizontal resolution in pixels per metre; 72 dots per inch times
        // 39.37 rounds to 2835.
        EXPECT_EQ(uint8_t(d[38]) | (uint8_t(d[39]) << 8), 2835);
        EXPECT_TRUE(run("identify " + f));
        // The reference is compared with the already reduced bitmap, not with base, so the loss
        // from colour reduction does not count as an error of the codec.
        expectSame(bmp, decodeRef(f), 0);
        TBitmap back;
        LoadBMPFile(f, back);
        // The bit count alone cannot tell pf15bit from pf16bit, as both are written as 16, so the
        // reader has to recover the difference from elsewhere in the header.
        EXPECT_EQ(back.PixelFormat(), c.pf);
        expectSame(back, decodeRef(f), 0);
    }
}

TEST(BmpCodec, ReadsRle4) {
    // 5x2, 4-bit RLE: bottom row "run of 5 alternating 1,2"; top row
    // absolute 3 pixels 3,4,5 then delta right 1, run 1 of 6; end.
    std::string pal;
    // Palette entries are stored as blue, green, red and a zero byte. Green equals the index,
    // which lets idx recover the palette index from a colour.
    for (int i = 0; i < 16; ++i) pal += std::string{char(i * 16), char(i), char(0), char(0)};
    // The lengths are given explicitly because the data contains zero bytes, at which a plain C
    // string would end.
    std::string rle = std::string("\x05\x12\x00\x00", 4) + std::string("\x00\x03\x34\x50", 4) +
                      std::string("\x00\x02\x01\x00", 4) + std::string("\x01\x60\x00\x01", 4);
    std::string d(54, '\0');
    d[0] = 'B', d[1] = 'M';
    // The pixel data begins after 54 header bytes and 16 palette entries of 4 bytes, at 118.
    d = patch32(d, 10, 54 + 64);
    d = patch32(d, 14, 40);
    d = patch32(d, 18, 5);
    d = patch32(d, 22, 2);
    d[26] = 1, d[28] = 4;
    // Compression 2 is BI_RLE4. With a positive height the first encoded row is the bottom one,
    // which is y = 1 here.
    d = patch32(d, 30, 2);
    d += pal + rle;
    TMemoryStream s(d);
    TBitmap bmp;
    LoadBMPStream(s, bmp);
    ASSERT_EQ(bmp.PixelFormat(), TPixelFormat::pf4bit);
    auto idx = [&](int x, int y) { return GetGValue(bmp.GetPixel(x, y)); };
    // In the top row the delta jumps over x = 3, and that pixel is expected to hold index 0.
    int bottom[] = {1, 2, 1, 2, 1}, top[] = {3, 4, 5, 0, 6};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(idx(x, 1), bottom[x]) << x;
        EXPECT_EQ(idx(x, 0), top[x]) << x;
    }
}

TEST(BmpCodec, HostileFilesRaiseAndKeepTheTarget) {
    TBitmap good(3, 2, TPixelFormat::pf8bit);
    TMemoryStream out;
    SaveBMPStream(good, out);
    const std::string g = out.AsString();
    // The parts are the file header, the info header, 256 palette entries of 4 bytes and two rows
    // of 3 pixels padded to 4. The offsets cut and patched below rely on this layout.
    ASSERT_EQ(g.size(), 14u + 40 + 1024 + 8);
    TBitmap rle(4, 2, TPixelFormat::pf8bit);
    // Builds an RLE8 file from the headers and palette of g: compression 1, width 4, height still
    // 2. At width 4 a row has no padding, so a run of five already passes its end.
    auto rleFile = [&](const std::string& data) {
        std::string d = patch32(g.substr(0, 14 + 40 + 1024), 30, 1);
        d = patch32(d, 18, 4);
        return d + data;
    };
    // The patched offsets are 10 for the pixel start, 14 for the header size, 18 for width, 22 for
    // height, 28 for bit depth, 30 for compression and 46 for the palette count. With width 0 a
    // row has no bytes, so a check of the data size alone would accept a huge height; the height
    // itself must be limited. 0x80000001 reads as -(2^31 - 1), a top-down picture.
    const std::string cases[] = {
        g.substr(0, 20),                                    // header cut
        g.substr(0, 100),                                   // palette cut
        g.substr(0, g.size() - 5),                          // rows cut
        patch32(g, 10, uint32_t(g.size() + 10)),            // pixels past the end
        patch32(g, 10, 20),                                 // pixels inside the header
        patch32(patch32(g, 18, 100000), 22, 100000),        // too many pixels
        patch32(g, 18, 0x80000000u),                        // negative width
        patch32(g, 14, 0xFFFFFFF0u),                        // header size past the end
        patch32(g, 14, 41),                                 // unknown header
        patch32(g.substr(0, 54 + 400), 46, 256),            // palette larger than the file
        patch32(g, 30, 9),                                  // unknown compression
        rleFile(std::string("\x05\x07\x00\x01", 4)),        // run past the padded row end
        rleFile(std::string("\x00\x02\x00\x05\x01\x07", 6)),  // delta above the top
        rleFile(std::string("\x00\x00\x00\x00\x01\x07", 6)),  // rows above the top
        rleFile(std::string("\x00\x06\x01\x02", 4)),        // absolute run cut
        rleFile(std::string("\x02\x07", 2)),                // no end mark, rows missing
        patch32(patch32(g, 18, 0), 22, 0x7FFFFFFFu),        // no width, 2^31 - 1 rows
        patch32(patch32(g, 18, 0), 22, 0x10000001u),        // no width, rows past the cap
        patch32(patch32(g, 18, 0), 22, 0x80000001u),        // no width, top-down rows past the cap
        patch32(patch32(patch32(g, 18, 0), 22, 0x7FFFFFFFu), 28, 4),  // the same at 4 bits
        patch32(patch32(rleFile(std::string("\x00\x01", 2)), 18, 0), 22, 0x7FFFFFFFu),  // and RLE
        "BM",
        "",
    };
    int i = 0;
    for (const std::string& c : cases) {
        SCOPED_TRACE(i++);
        TBitmap bmp(1, 1);
        bmp.SetPixel(0, 0, clRed);
        TMemoryStream s(c);
        try {
            LoadBMPStream(s, bmp);
            ADD_FAILURE() << "accepted";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message(), "Bitmap image is not valid");
        }
        // The target still has its own size and red pixel, so a failed load must not have resized
        // or cleared it.
        EXPECT_EQ(bmp.Width(), 1);
        EXPECT_EQ(bmp.GetPixel(0, 0), clRed);
    }
}

TEST(BmpCodec, NoWidthAtTheCapReadsAndWritesAsAnEmptyPicture) {
    // Every side stays within the pixel cap; rows of no bytes are not visited.
    TBitmap none(0, 0, TPixelFormat::pf8bit);
    TMemoryStream out;
    SaveBMPStream(none, out);
    // Only the height changes. With no width the file needs no pixel bytes, so it is still
    // complete at the largest height allowed.
    std::string d = patch32(out.AsString(), 22, uint32_t(MaxPicturePixels));
    TMemoryStream in(d);
    TBitmap bmp;
    LoadBMPStream(in, bmp);
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), int(MaxPicturePixels));
    TMemoryStream again;
    SaveBMPStream(bmp, again);
    EXPECT_EQ(again.Size(), int64_t(14 + 40 + 1024));
}

TEST(BmpCodec, GraphicIsRegisteredAndSavesSafely) {
    // The list of formats is shared by the whole process, so it is emptied before and after to
    // keep this test and others independent.
    ClearFileFormats();
    RegisterBmpFormat();
    const TFileFormat* f = FindFileFormat(".BMP");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Description, "Bitmaps");
    orvtest::TempDir dir;
    std::string path = dir.file("a.bmp");
    orvtest::WriteFile(path, "old contents");
    std::unique_ptr<TGraphic> gr = MakeGraphicForFile(path);
    // The graphic is chosen without regard to the contents, so the mismatch shows up at loading,
    // and the graphic must stay empty afterwards.
    EXPECT_THROW(gr->LoadFromFile(path), EInvalidGraphic);
    EXPECT_TRUE(gr->Empty());
    TBitmap bmp(2, 2);
    bmp.SetPixel(1, 0, clBlue);
    gr->AssignBitmap(bmp);
    gr->SaveToFile(path);
    std::unique_ptr<TGraphic> back = MakeGraphicForFile(path);
    back->LoadFromFile(path);
    EXPECT_EQ(back->ToBitmap()->GetPixel(1, 0), clBlue);
    ClearFileFormats();
}
