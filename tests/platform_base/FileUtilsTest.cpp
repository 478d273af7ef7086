/*
 * Checks the file helpers: splitting and changing path names, moving and copying without
 * overwriting, and writing so that a failure keeps the old file. Real files in a temporary folder
 * show the result of each call. The two atomic writers differ in control: AtomicWriteFile does the
 * whole job in one call, while TAtomicFileStream replaces the target on Commit and otherwise
 * leaves it alone.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"
#include "tests/support/TestEnv.h"

using namespace orv;

TEST(FileNames, VclHelpers) {
    EXPECT_EQ(ExtractFileExt("/a/b.c/file.JPG"), ".JPG");
    // The dot in the folder name b.c must not be taken for the start of an extension.
    EXPECT_EQ(ExtractFileExt("/a/b.c/file"), "");
    EXPECT_EQ(ExtractFileName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(ExtractFilePath("/a/b/c.txt"), "/a/b/");
    EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
    EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
    EXPECT_EQ(ChangeFileExt("/a/b.c/pic.jpeg", ".jpg"), "/a/b.c/pic.jpg");
    EXPECT_EQ(ChangeFileExt("/a/noext", ".bmp"), "/a/noext.bmp");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a//"), "/a");
    EXPECT_TRUE(SameExt(".JPG", ".jpg"));
}

TEST(FileOps, RenameAndCopyNeverReplace) {
    orvtest::TempDir d;
    orvtest::WriteFile(d.file("a"), "A");
    orvtest::WriteFile(d.file("b"), "B");
    // An existing target is an ordinary outcome reported by false, not by an exception.
    EXPECT_FALSE(RenameFile(d.file("a"), d.file("b")));
    EXPECT_FALSE(CopyFileNoReplace(d.file("a"), d.file("b")));
    EXPECT_EQ(orvtest::ReadFile(d.file("b")), "B");
    EXPECT_TRUE(CopyFileNoReplace(d.file("a"), d.file("c")));
    EXPECT_TRUE(RenameFile(d.file("a"), d.file("d")));
    EXPECT_EQ(orvtest::ReadFile(d.file("d")), "A");
    EXPECT_FALSE(FileExists(d.file("a")));
    EXPECT_TRUE(ForceDirectories(d.file("x/y/z")));
    EXPECT_TRUE(DirectoryExists(d.file("x/y/z")));
}

TEST(AtomicWrite, FailureLeavesTheOldFileWhole) {
    orvtest::TempDir d;
    std::string target = d.file("user.txt");
    orvtest::WriteFile(target, "precious");
    // A file-size limit makes the write fail half way, like a full disk.
    struct rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered, because an unprivileged process could not raise a lowered
    // hard limit again.
    struct rlimit small = old;
    small.rlim_cur = 4;
    // Going over the limit sends SIGXFSZ, which ends the process by default. Once it is ignored,
    // write fails with an error that the code can turn into EWriteError.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_THROW(AtomicWriteFile(target, std::string(1000, 'x')), EWriteError);
    // The limit applies to the whole process, so it is lifted before later steps write files
    // again.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(orvtest::ReadFile(target), "precious");
    // No temporary file is left behind.
    int entries = 0;
    for (auto& e : std::filesystem::directory_iterator(d.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
    AtomicWriteFile(target, "new");
    EXPECT_EQ(orvtest::ReadFile(target), "new");
}

TEST(AtomicWrite, MissingFolderRaises) {
    orvtest::TempDir d;
    EXPECT_THROW(AtomicWriteFile(d.file("no/such/file"), "x"), EFCreateError);
}

TEST(Streams, MemoryStreamReadsWritesAndSeeks) {
    TMemoryStream m;
    m.WriteString("hello");
    EXPECT_EQ(m.Size(), 5);
    m.SetPosition(1);
    char buf[3];
    m.ReadBuffer(buf, 3);
    EXPECT_EQ(std::string(buf, 3), "ell");
    // Four of the five bytes are consumed, so one is left: ReadBuffer raises instead of returning
    // a short read.
    EXPECT_THROW(m.ReadBuffer(buf, 3), EReadError);
    EXPECT_THROW(m.Seek(-1, TSeekOrigin::soBeginning), EStreamError);
}

TEST(Streams, AtomicFileStreamCommitsOrLeavesTarget) {
    orvtest::TempDir d;
    std::string target = d.file("pic.jpg");
    orvtest::WriteFile(target, "old");
    {
        TAtomicFileStream s(target);
        s.WriteString("half");
        // destroyed without Commit: abandoned
    }
    EXPECT_EQ(orvtest::ReadFile(target), "old");
    {
        TAtomicFileStream s(target);
        s.WriteString("whole");
        s.Commit();
    }
    EXPECT_EQ(orvtest::ReadFile(target), "whole");
    EXPECT_THROW(TFileStream(d.file("missing"), TFileMode::fmOpenRead), EFOpenError);
}
