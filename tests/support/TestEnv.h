#pragma once
// Test support: every test program runs with HOME and the XDG folders in a
// fresh temporary folder (see TestMain.cpp), never the real home.

#include <string>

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

/// Writes bytes to a file (test fixtures); aborts the test program on failure.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
/// Removes a folder tree.
void RemoveTree(const std::string& path);
/// True when the program is on PATH.
bool HaveTool(const std::string& name);

}  // namespace orvtest
