/*
 * Checks TStringList as a list of strings that can be turned into text and back: as one
 * comma-separated line, as lines of text and as a file. Most conversions are tested in both
 * directions, since the two sides must agree on quoting and on empty items. The other tests cover
 * sorted lists, where the duplicate rule decides what Add does, name=value lookups, index errors
 * and the ownership of attached objects. Every test builds its own lists, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {
TStringList listOf(std::initializer_list<const char*> items) {
    TStringList l;
    for (auto* s : items) l.Add(s);
    return l;
}
}  // namespace

TEST(CommaText, QuotesBlanksQuotesAndCommas) {
    struct Case { std::vector<std::string> items; std::string text; };
    // Each case is written and then read back. A list with one empty item becomes a pair of
    // quotes, because an empty text already stands for a list with no items. Between other items
    // an empty one needs no quotes.
    for (const auto& c : std::vector<Case>{
             {{"a", "b", "c"}, "a,b,c"},
             {{"a b", "c"}, "\"a b\",c"},
             {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
             {{"x,y"}, "\"x,y\""},
             {{""}, "\"\""},
             {{"a", "", "b"}, "a,,b"},
             {{"tab\there"}, "\"tab\there\""},
             {{}, ""},
             {{"käse"}, "käse"},
         }) {
        TStringList l;
        for (const auto& s : c.items) l.Add(s);
        EXPECT_EQ(l.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(back.ToVector(), c.items) << c.text;
    }
}

TEST(CommaText, ReadingSplitsAtBlanksAndKeepsTrailingEmpty) {
    // Reading accepts more than writing produces. Blanks separate items as commas do, but blanks
    // around a comma add no empty items. A closing quote ends its item even if no separator
    // follows, and a missing one lets the item run to the end.
    struct Case { std::string text; std::vector<std::string> items; };
    for (const auto& c : std::vector<Case>{
             {"a b,c", {"a", "b", "c"}},
             {"  a , b  ", {"a", "b"}},
             {"a,", {"a", ""}},
             {"\"a\"b,c", {"a", "b", "c"}},
             {"\"unterminated", {"unterminated"}},
             {",a", {"", "a"}},
             {"16750849,16777215,65535", {"16750849", "16777215", "65535"}},
         }) {
        TStringList l;
        l.SetCommaText(c.text);
        EXPECT_EQ(l.ToVector(), c.items) << c.text;
    }
}

TEST(SortedList, DuplicateRules) {
    TStringList l;
    l.SetSorted(true);
    EXPECT_EQ(l.Add("b"), 0);
    // Add returns the place where the item landed: "A" sorts before "b" and pushes it to index 1.
    EXPECT_EQ(l.Add("A"), 0);
    EXPECT_EQ(l.Add("c"), 2);
    EXPECT_EQ(l.Add("B"), 1);  // ignored: equal to "b" ignoring case
    EXPECT_EQ(l.Count(), 3);
    EXPECT_EQ(l.IndexOf("C"), 2);

    l.SetDuplicates(TDuplicates::dupError);
    // The duplicate rule can change while the list is filled; it applies to later calls of Add.
    EXPECT_THROW(l.Add("a"), EStringListError);

    l.SetDuplicates(TDuplicates::dupAccept);
    l.Add("b");
    EXPECT_EQ(l.Count(), 4);
    // A position chosen by the caller could break the order, so Insert is refused on a sorted list
    // even when duplicates are accepted.
    EXPECT_THROW(l.Insert(0, "x"), EStringListError);
}

TEST(SortedList, CaseSensitiveOrdersByByte) {
    TStringList l;
    l.SetCaseSensitive(true);
    l.SetSorted(true);
    l.Add("b");
    l.Add("B");
    l.Add("a");
    // Upper-case letters have lower byte values: B is 0x42, a is 0x61 and b is 0x62. "B" and "b"
    // are also no longer duplicates of each other.
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"B", "a", "b"}));
}

TEST(StringList, ValuesAndNames) {
    auto l = listOf({"one=1", "two=2"});
    EXPECT_EQ(l.Values("TWO"), "2");
    l.SetValues("three", "3");
    // Setting an empty value removes the whole line, so "two=2" moves up to index 0 and "three=3"
    // to index 1.
    l.SetValues("one", "");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"two=2", "three=3"}));
    EXPECT_EQ(l.Names(1), "three");
}

TEST(StringList, IndexOutOfBoundsRaises) {
    TStringList l;
    EXPECT_THROW(l.Get(0), EStringListError);
    EXPECT_THROW(l.Delete(-1), EStringListError);
}

TEST(StringList, OwnedObjectsAreFreed) {
    // The destructor counts into a variable outside the object, which can still be read once the
    // object is gone.
    struct Counted : TObject {
        int* n;
        explicit Counted(int* c) : n(c) {}
        ~Counted() override { ++*n; }
    };
    int freed = 0;
    {
        TStringList l;
        l.SetOwnsObjects(true);
        l.AddObject("a", new Counted(&freed));
        l.AddObject("b", new Counted(&freed));
        l.Delete(0);
        EXPECT_EQ(freed, 1);
    }
    // Delete freed the first object and the list's destructor the second. A count of 3 would mean
    // that one was freed twice.
    EXPECT_EQ(freed, 2);
}

TEST(StringList, TextSplitsEveryLineEnding) {
    TStringList l;
    l.SetText("a\r\nb\nc\rd");
    EXPECT_EQ(l.ToVector(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // Reading takes `\r\n` as one line ending and a lone `\n` or `\r` as another. Writing uses
    // `\r\n` throughout, also after the last item.
    EXPECT_EQ(l.Text(), "a\r\nb\r\nc\r\nd\r\n");
}

TEST(StringList, FileRoundTrip) {
    orvtest::TempDir dir;
    // The empty last item survives because every item is written with its own line ending, so the
    // file ends in two of them.
    auto l = listOf({"first", "zweite Zeile", ""});
    l.SaveToFile(dir.file("list.txt"));
    EXPECT_EQ(orvtest::ReadFile(dir.file("list.txt")), "first\r\nzweite Zeile\r\n\r\n");
    TStringList back;
    back.LoadFromFile(dir.file("list.txt"));
    EXPECT_EQ(back.ToVector(), l.ToVector());
    EXPECT_THROW(back.LoadFromFile(dir.file("missing.txt")), EFOpenError);
}
