// The publishing outputs: gallery page names, the help project file, and
// (through the list manager) the gallery, help project, printout and mail
// commands on real files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "collection/NVEnvironment.h"
#include "collection/NVPicture.h"
#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "collection/NVPlayList.h"
#include "collection/NVRepository.h"
#include "imaging/jpegex.h"
#include "platform/base/Dialogs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "platform/ui/BitmapCanvas.h"
#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"
#include "shell/NVListMan.h"
#include "shell/NVListbox1.h"
#include "shell/NVPublish.h"
#include "tests/shell/ShellWorld.h"
#include "tests/support/TestEnv.h"
#include "viewer/NVViewerClasses.h"

using namespace orv;

namespace {

// The rows sit on the edges of two rules. A page holds up to 100 pictures, so 100 give one page
// and 101 give two. The page number is padded with zeros to the digits of the page count, so 1000
// pictures give ten pages and the first one is html_01.htm, while 250 give three and no padding.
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
        // A wrong count ends the test here, because the next two lines index the first and the
        // last name and need a list that is not empty.
        ASSERT_EQ(names.Count(), r.pages) << r.pictures;
        EXPECT_EQ(names[0], r.first) << r.pictures;
        EXPECT_EQ(names[names.Count() - 1], r.last) << r.pictures;
    }
    // No pictures gives an empty list, not one blank page. The prefix is the caller's, and entry 1
    // of the list is page 2.
    EXPECT_EQ(GalleryPageNames("html_", 0).Count(), 0);
    EXPECT_EQ(GalleryPageNames("trip_", 250)[1], "trip_2.htm");
}

// The whole text is compared, so the order of the lines and the blank ones count too. The folder
// and the extension of the given path are dropped: "/docs/My Guide.rtf" gives My Guide.chm, My
// Guide.hhc and My Guide.hhk. The first topic doubles as the default topic.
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
    // Text() ends each line with CR LF, the last one included, so the wanted string ends that way
    // as well.
    EXPECT_EQ(hhp.Text(), want);
}

// Two kinds of bad value are handled differently. A topic name with line breaks in it is left out,
// as it could not name its file any more once changed. In the project's own name the line break
// becomes a space and the double quote an apostrophe, so a, newline, b, quote turns into a b'.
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
    // A second section header would mean that the text of the first topic had got in as lines of
    // its own.
    EXPECT_EQ(options, 1);
    EXPECT_EQ(hhp[5], "Default topic=ok.htm");
    EXPECT_EQ(hhp[hhp.Count() - 1], "ok.htm");
    EXPECT_EQ(hhp[13], "deflt=,\"a b'.hhc\",\"a b'.hhk\",\"ok.htm\",,,,,,0x2520,,0x3006,[100,100,700,550],,,,,,,0");
}

// ---------------------------------------------------------------- the commands


// Runs a command and gives back what it wrote (output and errors).
std::string RunCommand(const std::string& command) { return orvtest::Capture(command + " 2>&1"); }

std::string Quote(const std::string& s) { return orvtest::ShellQuote(s); }

std::string PercentDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs two characters after the percent sign, so %20 at the very end is still
        // decoded and a lone %2 is copied as it stands. The two characters must be hex digits,
        // since std::stoi throws on others.
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            // The loop's own step passes the percent sign and this passes the two digits.
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The publishing commands on files of the temporary folder, with a desktop
// opener that records what it is given.
class Publish : public shelltest::PictureAreaWorld {
protected:
    void configure(tNVEnvironment& e) override { e.Shrinkit = e.Stretchit = e.fillit = false; }
    void SetUp() override {
        PictureAreaWorld::SetUp();
        bin = dir.file("bin");
        ForceDirectories(bin);
        orvtest::WriteScript(bin + "/xdg-open", "printf '%s\\n' \"$@\" >> '" + dir.file("opened") + "'\n");
        // The script's folder comes first in PATH and hides the real xdg-open. The system folders
        // stay behind it, because the tests also run xmllint, identify and xdg-email.
        guard.Set("PATH", bin + ":/usr/bin:/bin");
    }
    // Makes a real JPEG of one colour and an item for it named after the file without its
    // extension. The default is a mid grey with 0x80 in each channel, which the stamp check of the
    // large gallery measures against.
    tNVPlayItem* picture(const std::string& name, int w = 400, int h = 300, TColor c = 0x808080) {
        shelltest::WriteJpeg(dir.file(name), w, h, c);
        return MakeFileItem(tNVFileKind::Picture, env.get(), dir.file(name), list->SubList.get(),
                            ChangeFileExt(name, ""));
    }
    // The text goes into the RTF as it is, so a brace or backslash in it would be read as markup.
    tNVPlayItem* rtf(const std::string& name, const std::string& text) {
        orvtest::WriteFile(dir.file(name), "{\\rtf1\\ansi " + text + "\\par}");
        return MakeFileItem(tNVFileKind::Rtf, env.get(), dir.file(name), list->SubList.get(), ChangeFileExt(name, ""));
    }

    orvtest::EnvGuard guard;
    std::string bin;
};

// Every HREF and src of a page, decoded, resolved from the page's folder.
std::vector<std::string> LinksOf(const std::string& page) {
    // Both attributes are matched in either case, and only values in double quotes are found.
    const std::string text = orvtest::ReadFile(page);
    static const std::regex attr("(?:href|src)=\"([^\"]*)\"", std::regex::icase);
    std::vector<std::string> out;
    // The folder of the page goes in front of each link, so the result is a path that FileExists
    // can test. A link that is not relative to the page becomes a path that does not exist and
    // fails the test.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attr); it != std::sregex_iterator(); ++it)
        out.push_back(ExtractFilePath(page) + PercentDecode((*it)[1].str()));
    return out;
}

TEST_F(Publish, AGalleryOf250PicturesWithHostileNames) {
    // Between them the names hold a space, a double quote, a less-than sign, an ampersand and
    // UTF-8 letters, which must survive in HTML text, in links and as file names. The last literal
    // is cut into pieces because a hex escape takes in all hex digits that follow: without the
    // cut, the c after \xaf would become part of the escape.
    const char* patterns[] = {"beach day %03d.jpg", "say \"cheese\" %03d.jpg", "a<b %03d.jpg", "fish & chips %03d.jpg",
                              "\xc3\x9cn\xc3\xaf" "c\xc3\xb8" "d\xc3\xa9 %03d.jpg"};
    for (int i = 0; i < 250; ++i) {
        char name[64];
        // The number makes each name unique, and i % 5 deals the patterns out evenly, 50 pictures
        // each. Number 0 is beach day 000 and number 3 is fish & chips 003, which are looked up by
        // name below.
        std::snprintf(name, sizeof name, patterns[i % 5], i);
        sel().push_back(picture(name));
    }
    env->htmlusewatermark = true;
    env->watermark = "STAMP";
    env->waterpos = 0;
    // The stamp's margin. The pixel check at the end of the test counts its limits from this 10.
    env->htmlmargin1 = 10;
    env->htmlfontname = "DejaVu Sans";
    env->htmlfontsize = 12;
    env->htmlshadow = true;
    env->initialdir = dir.path();
    // Remembered because the command must leave the border, like the initial folder, as it found
    // it.
    const int margin = env->border;

    // The answers are queued before the command starts, since it asks its questions while it runs,
    // and they must stand in the order in which it asks.
    TScriptedDialogs dialogs;
    dialogs.Plan(mrNo);                                              // no template
    dialogs.PlanText("html");                                        // the working-folder name
    dialogs.PlanText("<span class=\"class1\">Gallery - 2026</span>");  // the page title
    dialogs.PlanText("gal");                                         // the extraction's folder
    lm->GeneralRequest(7);
    // An answer left over would mean that the command stopped early or skipped a question.
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(env->initialdir, dir.path());
    EXPECT_EQ(env->border, margin);
    // Nothing but the template question was a message (no failure).
    for (size_t i = 1; i < dialogs.Log().size(); ++i) EXPECT_NE(dialogs.Log()[i].kind, "message") << dialogs.Log()[i].text;

    const std::string folder = tNVEnvironment::WorkingFolder("gal") + "/";
    for (const char* page : {"html_1.htm", "html_2.htm", "html_3.htm"}) {
        ASSERT_TRUE(FileExists(folder + page)) << page;
        if (orvtest::HaveTool("xmllint")) {
            // RunCommand joins the error output to the normal one, so any complaint of the parser
            // makes this string differ from the empty one.
            EXPECT_EQ(RunCommand("xmllint --html --noout " + Quote(folder + page)), "") << page;
        }
        int links = 0;
        for (const std::string& l : LinksOf(folder + page)) {
            EXPECT_TRUE(FileExists(l)) << page << " names " << l;
            ++links;
        }
        // The floor has to suit the third page too. It holds only 50 of the 250 pictures, and
        // reaches 100 when each brings a thumbnail and a link.
        EXPECT_GE(links, 100) << page;
    }
    // 250 pictures fill two pages of 100 and one of 50, so a fourth page must not appear.
    EXPECT_FALSE(FileExists(folder + "html_4.htm"));
    // A picture page links its picture and the index.
    for (const std::string& l : LinksOf(folder + "html/fish & chips 003.htm")) EXPECT_TRUE(FileExists(l)) << l;

    // Every picture and thumbnail is a JPEG.
    if (orvtest::HaveTool("identify")) {
        for (const char* sub : {"html/images/", "html/thumbnails/"}) {
            // Only the folder is quoted. The pattern stays outside the quotes so that the shell
            // expands it to the files.
            const std::string out = RunCommand("identify -format '%m\\n' " + Quote(folder + sub) + "*.jpg");
            int jpegs = 0;
            // Each file prints its format once, so the number of finds is the number of JPEG
            // files.
            for (size_t at = out.find("JPEG"); at != std::string::npos; at = out.find("JPEG", at + 1)) ++jpegs;
            EXPECT_EQ(jpegs, 250) << sub << out.substr(0, 300);
        }
    }
    // The stamp: changed pixels only in the band at the top left.
    TJPEGImage stamped;
    stamped.LoadFromFile(folder + "html/images/beach day 000.jpg");
    TBitmap& b = stamped.GetBitmap();
    int changed = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            // The picture was plain grey, so one channel is enough to tell whether a pixel
            // changed.
            const TColor c = b.GetPixel(x, y);
            const int d = std::abs(int(c & 0xFF) - 0x80);
            // A difference below 48 is put down to JPEG compression and not to the stamp. The
            // corner left out is three pixels wide and the last three rows high.
            if (d < 48 || (x < 3 && y > b.Height() - 4)) continue;  // the pane's own corner mark
            ++changed;
            // The text must stay within 32 rows and 120 columns of the margin: above row 42 and
            // left of column 130.
            EXPECT_LT(y, 10 + 32) << x << "," << y;
            EXPECT_LT(x, 10 + 120) << x << "," << y;
        }
    // Without this the loop would also pass on a picture that got no stamp at all.
    EXPECT_GT(changed, 30);
    // The last page is opened.
    EXPECT_EQ(lm->RootPlaylist()->Items().back()->FileName, folder + "html_3.htm");
    // The gallery lies in the working folder named by the last answer, so the test clears that
    // folder itself.
    orvtest::RemoveTree(tNVEnvironment::WorkingFolder("gal"));
}

TEST_F(Publish, AGalleryInsideATemplateGoesBesideTheTemplate) {
    sel().push_back(picture("one.jpg", 64, 48));
    sel().push_back(picture("two.jpg", 64, 48));
    const std::string site = dir.file("site");
    ForceDirectories(site);
    // The line <!Orvinel> marks where the gallery goes in. The heading before it and the paragraph
    // after it let the test see that the rest of the page is kept around the pictures.
    orvtest::WriteFile(site + "/page.html",
                       "<html>\n<head>\n<title>Mine</title>\n</head>\n<body>\n<h1>My pictures</h1>\n<!Orvinel>\n"
                       "<p>The end</p>\n</body>\n</html>\n");
    TScriptedDialogs dialogs;
    // With a template the command asks for the document, the folder name and the title, but for no
    // extraction folder, as the output goes beside the template.
    dialogs.Plan(mrYes);
    dialogs.PlanOpen(site + "/page.html");
    dialogs.PlanText("html");
    dialogs.PlanText("Title");
    lm->GeneralRequest(7);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(dialogs.LastOpen().title, "Where is the template document?");
    EXPECT_EQ(env->template_, site + "/page.html");
    const std::string page = site + "/html_1.htm";
    ASSERT_TRUE(FileExists(page));
    const std::string text = orvtest::ReadFile(page);
    EXPECT_NE(text.find("<h1>My pictures</h1>"), std::string::npos);
    EXPECT_NE(text.find("<p>The end</p>"), std::string::npos);
    // The positions in the text show the order: heading, first thumbnail, second thumbnail,
    // closing paragraph.
    EXPECT_LT(text.find("<h1>My pictures</h1>"), text.find("tn_one.jpg"));
    EXPECT_LT(text.find("tn_two.jpg"), text.find("<p>The end</p>"));
    for (const std::string& l : LinksOf(page)) EXPECT_TRUE(FileExists(l)) << l;
}

TEST_F(Publish, CancelAtAnyGalleryQuestionEndsTheCommand) {
    sel().push_back(picture("one.jpg", 64, 48));
    env->initialdir = dir.path();
    // Round 0 cancels the template question, round 1 the folder name and round 2 the title. Each
    // round has its own script, so an answer left from one cannot serve the next.
    for (int cancelAt = 0; cancelAt < 3; ++cancelAt) {
        TScriptedDialogs dialogs;
        if (cancelAt == 0) {
            dialogs.Plan(mrCancel);
        } else {
            dialogs.Plan(mrNo);
            // The second argument says whether the text is confirmed, so in round 1 the name is
            // typed but the question is cancelled.
            dialogs.PlanText("html", cancelAt != 1);
            if (cancelAt == 2) dialogs.PlanText("", false);
        }
        lm->GeneralRequest(7);
        EXPECT_EQ(dialogs.Pending(), 0u) << cancelAt;
        // Wherever the user stops, no gallery folder may be left in the working folder.
        EXPECT_FALSE(DirectoryExists(tNVEnvironment::WorkingFolder("tempz") + "/html")) << cancelAt;
        EXPECT_EQ(env->initialdir, dir.path());
    }
}

TEST_F(Publish, AHelpProjectOfThreeRtfItems) {
    for (const char* n : {"intro.rtf", "middle part.rtf", "end.rtf"}) sel().push_back(rtf(n, std::string("Text of ") + n));
    orvtest::WriteFile(dir.file("nv1.css"), "body {}");
    TScriptedDialogs dialogs;
    // The chosen name gives the base name of the whole set: Guide.hhp, Guide.hhc, Guide.hhk and
    // Guide.htm.
    dialogs.PlanSave(dir.file("Guide.rtf"));
    dialogs.PlanOpen(dir.file("nv1.css"));
    dialogs.Plan(mrNo);  // no logo
    lm->GeneralRequest(2);
    EXPECT_EQ(dialogs.Pending(), 0u);
    EXPECT_EQ(dialogs.LastSave().title, "Save helpfile as");
    // The name offered is the file name of the first selected item.
    EXPECT_EQ(dialogs.LastSave().fileName, "intro.rtf");
    // Only the file name of the style sheet is kept, without its folder.
    EXPECT_EQ(env->css, "nv1.css");
    const std::string want =
        "[OPTIONS]\r\nCompatibility=1.1 or later\r\nCompiled file=Guide.chm\r\nContents file=Guide.hhc\r\n"
        "Default Window=deflt\r\nDefault topic=intro.htm\r\nDisplay compile progress=No\r\nFull-text search=Yes\r\n"
        "Index file=Guide.hhk\r\nLanguage=0xc09 English (Australia)\r\nTitle=Orvinel\r\n\r\n[WINDOWS]\r\n"
        "deflt=,\"Guide.hhc\",\"Guide.hhk\",\"intro.htm\",,,,,,0x2520,,0x3006,[100,100,700,550],,,,,,,0\r\n\r\n\r\n"
        "[FILES]\r\nintro.htm\r\nmiddle part.htm\r\nend.htm\r\n";
    EXPECT_EQ(orvtest::ReadFile(dir.file("Guide.hhp")), want);
    const std::string hhc = orvtest::ReadFile(dir.file("Guide.hhc"));
    // A backward search limited to position 0 finds the text only at the very start, so this means
    // "begins with". The later checks of this form do the same.
    EXPECT_EQ(hhc.rfind("<HTML> \r\n<!--Sitemap 1.0-->\r\n<OBJECT type=\"text/site properties\">\r\n</OBJECT>\r\n<UL>\r\n", 0), 0u);
    // The contents number the topics from 1 in the order of the selection, so the second item is
    // 2.
    EXPECT_NE(hhc.find("<param name=\"Name\" value=\"2.  middle part\">"), std::string::npos);
    EXPECT_NE(hhc.find("</UL>\r\n</HTML>\r\n"), std::string::npos);
    const std::string hhk = orvtest::ReadFile(dir.file("Guide.hhk"));
    EXPECT_EQ(hhk.rfind("<HTML>\r\n<HEAD>\r\n<meta name=\"GENERATOR\" content=\"Orvinel &reg;\">\r\n", 0), 0u);
    EXPECT_NE(hhk.find("</UL>\r\n</BODY></HTML>\r\n"), std::string::npos);
    const std::string htm = orvtest::ReadFile(dir.file("Guide.htm"));
    EXPECT_NE(htm.find("Text of middle part.rtf"), std::string::npos);
    EXPECT_NE(htm.find("</BODY></HTML>"), std::string::npos);
    // The card pages, beside the project, linked in a ring.
    for (const char* page : {"intro.htm", "middle part.htm", "end.htm"}) {
        ASSERT_TRUE(FileExists(dir.file(page))) << page;
        for (const std::string& l : LinksOf(dir.file(page))) EXPECT_TRUE(FileExists(l)) << page << ": " << l;
    }
    // The project is handed to the desktop (which runs the opener on its own).
    for (int i = 0; i < 500 && !FileExists(dir.file("opened")); ++i) QTest::qWait(10);
    // The wait above gives up after 500 turns of 10 ms, about five seconds, and a missing file
    // then ends the test here.
    ASSERT_TRUE(FileExists(dir.file("opened")));
    // The shell creates the file before the script writes to it, so it can exist and still be
    // empty. The pause also gives a second opening time to show up.
    QTest::qWait(50);
    // The exact text means one opening with one argument, the project file.
    EXPECT_EQ(orvtest::ReadFile(dir.file("opened")), dir.file("Guide.hhp") + "\n");
}

TEST_F(Publish, APictureInAHelpProjectBecomesTheBackgroundOfTheCardsAfterIt) {
    sel().push_back(rtf("before.rtf", "first"));
    sel().push_back(picture("paper.jpg", 64, 48, 0x30C0E0));
    sel().push_back(rtf("after.rtf", "second"));
    orvtest::WriteFile(dir.file("nv1.css"), "body {}");
    // The first free-looking name is taken on purpose, by a file that is no picture, so
    // overwriting it would show.
    orvtest::WriteFile(dir.file("background1.jpg"), "the user's own file");
    TScriptedDialogs dialogs;
    dialogs.PlanSave(dir.file("Guide.rtf"));
    dialogs.PlanOpen(dir.file("nv1.css"));
    dialogs.Plan(mrNo);
    lm->GeneralRequest(2);
    EXPECT_EQ(dialogs.Pending(), 0u);
    for (const auto& a : dialogs.Log()) EXPECT_NE(a.text.rfind("unable", 0), 0u) << a.text;
    // A free name beside the project; the file already there is kept.
    EXPECT_EQ(orvtest::ReadFile(dir.file("background1.jpg")), "the user's own file");
    ASSERT_TRUE(FileExists(dir.file("background2.jpg")));
    TJPEGImage bg;
    bg.LoadFromFile(dir.file("background2.jpg"));
    EXPECT_GT(bg.Width(), 0);
    // The background applies from the picture onward. The card before it must not name the file
    // and the card after it must.
    EXPECT_EQ(orvtest::ReadFile(dir.file("before.htm")).find("background2.jpg"), std::string::npos);
    EXPECT_NE(orvtest::ReadFile(dir.file("after.htm")).find("Background=\"background2.jpg\""), std::string::npos);
    // The picture keeps its own file.
    EXPECT_EQ(sel()[1]->FileName, dir.file("paper.jpg"));
    EXPECT_TRUE(FileExists(dir.file("paper.jpg")));
    // Only the RTF items are topics.
    const std::string hhp = orvtest::ReadFile(dir.file("Guide.hhp"));
    // The picture stands between the two texts in the selection but leaves no entry in the file
    // list.
    EXPECT_NE(hhp.find("[FILES]\r\nbefore.htm\r\nafter.htm\r\n"), std::string::npos) << hhp;
}

TEST_F(Publish, APrintoutOfAListAndOneOfItsItemsListsTheItemOnce) {
    // The picture sea is put into this list and is also selected by itself, so the printout can
    // reach it in two ways.
    auto* inner = new tNVPlayItemPL(env.get(), dir.file("inner.zelpl"), list->SubList.get(), "General", "holiday");
    // Keeps the list from asking whether to save it, as the script below holds no answer for that.
    inner->SubList->SaveQuestion = tNVPlayList::sqNeverAsk;
    orvtest::WriteFile(dir.file("sea.jpg"), "x");
    tNVPlayItem* sea = MakeFileItem(tNVFileKind::Picture, env.get(), dir.file("sea.jpg"), inner->SubList.get(), "sea <view>");
    // The name and the description carry characters that HTML reserves. The checks look for them
    // in escaped form.
    sea->Description = "waves & \"sand\"";
    tNVPlayItem* lone = picture("lone.jpg", 8, 8);
    sel().push_back(sea);
    sel().push_back(inner);
    sel().push_back(lone);
    TScriptedDialogs dialogs;
    dialogs.PlanSave(dir.file("Printout.htm"));
    const size_t before = lm->RootPlaylist()->Items().size();
    lm->GeneralRequest(12);
    EXPECT_EQ(dialogs.LastSave().title, "Save printout as html file");
    EXPECT_EQ(dialogs.LastSave().fileName, "Printout");
    const std::string text = orvtest::ReadFile(dir.file("Printout.htm"));
    size_t count = 0;
    for (size_t at = text.find("sea &lt;view&gt;"); at != std::string::npos; at = text.find("sea &lt;view&gt;", at + 1))
        ++count;
    // One find means the item was not listed again inside its list.
    EXPECT_EQ(count, 1u);
    EXPECT_NE(text.find("waves &amp; &quot;sand&quot;"), std::string::npos);
    EXPECT_NE(text.find("<B>holiday</B>"), std::string::npos);
    EXPECT_NE(text.find(">lone<"), std::string::npos);
    EXPECT_EQ(text.rfind("<HTML>\r\n<HEAD>\r\n<meta name=\"GENERATOR\" content=\"Orvinel &reg;\">\r\n</HEAD><BODY><TABLE WIDTH=100%>\r\n", 0), 0u);
    EXPECT_NE(text.find("</TABLE></FONT>\r\n<hr size=1>\r\n<FONT FACE=\"Arial\" SIZE=\"1\">\r\nCreated by \r\n"), std::string::npos);
    EXPECT_NE(text.find("<hr size=1>\r\n</FONT></BODY></HTML>\r\n"), std::string::npos);
    // One new item at the end of the root playlist (the contents may put
    // thumbnail pages before it).
    int externals = 0;
    // The comparison counts as 1 or 0, so the sum is the number of items with that tag.
    for (tNVPlayItem* i : lm->RootPlaylist()->Items()) externals += i->TypeTag == "rm";
    EXPECT_EQ(externals, 1);
    // The list must have grown, or the last item would be an old one.
    ASSERT_GT(lm->RootPlaylist()->Items().size(), before);
    tNVPlayItem* made = lm->RootPlaylist()->Items().back();
    EXPECT_EQ(made->TypeTag, "rm");
    EXPECT_EQ(made->Name, "Printout");
    EXPECT_EQ(made->FileName, dir.file("Printout.htm"));
}

// The e-mail command: the real xdg-email, a fake mail client as the
// desktop's mailto handler.
TEST_F(Publish, EmailAttachesTheWorkingFolderCopies) {
    if (!orvtest::HaveTool("xdg-email")) GTEST_SKIP() << "xdg-email missing";
    sel().push_back(picture("red sea.jpg", 64, 48, 0x0000FF));
    sel().push_back(picture("café.jpg", 64, 48, 0x00FF00));
    orvtest::UseFakeMailClient(dir.path(), guard, dir.file("got"));
    // Nothing is planned, because the command should run without a question. Whatever lands in the
    // log is reported as a failure with its text.
    TScriptedDialogs dialogs;
    lm->GeneralRequest(24);
    for (const auto& a : dialogs.Log()) ADD_FAILURE() << a.kind << ": " << a.text;
    const std::string got = orvtest::ReadFile(dir.file("got"));
    ASSERT_EQ(got.rfind("mailto:?", 0), 0u) << got;
    // A value ends at the next ampersand or at the line end, so it must be percent-encoded inside
    // the address and is decoded afterwards.
    static const std::regex attach("attach=([^&\n]*)");
    std::vector<std::string> files;
    for (auto it = std::sregex_iterator(got.begin(), got.end(), attach); it != std::sregex_iterator(); ++it)
        files.push_back(PercentDecode((*it)[1].str()));
    // The checks at the end index both entries, so another count ends the test here.
    ASSERT_EQ(files.size(), 2u) << got;
    const std::string working = tNVEnvironment::WorkingFolder("tempz") + "/";
    for (const std::string& f : files) {
        // The attachments must be copies in the working folder, not the selected files themselves.
        EXPECT_EQ(f.rfind(working, 0), 0u) << f;
        EXPECT_TRUE(FileExists(f)) << f;
        TJPEGImage j;
        EXPECT_NO_THROW(j.LoadFromFile(f)) << f;
    }
    // The files come in the order of the selection, and the space and the accented letter of their
    // names survive the way through the mail address.
    EXPECT_NE(files[0].find("red sea"), std::string::npos);
    EXPECT_NE(files[1].find("café"), std::string::npos);
}

}  // namespace
