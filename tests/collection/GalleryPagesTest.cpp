// The gallery pages: index and picture pages compared line by line with
// pages written out by hand from the page rules, the style entries that
// switch captions and picture pages, the page head's tags and keywords, the
// navigation links, template insertion, and hostile names and descriptions.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

using Lines = std::vector<std::string>;

// Compared as exact text, so the trailing blanks inside the strings are part of the expected page,
// and so is the empty last entry, which stands for the blank line after the script. An editor that
// strips blanks at line ends does no harm here, since they sit inside the quotes.
const Lines kScript = {"<SCRIPT Language=\"JavaScript\">",
                       "<!--",
                       "function go(where) { ",
                       "  value = where.options[where.selectedIndex].value; ",
                       "  if (value == \"\") return;   ",
                       "  window.location.href = value;   ",
                       "} ",
                       "//-->",
                       "</SCRIPT>",
                       ""};

// The default colours: 16750849 = 0xFF9901, 16777215, 65535 = 0x00FFFF, 255.
const std::string kBody = "<BODY bgcolor=\"#0199ff\" TEXT=\"#ffffff\" LINK=\"#ffff00\" VLINK=\"#ff0000\">";

// Joins the parts in the order given, so an expected page can be put together from shared blocks
// plus the lines particular to one test.
Lines Cat(std::initializer_list<Lines> parts) {
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The head written when there is no template. It fits only tests with an empty description and no
// keywords, because those settings add DESCRIPTION and KEYWORDS lines after the GENERATOR line.
Lines DefaultHead(const std::string& title) {
    return {"<HTML>", "<HEAD>",
            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"> ",
            "<TITLE>" + title + "</TITLE>", "<Meta Name=\"GENERATOR\" content=\"Orvinel\">"};
}

Lines Comments() {
    Lines l = {"", "<!-- Orvinel was used to create this page -->"};
    // Reads the first character, so the pointer must not be null. With an empty address the second
    // comment line is left out of the expectation.
    if (*tNVEnvironment::ProductWebAddress)
        l.push_back(std::string("<!-- See us at: ") + tNVEnvironment::ProductWebAddress + " -->");
    l.push_back("");
    return l;
}

// Reading through TStringList compares pages by line, so the kind of line end in the saved file is
// not checked here.
Lines FileLines(const std::string& path) {
    TStringList l;
    l.LoadFromFile(path);
    return l.ToVector();
}

Lines ToLines(const TStringList& l) {
    return l.ToVector();
}

// GoogleTest builds a new fixture for each test, so settings, lists and the temporary folder never
// carry over. Results come back in three places: the index page in output, the picture pages as
// files under dir, and the names of written pages in pictures, which is changed in place.
class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.foldername = "html";
        env.imagedir = "images";
        env.thumbdir = "thumbnails";
        env.htmltitle = "My Gallery";
        env.htmldesc = "";
        env.htmlkeys = "";
        env.htmlpikwd = 0;
        // Picture pages are saved in html, the folder above the pictures, and a page whose folder
        // is absent raises EStreamError, so the tree has to stand before Run.
        ASSERT_TRUE(ForceDirectories(dir.file("html/images")));
        ASSERT_TRUE(ForceDirectories(dir.file("html/thumbnails")));
    }
    // Keeps the three lists in step: index i is one picture, its thumbnail and its keywords with
    // the item. No picture file is created, since the tests need only the paths. The item may be
    // null; otherwise it is held as a raw pointer, so the caller must keep it alive until the last
    // Run.
    void AddPicture(const std::string& file, const std::string& keywords, tNVPlayItem* item) {
        pictures.Add(dir.file("html/images/" + file));
        thumbs.Add(dir.file("html/thumbnails/tn_" + file));
        items.AddObject(keywords, item);
    }
    std::unique_ptr<tNVPlayItem> Item(const std::string& name, const std::string& description) {
        auto it = std::make_unique<tNVPlayItem>(&env, "/pics/" + name, nullptr, "General", name);
        it->Description = description;
        return it;
    }
    // The head list is changed by the call as well as pictures, so a second Run in one test starts
    // from what the first one left. Tests that run twice clear output in between.
    void Run(int page = 0) {
        env.makehtml(page, pictures, title, tail, body, head, items, pagenames, output, thumbs);
    }

    orvtest::TempDir dir;
    tNVEnvironment env{nullptr};
    TStringList pictures, thumbs, items, pagenames, output, head, body, tail;
    // Goes into the pages as markup, unescaped, unlike env.htmltitle, which is escaped for the
    // TITLE line.
    std::string title = "<span class=\"class1\">Gallery - ...</span>";
};

}  // namespace

TEST_F(GalleryTest, IndexAndPicturePagesMatchTheHandWrittenPages) {
    auto a = Item("a", "Sunny day");
    // The empty description is deliberate: page b must have no Description line at all, where page
    // a has one.
    auto b = Item("b", "");
    AddPicture("a.jpg", "", a.get());
    AddPicture("b.jpg", "", b.get());
    pagenames.Add("html_1.htm");
    Run();

    // Index and picture pages share this block, as both are written with the same title, colours
    // and script.
    const Lines pageHead = Cat({DefaultHead("My Gallery"), Comments(), kScript, {"</HEAD>", kBody, ""}});
    // On the first page the Previous link stays on a.htm instead of running off the list. Links
    // between picture pages are bare names because the pages sit in one folder, while the index
    // lies one folder up, hence the "../".
    const Lines expectA = Cat({pageHead,
                               {title,
                                "<TABLE width=\"100%\">",
                                "  <TR>",
                                "    <TD width=\"50%\">",
                                "<A  class=\"tcs\" HREF=\"a.htm\">First Page</A>|",
                                "<A class=\"tcs\" HREF=\"a.htm\">Previous Page</A>|",
                                "<A class=\"tcs\" HREF=\"b.htm\">Next Page</A>",
                                "    </TD>",
                                "    <TD> a - Page 1 of 2",
                                "    </TD>",
                                "  </TR>",
                                "</TABLE>",
                                "<A  class=\"tcs\" HREF=\"../html_1.htm\">Back to index</A><br>",
                                "<CENTER><IMG src=\"images/a.jpg\" ALT=\"a.htm\">",
                                "<br><FONT size=\"4\"><em>Description:</em> Sunny day </FONT>",
                                "<CENTER>go to page ",
                                "<SELECT name=\"navigate\" onChange=\"go(this)\">",
                                "  <option selected value=\" \"> </option>",
                                "  <OPTION value=\"a.htm\">a.htm</option>",
                                "  <OPTION value=\"b.htm\">b.htm</option>",
                                "  </SELECT></CENTER>",
                                "</BODY>",
                                "</HTML>"}});
    EXPECT_EQ(FileLines(dir.file("html/a.htm")), expectA);

    // The mirror case: on the last of two pages the Next link stays on b.htm.
    const Lines expectB = Cat({pageHead,
                               {title,
                                "<TABLE width=\"100%\">",
                                "  <TR>",
                                "    <TD width=\"50%\">",
                                "<A  class=\"tcs\" HREF=\"a.htm\">First Page</A>|",
                                "<A class=\"tcs\" HREF=\"a.htm\">Previous Page</A>|",
                                "<A class=\"tcs\" HREF=\"b.htm\">Next Page</A>",
                                "    </TD>",
                                "    <TD> b - Page 2 of 2",
                                "    </TD>",
                                "  </TR>",
                                "</TABLE>",
                                "<A  class=\"tcs\" HREF=\"../html_1.htm\">Back to index</A><br>",
                                "<CENTER><IMG src=\"images/b.jpg\" ALT=\"b.htm\">",
                                "<CENTER>go to page ",
                                "<SELECT name=\"navigate\" onChange=\"go(this)\">",
                                "  <option selected value=\" \"> </option>",
                                "  <OPTION value=\"a.htm\">a.htm</option>",
                                "  <OPTION value=\"b.htm\">b.htm</option>",
                                "  </SELECT></CENTER>",
                                "</BODY>",
                                "</HTML>"}});
    EXPECT_EQ(FileLines(dir.file("html/b.htm")), expectB);

    // The picture entries now name the pages, in the folder above the pictures.
    EXPECT_EQ(pictures[0], dir.file("html/a.htm"));
    EXPECT_EQ(pictures[1], dir.file("html/b.htm"));

    // One index page: no First/Previous/Next and no drop-down.
    const Lines expectIndex = Cat({pageHead,
                                   {title,
                                    "<TABLE width=\"100%\">",
                                    "  <TR>",
                                    "    <TD width=\"50%\">",
                                    "    </TD>",
                                    "    <TD> html_1 - Page 1 of 1",
                                    "    </TD>",
                                    "  </TR>",
                                    "</TABLE>",
                                    "<div class=\"thumb\">",
                                    "      <A class=\"tcs\" HREF=\"html/a.htm\">",
                                    "      <IMG src=\"html/thumbnails/tn_a.jpg\" ALT=\"a\">",
                                    "      <br>a",
                                    "     </A></div>",
                                    "<div class=\"thumb\">",
                                    "      <A class=\"tcs\" HREF=\"html/b.htm\">",
                                    "      <IMG src=\"html/thumbnails/tn_b.jpg\" ALT=\"b\">",
                                    "      <br>b",
                                    "     </A></div>",
                                    "</BODY>",
                                    "</HTML>"}});
    // The index lies above html, so its links and thumbnails carry the "html/" prefix that the
    // picture pages do not need. The caption and ALT text are the file name without its extension.
    EXPECT_EQ(ToLines(output), expectIndex);
}

// Entry 17 switches the caption line under a thumbnail and entry 20 the writing of picture pages.
// Both start off here, then 17 alone is turned on to show that the two are independent.
TEST_F(GalleryTest, CaptionsAndPicturePagesFollowStyleEntries17And20) {
    env.htmlcolors.Put(17, "0");
    env.htmlcolors.Put(20, "0");
    AddPicture("a.jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    Run();
    EXPECT_FALSE(FileExists(dir.file("html/a.htm")));
    // With no page written the entry keeps the picture's own path.
    EXPECT_EQ(pictures[0], dir.file("html/images/a.jpg"));
    const Lines expect =
        Cat({DefaultHead("My Gallery"),
             Comments(),
             kScript,
             {"</HEAD>", kBody, ""},
             {title, "<TABLE width=\"100%\">", "  <TR>", "    <TD width=\"50%\">", "    </TD>",
              "    <TD> html_1 - Page 1 of 1", "    </TD>", "  </TR>", "</TABLE>", "<div class=\"thumb\">",
              "      <A class=\"tcs\" HREF=\"html/a.jpg\">",
              "      <IMG src=\"html/thumbnails/tn_a.jpg\" ALT=\"a\">", "     </A></div>", "</BODY>",
              "</HTML>"}});
    EXPECT_EQ(ToLines(output), expect);

    // Entry 17 on again: the caption line comes back, still no pages.
    env.htmlcolors.Put(17, "1");
    // Drops the first run's lines, so a caption found below can only come from the second run.
    output.Clear();
    Run();
    EXPECT_NE(output.IndexOf("      <br>a"), -1);
    EXPECT_FALSE(FileExists(dir.file("html/a.htm")));
}

// Two pictures against one thumbnail. Two page names are given because a single index page has no
// drop-down anyway, and its absence would then prove nothing.
TEST_F(GalleryTest, DifferentThumbnailCountMeansNoPicturePagesAndNoDropDown) {
    AddPicture("a.jpg", "", nullptr);
    AddPicture("b.jpg", "", nullptr);
    thumbs.Delete(1);
    pagenames.Add("html_1.htm");
    pagenames.Add("html_2.htm");
    Run();
    EXPECT_FALSE(FileExists(dir.file("html/a.htm")));
    EXPECT_EQ(output.IndexOf("<CENTER>go to page "), -1);
    // The second picture has no thumbnail: its image names the folder only.
    EXPECT_NE(output.IndexOf("      <IMG src=\"html/thumbnails/\" ALT=\"b\">"), -1);
}

// The stored list has 18 entries, numbered 0 to 17: four colours, the numbers 1 to 13, and a last
// "1" that turns captions on as entry 17. Entries 18 to 20 are missing, so the picture page
// appears only if a missing entry 20 counts as on, and reading past the end must not throw.
TEST_F(GalleryTest, ShortStoredStyleListUsesDefaultsForMissingEntries) {
    env.htmlcolors.SetCommaText("16750849,16777215,65535,255,1,2,3,4,5,6,7,8,9,10,11,12,13,1");
    AddPicture("a.jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    ASSERT_NO_THROW(Run());
    EXPECT_TRUE(FileExists(dir.file("html/a.htm")));
    EXPECT_NE(output.IndexOf("      <br>a"), -1);
}

TEST_F(GalleryTest, OnlyTheFinalPicturesFolderIsLeftOutOfThePagePath) {
    ASSERT_TRUE(ForceDirectories(dir.file("myimages/html/images")));
    // The lists are filled directly here, which leaves items empty: makehtml has to cope with a
    // picture that has neither keywords nor an item.
    pictures.Add(dir.file("myimages/html/images/a.jpg"));
    thumbs.Add(dir.file("myimages/html/thumbnails/tn_a.jpg"));
    pagenames.Add("html_1.htm");
    Run();
    EXPECT_EQ(pictures[0], dir.file("myimages/html/a.htm"));
    EXPECT_TRUE(FileExists(dir.file("myimages/html/a.htm")));
}

// The folder name in the image link has to come from env.imagedir; a fixed "images" would pass the
// other tests and fail this one.
TEST_F(GalleryTest, PicturePagesUseThePicturesFolderSetting) {
    env.imagedir = "pics";
    ASSERT_TRUE(ForceDirectories(dir.file("html/pics")));
    pictures.Add(dir.file("html/pics/a.jpg"));
    thumbs.Add(dir.file("html/thumbnails/tn_a.jpg"));
    pagenames.Add("html_1.htm");
    Run();
    const Lines page = FileLines(dir.file("html/a.htm"));
    EXPECT_NE(std::find(page.begin(), page.end(), "<CENTER><IMG src=\"pics/a.jpg\" ALT=\"a.htm\">"),
              page.end());
}

// With 105 pictures, p0 to p104, index page 0 covers p0 to p99. The other five get no page, no
// thumbnail block and no changed entry from this call, hence the second page name.
TEST_F(GalleryTest, NoMoreThanAHundredPicturePagesPerCall) {
    for (int i = 0; i < 105; ++i) AddPicture("p" + std::to_string(i) + ".jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    pagenames.Add("html_2.htm");
    Run();
    EXPECT_TRUE(FileExists(dir.file("html/p99.htm")));
    EXPECT_FALSE(FileExists(dir.file("html/p100.htm")));
    EXPECT_EQ(pictures[100], dir.file("html/images/p100.jpg"));
    int blocks = 0;
    // The comparison yields 0 or 1, so the sum counts the thumbnail blocks.
    for (int i = 0; i < output.Count(); ++i) blocks += output[i] == "<div class=\"thumb\">";
    EXPECT_EQ(blocks, 100);
}

// File names, title, description and keywords each carry markup. Text must come out with HTML
// escapes, links with percent encoding, and several checks below look at one name in both forms.
// The names hold no slash, so they remain single file names.
TEST_F(GalleryTest, HostileNamesAndDescriptionsComeOutEscaped) {
    env.htmltitle = "</title><script>alert(1)</script>";
    env.htmldesc = "a \"quoted\" & <b>";
    auto it = Item("x", "<script>alert('x')</script> & \"more\" caf\xC3\xA9");
    const std::string evil = "javascript:alert(1)";
    const std::string odd = "<img onerror='x'> & \"q\" \xC3\xBC";
    // The keywords are comma text: the quotes delimit the second word and are not part of it, so
    // the words are <k> and a&b.
    AddPicture(evil + ".jpg", "<k>,\"a&b\"", it.get());
    AddPicture(odd + ".jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    pagenames.Add(evil + ".htm");
    Run();

    // The page is saved under the raw name; only the links to it are encoded.
    const std::string page = ReadFileBytes(dir.file("html/" + evil + ".htm"));
    const std::string index = output.Text();
    for (const std::string* text : {&page, &index}) {
        // These searches depend on letter case. The writer's own tags are in capitals, such as
        // <SCRIPT and <IMG, so a lower-case match could only have come from the data.
        EXPECT_EQ(text->find("<script>"), std::string::npos);
        EXPECT_EQ(text->find("<b>"), std::string::npos);
        EXPECT_EQ(text->find("<img"), std::string::npos);
        // Only attributes that hold an address are checked. A link starting with "javascript:"
        // would be run by the browser, whereas with the colon as %3A it is a relative file name.
        // The same words in ALT or as option text are harmless and do occur.
        for (const char* attr : {"HREF=\"javascript:", "src=\"javascript:", "value=\"javascript:"})
            EXPECT_EQ(text->find(attr), std::string::npos) << attr;
        EXPECT_NE(text->find("<TITLE>&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;</TITLE>"),
                  std::string::npos);
        EXPECT_NE(text->find("<Meta Name=\"DESCRIPTION\" content=\"a &quot;quoted&quot; &amp; &lt;b&gt;\">"),
                  std::string::npos);
    }
    // The bytes C3 A9 are UTF-8 for U+00E9, which is 233, so the text has &#233;. The numeric form
    // is independent of the page's iso-8859-1 charset.
    EXPECT_NE(page.find("<em>Description:</em> &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; "
                        "&quot;more&quot; caf&#233; </FONT>"),
              std::string::npos);
    EXPECT_NE(
        page.find(
            "<CENTER><IMG src=\"images/javascript%3Aalert%281%29.jpg\" ALT=\"javascript:alert(1).htm\">"),
        std::string::npos);
    EXPECT_NE(page.find("<Meta Name=\"KEYWORDS\" content=\"&lt;k&gt;, a&amp;b\">"), std::string::npos);
    EXPECT_NE(page.find("<OPTION value=\"javascript%3Aalert%281%29.htm\">javascript:alert(1).htm</option>"),
              std::string::npos);
    EXPECT_NE(index.find("<OPTION value=\"javascript%3Aalert%281%29.htm\">"), std::string::npos);
    EXPECT_NE(index.find("HREF=\"html/javascript%3Aalert%281%29.htm\""), std::string::npos);
    // In a link the character U+00FC is encoded as its two UTF-8 bytes, %C3%BC, while the ALT text
    // and caption below use its code point, &#252;.
    EXPECT_NE(index.find("HREF=\"html/%3Cimg%20onerror%3D%27x%27%3E%20%26%20%22q%22%20%C3%BC.htm\""),
              std::string::npos);
    EXPECT_NE(index.find("ALT=\"&lt;img onerror=&#39;x&#39;&gt; &amp; &quot;q&quot; &#252;\""),
              std::string::npos);
    EXPECT_NE(index.find("      <br>&lt;img onerror=&#39;x&#39;&gt; &amp; &quot;q&quot; &#252;"),
              std::string::npos);
}

// The split puts the text before </head> in head, the text from there through the <!Orvinel> tag
// in body, and the rest in tail. Run then places its own lines between body and tail.
TEST_F(GalleryTest, TemplatePartsFrameThePageAndKeepTheirOwnText) {
    env.htmltitle = "T";
    env.htmldesc = "D";
    tNVEnvironment::SplitGalleryTemplate(
        "<html><head>\n<title>Old</title>\n<meta name=\"generator\" "
        "content=\"x\">\n</head>\n<body>\n<h1>Mine</h1>\n"
        "<!Orvinel>\n<p>footer</p>\n</body></html>\n",
        head, body, tail);
    EXPECT_EQ(ToLines(head),
              (Lines{"<html><head>", "<title>Old</title>", "<meta name=\"generator\" content=\"x\">"}));
    EXPECT_EQ(ToLines(body), (Lines{"</head>", "<body>", "<h1>Mine</h1>", "<!Orvinel>"}));
    // The empty first line is the rest of the tag's own line, as the tail starts directly behind
    // the tag and its line break is kept.
    EXPECT_EQ(ToLines(tail), (Lines{"", "<p>footer</p>", "</body></html>"}));

    env.htmlcolors.Put(20, "0");
    AddPicture("a.jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    Run();
    // The template's title and generator lines are replaced where they stand, although their tags
    // are in small letters, and the description is added after them. The comments and script
    // follow before the template's </head>, and the tail takes the place of the closing BODY and
    // HTML lines.
    const Lines expect =
        Cat({{"<html><head>", "<TITLE>T</TITLE>", "<Meta Name=\"GENERATOR\" content=\"Orvinel\">",
              "<Meta Name=\"DESCRIPTION\" content=\"D\">"},
             Comments(),
             kScript,
             {"</head>", "<body>", "<h1>Mine</h1>", "<!Orvinel>", ""},
             {title, "<TABLE width=\"100%\">", "  <TR>", "    <TD width=\"50%\">", "    </TD>",
              "    <TD> html_1 - Page 1 of 1", "    </TD>", "  </TR>", "</TABLE>", "<div class=\"thumb\">",
              "      <A class=\"tcs\" HREF=\"html/a.jpg\">",
              "      <IMG src=\"html/thumbnails/tn_a.jpg\" ALT=\"a\">", "      <br>a", "     </A></div>", "",
              "<p>footer</p>", "</body></html>"}});
    EXPECT_EQ(ToLines(output), expect);

    // A second page reuses the head with its tags replaced, not added again.
    output.Clear();
    env.htmltitle = "T2";
    Run();
    // The four are the template's three head lines plus the DESCRIPTION line that the first run
    // added to this same list. Adding tags again would make the count grow with each page.
    EXPECT_EQ(head.Count(), 4);
    EXPECT_EQ(head[1], "<TITLE>T2</TITLE>");
    EXPECT_EQ(output.IndexOf("<TITLE>T</TITLE>"), -1);
}

TEST_F(GalleryTest, TemplateWithoutTagOrHeadSplitsAsTheCommandExpects) {
    tNVEnvironment::SplitGalleryTemplate("<p>a</p>\n<p>b</p>", head, body, tail);
    EXPECT_EQ(head.Count(), 0);
    EXPECT_EQ(body.Count(), 0);
    EXPECT_EQ(ToLines(tail), (Lines{"<p>a</p>", "<p>b</p>"}));
    // "</HEAD>" in capitals is not the split point (exact match).
    tNVEnvironment::SplitGalleryTemplate("<HEAD></HEAD><!Orvinel>x", head, body, tail);
    EXPECT_EQ(head.Count(), 0);
    EXPECT_EQ(ToLines(body), (Lines{"<HEAD></HEAD><!Orvinel>"}));
    EXPECT_EQ(ToLines(tail), (Lines{"x"}));
}

// Here top is the part that SplitGalleryTemplate returns in body.
TEST_F(GalleryTest, TemplateSplitsTable) {
    struct Row {
        const char* text;
        Lines head, top, tail;
    };
    // The head is cut first, at the first exact </head>, and the tag is looked for only in what
    // follows. In "<!Orvinel>a</head>b<!Orvinel>c" the first tag therefore stays in the head and
    // the second ends the top part. Without a tag the remainder goes to the tail and the top stays
    // empty. Both markers must match in letter case.
    const Row rows[] = {
        {"", {}, {}, {}},
        {"<p>a</p>", {}, {}, {"<p>a</p>"}},                                       // no head, no tag
        {"<h>\n</head><p>a</p>", {"<h>"}, {}, {"</head><p>a</p>"}},              // a head, no tag
        {"<p>a</p><!Orvinel><p>b</p>", {}, {"<p>a</p><!Orvinel>"}, {"<p>b</p>"}}, // a tag, no head
        {"<h></head>x<!Orvinel>y", {"<h>"}, {"</head>x<!Orvinel>"}, {"y"}},
        {"<h></HEAD>x<!Orvinel>y", {}, {"<h></HEAD>x<!Orvinel>"}, {"y"}},         // capitals: no head
        {"<!Orvinel>a</head>b<!Orvinel>c", {"<!Orvinel>a"}, {"</head>b<!Orvinel>"}, {"c"}},  // the tag after the head
        {"a</head></head><!orvinel>", {"a"}, {}, {"</head></head><!orvinel>"}},   // the tag in other letters
    };
    for (const Row& r : rows) {
        tNVEnvironment::SplitGalleryTemplate(r.text, head, body, tail);
        EXPECT_EQ(ToLines(head), r.head) << r.text;
        EXPECT_EQ(ToLines(body), r.top) << r.text;
        EXPECT_EQ(ToLines(tail), r.tail) << r.text;
    }
}

// ---------------------------------------------------------------- page head

TEST_F(GalleryTest, KeywordSourcesFollowTheKeywordSetting) {
    env.htmlkeys = "zeta,alpha";
    struct Case {
        int pikwd;
        std::string content;
    };
    for (const Case& c : {Case{0, "alpha, beta, zeta"}, Case{1, "alpha, beta"}, Case{2, "alpha, zeta"}}) {
        SCOPED_TRACE(c.pikwd);
        env.htmlpikwd = c.pikwd;
        // New lists for each case, because WritePageHead writes its tags into the head list it is
        // given. KEYWORDS is the last of them.
        TStringList lines, h, b;
        env.WritePageHead(0, lines, nullptr, h, b, "beta,alpha", "", "");
        EXPECT_EQ(h[h.Count() - 1], "<Meta Name=\"KEYWORDS\" content=\"" + c.content + "\">");
    }
}

TEST_F(GalleryTest, NavigationLinksOfThreePages) {
    const TStringList names = [] {
        TStringList l;
        for (const char* n : {"p_1.htm", "p_2.htm", "p_3.htm"}) l.Add(n);
        return l;
    }();
    struct Case {
        int index;
        std::string prev, next, where;
    };
    for (const Case& c : {Case{0, "p_1.htm", "p_2.htm", "    <TD> p_1 - Page 1 of 3"},
                          Case{1, "p_1.htm", "p_3.htm", "    <TD> p_2 - Page 2 of 3"},
                          Case{2, "p_2.htm", "p_3.htm", "    <TD> p_3 - Page 3 of 3"}}) {
        SCOPED_TRACE(c.index);
        TStringList lines, h, b;
        env.WritePageHead(c.index, lines, &names, h, b, "", "", "T");
        EXPECT_NE(lines.IndexOf("<A  class=\"tcs\" HREF=\"p_1.htm\">First Page</A>|"), -1);
        EXPECT_NE(lines.IndexOf("<A class=\"tcs\" HREF=\"" + c.prev + "\">Previous Page</A>|"), -1);
        EXPECT_NE(lines.IndexOf("<A class=\"tcs\" HREF=\"" + c.next + "\">Next Page</A>"), -1);
        EXPECT_NE(lines.IndexOf(c.where), -1);
    }
    // Entry 19 off: no links; entry 18 off: no script and no drop-down.
    env.htmlcolors.Put(19, "0");
    env.htmlcolors.Put(18, "0");
    TStringList lines, h, b;
    env.WritePageHead(0, lines, &names, h, b, "", "", "T");
    // Adds to the same lines as the head, so the three searches below cover both calls.
    env.WritePageSelect(0, lines, &names);
    EXPECT_EQ(lines.Text().find("First Page"), std::string::npos);
    EXPECT_EQ(lines.Text().find("SCRIPT"), std::string::npos);
    EXPECT_EQ(lines.Text().find("go to page"), std::string::npos);
}

// In template text "^#" is replaced by the path prefix, here "../". Data must not trigger this, so
// the caret in the title is written as &#94;, its character code, and the marker no longer
// matches.
TEST_F(GalleryTest, PathMarkerBecomesThePrefixButDataNeverDoes) {
    env.htmltitle = "a^#b";
    TStringList lines, h, b;
    b.Add("<img src=\"^#logo.png\">");
    env.WritePageHead(0, lines, nullptr, h, b, "", "../", "");
    EXPECT_NE(lines.IndexOf("<img src=\"../logo.png\">"), -1);
    EXPECT_NE(lines.IndexOf("<TITLE>a&#94;#b</TITLE>"), -1);
}

// The low byte is red and the high byte blue, the reverse of the HTML order. 65280 is 0x00FF00, so
// only green is set, and 16750849 splits into 01, 99 and ff. The quotes belong to the result,
// ready for use as an attribute value.
TEST(GalleryColourTest, ColourNumbersBecomeQuotedHex) {
    struct Case {
        std::string number, text;
    };
    for (const Case& c : {Case{"255", "\"#ff0000\""}, Case{"16750849", "\"#0199ff\""},
                          Case{"0", "\"#000000\""}, Case{"65280", "\"#00ff00\""}}) {
        std::string out;
        tNVEnvironment::HtmlColour(c.number, out);
        EXPECT_EQ(out, c.text) << c.number;
    }
    std::string out;
    EXPECT_THROW(tNVEnvironment::HtmlColour("blue", out), EConvertError);
}

// Entry 2 is the link colour. Text that is not a number is not replaced by a default, as a missing
// entry is: the conversion error passes out through makehtml to the caller.
TEST_F(GalleryTest, BadColourEntryEndsThePageWriting) {
    env.htmlcolors.Put(2, "yellow");
    AddPicture("a.jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    EXPECT_THROW(Run(), EConvertError);
}

// A null item gives an empty string. Otherwise the list's file extension becomes .htm and the path
// is percent-encoded with its slashes kept, while the name is HTML-escaped as link text.
TEST_F(GalleryTest, PlaylistLinkIsEscapedAndEncoded) {
    EXPECT_EQ(tNVEnvironment::getlink(nullptr), "");
    auto it = Item("x", "");
    it->FileName = "/lists/My <List>.zelpl";
    it->Name = "Tom & \"Jerry\"";
    EXPECT_EQ(tNVEnvironment::getlink(it.get()),
              "<A HREF=\"/lists/My%20%3CList%3E.htm\">Tom &amp; &quot;Jerry&quot;</A>");
}

namespace {
// Collects the diagnostic lines in memory so that a test can search them.
struct DiagLines : tNVDiagSink {
    std::vector<std::string> lines;
    void addstring(const std::string& l) override { lines.push_back(l); }
};
}  // namespace

TEST_F(GalleryTest, PicturePagesAreLoggedAndAnUnsavablePageRaises) {
    DiagLines sink;
    env.DiagListbox = &sink;
    env.closing = false;
    AddPicture("a.jpg", "", nullptr);
    AddPicture("b.jpg", "", nullptr);
    pagenames.Add("html_1.htm");
    Run();
    // The sink is a local of this test while env belongs to the fixture and outlives it, so the
    // pointer is taken back before the sink goes.
    env.DiagListbox = nullptr;
    // The logged path is the first picture's own, not the page path that replaces it in pictures.
    EXPECT_NE(
        std::find(sink.lines.begin(), sink.lines.end(), "2 items from " + dir.file("html/images/a.jpg")),
        sink.lines.end());

    // A picture in a folder that is not there: its page cannot be saved.
    TStringList p, t, none;
    // The folder "gone" is never created. makehtml does not make missing folders, so saving the
    // page has to fail.
    p.Add(dir.file("gone/images/c.jpg"));
    t.Add(dir.file("gone/thumbnails/tn_c.jpg"));
    TStringList out;
    EXPECT_THROW(env.makehtml(0, p, title, tail, body, head, none, pagenames, out, t), EStreamError);
    // The entry changes only once its page is saved, so after a failure it still names the picture
    // and not a page that does not exist.
    EXPECT_EQ(p[0], dir.file("gone/images/c.jpg"));
}
