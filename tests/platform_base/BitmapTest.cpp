/*
 * Pins down how a bitmap keeps its pixels in memory: padded rows, blue-first bytes, colour
 * conversion and what survives a resize. The tests build small bitmaps, change them and read back
 * pixels, row sizes or the memory pointer. Call order matters, because a resize or a hand-over of
 * memory changes what the next read sees.
 */
#include <gtest/gtest.h>

#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"

using namespace orv;

TEST(Bitmap, RowsArePaddedDibRows) {
    struct Case { int w; TPixelFormat pf; int row; };
    // Rows round up to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes, stored as 16,
    // and 33 pixels at 1 bit need 5 bytes, stored as 8.
    for (auto c : {Case{1, TPixelFormat::pf24bit, 4}, {5, TPixelFormat::pf24bit, 16}, {3, TPixelFormat::pf1bit, 4},
                   {33, TPixelFormat::pf1bit, 8}, {3, TPixelFormat::pf4bit, 4}, {9, TPixelFormat::pf8bit, 12},
                   {3, TPixelFormat::pf16bit, 8}, {2, TPixelFormat::pf32bit, 8}}) {
        TBitmap b(c.w, 2, c.pf);
        EXPECT_EQ(b.RowBytes(), c.row) << c.w;
    }
}

TEST(Bitmap, PixelsKeepTheirColourInEveryFormat) {
    for (auto pf : {TPixelFormat::pf24bit, TPixelFormat::pf32bit, TPixelFormat::pf8bit, TPixelFormat::pf4bit,
                    TPixelFormat::pf1bit}) {
        TBitmap b(3, 2, pf);
        b.SetPixel(1, 1, clWhite);
        EXPECT_EQ(b.GetPixel(1, 1), clWhite);
        EXPECT_EQ(b.GetPixel(0, 0), clBlack);
        EXPECT_EQ(b.GetPixel(3, 0), clNone);  // outside
    }
    TBitmap b(2, 1);
    b.SetPixel(0, 0, RGB(10, 20, 30));
    EXPECT_EQ(b.ScanLine(0)[0], 30);  // blue first
    EXPECT_EQ(b.ScanLine(0)[2], 10);
    b.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(10, 20, 30));
}

TEST(Bitmap, ResizeKeepsTheTopLeftAndHandlesZero) {
    TBitmap b(4, 4);
    b.SetPixel(1, 1, clRed);
    b.SetSize(2, 2);
    EXPECT_EQ(b.GetPixel(1, 1), clRed);
    b.SetSize(0, 2);  // rows without bytes
    EXPECT_TRUE(b.Empty());
    // Growing again from an empty bitmap gives black pixels; the red one set earlier must not come
    // back.
    b.SetSize(3, 3);
    EXPECT_EQ(b.GetPixel(1, 1), clBlack);
    EXPECT_THROW(b.SetSize(-1, 2), EInvalidGraphic);
    // A side below zero is an invalid picture, while 2^29 pixels counts as a lack of resources, so
    // callers can tell the two apart by exception type.
    EXPECT_THROW(b.SetSize(1 << 15, 1 << 14), EOutOfResources);
    EXPECT_THROW(b.ScanLine(3), ERangeError);
}

TEST(Bitmap, SetSizeReusingTakesTheDonorsMemoryOnlyWhenItFits) {
    TBitmap donor(40, 30);
    donor.Fill(clRed);
    const uint8_t* mem = donor.Bits();
    TBitmap b(0, 0);
    b.SetSizeReusing(40, 30, donor);
    EXPECT_EQ(b.Bits(), mem);
    EXPECT_EQ(b.GetPixel(39, 29), clRed);  // what the donor held
    EXPECT_TRUE(donor.Empty());
    EXPECT_EQ(donor.Bits(), nullptr);
    donor.SetSize(5, 5);  // the donor stays usable
    EXPECT_EQ(donor.GetPixel(4, 4), clBlack);

    struct Case {
        int w, h;
        TPixelFormat pf;
    };
    // Each case differs from the 40 x 30 donor in one respect. Even 40 x 29, which needs less
    // memory, is refused.
    for (const Case& c : {Case{41, 30, TPixelFormat::pf24bit}, Case{40, 29, TPixelFormat::pf24bit},
                          Case{40, 30, TPixelFormat::pf32bit}}) {
        TBitmap other(40, 30);
        other.Fill(clBlue);
        TBitmap fresh(0, 0, c.pf);
        fresh.SetSizeReusing(c.w, c.h, other);
        EXPECT_EQ(fresh.Width(), c.w);
        EXPECT_EQ(fresh.GetPixel(c.w - 1, c.h - 1), clBlack);
        EXPECT_EQ(other.Width(), 40);  // a donor that does not fit keeps its pixels
        EXPECT_EQ(other.GetPixel(0, 0), clBlue);
    }
}
