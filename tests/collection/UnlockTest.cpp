#include <gtest/gtest.h>

#include "collection/NVEnvironment.h"
#include "collection/NVKeyRing.h"
#include "collection/NVPlayItem.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

class UnlockTest : public ::testing::Test {
protected:
    void SetUp() override { orvtest::PointHomeAt(dir.path()); }
    void TearDown() override { orvtest::PointHomeAt(orvtest::TestHome() + "home"); }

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

    orvtest::TempDir dir;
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
