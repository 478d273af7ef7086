// GIF writing: files written by both encoders are accepted by giflib's
// tools and decode, in gif2rgb, ImageMagick and our own reader, to exactly
// the indices written; the byte layout of small cases is fixed; a failed
// save leaves the old file whole.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "imaging/NVGif.h"
#include "imaging/NVGifReduce.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Builds pictures in memory, saves them to strings and checks the result at fixed offsets, by
// loading it again, or by handing it to outside programs. The usual path is frame(), then save(),
// with expectedRgb() giving the pixel bytes an outside decoder should print. Offsets in the tests
// add up from 13 bytes of header and screen descriptor, 10 of image descriptor and 3 for each
// table entry, after which comes the code size byte. Tests built around the tools skip themselves
// where these are missing; the rest check bytes without them.
bool haveTools() {
    return orvtest::HaveTool("convert") && orvtest::HaveTool("giftext") && orvtest::HaveTool("gif2rgb") &&
           orvtest::HaveTool("gifbuild");
}

/// A picture of one frame of the given indices with a local table of
/// `colors` distinct entries.
std::unique_ptr<TNVGifImage> frame(int w, int h, int colors, const std::vector<uint8_t>& px, bool interlaced = false,
                                   int encoding = 0) {
    auto g = std::make_unique<TNVGifImage>();
    g->Encoding = uint8_t(encoding);
    // The sub-image is given a plain pointer to its picture. It stays valid after the return,
    // because moving the unique_ptr does not move the object it owns.
    auto f = std::make_unique<TGIFSubImage>(g.get());
    // The bounds come before the copy below, which writes px.size() bytes into the frame's data;
    // px must therefore hold w * h indices.
    f->SetBounds(0, 0, w, h);
    // Red equals the index, so up to 256 entries are all different and a wrong index shows as a
    // wrong colour. Entry 2, for example, is (2, 253, 74).
    for (int i = 0; i < colors; ++i) f->ColorMap().AppendColor(RGB(i, 255 - i, (i * 37) & 0xFF));
    std::copy(px.begin(), px.end(), f->Data());
    f->SetInterlaced(interlaced);
    // The frame is handed over here, so f must not be used afterwards.
    g->Images().Add(std::move(f));
    return g;
}

// Exceptions from the encoder pass straight through, which the error tests rely on.
std::string save(const TNVGifImage& g) {
    TMemoryStream m;
    g.SaveToStream(m);
    return m.AsString();
}

/// The RGB bytes the indices stand for.
std::string expectedRgb(const TGIFSubImage& f) {
    std::string out;
    for (int64_t i = 0; i < f.DataSize(); ++i) {
        const TColor c = f.ColorMap().ColorAt(f.Data()[i]);
        out += char(GetRValue(c));
        out += char(GetGValue(c));
        out += char(GetBValue(c));
    }
    return out;
}

// px holds w * h indices row by row from the top, also for interlaced cases; the flag changes the
// order in the file, not in memory.
struct Case {
    const char* what;
    int w, h, colors;
    std::vector<uint8_t> px;
    bool interlaced;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    // The fixed seed gives the same pictures on every run. The generator is shared, so a new case
    // that draws from it changes the random cases after it.
    std::mt19937 rnd(11);
    out.push_back({"one colour", 300, 200, 1, std::vector<uint8_t>(60000, 0), false});
    {
        std::vector<uint8_t> px(256 * 40);
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(i % 256);
        out.push_back({"256 colours", 256, 40, 256, px, false});
    }
    {
        std::vector<uint8_t> px(100000);
        for (auto& p : px) p = uint8_t(rnd() % 256);
        out.push_back({"100000 random pixels", 400, 250, 256, px, false});
    }
    {
        // Runs of random length: long runs, short ones and single pixels.
        std::vector<uint8_t> px;
        while (px.size() < 90000) {
            const uint8_t v = uint8_t(rnd() % 7);
            // About a third of the runs are 1 to 3000 pixels long, the others 1 to 5, so the
            // encoders meet both long repeats and constant change.
            const size_t n = rnd() % 3 == 0 ? 1 + rnd() % 3000 : 1 + rnd() % 5;
            px.insert(px.end(), n, v);
        }
        // The last run may overshoot; the cut brings the data back to 300 * 300.
        px.resize(90000);
        out.push_back({"random runs", 300, 300, 7, px, false});
    }
    out.push_back({"1x1", 1, 1, 2, {1}, false});
    // Interlacing stores rows from 0, 4, 2 and 1 in steps of 8, 8, 4 and 2. Heights under 5 leave
    // some passes empty, and 9 is the first to give the opening pass a second row. Row y holds
    // only 3y and 3y + 1, at most 25, so a misplaced row cannot match.
    for (int h = 1; h <= 9; ++h) {
        std::vector<uint8_t> px(size_t(5 * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 5; ++x) px[size_t(y * 5 + x)] = uint8_t(y * 3 + x % 2);
        out.push_back({"interlaced", 5, h, 32, px, true});
    }
    {
        // Two colours in a pattern that keeps making new strings: the table
        // fills and the encoder must clear at 4095.
        std::vector<uint8_t> px(200000);
        for (auto& p : px) p = uint8_t(rnd() & 1);
        out.push_back({"clear at 4095", 500, 400, 2, px, false});
    }
    return out;
}

}  // namespace

TEST(GifWrite, FilesDecodeInGiflibAndImageMagickToTheIndicesWritten) {
    if (!haveTools()) GTEST_SKIP() << "convert or giflib's tools missing";
    orvtest::TempDir d;
    for (int encoding : {0, 1}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.what) + (encoding ? " (run encoder)" : " (LZW)") + " height " +
                         std::to_string(c.h));
            auto g = frame(c.w, c.h, c.colors, c.px, c.interlaced, encoding);
            const std::string bytes = save(*g);
            const std::string path = d.file("w.gif");
            orvtest::WriteFile(path, bytes);
            // The expected bytes come from the frame in memory, not from the file, so a mistake in
            // writing cannot hide in them.
            const std::string want = expectedRgb(*g->Images().SubImage(0));
            int rc = 0;
            const std::string text = tiffpng::Sh("giftext '" + path + "' 2>&1", &rc);
            EXPECT_EQ(rc, 0);
            EXPECT_NE(text.find("GIF file terminated normally"), std::string::npos) << text;
            EXPECT_EQ(tiffpng::Sh("gif2rgb -1 -o /dev/stdout '" + path + "' 2>/dev/null"), want);
            EXPECT_EQ(tiffpng::Decode(path), want);
            // And our own reader.
            TNVGifImage back;
            TMemoryStream m(bytes);
            back.LoadFromStream(m);
            ASSERT_EQ(back.Images().Count(), 1);
            const TGIFSubImage& f = *back.Images().SubImage(0);
            // The tools are compared by colour, our reader by the indices themselves.
            EXPECT_EQ(std::vector<uint8_t>(f.Data(), f.Data() + f.DataSize()), c.px);
        }
    }
}

TEST(GifWrite, HeaderTablesAndCodeSizeAsGiftextAndGifbuildShowThem) {
    if (!haveTools()) GTEST_SKIP() << "convert or giflib's tools missing";
    orvtest::TempDir d;
    // The table is rounded up to a power of two and the code size is its bit count, but never
    // below 2: one colour gives a table of 2 and code size 2, while 17 give 32 entries and code
    // size 5.
    struct {
        int colors;
        int codeSize;
        int table;
    } rows[] = {{1, 2, 2}, {2, 2, 2}, {3, 2, 4}, {5, 3, 8}, {17, 5, 32}, {200, 8, 256}};
    for (auto r : rows) {
        // All pixels are index 0, the one index that is valid even for a table of one colour.
        auto g = frame(3, 2, r.colors, std::vector<uint8_t>(6, 0));
        const std::string bytes = save(*g);
        SCOPED_TRACE(r.colors);
        EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
        // Screen descriptor: no global table, resolution and size bits.
        const uint8_t packed = uint8_t(bytes[10]);
        EXPECT_EQ(packed & 0x80, 0);
        const int bits = NVGif::BitsForColors(r.colors);
        // Both size fields store bits - 1, so 200 colours, 8 bits, are written as 7.
        EXPECT_EQ((packed >> 4) & 7, std::max(bits - 1, 0));
        // Frame: local table of 2^bits entries, padded; then the code size.
        EXPECT_EQ(uint8_t(bytes[13]), 0x2C);
        EXPECT_EQ(uint8_t(bytes[22]), 0x80 | (bits - 1));
        // The code size follows the padded table, not the used colours: with 5 colours it stands
        // at 23 + 3 * 8 = 47.
        EXPECT_EQ(int(uint8_t(bytes[23 + 3 * r.table])), r.codeSize);
        const std::string path = d.file("h.gif");
        orvtest::WriteFile(path, bytes);
        const std::string text = tiffpng::Sh("giftext '" + path + "' 2>&1");
        EXPECT_NE(text.find("Image Size - Left = 0, Top = 0, Width = 3, Height = 2"), std::string::npos) << text;
        EXPECT_NE(text.find("Image Has Color Map"), std::string::npos);
        EXPECT_NE(text.find("GIF file terminated normally"), std::string::npos);
        int rc = 0;
        const std::string dump = tiffpng::Sh("gifbuild -d '" + path + "' 2>&1", &rc);
        EXPECT_EQ(rc, 0) << dump;
        EXPECT_NE(dump.find("screen width 3"), std::string::npos) << dump;
        EXPECT_NE(dump.find("image # 1"), std::string::npos) << dump;
    }
}

TEST(GifWrite, ExtensionsMakeA89aFileThatReadsBack) {
    auto g = frame(2, 2, 4, {0, 1, 2, 3});
    TGIFSubImage& f = *g->Images().SubImage(0);
    // An extension is built with the frame as its owner and then moved into the frame's list. The
    // order of the Add calls is the order in the file, and the indices 0 and 2 used further down
    // depend on it.
    auto loop = std::make_unique<TGIFAppExtNSLoop>(&f);
    loop->SetLoops(7);
    f.Extensions().Add(std::move(loop));
    auto gce = std::make_unique<TGIFGraphicControlExtension>(&f);
    gce->SetDelay(42);
    gce->SetDisposal(2);
    // The index and the flag are set separately; the frame's TransparentIndex() must give 3 after
    // reading.
    gce->SetTransparentIndex(3);
    gce->SetTransparent(true);
    f.Extensions().Add(std::move(gce));
    auto c = std::make_unique<TGIFCommentExtension>(&f);
    // 300 characters exceed the 255 a sub-block can hold, so this string comes back as 255 and 45.
    c->Text().Add(std::string(300, 'x'));
    c->Text().Add("");
    c->Text().Add("end");
    f.Extensions().Add(std::move(c));
    const std::string bytes = save(*g);
    // The extensions raise the version; the frames without any in the other tests are written as
    // GIF87a.
    EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
    TNVGifImage back;
    TMemoryStream m(bytes);
    back.LoadFromStream(m);
    ASSERT_EQ(back.Images().Count(), 1);
    const TGIFSubImage& b = *back.Images().SubImage(0);
    ASSERT_EQ(b.Extensions().Count(), 3);
    EXPECT_EQ(dynamic_cast<const TGIFAppExtNSLoop*>(b.Extensions().Extension(0))->Loops(), 7);
    ASSERT_NE(b.GraphicControlExtension(), nullptr);
    EXPECT_EQ(b.GraphicControlExtension()->Delay(), 42);
    EXPECT_EQ(b.GraphicControlExtension()->Disposal(), 2);
    EXPECT_EQ(b.TransparentIndex(), 3);
    // A long string is split into sub-blocks (read back one string each);
    // an empty one writes nothing.
    const TStringList& t = dynamic_cast<const TGIFCommentExtension*>(b.Extensions().Extension(2))->Text();
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t[0], std::string(255, 'x'));
    EXPECT_EQ(t[1], std::string(45, 'x'));
    EXPECT_EQ(t[2], "end");
}

TEST(GifWrite, OnePixelFrameByteForByte) {
    // With a single pixel there is nothing to compress, so both encoders must give the same bytes.
    for (int encoding : {0, 1}) {
        auto g = frame(1, 1, 2, {1}, false, encoding);
        const std::string bytes = save(*g);
        // Header, screen 1x1, packed: no global table, resolution 0, size 0.
        const std::string head = std::string("GIF87a\x01\x00\x01\x00\x00\x00\x00", 13);
        // Descriptor, local table of 2, code size 2; one sub-block: clear (4),
        // the pixel (1), end (5) at 3 bits = 0b101'001'100 -> 0x4C 0x01.
        const std::string body = std::string(",\0\0\0\0\x01\0\x01\0\x80", 10) + std::string("\x00\xFF\x00\x01\xFE\x25", 6) +
                                 std::string("\x02\x02\x4C\x01\x00;", 6);
        // The 35 bytes are 13 + 10 + 6 + 6. The table holds (0, 255, 0) and (1, 254, 37), the
        // colours frame() gives to entries 0 and 1.
        EXPECT_EQ(bytes, head + body) << encoding;
    }
}

TEST(GifWrite, DataOfExactly255BytesIsOneFullBlock) {
    // 8-bit codes are 9 bits wide: find a frame of random pixels whose data
    // comes to exactly 255 bytes.
    std::mt19937 rnd(5);
    // 255 bytes need 226 codes of 9 bits, 2034 bits in all; 225 codes fill only 254 bytes and 227
    // take 256. With clear and end that is about 224 pixels, a few more when pairs repeat, so the
    // search passes through it.
    for (int n = 1; n < 400; ++n) {
        std::vector<uint8_t> px(static_cast<size_t>(n), 0);
        for (auto& p : px) p = uint8_t(rnd() % 256);
        auto g = frame(n, 1, 256, px);
        const std::string bytes = save(*g);
        const size_t data = 13 + 10 + 768;  // code size byte
        ASSERT_EQ(uint8_t(bytes[data]), 8);
        // A first block of 255 also occurs in longer data, so the file's length must match too:
        // after the block only the terminator and the trailer may follow.
        if (uint8_t(bytes[data + 1]) != 255 || bytes.size() != data + 2 + 255 + 1 + 1) continue;
        EXPECT_EQ(uint8_t(bytes[data + 2 + 255]), 0);  // terminator, no empty block before it
        EXPECT_EQ(bytes.back(), ';');
        return;
    }
    ADD_FAILURE() << "no frame gave 255 bytes of data";
}

TEST(GifWrite, CodeSizeOfAFrameWithoutTableFollowsThePicture) {
    // No local table is made, so indices 0 and 1 refer to the global table filled on the next
    // line.
    auto g = frame(2, 1, 0, {0, 1});
    for (int i = 0; i < 4; ++i) g->Header().ColorMap().AppendColor(RGB(i, i, i));
    auto other = std::make_unique<TGIFSubImage>(g.get());
    other->SetBounds(0, 0, 1, 1);
    // This second frame's 256 entries are what sets the first frame's code size: the global table
    // of 4 alone would call for 2, but 8 is expected.
    for (int i = 0; i < 256; ++i) other->ColorMap().AppendColor(RGB(i, 0, 0));
    g->Images().Add(std::move(other));
    const std::string bytes = save(*g);
    const size_t frame0 = 13 + 12;  // after the global table of 4
    EXPECT_EQ(uint8_t(bytes[frame0]), 0x2C);
    EXPECT_EQ(uint8_t(bytes[frame0 + 9]) & 0x80, 0);
    // Without a local table the code size byte comes directly after the 10-byte descriptor.
    EXPECT_EQ(uint8_t(bytes[frame0 + 10]), 8);
}

TEST(GifWrite, ErrorsAndAFailedSaveLeavesTheOldFileWhole) {
    TNVGifImage empty;
    try {
        // A picture with no frames is refused, and the message speaks of the version.
        save(empty);
        ADD_FAILURE();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Unsupported GIF version");
    }
    // Index 2 is the first one outside a table of two colours.
    auto bad = frame(2, 1, 2, {0, 2});
    try {
        save(*bad);
        ADD_FAILURE();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Color not in color table");
    }
    orvtest::TempDir d;
    const std::string path = d.file("keep.gif");
    orvtest::WriteFile(path, "old contents");
    // The encoder fails during this save, so the old file may only be replaced once encoding has
    // succeeded.
    EXPECT_THROW(bad->SaveToFile(path), GIFException);
    EXPECT_EQ(orvtest::ReadFile(path), "old contents");
    auto good = frame(2, 1, 2, {0, 1});
    good->SaveToFile(path);
    // A good save replaces the whole file, and it holds the same bytes as a save to a stream.
    EXPECT_EQ(orvtest::ReadFile(path), save(*good));
    TMemoryStream s;
    TGIFStream gs(s);
    char b;
    // TGIFStream refuses plain byte access in both directions, even over an ordinary memory
    // stream.
    EXPECT_THROW(gs.Read(&b, 1), Exception);
    EXPECT_THROW(gs.Write(&b, 1), Exception);
}

TEST(GifWrite, IntSqrt) {
    // The root is rounded down, so 15 gives 3 and 17 gives 4. The last value is 46340 squared, the
    // largest square a 32-bit int can hold, where a trial square of 46341 would overflow.
    for (int x : {0, 1, 2, 3, 4, 8, 9, 15, 16, 17, 99, 100, 4095, 65535, 1000000, 2147395600})
        EXPECT_EQ(NVGif::IntSqrt(x), int(std::sqrt(double(x)))) << x;
}

TEST(GifWrite, A24BitBitmapWithTheDefaultsIsA87aFileOfCodeSize8) {
    TBitmap b(40, 30, TPixelFormat::pf24bit);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) b.SetPixel(x, y, RGB(x * 6, y * 8, 100));
    TNVGifImage g;
    // No reduction settings are given, so this fixes the defaults: a 256-entry table with white at
    // 215 and black from 216, as reduction method 6 gives.
    g.AssignBitmap(b);
    const std::string bytes = save(g);
    EXPECT_EQ(bytes.substr(0, 6), "GIF87a");
    // 0x80 marks a local table and the low bits 7 mean 2^(7 + 1) = 256 entries.
    EXPECT_EQ(uint8_t(bytes[13 + 9]), 0x87);              // local table of 256
    EXPECT_EQ(uint8_t(bytes[13 + 10 + 768]), 8);          // code size
    const TGIFColorMap& m = g.Images().SubImage(0)->ColorMap();
    ASSERT_EQ(m.Count(), 256);
    EXPECT_EQ(m.ColorAt(215), RGB(255, 255, 255));
    EXPECT_EQ(m.ColorAt(216), RGB(0, 0, 0));
    // A plain return, not a skip, because the byte checks above have already run.
    if (!orvtest::HaveTool("giftext")) return;
    orvtest::TempDir d;
    orvtest::WriteFile(d.file("b.gif"), bytes);
    EXPECT_NE(tiffpng::Sh("giftext '" + d.file("b.gif") + "' 2>&1").find("GIF file terminated normally"),
              std::string::npos);
}
