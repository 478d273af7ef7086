#pragma once
// Names of folder-information files.
//
// A folder list keeps the captions, keywords and layouts of a folder's files
// in a folder-information file (.zelpd). Two copies are written: one in the
// data folder, named after the folder ("dir of " + the folder's path with
// every "/" written "__" + ".zelpd"), and one inside the folder itself under
// the environment's `plname`.
//
// The data-folder name is one-to-one: besides "/" -> "__", a "_" of the path
// is written "_u" and a ":" is written "_c", so no two folders share a file
// and the folder can always be read back from the name. A path too long for
// one file name (over 255 bytes in all) is written in a shortened form that
// carries a hash of the whole path; such a name cannot be turned back into
// its folder (the file's own folder line names it).

#include <string>
#include <string_view>

namespace orv {

/// The folder without a final "/" (the root stays "/").
std::string NormalFolder(std::string_view folder);

/// The bare data-folder information file name of a folder:
/// "dir of " + encoded path + ".zelpd". Never longer than 255 bytes.
std::string FolderInfoName(std::string_view folder);

/// `dataFolder` (with or without its final "/") + FolderInfoName(folder).
std::string FolderInfoFile(std::string_view dataFolder, std::string_view folder);

/// The folder a data-folder information file name stands for: the text after
/// the last "dir of " of `fileName` (which may be a full path), without its
/// ".zelpd", decoded. Empty when the name holds no "dir of ", is a shortened
/// name or is not a well-formed encoding.
std::string FolderFromInfoName(std::string_view fileName);

/// The information file inside the folder: folder + "/" + `plname`.
std::string InFolderInfoFile(std::string_view folder, std::string_view plname);

/// The mask of a folder scan: the picture mask, then "*.mp3;" and
/// "*.wma;//" and "*.db;". The "//" glues the last entry into "//*.db", so
/// store files are not picked up by a scan; that is how folder lists have
/// always behaved.
std::string FolderScanMask(std::string_view pictureMask);

}  // namespace orv
