// Colour reduction: the lookups' fixed points, the palettes of the methods,
// the octree on few colours, every ditherer on narrow pictures, error
// diffusion beside netpbm's on a gradient, and the caller's bitmap left
// alone.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "imaging/NVGif.h"
#include "imaging/NVGifReduce.h"
#include "platform/base/SystemPalettes.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Feeds small synthetic bitmaps to NVGif::ReduceColors and checks the indices, palettes, pixel
// formats and sizes that come back. The arguments after the bitmap are a method number, a dither
// kind, a bit count and, where needed, a palette of the caller's. Colour lookup classes are also
// called directly, so that a reduced picture can be held against their answers. The tests share no
// state and need no order. The comparison with pnmremap runs only where that tool is found, after
// the fixed error limits have been checked.
TBitmap solid(int w, int h, TColor c, TPixelFormat pf = TPixelFormat::pf24bit) {
    TBitmap b(w, h, pf);
    b.Fill(c);
    return b;
}

uint8_t index1(int method, TColor c) {
    auto out = NVGif::ReduceColors(solid(1, 1, c), method, 0, 8);
    return out->ScanLine(0)[0];
}

// Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. Red follows x, green y
// and blue the diagonal, so the last pixel of a 64x48 picture is 255 in all three: 63 * 255 / 63,
// 47 * 255 / 47 and 110 * 255 / 110.
TBitmap gradient(int w, int h) {
    TBitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 255 / (w + h - 2)));
    return b;
}

}  // namespace

// The web index is 36 * red level + 6 * green level + blue level: white at level 5 gives 180 + 30
// + 5 = 215 and pure red 180. Grey weighs the channels, so pure red lands on 76, about 0.3 * 255,
// and not on the plain average 85.
TEST(GifReduce, LookupsAtTheirEdges) {
    struct {
        const char* what;
        int method;
        TColor in;
        int index;
    } rows[] = {
        {"mono 127 grey is black", 4, RGB(127, 127, 127), 0},
        {"mono 128 grey is white", 4, RGB(128, 128, 128), 1},
        {"web 47 is level 0", 6, RGB(47, 47, 47), 0},
        {"web 48 is level 1", 6, RGB(48, 48, 48), 36 + 6 + 1},
        {"web white", 6, RGB(255, 255, 255), 215},
        {"web red slowest", 6, RGB(255, 0, 0), 180},
        {"grey of pure red", 5, RGB(255, 0, 0), 76},
        {"four greys: 100 is 128", 3, RGB(100, 100, 100), 1},
        {"system: pure blue", 1, RGB(0, 0, 255), 16},
    };
    for (auto r : rows) EXPECT_EQ(index1(r.method, r.in), r.index) << r.what;
    // The first of two equal entries answers.
    std::vector<TColor> pal = {RGB(9, 9, 9), RGB(200, 10, 10), RGB(200, 10, 10)};
    // For (190, 20, 5) the squared distance to entries 1 and 2 is 225, against 32898 to entry 0,
    // so the tie falls to the lower index. R then holds the palette's 200, not the 190 passed in.
    TNVColorLookup l(pal);
    uint8_t R, G, B;
    EXPECT_EQ(l.Lookup(200, 10, 10, R, G, B), 1);
    EXPECT_EQ(l.Lookup(190, 20, 5, R, G, B), 1);
    EXPECT_EQ(R, 200);
}

TEST(GifReduce, PalettesOfTheMethods) {
    TBitmap photo = gradient(64, 48);
    auto m8 = NVGif::ReduceColors(photo, 8, 0, 8);
    ASSERT_EQ(m8->Palette().size(), 256u);
    // Twenty system colours frame the method 8 palette: the first ten at 0 to 9, the other ten at
    // 246 to 255. The 236 places between them are left for the picture's own colours.
    const auto& sys = SystemPaletteColors();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(m8->Palette()[size_t(i)], sys[size_t(i)]);
        EXPECT_EQ(m8->Palette()[size_t(246 + i)], sys[size_t(10 + i)]);
    }
    auto m6 = NVGif::ReduceColors(photo, 6, 0, 8);
    ASSERT_EQ(m6->PixelFormat(), TPixelFormat::pf8bit);
    ASSERT_EQ(m6->Palette().size(), 256u);  // 216 colours, then zero entries
    EXPECT_EQ(m6->Palette()[215], RGB(255, 255, 255));
    EXPECT_EQ(m6->Palette()[216], RGB(0, 0, 0));
    EXPECT_EQ(HalftonePalette().size(), 256u);
    // Method 0 keeps full colour and has no palette to choose; even a 32-bit source comes back as
    // 24-bit.
    auto m0 = NVGif::ReduceColors(solid(3, 2, clRed, TPixelFormat::pf32bit), 0, 0, 8);
    EXPECT_EQ(m0->PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(m0->GetPixel(2, 1), clRed);
    // Method 9 takes its palette from the caller. (10, 240, 10) is far closer to lime, entry 1,
    // than to black.
    std::vector<TColor> mine = {clBlack, clLime};
    auto m9 = NVGif::ReduceColors(solid(2, 2, RGB(10, 240, 10)), 9, 0, 8, &mine);
    EXPECT_EQ(m9->ScanLine(0)[1], 1);
}

// Five colours fit even the smallest limit tried, 2^3 = 8, so the octree has no need to merge any
// and must return every pixel exactly.
TEST(GifReduce, OctreeOverFiveColoursGivesThoseFive) {
    const TColor five[5] = {RGB(250, 3, 3), RGB(3, 250, 3), RGB(3, 3, 250), RGB(128, 77, 200), RGB(17, 17, 17)};
    TBitmap b(50, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 50; ++x) b.SetPixel(x, y, five[(x / 3 + y) % 5]);
    for (int bits : {3, 8, 12}) {  // 12 is taken as 8
        auto out = NVGif::ReduceColors(b, 7, 0, bits);
        std::vector<TColor> pal = out->Palette();
        for (TColor c : five) EXPECT_NE(std::find(pal.begin(), pal.end(), c), pal.end()) << bits;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 50; ++x) ASSERT_EQ(out->GetPixel(x, y), b.GetPixel(x, y));
    }
}

TEST(GifReduce, KindZeroIsNearestColourAndTheCallersBitmapStaysAsItWas) {
    TBitmap src = gradient(37, 21);
    // A 32-bit source makes an in-place conversion visible, as the format, the row length and the
    // bytes would then change.
    src.SetPixelFormat(TPixelFormat::pf32bit);
    const TBitmap before = src;
    auto out = NVGif::ReduceColors(src, 6, 0, 8);
    EXPECT_EQ(src.PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(src.Bits()), size_t(src.RowBytes()) * 21),
              std::string(reinterpret_cast<const char*>(before.Bits()), size_t(before.RowBytes()) * 21));
    // R, G and B only receive the matched colour here; the returned index is what must equal the
    // reduced pixel.
    TNetscapeColorLookup l;
    uint8_t R, G, B;
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x) {
            const TColor c = src.GetPixel(x, y);
            ASSERT_EQ(out->ScanLine(y)[x], l.Lookup(uint8_t(GetRValue(c)), uint8_t(GetGValue(c)), uint8_t(GetBValue(c)), R, G, B));
        }
}

TEST(GifReduce, UnknownMethodKindOrEmptyPaletteRaise) {
    TBitmap b = solid(2, 2, clRed);
    // Each of the next three calls breaks one rule: a method past the last, a dither kind past 6,
    // and method 9 without the palette it depends on.
    EXPECT_THROW(NVGif::ReduceColors(b, 10, 0, 8), GIFException);
    EXPECT_THROW(NVGif::ReduceColors(b, 6, 7, 8), GIFException);
    EXPECT_THROW(NVGif::ReduceColors(b, 9, 0, 8), GIFException);
    TBitmap bmp;
    EXPECT_THROW(TDIBWriter(bmp, {}, 0, 3, TPixelFormat::pf8bit), GIFException);
    EXPECT_THROW(TDIBWriter(bmp, {}, 2, 3, TPixelFormat::pf16bit), GIFException);
    // This writer is built without error; asking it for row 2 is what fails, and with a different
    // exception type from the constructor's.
    TDIBWriter w(bmp, {clRed}, 2, 3, TPixelFormat::pf8bit);
    EXPECT_THROW(w.GetScanline(2), EInvalidGraphicOperation);
}

TEST(GifReduce, EveryDitherKindOnNarrowPictures) {
    // At widths 1 to 3 many of a pixel's neighbours lie outside the picture, on one side or both,
    // which is where spreading an error can run off a row. Only finishing and keeping the size are
    // checked, not the colours.
    for (int kind = 0; kind <= 6; ++kind)
        for (int w : {1, 2, 3}) {
            TBitmap b(w, 9);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < w; ++x) b.SetPixel(x, y, RGB(y * 30, 200 - y * 20, x * 90));
            for (int method : {4, 6, 7}) {
                auto out = NVGif::ReduceColors(b, method, kind, 4);
                ASSERT_EQ(out->Width(), w);
                ASSERT_EQ(out->Height(), 9);
            }
        }
}

TEST(GifReduce, DiffusionKeepsBlockMeansLikeNetpbm) {
    // A smooth gradient to black and white: the 8x8 block means of the
    // dithered picture follow the source as closely as pnmremap -fs's do.
    const int w = 128, h = 64;
    TBitmap src(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src.SetPixel(x, y, RGB(x * 2, x * 2, x * 2));
    // Averages, over the 16 * 8 blocks, the gap between the mean of value(x, y) and the source's
    // mean. The leftmost block has source values 0 to 14, mean 7, so an all-black result there
    // counts as an error of 7.
    auto blockError = [&](auto value) {
        double err = 0;
        for (int by = 0; by < h; by += 8)
            for (int bx = 0; bx < w; bx += 8) {
                double a = 0, b = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) a += value(x, y), b += GetRValue(src.GetPixel(x, y));
                err += std::abs(a - b) / 64;
            }
        return err / ((w / 8) * (h / 8));
    };
    // Kind 0 is left out because a plain threshold at 128 loses the block means: on this gradient
    // it would give about 63.5, far over the limit of 6.
    for (int kind = 1; kind <= 6; ++kind) {
        auto out = NVGif::ReduceColors(src, 4, kind, 8);
        const double ours = blockError([&](int x, int y) { return double(GetRValue(out->GetPixel(x, y))); });
        EXPECT_LT(ours, 6.0) << kind;
    }
    if (!orvtest::HaveTool("pnmremap")) return;
    orvtest::TempDir d;
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ppm += std::string(3, char(x * 2));
    orvtest::WriteFile(d.file("g.ppm"), ppm);
    // The length 11 covers the header exactly, and the two pixels after it, black and white, are
    // the whole map. The zero bytes need a count, as a plain literal would end at the first.
    orvtest::WriteFile(d.file("bw.ppm"), std::string("P6\n2 1\n255\n", 11) + std::string(3, '\0') + std::string(3, '\xFF'));
    // tail drops the three header lines of the plain format and tr puts one number on each line
    // for the loop below.
    const std::string ref = tiffpng::Sh("pnmremap -fs -mapfile='" + d.file("bw.ppm") + "' '" + d.file("g.ppm") +
                                        "' 2>/dev/null | pnmtopnm -plain 2>/dev/null | tail -n +4 | tr -s ' \\n' '\\n'");
    std::vector<int> v;
    size_t at = 0;
    while (at < ref.size()) {
        size_t e = ref.find('\n', at);
        if (e == std::string::npos) e = ref.size();
        // Blank pieces are skipped, since stoi throws on an empty string.
        if (e > at) v.push_back(std::stoi(ref.substr(at, e - at)));
        at = e + 1;
    }
    ASSERT_EQ(v.size(), size_t(w) * h * 3);
    const double theirs = blockError([&](int x, int y) { return double(v[(size_t(y) * w + size_t(x)) * 3]); });
    auto fs = NVGif::ReduceColors(src, 4, 1, 8);
    const double ours = blockError([&](int x, int y) { return double(GetRValue(fs->GetPixel(x, y))); });
    // The margin is a quarter plus half a grey level, so a reference error of 2.0 allows up to
    // 3.0.
    EXPECT_LE(ours, theirs * 1.25 + 0.5) << "ours " << ours << ", pnmremap " << theirs;
}

TEST(GifReduce, Helpers) {
    struct {
        // The result is the smallest b with 2^b >= n, except that one colour still takes a bit: 3
        // needs 2 and 257 needs 9.
        int n, bits;
    } rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {256, 8}, {257, 9}};
    for (auto r : rows) EXPECT_EQ(NVGif::BitsForColors(r.n), r.bits) << r.n;
    // Bits per row are rounded up to the alignment: 3 * 24 = 72 becomes 96 bits, or 12 bytes, and
    // 33 becomes 64 bits, or 8 bytes.
    EXPECT_EQ(NVGif::BytesPerScanline(3, 24, 32), 12);
    EXPECT_EQ(NVGif::BytesPerScanline(5, 1, 8), 1);
    EXPECT_EQ(NVGif::BytesPerScanline(33, 1, 32), 8);
    uint8_t q[8] = {1, 2, 3, 9, 4, 5, 6, 9};
    // The swap of first and third byte is done in place, and the fourth byte is cleared whatever
    // it held, here 9.
    NVGif::PaletteToQuads(q, 2);
    EXPECT_EQ(std::vector<uint8_t>(q, q + 8), (std::vector<uint8_t>{3, 2, 1, 0, 6, 5, 4, 0}));
}
