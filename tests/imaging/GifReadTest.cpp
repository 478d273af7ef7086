// GIF reading: files made by ImageMagick and gifsicle decode to the colour
// tables, frames and indices that giflib's tools report; hand-built files
// walk the reader's and the decoder's corner cases; damaged and hostile files
// raise or give a partial picture, never a read or write out of bounds.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/NVFormats.h"
#include "imaging/NVGif.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "tests/imaging/GifTestSupport.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace giftest;

namespace {

// The tests that compare against outside programs call this first and skip when one is absent, so
// a machine without them still runs the hand-built cases.
bool haveTools() {
    return orvtest::HaveTool("convert") && orvtest::HaveTool("gifsicle") && orvtest::HaveTool("giftext");
}

/// A picture loaded from bytes, with the notices it gave.
struct Loaded {
    // Held by pointer so that a Loaded can be returned by value while the image object keeps its
    // address; moving the struct hands over the pointer and leaves the image where it is.
    std::unique_ptr<TNVGifImage> gif = std::make_unique<TNVGifImage>();
    std::vector<std::string> notices;
    // Stays empty when no GIFException was thrown. Tests compare it with "" for success, or with
    // the exact message they expect.
    std::string error;
};

// Turns a load into data the tests can compare. Only GIFException is caught, so an exception of
// another type leaves this function and fails the calling test. After an error the image is still
// returned with whatever frames it kept.
Loaded load(const std::string& bytes) {
    Loaded l;
    // The handler appends to the local l by reference, which ties its life to this function; it
    // has to be cleared before returning.
    l.gif->OnNotice = [&l](const TObject*, int, const std::string& m) { l.notices.push_back(m); };
    TMemoryStream s(bytes);
    try {
        l.gif->LoadFromStream(s);
    } catch (const GIFException& e) {
        l.error = e.what();
    }
    // A notice can also come from later calls such as ColorAt. With the handler left in place,
    // such a call could write through a reference to a local that is gone.
    l.gif->OnNotice = nullptr;
    return l;
}

// Matches the whole message text, not a part of it, and does not care how often or in which
// position it was given.
bool noticed(const Loaded& l, const std::string& m) {
    for (const auto& n : l.notices)
        if (n == m) return true;
    return false;
}

// Copies the indices out, one byte per pixel, so the result does not depend on the frame staying
// alive and compares directly with a vector of expected values. Rows are in display order, even
// for an interlaced frame.
std::vector<uint8_t> pixels(const TGIFSubImage& f) { return std::vector<uint8_t>(f.Data(), f.Data() + f.DataSize()); }

/// The frame's indices in the order the file stores its rows.
std::string storedOrder(const TGIFSubImage& f) {
    std::string out;
    // Row y starts at y * Width bytes. The cast to size_t comes before the multiplication so that
    // the product is not formed in int.
    auto row = [&](int y) { out.append(reinterpret_cast<const char*>(f.Data()) + size_t(y) * f.Width(), f.Width()); };
    if (!f.Interlaced()) {
        for (int y = 0; y < f.Height(); ++y) row(y);
        return out;
    }
    // The four interlace passes as first row and row distance. With height 5 they visit rows 0,
    // then 4, then 2, then 1 and 3; with height 9 the first pass takes rows 0 and 8. A pass whose
    // first row is at or past the height adds nothing.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int p = 0; p < 4; ++p)
        for (int y = start[p]; y < f.Height(); y += step[p]) row(y);
    return out;
}

// Packs each entry into one number with component 0 highest, so {255, 0, 16} becomes 0xFF0010. An
// empty map gives an empty vector, which is how a frame without a local table compares equal to
// the tool's report.
std::vector<uint32_t> table(const TGIFColorMap& m) {
    std::vector<uint32_t> out;
    for (int i = 0; i < m.Count(); ++i)
        out.push_back(uint32_t(m.Entry(i)[0]) << 16 | uint32_t(m.Entry(i)[1]) << 8 | m.Entry(i)[2]);
    return out;
}

/// Compares the picture with giftext's report and raw indices.
void expectLikeGiflib(const std::string& path) {
    using tiffpng::Sh;
    // The report supplies the structure (sizes, tables, control data); the raw dump taken further
    // down supplies the indices. Paths are put in single quotes for the shell, so they must not
    // contain one.
    ToolInfo info = ParseGiftext(Sh("giftext -c '" + path + "' 2>&1"));
    // ASSERT leaves just this helper, not the test that called it. The caller carries on with its
    // next file, with the failure recorded.
    ASSERT_TRUE(info.Ok) << path;
    // giftext -r dumps application blocks other than the looping one among
    // the indices, so its raw indices come from a copy without them.
    const std::string clean = path + ".clean.gif";
    orvtest::WriteFile(clean, StripApplicationBlocks(orvtest::ReadFile(path)));
    const std::string raw = Sh("giftext -r '" + clean + "' 2>/dev/null");
    // Our reader gets the original file, application blocks included; the stripped copy serves
    // giftext alone.
    Loaded l = load(orvtest::ReadFile(path));
    ASSERT_EQ(l.error, "") << path;
    const TNVGifImage& g = *l.gif;
    EXPECT_EQ(g.Width(), info.Width);
    EXPECT_EQ(g.Height(), info.Height);
    EXPECT_EQ(table(g.Header().ColorMap()), info.Global) << path;
    // Must hold before the loop, which uses our frame count to index the tool's list.
    ASSERT_EQ(g.Images().Count(), int(info.Frames.size())) << path;
    std::string ours;
    for (int i = 0; i < g.Images().Count(); ++i) {
        const TGIFSubImage& f = *g.Images().SubImage(i);
        const ToolFrame& t = info.Frames[size_t(i)];
        SCOPED_TRACE(path + " frame " + std::to_string(i));
        EXPECT_EQ(f.Left(), t.Left);
        EXPECT_EQ(f.Top(), t.Top);
        EXPECT_EQ(f.Width(), t.Width);
        EXPECT_EQ(f.Height(), t.Height);
        EXPECT_EQ(f.Interlaced(), t.Interlaced);
        EXPECT_EQ(table(f.ColorMap()), t.Local);
        // Null when the frame has no control extension. Its presence is compared with the tool's
        // first, and the fields are looked at only when it exists.
        const TGIFGraphicControlExtension* gce = f.GraphicControlExtension();
        EXPECT_EQ(gce != nullptr, t.HasGce);
        if (gce) {
            EXPECT_EQ(gce->Disposal(), t.Disposal);
            EXPECT_EQ(gce->Delay(), t.Delay);
            EXPECT_EQ(gce->IsTransparent(), t.Transparent);
            EXPECT_EQ(f.Transparent(), t.Transparent);
            // The index carries no meaning unless the transparency flag is set, so it is compared
            // only then.
            if (t.Transparent) {
                EXPECT_EQ(gce->TransparentIndex(), t.TransparentIndex);
            }
        }
        // The dump holds the frames one after another with rows in file order, so the frames are
        // joined in the same way, and interlaced ones are put back into pass order.
        ours += storedOrder(f);
    }
    // Finds the first differing byte for the failure text. If one string is the beginning of the
    // other, this ends at the shorter length, and the two sizes in the message tell the rest.
    size_t diff = 0;
    while (diff < ours.size() && diff < raw.size() && ours[diff] == raw[diff]) ++diff;
    // Compared as a boolean so that a failure prints an offset and lengths instead of two binary
    // buffers.
    EXPECT_TRUE(ours == raw) << path << ": indices differ from giftext -r at " << diff << " of " << raw.size()
                             << " (ours " << ours.size() << ")";
}

/// Loop count as gifsicle reports it: -1 none, 0 forever.
int toolLoops(const std::string& path) {
    std::string out = tiffpng::Sh("gifsicle --info '" + path + "'");
    // Endless looping is tested first and mapped to 0, the value ourLoops gives when the looping
    // block stores a count of 0.
    if (out.find("loop forever") != std::string::npos) return 0;
    size_t at = out.find("loop count ");
    if (at == std::string::npos) return -1;
    // The search text is 11 characters long, so the substring starts at the number; stoi stops at
    // the first character that is not a digit. "loop count 3" gives 3.
    return std::stoi(out.substr(at + 11));
}

// Walks the frames in order and returns the count of the first looping extension found. Extension
// lists mix several types, hence the cast. The -1 for none is the same as in toolLoops, so the two
// results compare directly.
int ourLoops(const TNVGifImage& g) {
    for (int i = 0; i < g.Images().Count(); ++i) {
        const TGIFExtensionList& e = g.Images().SubImage(i)->Extensions();
        for (int k = 0; k < e.Count(); ++k)
            if (auto* loop = dynamic_cast<const TGIFAppExtNSLoop*>(e.Extension(k))) return loop->Loops();
    }
    return -1;
}

}  // namespace

// ---------------------------------------------------------------- against giflib

TEST(GifRead, FilesOfImageMagickAndGifsicleDecodeLikeGiflib) {
    if (!haveTools()) GTEST_SKIP() << "convert, gifsicle or giftext missing";
    orvtest::TempDir d;
    // Quoted form for use inside shell commands. Code that opens the file itself calls d.file
    // without the quotes.
    auto at = [&](const std::string& n) { return "'" + d.file(n) + "'"; };
    tiffpng::RunTool("convert -size 37x23 plasma:fractal -seed 7 " + at("base.png"));
    // The order of the entries matters, because later commands read files that earlier ones wrote:
    // local.gif needs bits3.gif and bits6.gif, gifsicle.gif needs three of the bits files, and
    // unopt.gif is made from opt.gif.
    struct Case {
        const char* name;
        std::string make;
    } cases[] = {
        {"bits1.gif", "convert " + at("base.png") + " -colors 2 " + at("bits1.gif")},
        {"bits2.gif", "convert " + at("base.png") + " -colors 4 " + at("bits2.gif")},
        {"bits3.gif", "convert " + at("base.png") + " -colors 8 " + at("bits3.gif")},
        {"bits4.gif", "convert " + at("base.png") + " -colors 16 " + at("bits4.gif")},
        {"bits5.gif", "convert " + at("base.png") + " -colors 32 " + at("bits5.gif")},
        {"bits6.gif", "convert " + at("base.png") + " -colors 64 " + at("bits6.gif")},
        {"bits7.gif", "convert " + at("base.png") + " -colors 128 " + at("bits7.gif")},
        {"bits8.gif", "convert -size 64x40 gradient:red-blue " + at("base.png") + " -append -colors 256 " +
                          at("bits8.gif")},
        {"interlaced.gif", "convert " + at("base.png") + " -colors 50 -interlace GIF " + at("interlaced.gif")},
        {"transparent.gif",
         "convert " + at("base.png") + " -colors 20 -fuzz 30% -transparent white " + at("transparent.gif")},
        {"local.gif", "convert -delay 10 " + at("bits3.gif") + " -delay 25 " + at("bits6.gif") + " -loop 0 " +
                          at("local.gif")},
        {"gifsicle.gif", "gifsicle --loopcount=3 -d7 -D2 " + at("bits4.gif") + " -d15 -D3 -t 0 " + at("bits2.gif") +
                             " -d3 -D1 --interlace " + at("bits5.gif") + " -o " + at("gifsicle.gif")},
        {"opt.gif", "convert -delay 4 " + at("base.png") + " \\( +clone -roll +3+1 \\) \\( +clone -roll +2+2 \\) "
                    "-colors 64 " + at("opt0.gif") + " && gifsicle -O3 " + at("opt0.gif") + " -o " + at("opt.gif")},
        {"unopt.gif", "gifsicle --unoptimize " + at("opt.gif") + " -o " + at("unopt.gif")},
    };
    // Each file is made and checked before the next command runs, which is what lets a later entry
    // use an earlier output.
    for (const Case& c : cases) {
        tiffpng::RunTool(c.make);
        expectLikeGiflib(d.file(c.name));
        // Loaded a second time because expectLikeGiflib keeps its picture to itself, and the loop
        // count is not part of that comparison.
        Loaded l = load(orvtest::ReadFile(d.file(c.name)));
        EXPECT_EQ(ourLoops(*l.gif), toolLoops(d.file(c.name))) << c.name;
    }
}

TEST(GifRead, InterlacedHeightsOneToNineLikeGiflib) {
    if (!haveTools()) GTEST_SKIP() << "convert, gifsicle or giftext missing";
    orvtest::TempDir d;
    const std::string src = d.file("src.gif");
    tiffpng::RunTool("convert -size 3x9 gradient:black-white -colors 16 '" + src + "'");
    // Small heights leave passes without rows: height 1 fills the first pass alone, the second
    // pass needs row 4 and so height 5, and height 9 is the first to give the first pass two rows.
    for (int h = 1; h <= 9; ++h) {
        const std::string f = d.file("i" + std::to_string(h) + ".gif");
        tiffpng::RunTool("gifsicle --crop 0,0+3x" + std::to_string(h) + " --interlace '" + src + "' -o '" + f + "'");
        expectLikeGiflib(f);
    }
}

TEST(GifRead, FirstFrameBitmapEqualsImageMagickOnWhite) {
    if (!haveTools()) GTEST_SKIP() << "convert, gifsicle or giftext missing";
    orvtest::TempDir d;
    // The small frame is 20x12 placed at 7,9 on a 40x30 page, so the bitmap has an area the frame
    // does not cover. The full one covers its whole page and is interlaced.
    const std::string small = d.file("small.gif"), full = d.file("full.gif");
    tiffpng::RunTool("convert -size 20x12 plasma:fractal -colors 30 -transparent-color black -page 40x30+7+9 '" +
                     small + "'");
    tiffpng::RunTool("convert -size 20x12 plasma:fractal -colors 30 -interlace GIF '" + full + "'");
    for (const std::string& f : {small, full}) {
        Loaded l = load(orvtest::ReadFile(f));
        ASSERT_EQ(l.error, "");
        std::unique_ptr<TBitmap> bmp = l.gif->ToBitmap();
        ASSERT_NE(bmp, nullptr);
        // "[0]" picks the first frame, and -flatten lays it on the page over white. The output is
        // bare bytes, three per pixel without a header, so its size has to match the logical
        // screen and not the frame.
        const std::string rgb =
            tiffpng::Sh("convert '" + f + "[0]' -alpha off -background white -flatten -depth 8 rgb:- 2>/dev/null");
        tiffpng::ExpectPixels(*bmp, rgb, l.gif->Width(), l.gif->Height());
    }
}

TEST(GifRead, TheRegisteredFormatReadsAFile) {
    if (!haveTools()) GTEST_SKIP() << "convert missing";
    orvtest::TempDir d;
    tiffpng::RunTool("convert -size 5x4 xc:red '" + d.file("r.gif") + "'");
    // The format table is shared by the whole process. It is emptied before registering so that
    // entries left by other tests cannot answer for this extension, and emptied again at the end.
    ClearFileFormats();
    RegisterImagingFormats();
    std::unique_ptr<TGraphic> g = MakeGraphicForFile(d.file("r.gif"));
    ASSERT_NE(dynamic_cast<TNVGifImage*>(g.get()), nullptr);
    g->LoadFromFile(d.file("r.gif"));
    std::unique_ptr<TBitmap> bmp = g->ToBitmap();
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->Width(), 5);
    // The last pixel of the 5x4 picture, so a row or column lost on the way to the bitmap would
    // show here.
    EXPECT_EQ(bmp->GetPixel(4, 3), clRed);
    ClearFileFormats();
}

// ---------------------------------------------------------------- hand-built files

namespace {

/// A 4x2 picture, 4 global colours, one frame holding `codes` at code size 2.
std::string simple(const std::vector<int>& codes, const std::string& sig = "GIF89a") {
    // With code size 2 the codes 0 to 3 are single pixels, 4 clears the table and 5 ends the data.
    // The codes given should therefore normally start with 4 and finish with 5.
    return GifMaker(4, 2, 4, sig).Image(0, 0, 4, 2, 2, CodePacker(2).Codes(codes).Bytes()).Trailer().Bytes();
}

}  // namespace

TEST(GifRead, SignatureCaseAndTheFourByteRetry) {
    const std::string body = simple({4, 1, 2, 3, 0, 1, 2, 3, 0, 5});
    // Letter case in the signature does not matter. When the first try fails, the reader looks
    // once more four bytes on: "ABCD" in front of a good file is accepted, while three or five
    // extra bytes are refused. Input too short to hold a signature reports the early end instead.
    struct {
        std::string bytes;
        std::string error;
    } cases[] = {
        {body, ""},
        {"gif89a" + body.substr(6), ""},
        {"gIf87a" + body.substr(6), ""},
        {"ABCD" + body, ""},
        {"ABC" + body, "Invalid GIF signature"},
        {"ABCDE" + body, "Invalid GIF signature"},
        {"PNG89a" + body.substr(6), "Invalid GIF signature"},
        {"GIF", "Premature end of data"},
    };
    for (const auto& c : cases) {
        Loaded l = load(c.bytes);
        // The label is cut to eight characters, because the rest of each case is binary.
        EXPECT_EQ(l.error, c.error) << c.bytes.substr(0, 8);
        if (c.error.empty()) {
            ASSERT_EQ(l.gif->Images().Count(), 1);
            EXPECT_EQ(pixels(*l.gif->Images().SubImage(0)), (std::vector<uint8_t>{1, 2, 3, 0, 1, 2, 3, 0}));
        }
    }
}

TEST(GifRead, DecoderCases) {
    struct Case {
        const char* what;
        int w, h, codeSize;
        // For code size n the clear code is 1 << n, the end code is one more, and the first free
        // entry is two more. Size 1 thus uses 2 and 3, and size 11 uses 2048 and 2049.
        std::vector<int> codes;
        // Always w * h values, in row order. Pixels the codes do not reach hold 0, and a string
        // longer than the room left is cut. At code size 11 a literal keeps its low byte, so 300
        // is stored as 44.
        std::vector<uint8_t> want;
    } cases[] = {
        // clear, 1, then code 6 (the next free one): 1 1 1; then the end.
        {"KwKwK", 4, 1, 2, {4, 1, 6, 5}, {1, 1, 1, 0}},
        {"no clear first", 3, 1, 2, {2, 1, 0, 5}, {2, 1, 0}},
        {"repeated clears", 3, 1, 2, {4, 4, 3, 4, 2, 1, 5}, {3, 2, 1}},
        {"string past the last pixel", 2, 1, 2, {4, 1, 1, 6, 5}, {1, 1}},
        {"ends early: fill 0", 4, 2, 2, {4, 3, 3, 5}, {3, 3, 0, 0, 0, 0, 0, 0}},
        {"code size 1", 4, 1, 1, {2, 1, 0, 1, 3}, {1, 0, 1, 0}},
        {"code size 11", 3, 1, 11, {2048, 7, 300, 2047, 2049}, {7, 300 & 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        // The global table has 4 colours whatever the code size, so some cases decode to indices
        // beyond it. The load is still expected to succeed with the index kept as decoded.
        std::string f = GifMaker(c.w, c.h, 4).Image(0, 0, c.w, c.h, c.codeSize, CodePacker(c.codeSize).Codes(c.codes).Bytes())
                            .Trailer()
                            .Bytes();
        Loaded l = load(f);
        EXPECT_EQ(l.error, "") << c.what;
        ASSERT_EQ(l.gif->Images().Count(), 1) << c.what;
        EXPECT_EQ(pixels(*l.gif->Images().SubImage(0)), c.want) << c.what;
    }
}

TEST(GifRead, WidthTwelveIsHeldUntilAClear) {
    // Code size 2: the table fills after 4090 codes; further codes stay 12
    // bits wide, and a clear brings the width back to 3.
    CodePacker p(2);
    p.Code(4).Code(1);
    std::vector<uint8_t> want = {1};
    // Each code after the first adds one entry, and entries 6 to 4095 make 4090. With 4200 codes
    // the loop runs well past the point where the table is full.
    for (int i = 0; i < 4200; ++i) {
        p.Code(i % 4);
        want.push_back(uint8_t(i % 4));
    }
    // Checks the packer, not the reader: if it changed width at a different moment from the
    // decoder, the stream would be wrong and the pixel comparison would say nothing.
    EXPECT_EQ(p.Width(), 12);
    p.Code(4);
    EXPECT_EQ(p.Width(), 3);
    p.Code(2).Code(3).Code(5);
    want.push_back(2);
    want.push_back(3);
    // One row holds the lot: 1 + 4200 + 2 = 4203 pixels, so the frame ends exactly with the last
    // code before the end code.
    const int w = int(want.size());
    Loaded l = load(GifMaker(w, 1, 4).Image(0, 0, w, 1, 2, p.Bytes()).Trailer().Bytes());
    ASSERT_EQ(l.error, "");
    EXPECT_EQ(pixels(*l.gif->Images().SubImage(0)), want);
}

TEST(GifRead, InterlacedFramesFillEveryRowOnce) {
    for (int h = 1; h <= 9; ++h) {
        // The file stores rows in pass order; row r of storage holds value r.
        CodePacker p(4);
        // Code size 4 makes 16 the clear code and 17 the end code, and leaves literals 0 to 15,
        // enough to give each of up to nine rows its own value.
        p.Code(16);
        // The frame is two pixels wide, so each stored row takes two codes.
        for (int r = 0; r < h; ++r) p.Code(r).Code(r);
        p.Code(17);
        Loaded l = load(GifMaker(2, h, 16).Image(0, 0, 2, h, 4, p.Bytes(), true).Trailer().Bytes());
        ASSERT_EQ(l.error, "") << h;
        const TGIFSubImage& f = *l.gif->Images().SubImage(0);
        // order[r] is the display row that the r-th stored row belongs to. For height 6 it is 0,
        // 4, 2, 1, 3, 5, so stored row 3 must appear at display row 1.
        std::vector<int> order;
        for (int start : {0, 4, 2, 1})
            for (int y = start; y < h; y += (start == 0 ? 8 : start == 4 ? 8 : start == 2 ? 4 : 2)) order.push_back(y);
        ASSERT_EQ(int(order.size()), h);
        for (int r = 0; r < h; ++r) {
            EXPECT_EQ(f.PixelAt(0, order[size_t(r)]), r) << "height " << h << " stored row " << r;
            EXPECT_EQ(f.PixelAt(1, order[size_t(r)]), r);
        }
    }
}

TEST(GifRead, TruncatedDataKeepsTheFillValue) {
    // A transparent frame that ends after 4 of 8 pixels: the rest keep the
    // transparent index; an opaque one keeps 0.
    std::vector<uint8_t> data = CodePacker(2).Codes({4, 1, 2, 1, 2}).Bytes();
    // -1 stands for no control extension at all; 3 adds one whose transparent index is 3.
    for (int transparent : {-1, 3}) {
        GifMaker m(4, 2, 4);
        if (transparent >= 0) m.Gce(0, 0, transparent);
        Loaded l = load(m.Image(0, 0, 4, 2, 2, data).Bytes());  // no end code, no trailer
        ASSERT_EQ(l.error, "");
        const uint8_t fill = uint8_t(transparent < 0 ? 0 : transparent);
        EXPECT_EQ(pixels(*l.gif->Images().SubImage(0)),
                  (std::vector<uint8_t>{1, 2, 1, 2, fill, fill, fill, fill}));
    }
}

TEST(GifRead, BlockStructureCases) {
    // Ten codes giving the eight pixels 1 2 3 0 1 2 3 0, which fill a 4x2 frame exactly.
    const std::vector<uint8_t> px = CodePacker(2).Codes({4, 1, 2, 3, 0, 1, 2, 3, 0, 5}).Bytes();
    struct Case {
        const char* what;
        // Raw blocks pass an explicit length because they contain zero bytes, which would
        // otherwise end the string. The literals are split after an escape such as \x03 because a
        // hex escape would swallow following letters like "abc" as further digits.
        std::string bytes;
        int frames;
        // A width of 0 marks an item without pixels that exists to hold extensions no image
        // followed. A comment before the trailer gives {4, 0}; a control extension cut off from
        // its image by a stray zero byte gives {0, 4}. Such items count as frames here.
        std::vector<int> widths;
        // The message that must be among the notices. Null is stricter than it looks: the load
        // must then have given no notice at all.
        const char* notice;
    } cases[] = {
        {"comment after the last image", GifMaker(4, 2, 4).Image(0, 0, 4, 2, 2, px).Comment("bye").Trailer().Bytes(), 2,
         {4, 0}, nullptr},
        {"zero byte between extensions and image",
         GifMaker(4, 2, 4).Gce(0, 5).Raw(std::string(1, '\0')).Image(0, 0, 4, 2, 2, px).Trailer().Bytes(), 2, {0, 4},
         "Invalid extension introducer"},
        {"unknown block byte between frames",
         GifMaker(4, 2, 4).Image(0, 0, 4, 2, 2, px).Raw("X").Image(0, 0, 4, 2, 2, px).Trailer().Bytes(), 1, {4},
         "Unknown GIF block type"},
        {"no trailer", GifMaker(4, 2, 4).Image(0, 0, 4, 2, 2, px).Bytes(), 1, {4}, nullptr},
        {"width 0 takes the screen",
         GifMaker(4, 2, 4).Image(0, 0, 0, 2, 2, px).Trailer().Bytes(), 1, {4}, "Image exceeds Logical Screen size"},
        {"zero bytes before a frame are skipped",
         GifMaker(4, 2, 4).Raw(std::string(3, '\0')).Image(0, 0, 4, 2, 2, px).Trailer().Bytes(), 1, {4}, nullptr},
        {"unknown extension label is skipped",
         GifMaker(4, 2, 4).Raw(std::string("\x21\x77\x03" "abc\x02" "de\x00", 10)).Image(0, 0, 4, 2, 2, px).Trailer()
             .Bytes(), 1, {4}, "Unknown extension type"},
        {"application block longer than 11 is skipped",
         GifMaker(4, 2, 4).Raw(std::string("\x21\xFF\x0D" "ABCDEFGH1.0xy\x02" "de\x00", 20))
             .Image(0, 0, 4, 2, 2, px).Trailer().Bytes(), 1, {4}, nullptr},
        {"unregistered application kept raw",
         GifMaker(4, 2, 4).Raw(std::string("\x21\xFF\x0B" "XMP DataXMP\x03" "abc\x00", 19)).Image(0, 0, 4, 2, 2, px)
             .Trailer().Bytes(), 1, {4}, nullptr},
        // The string for the last pixel runs on; the rest of the data is
        // skipped to its terminator, so the next frame is read.
        {"codes past the last pixel",
         GifMaker(4, 2, 4).Image(0, 0, 2, 1, 2, CodePacker(2).Codes({4, 1, 1, 6, 3, 3, 3, 5}).Bytes())
             .Image(0, 0, 4, 2, 2, px).Trailer().Bytes(), 2, {2, 4}, nullptr},
    };
    for (const Case& c : cases) {
        Loaded l = load(c.bytes);
        EXPECT_EQ(l.error, "") << c.what;
        ASSERT_EQ(l.gif->Images().Count(), c.frames) << c.what;
        for (int i = 0; i < c.frames; ++i) EXPECT_EQ(l.gif->Images().SubImage(i)->Width(), c.widths[size_t(i)]) << c.what;
        // The else branch may name notices[0] because gtest evaluates streamed text only when the
        // check fails, which means the list is not empty.
        if (c.notice)
            EXPECT_TRUE(noticed(l, c.notice)) << c.what;
        else
            EXPECT_TRUE(l.notices.empty()) << c.what << ": " << l.notices[0];
    }
}

TEST(GifRead, ExtensionsAreRead) {
    const std::vector<uint8_t> px = CodePacker(2).Codes({4, 1, 2, 3, 0, 1, 2, 3, 0, 5}).Bytes();
    // Four extensions precede the image and belong to its frame in file order: looping, comment,
    // control, text. The indices used below rely on that order. The looping count is stored low
    // byte first, so 05 00 reads as 5.
    std::string f = GifMaker(4, 2, 4)
                        .Raw(std::string("\x21\xFF\x0B" "NETSCAPE2.0\x03\x01\x05\x00\x00", 19))
                        .Comment("hello")
                        .Gce(2, 37, 3)
                        .Raw(std::string("\x21\x01\x0C" "\x01\x00\x02\x00\x10\x00\x08\x00\x04\x06\x01\x02" "\x02" "hi\x00", 19))
                        .Image(0, 0, 4, 2, 2, px)
                        .Trailer()
                        .Bytes();
    Loaded l = load(f);
    ASSERT_EQ(l.error, "");
    const TGIFSubImage& fr = *l.gif->Images().SubImage(0);
    ASSERT_EQ(fr.Extensions().Count(), 4);
    EXPECT_EQ(ourLoops(*l.gif), 5);
    auto* c = dynamic_cast<TGIFCommentExtension*>(fr.Extensions().Extension(1));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Text()[0], "hello");
    ASSERT_NE(fr.GraphicControlExtension(), nullptr);
    EXPECT_EQ(fr.GraphicControlExtension()->Disposal(), 2);
    EXPECT_EQ(fr.GraphicControlExtension()->Delay(), 37);
    EXPECT_EQ(fr.TransparentIndex(), 3);
    auto* t = dynamic_cast<TGIFTextExtension*>(fr.Extensions().Extension(3));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Text()[0], "hi");
    // 0x10 is the fifth byte after the block's size byte 0x0C, so index 5 finds it because
    // Header[0] is the size byte itself.
    EXPECT_EQ(t->Header[5], 0x10);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fr.Extensions().Extension(i)->FormatVersion(), 2);
}

// ---------------------------------------------------------------- damaged and hostile files

TEST(GifRead, DamagedFilesRaiseTheirErrors) {
    const std::vector<uint8_t> px = CodePacker(2).Codes({4, 1, 2, 3, 0, 1, 2, 3, 0, 5}).Bytes();
    // 25 bytes: signature 6, screen descriptor 7 and four colours of 3. Cutting it at 17 leaves 4
    // bytes of the table. The cases that append to it start right where a block is expected.
    const std::string head = GifMaker(4, 2, 4).Bytes();
    // Codes above the next free one make entry 7 its own prefix, or entries
    // 11 and 13 each other's.
    CodePacker self(2);
    // Raw writes a code at a stated bit width. Code 7 arrives while 6 is the next free entry, so
    // entry 6 gets prefix 1; the code 6 after it then records entry 7 with prefix 7. The next 7
    // would follow that link without end.
    self.Code(4).Code(1).Raw(7, 3).Raw(6, 3).Raw(7, 4).Raw(5, 4);
    CodePacker loop(3);
    // Free entries start at 10. Code 13 comes too early and becomes the prefix of entry 11 when
    // code 10 is read; the second 11 then records entry 13 with prefix 11. Reading 13 would go 13,
    // 11, 13 and so on, a loop that a check for direct self-reference would miss.
    loop.Codes({8, 1, 13, 10, 11, 11, 13, 9});
    struct Case {
        const char* what;
        std::string bytes;
        // These failures end the load. The same words can also arrive as a notice: data that
        // merely stops early keeps a partial picture, whereas 4000 x 4000 pixels from a few bytes
        // is refused.
        const char* error;
    } cases[] = {
        {"code size 0", GifMaker(4, 2, 4).Image(0, 0, 4, 2, 0, px).Trailer().Bytes(), "Invalid GIF data"},
        {"code size 12", GifMaker(4, 2, 4).Image(0, 0, 4, 2, 12, px).Trailer().Bytes(), "Invalid GIF data"},
        {"truncated global table", head.substr(0, 17), "Premature end of data"},
        {"truncated local table",
         GifMaker(4, 2, 4).Image(0, 0, 4, 2, 2, px, false, 16).Bytes().substr(0, head.size() + 10 + 20),
         "Premature end of data"},
        {"truncated descriptor", head + ",\x01\x00", "Premature end of data"},
        {"short application block", head + std::string("\x21\xFF\x05" "abcde\x00", 9),
         "Unsupported Application Extension block size"},
        {"looping block too short", head + std::string("\x21\xFF\x0B" "NETSCAPE2.0\x02\x01\x05\x00", 18),
         "Invalid GIF data"},
        {"truncated application identifier", head + std::string("\x21\xFF\x0B" "NETS", 7), "Premature end of data"},
        {"application size byte missing", head + std::string("\x21\xFF", 2), "Unknown extension type"},
        {"truncated 10-byte application identifier", head + std::string("\x21\xFF\x0A" "NETS", 7),
         "Unknown extension type"},
        {"entry its own prefix", GifMaker(4, 2, 4).Image(0, 0, 4, 2, 2, self.Bytes()).Trailer().Bytes(),
         "Circular decoder table entry"},
        {"prefix cycle", GifMaker(4, 2, 4).Image(0, 0, 8, 2, 3, loop.Bytes()).Trailer().Bytes(),
         "Circular decoder table entry"},
        {"65535 x 65535 frame", GifMaker(4, 2, 4).Image(0, 0, 65535, 65535, 2, px).Trailer().Bytes(),
         "Image exceeds the largest picture size"},
        {"frame larger than its data can encode", GifMaker(4, 2, 4).Image(0, 0, 4000, 4000, 2, px).Trailer().Bytes(),
         "Premature end of data"},
    };
    for (const Case& c : cases) {
        Loaded l = load(c.bytes);
        EXPECT_EQ(l.error, c.error) << c.what;
    }
}

TEST(GifRead, AFailedLoadKeepsEarlierFramesAndRewinds) {
    const std::vector<uint8_t> px = CodePacker(2).Codes({4, 1, 2, 3, 0, 1, 2, 3, 0, 5}).Bytes();
    // The first image is good and the second has code size 12, which is refused, so the failure
    // comes after one complete frame.
    const std::string f = "pad" + GifMaker(4, 2, 4).Image(0, 0, 4, 2, 2, px).Image(0, 0, 4, 2, 12, px).Trailer().Bytes();
    TNVGifImage g;
    TMemoryStream s(f);
    // The load begins behind the three padding bytes. On failure the stream must return to 3, the
    // place where this load began, and not to the start of the stream.
    s.SetPosition(3);
    EXPECT_THROW(g.LoadFromStream(s), GIFException);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(g.Images().Count(), 1);
}

TEST(GifRead, SubBlocksPastTheEndGiveAPartialPicture) {
    // The data block claims 200 bytes where 3 remain.
    std::string f = GifMaker(4, 2, 4).Bytes() + std::string(",\0\0\0\0\x04\0\x02\0\0\x02\xC8", 12);
    const std::vector<uint8_t> px = CodePacker(2).Codes({4, 1, 2, 3}).Bytes();
    f += std::string(px.begin(), px.end());
    Loaded l = load(f);
    EXPECT_EQ(l.error, "");
    EXPECT_TRUE(noticed(l, "Premature end of data"));
    ASSERT_EQ(l.gif->Images().Count(), 1);
    // Just the first pixel is checked, which leaves open how many of the final codes the reader
    // still uses.
    EXPECT_EQ(pixels(*l.gif->Images().SubImage(0))[0], 1);
}

TEST(GifRead, EveryTruncationOfAFileLoadsOrRaises) {
    // Mixes the kinds of block the reader handles, including an interlaced frame with an offset
    // and its own table, so that the cuts below fall inside each of them.
    std::string f = GifMaker(6, 5, 8)
                        .Raw(std::string("\x21\xFF\x0B" "NETSCAPE2.0\x03\x01\x05\x00\x00", 19))
                        .Gce(1, 9, 2)
                        .Comment("note")
                        .Image(1, 1, 4, 3, 3, CodePacker(3).Codes({8, 1, 2, 3, 10, 4, 12, 5, 9}).Bytes(), true, 8)
                        .Image(0, 0, 6, 5, 3, CodePacker(3).Codes({8, 7, 10, 11, 12, 2, 9}).Bytes())
                        .Trailer()
                        .Bytes();
    // Runs from the empty input up to and including the whole file. Either outcome is accepted,
    // but an exception other than GIFException would escape load and fail the test.
    for (size_t n = 0; n <= f.size(); ++n) {
        Loaded l = load(f.substr(0, n));
        for (int i = 0; i < l.gif->Images().Count(); ++i) {
            const TGIFSubImage& fr = *l.gif->Images().SubImage(i);
            // Holds for items kept after an error too: whatever survives a failed load must have a
            // buffer matching its stated size. The product is formed in 64 bits.
            EXPECT_EQ(fr.DataSize(), int64_t(fr.Width()) * fr.Height());
        }
    }
}

// ---------------------------------------------------------------- object model

TEST(GifModel, ColorMapCapacityAndEntryBits) {
    TGIFColorMap m(nullptr);
    struct {
        int ask, cap;
    } caps[] = {{1, 16}, {16, 16}, {17, 32}, {200, 224}, {250, 256}, {10, 256}};
    // 16 is not below 16 (the capacity then), so it grows to 32.
    TGIFColorMap g(nullptr);
    for (auto c : caps) {
        g.EnsureCapacity(c.ask);
        EXPECT_EQ(g.Capacity(), c.cap) << c.ask;
    }
    struct {
        int n, bits;
    } bits[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {8, 3}, {9, 4}, {129, 8}, {256, 8}};
    for (auto b : bits) {
        m.Clear();
        for (int i = 0; i < b.n; ++i) m.AppendColor(RGB(i, 0, 0));
        EXPECT_EQ(m.EntryBits(), b.bits) << b.n;
    }
    // The last case above leaves the map full, and the overflow checks that follow depend on it.
    EXPECT_EQ(m.Count(), 256);
    EXPECT_THROW(m.AppendColor(clRed), GIFException);
    try {
        m.AppendColor(clRed);
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Color table overflow");
    }
}

TEST(GifModel, ColorMapFindAppendRemove) {
    // This map belongs to an image, so its warnings reach the handler set on that image.
    TNVGifImage img;
    std::vector<std::string> notices;
    img.OnNotice = [&](const TObject*, int, const std::string& m) { notices.push_back(m); };
    TGIFColorMap& m = img.Header().ColorMap();
    EXPECT_EQ(m.AppendColor(clRed), 0);
    EXPECT_EQ(m.AppendColor(clBlue), 1);
    EXPECT_EQ(m.AppendColor(clRed), 2);  // duplicates are kept
    EXPECT_EQ(m.FindColor(clRed), 2);    // the later entry answers
    EXPECT_EQ(m.FindColor(clLime), -1);
    EXPECT_EQ(m.FindOrAppend(clLime), 3);
    EXPECT_EQ(m.ColorAt(1), clBlue);
    EXPECT_EQ(m.ColorAt(9), clRed);  // index 0, with a notice
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Invalid color index");
    // Later entries move down: red, blue, red, lime becomes blue, red, lime. Indices held
    // elsewhere would no longer mean the same colour.
    m.RemoveColor(0);
    EXPECT_EQ(m.Count(), 3);
    EXPECT_EQ(m.ColorAt(0), clBlue);
    // 3 equals the count and so is one past the end. Removal raises here, whereas reading a bad
    // index falls back to entry 0 with a notice.
    EXPECT_THROW(m.RemoveColor(3), GIFException);
    m.Clear();
    // With no entries there is no colour 0 to fall back on, so the read has to raise. ADD_FAILURE
    // catches the case where it returns instead.
    try {
        m.ColorAt(0);
        ADD_FAILURE();
    } catch (const GIFException& e) {
        EXPECT_STREQ(e.what(), "Color table is empty");
    }
}

TEST(GifModel, OwnershipAndDetach) {
    TNVGifImage img;
    auto frame = std::make_unique<TGIFSubImage>(&img);
    // Add takes over the unique_ptr, so a plain pointer is kept for the calls that follow.
    TGIFSubImage* f = frame.get();
    img.Images().Add(std::move(frame));
    img.Images().Add(std::make_unique<TGIFSubImage>(&img));
    auto gce = std::make_unique<TGIFGraphicControlExtension>(f);
    // Constructing the control extension with a frame is enough to attach it; the frame reports it
    // before it has been added to the extension list.
    EXPECT_EQ(f->GraphicControlExtension(), gce.get());
    gce->SetTransparent(true);
    EXPECT_TRUE(f->Transparent());
    f->Extensions().Add(std::move(gce));
    f->Extensions().Add(std::make_unique<TGIFCommentExtension>(f));
    // Deleting the control extension must also clear the frame's link to it, or the two checks
    // below would read a destroyed object. The comment extension remains.
    f->Extensions().Delete(0);
    EXPECT_FALSE(f->Transparent());
    EXPECT_EQ(f->GraphicControlExtension(), nullptr);
    EXPECT_EQ(f->Extensions().Count(), 1);
    // Taking a frame out hands it back whole; the list holds one less.
    std::unique_ptr<TGIFItem> out = img.Images().Remove(f);
    EXPECT_EQ(out.get(), f);
    EXPECT_EQ(img.Images().Count(), 1);
    // The frame is no longer in the list, so a second removal yields null. The pointer is still
    // valid because out owns the frame.
    EXPECT_EQ(img.Images().Remove(f), nullptr);
    img.Images().Delete(0);
    EXPECT_TRUE(img.Empty());
}

TEST(GifModel, TransparentIndexOutsideTheMapIsRefused) {
    TNVGifImage img;
    std::vector<std::string> notices;
    img.OnNotice = [&](const TObject*, int, const std::string& m) { notices.push_back(m); };
    TGIFSubImage f(&img);
    f.ColorMap().AppendColor(clRed);
    f.ColorMap().AppendColor(clBlue);
    TGIFGraphicControlExtension gce(&f);
    gce.SetTransparentIndex(1);
    EXPECT_EQ(gce.TransparentIndex(), 1);
    // The frame has two colours, so 2 is one past the last index. The value is reset to 0 with a
    // notice; it does not keep the earlier 1.
    gce.SetTransparentIndex(2);
    EXPECT_EQ(gce.TransparentIndex(), 0);
    EXPECT_EQ(notices, std::vector<std::string>{"Invalid color index"});
    // Disposal and the transparency flag are set one after the other and then both read back, so
    // setting one must leave the other alone.
    gce.SetDisposal(3);
    gce.SetTransparent(true);
    EXPECT_EQ(gce.Disposal(), 3);
    EXPECT_TRUE(gce.IsTransparent());
    // gce is a local that the frame does not own, and it is destroyed before f because locals go
    // in reverse order. Detaching it first leaves f without a pointer to it.
    f.SetGraphicControlExtension(nullptr);
}

namespace {
// Behaves as the built-in comment extension and differs in its class descriptor, so a cast to this
// type tells which registration built the object.
struct UpperComment : TGIFCommentExtension {
    using TGIFCommentExtension::TGIFCommentExtension;
    // The descriptor is a function-local static, so its address is the same on each call. Register
    // and Unregister are both given that address.
    static const TGIFExtensionClass& StaticClass() {
        static const TGIFExtensionClass c{"UpperComment", 0xFE, nullptr,
                                          [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> {
                                              return std::make_unique<UpperComment>(f);
                                          }};
        return c;
    }
    const TGIFExtensionClass& Class() const override { return StaticClass(); }
};
}  // namespace

TEST(GifModel, ALaterRegistrationOfALabelWins) {
    const std::vector<uint8_t> px = CodePacker(2).Codes({4, 1, 2, 3, 0, 1, 2, 3, 0, 5}).Bytes();
    const std::string f = GifMaker(4, 2, 4).Comment("x").Image(0, 0, 4, 2, 2, px).Trailer().Bytes();
    NVGif::ExtensionRegistry().Register(0xFE, &UpperComment::StaticClass());
    Loaded l = load(f);
    // The registry is shared by the whole process. The entry is taken out before the first ASSERT,
    // since a failing ASSERT returns at once and would leave it in place for other tests.
    NVGif::ExtensionRegistry().Unregister(&UpperComment::StaticClass());
    ASSERT_EQ(l.error, "");
    EXPECT_NE(dynamic_cast<UpperComment*>(l.gif->Images().SubImage(0)->Extensions().Extension(0)), nullptr);
    // Loading the same bytes again shows that unregistering took effect: the comment is no longer
    // built as an UpperComment.
    Loaded again = load(f);
    EXPECT_EQ(dynamic_cast<UpperComment*>(again.gif->Images().SubImage(0)->Extensions().Extension(0)), nullptr);
}
