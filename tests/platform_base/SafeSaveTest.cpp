// Saving a user's file: the new version is written where nobody sees it and
// takes the file's name only when whole; a save killed half way leaves the
// old file whole, and the next save of that file removes what it left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

using namespace orv;

namespace {

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
}

// Starts a save of `target` in a child, writes part of it and kills the
// child with SIGKILL before it commits.
void killedSave(const std::string& target) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        try {
            TAtomicFileStream s(target);
            std::string half(1 << 16, 'h');
            s.WriteString(half);
            ::raise(SIGKILL);  // before the stream could clean up
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

TEST(SafeSave, KilledSaveLeavesTheOldFileAndNothingAfterTheNextSave) {
    orvtest::TempDir d;
    const std::string target = d.file("list.zelpl");
    orvtest::WriteFile(target, "old version");
    killedSave(target);
    EXPECT_EQ(orvtest::ReadFile(target), "old version");
    AtomicWriteFile(target, "new version");
    EXPECT_EQ(orvtest::ReadFile(target), "new version");
    EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"list.zelpl"}));
}

TEST(SafeSave, UnfinishedSaveHasNoNameInTheFolder) {
    orvtest::TempDir d;
    const std::string target = d.file("pic.bmp");
    orvtest::WriteFile(target, "old");
    TAtomicFileStream s(target);
    s.WriteString("part of the new picture");
    EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"pic.bmp"}));
    s.Commit();
    EXPECT_EQ(orvtest::ReadFile(target), "part of the new picture");
    EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"pic.bmp"}));
}

namespace {
// Saves take the named fallback while one of these lives.
struct NamedFallback {
    NamedFallback() { SetSaveNamedFallback(true); }
    ~NamedFallback() { SetSaveNamedFallback(false); }
};
}  // namespace

TEST(SafeSave, NamedFallbackKilledSaveIsRemovedByTheNextSaveOfThatFile) {
    NamedFallback fallback;
    orvtest::TempDir d;
    const std::string target = d.file("list.zelpl");
    orvtest::WriteFile(target, "old version");
    killedSave(target);
    killedSave(target);
    // The fallback leaves the named temporary of the last killed save (the
    // second save removed the first one's).
    ASSERT_EQ(namesIn(d.path()).size(), 2u);
    for (const std::string& n : namesIn(d.path())) {
        if (n == "list.zelpl") continue;
        EXPECT_TRUE(IsSaveTemporaryOf(n, "list.zelpl")) << n;
    }
    EXPECT_EQ(orvtest::ReadFile(target), "old version");
    AtomicWriteFile(target, "new version");
    EXPECT_EQ(orvtest::ReadFile(target), "new version");
    EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"list.zelpl"}));
}

TEST(SafeSave, RemovesOnlyOurOwnStaleTemporariesOfThatTarget) {
    orvtest::TempDir d;
    const std::string target = d.file("a.txt");
    const std::set<std::string> kept = {
        "a.txt",
        ".a.txt.orvsave-short",     // not our pattern
        ".a.txt.orvsave-Ab3dE5f7x",  // one letter too many
        ".a.txt.orvsave-Ab3d_5f7",  // not letters and digits
        ".b.txt.orvsave-Ab3dE5f7",  // another file's
        ".aa.txt.orvsave-Ab3dE5f7",
        "a.txt.orvsave-Ab3dE5f7",   // no leading dot
        ".a.txt.backup",            // the user's own
        ".a.txt.Xy12Zq",
    };
    for (const std::string& n : kept) orvtest::WriteFile(d.file(n), "keep");
    orvtest::WriteFile(d.file(".a.txt.orvsave-Ab3dE5f7"), "stale");
    orvtest::WriteFile(d.file(".a.txt.orvsave-00000000"), "stale");
    // A save of the same file that is running holds its temporary locked.
    const std::string running = d.file(".a.txt.orvsave-RunNing1");
    orvtest::WriteFile(running, "running");
    int fd = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    AtomicWriteFile(target, "new");
    std::set<std::string> want = kept;
    want.insert(".a.txt.orvsave-RunNing1");
    EXPECT_EQ(namesIn(d.path()), want);
    ::close(fd);
    AtomicWriteFile(target, "newer");
    want.erase(".a.txt.orvsave-RunNing1");
    EXPECT_EQ(namesIn(d.path()), want);
    EXPECT_EQ(orvtest::ReadFile(target), "newer");
}

TEST(SafeSave, BothWaysKeepPermissionsAndLongNames) {
    for (bool named : {false, true}) {
        SCOPED_TRACE(named ? "named fallback" : "unnamed file");
        SetSaveNamedFallback(named);
        orvtest::TempDir d;
        const std::string target = d.file("private.txt");
        orvtest::WriteFile(target, "old");
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        AtomicWriteFile(target, "new");
        struct stat st{};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(orvtest::ReadFile(target), "new");
        // A name at the file-name limit still saves.
        const std::string longName = d.file(std::string(255, 'n'));
        AtomicWriteFile(longName, "long");
        EXPECT_EQ(orvtest::ReadFile(longName), "long");
        // A copy never replaces and leaves nothing else behind.
        EXPECT_FALSE(CopyFileNoReplace(longName, target));
        EXPECT_TRUE(CopyFileNoReplace(longName, d.file("copy")));
        EXPECT_EQ(orvtest::ReadFile(d.file("copy")), "long");
        EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"private.txt", std::string(255, 'n'), "copy"}));
        SetSaveNamedFallback(false);
    }
}

TEST(SafeSave, AbandonedStreamLeavesTheTargetAndNoFile) {
    for (bool named : {false, true}) {
        SetSaveNamedFallback(named);
        orvtest::TempDir d;
        const std::string target = d.file("pic.jpg");
        orvtest::WriteFile(target, "old");
        {
            TAtomicFileStream s(target);
            s.WriteString("half");
        }
        EXPECT_EQ(orvtest::ReadFile(target), "old");
        EXPECT_EQ(namesIn(d.path()), (std::set<std::string>{"pic.jpg"}));
        SetSaveNamedFallback(false);
    }
}
