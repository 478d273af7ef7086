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
/// Writes `data` to a new temporary file in the target's folder, flushes it
/// to disk and renames it over `path`. On any failure the temporary file is
/// removed, an existing target is left as it was, and EFCreateError or
/// EWriteError is raised.
void AtomicWriteFile(const std::string& path, std::string_view data);

/// The folder of the running program, with its final separator.
std::string ExecutableDir();
/// The user's home folder ($HOME, else the password database).
std::string HomeDir();
/// The logged-on user's name.
std::string CurrentUserName();

}  // namespace orv
