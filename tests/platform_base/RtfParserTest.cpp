// The RTF syntax reader: what reaches its sink from the tables, the text and
// broken input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/RtfParser.h"

namespace {

// Puts text, words and groups into one string, so a test checks their order as well as their
// content. The blank after each word is added here and does not come from the input. Fonts and
// colours are kept apart, which shows that table entries do not leak into the text.
struct Recorder : orv::TRtfSink {
    std::string events;  // text as is, words as "\name[param]", groups as { }
    std::vector<std::pair<int, std::string>> fonts;
    std::vector<std::string> colours;
    void RtfText(std::string_view t) override { events += t; }
    void RtfWord(std::string_view w, bool has, int32_t p) override {
        events += "\\";
        events += w;
        // Keeps a word without a number apart from one with 0: `\b` turns bold on, `\b0` turns it
        // off.
        if (has) events += std::to_string(p);
        events += ' ';
    }
    void RtfGroup(bool open) override { events += open ? '{' : '}'; }
    void RtfFont(int32_t n, std::string_view name) override { fonts.emplace_back(n, name); }
    void RtfColour(int r, int g, int b) override {
        // Seven characters and the terminating zero fit exactly, as long as each part is within 0
        // to 255.
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
        colours.emplace_back(buf);
    }
};

TEST(RtfParser, TablesGoToTheirOwnCalls) {
    Recorder r;
    std::string longName(80, 'n');
    auto res = orv::TRtfParser(r).Parse(
        "  {\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f3\\fnil{\\*\\panose 0000}Sym bol;}"
        "{\\f4 " + longName + ";}}{\\colortbl ;\\red255\\green0\\blue16;\\red\\green1\\blue2;}x}");
    EXPECT_TRUE(res.header);
    EXPECT_EQ(res.unclosed, 0);
    ASSERT_EQ(r.fonts.size(), 3u);
    EXPECT_EQ(r.fonts[0], std::make_pair(0, std::string("Arial")));
    EXPECT_EQ(r.fonts[1], std::make_pair(3, std::string("Sym bol")));
    // Of the 80 letters given, the parser passes on the first 63.
    EXPECT_EQ(r.fonts[2].second, std::string(63, 'n'));
    // The empty first entry of the table is not reported. `\red` without a number counts as 255,
    // hence FF in the second colour.
    EXPECT_EQ(r.colours, (std::vector<std::string>{"#FF0010", "#FF0102"}));
    // The braces of the two tables still arrive, but nothing from inside them does. The blanks
    // before the first brace are dropped.
    EXPECT_EQ(r.events, "{\\rtf1 {}{}x}");
}

TEST(RtfParser, ControlWordsAreLettersAndASignedNumber) {
    Recorder r;
    orv::TRtfParser(r).Parse("\\fi-360\\li720 a\\par\r\nb\\b0c\\x-y\\f99999999999 z\\\r\nq");
    // A minus sign without a digit is text, so `\x-y` gives the word x and then "-y". A number too
    // large for 32 bits is held at 2147483647. A bare line break is ignored, but one after a
    // backslash means `\par`.
    EXPECT_EQ(r.events, "\\fi-360 \\li720 a\\par b\\b0 c\\x -y\\f2147483647 z\\par q");
}

TEST(RtfParser, CodePagesAndUnicode) {
    Recorder r;
    orv::TRtfParser(r).Parse("{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1 \\u1046\\'3f \\uc2\\u1046??x"
                             "\\uc1\\u-10179?\\u-8704? \xC3\xA9 \xE9}");
    // Cyrillic from code page 1251; raw bytes kept when they are UTF-8.
    EXPECT_EQ(r.events, "{\\rtf1 \\ansi \xD0\x90\xD0\xB1 \xD0\x96 \xD0\x96x\xF0\x9F\x98\x80 \xC3\xA9 "
                        "\xD0\xB9}");
}

TEST(RtfParser, BrokenInputIsCounted) {
    Recorder r;
    auto res = orv::TRtfParser(r).Parse("}x{{\\b y");
    EXPECT_FALSE(res.header);
    // The leading brace closes nothing, so it is counted and kept from the sink. The two groups
    // left open are counted too, but no closing calls are made up for them.
    EXPECT_EQ(res.strayCloses, 1);
    EXPECT_EQ(res.unclosed, 2);
    EXPECT_EQ(r.events, "x{{\\b y");

    Recorder deep;
    std::string braces(100000, '{');
    res = orv::TRtfParser(deep).Parse(braces + "z" + std::string(100000, '}'));
    EXPECT_EQ(res.unclosed, 0);
    // Groups deeper than MaxDepth are still counted, so the input balances, but the sink sees
    // neither their opening nor their closing.
    EXPECT_EQ(deep.events, std::string(orv::TRtfParser::MaxDepth, '{') + "z" +
                               std::string(orv::TRtfParser::MaxDepth, '}'));
}

}  // namespace
