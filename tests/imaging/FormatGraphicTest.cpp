// The further formats' framework: the shared routines, the checked sizes,
// the base class and the list of registered extensions.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "FormatTestSupport.h"
#include "imaging/NVFormatGraphic.h"
#include "imaging/NVFormats.h"
#include "imaging/NVPcx.h"
#include "imaging/NVPngFormat.h"
#include "imaging/NVTarga.h"
#include "platform/base/BmpCodec.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Gives each test empty registries. There are two, the list behind FileFormatList and the one
// FindFileFormat searches, and both are global to the process, so both are cleared on the way in
// and on the way out.
struct Registry : ::testing::Test {
    void SetUp() override {
        ClearFileFormats();
        FileFormatList().Clear();
    }
    void TearDown() override {
        FileFormatList().Clear();
        ClearFileFormats();
        // Later tests rely on the normal registrations. They come back only after both lists are
        // empty, since registering an extension a second time raises.
        RegisterImagingFormats();
    }
};

// A class is known by the address of its descriptor, so the function-local static matters: each
// call returns the same object, and tests can compare PictureClass with &classB().
const TGraphicClass& classA() {
    static const TGraphicClass c{"A", nullptr, [] { return std::make_unique<TTargaGraphic>(); }};
    return c;
}
const TGraphicClass& classB() {
    static const TGraphicClass c{"B", nullptr, [] { return std::make_unique<TPCXGraphic>(); }};
    return c;
}
// The second member links to the parent descriptor. That link is what lets the removal of class B
// reach this one too.
const TGraphicClass& classBChild() {
    static const TGraphicClass c{"BChild", &classB(), [] { return std::make_unique<TPCXGraphic>(); }};
    return c;
}

}  // namespace

TEST(FormatRoutines, Upsample2xOfATwoByTwoPlane) {
    // 10 20 / 30 40 doubled: new samples are rounded means, the last
    // column pair and the last row repeat.
    std::vector<uint8_t> p(4 * 4, 0);
    // The buffer is already four wide, the doubled width, so the second source row starts at index
    // 4 and not at 2.
    p[0] = 10, p[1] = 20, p[4] = 30, p[5] = 40;
    // Works in place: the small plane sits in the top left corner of a buffer that must have room
    // for the doubled one. The value 25 in the second row is the mean of all four samples.
    Upsample2x(2, 2, 4, p.data());
    const std::vector<uint8_t> want = {10, 15, 20, 20,  //
                                       20, 25, 30, 30,  //
                                       30, 35, 40, 40,  //
                                       30, 35, 40, 40};
    EXPECT_EQ(p, want);
}

TEST(FormatRoutines, Upsample2xOddMeansRoundUp) {
    std::vector<uint8_t> p(6 * 2, 0);
    // The mean of 0 and 1 is 0.5 and must become 1. With a single row there is nothing below to
    // average with, so the second output row is a copy of the first.
    p[0] = 0, p[1] = 1, p[2] = 255;
    Upsample2x(3, 1, 6, p.data());
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 6), (std::vector<uint8_t>{0, 1, 1, 128, 255, 255}));
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 6, p.end()), (std::vector<uint8_t>{0, 1, 1, 128, 255, 255}));
}

TEST(FormatRoutines, ReversalsAndAddPrevious) {
    uint8_t s[4] = {1, 2, 3, 4};
    // The count is in 16-bit units here and in 32-bit units for ReverseLongs, not in bytes.
    ReverseShorts(s, 2);
    EXPECT_EQ(std::vector<uint8_t>(s, s + 4), (std::vector<uint8_t>{2, 1, 4, 3}));
    ReverseLongs(s, 1);
    EXPECT_EQ(std::vector<uint8_t>(s, s + 4), (std::vector<uint8_t>{3, 4, 1, 2}));
    EXPECT_EQ(ReverseLong(0x11223344u), 0x44332211u);

    uint8_t a[4] = {200, 100, 1, 1};
    // Each byte adds the result before it, not the old value: 200 + 100 = 300 wraps to 44, then 45
    // and 46.
    AddPrevious1(a, 4);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 4), (std::vector<uint8_t>{200, 44, 45, 46}));  // wraps at 8 bits
    uint8_t b[6] = {1, 2, 3, 10, 20, 30};
    // Here the count is in pixels. The first stays as it is and each channel adds the same channel
    // of the pixel before.
    AddPrevious3(b, 2);
    EXPECT_EQ(std::vector<uint8_t>(b, b + 6), (std::vector<uint8_t>{1, 2, 3, 11, 22, 33}));
    uint8_t c[8] = {1, 2, 3, 4, 1, 1, 1, 255};
    AddPrevious4(c, 2);
    EXPECT_EQ(std::vector<uint8_t>(c, c + 8), (std::vector<uint8_t>{1, 2, 3, 4, 2, 3, 4, 3}));
}

TEST(FormatRoutines, CheckImageSizeRefusesWhatTheCapRefuses) {
    // A row rounds up to whole bytes: 7 pixels of 4 bits are 28 bits, so 4 bytes, and three rows
    // take 12.
    const TImageSize s = CheckImageSize(7, 3, 4, "X");
    EXPECT_EQ(s.RowBytes, 4u);
    EXPECT_EQ(s.ImageBytes, 12u);
    struct Case {
        uint64_t w, h, bits;
    };
    // The case with two sides of 2^40 has a product of 2^80, which wraps to 0 in 64 bits, so
    // testing the plain product against the cap would miss it.
    for (const Case& c : {Case{0, 5, 8}, Case{5, 0, 8}, Case{65535, 65535, 8}, Case{1u << 30, 1, 8},
                          Case{uint64_t(1) << 40, uint64_t(1) << 40, 8}, Case{4, 4, 0}}) {
        try {
            CheckImageSize(c.w, c.h, c.bits, "TGA");
            ADD_FAILURE() << c.w << "x" << c.h;
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Cannot load image. Invalid or unexpected TGA image format.");
        }
    }
    // The cap itself is still allowed; only sizes above it are refused.
    EXPECT_NO_THROW(CheckImageSize(uint64_t(MaxPicturePixels), 1, 24, "X"));
}

TEST(FormatGraphic, BaseClassAnswersFalseAndClearsTheRecord) {
    TMemoryStream s(std::string(100, 'x'));
    EXPECT_FALSE(TNVFormatGraphic::CanLoadStream(s));
    TTargaGraphic t;
    // The qualified name calls the base version directly and goes round the Targa override.
    EXPECT_FALSE(t.TNVFormatGraphic::ReadProperties(s, 0));
    EXPECT_EQ(t.HeaderInfo().StoredGamma, 1.0f);
    // A file that cannot be opened raises, whereas a stream in an unknown format only answers
    // false.
    EXPECT_THROW(TNVFormatGraphic::CanLoadFile(orvtest::TestHome() + "no-such-file.tga"), EFOpenError);
}

TEST(FormatGraphic, AssignCopiesTheRecordOnlyFromAReader) {
    // A Targa header of 3 x 2 true colour, read into one reader.
    fmttest::Bytes b;
    // Type 2 is uncompressed true colour; then come width 3, height 2, 24 bits and the flag for
    // top row first. The 18 filler bytes are the pixels, 3 x 2 x 3.
    b.u8(0).u8(0).u8(2).u16(0).u16(0).u8(0).u16(0).u16(0).u16(3).u16(2).u8(24).u8(0x20).fill(18, 0x40);
    TTargaGraphic loaded;
    fmttest::LoadBytes<TTargaGraphic>(b.str(), &loaded);
    TPCXGraphic other;
    other.Assign(loaded);
    EXPECT_EQ(other.HeaderInfo().Width, 3u);
    EXPECT_EQ(other.Bitmap().GetPixel(2, 1), RGB(0x40, 0x40, 0x40));

    // This source has no header record, so only the bitmap is replaced. Afterwards HeaderInfo
    // still describes the earlier picture, 3 wide, while the bitmap is 5 wide.
    TBmpGraphic plain;
    plain.AssignBitmap(TBitmap(5, 5));
    other.Assign(plain);
    EXPECT_EQ(other.Bitmap().Width(), 5);
    EXPECT_EQ(other.HeaderInfo().Width, 3u);  // kept
}

TEST_F(Registry, ExtensionsCompareWithoutCaseAndTwiceRaises) {
    TFileFormatList& l = FileFormatList();
    l.RegisterFileFormat("jpg", "JPG images", "", false, classA());
    try {
        l.RegisterFileFormat("JPG", "", "", false, classB());
        ADD_FAILURE();
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Attempt to register JPG twice.");
    }
    EXPECT_EQ(l.IndexOfExtension("Jpg"), 0);
    EXPECT_EQ(l.IndexOfExtension(""), -1);
    EXPECT_EQ(l.IndexOfExtension("png"), -1);
    // An empty extension adds neither an extension nor a class entry.
    l.RegisterFileFormat("", "x", "y", false, classB());  // nothing
    EXPECT_EQ(l.Extensions().size(), 1u);
    EXPECT_EQ(l.IndexOfClass(classB()), -1);
}

TEST_F(Registry, DescriptionsFallBackToTheCommonOneAndKeepIt) {
    TFileFormatList& l = FileFormatList();
    l.RegisterFileFormat("win", "Truevision images", "", false, classA());
    l.RegisterFileFormat("vst", "", "", false, classA());
    l.RegisterFileFormat("tga", "", "Targa", false, classA());
    // Stops the test before the lines below follow a null pointer.
    ASSERT_NE(FindFileFormat("vst"), nullptr);
    EXPECT_EQ(FindFileFormat("vst")->Description, "Truevision images");
    EXPECT_EQ(FindFileFormat("tga")->Description, "Targa");
    ASSERT_EQ(l.Classes().size(), 1u);
    EXPECT_EQ(l.Classes()[0].Description, "Truevision images");  // empty common kept the first
    EXPECT_EQ(l.Classes()[0].ExtensionCount, 3);
    l.RegisterFileFormat("icb", "Other words", "", false, classA());
    EXPECT_EQ(l.Classes()[0].Description, "Other words");  // a later common one replaces it
}

TEST_F(Registry, RemovingByClassTakesEveryExtensionFromBothLists) {
    TFileFormatList& l = FileFormatList();
    l.RegisterFileFormat("a1", "A", "", false, classA());
    l.RegisterFileFormat("b1", "B", "", false, classB());
    l.RegisterFileFormat("a2", "", "", false, classA());
    l.RegisterFileFormat("c1", "C", "", false, classBChild());
    // With an empty extension, every extension of the class is removed and its class entry with
    // them.
    l.RemoveFileFormat("", classA());
    EXPECT_EQ(l.IndexOfExtension("a1"), -1);
    EXPECT_EQ(l.IndexOfExtension("a2"), -1);
    EXPECT_EQ(l.IndexOfClass(classA()), -1);
    EXPECT_EQ(FindFileFormat("a1"), nullptr);
    EXPECT_EQ(FindFileFormat("a2"), nullptr);
    ASSERT_NE(FindFileFormat("b1"), nullptr);
    // The class entries that stay still point right.
    EXPECT_EQ(l.Classes()[l.Extensions()[size_t(l.IndexOfExtension("b1"))].ClassItem].PictureClass, &classB());
    // Unregistering a class also drops the registrations of its descendants.
    l.RemoveFileFormat("b1", classB());
    EXPECT_EQ(FindFileFormat("b1"), nullptr);
    EXPECT_EQ(FindFileFormat("c1"), nullptr);
    EXPECT_EQ(l.IndexOfExtension("c1"), 0);  // the list keeps its own entry
}

TEST_F(Registry, ReplaceMovesAnExtensionToAnotherClass) {
    TFileFormatList& l = FileFormatList();
    l.RegisterFileFormat("x", "A", "", false, classA());
    // The true argument allows the replacement; with false the second registration of the same
    // extension raises.
    l.RegisterFileFormat("x", "B", "", true, classB());
    EXPECT_EQ(l.IndexOfClass(classA()), -1);  // its only extension went
    ASSERT_EQ(l.Classes().size(), 1u);
    EXPECT_EQ(l.Classes()[0].PictureClass, &classB());
    EXPECT_EQ(FindFileFormat("x")->Class, &classB());
}

TEST_F(Registry, StartUpTableOrderAndPing) {
    RegisterImagingFormats();
    const TFileFormatList& l = FileFormatList();
    std::vector<std::string> exts;
    for (const auto& e : l.Extensions()) exts.push_back(e.Extension);
    // The order is part of the check: extensions are listed as they were registered, so moving a
    // call in RegisterImagingFormats changes this table.
    const std::vector<std::string> want = {"bmp",  "jfif", "jpg", "jpe", "jpeg", "rle", "dib", "win",
                                           "vst",  "vda",  "tga", "icb", "tiff", "tif", "fax", "eps",
                                           "pcx",  "pcc",  "scr", "rpf", "rla", "sgi", "rgba", "rgb",
                                           "bw",   "psd",  "pdd", "ppm", "pgm", "pbm", "cel", "pic",
                                           "pcd",  "cut",  "psp", "png", "ping"};
    EXPECT_EQ(exts, want);
    EXPECT_NE(l.IndexOfExtension("ping"), -1);
    EXPECT_EQ(FindFileFormat("vst")->Description, "Truevision images");
    EXPECT_EQ(FindFileFormat("scr")->Description, "Word 5.x screen capture images");
    EXPECT_EQ(FindFileFormat("jpg")->Description, "JPG images");
    EXPECT_NE(dynamic_cast<TPNGGraphic*>(MakeGraphicForFile("/x/y/Photo.PING").get()), nullptr);  // loads as PNG
    EXPECT_NE(dynamic_cast<TTargaGraphic*>(MakeGraphicForFile("a.TGA").get()), nullptr);
    EXPECT_NE(dynamic_cast<TPCXGraphic*>(MakeGraphicForFile("a.pcc").get()), nullptr);

    UnregisterFurtherFormats();
    EXPECT_EQ(FindFileFormat("tga"), nullptr);
    EXPECT_EQ(FindFileFormat("pcx"), nullptr);
    EXPECT_EQ(FindFileFormat("ping"), nullptr);
    EXPECT_EQ(FindFileFormat("eps"), nullptr);  // with its parent class
    EXPECT_NE(FindFileFormat("bmp"), nullptr);  // the system's own reader stays
    EXPECT_TRUE(l.Extensions().empty());
}

namespace {
struct RecordedProgress : IProgress {
    void SetMax(int m) override { max = m; }
    // Keeps every call, repeats included, so the test sees how often progress was reported and not
    // just where it ended.
    void SetPosition(int p) override { positions.push_back(p), pos = p; }
    int Position() const override { return pos; }
    int Max() const override { return max; }
    void SetCaption(const std::string& t) override { captions.push_back(t); }
    bool Cancelled() const override { return false; }
    int max = 0, pos = 0;
    std::vector<int> positions;
    std::vector<std::string> captions;
};
}  // namespace

TEST(FormatGraphic, ProgressIsReportedPerRowAndTheAreaMovesDown) {
    // 2 x 4 grey Targa, raw.
    fmttest::Bytes b;
    // Type 3 is uncompressed grey: 2 wide, 4 high, 8 bits, so the 8 filler bytes are the whole
    // picture.
    b.u8(0).u8(0).u8(3).u16(0).u16(0).u8(0).u16(0).u16(0).u16(2).u16(4).u8(8).u8(0x20).fill(8, 7);
    RecordedProgress p;
    TTargaGraphic g;
    // Has to be set before the load, since the reader reports while it decodes.
    g.Progress = &p;
    fmttest::LoadBytes<TTargaGraphic>(b.str(), &g);
    EXPECT_EQ(p.captions, (std::vector<std::string>{"Preparing...", "", "Transfering...", ""}));
    EXPECT_EQ(p.max, 100);
    // Four rows move the position by 25 each, from 0 to 100.
    EXPECT_EQ(p.positions, (std::vector<int>{0, 0, 25, 50, 75, 100}));
    // The area is a strip one row high that moves down with each row, so after the last row, row
    // 3, it stands at 4, just below the picture.
    EXPECT_EQ(g.ProgressArea, Rect(0, 4, 2, 5));
}
