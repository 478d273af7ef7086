// Key ring, secret-key prompts and the text scrambler.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "collection/NVKeyRing.h"
#include "platform/base/Dialogs.h"

using namespace orv;
using namespace orv::nvText;

namespace {

const char* const kEntryPrompt = "Please Enter Secret key: (for encryption)";
const char* const kVerifyPrompt = "Please Re-Enter Secret key:";
const char* const kTooShort = "Secret keys need to be at least 8 chars. please try again.";
const char* const kMismatch = "they weren't the same. please try again.";
const char* const kAccepted = "Secret key accepted";

TEST(KeyRingTables, SixtyEightPrintableCharactersInTwoOrders) {
    ASSERT_EQ(KeyTableA.size(), 68u);
    ASSERT_EQ(KeyTableB.size(), 68u);
    const std::set<char> a(KeyTableA.begin(), KeyTableA.end());
    const std::set<char> b(KeyTableB.begin(), KeyTableB.end());
    EXPECT_EQ(a.size(), 68u);
    EXPECT_EQ(a, b);
    EXPECT_NE(KeyTableA, KeyTableB);
    for (char c : KeyTableA) {
        EXPECT_TRUE(c >= ' ' && c <= '~') << int(c);
        EXPECT_FALSE(c >= 'A' && c <= 'Z') << c;
    }
    for (char c = 'a'; c <= 'z'; ++c) EXPECT_TRUE(a.count(c)) << c;
    for (char c = '0'; c <= '9'; ++c) EXPECT_TRUE(a.count(c)) << c;
    EXPECT_TRUE(a.count(' '));
}

// Positions in the tables, counted by hand: table A starts
// 9 ~ \ 3 ' t 5 w ? > % u @ , n # o p v ( x ..., so '9' shifts by 1, '~' by 2
// and 'x' by 21; '9' stands 27th in table B.
TEST(KeyRingScrambler, ShiftsWorkedByHand) {
    EXPECT_EQ(KeyShift('9'), 1);
    EXPECT_EQ(KeyShift('~'), 2);
    EXPECT_EQ(KeyShift('x'), 21);
    EXPECT_EQ(KeyShift('X'), 0);
    EXPECT_EQ(KeyNumberOf("9"), 1 + 27);
    EXPECT_EQ(KeyNumberOf("99"), 56);
    EXPECT_EQ(KeyNumberOf("\xC3\xA9"), 0);

    // a two-character key uses only its first character
    EXPECT_EQ(ScrambleText("abc", "xy", false), "vwx");
    EXPECT_EQ(ScrambleText("abc", "XY", false), "vwx");
    // wrap-around at both ends of 40..125
    EXPECT_EQ(ScrambleText("}", "xy", false), "<");
    EXPECT_EQ(ScrambleText("(", "xy", true), "i");
    // three characters: the first two in turn, never the last
    EXPECT_EQ(ScrambleText("aaaaa", "9~x", false), "bcbcb");
    // one character: used for every position
    EXPECT_EQ(ScrambleText("aaa", "9", false), "bbb");
    // outside 40..125 nothing moves, but the key still moves on
    EXPECT_EQ(ScrambleText(" !'~\x7F\xC3\xA9" "a", "9~x", false), std::string(" !'~\x7F\xC3\xA9") + "c");
    EXPECT_EQ(ScrambleText("abc", "", false), "abc");
    EXPECT_EQ(ScrambleText("", "9~x", false), "");
}

TEST(KeyRingScrambler, EveryByteComesBack) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    all += all;
    for (const char* key : {"9", "xy", "Secret key 1", "~~~~~~~~", "\xC3\xA9t\xC3\xA9 ici!", "a"}) {
        const std::string s = ScrambleText(all, key, false);
        ASSERT_EQ(s.size(), all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            const int c = static_cast<unsigned char>(all[i]);
            const int r = static_cast<unsigned char>(s[i]);
            if (c < 40 || c > 125)
                ASSERT_EQ(r, c) << key << " at " << i;
            else
                ASSERT_TRUE(r >= 40 && r <= 125) << key << " at " << i;
        }
        EXPECT_EQ(ScrambleText(s, key, true), all) << key;
        std::string buf = s;
        EXPECT_EQ(&ScrambleBuffer(buf, key, true), &buf);
        EXPECT_EQ(buf, all);
    }
}

TEST(KeyRingKeys, WhatTheScramblerUsesDecidesWhetherAKeyChangesTexts) {
    EXPECT_TRUE(KeyChangesTexts("abcdefgh"));
    EXPECT_FALSE(KeyChangesTexts(""));
    EXPECT_FALSE(KeyChangesTexts("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));
    // only the last character is in the table, and it is never used
    EXPECT_FALSE(KeyChangesTexts("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9" "a"));
    EXPECT_TRUE(KeyChangesTexts("a"));
    EXPECT_TRUE(KeyChangesTexts("A\xC3\xA9"));
}

TEST(KeyRingPrompt, TooShortThenMismatchThenAccepted) {
    tNVKeyRing ring;
    TScriptedDialogs dialogs;
    dialogs.PlanText("seven77");     // refused: 7 characters
    dialogs.Plan(mrOk);
    dialogs.PlanText("Eight888");    // typed differently the second time
    dialogs.PlanText("eight888");
    dialogs.Plan(mrOk);
    dialogs.PlanText("Eight888");
    dialogs.PlanText("Eight888");
    dialogs.Plan(mrOk);
    std::string result;
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "Eight888");
    EXPECT_EQ(dialogs.Pending(), 0u);

    const auto& log = dialogs.Log();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0].caption, "Secret key Entry ");
    EXPECT_EQ(log[0].text, kEntryPrompt);
    EXPECT_EQ(log[1].text, kTooShort);
    EXPECT_EQ(log[3].caption, "Secret key Verify");
    EXPECT_EQ(log[3].text, kVerifyPrompt);
    EXPECT_EQ(log[4].text, kMismatch);
    EXPECT_EQ(log[7].text, kAccepted);

    // stored in lower case with its number; the empty key comes first
    ASSERT_EQ(ring.Count(), 2);
    EXPECT_EQ(ring.Entry(0).KeyNumber, 0);
    EXPECT_EQ(ring.Entry(0).KeyText, "");
    EXPECT_EQ(ring.Entry(1).KeyText, "eight888");
    EXPECT_EQ(ring.Entry(1).KeyNumber, KeyNumberOf("eight888"));
    EXPECT_EQ(KeyByNumber(KeyNumberOf("EIGHT888"), ring), "eight888");
    EXPECT_EQ(KeyByNumber(0, ring), "");
}

TEST(KeyRingPrompt, AccessWordReturnsAtOnceAndTouchesNothing) {
    tNVKeyRing ring;
    TScriptedDialogs dialogs;
    dialogs.PlanText("qiwk");
    std::string result;
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "qiwk");
    EXPECT_TRUE(ring.Empty());
    EXPECT_EQ(dialogs.Log().size(), 1u);

    // compared exactly as typed
    dialogs.PlanText("QIWK");
    dialogs.Plan(mrOk);
    dialogs.PlanText("", false);
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "");
    EXPECT_EQ(dialogs.Log()[2].text, kTooShort);

    // the word comes from the caller's settings
    dialogs.PlanText("open-the-log");
    NewSecretKey(result, "open-the-log", ring);
    EXPECT_EQ(result, "open-the-log");
    EXPECT_TRUE(ring.Empty());
}

TEST(KeyRingPrompt, CancelAtEitherPromptGivesNothing) {
    tNVKeyRing ring;
    TScriptedDialogs dialogs;
    std::string result = "old";
    dialogs.PlanText("", false);
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "");
    dialogs.PlanText("longenough");
    dialogs.PlanText("", false);
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(ring.Empty());
}

// A key made of the same characters as one on the ring gets its number, so
// KeyByNumber would hand out the other key and "unlock" into garbage: such a
// key is refused, as is one that would leave texts unchanged.
TEST(KeyRingPrompt, CollidingAndNoShiftKeysAreRefused) {
    tNVKeyRing ring;
    TScriptedDialogs dialogs;
    std::string result;
    auto enter = [&](const std::string& key) {
        dialogs.PlanText(key);
        dialogs.PlanText(key);
        dialogs.Plan(mrOk);
    };
    enter("holidays");
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    ASSERT_EQ(result, "holidays");

    const size_t before = dialogs.Log().size();
    enter("yadsiloh");   // an anagram: same number
    dialogs.PlanText("", false);
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "");
    ASSERT_EQ(dialogs.Log().size(), before + 4);
    const std::string refused = dialogs.Log()[before + 2].text;
    EXPECT_NE(refused.find("same key number"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("encrypt"), std::string::npos);
    EXPECT_EQ(ring.Count(), 2);

    // the same key again is fine: it is the same key
    enter("HOLIDAYS");
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "HOLIDAYS");
    EXPECT_EQ(dialogs.Log().back().text, kAccepted);

    // no character of the tables: every shift is 0 and the number is 0
    const std::string noShift = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    enter(noShift);
    dialogs.PlanText("", false);
    NewSecretKey(result, DefaultDiagnosticsAccessWord, ring);
    EXPECT_EQ(result, "");
    const std::string unchanged = dialogs.Log()[dialogs.Log().size() - 2].text;
    EXPECT_NE(unchanged.find("unchanged"), std::string::npos) << unchanged;
    EXPECT_EQ(ring.FindByText(noShift), std::nullopt);
}

TEST(KeyRingDecrypt, AsksForAKeyOnTheRing) {
    tNVKeyRing ring;
    TScriptedDialogs dialogs;
    dialogs.SetDefault(mrOk);  // messages are acknowledged
    EXPECT_EQ(AskKeyToDecrypt(ring), std::nullopt);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "You need to enter a Secret key first (in the \"activity locker\"");

    ring.Add(KeyNumberOf("holidays"), "holidays");
    dialogs.PlanText("HoliDays");
    auto k = AskKeyToDecrypt(ring);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->KeyText, "holidays");
    EXPECT_EQ(k->KeyNumber, KeyNumberOf("holidays"));
    EXPECT_EQ(dialogs.Log().back().caption, "Secret Key Entry");
    EXPECT_EQ(dialogs.Log().back().text, "Please Enter Secret Key:(leave blank to decrypt)");

    dialogs.PlanText("");
    k = AskKeyToDecrypt(ring);
    ASSERT_TRUE(k.has_value());
    EXPECT_EQ(k->KeyNumber, 0);

    dialogs.PlanText("unknown key");
    EXPECT_EQ(AskKeyToDecrypt(ring), std::nullopt);
    EXPECT_EQ(dialogs.Log().back().text, "You need to enter that as a Secret key first");

    dialogs.PlanText("", false);
    EXPECT_EQ(AskKeyToDecrypt(ring), std::nullopt);
}

TEST(KeyRingRing, FirstEntryOfANumberWins) {
    tNVKeyRing ring;
    EXPECT_EQ(ring.KeyByNumber(0), "");
    ring.Add(5, "first");
    ring.Add(5, "second");
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(ring.KeyByNumber(5), "first");
    EXPECT_EQ(ring.KeyByNumber(6), "");
}

}  // namespace

// The check value of a key: the same for the same key and salt, another for
// an anagram of the key or another salt, never holding the key, and only
// its own key matches it.
TEST(KeyCheck, ShortSaltedAndTiedToTheKey) {
    const std::string key = "summer2001", anagram = "ummer2001s";
    const std::string v = KeyCheckValue(key, "/p/beach.jpg");
    EXPECT_EQ(v.size(), 14u);
    EXPECT_EQ(v.find_first_not_of("0123456789abcdef"), std::string::npos) << v;
    EXPECT_EQ(v, KeyCheckValue(key, "/p/beach.jpg"));
    EXPECT_EQ(v, KeyCheckValue("SUMMER2001", "/p/beach.jpg"));  // keys are lower case
    EXPECT_NE(v, KeyCheckValue(anagram, "/p/beach.jpg"));
    EXPECT_NE(v.substr(8), KeyCheckValue(key, "/p/dunes.jpg").substr(8));  // salted: no fingerprint
    EXPECT_EQ(v.find("summer"), std::string::npos);
    EXPECT_TRUE(KeyCheckMatches(key, v));
    EXPECT_TRUE(KeyCheckMatches("Summer2001", v));
    EXPECT_FALSE(KeyCheckMatches(anagram, v));
    EXPECT_FALSE(KeyCheckMatches("", v));
    for (const std::string& bad : std::vector<std::string>{"", "xyz", v.substr(0, 13), v + "0", "zz" + v.substr(2)})
        EXPECT_FALSE(KeyCheckMatches(key, bad)) << bad;
}
