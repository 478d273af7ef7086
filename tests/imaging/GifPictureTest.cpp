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

// The indices x * 31 + y * 5 run from 0 to 6 * 31 + 4 * 5 = 206, so they fit a byte, and all 35
// differ because y * 5 stays below 31. A pixel that lands in the wrong place therefore shows up in
// a comparison.
TBitmap eightBit() {
    TBitmap b(7, 5, TPixelFormat::pf8bit);
    std::vector<TColor> pal;
    // Green wraps at 256 (entry 37 gives 259 & 255 = 3), but red equals i, so no two entries are
    // alike and a swapped or merged palette entry is noticed.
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
    // All 256 entries must come back in order, including those no pixel uses; the indices compared
    // below only mean the same colours if the palettes agree.
    EXPECT_EQ(out->Palette(), b.Palette());
    // Compares the raw indices, not the colours, and just the 7 bytes of each row that hold
    // pixels.
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out->ScanLine(y)), 7),
                  std::string(reinterpret_cast<const char*>(b.ScanLine(y)), 7));
}

TEST(GifPicture, ClipboardRoundTripAndHostileData) {
    TMemoryClipboard clip;
    TNVGifImage g;
    g.AssignBitmap(eightBit());
    g.SaveToClipboardFormat(clip);
    // One save offers two forms: the GIF bytes for programs that know the format and a plain
    // bitmap for the others.
    EXPECT_TRUE(clip.HasFormat("image/gif"));
    EXPECT_TRUE(clip.HasBitmap());
    TNVGifImage back;
    back.LoadFromClipboardFormat(clip);
    ASSERT_EQ(back.Images().Count(), 1);
    EXPECT_EQ(back.Width(), 7);
    // Index 3 * 31 + 2 * 5 = 103 shows that the pixels came through with their original indices
    // and not renumbered.
    EXPECT_EQ(back.Images().SubImage(0)->PixelAt(3, 2), uint8_t(3 * 31 + 2 * 5));

    // Another program's bytes under the GIF format: a clear error.
    for (const std::string& junk : {std::string("GIF89a\xFF\xFF\xFF\xFF\x80", 11), std::string("hello"),
                                    std::string("GIF89a\x04\x00\x02\x00\x00\x00\x00,\0\0\0\0\xFF\xFF\xFF\xFF\0\x0C", 23)}) {
        // The first pass still finds the bitmap saved above, later ones the previous junk.
        // Clearing leaves the load nothing but the bad bytes, so it cannot succeed through another
        // format.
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
    // With neither GIF bytes nor a bitmap to take, the load throws EInvalidGraphic, whereas bad
    // GIF bytes gave GIFException above.
    EXPECT_THROW(none.LoadFromClipboardFormat(clip), EInvalidGraphic);
}

TEST(GifPicture, AFileWithoutAnyColourTableShowsGreys) {
    // One 2x1 frame of indices 0 and 3 (code size 2), no global or local table.
    const std::string f = std::string("GIF87a\x02\x00\x01\x00\x00\x00\x00", 13) +
                          std::string(",\0\0\0\0\x02\0\x01\0\0\x02\x02\xC4\x0A\x00;", 17);
    // With no table to look in, each index serves as its own grey level: index 3 becomes RGB(3, 3,
    // 3), not a grey spread over the full range.
    TNVGifImage g;
    TMemoryStream m(f);
    g.LoadFromStream(m);
    std::unique_ptr<TBitmap> b = g.ToBitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetPixel(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(b->GetPixel(1, 0), RGB(3, 3, 3));
}

namespace {

/// A 6x4 picture of two frames: a full one of index 1 and a 2x2 one at
/// (3,1) of index 2 with index 0 transparent at its top-left, a comment on
/// the first.
void twoFrames(TNVGifImage& g) {
    for (int i = 0; i < 2; ++i) {
        // The frame is built with the picture as its parent and handed over by the move into Add
        // at the end of the pass; the extensions likewise name their frame first and are then
        // moved into its list.
        auto f = std::make_unique<TGIFSubImage>(&g);
        if (i == 0)
            f->SetBounds(0, 0, 6, 4);
        else
            f->SetBounds(3, 1, 2, 2);
        f->ColorMap().FromPalette({clBlack, clRed, clBlue});
        // Frame 0 is filled with index 1 (red) and frame 1 with index 2 (blue), which leaves index
        // 0 free to be the transparent one.
        for (int y = 0; y < f->Height(); ++y) std::fill_n(f->RowPointer(y), f->Width(), uint8_t(i + 1));
        if (i == 1) {
            f->RowPointer(0)[0] = 0;
            auto gce = std::make_unique<TGIFGraphicControlExtension>(f.get());
            gce->SetTransparentIndex(0);
            gce->SetTransparent(true);
            gce->SetDelay(7);
            f->Extensions().Add(std::move(gce));
        } else {
            auto c = std::make_unique<TGIFCommentExtension>(f.get());
            c->Text().Add("hello");
            f->Extensions().Add(std::move(c));
        }
        g.Add(std::move(f));
    }
}

}  // namespace

// The first frame covers 6 x 4, so width 5 and height 3 would each cut it by one. FAIL ends the
// test when a setter lets that pass.
TEST(GifPicture, SizeSettersRefuseToCutFramesAndDropTheBitmap) {
    TNVGifImage g;
    twoFrames(g);
    int changes = 0;
    g.OnChange = [&] { ++changes; };
    // Asks for the bitmap before any resizing, so that one already exists; the width of 9 checked
    // at the end then proves that it was not handed out again.
    ASSERT_NE(g.PictureBitmap(), nullptr);
    try {
        g.SetWidth(5);
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Image width too small for contained frames");
    }
    try {
        g.SetHeight(3);
        FAIL();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Image height too small for contained frames");
    }
    // A refused size must not raise OnChange either, so the count is still zero after both
    // exceptions.
    EXPECT_EQ(changes, 0);
    g.SetWidth(9);
    g.SetHeight(4);  // unchanged: nothing told
    EXPECT_EQ(changes, 1);
    const TBitmap* b = g.PictureBitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 9);
    EXPECT_EQ(b->GetPixel(8, 0), clWhite);  // outside the first frame
    EXPECT_EQ(b->GetPixel(0, 0), clRed);
}

// Source and target start with different settings, so each check tells which side won: PaletteBits
// and Encoding stay the target's, while ReductionMethod and PaintOptions come from the source. The
// target ends without handlers, neither taking over the source's OnProgress nor keeping its own
// OnNotice.
TEST(GifPicture, AssignCopiesFramesAndExtensionsAsNewObjects) {
    TNVGifImage src;
    twoFrames(src);
    src.PaletteBits = 3;
    src.ReductionMethod = 7;
    src.PaintOptions = goAnimate;
    std::vector<std::string> reports;
    src.OnProgress = [&](const TObject*, TProgressStage st, int pct, bool, const TRect&, const std::string& msg) {
        reports.push_back(msg + std::to_string(int(st)) + ":" + std::to_string(pct));
    };
    TNVGifImage dst;
    dst.PaletteBits = 5;
    dst.Encoding = 1;
    dst.OnNotice = [](const TObject*, int, const std::string&) {};
    dst.Assign(&src);
    ASSERT_EQ(dst.Images().Count(), 2);
    EXPECT_EQ(dst.PaletteBits, 5);
    EXPECT_EQ(dst.Encoding, 1);
    EXPECT_EQ(dst.ReductionMethod, 7);
    EXPECT_EQ(dst.PaintOptions, goAnimate);
    EXPECT_FALSE(dst.OnProgress);
    EXPECT_FALSE(dst.OnNotice);
    // The source's handler hears the copying. Each entry is message, stage and percent: a start at
    // 0, one report after each of the two frames (50, then 100) and an end at 100.
    EXPECT_EQ(reports, (std::vector<std::string>{"Copying...0:0", "Copying...1:50", "Copying...1:100",
                                                 "Copying...2:100"}));
    const TGIFSubImage& a = *src.Images().SubImage(1);
    const TGIFSubImage& b = *dst.Images().SubImage(1);
    EXPECT_EQ(b.Left(), 3);
    EXPECT_EQ(b.PixelAt(1, 1), 2);
    ASSERT_NE(b.GraphicControlExtension(), nullptr);
    EXPECT_NE(b.GraphicControlExtension(), a.GraphicControlExtension());
    // The copied extension must point to the copied frame. A pointer left on the source's frame
    // would dangle once the source is gone.
    EXPECT_EQ(b.GraphicControlExtension()->SubImage(), &b);
    EXPECT_EQ(b.GraphicControlExtension()->Delay(), 7);
    EXPECT_TRUE(b.Transparent());
    EXPECT_EQ(static_cast<TGIFCommentExtension*>(dst.Images().SubImage(0)->Extensions().Extension(0))->Text()[0],
              "hello");
    // Written out, both give the same bytes.
    TMemoryStream m1, m2;
    src.SaveToStream(m1);
    dst.Encoding = 0;  // the target kept its run encoder
    dst.SaveToStream(m2);
    EXPECT_EQ(m1.AsString(), m2.AsString());

    dst.Assign(nullptr);
    EXPECT_TRUE(dst.Empty());
    TStringList notAPicture;
    EXPECT_THROW(dst.Add(notAPicture), GIFException);
    TBitmap bmp(2, 2);
    bmp.Fill(clBlue);
    // Add returns the index of the new frame; it starts at 0 because assigning null has just
    // removed the two copied frames.
    EXPECT_EQ(dst.Add(bmp), 0);
    EXPECT_EQ(dst.Add(bmp), 1);
}

TEST(GifPicture, TheMaskAndTheDitheredRender) {
    TNVGifImage g;
    twoFrames(g);
    const TGIFSubImage& f = *g.Images().SubImage(1);
    ASSERT_TRUE(f.HasMask());
    const TBitmap* m = f.Mask();
    // The mask holds one bit a pixel, leftmost in the highest bit, set where the frame is
    // transparent. The frame is 2 pixels wide, so 0xC0 keeps its two bits and ignores the rest of
    // the byte: 0x80 means left transparent, right opaque.
    EXPECT_EQ(m->ScanLine(0)[0] & 0xC0, 0x80);  // only the top-left pixel
    EXPECT_EQ(m->ScanLine(1)[0] & 0xC0, 0x00);
    // The first frame has no transparency and so no mask.
    EXPECT_FALSE(g.Images().SubImage(0)->HasMask());

    // Dithered onto the 216 colours: pure red and blue are cube colours and
    // stay exact; the transparent pixel keeps the value of its colour.
    TNVGifImage d;
    twoFrames(d);
    d.PaintOptions = goDither;
    ASSERT_TRUE(d.ShouldDither());
    const TGIFSubImage& df = *d.Images().SubImage(1);
    const TBitmap* b = df.FrameBitmap();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Palette().size(), 256u);
    EXPECT_EQ(b->GetPixel(1, 1), clBlue);
    EXPECT_EQ(b->ScanLine(1)[1], 5);       // 36 r + 6 g + b, b = 5
    EXPECT_EQ(b->ScanLine(0)[0], 0 + 1);   // black: 0 + 0 + 0 + 1
    // Pixel (5, 3) is the last one of the 6 x 4 frame, so the dithering has to reach the far
    // corner without carrying any error into it.
    EXPECT_EQ(d.Images().SubImage(0)->FrameBitmap()->GetPixel(5, 3), clRed);
    // With the palette-display option on this display, no dithering.
    d.PaintOptions = goDither | goDitherOnPaletteDisplay;
    EXPECT_FALSE(d.ShouldDither());
}

TEST(GifPicture, LoadAndSaveReportProgressToTheirEnd) {
    TNVGifImage g;
    twoFrames(g);
    TMemoryStream m;
    g.SaveToStream(m);
    std::vector<std::string> reports;
    TNVGifImage back;
    // Only "Loading..." reports are kept, so those with another message do not disturb the
    // expected list. Each reads stage:percent, with an r where a redraw is asked for.
    back.OnProgress = [&](const TObject*, TProgressStage st, int pct, bool redraw, const TRect&,
                          const std::string& msg) {
        if (msg == "Loading...") reports.push_back(std::to_string(int(st)) + ":" + std::to_string(pct) + (redraw ? "r" : ""));
    };
    // Saving left the position at the end of the stream, and without the rewind the load would
    // find nothing to read.
    m.SetPosition(0);
    back.LoadFromStream(m);
    EXPECT_EQ(reports, (std::vector<std::string>{"0:0", "2:100r"}));
    reports.clear();
    std::string cut = m.AsString().substr(0, 30);
    TMemoryStream bad(cut);
    EXPECT_THROW(back.LoadFromStream(bad), GIFException);
    // A load that fails still sends its closing stage, here at 0 percent, so a listener that
    // opened a progress display at the start is also told to close it.
    EXPECT_EQ(reports, (std::vector<std::string>{"0:0", "2:0r"}));
}
