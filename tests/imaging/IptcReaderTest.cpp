// The IPTC reader: dataset lines, the joined list form, the value
// operations, and sections made by exiv2.

#include <gtest/gtest.h>

#include "imaging/NVExif.h"
#include "imaging/NVIptc.h"
#include "imaging/jpegex.h"
#include "platform/base/Streams.h"
#include "tests/imaging/ExifTestSupport.h"
#include "tests/imaging/JpegTestSupport.h"

using namespace orv;
using namespace exiftest;

namespace {

std::string section(const std::string& payload) { return be16(uint32_t(payload.size() + 2)) + payload; }

std::vector<std::string> lines(const std::string& sec) { return TIPTCdata::ParseToStrings(sec)->ToVector(); }

}  // namespace

TEST(IptcReader, LinesAndJoinedList) {
    std::string sec = section(iptcPayload({{2, 0, std::string("\0\4", 2)}, {2, 25, "beach"}, {2, 25, "sun"},
                                           {2, 90, "Perth"}, {2, 200, "mine"}, {1, 90, "envelope"},
                                           {2, 20, "travel"}, {8, 10, "ab"}}));
    EXPECT_EQ(lines(sec), (std::vector<std::string>{"Keywords = beach", "Keywords = sun", "City = Perth",
                                                    "Custom_200 = mine", "SuppCategory = travel",
                                                    "Subfile = ab"}));
    TIPTCdata d(nullptr);
    d.ReadIPTCStrings(sec);
    EXPECT_EQ(d.GetTagValue("keywords"), "beach,sun");
    EXPECT_EQ(d.GetTagValue("CITY"), "Perth");
    EXPECT_EQ(d.GetTagValue("Custom_200"), "mine");
    EXPECT_EQ(d.GetTagValue("ObjectName", "none"), "none");
    EXPECT_EQ(d.Item(d.TagIndexOf("City")).Desc, "City");
    EXPECT_EQ(d.Item(d.TagIndexOf("Custom_200")).Spare, 2);
}

TEST(IptcReader, ScanningRules) {
    // Without the signature the scan starts at position 13.
    EXPECT_EQ(lines(section(iptcPayload({{2, 90, "Perth"}}, false))), (std::vector<std::string>{"City = Perth"}));
    // No dataset marker: nothing.
    EXPECT_TRUE(lines(section(std::string("Photoshop 3.0\0nothing here at all", 34))).empty());
    // A length past the end gives a shorter value and ends the loop.
    std::string cut = section(iptcPayload({{2, 5, "Title"}}));
    cut = cut.substr(0, cut.size() - 2);
    EXPECT_EQ(lines(cut), (std::vector<std::string>{"ObjectName = Tit"}));
    // The extended length form stops the reading.
    std::string ext = std::string("Photoshop 3.0\0", 14) + std::string("\x1C\x02\x05\x80\x04", 5) + "abcd" +
                      std::string("\x1C\x02\x5A\x00\x02", 5) + "xy";
    EXPECT_TRUE(lines(section(ext)).empty());
    // Every prefix of a section reads without going past its end.
    std::string full = section(iptcPayload({{2, 25, "beach"}, {2, 90, "Perth"}}));
    for (size_t n = 0; n <= full.size(); ++n) (void)lines(full.substr(0, n));
}

TEST(IptcReader, ValueOperations) {
    TIPTCdata d(nullptr);
    EXPECT_FALSE(d.HasData());
    EXPECT_EQ(d.SetTagValue("city", "Perth"), 0);
    EXPECT_EQ(d.SetTagValue("City", "Albany"), 0);
    EXPECT_EQ(d.GetTagValue("City"), "Albany");
    EXPECT_EQ(d.SetTagValue("NoSuchName", "x"), -1);
    EXPECT_EQ(d.AddTagValue("Keywords", "a"), 1);
    EXPECT_EQ(d.AddTagValue("Keywords", "b"), 1);
    EXPECT_EQ(d.GetTagValue("Keywords"), "a,b");
    // PutTag gathers the values of the multi-value datasets and replaces
    // those of the others.
    d.PutTag("Keywords", "c");
    EXPECT_EQ(d.GetTagValue("Keywords"), "a,b,c");
    d.PutTag("City", "Perth");
    EXPECT_EQ(d.GetTagValue("City"), "Perth");
    EXPECT_EQ(d.PutTag("Custom_9", "x"), -1);
    d.RemoveTag("city");
    EXPECT_EQ(d.TagIndexOf("City"), -1);
    EXPECT_EQ(d.Count(), 1);
    d.Clear();
    EXPECT_FALSE(d.HasData());
}

// A section written by exiv2 reads back as exiv2 reports it, through the
// metadata reader and through ReadFile.
TEST(IptcReader, SectionsWrittenByExiv2) {
    if (!orvtest::HaveTool("exiv2")) GTEST_SKIP() << "exiv2 missing";
    orvtest::TempDir dir;
    std::string file = dir.file("i.jpg");
    TBitmap b(16, 16);
    b.Fill(clRed);
    TJPEGImage j;
    j.AssignBitmap(b);
    j.SaveToFile(file);
    ASSERT_TRUE(jpegtest::run("exiv2 -M'set Iptc.Application2.ObjectName Harbour' -M'set Iptc.Application2.Keywords beach'"
                              " -M'add Iptc.Application2.Keywords sun' -M'set Iptc.Application2.City Perth' " +
                              jpegtest::q(file)));
    TNVImageData d;
    ASSERT_TRUE(d.ProcessFile(file)) << d.ErrorText;
    ASSERT_NE(d.IptcSection(), nullptr);
    ASSERT_NE(d.Iptc, nullptr);
    EXPECT_EQ(lines(d.IptcBytes()), (std::vector<std::string>{"ObjectName = Harbour", "Keywords = beach",
                                                              "Keywords = sun", "City = Perth"}));
    TIPTCdata* iptc = d.Iptc.get();
    EXPECT_TRUE(iptc->ReadFile(file));
    EXPECT_EQ(d.Iptc.get(), iptc);  // the owner keeps the same store
    EXPECT_EQ(iptc->GetTagValue("Keywords"), "beach,sun");
}
