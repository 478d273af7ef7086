/*
 * Checks a registry lookalike that keeps its keys in text files under the XDG folders. Most tests
 * write through one TRegistry and read through a second, so the values have to pass through the
 * file. Keys must be opened before use, and how they are opened decides whether they may be
 * created or written. The last tests cover damaged files, neighbouring keys and two writers at
 * once.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Registry.h"
#include "platform/base/StringList.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {
const char* kKey = "Software\\Harrowmere\\ZEL";

class RegistryTest : public orvtest::FreshHomeTest {};
}  // namespace

TEST_F(RegistryTest, HivesLiveWhereTheXdgFoldersSay) {
    // The leading Software is dropped, the middle part becomes a folder and the last part a .conf
    // file. The root key decides which XDG folder is used.
    EXPECT_EQ(TRegistry::HiveFile(HKEY::HKEY_CURRENT_USER, kKey), dir.path() + "/.config/Harrowmere/ZEL.conf");
    EXPECT_EQ(TRegistry::HiveFile(HKEY::HKEY_LOCAL_MACHINE, kKey), dir.path() + "/etc-xdg/Harrowmere/ZEL.conf");
}

TEST_F(RegistryTest, ValuesKeepTheirTypeThroughTheFile) {
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        // Quotes, line breaks, backslashes and control bytes would break a format of one value per
        // line unless they are escaped on writing and restored on reading.
        reg.WriteString("key06", "a \"quoted\" text\r\nwith a break\\ and \x01 byte");
        reg.WriteInteger("key31", -5);
        reg.WriteBool("key01", true);
        reg.WriteBinaryData("blob", {0, 1, 0xFF});
        reg.CloseKey();
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString("key06"), "a \"quoted\" text\r\nwith a break\\ and \x01 byte");
    // Value names are found regardless of letter case; this one was written as key31.
    EXPECT_EQ(reg.ReadInteger("KEY31"), -5);
    EXPECT_TRUE(reg.ReadBool("key01"));
    EXPECT_EQ(reg.ReadBinaryData("blob"), (std::vector<uint8_t>{0, 1, 0xFF}));
    EXPECT_EQ(reg.GetDataType("key31"), TRegDataType::rdInteger);
}

TEST_F(RegistryTest, WrongTypeAndMissingValuesRaiseAsTheRegistryDoes) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteString("s", "12");
    reg.WriteInteger("i", 12);
    // The text 12 is not converted to a number: the stored type has to match the call.
    EXPECT_THROW(reg.ReadInteger("s"), ERegistryException);
    EXPECT_THROW(reg.ReadString("i"), ERegistryException);
    EXPECT_THROW(reg.ReadBinaryData("i"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
    // A missing string reads as empty, whereas a missing integer raises, so ValueExists is needed
    // to tell a missing string from an empty one.
    EXPECT_EQ(reg.ReadString("missing"), "");
    EXPECT_FALSE(reg.ValueExists("missing"));
    EXPECT_TRUE(reg.ValueExists("S"));
}

TEST_F(RegistryTest, ReadOnlyOpenNeverCreatesAndCannotWrite) {
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKeyReadOnly(kKey));
    EXPECT_FALSE(FileExists(TRegistry::HiveFile(HKEY::HKEY_CURRENT_USER, kKey)));
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.CloseKey();
    // The key was closed without values, yet it can be opened now, so creating a key is itself
    // saved.
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException);
}

TEST_F(RegistryTest, UnwritableHiveDoesNotOpenForWriting) {
    // A machine hive below a plain file can never be made, even by root.
    orvtest::WriteFile(dir.file("plain"), "x");
    ::setenv("XDG_CONFIG_DIRS", dir.file("plain/etc").c_str(), 1);
    TRegistry reg;
    reg.SetRootKey(HKEY::HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.OpenKey(kKey, true));
    // The failed open leaves the object usable: the same one opens the user hive next.
    reg.SetRootKey(HKEY::HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.OpenKey(kKey, true));
}

TEST_F(RegistryTest, MalformedLinesAreSkippedNotFatal) {
    std::string file = TRegistry::HiveFile(HKEY::HKEY_CURRENT_USER, kKey);
    // The file is written by hand here, so its folder has to be made first.
    ForceDirectories(ExtractFileDir(file));
    orvtest::WriteFile(file,
                       "[Software\\Harrowmere\\ZEL]\n"
                       "\"good\"=dword:7\n"
                       "\"badint\"=dword:seven\n"
                       "\"badstr\"=sz:\"unterminated\n"
                       "garbage line\n"
                       "\"unknown\"=qword:1\n"
                       "\"hex\"=hex:0g\n"
                       "[broken\n"
                       "\"after\"=dword:1\n");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadInteger("good"), 7);
    // The value after the broken section header must not be credited to the key before it, as its
    // real owner is unknown.
    for (const char* n : {"badint", "badstr", "unknown", "hex", "after"}) EXPECT_FALSE(reg.ValueExists(n)) << n;
}

TEST_F(RegistryTest, OtherKeysInTheFileSurviveAWrite) {
    {
        // There is no CloseKey in this block; the value must be in the file once the object is
        // gone.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Harrowmere\\ZEL\\Sub", true));
        reg.WriteInteger("inner", 3);
    }
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteInteger("outer", 4);
    }
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Harrowmere\\ZEL\\Sub"));
    EXPECT_EQ(reg.ReadInteger("inner"), 3);
    TStringList names;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    reg.GetValueNames(names);
    // The listing holds the key's own values, so inner, which belongs to Sub, is not in it.
    EXPECT_EQ(names.ToVector(), (std::vector<std::string>{"outer"}));
}

TEST_F(RegistryTest, ASaveReplacesOnlyTheValuesItWrites) {
    {
        TRegistry first;
        ASSERT_TRUE(first.OpenKey(kKey, true));
        first.WriteInteger("shared", 1);
        first.WriteString("gone", "soon");
        first.WriteString("kept", "as it was");
    }
    // Two copies open the hive at once; each writes its own values.
    TRegistry a, b;
    ASSERT_TRUE(a.OpenKey(kKey, false));
    ASSERT_TRUE(b.OpenKey(kKey, false));
    a.WriteInteger("onlyA", 10);
    a.WriteInteger("shared", 2);
    a.DeleteValue("gone");
    b.WriteInteger("onlyB", 20);
    a.CloseKey();
    b.WriteInteger("shared", 3);
    // Saving has to merge b's own changes into the current file instead of writing back the copy b
    // read. That old copy still had gone and lacked onlyA, so a full rewrite would revive one and
    // lose the other. For shared, which both wrote, the later save wins: 1, then 2 from a, then 3
    // from b.
    b.CloseKey();  // b read the hive before a wrote: a's values must survive
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(kKey));
    EXPECT_EQ(r.ReadInteger("onlyA"), 10);
    EXPECT_EQ(r.ReadInteger("onlyB"), 20);
    EXPECT_EQ(r.ReadInteger("shared"), 3);
    EXPECT_FALSE(r.ValueExists("gone"));
    EXPECT_EQ(r.ReadString("kept"), "as it was");
}
