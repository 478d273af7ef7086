/*
 * Reads a directory through one descriptor, keeps the entries whose names pass the mask and whose
 * kind passes the attribute bits, and sorts the rest. Names are tested before the file itself is
 * looked at, so stat calls are spent on matching entries only. With details off, an entry whose
 * d_type already says folder or regular file takes a short path without stat; links and unknown
 * types still go through the full one.
 */
#include "platform/base/FindFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Bytes above 0x7F pass unchanged, so UTF-8 letters outside ASCII must match exactly.
unsigned char fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Length of the UTF-8 sequence starting at s[i] (1 for stray bytes), so that
// '?' stands for one character.
size_t charLen(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    if (c >= 0xF0) n = 4;
    else if (c >= 0xE0) n = 3;
    else if (c >= 0xC0) n = 2;
    // A sequence cut off by the end of the string counts as one byte, which also keeps the loop
    // below in bounds.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// Iterative wildcard match with one back-track point per '*'.
bool wildMatch(std::string_view name, std::string_view mask) {
    size_t n = 0, m = 0;
    // starM is the last '*' met and starN the point in the name where its run ends for now. On a
    // mismatch the run grows by one character and matching resumes after the star. For "abcb"
    // against "*b", the first 'b' matches but leaves "cb" over, so the run grows until the last
    // 'b' ends both strings.
    size_t starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && mask[m] == '?') {
            n += charLen(name, n);
            ++m;
        } else if (m < mask.size() && fold(static_cast<unsigned char>(mask[m])) ==
                                          fold(static_cast<unsigned char>(name[n]))) {
            ++n;
            ++m;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            starN += charLen(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (wildMatch(name, mask)) return true;
    // "readme" fails "*.*" for want of a dot, then is tested against "*" alone.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return wildMatch(name, mask.substr(0, mask.size() - 2));
    return false;
}

bool ListingOrderLess(std::string_view a, std::string_view b) {
    // Names equal apart from case still get a definite order, which std::sort, not being stable,
    // would not give by itself.
    int c = CompareText(a, b);
    if (c != 0) return c < 0;
    return a < b;
}

std::vector<TSearchRec> FindFiles(const std::string& folder, std::string_view mask, int attr, bool details) {
    std::vector<TSearchRec> out;
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return out;
    // On success the stream owns dfd and closedir closes it; only a failure here needs the
    // explicit close. Until then dfd also serves the fstatat calls.
    DIR* d = ::fdopendir(dfd);
    if (!d) {
        ::close(dfd);
        return out;
    }
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        if (!MatchesMask(name, mask)) continue;
        // A link to a folder reports DT_LNK, so it misses this path and still gets faSymLink
        // below.
        if (!details && (e->d_type == DT_DIR || e->d_type == DT_REG)) {
            // The entry says what it is: no look at the file itself.
            TSearchRec r;
            if (e->d_type == DT_DIR) {
                if (!(attr & faDirectory)) continue;
                r.Attr |= faDirectory;
            } else {
                r.Attr |= faArchive;
            }
            if (name[0] == '.') {
                if (!(attr & faHidden)) continue;
                r.Attr |= faHidden;
            }
            r.Name = std::string(name);
            out.push_back(std::move(r));
            continue;
        }
        struct stat st{};
        // Flags 0 follow links, so kind, size, time and write permission are those of the target.
        if (::fstatat(dfd, e->d_name, &st, 0) != 0) continue;  // broken link or gone
        struct stat lst{};
        bool link = e->d_type != DT_UNKNOWN ? e->d_type == DT_LNK
                                            : ::fstatat(dfd, e->d_name, &lst, AT_SYMLINK_NOFOLLOW) == 0 &&
                                                  S_ISLNK(lst.st_mode);
        TSearchRec r;
        if (S_ISDIR(st.st_mode)) {
            if (!(attr & faDirectory)) continue;
            r.Attr |= faDirectory;
        } else if (S_ISREG(st.st_mode)) {
            r.Size = static_cast<int64_t>(st.st_size);
            r.Attr |= faArchive;
        } else {
            continue;
        }
        if (name[0] == '.') {
            if (!(attr & faHidden)) continue;
            r.Attr |= faHidden;
        }
        if (link) r.Attr |= faSymLink;
        // Looks at the owner's write bit only, not at whether this process may write.
        if (!(st.st_mode & S_IWUSR)) r.Attr |= faReadOnly;
        r.Name = std::string(name);
        r.Time = static_cast<int64_t>(st.st_mtime);
        out.push_back(std::move(r));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(),
              [](const TSearchRec& a, const TSearchRec& b) { return ListingOrderLess(a.Name, b.Name); });
    return out;
}

}  // namespace orv
