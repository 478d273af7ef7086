#include <gtest/gtest.h>

#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPlayItem.h"
#include "platform/base/Dialogs.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

class UnlockTest : public orvtest::FreshHomeTest {
protected:
    /// An item whose five texts were scrambled with `key` under `number`.
    std::unique_ptr<tNVPlayItem> lockedItem(tNVEnvironment& env, int number, const std::string& key) {
        auto item = std::make_unique<tNVPlayItem>(&env, "", nullptr, "General", "");
        auto scr = [&](const std::string& s) { return nvText::ScrambleText(s, key, false); };
        item->Name = scr("beach.jpg");
        item->KeywordText = scr("sea,sand,x");
        item->Description = scr("Summer\r\nat the sea");
        item->Caption = scr("Caption");
        item->FurtherText2 = scr("more");
        item->Extension = ".jpg";
        item->KeyNumber = number;
        item->Locked = true;
        return item;
    }
};

}  // namespace

TEST_F(UnlockTest, AKnownKeyUnscramblesEveryTextAndFillsTheKeywords) {
    KeyRing().Add(91357, "holidaykey");
    tNVEnvironment env(nullptr);
    auto item = lockedItem(env, 91357, "holidaykey");
    env.unlockitem(*item);
    EXPECT_FALSE(item->Locked);
    EXPECT_EQ(item->Name, "beach");  // a picture's extension is taken off its name
    EXPECT_EQ(item->KeywordText, "sea,sand,x");
    EXPECT_EQ(item->Description, "Summer\r\nat the sea");
    EXPECT_EQ(item->Caption, "Caption");
    EXPECT_EQ(item->FurtherText2, "more");
    // One-character keywords are dropped from the list, as everywhere.
    EXPECT_EQ(item->Keywords.ToVector(), (std::vector<std::string>{"sand", "sea"}));
    EXPECT_GE(env.AMasterKeyWords.IndexOf("sand"), 0);
    // Unlocking again changes nothing.
    env.unlockitem(*item);
    EXPECT_EQ(item->Description, "Summer\r\nat the sea");
}

TEST_F(UnlockTest, WithoutTheKeyTheItemStaysLockedAndUntouched) {
    tNVEnvironment env(nullptr);
    auto item = lockedItem(env, 424242, "notonthering");
    std::string scrambled = item->Description;
    item->Locked = false;  // as read: the number says it is locked
    env.unlockitem(*item);
    EXPECT_TRUE(item->Locked);
    EXPECT_EQ(item->Description, scrambled);
    EXPECT_EQ(item->Keywords.Count(), 0);
    EXPECT_LT(env.AMasterKeyWords.IndexOf("sand"), 0);
}

TEST_F(UnlockTest, APlainItemGetsItsKeywordList) {
    tNVEnvironment env(nullptr);
    tNVPlayItem item(&env, "", nullptr, "General", "plain");
    item.KeywordText = "cats,dogs";
    env.unlockitem(item);
    EXPECT_FALSE(item.Locked);
    EXPECT_EQ(item.Keywords.ToVector(), (std::vector<std::string>{"cats", "dogs"}));
    EXPECT_GE(env.AMasterKeyWords.IndexOf("dogs"), 0);
    EXPECT_TRUE(static_cast<bool>(PlayItemServices().UnlockItem));
}

// Two keys of the same letters in another order share their key number. An
// item scrambled with one carries a check value of it, so the other is
// refused: the item stays locked and no garbage keywords join the master
// list. The user is told once.
TEST_F(UnlockTest, AnAnagramOfTheKeyIsRefusedWhenTheItemCarriesItsCheck) {
    const std::string right = "lockerkeyab", anagram = "lockerkeyba";
    const int32_t number = nvText::KeyNumberOf(right);
    ASSERT_EQ(nvText::KeyNumberOf(anagram), number);
    KeyRing().Add(number, anagram);  // this run's user typed the anagram
    tNVEnvironment env(nullptr);
    auto first = lockedItem(env, number, right);
    first->KeyCheck = nvText::KeyCheckValue(right, "beach.jpg");
    auto second = lockedItem(env, number, right);
    second->KeyCheck = nvText::KeyCheckValue(right, "other.jpg");
    const std::string scrambled = first->Description;
    TScriptedDialogs dialogs;
    dialogs.Plan(mrOk);
    env.unlockitem(*first);
    env.unlockitem(*second);
    for (tNVPlayItem* item : {first.get(), second.get()}) {
        EXPECT_TRUE(item->Locked);
        EXPECT_EQ(item->Description, scrambled);
        EXPECT_EQ(item->Keywords.Count(), 0);
        EXPECT_FALSE(item->KeyCheck.empty());  // kept, to be written back
    }
    EXPECT_EQ(env.AMasterKeyWords.Count(), 0);
    ASSERT_EQ(dialogs.Log().size(), 1u);
    EXPECT_EQ(dialogs.Log()[0].text, "You need to enter that as a Secret key first");

    // A file written before the check existed unlocks as it always did.
    auto old = lockedItem(env, number, right);
    env.unlockitem(*old);
    EXPECT_FALSE(old->Locked);
    EXPECT_NE(old->Description, "Summer\r\nat the sea");  // the wrong key's reading
}

TEST_F(UnlockTest, TheRightKeyPassesTheCheck) {
    const std::string key = "checkedkey7";
    const int32_t number = nvText::KeyNumberOf(key);
    KeyRing().Add(number, key);
    tNVEnvironment env(nullptr);
    auto item = lockedItem(env, number, key);
    item->KeyCheck = nvText::KeyCheckValue(key, "anything");
    env.unlockitem(*item);
    EXPECT_FALSE(item->Locked);
    EXPECT_EQ(item->Description, "Summer\r\nat the sea");
    EXPECT_TRUE(item->KeyCheck.empty());  // an unlocked item gets a new one when saved
}
