/*
 * Builds a tree of folder and file nodes, from the disk or from the lines of a saved catalog, and
 * turns it into rows for display, save lines or search hits. A directory node owns a child list,
 * so freeing a list frees everything below it. Display rows hold plain pointers to the nodes and
 * must be rebuilt before nodes are freed. Reading the disk recurses, while the walks over a
 * finished tree keep their own stack, so its depth costs them no call stack. The extension helpers
 * at the end decide which files a view hides, and a small directory reader lists one folder
 * without building nodes.
 */
#include "collection/NVNodes.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <utility>

#include "platform/base/FileUtils.h"
#include "platform/base/Progress.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {

// Directories nested deeper than this in a catalog keep their contents in
// the deepest list: no real folder tree comes near it, and it bounds the
// work of displaying a hostile catalog.
constexpr size_t kMaxCatalogDepth = 256;

// folder + "/" + name, with the root folder given as "" or "/".
std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder == "/") return "/" + name;
    return folder + "/" + name;
}

std::string withoutTrailingSlash(const std::string& folder) {
    std::string f = folder;
    // "/" alone is kept, as it is the root; otherwise one final slash goes, so "/a/" becomes "/a".
    if (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

// This shortcut also lets files with no extension through, which ExtensionInMask refuses whatever
// the mask says.
bool isAllMask(const std::string& mask) { return mask == "*.*;" || mask == "*.*"; }

bool isBlankExtension(const std::string& ext) {
    return ext.empty() || ext == "." || ext == ". " || ext == kBlankExtension;
}

// The file is of a type the user has not selected.
bool isHidden(const tnvNodeItem& n, const tnvHiddenTypes& hidden) {
    // Directories and files with a blank extension are shown whatever the user has deselected.
    if (n.IsList() || isBlankExtension(n.extension)) return false;
    return hidden.Hides(n.extension);
}

// Device and inode together identify a folder whatever path led to it; inode numbers alone repeat
// between file systems.
struct FolderId {
    dev_t dev;
    ino_t ino;
};

// The kernel's own file systems: their trees describe the running system,
// are endless in places (/proc/self, /sys links) and change while read.
bool isKernelFileSystem(long type) {
    // Some of these values have their top bit set and would be negative in a 32-bit long; the cast
    // makes them compare equal to the constants.
    switch (static_cast<unsigned long>(type)) {
        case 0x9fa0UL:      // proc
        case 0x62656572UL:  // sysfs
        case 0x1cd1UL:      // devpts
        case 0x27e0ebUL:    // cgroup
        case 0x63677270UL:  // cgroup2
        case 0x64626720UL:  // debugfs
        case 0x74726163UL:  // tracefs
        case 0x73636673UL:  // securityfs
        case 0xcafe4a11UL:  // bpf
        case 0x6165676cUL:  // pstore
        case 0x62656570UL:  // configfs
        case 0x19800202UL:  // mqueue
        case 0x42494e4dUL:  // binfmt_misc
        case 0xde5e81e4UL:  // efivarfs
        case 0x65735543UL:  // fusectl
        case 0x6e736673UL:  // nsfs
            return true;
        default:
            return false;
    }
}

// What a recursive walk needs to know on its way down: the folders it is
// inside (to stop at loops) and the device of /dev when /dev is a mount of
// its own (devtmpfs reports itself as tmpfs, so it is known by its place).
struct Walk {
    // Holds only the folders on the way down to the current one: each is pushed before its
    // contents are read and popped afterwards. A folder met again in a side branch is therefore
    // read again; only a real loop stops.
    std::vector<FolderId> chain;
    bool sizes = true;
    bool devMounted = false;
    dev_t devDevice = 0;

    // When /dev lies on the root's own device the flag stays off; otherwise virtualFolder would
    // reject every folder of the root file system.
    Walk() {
        struct stat root{}, dev{};
        if (::stat("/", &root) == 0 && ::stat("/dev", &dev) == 0 && root.st_dev != dev.st_dev) {
            devMounted = true;
            devDevice = dev.st_dev;
        }
    }
    // A folder on /proc, /sys, /dev or another of the kernel's file systems.
    bool virtualFolder(const std::string& path, const struct stat& st) const {
        if (devMounted && st.st_dev == devDevice) return true;
        struct statfs fs{};
        // A folder whose statfs fails counts as an ordinary one.
        return ::statfs(path.c_str(), &fs) == 0 && isKernelFileSystem(fs.f_type);
    }
};

// Lists one folder, then appends its subfolders, each filled before the next one starts, and after
// them its files. Directories therefore precede files in what each call adds. The mask applies to
// files only, so a folder without a matching file still gets its node.
void populate(tnvNodeList& list, const std::string& folderIn, const std::string& mask, bool recursive, int depth,
              IProgress* progress, bool skipTemporary, Walk& walk) {
    std::vector<FolderId>& chain = walk.chain;
    std::string folder = withoutTrailingSlash(folderIn);
    TStringList files, folders;
    std::vector<int64_t> sizes;
    for (const TSearchRec& r : FindFiles(folder.empty() ? "/" : folder, "*.*", faAnyFile, walk.sizes)) {
        int before = files.Count();
        tnvNodeList::addfile(folder, files, r, folders);
        // addfile puts an entry in either files or folders. Growth of files shows that this one
        // was a file, which keeps sizes parallel to files; -1 marks a size that was not asked for.
        if (files.Count() > before) sizes.push_back(walk.sizes ? r.Size : -1);
    }
    if (depth < 4 && progress) progress->SetCaption(list.name);

    for (int i = 0; i < folders.Count(); ++i) {
        const std::string& sub = folders[i];
        if (progress) {
            int p = progress->Position();
            // The total is unknown beforehand, so the bar runs up to 96 and starts again at 10.
            progress->SetPosition(p >= 96 ? 10 : p + 1);
        }
        if (skipTemporary) {
            // Only the folder's own name is tested, and by substring: "Templates" is left out too,
            // while "/temp/photos" is not rejected because of its parent.
            std::string own = LowerCase(ExtractFileName(sub));
            if (own.find("temp") != std::string::npos || own.find("recycle") != std::string::npos) continue;
        }
        auto node = std::make_unique<tnvNodeItem>(sub, kNodeDir);
        tnvNodeItem* dir = node.get();
        // The node is added before the tests below, so a linked, looping or kernel folder still
        // appears, just with no children. The pointer dir stays good because moving the unique_ptr
        // does not move the node.
        list.items.push_back(std::move(node));
        // Cancelling ends the folder loop only; the files already listed for this folder are still
        // added below.
        if (progress && progress->Cancelled()) break;
        if (!recursive) continue;
        struct stat lst{}, st{};
        if (::lstat(sub.c_str(), &lst) != 0 || S_ISLNK(lst.st_mode)) continue;  // never enter linked folders
        if (::stat(sub.c_str(), &st) != 0) continue;
        bool seen = false;
        for (const FolderId& f : chain)
            if (f.dev == st.st_dev && f.ino == st.st_ino) seen = true;
        if (seen) continue;  // a bind mount looping back
        if (walk.virtualFolder(sub, st)) continue;
        chain.push_back(FolderId{st.st_dev, st.st_ino});
        populate(*dir->children, sub, mask, recursive, depth + 1, progress, skipTemporary, walk);
        chain.pop_back();
    }

    bool all = mask.empty() || isAllMask(mask);
    for (int i = 0; i < files.Count(); ++i) {
        const std::string& f = files[i];
        if (!all && !ExtensionInMask(ExtractFileExt(f), mask)) continue;
        auto node = std::make_unique<tnvNodeItem>(f, kNodeFile);
        node->size = sizes[static_cast<size_t>(i)];
        list.items.push_back(std::move(node));
    }
}

}  // namespace

bool HasLineBreak(std::string_view s) {
    return s.find('\n') != std::string_view::npos || s.find('\r') != std::string_view::npos;
}

// Entries are split at ';' or ',', trimmed, and lose a leading '*': for "*.jpg; .png" the
// extension is compared with ".jpg" and then ".png", ignoring case. An empty mask matches nothing,
// so callers test for it first.
bool ExtensionInMask(std::string_view ext, std::string_view mask) {
    if (ext.empty()) return false;
    size_t start = 0;
    while (start <= mask.size()) {
        size_t end = mask.find_first_of(";,", start);
        if (end == std::string_view::npos) end = mask.size();
        std::string entry = Trim(mask.substr(start, end - start));
        // This must come before the star is removed, which would turn the entry into ".*".
        if (entry == "*.*") return true;
        if (!entry.empty() && entry[0] == '*') entry.erase(0, 1);
        if (!entry.empty() && SameText(entry, ext)) return true;
        start = end + 1;
    }
    return false;
}

// ---------------------------------------------------------------- tnvNodeItem

tnvNodeItem::tnvNodeItem(const std::string& p, char k) : path(p), kind(k) {
    // A directory gets ".dir" whatever its name looks like, so a folder called "a.jpg" is not
    // taken for a picture by extension tests.
    if (kind == kNodeDir) {
        extension = ".dir";
        children = std::make_unique<tnvNodeList>(path);
    } else {
        extension = LowerCase(ExtractFileExt(path));
    }
}

tnvNodeItem::~tnvNodeItem() = default;

std::string tnvNodeItem::Name() const { return ExtractFileName(path); }

// Opening reaches the descendants only when asked to, but closing always closes them all, so a
// folder opened again shows a single level.
void tnvNodeItem::toggle(bool all) {
    if (!open) OpenClose(true, all);
    else OpenClose(false, true);
}

void tnvNodeItem::OpenClose(bool o, bool all) {
    open = o;
    if (!all || !children) return;
    std::vector<tnvNodeList*> work{children.get()};
    while (!work.empty()) {
        tnvNodeList* l = work.back();
        work.pop_back();
        for (auto& n : l->items)
            if (n->IsList()) {
                n->open = o;
                work.push_back(n->children.get());
            }
    }
}

// Rebuilds the display from this node: its own row carries the full path at level 0 and the
// contents start at level 1. In flat mode the own row is dropped and the contents are listed even
// when the node is closed.
void tnvNodeItem::StartOffList(TStringList& display, bool flat, const std::string& hiddenTypes) {
    display.Clear();
    level = 0;
    if (!flat) display.AddObject(path, this);
    if ((open || flat) && children) {
        prefix.clear();
        children->Flatten(display, "", hiddenTypes, flat, 1);
    }
}

// ---------------------------------------------------------------- tnvNodeList

tnvNodeList::~tnvNodeList() { Clear(); }

void tnvNodeList::Clear() {
    // Freed one node at a time from a work list, so a deep tree does not
    // free itself through a chain of nested destructors.
    std::vector<std::unique_ptr<tnvNodeItem>> work = std::move(items);
    items.clear();
    while (!work.empty()) {
        std::unique_ptr<tnvNodeItem> n = std::move(work.back());
        work.pop_back();
        if (n->children) {
            // The children move to the work list before n is destroyed at the end of the pass, so
            // its destructor finds an empty list and goes no deeper.
            for (auto& c : n->children->items) work.push_back(std::move(c));
            n->children->items.clear();
        }
    }
}

void tnvNodeList::addfile(const std::string& folder, TStringList& files, const TSearchRec& rec,
                          TStringList& folders) {
    // Without this test a recursive walk would be handed the folder itself and its parent as
    // subfolders.
    if (rec.Name == "." || rec.Name == "..") return;
    if (rec.Attr & faDirectory) folders.Add(joinPath(folder, rec.Name));
    else files.Add(joinPath(folder, rec.Name));
}

// Appends to whatever the list already holds. The start folder enters the chain too, so a mount
// leading back to it is recognised. A recursive read that starts on a kernel file system adds
// nothing, while a plain one still lists that single folder.
void tnvNodeList::PopulateFromDirectory(const std::string& folder, const std::string& mask, bool recursive,
                                        int depth, IProgress* progress, bool skipTemporary, bool sizes) {
    Walk walk;
    walk.sizes = sizes;
    struct stat st{};
    if (::stat(folder.c_str(), &st) == 0) {
        if (recursive && walk.virtualFolder(folder, st)) return;
        walk.chain.push_back(FolderId{st.st_dev, st.st_ino});
    }
    populate(*this, folder, mask, recursive, depth, progress, skipTemporary, walk);
}

// Writes each directory's line, then its contents, and an end mark when a list is finished, this
// outermost list included.
void tnvNodeList::AddToSaveList(TStringList& lines, const std::string& filter, bool recursive) const {
    bool filtered = !filter.empty() && !isAllMask(filter);
    // The added ';' makes whole extensions match: ".htm;" is not found in "*.html;". A file with
    // no extension looks for ";" alone, which is always there, so it passes each filter.
    std::string filterKey = LowerCase(filter) + ";";
    struct Frame {
        const tnvNodeList* list;
        size_t i;
    };
    std::vector<Frame> stack{Frame{this, 0}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.i >= f.list->items.size()) {
            lines.Add(std::string(1, kNodeEnd));
            stack.pop_back();
            continue;
        }
        // The index moves on before a child frame is pushed, since the push may reallocate the
        // stack and invalidate f.
        const tnvNodeItem& n = *f.list->items[f.i++];
        // A catalog holds one node per line, so a path with a line break cannot be stored; a
        // directory skipped here takes its whole subtree with it.
        if (HasLineBreak(n.path)) continue;
        if (!n.IsList()) {
            if (filtered && filterKey.find(n.extension + ";") == std::string::npos) continue;
            lines.Add(std::string(1, kNodeFile) + n.path);
            continue;
        }
        lines.Add(std::string(1, kNodeDir) + n.path);
        if (recursive && n.children) stack.push_back(Frame{n.children.get(), 0});
    }
}

// Reads nodes up to the end mark that closes this list and takes the used lines off the front,
// leaving what follows to the caller. When the lines run out first, the nodes read so far are kept
// and lines ends up empty.
void tnvNodeList::ReadinSaveList(TStringList& lines, IProgress* progress) {
    std::vector<tnvNodeList*> stack{this};
    size_t overflow = 0;  // open directories beyond kMaxCatalogDepth
    int i = 0;
    const int count = lines.Count();
    while (i < count) {
        const std::string& l = lines[i++];
        if (progress) {
            int p = progress->Position() + 1;
            if (p > progress->Max() - 10) p = 30;
            progress->SetPosition(p);
        }
        if (l.empty()) continue;
        char k = l[0];
        if (k == kNodeEnd) {
            // End marks close the innermost directory first, so those beyond the depth limit are
            // counted off before the stack is popped.
            if (overflow > 0) {
                --overflow;
                continue;
            }
            stack.pop_back();
            if (stack.empty()) break;
            continue;
        }
        if (k != kNodeDir && k != kNodeFile) continue;
        auto node = std::make_unique<tnvNodeItem>(l.substr(1), k);
        tnvNodeItem* raw = node.get();
        stack.back()->items.push_back(std::move(node));
        if (k == kNodeDir) {
            // The stack also holds this list, so 256 nested directories get their own contents. A
            // deeper one still becomes a node, but what it contains lands beside it in the deepest
            // list.
            if (stack.size() <= kMaxCatalogDepth) stack.push_back(raw->children.get());
            else ++overflow;
        }
    }
    // Take off what was read in one pass rather than line by line.
    if (i >= count) {
        lines.Clear();
        return;
    }
    std::vector<std::pair<std::string, TObject*>> rest;
    rest.reserve(static_cast<size_t>(count - i));
    for (int j = i; j < count; ++j) rest.emplace_back(lines[j], lines.Objects(j));
    bool owns = lines.OwnsObjects();
    // With ownership on, Clear would free the objects that rest is about to put back.
    lines.SetOwnsObjects(false);
    lines.Clear();
    for (auto& r : rest) lines.AddObject(r.first, r.second);
    lines.SetOwnsObjects(owns);
}

// Looks through all files below this list, whether folders are open or not, and adds each matching
// path once. Names are lowered but patterns are not, so patterns must come in lower case.
void tnvNodeList::Searchfor(const TStringList& patterns, TStringList& results) const {
    if (patterns.Count() == 0) return;
    bool sizeTest = patterns[0] == "zzsize";
    int firstPattern = sizeTest ? 1 : 0;
    std::vector<std::pair<const tnvNodeList*, size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& f = stack.back();
        if (f.second >= f.first->items.size()) {
            stack.pop_back();
            continue;
        }
        const tnvNodeItem& n = *f.first->items[f.second++];
        if (n.IsList()) {
            if (n.children) stack.emplace_back(n.children.get(), 0);
            continue;
        }
        // With the size test on, 9999 bytes is skipped and 10000 is kept; a file of unknown size
        // (-1) stays in the search.
        if (sizeTest && n.size >= 0 && n.size < 10000) continue;
        std::string name = LowerCase(n.Name());
        for (int p = firstPattern; p < patterns.Count(); ++p) {
            const std::string& pat = patterns[p];
            if (pat == ".*" || name.find(pat) != std::string::npos) {
                results.Add(n.path);
                break;
            }
        }
    }
}

// Each level adds one letter to the prefix: "x" for the last shown node of its list, "y" when more
// follow. "yx" is thus the last child of a folder that has later siblings.
void tnvNodeList::Flatten(TStringList& display, const std::string& prefixIn, const std::string& hiddenTypes, bool flat,
                          int levelIn) {
    const tnvHiddenTypes hidden(hiddenTypes);
    struct Frame {
        tnvNodeList* list;
        size_t i;
        size_t lastShown;  // index of the last node that gets a row (npos: none)
        std::string prefix;
        int level;
    };
    auto makeFrame = [&](tnvNodeList* l, std::string p, int lv) {
        size_t lastShown = std::string::npos;
        // Hidden files at the end must not count as last. With a.jpg, b.jpg and a hidden c.tmp,
        // the result is 1 and b.jpg gets the "x".
        for (size_t k = l->items.size(); k-- > 0;)
            if (!isHidden(*l->items[k], hidden)) {
                lastShown = k;
                break;
            }
        return Frame{l, 0, lastShown, std::move(p), lv};
    };
    std::vector<Frame> stack;
    stack.push_back(makeFrame(this, prefixIn, levelIn));
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.i >= f.list->items.size()) {
            stack.pop_back();
            continue;
        }
        size_t i = f.i++;
        tnvNodeItem& n = *f.list->items[i];
        if (isHidden(n, hidden)) continue;
        n.first = i == 0;
        n.last = i == f.lastShown;
        n.prefix = f.prefix + (n.last ? "x" : "y");
        n.level = f.level;
        // In flat mode directories get no row but are still entered, so files of all levels come
        // out in one run.
        if (!n.IsList() || !flat) display.AddObject(n.Name(), &n);
        if (n.IsList() && n.children && (n.open || flat)) {
            int lv = f.level + 1;
            stack.push_back(makeFrame(n.children.get(), n.prefix, lv));  // f is not used after this
        }
    }
}

// ---------------------------------------------------------------- tnvHiddenTypes

tnvHiddenTypes::tnvHiddenTypes(std::string_view commaText) : text_(LowerCase(commaText) + ",") {
    // Every entry is followed by a ','; the empty rest after the final one is
    // not an entry.
    size_t start = 0;
    for (size_t comma = text_.find(','); comma != std::string::npos; comma = text_.find(',', start)) {
        std::string_view entry(text_.data() + start, comma - start);
        size_t dot = entry.rfind('.');
        // Only the part from the last dot is kept: "*.jpg" gives ".jpg" and ".tar.gz" gives ".gz".
        if (dot != std::string_view::npos) lastDotParts_.emplace(entry.substr(dot));
        start = comma + 1;
    }
}

bool tnvHiddenTypes::Hides(const std::string& ext) const {
    // ".x" with no other '.' and no ',' is followed by ',' in the text exactly
    // when some entry ends with it, that is when the entry's part from its
    // last '.' is ".x".
    if (!ext.empty() && ext[0] == '.' && ext.find_first_of(".,", 1) == std::string::npos)
        return lastDotParts_.count(ext) > 0;
    // Other extensions need a search of the whole text, so the answer is remembered for the next
    // file of that type. An empty extension would always be found, as the text ends in ',';
    // isHidden rules blank ones out beforehand.
    auto it = searched_.find(ext);
    if (it != searched_.end()) return it->second;
    bool found = text_.find(ext + ",") != std::string::npos;
    searched_.emplace(ext, found);
    return found;
}

// ---------------------------------------------------------------- tnvExtension

tnvExtension::tnvExtension(std::string_view line) {
    // Accepts the form Line writes: a mark, the name, '|' and the count. After a checked mark,
    // ".JPG|12" gives ".jpg", 12 and checked. A line without a known mark or a bar leaves the
    // fields as they were initialised.
    if (line.empty() || (line[0] != kTypeChecked && line[0] != kTypeUnchecked)) return;
    std::string_view rest = line.substr(1);
    size_t bar = rest.find('|');
    if (bar == std::string_view::npos) return;
    name = LowerCase(rest.substr(0, bar));
    // The different spellings of "no extension" become one name, so they count as the same type.
    if (name.empty() || name == "." || name == ". " || name == ".  ") name = kBlankExtension;
    count = StrToIntDef(rest.substr(bar + 1), 0);
    checked = line[0] == kTypeChecked;
}

std::string tnvExtension::Line() const {
    return std::string(1, checked ? kTypeChecked : kTypeUnchecked) + name + "|" + IntToStr(count);
}

// ---------------------------------------------------------------- tnvDirectory

tnvDirectory::tnvDirectory(const std::string& p) : path(p) {
    // The root "/" becomes an empty path here; joinPath and GetFiles both read that as the root.
    if (!path.empty() && path.back() == '/') path.pop_back();
}

// Either list may be null when the caller does not want it; those given are emptied first. Only
// this one folder is read.
void tnvDirectory::GetFiles(TStringList* files, TStringList* folders, const std::string& mask) {
    if (files) files->Clear();
    if (folders) folders->Clear();
    for (const TSearchRec& r : FindFiles(path.empty() ? "/" : path, "*.*", faAnyFile))
        Addfile(files, folders, r, mask);
}

void tnvDirectory::Addfile(TStringList* files, TStringList* folders, const TSearchRec& rec, const std::string& mask) {
    if (rec.Name == "." || rec.Name == "..") return;
    if (rec.Attr & faDirectory) {
        if (folders) folders->Add(joinPath(path, rec.Name));
        return;
    }
    if (!files) return;
    // The mask never affects folders, which have returned above. An empty mask takes every file,
    // while any other one refuses files with an empty extension.
    if (!mask.empty() && !ExtensionInMask(ExtractFileExt(rec.Name), mask)) return;
    files->Add(joinPath(path, rec.Name));
}

}  // namespace orv
