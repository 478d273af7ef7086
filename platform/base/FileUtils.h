#pragma once
// File-name helpers with VCL's semantics (on POSIX paths, '/' separator) and
// the file operations the rest of the system uses.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

constexpr char PathDelim = '/';

/// The extension with its dot ("" when the name has none): the part from the
/// last '.' after the last separator.
std::string ExtractFileExt(std::string_view path);
/// The name after the last separator.
std::string ExtractFileName(std::string_view path);
/// The folder part with its final separator ("" when there is none).
std::string ExtractFilePath(std::string_view path);
/// The folder part without its final separator (except for the root "/").
std::string ExtractFileDir(std::string_view path);
/// Replaces (or adds) the extension; `ext` includes its dot or is empty.
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
/// True when the extensions compare equal ignoring ASCII case.
bool SameExt(std::string_view a, std::string_view b);

bool FileExists(const std::string& path);       ///< a regular file (links followed)
bool DirectoryExists(const std::string& path);  ///< a folder (links followed)
/// Creates the folder and its parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
/// Removes a file; false when it could not be removed.
bool DeleteFile(const std::string& path);
/// Renames; fails (false) when the target exists, as MoveFile does.
bool RenameFile(const std::string& from, const std::string& to);
/// Copies; fails (false) when the target exists.
bool CopyFileNoReplace(const std::string& from, const std::string& to);
/// Size in bytes, -1 when the file cannot be examined.
int64_t FileSize(const std::string& path);
/// Modification time as seconds since the epoch, -1 when unknown.
int64_t FileAgeSeconds(const std::string& path);
/// True when the folder exists and a file can be created in it.
bool DirectoryWritable(const std::string& path);

/// Reads a whole file; raises EFOpenError when it cannot be opened and
/// EReadError when reading fails.
std::string ReadFileBytes(const std::string& path);

/// A new version of a file, written where nobody sees it until it is whole.
/// The bytes go to an unnamed file in the target's folder (O_TMPFILE); where
/// the file system refuses unnamed files, to a new file under a temporary
/// name of ours (".<name>.orvsave-" and 8 letters or digits) that is locked
/// while it is written. Commit() flushes the file to disk and gives it the
/// target's name. A save that is killed leaves no name behind (or, between
/// naming and renaming, or in the fallback, one temporary name), and every
/// new save of a target first removes the temporaries of that target that
/// no running save holds. Destroyed without a commit, the file is dropped
/// and the target stays as it was.
class TAtomicFile {
public:
    /// Raises EFCreateError when the file cannot be made.
    explicit TAtomicFile(const std::string& target);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    /// The descriptor to write to (read and write); -1 after a commit.
    int Handle() const { return fd_; }
    const std::string& Target() const { return target_; }
    /// Flushes and renames over the target (keeping its permissions).
    /// Raises EWriteError; the target is then left as it was.
    void Commit();
    /// Flushes and gives the file the target's name only when no file has
    /// it: false (and the new file dropped) when the target exists. Raises
    /// EWriteError for other failures.
    bool CommitNoReplace();

private:
    bool commit(bool replace);
    void drop();

    std::string target_;
    std::string named_;  // the temporary name, when the file has one
    int fd_ = -1;
};

/// Writes `data` through a TAtomicFile: on any failure an existing target is
/// left as it was, nothing of the new file stays, and EFCreateError or
/// EWriteError is raised.
void AtomicWriteFile(const std::string& path, std::string_view data);

/// True when `name` (a bare file name) is one of our temporary names for a
/// save of the file named `targetName`.
bool IsSaveTemporaryOf(const std::string& name, const std::string& targetName);
/// Removes the temporaries of saves of `target` that no running save holds.
void RemoveStaleSaveTemporaries(const std::string& target);

/// Saves flush file and folder to disk (on by default). Off is for
/// throwaway data only: a fuzzing run or a benchmark that would otherwise
/// measure the disk.
void SetSaveSyncing(bool on);
/// For tests: true makes every save take the named fallback, as on a file
/// system that refuses unnamed files.
void SetSaveNamedFallback(bool on);

/// The folder of the running program, with its final separator.
std::string ExecutableDir();
/// The user's home folder ($HOME, else the password database).
std::string HomeDir();
/// The logged-on user's name.
std::string CurrentUserName();

}  // namespace orv
