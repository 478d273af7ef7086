/*
 * Splits and joins paths as plain strings, and reads, copies, renames and saves files with POSIX
 * calls. Saving centres on TAtomicFile: its constructor clears leftovers of killed saves and opens
 * a hidden file, the caller writes to Handle(), and a commit flushes the file and gives it the
 * target's name; AtomicWriteFile and CopyFileNoReplace are built on it. The lock on the hidden
 * file is what tells a running save from a leftover, so it has to be held for as long as the file
 * carries a temporary name. Two process-wide atomic switches govern flushing and the use of named
 * temporaries.
 */
#include "platform/base/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/file.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"

#ifndef RENAME_NOREPLACE
// RenameFile makes the system call by number, so the flag is defined here for headers that lack
// it.
#define RENAME_NOREPLACE (1 << 0)
#endif
#include <sys/syscall.h>

namespace orv {

namespace {

// Writes the whole buffer; false (errno set) on a failure.
bool writeAll(int fd, const char* p, size_t n) {
    // write may take fewer bytes than asked, so the rest is offered again from where it stopped;
    // an interrupted call is repeated.
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace

std::string ExtractFileExt(std::string_view path) {
    size_t sep = path.rfind(PathDelim);
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    // A dot in a folder name is no extension: "a.b/c" gives "". A leading dot does count, so
    // ".profile" is returned whole, and "x.tar.gz" gives ".gz".
    if (sep != std::string_view::npos && dot < sep) return {};
    return std::string(path.substr(dot));
}

std::string ExtractFileName(std::string_view path) {
    size_t sep = path.rfind(PathDelim);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string ExtractFilePath(std::string_view path) {
    size_t sep = path.rfind(PathDelim);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep + 1));
}

std::string ExtractFileDir(std::string_view path) {
    size_t sep = path.rfind(PathDelim);
    if (sep == std::string_view::npos) return {};
    // The root keeps its slash, since "" stands for a path without a folder: "/a" gives "/", "a"
    // gives "".
    if (sep == 0) return "/";
    return std::string(path.substr(0, sep));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
    std::string cur = ExtractFileExt(path);
    // The extension is a suffix of the path, so cutting its length is enough: "a/b.txt" has 7
    // characters less 4, leaving "a/b" for the new one.
    return std::string(path.substr(0, path.size() - cur.size())) + std::string(ext);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
    std::string r(path);
    // An empty path becomes "/", the root, not the current folder.
    if (r.empty() || r.back() != PathDelim) r += PathDelim;
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
    // Removes repeated separators too but stops at one character, so "a//" gives "a" and "///"
    // gives "/".
    std::string r(path);
    while (r.size() > 1 && r.back() == PathDelim) r.pop_back();
    return r;
}

bool SameExt(std::string_view a, std::string_view b) { return SameText(a, b); }

bool FileExists(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st{};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& pathIn) {
    std::string path = ExcludeTrailingPathDelimiter(pathIn);
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    std::string parent = ExtractFileDir(path);
    // Parents are made first: for "a/b/c", "a" and then "a/b". The recursion ends at a folder that
    // exists, at the root or at a name without a folder part.
    if (!parent.empty() && parent != path && !DirectoryExists(parent)) {
        if (!ForceDirectories(parent)) return false;
    }
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    // mkdir also fails when another process made the folder meanwhile, which counts as success
    // here.
    return DirectoryExists(path);
}

// unlink removes a symbolic link itself, not the file it points to, and fails on folders.
bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RenameFile(const std::string& from, const std::string& to) {
    // The kernel tests for the target and renames in one step, so no file that appears in between
    // is overwritten. On failure errno is left for TAtomicFile::commit, which tests it for EEXIST.
    long r = ::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (r == 0) return true;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without RENAME_NOREPLACE: link then unlink keeps the
        // no-replace rule for files.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
    }
    return false;
}

bool CopyFileNoReplace(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st{};
    // This test spares copying when the target is already there; the binding one is
    // CommitNoReplace, which catches a target made during the copy.
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode) || ::access(to.c_str(), F_OK) == 0) {
        ::close(in);
        return false;
    }
    try {
        // The copy takes the target's name only when whole, and never
        // replaces a file that appeared meanwhile.
        TAtomicFile out(to);
        char buf[1 << 16];
        while (true) {
            ssize_t n = ::read(in, buf, sizeof buf);
            if (n < 0) {
                if (errno == EINTR) continue;
                ::close(in);
                return false;
            }
            if (n == 0) break;
            if (!writeAll(out.Handle(), buf, static_cast<size_t>(n))) {
                ::close(in);
                return false;
            }
        }
        ::close(in);
        return out.CommitNoReplace();
    } catch (const Exception&) {
        ::close(in);
        return false;
    }
}

int64_t FileSize(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

int64_t FileAgeSeconds(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_mtime);
}

bool DirectoryWritable(const std::string& path) {
    // Making an entry in a folder needs the search right as well as the write right.
    return DirectoryExists(path) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string ReadFileBytes(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError("Cannot open file \"" + path + "\". " + std::strerror(errno));
    std::string data;
    struct stat st{};
    // The size is a hint for reserving memory. Reading goes on until read returns 0, so a file
    // that grows, or one under /proc that reports size 0, is still read to its end.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<size_t>(st.st_size));
    char buf[1 << 16];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before close, which may change errno.
            int e = errno;
            ::close(fd);
            throw EReadError("Error reading \"" + path + "\": " + std::strerror(e));
        }
        if (n == 0) break;
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return data;
}

// ---- saving through an unnamed file ----

namespace {

std::atomic<bool> gSaveSyncing{true};
// Read by the TAtomicFile constructor, so a change affects saves begun afterwards.
std::atomic<bool> gNamedFallback{false};

constexpr const char* kSaveTag = ".orvsave-";
// Creating and recognising temporary names both depend on this length and on kSaveTag; names made
// with other values would no longer be found as leftovers.
constexpr size_t kSaveRandom = 8;

// The result depends on the bytes alone, so another process computes the same prefix for a long
// name and can find its leftovers. The multiplication wraps at 64 bits.
uint64_t fnv1a(std::string_view s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

// ".<name>.orvsave-": names near the file-name limit keep their start and a
// hash of the whole, so the temporary name stays within the limit.
std::string savePrefix(const std::string& targetName) {
    std::string base = targetName;
    // A long name becomes 180 + 1 + 16 = 197 bytes. The longest temporary name comes from a
    // 200-byte target: 1 + 200 + 9 for the tag + 8 random = 218, below the usual limit of 255. The
    // hash keeps apart names that share their first 180 bytes.
    if (base.size() > 200) {
        char hash[17];
        std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(targetName)));
        base = targetName.substr(0, 180) + "~" + hash;
    }
    return "." + base + kSaveTag;
}

std::string randomLetters() {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread needs no lock; the process id is mixed in so that processes saving
    // the same target draw different names.
    thread_local std::mt19937_64 rng{std::random_device{}() ^ (uint64_t(::getpid()) << 32)};
    std::string r;
    for (size_t i = 0; i < kSaveRandom; ++i) r += alphabet[rng() % (sizeof alphabet - 1)];
    return r;
}

std::string folderOf(const std::string& target) {
    std::string dir = ExtractFileDir(target);
    // A bare file name lies in the current folder, and open would fail on an empty path.
    return dir.empty() ? std::string(".") : dir;
}

// Gives an unnamed (O_TMPFILE) file a name; fails when the name exists.
bool linkUnnamed(int fd, const std::string& to) {
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    // Following the /proc link names the open file itself and needs no special privilege. The call
    // with AT_EMPTY_PATH generally does, so it is tried only when /proc is not available.
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
        return ::linkat(fd, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0;
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

[[noreturn]] void writeFailed(const std::string& target, int e) {
    throw EWriteError("Error writing \"" + target + "\": " + std::strerror(e));
}

}  // namespace

void SetSaveSyncing(bool on) { gSaveSyncing = on; }
void SetSaveNamedFallback(bool on) { gNamedFallback = on; }

bool IsSaveTemporaryOf(const std::string& name, const std::string& targetName) {
    const std::string prefix = savePrefix(targetName);
    // The exact length is required, so ".a.txt.orvsave-Ab3dE6gH" (15 + 8 characters) belongs to
    // "a.txt" while a longer name with the same start does not.
    if (name.size() != prefix.size() + kSaveRandom || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

void RemoveStaleSaveTemporaries(const std::string& target) {
    const std::string targetName = ExtractFileName(target);
    if (targetName.empty()) return;
    int dfd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    // From here on the stream owns dfd: closedir closes it, and it must stay open for the calls
    // below that work relative to it.
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return;
    }
    // Names are collected first so that the folder is not changed while it is being read.
    std::vector<std::string> ours;
    while (dirent* e = ::readdir(d))
        if (IsSaveTemporaryOf(e->d_name, targetName)) ours.emplace_back(e->d_name);
    for (const std::string& name : ours) {
        // A save that is running holds its file locked; a killed one does not.
        int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // Links are refused by O_NOFOLLOW, and O_NONBLOCK keeps a FIFO of that name from blocking
        // the open.
        if (fd < 0) continue;
        struct stat open{}, now{};
        // The order matters: once the lock is ours, the name is looked up again, because its save
        // may have finished between open and flock and the name may now stand for another file.
        // Only the file that was locked is removed.
        if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(open, now))
            ::unlinkat(dfd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(d);
}

TAtomicFile::TAtomicFile(const std::string& target) : target_(target) {
    const std::string dir = folderOf(target);
    RemoveStaleSaveTemporaries(target);
    // Called only while no descriptor is open: the destructor does not run for a constructor that
    // throws, so nothing else would close one.
    auto cannot = [&](int e) -> void {
        throw EFCreateError("Cannot create file \"" + target + "\". " + std::strerror(e));
    };
    if (!gNamedFallback) {
        fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        // These three errors mean that the kernel or file system has no unnamed files and lead to
        // the named way below. Others, such as a missing write right, would fail there too and are
        // raised.
        if (fd_ < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) cannot(errno);
    }
    if (fd_ < 0) {
        // No unnamed files here: a new file under our temporary name, locked
        // so that no other save takes it for a stale one.
        const std::string prefix = IncludeTrailingPathDelimiter(dir) + savePrefix(ExtractFileName(target));
        for (int tries = 0; fd_ < 0; ++tries) {
            std::string name = prefix + randomLetters();
            int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0) {
                // O_EXCL refuses a name in use, and another is drawn, up to 100 times.
                if (errno == EEXIST && tries < 100) continue;
                cannot(errno);
            }
            // Between open and flock another save's clean-up may have locked or removed the file.
            // Holding the lock and finding the same file under the name shows that it is still
            // ours.
            struct stat mine{}, there{};
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &mine) == 0 &&
                ::lstat(name.c_str(), &there) == 0 && sameFile(mine, there)) {
                fd_ = fd;
                named_ = name;
            } else {
                ::close(fd);  // taken for stale by another save in that instant: another name
                if (tries >= 100) cannot(EEXIST);
            }
        }
    } else {
        // Nobody else can reach an unnamed file; the lock marks it as a
        // running save for the moment it carries a temporary name.
        ::flock(fd_, LOCK_EX | LOCK_NB);
    }
    // Keep the permissions of the file we replace; a new file has 0666 less
    // the umask.
    struct stat st{};
    // The mask strips the file type: 0100640 becomes 0640. fchmod is used because, unlike the mode
    // given to open, it is not reduced by the umask.
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd_, st.st_mode & 07777);
}

TAtomicFile::~TAtomicFile() { drop(); }

// Can be called again without effect, so the destructor after a commit does nothing. The name goes
// before the descriptor, while the lock is still held.
void TAtomicFile::drop() {
    if (!named_.empty()) ::unlink(named_.c_str());
    named_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void TAtomicFile::Commit() { commit(true); }

bool TAtomicFile::CommitNoReplace() { return commit(false); }

bool TAtomicFile::commit(bool replace) {
    // A finished or failed commit has closed the file, so a second one raises EWriteError.
    if (fd_ < 0) writeFailed(target_, EBADF);
    // The contents must be on disk before the name points to them; otherwise a crash could leave
    // the target's name on an incomplete file.
    if (gSaveSyncing && ::fsync(fd_) != 0) {
        // drop() makes system calls of its own that may change errno, so the cause is kept first,
        // here and in the failures below.
        int e = errno;
        drop();
        writeFailed(target_, e);
    }
    if (named_.empty()) {
        if (!replace) {
            // linkat never replaces: the name is given only when free.
            if (linkUnnamed(fd_, target_)) {
                drop();
                return true;
            }
            int e = errno;
            drop();
            if (e == EEXIST) return false;
            writeFailed(target_, e);
        }
        // linkat cannot replace: a unique temporary name first, then a rename.
        const std::string prefix = IncludeTrailingPathDelimiter(folderOf(target_)) +
                                   savePrefix(ExtractFileName(target_));
        for (int tries = 0;; ++tries) {
            std::string name = prefix + randomLetters();
            if (linkUnnamed(fd_, name)) {
                // Recorded at once, so that drop() removes the temporary name if the rename fails.
                named_ = name;
                break;
            }
            int e = errno;
            if (e == EEXIST && tries < 100) continue;
            drop();
            writeFailed(target_, e);
        }
    }
    if (replace) {
        // rename swaps the name in one step: whoever opens the target gets the old file or the new
        // one, never a mixture.
        if (::rename(named_.c_str(), target_.c_str()) != 0) {
            int e = errno;
            drop();
            writeFailed(target_, e);
        }
    } else if (!RenameFile(named_, target_)) {
        int e = errno;
        drop();
        // Reached only by files that began with a temporary name. The target may exist although
        // errno says something else, for instance after the link fallback in RenameFile, so its
        // presence is tested as well.
        if (e == EEXIST || FileExists(target_)) return false;
        writeFailed(target_, e);
    }
    // The file now bears the target's name, and drop() must not unlink the old temporary one,
    // which another save could have taken.
    named_.clear();
    if (gSaveSyncing) {
        // The new name itself reaches the disk.
        int dfd = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Failing to open or flush the folder raises nothing, as the target is already in place.
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    drop();
    return true;
}

void AtomicWriteFile(const std::string& path, std::string_view data) {
    TAtomicFile f(path);
    // Raising here destroys f without a commit, which discards the partial file and leaves the
    // target alone.
    if (!writeAll(f.Handle(), data.data(), data.size())) writeFailed(path, errno);
    f.Commit();
}

std::string ExecutableDir() {
    char buf[4096];
    // readlink adds no terminating zero, so one byte is kept free for it. On failure the current
    // folder stands in.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    buf[n] = '\0';
    return ExtractFilePath(buf);
}

std::string HomeDir() {
    const char* h = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (h && *h) return h;
    if (passwd* pw = ::getpwuid(::getuid())) return pw->pw_dir ? pw->pw_dir : "/";
    return "/";
}

std::string CurrentUserName() {
    // The password database comes first here, unlike in HomeDir; USER is asked only when it has no
    // name for the user id.
    if (passwd* pw = ::getpwuid(::getuid())) {
        if (pw->pw_name) return pw->pw_name;
    }
    const char* u = std::getenv("USER");
    return u ? u : "";
}

}  // namespace orv
