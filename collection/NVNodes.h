#pragma once
// The folder tree of the cataloguer, the folder playlists and the catalog
// browser: directory and file nodes built by scanning folders or by reading
// the tree lines of a catalog, written back as catalog lines, flattened into
// a display list with tree-line prefixes, and searched by name.
//
// Catalog tree lines are one kind byte followed by a full path: 0xDD a
// directory, 0xDE a file, 0xDB alone closes a directory's contents. Type
// lines (0xC7 selected, 0xC5 not selected) carry "extension|count".
//
// Paths keep their case (file systems here are case-sensitive); comparisons
// of extensions and names use lower-cased copies. Every walk over a tree is
// iterative, so a tree of any depth read from a catalog is safe to write,
// flatten, search and free.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/FindFiles.h"
#include "platform/base/Object.h"
#include "platform/base/StringList.h"

namespace orv {

class IProgress;
class tnvNodeList;

constexpr char kNodeDir = '\xDD';
constexpr char kNodeFile = '\xDE';
constexpr char kNodeEnd = '\xDB';
constexpr char kTypeChecked = '\xC7';
constexpr char kTypeUnchecked = '\xC5';

/// The name given to a blank extension: "." and three spaces.
inline constexpr const char* kBlankExtension = ".   ";

/// True when the text holds a CR or an LF: a path that cannot be written as
/// a catalog line.
bool HasLineBreak(std::string_view s);

/// True when the extension (with its ".") is one of the entries of a mask
/// text such as "*.jpg;*.png;" (entries split at ';' or ',', compared without
/// regard to ASCII case; an entry "*.*" takes every extension). An empty
/// extension is in no mask.
bool ExtensionInMask(std::string_view ext, std::string_view mask);

/// The file types a display list leaves out, parsed once from the comma text
/// of the types not shown. Hides(ext) gives what a search for ext + "," in
/// the lower-cased text with a final "," gives, without searching the text:
/// an extension of one "." and no "," is looked up among the last-dot parts
/// of the text's entries; any other one is searched once and remembered.
class tnvHiddenTypes {
public:
    explicit tnvHiddenTypes(std::string_view commaText);
    bool Hides(const std::string& ext) const;

private:
    std::string text_;                             // lower-cased, with a final ','
    std::unordered_set<std::string> lastDotParts_;  // each entry from its last '.'
    mutable std::unordered_map<std::string, bool> searched_;
};

class tnvNodeItem : public TObject {
public:
    /// A node for `path` of kind kNodeDir or kNodeFile. A directory gets an
    /// empty children list named with its path and the extension ".dir".
    tnvNodeItem(const std::string& path, char kind);
    ~tnvNodeItem() override;
    tnvNodeItem(const tnvNodeItem&) = delete;
    tnvNodeItem& operator=(const tnvNodeItem&) = delete;

    std::string path;       ///< full path, case kept
    std::string extension;  ///< lower-cased, with its "."; ".dir" for a directory
    char kind;
    int level = 0;          ///< depth in the last display list
    /// Size in bytes: filled by folder scans, -1 when unknown (nodes read
    /// from a catalog).
    int64_t size = -1;
    std::string prefix;     ///< tree-line prefix of the last display list ("x"/"y" per level)
    bool first = false, last = false;
    std::unique_ptr<tnvNodeList> children;  ///< directories only
    bool open = false;

    bool IsList() const { return kind == kNodeDir; }
    /// The last part of the path.
    std::string Name() const;
    /// A closed directory opens (with `all` its sub-directories too); an
    /// open one closes with all its sub-directories.
    void toggle(bool all);
    /// open := `open`; with `all` the same for every directory below.
    void OpenClose(bool open, bool all);
    /// Builds the display list of this directory: rows of names with the
    /// nodes as objects (not owned). Not flat: the root row first, then the
    /// open directories' contents; flat: only the files of the whole tree.
    /// `hiddenTypes` is the comma text of the extensions not shown.
    void StartOffList(TStringList& display, bool flat, const std::string& hiddenTypes);
};

class tnvNodeList : public TObject {
public:
    explicit tnvNodeList(const std::string& name = "") : name(name) {}
    ~tnvNodeList() override;
    tnvNodeList(const tnvNodeList&) = delete;
    tnvNodeList& operator=(const tnvNodeList&) = delete;

    std::string name;
    std::vector<std::unique_ptr<tnvNodeItem>> items;

    int Count() const { return static_cast<int>(items.size()); }
    tnvNodeItem* Item(int i) const { return items.at(static_cast<size_t>(i)).get(); }
    void Clear();

    /// Fills the list from `folder`: its sub-folders first, then its files,
    /// each in listing order, as full paths. A non-empty `mask` other than
    /// "*.*;" keeps only files whose extension is in it. With `recursive` the
    /// sub-folders are scanned too (folders reached through symbolic links,
    /// or already on the way down, are listed but not entered; nor are the
    /// folders of /proc, /sys, /dev and the kernel's other file systems,
    /// and a recursive scan of such a folder gives nothing). With
    /// `skipTemporary` a sub-folder whose own name contains "temp" or
    /// "recycle" (any case) is left out. `progress` (may be null) shows the
    /// folder being scanned for depths below 4, advances per folder and can
    /// cancel the folder loop. Folders that cannot be read give no entries.
    /// Without `sizes` the files' sizes stay unknown (-1) and the files
    /// themselves are not looked at, only their folders' entries.
    void PopulateFromDirectory(const std::string& folder, const std::string& mask, bool recursive, int depth,
                               IProgress* progress, bool skipTemporary, bool sizes = true);
    /// Sorts one listing entry of `folder` into the file or folder list
    /// (full paths, names as the file system has them).
    static void addfile(const std::string& folder, TStringList& files, const TSearchRec& rec, TStringList& folders);

    /// Appends this list as catalog tree lines. Files whose extension is not
    /// in a non-empty `filter` (other than "*.*;") are left out; directories
    /// never are. With `recursive` each directory's contents follow its line.
    /// Every list ends with a 0xDB line. Entries whose path holds a line
    /// break cannot be written as a line and are left out (with their
    /// contents).
    void AddToSaveList(TStringList& lines, const std::string& filter, bool recursive) const;
    /// Reads catalog tree lines from the front of `lines`, removing what it
    /// read: up to and including the 0xDB that closes this list, or all of
    /// them. Lines of other kinds are passed over. `progress` may be null.
    void ReadinSaveList(TStringList& lines, IProgress* progress);
    /// Appends the full paths of the files whose lower-cased name contains
    /// one of the patterns (".*" matches every file). A first pattern
    /// "zzsize" is a switch: files known to be smaller than 10000 bytes are
    /// then left out.
    void Searchfor(const TStringList& patterns, TStringList& results) const;
    /// Appends the rows of this list (and of open directories below it, or
    /// all directories when flat) to `display`.
    void Flatten(TStringList& display, const std::string& prefix, const std::string& hiddenTypes, bool flat,
                 int level);
};

/// One file-type line of a catalog.
class tnvExtension : public TObject {
public:
    /// From a type line: kind byte 0xC7 or 0xC5, then "name|count". Any other
    /// line, or one without "|", gives an empty record.
    explicit tnvExtension(std::string_view line);
    std::string name;   ///< lower-cased, with its "."; blank ones are kBlankExtension
    int count = 0;
    bool checked = false;
    /// The record as a type line.
    std::string Line() const;
};

/// Lists the files and sub-folders of one folder.
class tnvDirectory : public TObject {
public:
    /// One trailing '/' is taken off the path.
    explicit tnvDirectory(const std::string& path);
    std::string path;
    /// Clears the given lists and fills them with full paths: sub-folders
    /// into `folders`, files into `files` (only those whose extension is in
    /// a non-empty `mask`). Either list may be null.
    void GetFiles(TStringList* files, TStringList* folders, const std::string& mask);
    void Addfile(TStringList* files, TStringList* folders, const TSearchRec& rec, const std::string& mask);
};

}  // namespace orv
