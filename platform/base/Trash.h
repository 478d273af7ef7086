#pragma once
// The recycle bin: the freedesktop.org trash.
//
// A trashed file is moved into a trash folder's "files" folder and described
// by a "<name>.trashinfo" file in its "info" folder, holding the original
// Path (percent-encoded) and the DeletionDate. The home trash is
// $XDG_DATA_HOME/Trash ($HOME/.local/share/Trash when the variable is not
// set). A file on another volume goes to that volume's own trash
// ($topdir/.Trash/$uid when the administrator made a safe .Trash, else
// $topdir/.Trash-$uid); when neither can be used it is copied into the home
// trash and then deleted. Nothing is ever overwritten: a name already taken
// in the trash gets a number ("photo.2.jpg").

#include <string>

namespace orv {

/// What a trashing did.
struct TTrashResult {
    bool Ok = false;
    std::string TrashDir;   ///< the trash folder used (without final '/')
    std::string FilesPath;  ///< where the file now is
    std::string InfoPath;   ///< its .trashinfo file
    std::string Error;      ///< why it failed (empty on success)
};

/// The home trash folder (not made).
std::string HomeTrashDir();

/// Moves the file or folder `path` to the trash. Never raises; a failure
/// leaves the file where it was and no info file behind.
TTrashResult MoveToTrash(const std::string& path);

/// Moves `path` into the given trash folder (made when missing, mode 0700),
/// writing `infoPathValue` (not yet encoded) as the info file's Path. With
/// `allowCopy` a move across volumes copies and then deletes the original.
/// Used by MoveToTrash; open for tests.
TTrashResult TrashInto(const std::string& path, const std::string& trashDir, const std::string& infoPathValue,
                       bool allowCopy);

/// The Path value's encoding: every byte other than A-Z a-z 0-9 - _ . ~ /
/// as %XX (upper-case hex).
std::string TrashPercentEncode(const std::string& path);
/// The inverse; a malformed escape is kept as it is.
std::string TrashPercentDecode(const std::string& text);

}  // namespace orv
