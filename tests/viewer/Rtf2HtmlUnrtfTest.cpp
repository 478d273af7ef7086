// The converter's paragraphs beside those unrtf extracts from the same
// files: hand-written documents in the forms editors write.

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"
#include "tests/viewer/RtfTextSupport.h"
#include "platform/base/RtfDocument.h"
#include "platform/ui/RichEdit.h"
#include "viewer/rtf2html.h"

namespace {

TEST(Rtf2HtmlBesideUnrtf, ParagraphsMatch) {
    if (!orvtest::HaveTool("unrtf")) GTEST_SKIP() << "unrtf is not installed";
    orvtest::TempDir dir;
    int n = 0;
    for (const std::string& doc : orvtest::HandWrittenDocuments()) {
        std::string path = dir.file("doc" + std::to_string(n++) + ".rtf");
        orvtest::WriteFile(path, doc);
        std::string html;
        orv::ConvertRTF(doc, html);
        std::vector<std::string> ours = orvtest::HtmlParagraphs(html);
        std::vector<std::string> theirs = orvtest::UnrtfParagraphs(path);
        ASSERT_FALSE(theirs.empty()) << "unrtf gave nothing for " << doc;
        EXPECT_EQ(ours, theirs) << doc;
    }
}

}  // namespace

namespace {

// Each document shown in the rich edit and saved by it: the editor shows
// what unrtf extracts, and the saved file gives the same paragraphs to
// unrtf and to the converter.
TEST(Rtf2HtmlBesideUnrtf, EditorShowsAndSavesTheSameParagraphs) {
    if (!orvtest::HaveTool("unrtf")) GTEST_SKIP() << "unrtf is not installed";
    orvtest::TempDir dir;
    std::vector<std::string> docs = orvtest::HandWrittenDocuments();
    // One our writer made from scratch: styles, bullets, alignment, text
    // outside ASCII and braces.
    orv::TRtfDocument made;
    made.paragraphs.push_back({{{"Heading", true, false, false}}, orv::TRtfAlign::Centre, false});
    made.paragraphs.push_back({{{"Caf\xC3\xA9 ", false, false, false}, {"{braces}", false, true, false},
                                {" and \\ back", false, false, true}},
                               orv::TRtfAlign::Left, false});
    made.paragraphs.push_back({{{"first item", false, false, false}}, orv::TRtfAlign::Left, true});
    made.paragraphs.push_back({{{"second item", true, false, false}}, orv::TRtfAlign::Left, true});
    made.paragraphs.push_back({{{"right", false, false, false}}, orv::TRtfAlign::Right, false});
    docs.push_back(orv::WriteRtfDocument(made));
    int n = 0;
    for (const std::string& doc : docs) {
        std::string path = dir.file("in" + std::to_string(n) + ".rtf");
        std::string saved = dir.file("saved" + std::to_string(n++) + ".rtf");
        orvtest::WriteFile(path, doc);
        std::vector<std::string> theirs = orvtest::UnrtfParagraphs(path);
        ASSERT_FALSE(theirs.empty()) << doc;

        orv::TRichEdit editor(nullptr);
        orv::TRtfParseResult res = editor.LoadFromFile(path);
        EXPECT_TRUE(res.header);
        EXPECT_EQ(orvtest::Squeezed(editor.Paragraphs()), theirs) << doc;

        editor.SaveToFile(saved);
        EXPECT_EQ(orvtest::UnrtfParagraphs(saved), theirs) << orvtest::ReadFile(saved);
        std::string html;
        orv::ConvertRTF(orvtest::ReadFile(saved), html);
        EXPECT_EQ(orvtest::HtmlParagraphs(html), theirs) << html;
    }
}

}  // namespace
