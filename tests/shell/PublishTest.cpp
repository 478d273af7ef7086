// The publishing outputs: gallery page names, the help project file, and
// (through the list manager) the gallery, help project, printout and mail
// commands on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "shell/NVPublish.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

TEST(GalleryPages, OnePagePerHundredPicturesNumberedWithThePageCountsDigits) {
    struct Row {
        int pictures;
        int pages;
        const char* first;
        const char* last;
    };
    const Row rows[] = {{1, 1, "html_1.htm", "html_1.htm"},     {100, 1, "html_1.htm", "html_1.htm"},
                        {101, 2, "html_1.htm", "html_2.htm"},   {250, 3, "html_1.htm", "html_3.htm"},
                        {1000, 10, "html_01.htm", "html_10.htm"}, {1001, 11, "html_01.htm", "html_11.htm"},
                        {10000, 100, "html_001.htm", "html_100.htm"}};
    for (const Row& r : rows) {
        const TStringList names = GalleryPageNames("html_", r.pictures);
        ASSERT_EQ(names.Count(), r.pages) << r.pictures;
        EXPECT_EQ(names[0], r.first) << r.pictures;
        EXPECT_EQ(names[names.Count() - 1], r.last) << r.pictures;
    }
    EXPECT_EQ(GalleryPageNames("html_", 0).Count(), 0);
    EXPECT_EQ(GalleryPageNames("trip_", 250)[1], "trip_2.htm");
}

TEST(HelpProject, TheProjectFileOfThreeTopicsIsTheHandWrittenOne) {
    TStringList files;
    for (const char* f : {"intro.htm", "second page.htm", "end.htm"}) files.Add(f);
    const TStringList hhp = HelpProjectLines("/docs/My Guide.rtf", files);
    const std::string want =
        "[OPTIONS]\r\n"
        "Compatibility=1.1 or later\r\n"
        "Compiled file=My Guide.chm\r\n"
        "Contents file=My Guide.hhc\r\n"
        "Default Window=deflt\r\n"
        "Default topic=intro.htm\r\n"
        "Display compile progress=No\r\n"
        "Full-text search=Yes\r\n"
        "Index file=My Guide.hhk\r\n"
        "Language=0xc09 English (Australia)\r\n"
        "Title=Orvinel\r\n"
        "\r\n"
        "[WINDOWS]\r\n"
        "deflt=,\"My Guide.hhc\",\"My Guide.hhk\",\"intro.htm\",,,,,,0x2520,,0x3006,[100,100,700,550],,,,,,,0\r\n"
        "\r\n"
        "\r\n"
        "[FILES]\r\n"
        "intro.htm\r\n"
        "second page.htm\r\n"
        "end.htm\r\n";
    EXPECT_EQ(hhp.Text(), want);
}

TEST(HelpProject, NoValueBreaksItsLine) {
    TStringList files;
    files.Add("evil\r\n[OPTIONS]\r\nTitle=x.htm");
    files.Add("ok.htm");
    const TStringList hhp = HelpProjectLines("/docs/a\nb\".rtf", files);
    int options = 0;
    for (int i = 0; i < hhp.Count(); ++i) {
        EXPECT_EQ(hhp[i].find_first_of("\r\n"), std::string::npos) << i;
        if (hhp[i] == "[OPTIONS]") ++options;
    }
    EXPECT_EQ(options, 1);
    EXPECT_EQ(hhp[5], "Default topic=ok.htm");
    EXPECT_EQ(hhp[hhp.Count() - 1], "ok.htm");
    EXPECT_EQ(hhp[13], "deflt=,\"a b'.hhc\",\"a b'.hhk\",\"ok.htm\",,,,,,0x2520,,0x3006,[100,100,700,550],,,,,,,0");
}

}  // namespace
