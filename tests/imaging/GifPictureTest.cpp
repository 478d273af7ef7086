// The GIF picture class: the clipboard road and bitmaps through GIF files.

#include <gtest/gtest.h>

#include <string>

#include "imaging/NVGif.h"
#include "platform/base/Clipboard.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

TBitmap eightBit() {
    TBitmap b(7, 5, TPixelFormat::pf8bit);
    std::vector<TColor> pal;
    for (int i = 0; i < 256; ++i) pal.push_back(RGB(i, (i * 7) & 0xFF, 255 - i));
    b.SetPalette(pal);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) b.ScanLine(y)[x] = uint8_t(x * 31 + y * 5);
    return b;
}

}  // namespace

TEST(GifPicture, AnEightBitBitmapRoundTripsThroughAFile) {
    const TBitmap b = eightBit();
    TNVGifImage g;
    g.AssignBitmap(b);
    orvtest::TempDir d;
    g.SaveToFile(d.file("e.gif"));
    TNVGifImage back;
    back.LoadFromFile(d.file("e.gif"));
    std::unique_ptr<TBitmap> out = back.ToBitmap();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(out->Palette(), b.Palette());
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->ScanLine(y)), 7),
                  std::string(reinterpret_cast<const char*>(b.ScanLine(y)), 7));
}

TEST(GifPicture, ClipboardRoundTripAndHostileData) {
    TMemoryClipboard clip;
    TNVGifImage g;
    g.AssignBitmap(eightBit());
    g.SaveToClipboardFormat(clip);
    EXPECT_TRUE(clip.HasFormat("image/gif"));
    EXPECT_TRUE(clip.HasBitmap());
    TNVGifImage back;
    back.LoadFromClipboardFormat(clip);
    ASSERT_EQ(back.Images().Count(), 1);
    EXPECT_EQ(back.Width(), 7);
    EXPECT_EQ(back.Images().SubImage(0)->PixelAt(3, 2), uint8_t(3 * 31 + 2 * 5));

    // Another program's bytes under the GIF format: a clear error.
    for (const std::string& junk : {std::string("GIF89a\xFF\xFF\xFF\xFF\x80", 11), std::string("hello"),
                                    std::string("GIF89a\x04\x00\x02\x00\x00\x00\x00,\0\0\0\0\xFF\xFF\xFF\xFF\0\x0C", 23)}) {
        clip.Clear();
        clip.SetData("image/gif", TClipboardBytes(junk.begin(), junk.end()));
        TNVGifImage x;
        EXPECT_THROW(x.LoadFromClipboardFormat(clip), GIFException) << junk.size();
    }
    // A bitmap alone is taken through the picture's reduction.
    clip.Clear();
    TBitmap red(3, 2);
    red.Fill(clRed);
    clip.SetBitmap(red);
    TNVGifImage fromBmp;
    fromBmp.LoadFromClipboardFormat(clip);
    EXPECT_EQ(fromBmp.ToBitmap()->GetPixel(2, 1), clRed);
    clip.Clear();
    TNVGifImage none;
    EXPECT_THROW(none.LoadFromClipboardFormat(clip), EInvalidGraphic);
}

TEST(GifPicture, AFileWithoutAnyColourTableShowsGreys) {
    // One 2x1 frame of indices 0 and 3 (code size 2), no global or local table.
    const std::string f = std::string("GIF87a\x02\x00\x01\x00\x00\x00\x00", 13) +
                          std::string(",\0\0\0\0\x02\0\x01\0\0\x02\x02\xC4\x0A\x00;", 17);
    TNVGifImage g;
    TMemoryStream m(f);
    g.LoadFromStream(m);
    std::unique_ptr<TBitmap> b = g.ToBitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(b->GetPixel(1, 0), RGB(3, 3, 3));
}
