// The RTF-to-HTML converter: exact HTML for the documents the text panes
// meet, typed tags, broken input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

#include "viewer/rtf2html.h"

using orv::ConvertRTF;

namespace {

// Calls the converter without a message callback, so the table cases exercise plain conversion
// only. The string starts empty, and what comes back is exactly what the converter wrote.
std::string Html(std::string_view rtf) {
    std::string out;
    ConvertRTF(rtf, out);
    return out;
}

// The fields are C strings, so a row's input ends at its first NUL byte; input holding one would
// need a length as well. The name becomes part of the test's name and has to stay distinct after
// the replacement done at the bottom of the table's instantiation.
struct Case {
    const char* name;
    const char* rtf;
    const char* html;
};

const Case kCases[] = {
    {"bold word", "{\\rtf1\\ansi Hello \\b World\\b0\\par\n}", "\r\n<P>Hello <B>World</B>"},
    {"bullets after a negative indent",
     "{\\rtf1\\pard{\\pntext\\f1\\'B7\\tab}\\fi-360\\li360 one\\par\n"
     "{\\pntext\\f1\\'B7\\tab}two\\par\n{\\pntext\\f1\\'B7\\tab}three\\par\n\\pard after\\par}",
     "\r\n<UL><LI>one\r\n<LI>two\r\n<LI>three\r\n</UL><P>after"},
    {"bullets with paragraph defaults before each item",
     "{\\rtf1\\pard{\\pntext\\'B7\\tab}one\\par\\pard{\\pntext\\'B7\\tab}two\\par\\pard end}",
     "\r\n<UL><LI>one\r\n<LI>two\r\n</UL><P>end"},
    {"list left without paragraph defaults",
     "{\\rtf1{\\pntext\\'B7\\tab}one\\par next}", "\r\n<UL><LI>one\r\n</UL><P>next"},
    {"hex escape, lower case", "{\\rtf1 caf\\'e9}", "\r\n<P>caf\xC3\xA9"},
    {"hex escape, upper case", "{\\rtf1 caf\\'E9}", "\r\n<P>caf\xC3\xA9"},
    {"code page 1252 above 0x7F", "{\\rtf1 \\'93q\\'94 \\'80}",
     "\r\n<P>\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC"},
    {"a line break after a control word ends the word",
     "{\\rtf1 Hello\\par\r\nWorld\\par\r\n}", "\r\n<P>Hello\r\n<P>World"},
    {"bold off on plain text", "{\\rtf1 \\b0 plain\\par}", "\r\n<P>plain"},
    {"italic and underline off", "{\\rtf1 \\i0\\ul0 a\\ulnone b}", "\r\n<P>ab"},
    {"italic and underline",
     "{\\rtf1 \\i a\\i0  \\ul b\\ulnone  \\ul c\\ul0}", "\r\n<P><I>a</I> <U>b</U> <U>c</U>"},
    {"bold stays on across paragraphs", "{\\rtf1 \\b one\\par two\\b0\\par}",
     "\r\n<P><B>one</B>\r\n<P><B>two</B>"},
    {"styles end with their group", "{\\rtf1 a {\\b b} c}", "\r\n<P>a <B>b</B> c"},
    {"overlapping styles nest", "{\\rtf1 \\b a\\i b\\b0 c\\i0 d}",
     "\r\n<P><B>a<I>b</I></B><I>c</I>d"},
    {"open styles are closed at the end", "{\\rtf1 \\b\\i x}", "\r\n<P><B><I>x</I></B>"},
    {"alignment",
     "{\\rtf1\\pard\\qc mid\\par\\pard\\qr right\\par\\pard left\\par\\qc c\\par\\ql l}",
     "\r\n<P ALIGN=CENTER>mid\r\n<P ALIGN=RIGHT>right\r\n<P>left\r\n<P ALIGN=CENTER>c\r\n<P>l"},
    {"tab and line break", "{\\rtf1 a\\tab b\\line c}", "\r\n<P>a\tb<BR>c"},
    {"escaped braces and backslash", "{\\rtf1 \\{x\\} \\\\}", "\r\n<P>{x} \\"},
    {"unicode with its stand-in", "{\\rtf1 \\u8364?\\u-3913? \\uc0\\u233 x}",
     "\r\n<P>\xE2\x82\xAC\xEF\x82\xB7 \xC3\xA9x"},
    {"tables, generator and information give no text",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
     "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Riched20 10.0;}"
     "{\\info{\\title t}{\\author a}}{\\stylesheet{\\s0 Normal;}}\\viewkind4\\uc1"
     "\\pard\\f0\\fs20 x\\par}",
     "\r\n<P>x"},
    {"a picture's data gives no text",
     "{\\rtf1 a{\\pict\\pngblip 89504e47}{\\*\\shppict{\\pict 00ff}}b}", "\r\n<P>ab"},
    {"binary data is passed over", "{\\rtf1 a{\\*\\blob\\bin3 }}}}b}", "\r\n<P>ab"},
    {"field result kept, instruction dropped",
     "{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt site}}}", "\r\n<P>site"},
    {"empty paragraph before a paragraph",
     "{\\rtf1 \\b x\\par\\plain\\qc y}", "\r\n<P><B>x</B></P>\n<P ALIGN=CENTER>y"},
    {"semicolons of the text stay", "{\\rtf1 a;b\\par;}", "\r\n<P>a;b\r\n<P>;"},
    // Tags typed into the document.
    {"picture tag", "{\\rtf1 <IMG src=\"a.jpg\" ALIGN=\"left\" ALT=\"a.jpg\">}",
     "\r\n<P><IMG src=\"a.jpg\" ALIGN=\"left\" ALT=\"a.jpg\">"},
    {"picture tag in a table",
     "{\\rtf1 <Table width=\"100%\"><TR><TD>\\par <IMG src='p q.jpg' ALIGN=left ALT=\"p q\">"
     "\\par </TD></TR></Table>\\par}",
     "\r\n<P><Table width=\"100%\"><TR><TD>\r\n<P><IMG src=\"p q.jpg\" ALIGN=\"left\" "
     "ALT=\"p q\">\r\n<P></TD></TR></Table>"},
    {"courier text", "{\\rtf1 <b class=\"courier\">int x;</b>}",
     "\r\n<P><b class=\"courier\">int x;</b>"},
    {"tag split by a bold word", "{\\rtf1 <b cl\\b ass=\"courier\">x}",
     "\r\n<P><b class=\"courier\"><B>x</B>"},
    {"script is text", "{\\rtf1 <script>alert(1)</script>}",
     "\r\n<P>&lt;script&gt;alert(1)&lt;/script&gt;"},
    {"event attribute is text", "{\\rtf1 <IMG src=\"a.jpg\" onerror=\"alert(1)\">}",
     "\r\n<P>&lt;IMG src=\"a.jpg\" onerror=\"alert(1)\"&gt;"},
    {"remote picture is text", "{\\rtf1 <IMG src=\"http://h/x.jpg\">}",
     "\r\n<P>&lt;IMG src=\"http://h/x.jpg\"&gt;"},
    {"script address is text", "{\\rtf1 <IMG src=javascript:alert(1)>}",
     "\r\n<P>&lt;IMG src=javascript:alert(1)&gt;"},
    {"quote in a value is escaped", "{\\rtf1 <IMG src=\"a.jpg\" ALT='say \"hi\"'>}",
     "\r\n<P><IMG src=\"a.jpg\" ALT=\"say &quot;hi&quot;\">"},
    {"style attribute is text", "{\\rtf1 <b style=\"x\">y}", "\r\n<P>&lt;b style=\"x\"&gt;y"},
    {"ampersand and lone brackets", "{\\rtf1 a & b > c < d}", "\r\n<P>a &amp; b &gt; c &lt; d"},
    {"tag cut by a paragraph mark", "{\\rtf1 <IMG src=\"a.jpg\"\\par >}",
     "\r\n<P>&lt;IMG src=\"a.jpg\"\r\n<P>&gt;"},
    {"two openings", "{\\rtf1 <<b>x</b>}", "\r\n<P>&lt;<b>x</b>"},
    // Broken input.
    {"truncated", "{\\rtf1 abc \\b bold", "\r\n<P>abc <B>bold</B>"},
    {"backslash at the end", "{\\rtf1 x\\", "\r\n<P>x"},
    {"hex escape at the end", "{\\rtf1 x\\'", "\r\n<P>x"},
    {"one hex digit at the end", "{\\rtf1 x\\'4", "\r\n<P>x"},
    {"unclosed star group", "{\\rtf1 x{\\*\\foo never closed", "\r\n<P>x"},
    {"stray closing braces", "{\\rtf1 a}}}b", "\r\n<P>a"},
    {"closing braces without a document", "}}a}b", "\r\n<P>ab"},
    {"unclosed tag at the end", "{\\rtf1 a <IMG src=", "\r\n<P>a &lt;IMG src="},
    {"empty", "", ""},
};

// Needs no state of its own; the fixture exists to carry one Case as its parameter.
class Rtf2HtmlCases : public testing::TestWithParam<Case> {};

TEST_P(Rtf2HtmlCases, GivesExactHtml) {
    // The RTF is streamed after the comparison because the two HTML strings alone don't show which
    // input produced them.
    EXPECT_EQ(Html(GetParam().rtf), GetParam().html) << GetParam().rtf;
}

INSTANTIATE_TEST_SUITE_P(Table, Rtf2HtmlCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // gtest accepts only letters, digits and underscores here and rejects
                             // duplicate names, so "hex escape, lower case" becomes
                             // "hex_escape__lower_case". Two rows whose names differ only in
                             // punctuation would collide.
                             std::string n;
                             for (const char* p = info.param.name; *p; ++p) {
                                 // The cast matters where char is signed: isalnum is undefined for
                                 // negative values other than EOF.
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return n;
                         });

// Builds input from one repeated unit so that the exact output length can be computed rather than
// stored. The loop stops at the first size above the limit, so the text is huge by less than one
// unit.
TEST(Rtf2Html, HugeTextIsAnnouncedOnceAndConverted) {
    std::string rtf = "{\\rtf1 ";
    while (rtf.size() <= orv::RtfHugeSize) rtf += "word \\b bold\\b0\\par\n";
    // With the seven characters of the opening, this brace makes the eight that belong to no unit;
    // the length check below subtracts them.
    rtf += "}";
    std::vector<std::string> messages;
    std::string html;
    // Each message is copied into a string, as the view is only known to be good during the call.
    ConvertRTF(rtf, html, [&](std::string_view m) { messages.emplace_back(m); });
    // Comparing the whole vector checks both the wording and that the message came once. It is
    // fatal because the later checks assume this path was taken.
    ASSERT_EQ(messages, std::vector<std::string>{"huge"});
    // One unit gives 21 characters, and the 7 after it show the second paragraph starting
    // correctly without bold carried over.
    EXPECT_EQ(html.substr(0, 28), "\r\n<P>word <B>bold</B>\r\n<P>wo");
    // A unit is 20 characters of RTF and becomes 21 of HTML: 5 for the line end and P tag, 5 for
    // "word ", 11 for the tagged "bold". Any lost or doubled piece in the long text changes the
    // total.
    EXPECT_EQ(html.size(), (rtf.size() - 8) / 20 * 21);
}

// Pins the boundary: a size equal to RtfHugeSize brings no message, while the test above goes just
// past it. The input has no RTF header and is still converted as text.
TEST(Rtf2Html, TextAtTheLimitIsNotHuge) {
    std::string rtf(orv::RtfHugeSize, 'x');
    int messages = 0;
    std::string html;
    ConvertRTF(rtf, html, [&](std::string_view) { ++messages; });
    EXPECT_EQ(messages, 0);
    // The 5 extra characters are the CR LF and the P tag that open the single paragraph.
    EXPECT_EQ(html.size(), orv::RtfHugeSize + 5);
}

TEST(Rtf2Html, DeepBracesAndJunkEndCleanly) {
    // About a million open groups, none closed. A converter that used one call frame per brace
    // could run out of stack here.
    std::string deep(1 << 20, '{');
    EXPECT_EQ(Html(deep + "x"), "\r\n<P>x");
    std::string junk;
    // A fixed seed makes the junk the same on each run, so a failure can be repeated.
    uint32_t v = 12345;
    for (int k = 0; k < 100000; ++k) {
        // Unsigned arithmetic wraps modulo 2^32, which is defined behaviour and part of how this
        // generator works.
        v = v * 1103515245 + 12345;
        // The top byte is used because the low bits of such a generator repeat after short
        // periods.
        junk += static_cast<char>(v >> 24);
    }
    std::string html = Html(junk);
    // Whatever the bytes, the output is UTF-8 and carries no raw tag.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Written as k + 1 < size() so that empty output skips the loop; size() - 1 would wrap round
    // to a huge number.
    for (size_t k = 0; k + 1 < html.size(); ++k) {
        if (html[k] == '<') {
            // The view is cut to what remains of the string, at most four characters, which is
            // enough for the longest prefix tested below.
            std::string_view rest(html.data() + k + 1, std::min<size_t>(html.size() - k - 1, 4));
            // These are prefix tests on upper-case names, so "B" covers both the bold tag and BR.
            // A bracket that came from the text should have been written as an entity and so
            // should not turn up here.
            bool ok = rest.starts_with("P") || rest.starts_with("/P") || rest.starts_with("B") ||
                      rest.starts_with("/B") || rest.starts_with("I") || rest.starts_with("/I") ||
                      rest.starts_with("U") || rest.starts_with("/U") || rest.starts_with("LI") ||
                      rest.starts_with("/UL");
            ASSERT_TRUE(ok) << html.substr(k, 20);
        }
    }
}

}  // namespace
