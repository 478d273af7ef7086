// Text utilities: search, replace, counting, line-break escapes, buffer
// copy and splice, keyword comma text, the title prompt.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "collection/nvText.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"

using namespace orv;
using namespace orv::nvText;

namespace {

struct SearchCase {
    const char* buf;
    int64_t selStart, selLength;
    const char* text;
    unsigned options;
    int64_t expected;
};

TEST(TextSearch, CasesWorkedByHand) {
    const SearchCase cases[] = {
        {"xaby", 0, 0, "Ab", frDown, 1},
        {"xaby", 0, 0, "Ab", frDown | frMatchCase, -1},
        {"xAby", 0, 0, "Ab", frDown | frMatchCase, 1},
        {"concat cat", 0, 0, "cat", frDown | frWholeWord, 7},
        {"cats", 0, 0, "cat", frDown | frWholeWord, -1},
        // the word standing at the start position is passed over
        {"cat dog", 0, 0, "cat", frDown | frWholeWord, -1},
        {"a cat b", 0, 0, "cat", frDown | frWholeWord, 2},
        {"abcabc", 6, 0, "abc", 0, 3},
        {"abcabc", 5, 0, "abc", 0, 0},
        // up, whole word: the "cat" inside "concat" is not a word start
        {"cat concat", 10, 0, "cat", frWholeWord, 0},
        // the search starts after the selection
        {"abab", 0, 2, "ab", frDown, 2},
        {"abab", 1, 2, "ab", frDown, -1},
        // empty buffer, empty text, starts outside the buffer
        {"", 0, 0, "a", frDown, -1},
        {"abc", 0, 0, "", frDown, -1},
        {"abc", 5, 0, "a", frDown, -1},
        {"abc", -2, 0, "a", frDown, -1},
        {"abc", 100, 0, "a", 0, -1},
        {"abc", INT64_MAX, INT64_MAX, "a", frDown, -1},
        {"abc", INT64_MIN, 0, "a", 0, -1},
        // up from past the end: a start inside the buffer whose match would
        // run over the end is compared safely
        {"abc", 4, 0, "bc", 0, 1},
        // bytes from 128 up are delimiters and compare as they are
        {"\xC3\xA9t\xC3\xA9", 0, 0, "t", frDown | frWholeWord, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchBuf(c.buf, c.selStart, c.selLength, c.text, c.options), c.expected)
            << "'" << c.buf << "' for '" << c.text << "' from " << c.selStart << "+" << c.selLength
            << " options " << c.options;
}

TEST(TextSearch, NeverChangesTheBuffer) {
    const std::string buf = "Hello World";
    std::string copy = buf;
    EXPECT_EQ(SearchBuf(copy, 0, 0, "WORLD", frDown), 6);
    EXPECT_EQ(copy, buf);
}

struct ReplaceCase {
    const char* text;
    const char* oldText;
    const char* newText;
    const char* all;
    const char* first;
};

TEST(TextReplace, AllAndFirst) {
    const ReplaceCase cases[] = {
        {"a,b,c", ",", ", ", "a, b, c", "a, b,c"},
        {"a,b,c", ",", ",", "a,b,c", "a,b,c"},
        {"Hello HELLO", "hello", "x", "x x", "x HELLO"},
        {"abc", "", "x", "abc", "abc"},
        {"abc", "z", "x", "abc", "abc"},
        {"aaa", "a", "", "", "aa"},
        // after a replacement the search goes on at its start, so text that
        // the replacement forms with what follows is replaced again
        {"abb", "ab", "a", "a", "ab"},
        // ... but not text it forms with what stands before it
        {"xaabb", "ab", "", "xab", "xab"},
        // a replacement holding the old text is stepped over
        {"ab", "a", "aa", "aab", "aab"},
        {"a:\\b\\c", "\\", "__", "a:__b__c", "a:__b\\c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceAll(c.text, c.oldText, c.newText), c.all) << c.text << " " << c.oldText;
        EXPECT_EQ(ReplaceFirst(c.text, c.oldText, c.newText), c.first) << c.text << " " << c.oldText;
    }
}

class RecordingProgress : public IProgress {
public:
    void SetMax(int m) override { max = m; }
    void SetPosition(int p) override { positions.push_back(p); }
    int Position() const override { return positions.empty() ? 0 : positions.back(); }
    int Max() const override { return max; }
    void SetCaption(const std::string& t) override { caption = t; }
    bool Cancelled() const override { return false; }
    int max = -1;
    std::vector<int> positions;
    std::string caption;
};

TEST(TextReplace, InBufferReportsProgressAtEachMatch) {
    RecordingProgress progress;
    std::string buf = "one two one two one";
    ReplaceInBuffer(&progress, buf, "ONE", true, "1");
    EXPECT_EQ(buf, "1 two 1 two 1");
    EXPECT_EQ(progress.caption, "replacing");
    EXPECT_EQ(progress.max, 19);
    // the start position, then each match's offset in the changing buffer
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 0, 6, 12}));
}

TEST(TextReplace, BetweenMarkers) {
    const std::string page = "<html><TITLE>Old one</TITLE><body>x</body></html>";
    EXPECT_EQ(ReplaceBetweenMarkers(page, "<title>", "</title>", false, "<title>New</title>"),
              "<html><title>New</title><body>x</body></html>");
    EXPECT_EQ(ReplaceBetweenMarkers("no markers", "<title>", "</title>", true, "+end"), "no markers+end");
    EXPECT_EQ(ReplaceBetweenMarkers("no markers", "<title>", "</title>", false, "+end"), "no markers");
    EXPECT_EQ(ReplaceBetweenMarkers("<title>open only", "<title>", "</title>", true, "x"), "<title>open only");
    // the second marker is looked for from the first one's position on
    EXPECT_EQ(ReplaceBetweenMarkers("]x[a]b", "[", "]", false, "-"), "]x-b");
}

TEST(TextCount, OverlappingOccurrencesCount) {
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 3);
    EXPECT_EQ(CountOccurrences("Cat cAT dog", "cat"), 2);
    EXPECT_EQ(CountOccurrences("abc", ""), 0);
    EXPECT_EQ(CountOccurrences("", "a"), 0);
}

TEST(TextEscapes, LineBreaksAsTheRecordFormatWritesThem) {
    EXPECT_EQ(EscapeLineBreaks("x\r\ny"), "x&%2&%1y");
    EXPECT_EQ(UnescapeLineBreaks("x&%2&%1y"), "x\r\ny");
    EXPECT_EQ(EscapeLineBreaks("a\nb\rc"), "a&%1b&%2c");
    EXPECT_EQ(UnescapeLineBreaks("&%1&%2"), "\n\r");
    // an escape standing in the text itself
    EXPECT_EQ(EscapeLineBreaks("50&%1"), "50&%31");
    EXPECT_EQ(UnescapeLineBreaks("50&%31"), "50&%1");
    // "&%" not followed by a digit of the escapes is left alone
    EXPECT_EQ(EscapeLineBreaks("a&%b&%"), "a&%b&%");
}

// Every text over the characters that matter, up to five long: the escaped
// form holds no line break, reads back exactly, and agrees with replacing LF
// then CR one after the other wherever the text holds no escape itself.
TEST(TextEscapes, EveryShortTextRoundTrips) {
    const std::string alphabet = "&%123\r\na";
    std::vector<std::string> level{""};
    int checked = 0;
    for (int len = 0; len <= 5; ++len) {
        std::vector<std::string> next;
        for (const auto& s : level) {
            const std::string e = EscapeLineBreaks(s);
            ASSERT_EQ(e.find_first_of("\r\n"), std::string::npos) << s;
            ASSERT_EQ(UnescapeLineBreaks(e), s) << s;
            const bool holdsEscape = s.find("&%1") != std::string::npos || s.find("&%2") != std::string::npos ||
                                     s.find("&%3") != std::string::npos;
            if (!holdsEscape) {
                ASSERT_EQ(e, ReplaceAll(ReplaceAll(s, "\n", "&%1"), "\r", "&%2")) << s;
                ASSERT_EQ(UnescapeLineBreaks(e), ReplaceAll(ReplaceAll(e, "&%1", "\n"), "&%2", "\r")) << s;
            }
            ++checked;
            for (char c : alphabet) next.push_back(s + c);
        }
        level.swap(next);
    }
    EXPECT_GT(checked, 37000);
}

TEST(TextBuffer, CopyOnlyInsideTheText) {
    EXPECT_EQ(CopyFromBuffer("abcd", 2, 5), "");
    EXPECT_EQ(CopyFromBuffer("abcd", 1, 2), "bc");
    EXPECT_EQ(CopyFromBuffer("abcd", 0, 4), "abcd");
    EXPECT_EQ(CopyFromBuffer("abcd", -1, 2), "");
    EXPECT_EQ(CopyFromBuffer("abcd", 1, 0), "");
    EXPECT_EQ(CopyFromBuffer("abcd", 4, 1), "");
}

TEST(TextBuffer, SpliceOnlyInsideTheText) {
    struct Case {
        const char* buf;
        int64_t start, length;
        const char* text;
        const char* expected;
    } cases[] = {
        {"abcdef", 1, 2, "", "adef"},
        {"abcdef", 1, 2, "XYZ", "aXYZdef"},
        {"abc", 3, 0, "d", "abcd"},
        {"abc", 0, 3, "", ""},
        {"abc", 2, 2, "x", "abc"},
        {"abc", -1, 1, "x", "abc"},
        // a negative length is refused rather than moving bytes outside the range
        {"abcdef", 3, -2, "", "abcdef"},
        {"abcdef", 3, -2, "x", "abcdef"},
    };
    for (const auto& c : cases) {
        std::string b = c.buf;
        SpliceBuffer(b, c.start, c.length, c.text);
        EXPECT_EQ(b, c.expected) << c.buf << " " << c.start << " " << c.length;
    }
}

TEST(TextCommaText, PartsOfOneCharacterAreDropped) {
    TStringList list;
    list.Add("stale");
    CommaTextToStrings(list, "a,bb,,ccc");
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"bb", "ccc"}));
    CommaTextToStrings(list, " x,y z ,\"q\"");
    EXPECT_EQ(list.ToVector(), (std::vector<std::string>{" x", "y z ", "\"q\""}));
    CommaTextToStrings(list, "");
    EXPECT_EQ(list.Count(), 0);

    TStringList words;
    EXPECT_EQ(StringsToCommaText(words), "");
    words.Add("x");
    words.Add("yy");
    EXPECT_EQ(StringsToCommaText(words), "x,yy");
}

TEST(TextCommaText, StorableKeywordsComeBackWholeAndTheOthersAreRefused) {
    const struct {
        const char* keyword;
        bool storable;
    } cases[] = {
        {"ab", true}, {"two words", true}, {" x", true}, {"\"q\"", true},
        {"", false},  {"a", false},        {"x,y", false}, {",,", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeywordIsStorable(c.keyword), c.storable) << c.keyword;
        if (!c.storable) continue;
        TStringList words;
        words.Add("first");
        words.Add(c.keyword);
        TStringList back;
        CommaTextToStrings(back, StringsToCommaText(words));
        EXPECT_EQ(back.ToVector(), words.ToVector()) << c.keyword;
    }
}

TEST(TextTitle, AsksAndCancels) {
    TScriptedDialogs dialogs;
    dialogs.PlanText("Summer");
    std::string title = "junk";
    EXPECT_TRUE(AskTitle("Default", title));
    EXPECT_EQ(title, "Summer");
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].caption, "Title Entry");
    EXPECT_EQ(dialogs.Log()[0].text, "Please Enter a Title:");

    dialogs.PlanText("", false);
    EXPECT_FALSE(AskTitle("Default", title));
    EXPECT_EQ(title, "");
}

}  // namespace
