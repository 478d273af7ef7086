// The pixel buffer: layout, construction from and drawing into bitmaps, and
// the three resamplers' fixed-point rules, checked against hand-worked values.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "imaging/NVPixBuf.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"
#include "tests/imaging/PixTestSupport.h"

using namespace orv;
using orvtest::Fill;
using orvtest::Get;
using orvtest::Px;
using orvtest::Set;

namespace {

// Equal channels let a grey sample be checked through one channel, as the .g and .r checks below
// do, while a whole-pixel check still catches a channel treated differently.
void setGrey(TNVPixBuf& p, int x, int y, int v) {
    Set(p, x, y, Px{v, v, v});
}
// A pixel value that names its position (for resampling index checks).
Px tag(int x, int y) {
    // Px is written blue, green, red. The column is split over blue and green because the wide
    // sources pass 255 columns: column 26666 gives blue 42 and green 104. The row keeps just its
    // low byte, so rows 256 apart would share a tag.
    return Px{x & 255, (x >> 8) & 255, y & 255};
}
void fillTags(TNVPixBuf& p) {
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) Set(p, x, y, tag(x, y));
}
// Fill value for destinations, used to see which pixels a call left alone. Its channels differ, so
// no grey equals it, and as a tag it would mean column 19719, row 177, which the small tagged
// sources here don't have. Keep both properties if it is changed.
const Px kMark{7, 77, 177};

}  // namespace

TEST(PixBuf, LayoutFollowsWidth) {
    // A row is 3 bytes per pixel padded to a multiple of 4, and gap is the padding: width 5 needs
    // 15 bytes, so gap 1 and row size 16, and three rows make 48. The 6x0 case keeps its row size
    // of 20 although the buffer holds no bytes.
    struct Case {
        int w, h, gap, rowSize, size;
    } cases[] = {{5, 3, 1, 16, 48}, {4, 3, 0, 12, 36}, {1, 1, 1, 4, 4}, {2, 2, 2, 8, 16},
                 {3, 7, 3, 12, 84}, {0, 5, 0, 0, 0},   {6, 0, 2, 20, 0}};
    for (const auto& c : cases) {
        TNVPixBuf p(c.w, c.h);
        EXPECT_EQ(p.Gap(), c.gap) << c.w << "x" << c.h;
        EXPECT_EQ(p.RowSize(), c.rowSize) << c.w << "x" << c.h;
        EXPECT_EQ(p.Size(), c.size) << c.w << "x" << c.h;
        // Rows run downwards in memory from Bits(). With width 0 the row size is 0, so the five
        // row pointers must all equal Bits().
        for (int y = 0; y < c.h; ++y) EXPECT_EQ(p.Rows()[y], p.Bits() + y * c.rowSize);
        EXPECT_EQ(p.Empty(), c.w == 0 || c.h == 0);
    }
}

TEST(PixBuf, NewBufferIsBlackWithCornerOutline) {
    TNVPixBuf p(7, 5);
    // Size() counts the row padding, so the gap bytes must be zero as well. Other tests depend on
    // that when they compare whole buffers with memcmp.
    for (int i = 0; i < p.Size(); ++i) ASSERT_EQ(p.Bits()[i], 0) << i;
    // The outline holds corner points, not pixels: right and bottom are the width and height, one
    // past the last pixel at (6, 4).
    EXPECT_EQ(p.OutlineCount, 4);
    EXPECT_EQ(p.Outline[0], (TPoint{0, 0}));
    EXPECT_EQ(p.Outline[1], (TPoint{7, 0}));
    EXPECT_EQ(p.Outline[2], (TPoint{7, 5}));
    EXPECT_EQ(p.Outline[3], (TPoint{0, 5}));
}

TEST(PixBuf, BadSizesRaiseClearErrors) {
    EXPECT_THROW(TNVPixBuf(-1, 4), EInvalidGraphic);
    EXPECT_THROW(TNVPixBuf(4, -1), EInvalidGraphic);
    EXPECT_THROW(TNVPixBuf(20000, 20000), EOutOfResources);  // 4e8 pixels > 2^28
    // One pixel over the limit, in a single column, so the check has to look at the pixel count
    // and not at the width alone.
    EXPECT_THROW(TNVPixBuf(1, (1 << 28) + 1), EOutOfResources);
    EXPECT_THROW(TNVPixBuf(2147483647, 0), EOutOfResources);  // no pixels, but a row that cannot exist
    TBitmap big;
    EXPECT_NO_THROW(TNVPixBuf p(big));  // an empty bitmap gives an empty buffer
}

TEST(PixBuf, CopyHasSamePixelsAndPlainOutline) {
    TNVPixBuf p(5, 3);
    fillTags(p);
    p.Outline[1] = TPoint{9, -4};  // as a rotation would leave it
    auto c = TNVPixBuf::CreateCopy(p);
    ASSERT_EQ(c->Size(), p.Size());
    EXPECT_EQ(std::memcmp(c->Bits(), p.Bits(), size_t(p.Size())), 0);
    // The corners are rebuilt from the copy's size. Taking over the source's outline would leave
    // (9, -4) here.
    EXPECT_EQ(c->Outline[1], (TPoint{5, 0}));
    EXPECT_EQ(c->Outline[2], (TPoint{5, 3}));
}

TEST(PixBuf, FromEveryBitmapFormatMatchesTheBitmapsOwnPixels) {
    const TPixelFormat formats[] = {TPixelFormat::pf1bit,  TPixelFormat::pf4bit,  TPixelFormat::pf8bit,
                                    TPixelFormat::pf15bit, TPixelFormat::pf16bit, TPixelFormat::pf24bit,
                                    TPixelFormat::pf32bit, TPixelFormat::pfDevice};
    // Seven colours shifted by two per row make neighbouring rows differ, so a wrong row order or
    // row step shows. Widths 5 and 9 also end inside a byte in the 1-bit format, and in the 4-bit
    // one.
    const TColor colours[] = {clRed, clLime, clBlue, clWhite, clBlack, RGB(200, 100, 50), clTeal};
    for (auto pf : formats) {
        for (int w : {1, 5, 9}) {
            TBitmap bmp(w, 3, pf);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, colours[(x + 2 * y) % 7]);
            TNVPixBuf p(bmp);
            ASSERT_EQ(p.Width(), w);
            ASSERT_EQ(p.Height(), 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < w; ++x) {
                    // The expected value is read back from the bitmap, not taken from the colour
                    // table, because low-depth formats cannot hold each colour: a 1-bit bitmap has
                    // no room for RGB(200, 100, 50).
                    TColor c = bmp.GetPixel(x, y);
                    EXPECT_EQ(Get(p, x, y), (Px{GetBValue(c), GetGValue(c), GetRValue(c)}))
                        << "format " << int(pf) << " w " << w << " at " << x << "," << y;
                }
        }
    }
}

// Taking a bitmap gives the buffer the constructor gives, for every row
// padding; a 24-bit bitmap's memory moves (the bitmap is left empty),
// any other bitmap is copied and kept.
TEST(PixBuf, TakingABitmapGivesTheConstructorsBuffer) {
    for (auto pf : {TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pf8bit}) {
        for (int w : {1, 2, 3, 4, 7, 0}) {
            TBitmap bmp(w, 5, pf);
            // The factors keep the channels within a byte up to the largest column and row: x = 6
            // gives 240 and 75, y = 4 gives 200.
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, RGB(40 * x, 50 * y, 255 - 30 * x));
            // The reference buffer must be built before TakeFrom, which can leave the bitmap
            // empty.
            const TNVPixBuf copied(bmp);
            // Kept for an address comparison and not read through, since after the take the memory
            // may belong to the buffer.
            const uint8_t* memory = bmp.Bits();
            std::unique_ptr<TNVPixBuf> taken = TNVPixBuf::TakeFrom(bmp);
            ASSERT_TRUE(taken);
            EXPECT_EQ(taken->Width(), w);
            EXPECT_EQ(taken->Height(), 5);
            EXPECT_EQ(taken->RowSize(), copied.RowSize());
            EXPECT_EQ(taken->Outline, copied.Outline);
            if (w > 0) {
                EXPECT_TRUE(orvtest::SamePixels(*taken, copied)) << int(pf) << " w " << w;
            }
            const bool moved = pf == TPixelFormat::pf24bit && w > 0;
            // The test on memory keeps two null pointers from counting as a move when the bitmap
            // is empty.
            EXPECT_EQ(memory && taken->Bits() == memory, moved) << int(pf) << " w " << w;
            EXPECT_EQ(bmp.Width(), moved ? 0 : w) << int(pf) << " w " << w;
            EXPECT_EQ(bmp.Empty(), moved || w == 0) << int(pf) << " w " << w;
        }
    }
}

TEST(PixBuf, DrawIntoBitmapClipsAndConverts) {
    TNVPixBuf p(3, 2);
    fillTags(p);
    for (auto pf : {TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pf16bit}) {
        // The offsets cover a full fit, a cut at the top left, a single pixel left at the bottom
        // right, and positions wholly outside. The last two sit near the int limits, where adding
        // the buffer's width to x, or subtracting x from a column, can overflow.
        struct Case {
            int x, y;
        } cases[] = {{0, 0}, {-1, -1}, {3, 2}, {-5, 0}, {4, 3}, {2147483647, 0}, {-2147483647, -2147483647}};
        for (const auto& c : cases) {
            TBitmap t(4, 3, pf);
            t.Fill(clWhite);
            p.Draw(t, c.x, c.y);
            for (int ty = 0; ty < 3; ++ty)
                for (int tx = 0; tx < 4; ++tx) {
                    // Worked in 64 bits because 1 - (-2147483647) no longer fits an int.
                    int64_t sx = int64_t(tx) - c.x, sy = int64_t(ty) - c.y;
                    TColor want = clWhite;
                    if (sx >= 0 && sx < 3 && sy >= 0 && sy < 2) {
                        Px s = Get(p, int(sx), int(sy));
                        want = RGB(s.r, s.g, s.b);
                        // A 16-bit pixel keeps fewer bits per channel, so the wanted colour goes
                        // through a one-pixel bitmap of the same format to get the same loss.
                        if (pf == TPixelFormat::pf16bit) {
                            TBitmap one(1, 1, pf);
                            one.SetPixel(0, 0, want);
                            want = one.GetPixel(0, 0);
                        }
                    }
                    EXPECT_EQ(t.GetPixel(tx, ty), want) << int(pf) << " at " << c.x << "," << c.y;
                }
        }
    }
}

TEST(PixBuf, AssignToAndBackIsExact) {
    TNVPixBuf p(5, 3);
    fillTags(p);
    // Starts with another size and format, so AssignTo has to replace both.
    TBitmap b(1, 1, TPixelFormat::pf8bit);
    p.AssignTo(b);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    TNVPixBuf q(b);
    EXPECT_EQ(std::memcmp(q.Bits(), p.Bits(), size_t(p.Size())), 0);
    // b still holds the 5x3 image here, so an empty buffer must clear the target instead of
    // leaving it as it was.
    TNVPixBuf e(0, 4);
    e.AssignTo(b);
    EXPECT_TRUE(b.Empty());
}

TEST(PixBufResize, DoublingGivesTwoByTwoBlocks) {
    TNVPixBuf s(100, 100), d(200, 200);
    fillTags(s);
    s.Resize(d);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) ASSERT_EQ(Get(d, x, y), tag(x / 2, y / 2)) << x << "," << y;
}

// The run length follows the rule worked in the next test: Round(3 + 0.5) = 4, while runs start 3
// apart. The next run overwrites the fourth pixel, so runs must be written from left to right. The
// last one starts at 297 and has to stop at 299, the end of the row.
TEST(PixBufResize, TriplingOverwritesRunsOfFourIntoThreeByThreeBlocks) {
    TNVPixBuf s(100, 100), d(300, 300);
    fillTags(s);
    s.Resize(d);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_EQ(Get(d, x, y), tag(x / 3, y / 3)) << x << "," << y;
}

TEST(PixBufResize, OddEnlargementRuns) {
    // 3 -> 7: XF = 2.333..., RX = Round(2.833) = 3, runs start at 0, 2, 4.
    TNVPixBuf s(3, 1), d(7, 2);
    fillTags(s);
    s.Resize(d);
    // The runs cover columns 0-2, 2-4 and 4-6. Later runs win at columns 2 and 4, which leaves two
    // pixels for the first two sources and three for the last.
    const int want[] = {0, 0, 1, 1, 2, 2, 2};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(Get(d, x, y), tag(want[x], 0)) << x << "," << y;
    // One pixel to many.
    TNVPixBuf one(1, 1), many(3, 2);
    Set(one, 0, 0, kMark);
    one.Resize(many);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Get(many, x, y), kMark);
}

TEST(PixBufResize, PointSamplingUsesSixteenBitSteps) {
    // 100x100 -> 150x50: XS = 6553600 div 150 = 43690, YS = 131072.
    TNVPixBuf s(100, 100), d(150, 50);
    fillTags(s);
    s.Resize(d);
    // The truncated step shows at x = 3: 3 * 43690 = 131070, two short of 2 * 65536, so column 1
    // is taken where an exact ratio would give 2. Rounding the step up would change this entry.
    const std::pair<int, int> table[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {148, 98}, {149, 99}};
    for (auto [x, sx] : table)
        for (int y : {0, 1, 49}) EXPECT_EQ(Get(d, x, y), tag(sx, 2 * y)) << x << "," << y;
    // 5x3 -> 2x1: XS = 163840 (2.5), YS = 196608.
    TNVPixBuf a(5, 3), b(2, 1);
    fillTags(a);
    a.Resize(b);
    EXPECT_EQ(Get(b, 0, 0), tag(0, 0));
    EXPECT_EQ(Get(b, 1, 0), tag(2, 0));
}

TEST(PixBufResize, WideSourceDoesNotOverflowTheStep) {
    // 40000 * 65536 does not fit 32 bits; XS = 873813333, x = 2 -> 26666.
    TNVPixBuf s(40000, 1), d(3, 1);
    fillTags(s);
    s.Resize(d);
    EXPECT_EQ(Get(d, 0, 0), tag(0, 0));
    EXPECT_EQ(Get(d, 1, 0), tag(13333, 0));
    EXPECT_EQ(Get(d, 2, 0), tag(26666, 0));
}

TEST(PixBufResize, EqualSizesCopyAndEmptyBuffersDoNothing) {
    TNVPixBuf s(5, 3), d(5, 3);
    fillTags(s);
    s.Resize(d);
    EXPECT_EQ(std::memcmp(s.Bits(), d.Bits(), size_t(s.Size())), 0);
    TNVPixBuf e(0, 3), f(4, 4);
    // Marked beforehand so that a write from the empty source would show.
    Fill(f, kMark);
    e.Resize(f);
    e.SmoothResize(f);
    e.SmoothResizeRect(f, 0, 0, 0, 3, 0, 0, 4, 4);
    EXPECT_EQ(Get(f, 3, 3), kMark);
    TNVPixBuf z(4, 0);
    // With a destination of no rows there is nothing to compare; these calls just have to return.
    s.Resize(z);
    s.SmoothResize(z);
    s.SmoothResizeRect(z, 0, 0, 5, 3, 0, 0, 4, 0);
}

// The step is (source - 1) * 32768 / destination, so the last destination pixel lies before the
// last source sample and its right and lower partners exist. At (1, 1) both fractions are 8192,
// the weights are 18432, 6144, 6144 and 2048, and the sum 1701888 >> 15 gives 51, cut off and not
// rounded.
TEST(PixBufSmooth, TwoByTwoToFourByFourHandWorked) {
    // UL 0, UR 128, LL 64, LR 255; XS = YS = 8192.
    TNVPixBuf s(2, 2), d(4, 4);
    setGrey(s, 0, 0, 0);
    setGrey(s, 1, 0, 128);
    setGrey(s, 0, 1, 64);
    setGrey(s, 1, 1, 255);
    s.SmoothResize(d);
    struct Case {
        int x, y, v;
    } cases[] = {{0, 0, 0}, {1, 0, 32}, {2, 0, 64}, {3, 0, 96}, {0, 1, 16}, {1, 1, 51}, {3, 3, 179}};
    for (const auto& c : cases) EXPECT_EQ(Get(d, c.x, c.y), (Px{c.v, c.v, c.v})) << c.x << "," << c.y;
}

TEST(PixBufSmooth, DownscaleAndOddSizesHitExactSamples) {
    // Both fractions are zero at these steps, so the blend returns one source pixel unchanged.
    // That is why tags, which cannot be averaged meaningfully, work as expected values here.
    TNVPixBuf s(5, 3), d(2, 2);  // XS = 65536, YS = 32768: whole-pixel steps
    fillTags(s);
    s.SmoothResize(d);
    EXPECT_EQ(Get(d, 0, 0), tag(0, 0));
    EXPECT_EQ(Get(d, 1, 0), tag(2, 0));
    EXPECT_EQ(Get(d, 0, 1), tag(0, 1));
    EXPECT_EQ(Get(d, 1, 1), tag(2, 1));
    TNVPixBuf t(3, 3), e(2, 2);  // XS = YS = 32768
    fillTags(t);
    t.SmoothResize(e);
    EXPECT_EQ(Get(e, 1, 1), tag(1, 1));
}

TEST(PixBufSmooth, SingleRowAndSingleColumnSources) {
    // One row: the lower partner is the same row. 4x1 -> 2x3, XS = 49152.
    TNVPixBuf s(4, 1), d(2, 3);
    const int v[] = {10, 21, 100, 200};
    for (int x = 0; x < 4; ++x) setGrey(s, x, 0, v[x]);
    s.SmoothResize(d);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(Get(d, 0, y).g, 10);
        // The sum is 121, and the half is dropped: 60.
        EXPECT_EQ(Get(d, 1, y).g, (21 + 100) / 2);  // fx = 16384
    }
    // One column: nearest neighbour does the work.
    TNVPixBuf c(1, 3), n1(4, 6), n2(4, 6);
    fillTags(c);
    c.SmoothResize(n1);
    c.Resize(n2);
    EXPECT_EQ(std::memcmp(n1.Bits(), n2.Bits(), size_t(n1.Size())), 0);
}

TEST(PixBufSmooth, WideSourceUsesSixtyFourBitSteps) {
    // 69999 * 32768 does not fit 32 bits; XS = 1146863616, x = 1 -> column 34999, fx = 16384.
    TNVPixBuf s(70000, 2), d(2, 1);
    // The two columns around the sampling point are the only lit ones, so the result 75 needs both
    // the right column and the right fraction.
    setGrey(s, 34999, 0, 100);
    setGrey(s, 35000, 0, 51);
    s.SmoothResize(d);
    EXPECT_EQ(Get(d, 1, 0).r, (100 + 51) / 2);
}

TEST(PixBufSmooth, EqualSizesCopyBytes) {
    TNVPixBuf s(5, 3), d(5, 3);
    fillTags(s);
    s.SmoothResize(d);
    EXPECT_EQ(std::memcmp(s.Bits(), d.Bits(), size_t(s.Size())), 0);
}

TEST(PixBufRect, BorderStaysUntouched) {
    // Whole 4x4 source into (1,1)-(5,5) of a 6x6 buffer: XS = YS = 24576.
    TNVPixBuf s(4, 4), d(6, 6);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) setGrey(s, x, y, 40 * x + 10 * y);
    Fill(d, kMark);
    // Right and bottom are exclusive: the rectangle covers columns and rows 1 to 4, leaving a ring
    // one pixel wide.
    s.SmoothResizeRect(d, 0, 0, 4, 4, 1, 1, 5, 5);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Get(d, i, 0), kMark);
        EXPECT_EQ(Get(d, i, 5), kMark);
        EXPECT_EQ(Get(d, 0, i), kMark);
        EXPECT_EQ(Get(d, 5, i), kMark);
    }
    EXPECT_EQ(Get(d, 1, 1).g, 0);
    // (2,1): column 0, fx = 24576: (0 * 8192 + 40 * 24576) >> 15 = 30.
    EXPECT_EQ(Get(d, 2, 1).g, 30);
    // (2,2): fx = fy = 24576: weights 2048, 6144, 6144, 18432 over 0, 40, 10, 50 -> 43.
    EXPECT_EQ(Get(d, 2, 2).g, 37);
}

TEST(PixBufRect, SourceRectPastTheEdgeLeavesPixelsUnchanged) {
    // Columns 2..7 of a 4-wide source: XS = 40960; only destination column 0
    // (source column 2) has both samples inside.
    TNVPixBuf s(4, 4), d(4, 4);
    fillTags(s);
    Fill(d, kMark);
    // The step is (8 - 2 - 1) * 32768 / 4 = 40960. Destination column 1 falls at 2 + 1.25, source
    // column 3, whose right partner would be column 4, outside the source, so the pixel is skipped
    // rather than blended with a repeated edge.
    s.SmoothResizeRect(d, 2, 0, 8, 4, 0, 0, 4, 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_NE(Get(d, 0, y), kMark) << y;
        for (int x = 1; x < 4; ++x) EXPECT_EQ(Get(d, x, y), kMark) << x << "," << y;
    }
    // Rows above the source (negative top) are skipped too.
    Fill(d, kMark);
    s.SmoothResizeRect(d, 0, -4, 4, 4, 0, 0, 4, 4);  // YS = 57344: rows 0, 1 map to -4, -3
    EXPECT_EQ(Get(d, 2, 0), kMark);
    EXPECT_EQ(Get(d, 2, 1), kMark);
    // Row 2 maps to 3.5 rows below -4, which is row -1 with row 0 as partner. One sample outside
    // is enough to skip the pixel.
    EXPECT_EQ(Get(d, 2, 2), kMark);
    EXPECT_NE(Get(d, 2, 3), kMark);  // row 3 -> source row 1
}

TEST(PixBufRect, DestinationRectIsClippedNotWrittenOutside) {
    TNVPixBuf s(6, 5);
    fillTags(s);
    TNVPixBuf big(10, 9), small(7, 6);
    s.SmoothResizeRect(big, 0, 0, 6, 5, 0, 0, 10, 9);
    // This rectangle is 10x9 like the big buffer, but starts at (-2, -3). The steps must come from
    // the unclipped rectangle and the cut columns and rows still count, so small (0, 0) equals big
    // (2, 3).
    s.SmoothResizeRect(small, 0, 0, 6, 5, -2, -3, 8, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(Get(small, x, y), Get(big, x + 2, y + 3)) << x << "," << y;
}

TEST(PixBufRect, DegenerateRectanglesDoNothing) {
    TNVPixBuf s(5, 5), d(4, 4);
    fillTags(s);
    Fill(d, kMark);
    // The four calls share one marked buffer, and the loop after them checks that none wrote. The
    // source is 5x5 against 4x4, so the equal-size copy cannot step in.
    s.SmoothResizeRect(d, 0, 0, 4, 4, 2, 2, 2, 2);      // border of half the size
    s.SmoothResizeRect(d, 0, 0, 4, 4, 3, 3, 1, 1);      // border past half
    s.SmoothResizeRect(d, 3, 0, 1, 4, 0, 0, 4, 4);      // inverted source
    s.SmoothResizeRect(d, 0, 0, 4, 4, 10, 10, 20, 20);  // outside the buffer
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(Get(d, x, y), kMark);
    // Equal sizes and the whole source: copied whatever the destination rectangle says.
    TNVPixBuf s4(4, 4);
    fillTags(s4);
    // The rectangle is the inverted one that did nothing above, so the equal-size copy has to be
    // decided before the rectangle is checked.
    s4.SmoothResizeRect(d, 0, 0, 4, 4, 3, 3, 1, 1);
    EXPECT_EQ(std::memcmp(s4.Bits(), d.Bits(), size_t(d.Size())), 0);
}

TEST(PixBufRect, OnePixelThickSourcesAreDrawnIntoTheRectangle) {
    // A single-row source fills the rectangle's rows instead of leaving them.
    TNVPixBuf row(3, 1), d(5, 4);
    setGrey(row, 0, 0, 0);
    setGrey(row, 1, 0, 100);
    setGrey(row, 2, 0, 200);
    Fill(d, kMark);
    // The rectangle covers columns 1 to 3 and rows 1 and 2. At column 3 the position is 2 * 21845
    // = 43690, column 1 with fraction 10922: (100 * 21846 + 200 * 10922) >> 15 = 133.
    row.SmoothResizeRect(d, 0, 0, 3, 1, 1, 1, 4, 3);  // XS = 2*32768/3 = 21845
    for (int y = 1; y < 3; ++y) {
        EXPECT_EQ(Get(d, 1, y).g, 0);
        EXPECT_EQ(Get(d, 2, y).g, 66);   // column 0, fx 21845
        EXPECT_EQ(Get(d, 3, y).g, 133);  // column 1, fx 10922
    }
    EXPECT_EQ(Get(d, 0, 1), kMark);
    EXPECT_EQ(Get(d, 1, 0), kMark);
    // A single-column source keeps the border too.
    TNVPixBuf col(1, 3), e(4, 5);
    fillTags(col);
    Fill(e, kMark);
    // With one column there is no right partner to blend with, so both columns of the rectangle
    // repeat the source column.
    col.SmoothResizeRect(e, 0, 0, 1, 3, 1, 1, 3, 4);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Get(e, x, 0), kMark);
        EXPECT_EQ(Get(e, x, 4), kMark);
    }
    EXPECT_EQ(Get(e, 0, 2), kMark);
    EXPECT_EQ(Get(e, 1, 1), tag(0, 0));
    EXPECT_EQ(Get(e, 2, 1), tag(0, 0));
}

TEST(PixBufRect, WholeSourceOfEqualSizeIsCopied) {
    TNVPixBuf s(5, 3), d(5, 3);
    fillTags(s);
    // The copy also fills pixels outside the given rectangle (1, 1)-(4, 2), which the comparison
    // of the full buffers requires.
    s.SmoothResizeRect(d, 0, 0, 5, 3, 1, 1, 4, 2);
    EXPECT_EQ(std::memcmp(s.Bits(), d.Bits(), size_t(s.Size())), 0);
}

TEST(PixRGB, Helpers) {
    using namespace NVPixRGB;
    // Reversed bounds pin the order of the checks: 5 is above the upper bound 0 and gives 0 before
    // the lower bound 10 is considered, while -5 passes the upper check and is raised to 10.
    EXPECT_EQ(ClampRange(5, 10, 0), 0);
    EXPECT_EQ(ClampRange(-5, 10, 0), 10);
    EXPECT_EQ(ClampRange(11, 0, 10), 10);
    EXPECT_EQ(ClampRange(-1, 0, 10), 0);
    EXPECT_EQ(ClampByte(300), 255);
    EXPECT_EQ(ClampByte(-4), 0);
    EXPECT_EQ(ClampByte(77), 77);
    uint8_t d[3];
    // The arguments come as red, green, blue and are stored in reverse, blue first, the order the
    // buffer's pixels use.
    MakeBGR(1, 2, 3, d);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], 2);
    EXPECT_EQ(d[2], 1);
}

namespace {
// Records what a buffer hands to a canvas.
class RecordingCanvas : public TCanvas {
public:
    int calls = 0, atX = 0, atY = 0;
    // Kept by the canvas because the test reads the pixels after the buffer's Draw has returned,
    // when the bitmap passed by reference may be gone.
    TBitmap got;
    void Draw(int x, int y, const TBitmap& bmp) override {
        ++calls;
        atX = x;
        atY = y;
        got = bmp;
    }
    // The remaining overrides leave no trace, so a buffer that reached the canvas by another
    // route, such as StretchDraw, would leave calls at 0 and fail the test.
    void LineTo(int, int) override {}
    void Polyline(const std::vector<TPoint>&) override {}
    void Polygon(const std::vector<TPoint>&) override {}
    void Rectangle(int, int, int, int) override {}
    void RoundRect(int, int, int, int, int, int) override {}
    void Ellipse(int, int, int, int) override {}
    void Arc(int, int, int, int, int, int, int, int) override {}
    void Chord(int, int, int, int, int, int, int, int) override {}
    void Pie(int, int, int, int, int, int, int, int) override {}
    void FillRect(const TRect&) override {}
    void FrameRect(const TRect&) override {}
    void TextOut(int, int, const std::string&) override {}
    void TextRect(const TRect&, int, int, const std::string&) override {}
    int TextWidth(const std::string&) override { return 0; }
    int TextHeight(const std::string&) override { return 0; }
    TColor GetPixel(int, int) override { return clNone; }
    void SetPixel(int, int, TColor) override {}
    void StretchDraw(const TRect&, const TBitmap&) override {}
    void CopyRect(const TRect&, TCanvas&, const TRect&) override {}
    TRect ClipRect() override { return TRect{}; }
};
}  // namespace

TEST(PixBuf, DrawOntoCanvasHandsOverTheWholeBufferUnscaled) {
    TNVPixBuf p(5, 3);
    fillTags(p);
    RecordingCanvas c;
    // The negative x must arrive as it is, with the full 5x3 bitmap: clipping at the edge is left
    // to the canvas.
    p.Draw(c, -2, 7);
    ASSERT_EQ(c.calls, 1);
    EXPECT_EQ(c.atX, -2);
    EXPECT_EQ(c.atY, 7);
    ASSERT_EQ(c.got.Width(), 5);
    ASSERT_EQ(c.got.Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            Px s = Get(p, x, y);
            EXPECT_EQ(c.got.GetPixel(x, y), RGB(s.r, s.g, s.b));
        }
    TNVPixBuf e(0, 0);
    e.Draw(c, 0, 0);
    EXPECT_EQ(c.calls, 1);  // an empty buffer draws nothing
}
