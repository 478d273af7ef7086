// Scanner frames into bitmaps: each depth and layout at fixed pixels, the
// three-channel pictures, short and unknown-height frames, and the
// parameters that cannot make a picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/ScanFrames.h"

using namespace orv;

namespace {

TScanFrameParams params(TScanFrameFormat f, int bpl, int ppl, int lines, int depth, bool last = true) {
    TScanFrameParams p;
    p.format = f;
    p.lastFrame = last;
    p.bytesPerLine = bpl;
    p.pixelsPerLine = ppl;
    p.lines = lines;
    p.depth = depth;
    return p;
}

std::vector<uint8_t> words16(std::initializer_list<uint16_t> v) {
    std::vector<uint8_t> out(v.size() * 2);
    size_t i = 0;
    for (uint16_t w : v) std::memcpy(out.data() + 2 * i++, &w, 2);
    return out;
}

}  // namespace

TEST(ScanFrames, Gray8WithPaddedLines) {
    // 3 pixels in lines of 4 bytes; the fourth byte is padding.
    std::vector<uint8_t> d = {0, 128, 255, 99, 10, 20, 30, 99};
    TBitmap b = ScanFrameToBitmap(params(TScanFrameFormat::Gray, 4, 3, 2, 8), d.data(), d.size());
    ASSERT_EQ(b.Width(), 3);
    ASSERT_EQ(b.Height(), 2);
    EXPECT_EQ(b.GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(128, 128, 128));
    EXPECT_EQ(b.GetPixel(2, 0), RGB(255, 255, 255));
    EXPECT_EQ(b.GetPixel(2, 1), RGB(30, 30, 30));
}

TEST(ScanFrames, Gray1SetBitIsBlack) {
    // 10 pixels: 1000 0000 01.. ....
    std::vector<uint8_t> d = {0x80, 0x40};
    TBitmap b = ScanFrameToBitmap(params(TScanFrameFormat::Gray, 2, 10, 1, 1), d.data(), d.size());
    EXPECT_EQ(b.GetPixel(0, 0), clBlack);
    EXPECT_EQ(b.GetPixel(1, 0), clWhite);
    EXPECT_EQ(b.GetPixel(8, 0), clWhite);
    EXPECT_EQ(b.GetPixel(9, 0), clBlack);
}

TEST(ScanFrames, Rgb8AndRgb16) {
    std::vector<uint8_t> d8 = {255, 0, 0, 1, 2, 3};
    TBitmap b = ScanFrameToBitmap(params(TScanFrameFormat::RGB, 6, 2, 1, 8), d8.data(), d8.size());
    EXPECT_EQ(b.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(1, 2, 3));

    // 16-bit samples in the machine's order, rounded to the nearest 8-bit value.
    auto d16 = words16({65535, 0, 25828, 129, 128, 32896});
    b = ScanFrameToBitmap(params(TScanFrameFormat::RGB, 12, 2, 1, 16), d16.data(), d16.size());
    EXPECT_EQ(b.GetPixel(0, 0), RGB(255, 0, 100));
    EXPECT_EQ(b.GetPixel(1, 0), RGB(1, 0, 128));
}

TEST(ScanFrames, ThreeChannelFramesInAnyOrder) {
    TScanFrameAssembler a;
    std::vector<uint8_t> g = {10, 11}, b = {20, 21}, r = {30, 31};
    EXPECT_FALSE(a.AddFrame(params(TScanFrameFormat::Green, 2, 2, 1, 8, false), g.data(), g.size()));
    EXPECT_FALSE(a.AddFrame(params(TScanFrameFormat::Blue, 2, 2, 1, 8, false), b.data(), b.size()));
    EXPECT_THROW(a.TakePicture(), EScanFrame);
    EXPECT_TRUE(a.AddFrame(params(TScanFrameFormat::Red, 2, 2, 1, 8, true), r.data(), r.size()));
    TBitmap pic = a.TakePicture();
    EXPECT_EQ(pic.GetPixel(0, 0), RGB(30, 10, 20));
    EXPECT_EQ(pic.GetPixel(1, 0), RGB(31, 11, 21));
    EXPECT_FALSE(a.Complete());
}

TEST(ScanFrames, ChannelFaultsAreRefused) {
    std::vector<uint8_t> d = {1, 2, 3, 4};
    {
        TScanFrameAssembler a;
        a.AddFrame(params(TScanFrameFormat::Red, 2, 2, 2, 8, false), d.data(), d.size());
        EXPECT_THROW(a.AddFrame(params(TScanFrameFormat::Red, 2, 2, 2, 8, false), d.data(), d.size()), EScanFrame);
        EXPECT_THROW(a.AddFrame(params(TScanFrameFormat::Green, 4, 4, 1, 8, false), d.data(), d.size()), EScanFrame);
        EXPECT_THROW(a.AddFrame(params(TScanFrameFormat::RGB, 6, 2, 1, 8), d.data(), 6), EScanFrame);
        // The red channel is still there.
        EXPECT_FALSE(a.AddFrame(params(TScanFrameFormat::Green, 2, 2, 2, 8, false), d.data(), d.size()));
        EXPECT_THROW(a.AddFrame(params(TScanFrameFormat::Blue, 2, 2, 2, 16, true), d.data(), d.size()), EScanFrame);
    }
    {
        TScanFrameAssembler a;
        EXPECT_THROW(a.AddFrame(params(TScanFrameFormat::Red, 2, 2, 2, 8, true), d.data(), d.size()), EScanFrame);
        EXPECT_FALSE(a.Complete());
    }
    EXPECT_THROW(ScanFrameToBitmap(params(TScanFrameFormat::Blue, 2, 2, 2, 8), d.data(), d.size()), EScanFrame);
}

TEST(ScanFrames, HeightComesFromTheBytesDelivered) {
    std::vector<uint8_t> d = {1, 2, 3, 4, 5, 6, 7};
    // Unknown height: three complete lines of two bytes, the seventh byte dropped.
    TBitmap b = ScanFrameToBitmap(params(TScanFrameFormat::Gray, 2, 2, -1, 8), d.data(), d.size());
    EXPECT_EQ(b.Height(), 3);
    EXPECT_EQ(b.GetPixel(1, 2), RGB(6, 6, 6));
    // A frame that ended early keeps what arrived; more than announced is cut.
    b = ScanFrameToBitmap(params(TScanFrameFormat::Gray, 2, 2, 1000, 8), d.data(), d.size());
    EXPECT_EQ(b.Height(), 3);
    b = ScanFrameToBitmap(params(TScanFrameFormat::Gray, 2, 2, 1, 8), d.data(), d.size());
    EXPECT_EQ(b.Height(), 1);
}

TEST(ScanFrames, InconsistentParametersAreRefused) {
    std::vector<uint8_t> d(64, 0);
    struct Case { TScanFrameParams p; size_t size; };
    const Case cases[] = {
        {params(TScanFrameFormat::Gray, 4, 4, 1, 12), 64},           // depth
        {params(TScanFrameFormat::Gray, 4, 4, 1, 0), 64},
        {params(TScanFrameFormat::Gray, 0, 4, 1, 8), 64},            // no line length
        {params(TScanFrameFormat::Gray, 4, 0, 1, 8), 64},            // no width
        {params(TScanFrameFormat::Gray, -4, 4, 1, 8), 64},
        {params(TScanFrameFormat::Gray, 4, 4, -2, 8), 64},           // line count
        {params(TScanFrameFormat::Gray, 3, 4, 1, 8), 64},            // line too short
        {params(TScanFrameFormat::RGB, 11, 4, 1, 8), 64},
        {params(TScanFrameFormat::Gray, 7, 4, 1, 16), 64},
        {params(TScanFrameFormat::Gray, 1, 9, 1, 1), 64},
        {params(TScanFrameFormat::Gray, 4, 4, 1, 8), 3},             // no complete line
        {params(TScanFrameFormat::Gray, 4, 4, 0, 8), 64},
        {params(TScanFrameFormat::Gray, 0x7fffffff, 0x7fffffff, -1, 8), 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.bytesPerLine) + "/" + std::to_string(c.p.pixelsPerLine) + "/" +
                     std::to_string(c.p.lines) + "/" + std::to_string(c.p.depth));
        EXPECT_THROW(ScanFrameToBitmap(c.p, d.data(), c.size), EScanFrame);
    }
    // A huge line of a huge width with enough lines claimed but few bytes sent
    // never allocates more than what arrived.
    EXPECT_THROW(ScanFrameToBitmap(params(TScanFrameFormat::RGB, 1 << 30, (1 << 30) / 3, 1 << 20, 8), d.data(),
                                   d.size()),
                 EScanFrame);
}
