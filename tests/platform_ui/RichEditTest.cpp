// The rich edit: files in and out, styles through its commands and typed
// text, bad files.

#include <gtest/gtest.h>

#include <QTest>
#include <QTextEdit>

#include "platform/base/Exceptions.h"
#include "platform/base/RtfDocument.h"
#include "platform/ui/RichEdit.h"
#include "tests/support/TestEnv.h"

namespace {

using orv::TRichEdit;
using orv::TRtfAlign;

// Drives the rich edit by key presses, commands and files, then saves its contents as RTF and
// parses them again, so the checks look at paragraphs and runs and not at the widget's own
// formatting. Saving and parsing are thus part of most style checks, and a fault in either shows
// up there too. The file tests go on to plain-text mode and to missing, damaged and very deep
// input.
orv::TRtfDocument ReadBack(const TRichEdit& e) {
    orv::TRtfDocument d;
    orv::ReadRtfDocument(e.SaveRtf(), d);
    return d;
}

TEST(RichEdit, TypedTextTakesTheStylesOfItsCommands) {
    TRichEdit e(nullptr);
    e.SetBounds(0, 0, 300, 200);
    e.Editor()->show();
    QTest::keyClicks(e.Editor(), "plain ");
    // Nothing is selected, so the command sets the style for the text typed next and leaves "plain
    // " as it was.
    e.ToggleBold();
    QTest::keyClicks(e.Editor(), "bold");
    e.ToggleBold();
    QTest::keyClick(e.Editor(), Qt::Key_Return);
    e.SetParagraphAlign(TRtfAlign::Centre);
    e.ToggleUnderline();
    QTest::keyClicks(e.Editor(), "mid");
    EXPECT_TRUE(e.Modified());
    orv::TRtfDocument d = ReadBack(e);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    // The flags after the text are bold, italic and underline, in that order. The space typed
    // before the command stays in the first run.
    EXPECT_EQ(d.paragraphs[0].runs,
              (std::vector<orv::TRtfRun>{{"plain ", false, false, false}, {"bold", true, false, false}}));
    EXPECT_EQ(d.paragraphs[1].align, TRtfAlign::Centre);
    EXPECT_EQ(d.paragraphs[1].runs, (std::vector<orv::TRtfRun>{{"mid", false, false, true}}));
}

TEST(RichEdit, CommandsWorkOnTheSelection) {
    TRichEdit e(nullptr);
    e.LoadRtf("{\\rtf1 one two three\\par second\\par}");
    EXPECT_FALSE(e.Modified());
    // Positions count from 0: "one " takes 0 to 3, so 4 with length 3 is "two".
    e.SetSelStart(4);
    e.SetSelLength(3);
    EXPECT_EQ(e.SelText(), "two");
    e.ToggleItalic();
    EXPECT_TRUE(e.SelItalic());
    // The bullet goes to the whole paragraph holding the selection; the second paragraph must stay
    // without one.
    e.ToggleBullet();
    EXPECT_TRUE(e.ParagraphBullet());
    orv::TRtfDocument d = ReadBack(e);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    EXPECT_TRUE(d.paragraphs[0].bullet);
    EXPECT_FALSE(d.paragraphs[1].bullet);
    // Styling the middle word splits the paragraph into "one ", "two" and " three", so the word is
    // run 1.
    EXPECT_EQ(d.paragraphs[0].runs[1], (orv::TRtfRun{"two", false, true, false}));
    e.ToggleBullet();
    EXPECT_FALSE(ReadBack(e).paragraphs[0].bullet);
    // The selection has outlived the style commands, so this replaces "two"; one Undo then brings
    // it back.
    e.SetSelText("2");
    EXPECT_EQ(e.Paragraphs(), (std::vector<std::string>{"one 2 three", "second"}));
    e.Undo();
    EXPECT_EQ(e.Paragraphs()[0], "one two three");
}

TEST(RichEdit, FilesRoundTripAndPlainTextModeKeepsText) {
    orvtest::TempDir dir;
    TRichEdit e(nullptr);
    orvtest::WriteFile(dir.file("a.rtf"), "{\\rtf1 \\qc\\b Title\\b0\\par body \\'e9\\par}");
    e.LoadFromFile(dir.file("a.rtf"));
    e.SaveToFile(dir.file("b.rtf"));
    orv::TRtfDocument a, b;
    orv::ReadRtfDocument(orvtest::ReadFile(dir.file("a.rtf")), a);
    // The two files are compared as parsed paragraphs, since the saved RTF may be spelled
    // differently and mean the same.
    orv::ReadRtfDocument(orvtest::ReadFile(dir.file("b.rtf")), b);
    EXPECT_EQ(a.paragraphs, b.paragraphs);

    TRichEdit plain(nullptr);
    plain.SetPlainText(true);
    orvtest::WriteFile(dir.file("t.txt"), "{\\rtf1 not read}\r\nline two\r\n");
    plain.LoadFromFile(dir.file("t.txt"));
    // Markup is kept as ordinary text. The final line break yields an empty last paragraph, which
    // is what lets saving write that break again.
    EXPECT_EQ(plain.Paragraphs(), (std::vector<std::string>{"{\\rtf1 not read}", "line two", ""}));
    plain.ToggleBold();  // nothing in plain-text mode
    plain.SaveToFile(dir.file("t2.txt"));
    EXPECT_EQ(orvtest::ReadFile(dir.file("t2.txt")), "{\\rtf1 not read}\r\nline two\r\n");
}

TEST(RichEdit, BadFilesLeaveTheFileAsItWas) {
    orvtest::TempDir dir;
    TRichEdit e(nullptr);
    e.LoadRtf("{\\rtf1 kept\\par}");
    EXPECT_THROW(e.LoadFromFile(dir.file("missing.rtf")), orv::EFOpenError);
    // A failed open raises before the old contents are dropped.
    EXPECT_EQ(e.Paragraphs()[0], "kept");

    // The length is given because the bytes include zeros; built from the literal alone, the
    // string would stop at the first one.
    const std::string junk("\x89PNG\r\n\x1a\n\0\0{{{\\\\", 16);
    orvtest::WriteFile(dir.file("junk.rtf"), junk);
    // Content that is not RTF does not raise. The missing header is reported in the result, and
    // the edit ends up with one empty paragraph.
    EXPECT_FALSE(e.LoadFromFile(dir.file("junk.rtf")).header);
    EXPECT_EQ(e.Paragraphs(), (std::vector<std::string>{""}));
    EXPECT_EQ(orvtest::ReadFile(dir.file("junk.rtf")), junk);

    std::string truncated = "{\\rtf1 {\\b half a docu";
    orvtest::WriteFile(dir.file("cut.rtf"), truncated);
    orv::TRtfParseResult r = e.LoadFromFile(dir.file("cut.rtf"));
    EXPECT_TRUE(r.header);
    // Both the outer group and the bold one are still open when the text ends; what was read up to
    // there is kept.
    EXPECT_EQ(r.unclosed, 2);
    EXPECT_EQ(e.Paragraphs()[0], "half a docu");
    EXPECT_EQ(orvtest::ReadFile(dir.file("cut.rtf")), truncated);

    // 1,048,576 open braces, and the outer group makes one more. A parser calling itself for each
    // brace could run out of stack here, so nesting depth must not cost call depth.
    std::string deep(1 << 20, '{');
    orvtest::WriteFile(dir.file("deep.rtf"), "{\\rtf1 " + deep + "x");
    EXPECT_EQ(e.LoadFromFile(dir.file("deep.rtf")).unclosed, (1 << 20) + 1);
    EXPECT_EQ(e.Paragraphs()[0], "x");
}

}  // namespace
