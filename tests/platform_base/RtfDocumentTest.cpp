// The rich edit's document read from RTF and written back.

#include <gtest/gtest.h>

#include "platform/base/RtfDocument.h"

namespace {

using orv::TRtfAlign;
using orv::TRtfDocument;
using orv::TRtfParagraph;
using orv::TRtfRun;

TRtfDocument Read(std::string_view rtf) {
    TRtfDocument d;
    orv::ReadRtfDocument(rtf, d);
    return d;
}

TEST(RtfDocument, ReadsParagraphsRunsAlignmentAndBullets) {
    // The input packs one feature into each paragraph. The bullets come as `\pntext` groups, whose
    // symbol and tab must show up as the bullet flag and not as text.
    TRtfDocument d = Read(
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Verdana;}{\\f1 Symbol;}}\\pard\\qc Title "
        "{\\b bold {\\i both}} x\\par\\pard{\\pntext\\f1\\'B7\\tab}\\fi-360 one\\par"
        "{\\pntext\\f1\\'B7\\tab}t\\ul wo\\ulnone\\par\\pard\\qr a\\tab b\\line c\\par\\par}");
    EXPECT_EQ(d.fontName, "Verdana");
    // Five `\par` words make five paragraphs. The closing brace after the last one does not add a
    // sixth.
    ASSERT_EQ(d.paragraphs.size(), 5u);
    const TRtfParagraph& t = d.paragraphs[0];
    EXPECT_EQ(t.align, TRtfAlign::Centre);
    EXPECT_FALSE(t.bullet);
    // A closing brace brings back the outer formatting, so " x" is plain without any `\b0`. The
    // blank right after `\b` ends the control word and is dropped, while the one after the braces
    // is text.
    EXPECT_EQ(t.runs, (std::vector<TRtfRun>{{"Title ", false, false, false},
                                            {"bold ", true, false, false},
                                            {"both", true, true, false},
                                            {" x", false, false, false}}));
    EXPECT_TRUE(d.paragraphs[1].bullet);
    EXPECT_EQ(d.paragraphs[1].Text(), "one");
    EXPECT_TRUE(d.paragraphs[2].bullet);
    EXPECT_EQ(d.paragraphs[2].runs.size(), 2u);
    EXPECT_EQ(d.paragraphs[3].align, TRtfAlign::Right);
    EXPECT_EQ(d.paragraphs[3].Text(), "a\tb\u2028c");
    EXPECT_TRUE(d.paragraphs[4].runs.empty());
}

TEST(RtfDocument, WrittenDocumentReadsBackTheSame) {
    TRtfDocument d;
    d.fontName = "DejaVu Sans";
    TRtfParagraph p;
    p.align = TRtfAlign::Centre;
    p.runs = {{"Caf\xC3\xA9 {x} \\ \xE2\x82\xAC \xD0\x96 \xF0\x9F\x98\x80", false, false, false},
              {" bold", true, false, false},
              {"\tall\u2028three", true, true, true},
              {" <b class=\"courier\">c</b>", false, false, true}};
    d.paragraphs.push_back(p);
    d.paragraphs.push_back(TRtfParagraph{});
    TRtfParagraph b;
    b.bullet = true;
    // A blank at the start of a run could be taken for the one that ends the control word before
    // it, so it has to survive the round trip.
    b.runs = {{" leading blank", false, true, false}};
    d.paragraphs.push_back(b);
    std::string rtf = orv::WriteRtfDocument(d);
    // The loop variable is unsigned because a signed char would turn bytes from 0x80 up negative
    // and let them pass.
    for (unsigned char c : rtf) ASSERT_LT(c, 0x80) << "the file is 7-bit";
    TRtfDocument again;
    orv::TRtfParseResult res = orv::ReadRtfDocument(rtf, again);
    EXPECT_TRUE(res.header);
    EXPECT_EQ(res.unclosed, 0);
    EXPECT_EQ(again, d);
}

TEST(RtfDocument, ControlCharactersFromUnicodeEscapesAreNotText) {
    // Each `?` is the substitute for readers without Unicode and is skipped. Codes 0 and 10
    // vanish, and 10 starts no new paragraph; 9 stays as a tab.
    TRtfDocument d = Read("{\\rtf1 a\\u0?\\u10?b\\u9?c}");
    ASSERT_EQ(d.paragraphs.size(), 1u);
    EXPECT_EQ(d.paragraphs[0].Text(), "ab\tc");
}

}  // namespace
