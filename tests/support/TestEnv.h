#pragma once
// Test support: every test program runs with HOME and the XDG folders in a
// fresh temporary folder (see TestMain.cpp), never the real home.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvtest {

/// The temporary home of this test program, with a final '/'.
const std::string& TestHome();

/// A fresh empty folder for one test, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    /// The folder's path without a final '/'.
    const std::string& path() const { return path_; }
    /// path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Points HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME and
/// XDG_CACHE_HOME below `root` (made when missing), and makes root/Documents.
void PointHomeAt(const std::string& root);

/// A fixture whose HOME and XDG folders are the fresh folder `dir` during
/// each test, and a folder of the test home again after it.
class FreshHomeTest : public ::testing::Test {
protected:
    void SetUp() override { PointHomeAt(dir.path()); }
    void TearDown() override { PointHomeAt(TestHome() + "home"); }
    TempDir dir;
};

/// Writes bytes to a file (test fixtures); aborts the test program on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
/// Removes a folder tree.
void RemoveTree(const std::string& path);
/// True when the program is on PATH.
bool HaveTool(const std::string& name);
/// Writes an executable shell script: "#!/bin/sh" and `body`.
void WriteScript(const std::string& path, const std::string& body);

/// Runs a shell command line made by the test (fixed texts and test paths
/// only); true when it exits with 0.
bool Run(const std::string& command);
/// The standard output of a command line made by the test; `status` (when
/// given) gets its exit status, -1 when it could not run or was killed.
std::string Capture(const std::string& command, int* status = nullptr);
/// `s` as one word of a shell command line: in single quotes, a quote in
/// it written as '\''.
std::string ShellQuote(const std::string& s);

/// Sets environment variables for one test and puts the old values back
/// when it goes.
class EnvGuard {
public:
    EnvGuard() = default;
    ~EnvGuard();
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;
    void Set(const std::string& name, const std::string& value);
    void Unset(const std::string& name);

private:
    void remember(const std::string& name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/// Makes a fake mail program below `folder` the desktop's mailto handler
/// for xdg-email (a private XDG data and config folder, a display, no
/// desktop of its own): it writes its arguments, one a line, to `record`.
/// Returns the desktop entry's path (remove it and no mail program is left).
std::string UseFakeMailClient(const std::string& folder, EnvGuard& env, const std::string& record);

/// Moves this process into a mount namespace of its own (with a user
/// namespace of its own when we are not root), in which nothing mounted
/// reaches the rest of the system. For a child process of a test only: a
/// process with threads cannot enter one. False when the system allows
/// neither.
bool EnterPrivateMounts();
/// After EnterPrivateMounts: binds `folder` onto itself read-only, which
/// root cannot write either. False when the mount fails.
bool BindReadOnly(const std::string& folder);

}  // namespace orvtest
