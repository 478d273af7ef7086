/*
 * Checks the mapping between a folder path and the name of its information file, in both
 * directions. Encoding puts the escaped path between "dir of " and ".zelpd"; decoding yields the
 * normalised folder, or an empty string when the name can't be turned back. The last test covers
 * the file mask used for scanning.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "collection/NVFolderInfo.h"

using namespace orv;

namespace {

struct NameCase {
    const char* folder;
    const char* name;
};

// Hand-worked: "/" -> "__", "_" -> "_u", ":" -> "_c".
const NameCase kNames[] = {
    {"/home/ann/Photos/2001", "dir of __home__ann__Photos__2001.zelpd"},
    {"/home/ann/Photos/2001/", "dir of __home__ann__Photos__2001.zelpd"},
    {"/", "dir of __.zelpd"},
    {"/media/A_B/C", "dir of __media__A_uB__C.zelpd"},
    {"/data/x:y", "dir of __data__x_cy.zelpd"},
    {"/a b/c.d", "dir of __a b__c.d.zelpd"},
};

}  // namespace

TEST(FolderListNaming, NamesAndBack) {
    for (const auto& c : kNames) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(FolderInfoName(c.folder), c.name);
        EXPECT_EQ(FolderFromInfoName(c.name), NormalFolder(c.folder));
        // Decoding has to ignore a leading directory, so a full path works as well as a bare name.
        EXPECT_EQ(FolderFromInfoName(std::string("/home/u/Documents/Orvinel/") + c.name), NormalFolder(c.folder));
    }
    EXPECT_EQ(FolderInfoFile("/d/Orvinel/", "/p"), "/d/Orvinel/dir of __p.zelpd");
    EXPECT_EQ(FolderInfoFile("/d/Orvinel", "/p"), "/d/Orvinel/dir of __p.zelpd");
    EXPECT_EQ(InFolderInfoFile("/p/q/", "Orvinel Info.zelpd"), "/p/q/Orvinel Info.zelpd");
    // The root already ends in a slash, so no second one may be added.
    EXPECT_EQ(InFolderInfoFile("/", "Orvinel Info.zelpd"), "/Orvinel Info.zelpd");
}

// Folders that a plain "_" / "__" mapping would give one shared file.
TEST(FolderListNaming, OneFilePerFolder) {
    // Unescaped, "/A_/B" and "/A/_B" would both become "__A___B"; escaped they are "__A_u__B" and
    // "__A___uB".
    const char* folders[] = {"/A_/B", "/A/_B", "/A__B", "/A/B", "/A//B", "/A:/B", "/A/:B", "/A_c/B", "/A:c/B"};
    std::set<std::string> names;
    for (const char* f : folders) {
        names.insert(FolderInfoName(f));
        EXPECT_EQ(FolderFromInfoName(FolderInfoName(f)), NormalFolder(f)) << f;
    }
    EXPECT_EQ(names.size(), std::size(folders));
}

TEST(FolderListNaming, NotOurNames) {
    EXPECT_EQ(FolderFromInfoName("holiday.zelpd"), "");
    EXPECT_EQ(FolderFromInfoName("dir of __a_x.zelpd"), "");   // "_x" is no escape
    EXPECT_EQ(FolderFromInfoName("dir of __a_.zelpd"), "");    // dangling "_"
    EXPECT_EQ(FolderFromInfoName("dir of __a.ZELPD"), "/a");  // extension any case
}

TEST(FolderListNaming, LongPathsFitOneFileName) {
    std::string deep;
    // This makes 390 characters, 470 once each "/" and "_" takes two, well over the 255 allowed.
    for (int i = 0; i < 40; ++i) deep += "/folder_" + std::to_string(i);
    const std::string name = FolderInfoName(deep);
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(name.rfind("dir of ", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 6), ".zelpd");
    EXPECT_EQ(FolderFromInfoName(name), "");  // the file's own folder line names it
    // Cutting off the end alone would fail here, since the paths differ only in their last
    // character.
    EXPECT_NE(FolderInfoName(deep + "x"), name);
    EXPECT_EQ(FolderInfoName(deep), name);
}

TEST(FolderListNaming, ScanMaskKeepsStoresOut) {
    const std::string mask = FolderScanMask("*.jpg;*.png;");
    EXPECT_EQ(mask, "*.jpg;*.png;*.mp3;*.wma;//*.db;");
}
