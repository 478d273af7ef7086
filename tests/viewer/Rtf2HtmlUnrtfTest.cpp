// The converter's paragraphs beside those unrtf extracts from the same
// files: hand-written documents in the forms editors write.

#include <gtest/gtest.h>

#include "tests/support/TestEnv.h"
#include "tests/viewer/RtfTextSupport.h"
#include "viewer/rtf2html.h"

namespace {

const char* const kDocuments[] = {
    // A current word processor's output.
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
    "Calibri;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276"
    "\\slmult1\\f0\\fs22\\lang9 Hello \\b World\\b0\\par\r\nSecond line with caf\\'e9 and \\i "
    "italic\\i0  text.\\par\r\n}\r\n",
    // An older rich edit's output.
    "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
    "Symbol;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033\\pard\\plain\\f0\\fs20 First "
    "paragraph\\par\\pard\\qc\\plain\\f0\\fs20\\b Centred title\\plain\\f0\\fs20 \\par\\pard\\plain"
    "\\f0\\fs20 Escapes \\{ \\} \\\\ done\\par}",
    // Bullets.
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn"
    "\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 apples\\par{\\pntext\\f1\\'B7\\tab}"
    "pears\\par\\pard After the list.\\par}",
    // Groups, a field, line breaks after words, text that looks like markup.
    "{\\rtf1 Plain {\\b bold {\\i both}} tail\\par {\\field{\\*\\fldinst HYPERLINK "
    "\"http://x\"}{\\fldrslt link text}}\\par\nAlpha\\par\nBeta <script>x</script> & more\\par\n"
    "{\\*\\userprops not text}Last one; with a semicolon\\par}",
};

TEST(Rtf2HtmlBesideUnrtf, ParagraphsMatch) {
    if (!orvtest::HaveTool("unrtf")) GTEST_SKIP() << "unrtf is not installed";
    orvtest::TempDir dir;
    int n = 0;
    for (const char* doc : kDocuments) {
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
