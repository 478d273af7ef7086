/*
 * Moves files and folders into a trash made of a files and an info folder, then checks the moved
 * content and the .trashinfo record of where it came from. Each test works below its own temporary
 * folder. Tests of MoveToTrash first point XDG_DATA_HOME there, so the trash appears at data/Trash
 * in that folder and the user's own is left alone. The test across volumes calls TrashInto
 * instead, which takes the trash folder and the permission to copy as arguments. Records are read
 * back through InfoValue.
 */
#include "platform/base/Trash.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/FileUtils.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

/// Points XDG_DATA_HOME at a fresh folder for one test and puts it back.
class ScopedDataHome {
public:
    explicit ScopedDataHome(const std::string& dir) {
        const char* old = std::getenv("XDG_DATA_HOME");
        // Tells an unset variable from one set to an empty string, so the destructor knows whether
        // to set or unset it.
        had_ = old != nullptr;
        // Copied now, because the setenv below may invalidate the pointer that getenv returned.
        if (had_) old_ = old;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    // Runs as well when a failed ASSERT leaves the test early. Declared after the TempDir, the
    // guard is destroyed before it, so the variable never names a folder that is already gone.
    ~ScopedDataHome() {
        if (had_)
            ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    bool had_ = false;
    std::string old_;
};

// Returns the text after "key=" up to the end of its line. The newline put before both the key and
// the text lets a key match only at the start of a line, the first line included.
std::string InfoValue(const std::string& info, const std::string& key) {
    std::string want = "\n" + key + "=";
    size_t at = ("\n" + info).find(want);
    if (at == std::string::npos) return "<missing>";
    // Positions in the lengthened text are one higher than in info, hence the -1. For
    // "A\nPath=/x\n" and key Path the match is at 2 and want has 6 characters, so the value starts
    // at 2 + 6 - 1 = 7.
    size_t start = at + want.size() - 1;
    size_t end = info.find('\n', start);
    // A last line without its newline counts as missing, so a record cut short fails the test.
    if (end == std::string::npos) return "<missing>";
    return info.substr(start, end - start);
}

/// "YYYY-MM-DDThh:mm:ss"
bool IsDeletionDate(const std::string& s) {
    // A 'd' accepts one digit and any other character must match itself. Only the shape is
    // checked: a month of 99 would pass.
    const std::string shape = "dddd-dd-ddTdd:dd:dd";
    if (s.size() != shape.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (shape[i] == 'd' ? !(s[i] >= '0' && s[i] <= '9') : s[i] != shape[i]) return false;
    }
    return true;
}

}  // namespace

TEST(Trash, FileGoesToHomeTrashWithInfoFile) {
    orvtest::TempDir d;
    ScopedDataHome home(d.file("data"));
    ForceDirectories(d.file("pics"));
    // A name with a blank, a percent sign, a hash and non-ASCII letters.
    std::string original = d.file("pics/Strand 100% #1 Müller.jpg");
    orvtest::WriteFile(original, "picture bytes");

    TTrashResult r = MoveToTrash(original);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(FileExists(original));
    EXPECT_EQ(r.TrashDir, d.file("data/Trash"));
    // The stored file keeps its name as it is; only the Path value inside the record is
    // percent-encoded.
    EXPECT_EQ(r.FilesPath, d.file("data/Trash/files/Strand 100% #1 Müller.jpg"));
    EXPECT_EQ(orvtest::ReadFile(r.FilesPath), "picture bytes");
    EXPECT_EQ(r.InfoPath, d.file("data/Trash/info/Strand 100% #1 Müller.jpg.trashinfo"));

    std::string info = orvtest::ReadFile(r.InfoPath);
    // rfind with position 0 can match only at the very start, so the header must be the first
    // line.
    EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
    // Hand-encoded: blank %20, '%' %25, '#' %23, ü is C3 BC in UTF-8.
    EXPECT_EQ(InfoValue(info, "Path"), d.path() + "/pics/Strand%20100%25%20%231%20M%C3%BCller.jpg");
    EXPECT_TRUE(IsDeletionDate(InfoValue(info, "DeletionDate"))) << info;
    EXPECT_EQ(TrashPercentDecode(InfoValue(info, "Path")), original);
}

TEST(Trash, SameNameTwiceNeverOverwrites) {
    orvtest::TempDir d;
    ScopedDataHome home(d.file("data"));
    ForceDirectories(d.file("a"));
    ForceDirectories(d.file("b"));
    orvtest::WriteFile(d.file("a/photo.jpg"), "first");
    orvtest::WriteFile(d.file("b/photo.jpg"), "second");
    // A stray file in the trash without an info file is not overwritten either.
    ForceDirectories(d.file("data/Trash/files"));
    orvtest::WriteFile(d.file("data/Trash/files/photo.2.jpg"), "stray");

    TTrashResult r1 = MoveToTrash(d.file("a/photo.jpg"));
    TTrashResult r2 = MoveToTrash(d.file("b/photo.jpg"));
    ASSERT_TRUE(r1.Ok && r2.Ok) << r1.Error << r2.Error;
    EXPECT_EQ(ExtractFileName(r1.FilesPath), "photo.jpg");
    // photo.jpg is taken by the first file and photo.2.jpg by the stray, so the next free number
    // is 3. It goes before the extension.
    EXPECT_EQ(ExtractFileName(r2.FilesPath), "photo.3.jpg");
    EXPECT_EQ(orvtest::ReadFile(r1.FilesPath), "first");
    EXPECT_EQ(orvtest::ReadFile(r2.FilesPath), "second");
    EXPECT_EQ(orvtest::ReadFile(d.file("data/Trash/files/photo.2.jpg")), "stray");
    // Trying the taken name must not leave a record that would claim the stray file.
    EXPECT_FALSE(FileExists(d.file("data/Trash/info/photo.2.jpg.trashinfo")));
    EXPECT_EQ(InfoValue(orvtest::ReadFile(r2.InfoPath), "Path"), d.path() + "/b/photo.jpg");
}

TEST(Trash, FolderGoesWhole) {
    orvtest::TempDir d;
    ScopedDataHome home(d.file("data"));
    ForceDirectories(d.file("album/inner"));
    orvtest::WriteFile(d.file("album/inner/x.txt"), "x");
    // The trailing slash must not reach the record: Path is expected to end in /album.
    TTrashResult r = MoveToTrash(d.file("album/"));
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(DirectoryExists(d.file("album")));
    EXPECT_EQ(orvtest::ReadFile(r.FilesPath + "/inner/x.txt"), "x");
    EXPECT_EQ(InfoValue(orvtest::ReadFile(r.InfoPath), "Path"), d.path() + "/album");
}

TEST(Trash, MissingFileFailsAndLeavesNoInfo) {
    orvtest::TempDir d;
    ScopedDataHome home(d.file("data"));
    TTrashResult r = MoveToTrash(d.file("nothing here.jpg"));
    EXPECT_FALSE(r.Ok);
    EXPECT_NE(r.Error.find("nothing here.jpg"), std::string::npos);
    EXPECT_FALSE(FileExists(d.file("data/Trash/info/nothing here.jpg.trashinfo")));
}

TEST(Trash, AcrossVolumesCopiesThenDeletes) {
    // /dev/shm is a memory file system on most systems: another volume.
    struct stat shm{}, tmp{};
    orvtest::TempDir d;
    // With equal device numbers a plain rename would do, and the copy would go untested.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(d.path().c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev ||
        !DirectoryWritable("/dev/shm")) {
        GTEST_SKIP() << "no second writable volume (/dev/shm) here";
    }
    // /dev/shm is shared by all processes, so the process id keeps parallel runs apart.
    std::string src = "/dev/shm/orvinel-trash-test-" + std::to_string(::getpid()) + ".txt";
    orvtest::WriteFile(src, "far away");
    // The last argument allows the copy that stands in for a rename between volumes.
    TTrashResult r = TrashInto(src, d.file("data/Trash"), src, true);
    ASSERT_TRUE(r.Ok) << r.Error;
    EXPECT_FALSE(FileExists(src));
    EXPECT_EQ(orvtest::ReadFile(r.FilesPath), "far away");
    EXPECT_EQ(InfoValue(orvtest::ReadFile(r.InfoPath), "Path"), src);

    // Without the copy fallback the move fails and nothing is left behind.
    orvtest::WriteFile(src, "stays");
    TTrashResult r2 = TrashInto(src, d.file("data/Trash"), src, false);
    EXPECT_FALSE(r2.Ok);
    EXPECT_EQ(orvtest::ReadFile(src), "stays");
    int infos = 0;
    for (auto& e : std::filesystem::directory_iterator(d.file("data/Trash/info"))) {
        (void)e;
        ++infos;
    }
    // The one record belongs to the first move; a second would be left over from the failed one.
    EXPECT_EQ(infos, 1);
    // The failed move kept the source, and it lies outside the TempDir, so it is removed by hand.
    DeleteFile(src);
}
