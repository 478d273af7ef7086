/*
 * Moves files and folders into a trash folder that holds the content under "files" and a matching
 * ".trashinfo" record under "info". MoveToTrash picks the folder: the home trash when it shares
 * the item's device, else a trash on the item's own volume, else the home trash with copying
 * allowed. TrashInto does the move: it reserves a free name by creating the info file, then
 * renames the item to that name. Failures come back as text in the result's Error field, with Ok
 * set on success alone.
 */
#include "platform/base/Trash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/FileUtils.h"

namespace orv {

namespace {

// Joins a relative path to the working directory without resolving links or "..". When the working
// directory cannot be read, the path comes back as it was.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::error_code ec;
    auto cwd = std::filesystem::current_path(ec);
    if (ec) return path;
    return (cwd / path).string();
}

// Makes missing parents first, by recursion. lstat does not follow links, so a symbolic link
// standing at dir itself counts as a failure even when it points to a folder.
bool MakeDir0700(const std::string& dir) {
    struct stat st{};
    if (::lstat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string parent = ExtractFileDir(dir);
    if (!parent.empty() && parent != dir && !DirectoryExists(parent)) {
        if (!MakeDir0700(parent)) return false;
    }
    // EEXIST means something created the name between the lstat above and this call.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string DeletionDateNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

/// The n-th candidate name: the name itself, then "stem.2.ext", ...
std::string CandidateName(const std::string& name, int n) {
    // The number goes before the extension so the file type stays recognisable: "a.txt" with n = 3
    // gives "a.3.txt", and ".profile" with n = 2 gives ".profile.2".
    if (n <= 1) return name;
    std::string ext = ExtractFileExt(name);
    std::string stem = name.substr(0, name.size() - ext.size());
    if (stem.empty()) {  // a dot-name such as ".profile"
        stem = name;
        ext.clear();
    }
    return stem + "." + std::to_string(n) + ext;
}

// write may accept fewer bytes than asked or be interrupted by a signal, so the loop resumes at
// the first unwritten byte. The fsync puts the record on disk before the item is moved; EINVAL is
// accepted because it means the file does not support syncing.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(w);
    }
    return ::fsync(fd) == 0 || errno == EINVAL;
}

/// The mount point above `path`: the highest folder on the same device.
std::string TopDirOf(const std::string& path) {
    struct stat st{};
    std::string dir = ExtractFileDir(path);
    if (::stat(dir.c_str(), &st) != 0) return std::string();
    dev_t dev = st.st_dev;
    // Climbs until the parent is on another device: with a volume mounted at /mnt/usb,
    // /mnt/usb/a/b.txt gives /mnt/usb.
    while (dir != "/") {
        std::string parent = ExtractFileDir(dir);
        if (parent.empty()) parent = "/";
        struct stat ps{};
        if (::stat(parent.c_str(), &ps) != 0 || ps.st_dev != dev) break;
        dir = parent;
    }
    return dir;
}

/// A volume's trash folder for this user, or "" when it has none usable.
std::string VolumeTrashDir(const std::string& topdir) {
    // The root becomes an empty prefix so that the names below do not start with "//".
    std::string base = topdir == "/" ? std::string() : topdir;
    std::string uid = std::to_string(::getuid());
    // An administrator's $topdir/.Trash: a real folder with the sticky bit.
    std::string admin = base + "/.Trash";
    struct stat st{};
    // lstat reports a link as a link, so a symbolic link named .Trash is passed over. When this
    // shared folder gives no usable subfolder, the search goes on to .Trash-uid.
    if (::lstat(admin.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        std::string mine = admin + "/" + uid;
        struct stat ms{};
        if (::lstat(mine.c_str(), &ms) == 0) {
            if (S_ISDIR(ms.st_mode) && ms.st_uid == ::getuid()) return mine;
        } else if (::mkdir(mine.c_str(), 0700) == 0) {
            return mine;
        }
    }
    std::string own = base + "/.Trash-" + uid;
    struct stat os{};
    if (::lstat(own.c_str(), &os) == 0) {
        // An existing folder is taken only if this user owns it.
        if (S_ISDIR(os.st_mode) && !S_ISLNK(os.st_mode) && os.st_uid == ::getuid()) return own;
        return std::string();
    }
    if (::mkdir(own.c_str(), 0700) == 0) return own;
    return std::string();
}

bool SameDevice(const std::string& a, const std::string& b) {
    struct stat sa{}, sb{};
    // The item is examined without following links, because a rename moves the link itself; the
    // trash folder may be reached through one, so stat is used for it.
    if (::lstat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev;
}

/// Copies a file or folder tree to a name that does not exist yet.
bool CopyTree(const std::string& from, const std::string& to) {
    struct stat st{};
    if (::lstat(from.c_str(), &st) != 0) return false;
    if (S_ISREG(st.st_mode)) return CopyFileNoReplace(from, to);
    std::error_code ec;
    struct stat ts{};
    if (::lstat(to.c_str(), &ts) == 0) return false;
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks,
                          ec);
    if (ec) {
        // A failed copy is removed so that no partial tree stays in the trash.
        std::filesystem::remove_all(to, ec);
        return false;
    }
    return true;
}

}  // namespace

// Leaves letters, digits, "-", "_", ".", "~" and "/" as they are and writes each other byte as
// %XX, so a space becomes %20. The loop variable is unsigned, which keeps c >> 4 within the hex
// table for bytes above 127.
std::string TrashPercentEncode(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~' || c == '/') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string TrashPercentDecode(const std::string& text) {
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept literally, so "100%" decodes to itself.
        if (text[i] == '%' && i + 2 < text.size() && val(text[i + 1]) >= 0 && val(text[i + 2]) >= 0) {
            out += char(val(text[i + 1]) * 16 + val(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string HomeTrashDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, the same as an unset or empty one.
    std::string data = (xdg && *xdg == '/') ? std::string(xdg) : HomeDir() + "/.local/share";
    return ExcludeTrailingPathDelimiter(data) + "/Trash";
}

TTrashResult TrashInto(const std::string& rawPath, const std::string& trashDir, const std::string& infoPathValue,
                       bool allowCopy) {
    TTrashResult r;
    r.TrashDir = trashDir;
    // The trailing slash must go: with it, lstat would follow a link to a folder instead of seeing
    // the link.
    std::string path = ExcludeTrailingPathDelimiter(Absolute(rawPath));
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
        r.Error = "Cannot find " + path;
        return r;
    }
    std::string filesDir = trashDir + "/files", infoDir = trashDir + "/info";
    if (!MakeDir0700(filesDir) || !MakeDir0700(infoDir)) {
        r.Error = "Cannot make the trash folder " + trashDir;
        return r;
    }
    std::string name = ExtractFileName(path);
    if (name.empty() || name == "." || name == "..") {
        r.Error = "Cannot move " + path + " to the trash";
        return r;
    }
    // The whole record is built once, before the loop, since the recorded path does not depend on
    // which candidate name is used.
    std::string info = "[Trash Info]\nPath=" + TrashPercentEncode(infoPathValue) +
                       "\nDeletionDate=" + DeletionDateNow() + "\n";
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = CandidateName(name, n);
        std::string infoPath = infoDir + "/" + candidate + ".trashinfo";
        std::string target = filesDir + "/" + candidate;
        // The info file is made first and exclusively: it reserves the name.
        int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes creation fail if the name exists, so two processes cannot both reserve it;
        // EEXIST moves on to the next number.
        if (fd < 0) {
            if (errno == EEXIST) continue;
            r.Error = "Cannot write " + infoPath + ": " + std::strerror(errno);
            return r;
        }
        bool written = WriteAll(fd, info);
        ::close(fd);
        if (!written) {
            ::unlink(infoPath.c_str());
            r.Error = "Cannot write " + infoPath;
            return r;
        }
        struct stat ts{};
        // The reservation is given back here, otherwise the new record would describe content that
        // was already there.
        if (::lstat(target.c_str(), &ts) == 0) {  // a stray file without its info file
            ::unlink(infoPath.c_str());
            continue;
        }
        if (RenameFile(path, target)) {
            r.Ok = true;
        } else {
            // errno is saved at once because the copy and unlink calls below can overwrite it.
            int err = errno;
            if (err == EXDEV && allowCopy && CopyTree(path, target)) {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
                if (ec) {
                    // The original stays: take the copy back out of the trash.
                    std::filesystem::remove_all(target, ec);
                    ::unlink(infoPath.c_str());
                    r.Error = "Cannot delete " + path;
                    return r;
                }
                r.Ok = true;
            } else if (err == EEXIST) {
                ::unlink(infoPath.c_str());
                continue;
            } else {
                ::unlink(infoPath.c_str());
                r.Error = "Cannot move " + path + " to the trash: " + std::strerror(err);
                return r;
            }
        }
        r.FilesPath = target;
        r.InfoPath = infoPath;
        return r;
    }
    r.Error = "Too many files named " + name + " in the trash";
    return r;
}

TTrashResult MoveToTrash(const std::string& rawPath) {
    std::string path = ExcludeTrailingPathDelimiter(Absolute(rawPath));
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) {
        TTrashResult r;
        r.Error = "Cannot find " + path;
        return r;
    }
    std::string home = HomeTrashDir();
    // The home trash's device: the trash itself when it exists, else the
    // nearest existing folder above it.
    MakeDir0700(home);
    // The folder may not have been created, so the probe climbs to something that exists and can
    // be asked for its device.
    std::string probe = home;
    while (!probe.empty() && probe != "/" && !DirectoryExists(probe)) probe = ExtractFileDir(probe);
    // On the same device a rename is enough, so copying stays off and the full path is recorded.
    if (SameDevice(path, probe)) return TrashInto(path, home, path, false);
    std::string top = TopDirOf(path);
    if (!top.empty()) {
        std::string vol = VolumeTrashDir(top);
        if (!vol.empty()) {
            // The record holds the path relative to the volume's top, so it still fits when the
            // volume is mounted elsewhere: /mnt/usb/a/b under /mnt/usb gives "a/b".
            std::string relative = path.substr(top == "/" ? 1 : top.size() + 1);
            TTrashResult r = TrashInto(path, vol, relative, false);
            if (r.Ok) return r;
        }
    }
    // Reached when the volume has no usable trash or the move into it failed; crossing devices
    // then needs the copy.
    return TrashInto(path, home, path, true);
}

}  // namespace orv
