/*
 * Checks name masks and folder listings against a real folder holding plain files, hidden files,
 * links and a pipe. MatchesMask is tested alone from a table, then FindFiles is tested for order,
 * attributes and missing folders. The last test runs FindFiles twice per attribute set, with and
 * without details, and compares the two lists entry by entry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/FindFiles.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

// Keeps the order of the records, so comparing the result also checks the sorting.
std::vector<std::string> names(const std::vector<TSearchRec>& v) {
    std::vector<std::string> out;
    for (auto& r : v) out.push_back(r.Name);
    return out;
}

}  // namespace

TEST(FindFilesTest, MaskTable) {
    // A final .* also matches a name without a dot, so tempczz12 fits tempczz*.*, and letter case
    // is ignored. The question mark stands for one character, not one byte: the two-byte \xC3\xA9
    // fits it. The long row of letters has many ways to split among the stars, which would be slow
    // for a matcher that tries them all.
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    } cases[] = {
        {"a.jpg", "*.*", true},       {"README", "*.*", true},        {"tempczz12", "tempczz*.*", true},
        {"TEMPCZZ3.JPG", "tempczz*.*", true}, {"mytempczz1.jpg", "tempczz*.*", false},
        {"tempczz", "tempczz*.*", true}, {"a.JPG", "*.jpg", true},   {"a.jpeg", "*.jpg", false},
        {"a.jpg.txt", "*.jpg", false}, {"ab", "a?", true},            {"a\xC3\xA9", "a?", true},
        {"abc", "a?", false},          {"x", "", false},               {"", "*", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " / " << c.mask;
}

TEST(FindFilesTest, ListsFilesAndFoldersInFixedOrder) {
    orvtest::TempDir d;
    for (const char* n : {"b.jpg", "A.jpg", "a.jpg", "c d.txt", "\xC3\xA9t\xC3\xA9.png", "line\nbreak", ".hidden"})
        orvtest::WriteFile(d.file(n), "x");
    ASSERT_EQ(::mkdir(d.file("Sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("Sub", d.file("linked").c_str()), 0);
    // Neither the link without a target nor the pipe appears in the expected list, even with
    // faAnyFile.
    ASSERT_EQ(::symlink("missing", d.file("broken").c_str()), 0);
    ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0644), 0);

    auto all = FindFiles(d.path(), "*.*", faAnyFile);
    // Case is ignored in sorting, so linked comes before Sub; names equal but for case put the
    // capital first.
    EXPECT_EQ(names(all), (std::vector<std::string>{".hidden", "A.jpg", "a.jpg", "b.jpg", "c d.txt", "line\nbreak",
                                                    "linked", "Sub", "\xC3\xA9t\xC3\xA9.png"}));
    for (auto& r : all) {
        if (r.Name == "Sub") {
            EXPECT_EQ(r.Attr & (faDirectory | faSymLink), faDirectory);
        } else if (r.Name == "linked") {
            EXPECT_EQ(r.Attr & (faDirectory | faSymLink), faDirectory | faSymLink);
        } else if (r.Name == ".hidden") {
            EXPECT_TRUE(r.Attr & faHidden);
        } else if (r.Name == "a.jpg") {
            EXPECT_EQ(r.Size, 1);
        }
    }
    // Without faDirectory and faHidden only the plain files come back.
    EXPECT_EQ(names(FindFiles(d.path(), "*.jpg", 0)), (std::vector<std::string>{"A.jpg", "a.jpg", "b.jpg"}));
}

TEST(FindFilesTest, MissingOrUnreadableFolderGivesNothing) {
    orvtest::TempDir d;
    EXPECT_TRUE(FindFiles(d.file("nope"), "*.*").empty());
    orvtest::WriteFile(d.file("file"), "x");
    // A path that names a plain file also gives an empty list, not an error.
    EXPECT_TRUE(FindFiles(d.file("file"), "*.*").empty());
}

TEST(FindFilesTest, WithoutDetailsTheSameEntriesAndKinds) {
    orvtest::TempDir d;
    for (const char* n : {"b.jpg", "A.jpg", ".hidden", "ro.txt"}) orvtest::WriteFile(d.file(n), "xyz");
    ::chmod(d.file("ro.txt").c_str(), 0444);
    ASSERT_EQ(::mkdir(d.file("Sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("Sub", d.file("linked").c_str()), 0);
    ASSERT_EQ(::symlink("b.jpg", d.file("to-file").c_str()), 0);
    ASSERT_EQ(::symlink("missing", d.file("broken").c_str()), 0);
    ASSERT_EQ(::mkfifo(d.file("pipe").c_str(), 0644), 0);
    for (int attr : {faAnyFile, 0, faDirectory}) {
        auto full = FindFiles(d.path(), "*.*", attr);
        auto light = FindFiles(d.path(), "*.*", attr, false);
        // This must stop the test on a mismatch, since the loop below uses one index for both
        // lists.
        ASSERT_EQ(names(light), names(full)) << attr;
        for (size_t i = 0; i < full.size(); ++i) {
            // Other attribute bits are left out of the comparison, so the listing without details
            // may differ in them.
            const int kinds = faDirectory | faSymLink | faHidden | faArchive;
            EXPECT_EQ(light[i].Attr & kinds, full[i].Attr & kinds) << full[i].Name;
            // Links are still looked at; plain entries are not.
            const bool link = full[i].Attr & faSymLink;
            EXPECT_EQ(light[i].Size, link ? full[i].Size : 0) << full[i].Name;
        }
    }
}
