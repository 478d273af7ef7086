#pragma once
// Folder listing with the rules the rest of the system expects of
// FindFirst/FindNext: masks compared without regard to ASCII case, where a
// mask ending in ".*" also matches names without a dot ("*.*" matches every
// name); names starting with '.' count as hidden; only regular files and
// folders are listed (links are followed to see which they are; broken links,
// devices, pipes and sockets are left out); a folder reached through a
// symbolic link is flagged so that a scan does not enter it; the results come
// in one fixed order (ASCII-case-folded, then by byte). "." and ".." are
// never listed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Attribute bits, with VCL's values.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faSymLink = 0x400;
constexpr int faAnyFile = 0x7FF;

struct TSearchRec {
    std::string Name;   ///< the entry's name, exactly as the file system has it
    int64_t Size = 0;   ///< bytes (0 for folders)
    int Attr = 0;       ///< fa* bits
    int64_t Time = 0;   ///< modification time, seconds since the epoch
};

/// True when `name` matches the mask (`*` any run, `?` one character),
/// ignoring ASCII case; a mask ending in ".*" also matches the name without
/// a dot ("tempczz*.*" matches "tempczz12").
bool MatchesMask(std::string_view name, std::string_view mask);

/// The entries of `folder` whose names match `mask`. Regular files are always
/// listed; folders only when `attr` has faDirectory, hidden entries only when
/// it has faHidden. A folder that cannot be read gives an empty list; nothing
/// is raised. Without `details`, entries whose folder entry tells their kind
/// (a regular file or folder, not a link) come without Size, Time and
/// faReadOnly, and the files themselves are not looked at.
std::vector<TSearchRec> FindFiles(const std::string& folder, std::string_view mask, int attr = faAnyFile,
                                  bool details = true);

/// The fixed order of listings: ASCII-case-folded comparison, ties by byte.
bool ListingOrderLess(std::string_view a, std::string_view b);

}  // namespace orv
