// TIFF writing: the files are accepted by libtiff's tools, decode back to
// the bitmap's pixels in ImageMagick and in our reader, keep every offset
// even and the Software text NUL-terminated; failed writes keep old files.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "imaging/Bmp2Tiff.h"
#include "imaging/ReadTiff.h"
#include "imaging/ReadTiffTags.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "tests/imaging/TiffPngSupport.h"
#include "tests/support/TestEnv.h"

using namespace orv;
using namespace tiffpng;

namespace {

// Writes bitmaps of every kind in kKinds and judges the result three ways: by parsing the bytes
// here, by reading them back with the project's own reader, and by handing the file to libtiff's
// tools and ImageMagick. The parsing helpers know only little-endian files with one directory and
// share no code with the reader, so a mistake common to reader and writer can still be seen. Other
// tests pin exact offsets for small bitmaps, and the last ones cover short writes, a full file and
// the lookup of formats by extension.
bool haveTools() {
    return orvtest::HaveTool("convert") && orvtest::HaveTool("tiffinfo") && orvtest::HaveTool("tiffdump");
}

// The formula differs by channel, so swapped colours or rows show: pixel (4,3) is 164, 201, 156.
// Converting to the wanted format comes last and may change colours, so callers must compare with
// the returned bitmap and not with the formula.
TBitmap picture(TPixelFormat pf, int w, int h) {
    TBitmap bmp(w, h, TPixelFormat::pf24bit);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp.SetPixel(x, y, RGB(x * 41 % 256, y * 67 % 256, (x * y * 13) % 256));
    bmp.SetPixelFormat(pf);
    return bmp;
}

// The check is an EXPECT because GoogleTest's ASSERT macros work only in functions returning void.
std::string bytesOf(const TBitmap& bmp) {
    TMemoryStream m;
    EXPECT_TRUE(WriteTiffStream(m, bmp));
    return m.AsString();
}

// The casts to uint8_t matter where char is signed: a byte 0xFF would otherwise become -1 and set
// all the higher bits.
uint16_t le16(const std::string& s, size_t at) { return uint16_t(uint8_t(s[at]) | (uint8_t(s[at + 1]) << 8)); }
uint32_t le32(const std::string& s, size_t at) { return le16(s, at) | (uint32_t(le16(s, at + 2)) << 16); }

// The value field holds the value itself when it fits in four bytes, and otherwise its offset in
// the file; count and type together decide which.
struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

std::vector<Entry> directory(const std::string& s) {
    std::vector<Entry> v;
    uint32_t at = le32(s, 4);
    uint16_t n = le16(s, at);
    for (uint16_t i = 0; i < n; ++i) {
        // An entry takes 12 bytes and the first follows the two-byte count, so with a directory at
        // 1578 entry 1 starts at 1592.
        size_t e = at + 2 + size_t(i) * 12;
        v.push_back({le16(s, e), le16(s, e + 2), le32(s, e + 4), le32(s, e + 8)});
    }
    EXPECT_EQ(le32(s, at + 2 + size_t(n) * 12), 0u) << "one directory";
    return v;
}

// The result points into the given vector, so the caller must keep that vector in a variable while
// using it. It is null when the tag is absent.
const Entry* find(const std::vector<Entry>& d, uint16_t tag) {
    for (const Entry& e : d)
        if (e.tag == tag) return &e;
    return nullptr;
}

struct Kind {
    const char* name;
    TPixelFormat pf;
    int w, h;
    const char* photometric;  // what tiffinfo says
};

// Odd widths leave the last byte of a row partly filled: 9 pixels take 2 bytes at one bit and 5
// bytes at four bits.
const Kind kKinds[] = {
    {"bilevel", TPixelFormat::pf1bit, 9, 5, "min-is-black"},
    {"palette4_odd_width", TPixelFormat::pf4bit, 9, 4, "palette"},
    {"palette4_width10", TPixelFormat::pf4bit, 10, 3, "palette"},
    {"palette8", TPixelFormat::pf8bit, 7, 6, "palette"},
    {"rgb15", TPixelFormat::pf15bit, 5, 3, "RGB"},
    {"rgb16", TPixelFormat::pf16bit, 5, 3, "RGB"},
    {"rgb24", TPixelFormat::pf24bit, 11, 7, "RGB"},
    {"rgb24_one_pixel", TPixelFormat::pf24bit, 1, 1, "RGB"},
    {"rgb32", TPixelFormat::pf32bit, 6, 4, "RGB"},
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

class TiffWriteKind : public ::testing::TestWithParam<Kind> {};

TEST_P(TiffWriteKind, LibtiffAcceptsItAndItDecodesBack) {
    const Kind& k = GetParam();
    TBitmap bmp = picture(k.pf, k.w, k.h);
    orvtest::TempDir dir;
    const std::string f = dir.file("out.tif");
    ASSERT_TRUE(WriteTiffFile(f, bmp));
    const std::string s = orvtest::ReadFile(f);

    // Even offsets: the directory and every value that lies outside it.
    EXPECT_EQ(le32(s, 4) % 2, 0u);
    for (const Entry& e : directory(s)) {
        // Bytes per value, indexed by TIFF type: BYTE and ASCII take 1, SHORT 2, LONG 4 and
        // RATIONAL 8. Index 0 is no type.
        static const int size[] = {0, 1, 1, 2, 4, 8};
        // Up to four bytes sit in the entry itself and are no offset, so an odd value is fine
        // there. The 64-bit product keeps a large count from wrapping.
        if (e.type < 6 && uint64_t(e.count) * size[e.type] > 4) {
            EXPECT_EQ(e.value % 2, 0u) << "tag " << e.tag;
            EXPECT_LE(uint64_t(e.value) + uint64_t(e.count) * size[e.type], s.size()) << "tag " << e.tag;
        }
    }
    const auto entries = directory(s);
    const Entry* sw = find(entries, 305);
    ASSERT_NE(sw, nullptr);
    EXPECT_EQ(sw->type, 2);
    EXPECT_EQ(sw->count, 11u);
    // The explicit length 11 brings the closing NUL into the comparison; without it the literal
    // would end after ten characters.
    EXPECT_EQ(s.substr(sw->value, 11), std::string("Orvinel v6\0", 11));

    TBitmap back;
    ASSERT_TRUE(ReadTiffFile(f, back));
    ASSERT_EQ(back.Width(), k.w);
    for (int y = 0; y < k.h; ++y)
        for (int x = 0; x < k.w; ++x) ASSERT_EQ(back.GetPixel(x, y), bmp.GetPixel(x, y)) << x << "," << y;

    // The skip stands here and not at the top, so the layout and read-back checks above run even
    // without the tools.
    if (!haveTools()) GTEST_SKIP() << "libtiff tools or ImageMagick missing";
    int rc = 0;
    // With -D tiffinfo also reads the image data, so wrong strips are reported and not just wrong
    // tags.
    const std::string info = Sh("tiffinfo -D " + f + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << info;
    EXPECT_EQ(info.find("Warning"), std::string::npos) << info;
    // Leaving out the first letter matches both Error and error.
    EXPECT_EQ(info.find("rror"), std::string::npos) << info;
    EXPECT_NE(info.find(k.photometric), std::string::npos) << info;
    const std::string dump = Sh("tiffdump " + f + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << dump;
    EXPECT_NE(dump.find("Software (305) ASCII (2) 11<Orvinel v6\\0>"), std::string::npos) << dump;
    ExpectPixels(bmp, Decode(f), k.w, k.h);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TiffWriteKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TiffWrite, EightBitLayout) {
    // Header, colour map at 8 (1536 bytes), resolutions at 1544 and 1552,
    // Software at 1560 (11 bytes with its NUL, one byte of padding), rows at
    // 1572 (6 bytes), directory at 1578: 2 + 15 * 12 + 4 bytes.
    TBitmap bmp(3, 2, TPixelFormat::pf8bit);
    const std::string s = bytesOf(bmp);
    EXPECT_EQ(s.substr(0, 4), std::string("II*\0", 4));
    EXPECT_EQ(le32(s, 4), 1578u);
    EXPECT_EQ(s.size(), 1578u + 2 + 15 * 12 + 4);
    auto d = directory(s);
    ASSERT_EQ(d.size(), 15u);
    EXPECT_EQ(find(d, 320)->value, 8u);
    EXPECT_EQ(find(d, 320)->count, 768u);
    EXPECT_EQ(find(d, 282)->value, 1544u);
    EXPECT_EQ(find(d, 283)->value, 1552u);
    // The resolution is a RATIONAL, numerator then denominator: 877 / 10 = 87.7.
    EXPECT_EQ(le32(s, 1544), 877u);
    EXPECT_EQ(le32(s, 1548), 10u);
    EXPECT_EQ(find(d, 305)->value, 1560u);
    EXPECT_EQ(find(d, 273)->value, 1572u);
    EXPECT_EQ(find(d, 279)->value, 6u);
    // Grey ramp palette entry 200: 200 in both bytes of each value.
    EXPECT_EQ(le16(s, 8 + 2 * 200), 200 * 257);
    // Blue values start after 256 reds and 256 greens of two bytes each, hence 1024. Multiplying
    // by 257 repeats the byte: 200 * 257 = 0xC8C8.
    EXPECT_EQ(le16(s, 8 + 1024 + 2 * 200), 200 * 257);
    EXPECT_EQ(le16(s, 8 + 2 * 255), 0xFFFF);
}

// Without a colour map the resolutions start at 8 and 16. The three bit depths take 24 to 29,
// Software and its padding 30 to 41, and the pixel 42 to 44, so the directory moves from 45 to 46.
TEST(TiffWrite, OnePixelRgbLayout) {
    TBitmap bmp(1, 1);
    bmp.SetPixel(0, 0, RGB(1, 2, 3));
    const std::string s = bytesOf(bmp);
    auto d = directory(s);
    ASSERT_EQ(d.size(), 15u);
    EXPECT_EQ(find(d, 282)->value, 8u);
    EXPECT_EQ(find(d, 283)->value, 16u);
    EXPECT_EQ(find(d, 258)->value, 24u);
    EXPECT_EQ(find(d, 258)->count, 3u);
    EXPECT_EQ(find(d, 305)->value, 30u);
    EXPECT_EQ(find(d, 273)->value, 42u);
    EXPECT_EQ(s.substr(42, 3), "\x01\x02\x03");
    EXPECT_EQ(le32(s, 4), 46u) << "directory moved to an even offset";
    EXPECT_EQ(find(d, 277)->value, 3u);
    EXPECT_EQ(find(d, 284)->value, 1u);
}

TEST(TiffWrite, BilevelAndFourBitRowSizes) {
    TBitmap one(9, 3, TPixelFormat::pf1bit);
    auto d1 = directory(bytesOf(one));
    EXPECT_EQ(d1.size(), 14u);
    EXPECT_EQ(find(d1, 279)->value, 3u * 2) << "two bytes a row";
    EXPECT_EQ(find(d1, 256)->value, 9u);

    TBitmap four(10, 3, TPixelFormat::pf4bit);
    auto d4 = directory(bytesOf(four));
    EXPECT_EQ(find(d4, 256)->value, 10u) << "the whole width is kept";
    // Ten pixels of four bits take 5 bytes, without the padding of bitmap rows in memory. The map
    // has three times 16 values.
    EXPECT_EQ(find(d4, 279)->value, 3u * 5);
    EXPECT_EQ(find(d4, 320)->count, 48u);
}

TEST(TiffWrite, ALightFirstEntryMakesAWhiteIsZeroFile) {
    TBitmap bmp(8, 1, TPixelFormat::pf1bit);
    bmp.SetPalette({clWhite, clBlack});
    // Zero bits select palette entry 0, here white. The writer must record that as photometric 0,
    // or the picture would come back with black and white exchanged.
    bmp.ScanLine(0)[0] = 0x0F;  // four white, four black
    const std::string s = bytesOf(bmp);
    const auto d = directory(s);
    EXPECT_EQ(find(d, 262)->value, 0u);
    TBitmap back;
    TMemoryStream m(s);
    ASSERT_TRUE(ReadTiffStream(m, back));
    EXPECT_EQ(back.GetPixel(0, 0), clWhite);
    EXPECT_EQ(back.GetPixel(7, 0), clBlack);
}

TEST(TiffWrite, WideBitmapsUseLongSizes) {
    // A width of 70000 does not fit in a SHORT, so its type must be LONG (4), while the height of
    // 1 stays a SHORT (3).
    TBitmap bmp(70000, 1, TPixelFormat::pf1bit);
    auto d = directory(bytesOf(bmp));
    EXPECT_EQ(find(d, 256)->type, 4);
    EXPECT_EQ(find(d, 256)->value, 70000u);
    EXPECT_EQ(find(d, 257)->type, 3);
}

TEST(TiffWrite, StreamIsLeftAfterTheHeader) {
    TMemoryStream m;
    ASSERT_TRUE(WriteTiffStream(m, TBitmap(2, 2)));
    // The position ends at 8, the length of the header, and not at the end of the data. A caller
    // who wants to append must seek first.
    EXPECT_EQ(m.Position(), 8);
}

// Writes of up to ten bytes pass, so the 8-byte header would get through, but longer ones store
// half and return that count. No exception comes from the stream, so the writer has to compare the
// counts itself.
class FailingStream : public TMemoryStream {
public:
    int64_t Write(const void* buf, int64_t count) override {
        return TMemoryStream::Write(buf, count > 10 ? count / 2 : count);
    }
};

TEST(TiffWrite, ShortWritesRaise) {
    FailingStream s;
    EXPECT_THROW(WriteTiffStream(s, TBitmap(20, 20)), EWriteError);
}

TEST(TiffWrite, AFailedWriteLeavesTheOldFileWhole) {
    orvtest::TempDir dir;
    const std::string f = dir.file("keep.tif");
    orvtest::WriteFile(f, "old picture");
    EXPECT_FALSE(WriteTiffFile(f, TBitmap()));
    EXPECT_EQ(orvtest::ReadFile(f), "old picture") << "an empty bitmap touches nothing";

    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ kills the process when a file passes the limit. Ignored, it lets the
    // write fail with an error the writer can report.
    auto oldSig = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without privileges. The 100x100
    // picture needs 30000 bytes of pixels and is sure to pass 1000.
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The outcome is kept in a flag so that the limit and the signal handler are restored before
    // any check runs.
    bool raised = false;
    try {
        WriteTiffFile(f, TBitmap(100, 100));
    } catch (const EWriteError&) {
        raised = true;
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldSig);
    EXPECT_TRUE(raised);
    EXPECT_EQ(orvtest::ReadFile(f), "old picture");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left";

    EXPECT_THROW(WriteTiffFile(dir.file("missing/x.tif"), TBitmap(2, 2)), EFCreateError);
}

TEST(TiffFormat, RegisteredByExtension) {
    // The format registry is shared by the whole process, so it is emptied before the test and
    // again at its end.
    ClearFileFormats();
    RegisterTiffFormats();
    orvtest::TempDir dir;
    // The capital letters in the second name check that the extension is matched without regard to
    // case.
    for (const char* name : {"a.tif", "b.TIFF"}) {
        auto g = MakeGraphicForFile(name);
        ASSERT_NE(dynamic_cast<TTiffGraphic*>(g.get()), nullptr);
        g->AssignBitmap(picture(TPixelFormat::pf24bit, 5, 4));
        g->SaveToFile(dir.file(name));
        auto h = MakeGraphicForFile(dir.file(name));
        h->LoadFromFile(dir.file(name));
        EXPECT_EQ(h->ToBitmap()->GetPixel(4, 3), picture(TPixelFormat::pf24bit, 5, 4).GetPixel(4, 3));
    }
    auto g = MakeGraphicForFile("c.tif");
    // The text lacks a TIFF header, so loading must raise and leave the graphic empty.
    TMemoryStream junk(std::string("not a tiff at all"));
    EXPECT_THROW(g->LoadFromStream(junk), EInvalidGraphic);
    EXPECT_TRUE(g->Empty());
    EXPECT_THROW(g->LoadFromFile(dir.file("absent.tif")), EFOpenError);
    EXPECT_FALSE(FileExists(dir.file("absent.tif")));
    ClearFileFormats();
}

}  // namespace
