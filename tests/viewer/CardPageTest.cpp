// Card pages of RTF items: links, body tags, the contents list, closing
// tags, and names that must stay inert and inside the working folder.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/support/TestEnv.h"
#include "viewer/NVCardPage.h"

namespace {

using orv::BuildCardPage;
using orv::tNVCardPageInput;

// What xmllint --html --noout prints for the file (empty: nothing).
std::string Xmllint(const std::string& path) {
    // xmllint reports problems on stderr, so the 2>&1 is what brings them into the result; without
    // it a broken page would compare equal to the empty string. The path sits in single quotes for
    // the shell, so it may hold spaces but no single quote.
    return orvtest::Capture("xmllint --html --noout '" + path + "' 2>&1");
}

// Three items, two of them with quotes, tags or parent folders in their names and titles. SetUp()
// makes the page names of all three first, because BuildCardPage() needs the whole list to link a
// card to its neighbours.
struct ThreeCards : testing::Test {
    const std::vector<std::string> files = {"/data/first.rtf", "b\"q <script>.rtf",
                                            "../../x.rtf"};
    const std::vector<std::string> titles = {"first", "say \"hi\" <script>", "../x & y"};
    std::vector<std::string> pages;
    void SetUp() override {
        for (const std::string& f : files) pages.push_back(orv::CardPageName(f));
    }
    // Fills in card k, counted from 0, while the number shown is k + 1: card 1 reads "2.  ". k
    // indexes files and titles, so it must be below 3.
    tNVCardPageInput Input(size_t k, bool logo) const {
        tNVCardPageInput in;
        in.itemFileName = files[k];
        in.number = std::to_string(k + 1) + ".  ";
        in.title = titles[k];
        in.stylesheet = "style.css";
        in.logo = logo;
        in.first = k == 0;
        // Real RTF bold stands beside HTML typed as text. The typed courier bold is left open, and
        // the check for an added closing tag depends on that.
        in.rtf = "{\\rtf1 Card \\b bold\\b0  text <IMG src=\"p.jpg\" ALIGN=\"left\" ALT=\"p\">\\par "
                 "<b class=\"courier\">code\\par}";
        return in;
    }
};

TEST_F(ThreeCards, PageNamesAreBareAndInert) {
    // The folders of "../../x.rtf" are dropped, the quote and the angle brackets become
    // underscores, and the space is kept.
    EXPECT_EQ(pages, (std::vector<std::string>{"first.htm", "b_q _script_.htm", "x.htm"}));
    for (const char* bad : {"..", "../..", "", ".hidden.rtf", "a\\..\\b.rtf", "/"}) {
        std::string n = orv::CardPageName(bad);
        EXPECT_EQ(n.find('/'), std::string::npos) << bad;
        // Together with the ".htm" ending this also demands a stem: a bare ".htm", the likely
        // result for an empty name, would fail here.
        EXPECT_NE(n[0], '.') << bad;
        EXPECT_TRUE(n.ends_with(".htm")) << bad;
    }
}

TEST_F(ThreeCards, LinksBodyTagsAndClosingTags) {
    auto a = BuildCardPage(Input(0, false), pages);
    auto b = BuildCardPage(Input(1, false), pages);
    auto c = BuildCardPage(Input(2, false), pages);
    // The first card's previous link is itself; the last card's next link
    // is the first.
    EXPECT_NE(a.pageText.find("<a href=\"first.htm\">previous</a> | <a href=\"b_q%20_script_.htm\">next</a>"),
              std::string::npos);
    // The space in the second page name is written as %20 inside links, although the name itself
    // keeps the space.
    EXPECT_NE(c.pageText.find("<a href=\"b_q%20_script_.htm\">previous</a> | <a href=\"first.htm\">next</a>"),
              std::string::npos);
    EXPECT_NE(a.pageText.find("<BODY Background=\"wdlbg.jpg\">"), std::string::npos);
    EXPECT_NE(b.pageText.find("<BODY><hr size=2>"), std::string::npos);
    EXPECT_NE(c.pageText.find("<BODY Background=\"wdlbg.jpg\">"), std::string::npos);
    EXPECT_TRUE(a.pageText.ends_with("</div>\r\n</BODY></HTML>\r\n"));
    // The typed courier tag has no closing tag: one is added.
    EXPECT_NE(a.pageText.find("<b class=\"courier\">code</B></div>"), std::string::npos) << a.pageText;
    // Names stay text.
    EXPECT_EQ(b.pageText.find("<script"), std::string::npos);
    EXPECT_NE(b.pageText.find("<div class=\"tit\">2.  say &quot;hi&quot; &lt;script&gt;</div>"), std::string::npos);
    EXPECT_EQ(b.section.find("<script"), std::string::npos);
    // The positions in contentsLines are part of the check: index 1 holds the name parameter and
    // index 4 the link.
    EXPECT_EQ(b.contentsLines[1], "  <param name=\"Name\" value=\"2.  say &quot;hi&quot; &lt;script&gt;\">");
    EXPECT_EQ(c.contentsLines[4], "  <A HREF=\"x.htm\">../x &amp; y</A><BR> ");

    // Card 1 has a plain body tag by default, so a background here can only come from the input.
    // Its quote must be escaped or it would end the attribute early.
    tNVCardPageInput withBg = Input(1, false);
    withBg.background = "bg\".jpg";
    EXPECT_NE(BuildCardPage(withBg, pages).pageText.find("<BODY Background=\"bg&quot;.jpg\">"), std::string::npos);
}

TEST_F(ThreeCards, ContentsListReplacesTheDocument) {
    tNVCardPageInput in = Input(1, true);
    in.rtf = "{\\rtf1 \\b Index\\par $$$contents$$$\\par}";
    // Each entry is a number and a title; the title is escaped, so typed italics come out as
    // visible text.
    in.contents = {{"1", "first"}, {"2", "<i>second</i>"}, {"3", "third"}};
    auto p = BuildCardPage(in, pages);
    // The body holds the list and nothing else: the bold "Index" around the marker is gone too.
    EXPECT_NE(p.pageText.find("<div class=\"bodytext\">1.  first<br>2.  &lt;i&gt;second&lt;/i&gt;<br>3.  third<br></div>"),
              std::string::npos)
        << p.pageText;
}

TEST_F(ThreeCards, TwoBoldsAndOneEndGetOneEndAppended) {
    tNVCardPageInput in = Input(1, false);
    in.rtf = "{\\rtf1 <b class=\"courier\">a <b class=\"courier\">b</b>}";
    auto p = BuildCardPage(in, pages);
    // Two opened and one closed leaves one to add. The added tag is in capitals, which tells it
    // apart from the typed one.
    EXPECT_NE(p.pageText.find("b</b></B></div>"), std::string::npos) << p.pageText;
}

TEST_F(ThreeCards, PagesParseCleanlyAndStayInTheWorkingFolder) {
    if (!orvtest::HaveTool("xmllint")) GTEST_SKIP() << "xmllint is not installed";
    orvtest::TempDir dir;
    const std::string work = dir.path() + "/mystuff";
    std::filesystem::create_directories(work);
    // Both rounds write the same three page names, so the second overwrites the first and the
    // count below stays 3 rather than 6.
    for (bool logo : {false, true}) {
        for (size_t k = 0; k < files.size(); ++k) {
            auto page = BuildCardPage(Input(k, logo), pages);
            std::string path = orv::WriteCardPage(work, page);
            EXPECT_EQ(std::filesystem::path(path).parent_path(), std::filesystem::path(work));
            EXPECT_EQ(Xmllint(path), "") << page.pageText;
        }
    }
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(work)) n += e.is_regular_file();
    EXPECT_EQ(n, 3u);
    // The third item's name climbs out of its folder; its page must not turn up above the working
    // folder.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.htm"));
}

TEST(CardPage, EmptyPageListGivesNoLinks) {
    tNVCardPageInput in;
    in.itemFileName = "solo.rtf";
    in.title = "solo";
    in.rtf = "{\\rtf1 x}";
    // With no page names there is no neighbour to link to, and the cell for the links stays empty.
    auto p = BuildCardPage(in, {});
    EXPECT_EQ(p.pageText.find("<a href"), std::string::npos);
    EXPECT_NE(p.pageText.find("<table width=\"100%\"><tr><td></td></tr>"), std::string::npos);
}

}  // namespace
