// The environment's folders and files: the data folder and the move of an
// older one, temporary files, the working folder, recent folders and
// playlists, folder roots, the open-dialog filter, the file reference list,
// volumes and the user's name.
//
// Paths are POSIX and keep their case; where folders are compared (the
// recent lists) the comparison ignores ASCII case. The old drive tests map
// onto volumes: drive "c:" is the volume holding $HOME, drives "a:" and "d:"
// are removable or optical media.

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "collection/NVEnvironment.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/FindFiles.h"
#include "platform/base/SysUtils.h"

namespace orv {

// Shared by every environment object in the process, so two of them asking for temporary names
// still count on from one another.
int tNVEnvironment::tempcounter = 0;

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string dataHome() { return envOr("XDG_DATA_HOME", HomeDir() + "/.local/share"); }

// Uses lstat, so a link whose target is gone still counts as an existing name.
// MoveOlderDataFolders() and MakeATempFile() need that: they ask whether a name is taken, not
// whether it can be opened.
bool pathExists(const std::string& p) {
    struct stat st{};
    return ::lstat(p.c_str(), &st) == 0;
}

// --- the system's mount table ---

// Mount points in mountinfo escape blanks, tabs, newlines and backslashes
// as octal.
std::string unescapeMount(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Only a backslash with three digits after it is an escape; anything shorter is copied as
        // it stands.
        if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(s[i + 2])) && std::isdigit(static_cast<unsigned char>(s[i + 3]))) {
            // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a blank. The three digits are then
            // skipped, and the loop's own step passes the backslash.
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A path that cannot be resolved comes back unchanged, so the comparisons made with the result
// fall back to comparing plain text.
std::string realPath(const std::string& p) {
    char buf[PATH_MAX];
    if (::realpath(p.c_str(), buf)) return buf;
    return p;
}

// The entry of a /dev/disk/by-* folder that points at `device`.
std::string diskName(const std::string& folder, const std::string& device) {
    // Both sides are resolved before they are compared, because the folder's entries are links and
    // the mounted device name can be a link as well.
    std::string dev = realPath(device);
    for (const TSearchRec& r : FindFiles(folder, "*", faAnyFile)) {
        if (realPath(folder + "/" + r.Name) != dev) continue;
        // udev escapes blanks and other bytes as \xNN in label names
        std::string out;
        for (size_t i = 0; i < r.Name.size(); ++i) {
            if (r.Name.compare(i, 2, "\\x") == 0 && i + 3 < r.Name.size() &&
                std::isxdigit(static_cast<unsigned char>(r.Name[i + 2])) &&
                std::isxdigit(static_cast<unsigned char>(r.Name[i + 3]))) {
                // "\x20" becomes one blank: two hex digits are read, and the three characters
                // after the backslash are skipped.
                out += static_cast<char>(std::stoi(r.Name.substr(i + 2, 2), nullptr, 16));
                i += 3;
            } else {
                out += r.Name[i];
            }
        }
        return out;
    }
    // No entry points at the device, or the folder has no entries; callers read the empty string
    // as "no label" or "no uuid".
    return "";
}

// Asks sysfs whether the kernel marks the disk as removable. Names that do not resolve to
// something below /dev/ give false.
bool removableDevice(const std::string& device) {
    std::string dev = realPath(device);
    if (dev.rfind("/dev/", 0) != 0) return false;
    // For /dev/sdb1 this resolves /sys/class/block/sdb1. The real path is needed, because only
    // there does a partition's folder lie inside the folder of its disk.
    std::string sys = realPath("/sys/class/block/" + dev.substr(5));
    // The "removable" flag belongs to the whole disk. A disk has it in its own folder; for a
    // partition it is found one level up.
    for (std::string dir : {sys, ExtractFileDir(sys)}) {
        std::ifstream f(dir + "/removable");
        int v = 0;
        if (f >> v && v == 1) return true;
    }
    return false;
}

// True for a listed folder itself and for what lies below it. The added slash keeps "/var" from
// matching "/variable".
bool underAny(const std::string& root, std::initializer_list<const char*> tops) {
    for (const char* t : tops) {
        std::string s(t);
        if (root == s || root.rfind(s + "/", 0) == 0) return true;
    }
    return false;
}

// Reads the mount table afresh at each call, so newly mounted or removed media show up without any
// notice. Entries stay in mount table order, which VolumeOf() relies on when two mounts share a
// root.
class SystemVolumes : public tNVEnvironment::tNVVolumeSource {
public:
    std::vector<tNVEnvironment::tNVVolume> Volumes() override {
        std::vector<tNVEnvironment::tNVVolume> out;
        std::ifstream f("/proc/self/mountinfo");
        std::string line;
        while (std::getline(f, line)) {
            std::istringstream in(line);
            std::vector<std::string> fields;
            std::string w;
            while (in >> w) fields.push_back(w);
            size_t dash = 0;
            // A varying number of optional fields precedes the "-" separator, so the type and
            // device can only be counted from there. In "36 35 98:0 / /mnt rw - ext4 /dev/sda1 rw"
            // the root is field 4, the dash is field 6, and type and device are fields 7 and 8.
            for (size_t i = 6; i < fields.size(); ++i)
                if (fields[i] == "-") {
                    dash = i;
                    break;
                }
            // The search starts at field 6, so a dash of 0 can only mean that none was found. Such
            // a line, or one that ends before the device, is skipped.
            if (fields.size() < 5 || dash == 0 || dash + 2 >= fields.size()) continue;
            tNVEnvironment::tNVVolume v;
            v.root = unescapeMount(fields[4]);
            v.fstype = fields[dash + 1];
            v.device = unescapeMount(fields[dash + 2]);
            bool device = v.device.rfind("/dev/", 0) == 0;
            // Mounts that belong to the system are not offered as drives. /run is one of them
            // except for /run/media, where desktops mount a user's media.
            bool system = underAny(v.root, {"/boot", "/efi", "/proc", "/sys", "/dev", "/snap", "/var", "/usr"}) ||
                          (underAny(v.root, {"/run"}) && !underAny(v.root, {"/run/media"}));
            // Mounts without a /dev/ device, such as tmpfs or network shares, skip the lookups but
            // still enter the table, so that VolumeOf() can find the volume of a path on them.
            if (device) {
                v.label = diskName("/dev/disk/by-label", v.device);
                v.uuid = diskName("/dev/disk/by-uuid", v.device);
                // Disc file systems count as removable whatever sysfs reports for the device.
                v.removable = v.fstype == "iso9660" || v.fstype == "udf" || removableDevice(v.device);
                v.drive = !system && v.root != "/";
                for (const auto& o : out)
                    if (o.device == v.device && o.drive) v.drive = false;  // the same volume mounted twice
            }
            out.push_back(std::move(v));
        }
        return out;
    }
};

// The character after the root must be a slash: "/media/a" holds "/media/a/x" but not "/media/ab".
// The root "/" has its own case because it already ends in that slash.
bool rootHolds(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

}  // namespace

// ---------------------------------------------------------------- data folder

std::string tNVEnvironment::XdgUserDir(const std::string& key, const std::string& fallback) {
    std::string home = ExcludeTrailingPathDelimiter(HomeDir());
    std::string dirsFile = envOr("XDG_CONFIG_HOME", home + "/.config") + "/user-dirs.dirs";
    if (FileExists(dirsFile)) {
        try {
            TStringList lines;
            lines.LoadFromFile(dirsFile);
            // The "=" is part of the match, so a key that merely begins with the wanted one is not
            // taken; comment lines fail the test too.
            std::string want = key + "=";
            for (int i = 0; i < lines.Count(); ++i) {
                std::string l = Trim(lines[i]);
                if (l.rfind(want, 0) != 0) continue;
                std::string v = l.substr(want.size());
                if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
                // With a home of /home/u, "$HOME/Music" loses its five leading characters and
                // becomes /home/u/Music.
                if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
                // The first absolute value wins. A relative or empty one is passed over and the
                // search goes on, ending at the fallback name below the home folder.
                if (!v.empty() && v[0] == '/') return ExcludeTrailingPathDelimiter(v);
            }
        } catch (const Exception&) {
            // an unreadable user-dirs file: the standard name
        }
    }
    return home + "/" + fallback;
}

// Tries the documents folder if it exists, then the program's folder if it can be written to, then
// the XDG data folder. It only chooses and creates nothing; the result ends in a slash.
std::string tNVEnvironment::ChooseDataFolder(const std::string& documents, const std::string& exeDir) {
    if (DirectoryExists(documents)) return IncludeTrailingPathDelimiter(documents) + "Orvinel/";
    if (!exeDir.empty() && DirectoryWritable(ExcludeTrailingPathDelimiter(exeDir)))
        return IncludeTrailingPathDelimiter(exeDir) + "Orvinel/";
    return IncludeTrailingPathDelimiter(dataHome()) + "Orvinel/";
}

// Chosen anew at each call and created if needed. The result ends in a slash, so callers append
// names to it directly.
std::string tNVEnvironment::getbasedirectory() {
    std::string dir = ChooseDataFolder(XdgUserDir("XDG_DOCUMENTS_DIR", "Documents"), ExecutableDir());
    ForceDirectories(dir);
    return dir;
}

// Must run before getbasedirectory() is first called: that creates the new folder, and an existing
// new folder blocks the move. Each possible base is handled by itself, since the older folder may
// lie in a different one than today's choice.
void tNVEnvironment::MoveOlderDataFolders(const std::string& documents, const std::string& exeDir) {
    std::vector<std::string> bases;
    if (!documents.empty()) bases.push_back(IncludeTrailingPathDelimiter(documents));
    if (!exeDir.empty()) bases.push_back(IncludeTrailingPathDelimiter(exeDir));
    bases.push_back(IncludeTrailingPathDelimiter(dataHome()));
    for (const std::string& b : bases) {
        std::string older = b + "Brennock";
        std::string now = b + "Orvinel";
        // The new name is tested with pathExists(), so a plain file or a dangling link of that
        // name also stops the move.
        if (!DirectoryExists(older) || pathExists(now)) continue;
        RenameFile(older, now);  // no-replace; a failure leaves both as they were
    }
}

void tNVEnvironment::updatebasedirectory() {
    MoveOlderDataFolders(XdgUserDir("XDG_DOCUMENTS_DIR", "Documents"), ExecutableDir());
}

// ---------------------------------------------------------------- temporary files

std::string tNVEnvironment::MakeATempFile(const std::string& ext) {
    std::string dir = getbasedirectory();
    // The counter runs from 0 to 5000 and wraps, which makes 5001 names. 5001 tries therefore test
    // each name once, wherever the counter stood: after 4999 come 5000, 0, 1 and so on.
    for (int tries = 0; tries <= 5000; ++tries) {
        ++tempcounter;
        if (tempcounter > 5000) tempcounter = 0;
        std::string name = dir + "tempczz" + IntToStr(tempcounter) + ext;
        if (!pathExists(name)) return name;
    }
    throw EInOutError("No free temporary file name left in " + dir);
}

void tNVEnvironment::DeleteTempFiles() {
    std::string dir = getbasedirectory();
    // The pattern must stay in step with the prefix used by MakeATempFile(). The folder already
    // ends in a slash, so names are appended as they are.
    for (const TSearchRec& r : FindFiles(dir, "tempczz*.*", faHidden | faSysFile | faReadOnly | faArchive))
        DeleteFile(dir + r.Name);
}

// The result has no trailing slash, unlike getbasedirectory(), so callers add one before a
// subfolder name. The working folder itself is not created here.
std::string tNVEnvironment::WorkingFolder(const std::string& name) {
    return getbasedirectory() + "mystuff/" + name;
}

std::string tNVEnvironment::MakeWorkingFolder(const std::string& name, const std::string& images,
                                              const std::string& thumbnails) {
    std::string dir = WorkingFolder(name);
    ForceDirectories(dir);
    // A subfolder name of fewer than two characters means "no such subfolder", the same rule the
    // gallery code applies to its picture and thumbnail folders.
    if (images.size() > 1) ForceDirectories(dir + "/" + images);
    if (thumbnails.size() > 1) ForceDirectories(dir + "/" + thumbnails);
    return dir;
}

// Empties only the two subfolders of the "tempz" working folder; that folder itself and what lies
// directly in it stay.
void tNVEnvironment::CleanWorkingFolder() {
    std::string work = WorkingFolder("tempz");
    for (const char* sub : {"/images", "/thumbnails"}) {
        std::string dir = work + sub;
        struct stat st{};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;  // never through a link
        for (const TSearchRec& r : FindFiles(dir, "*.*", faHidden | faSysFile | faReadOnly | faArchive))
            DeleteFile(dir + "/" + r.Name);
        ::rmdir(dir.c_str());  // fails, as it should, when a folder is left inside
    }
}

// ---------------------------------------------------------------- save dialog

std::string tNVEnvironment::MakeARealFile(const std::string& title, const std::string& fileName,
                                          const std::string& filter, const std::string& ext1,
                                          const std::string& ext2, const std::string& ext3) {
    TSaveDialogOptions o;
    o.title = title;
    o.fileName = fileName;
    o.filter = filter;
    o.filterIndex = 1;
    o.initialDir = initialdir;
    o.overwritePrompt = true;
    // A cancelled dialog gives an empty name and leaves the recent folders alone.
    if (!Dialogs().SaveDialog(o)) return "";
    AddRecentFolder(ExtractFilePath(o.fileName));
    std::string result = o.fileName;
    // The extension follows the filter picked in the dialog, counted from 1, and replaces one that
    // was typed: "a.bmp" saved under the second filter with ext2 ".jpg" becomes "a.jpg". Other
    // filters keep the name as entered.
    switch (o.filterIndex) {
        case 1: result = ChangeFileExt(result, ext1); break;
        case 2: result = ChangeFileExt(result, ext2); break;
        case 3: result = ChangeFileExt(result, ext3); break;
        default: break;
    }
    return result;
}

// ---------------------------------------------------------------- recent lists

namespace {

// Gives the first match, or -1 when there is none.
int indexIgnoringCase(const TStringList& list, const std::string& s) {
    for (int i = 0; i < list.Count(); ++i)
        if (SameText(list[i], s)) return i;
    return -1;
}

}  // namespace

// Notes a folder just used. It becomes the next dialog's starting folder in all cases, even an
// empty one, while the recent list and the last folder are held to stricter rules.
void tNVEnvironment::AddRecentFolder(const std::string& folder) {
    initialdir = folder;
    if (folder.empty()) return;
    std::string norm = IncludeTrailingPathDelimiter(folder);
    tNVVolume vol = VolumeOf(norm);
    // The list is searched with the trailing slash in place, so "/home/u/Pics" and "/home/u/pics/"
    // are one entry.
    int at = indexIgnoringCase(directories, norm);
    if (at >= 0) {
        // moves to the top, in the spelling just used
        directories.Delete(at);
        directories.Insert(0, norm);
    } else if (norm.size() > 4 && LowerCase(norm).find("tempz") == std::string::npos && OnHomeVolume(norm)) {
        // A folder new to the list must have more than four characters with its slash, must not be
        // a "tempz" working folder and must lie on the home volume. One already listed moves up
        // without these tests.
        directories.Insert(0, norm);
    }
    initialdir = norm;
    // A folder on removable media is not kept as the last one, since the medium may be gone next
    // time.
    if (!vol.removable) lastfolder = norm;
}

void tNVEnvironment::AddRecentList(const std::string& file) {
    // Names containing "dir of" are left out of the list and of the last playlist.
    if (file.empty() || file.find("dir of") != std::string::npos) return;
    int at = indexIgnoringCase(lastpl, file);
    if (at >= 0) {
        // Deleting before inserting keeps a single entry for the playlist, now at the top and in
        // the new spelling.
        lastpl.Delete(at);
        lastpl.Insert(0, file);
    } else if (OnHomeVolume(file)) {
        lastpl.Insert(0, file);
    }
    // As with folders, a playlist on removable media may enter or move in the session's state but
    // is not remembered as the last one.
    if (!VolumeOf(file).removable) lastplaylist = file;
}

void tNVEnvironment::cleardirectories() {
    while (directories.Count() < 10) directories.Add("");
    // Put() replaces an entry that exists, which is why the list was first filled up to ten. The
    // entries are blanked, not removed.
    for (int i = 0; i < 10; ++i) directories.Put(i, "");
    initialdir.clear();
}

// ---------------------------------------------------------------- folder roots

TObject* tNVEnvironment::trawl(const std::string& folder, const std::string& name) {
    // Null means that the folder does not exist, that nobody handles OnMakeFolderRoot, or that the
    // handler made no root. Callers test for it before keeping the result.
    if (!DirectoryExists(folder) || !OnMakeFolderRoot) return nullptr;
    return OnMakeFolderRoot(folder, name.empty() ? folder : name);
}

void tNVEnvironment::untrawl(const std::string& folder) {
    if (OnFreeFolderRoot) OnFreeFolderRoot(folder);
    Request(this, 5);
}

void tNVEnvironment::openstring() {
    // Has to be set before the call below, because checkdrives() returns at once without it.
    // Drives are collected with false, as the loop over folderlist further down makes their roots;
    // with true they would be made twice.
    drivesflag_ = true;
    checkdrives(false);
    std::string docs = XdgUserDir("XDG_DOCUMENTS_DIR", "Documents");
    if (DirectoryExists(docs)) {
        TObject* r = trawl(docs, "Documents");
        // Keeps the last standard folder that got a root, the one refreshstring() works on.
        // Pictures replaces Music, which replaces Documents; a failed root leaves the earlier one
        // in place.
        if (r) laststandardroot_ = r;
        struct Std {
            const char* key;
            const char* name;
        };
        for (Std s : {Std{"XDG_MUSIC_DIR", "Music"}, Std{"XDG_PICTURES_DIR", "Pictures"}}) {
            std::string d = XdgUserDir(s.key, s.name);
            if (!DirectoryExists(d)) continue;
            r = trawl(d, s.name);
            if (r) laststandardroot_ = r;
        }
    }
    // The home folder and the file system's root are roots of the tree too.
    trawl(IncludeTrailingPathDelimiter(HomeDir()), "Home");
    trawl("/", "File System");
    for (int i = 0; i < folderlist.Count(); ++i) trawl(folderlist[i], "");
    Request(this, 5);
}

// Adds newly found drives to folderlist and, when makeRoots is set, gives each a root in the tree.
// It does nothing until openstring() has run.
void tNVEnvironment::checkdrives(bool makeRoots) {
    if (!drivesflag_) return;
    std::vector<tNVVolume> table = volumeTable();
    tNVVolume home = VolumeOf(HomeDir());
    for (const tNVVolume& v : table) {
        if (!v.drive || v.root == home.root) continue;
        std::string root = IncludeTrailingPathDelimiter(v.root);
        // The list can hold the root with or without its final slash, so both spellings are looked
        // up before adding.
        if (indexIgnoringCase(folderlist, root) >= 0 || indexIgnoringCase(folderlist, v.root) >= 0) continue;
        // "xx" is the answer of GetVolumeName() for a volume without a name; such volumes are not
        // listed.
        if (GetVolumeName(v.root) == "xx") continue;
        folderlist.Add(root);
        if (makeRoots) trawl(root, "");
    }
}

void tNVEnvironment::refreshstring() {
    if (!laststandardroot_) return;
    // The flag is up only during the handler and the request, so code they call can tell a refresh
    // from other calls.
    somethingschanged = true;
    if (OnRefreshFolderRoot) OnRefreshFolderRoot(laststandardroot_);
    Request(this, 35);
    somethingschanged = false;
}

// For the owner of a root that is going away: it clears the kept pointer, which refreshstring()
// would otherwise hand on after the object is gone. The pointer is only compared, not followed.
void tNVEnvironment::ForgetFolderRoot(TObject* root) {
    if (root && laststandardroot_ == root) laststandardroot_ = nullptr;
}

// ---------------------------------------------------------------- filter

void tNVEnvironment::SetFileMaskDefaults() {
    extdb = "*.db;";
    extpl = "*.zelpl;*.zelpd;";
    extcat = "*.zelcat;";
    extpic = "*.bmp;*.gif;*.jpg;*.pcc;*.pcd;*.pcx;*.pdd;*.png;*.ppm;*.psd;*.psp;*.tga;*.tif;*.jpe;*.jpeg;*.ping;*.tiff;";
    extavi = "*.mpg;*.mpe;*.mpeg;*.avi;*.asf;*.asx;";
    extram = "*.rm;*.ram;*.ra;*.wmv;";
    extmus = "*.wav;*.mid;*.mp3;*.m3u;*.wma;";
    exttxt = "*.txt;*.htm;";
}

std::string tNVEnvironment::getfilterset(bool withAll) {
    std::string t;
    // Each entry is a "description|mask|" pair, for example "databases(*.db;)|*.db;|". The final
    // bar lets the next pair follow directly.
    auto add = [&t](const std::string& desc, const std::string& mask) { t += desc + "|" + mask + "|"; };
    add("pictures (" + extpic + ")", extpic);
    add("movies (" + extavi + ")", extavi);
    add("sounds/music (" + extmus + ")", extmus);
    add("playlists  (" + extpl + ")", extpl);
    add("text/html files (" + exttxt + ")", exttxt);
    add("real media (" + extram + ")", extram);
    add("databases(" + extdb + ")", extdb);
    const std::string* custom[] = {&cust1, &cust2, &cust3, &cust4};
    // Empty custom sets are left out unless all are wanted, but the others keep their numbers:
    // with only cust3 filled the entry still reads "custom set 3".
    for (int i = 0; i < 4; ++i)
        if (withAll || !custom[i]->empty())
            add("custom set " + IntToStr(i + 1) + " (" + *custom[i] + ")", *custom[i]);
    t += "any (*.*;)|*.*;|";
    if (withAll) t += "(" + selectedlist + ")|" + selectedlist;
    filterset = t;
    return t;
}

// ---------------------------------------------------------------- file reference list

namespace {

// Names and values are paired by index. If the counts differ the pairing is lost, and both lists
// are emptied rather than giving a name some other entry's value.
void evenUp(TStringList& names, TStringList& values) {
    if (names.Count() == values.Count()) return;
    names.Clear();
    values.Clear();
}

}  // namespace

// A name added twice is stored twice; CheckFile() and RemoveFile() then act on the first of them.
void tNVEnvironment::Addfile(const std::string& name, int value) {
    evenUp(filerefnames, filerefvalues);
    filerefnames.Add(name);
    filerefvalues.Add(IntToStr(value));
}

void tNVEnvironment::RemoveFile(const std::string& name) {
    evenUp(filerefnames, filerefvalues);
    int i = indexIgnoringCase(filerefnames, name);
    if (i < 0) return;
    filerefnames.Delete(i);
    filerefvalues.Delete(i);
}

// A result of 0 can mean an unknown name, a value that is not a number, or a stored 0.
int tNVEnvironment::CheckFile(const std::string& name) {
    evenUp(filerefnames, filerefvalues);
    int i = indexIgnoringCase(filerefnames, name);
    if (i < 0) return 0;
    return StrToIntDef(filerefvalues[i], 0);
}

// ---------------------------------------------------------------- volumes and user

std::vector<tNVEnvironment::tNVVolume> tNVEnvironment::volumeTable() {
    if (volumes) return volumes->Volumes();
    SystemVolumes sys;
    return sys.Volumes();
}

// Compares text only and does not resolve links in the path. If no mount holds the path, for
// instance a relative one, the result has an empty root, which callers must test.
tNVEnvironment::tNVVolume tNVEnvironment::VolumeOf(const std::string& path) {
    tNVVolume best;
    bool found = false;
    for (tNVVolume& v : volumeTable()) {
        if (!rootHolds(v.root, path)) continue;
        // the longest root wins; among equal roots the last mount (it covers the others)
        if (!found || v.root.size() >= best.root.size()) {
            best = std::move(v);
            found = true;
        }
    }
    return best;
}

// Compares mount points, not devices. A path that no mount holds is not on the home volume.
bool tNVEnvironment::OnHomeVolume(const std::string& path) {
    tNVVolume v = VolumeOf(path);
    if (v.root.empty()) return false;
    tNVVolume home = VolumeOf(HomeDir());
    return v.root == home.root;
}

// With a uuid, a name given by the user follows the volume to another mount point. Without one the
// name is tied to the place where the volume is mounted.
std::string tNVEnvironment::volumeKey(const tNVVolume& v) const {
    return v.uuid.empty() ? "mount:" + v.root : v.uuid;
}

std::string tNVEnvironment::GetVolumeName(const std::string& drive) {
    if (drive.empty()) return "xx";
    tNVVolume v = VolumeOf(drive);
    if (v.root.empty()) return "xx";
    // The user's own name, stored by setvolname() under the same key, goes before the volume's
    // label; an empty one is passed over.
    int i = volumelabels.IndexOfName(volumeKey(v));
    if (i >= 0) {
        std::string own = volumelabels.ValueFromIndex(i);
        if (!own.empty()) return own;
    }
    return v.label.empty() ? "xx" : v.label;
}

void tNVEnvironment::setvolname(const std::string& drive, const std::string& label) {
    tNVVolume v = VolumeOf(drive);
    if (v.root.empty()) return;
    volumelabels.SetValues(volumeKey(v), label);
}

std::vector<tNVEnvironment::tNVVolume> tNVEnvironment::DriveVolumes() {
    std::vector<tNVVolume> out;
    tNVVolume home = VolumeOf(HomeDir());
    // The home volume comes first and is listed even when it is not marked as a drive, as with a
    // home on "/". The loop skips it so that it does not appear twice.
    if (!home.root.empty()) out.push_back(home);
    for (tNVVolume& v : volumeTable())
        if (v.drive && v.root != home.root) out.push_back(std::move(v));
    return out;
}

std::string tNVEnvironment::DriveRoot(char letter) {
    const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (l == 'c') return VolumeOf(HomeDir()).root;
    if (l < 'd' || l > 'z') return "";
    int wanted = l - 'd';
    for (const tNVVolume& v : volumeTable())
        if (v.removable && !v.root.empty() && wanted-- == 0) return v.root;
    return "";
}

std::string tNVEnvironment::GetCurrentUserName() {
    return CurrentUserName();
}

}  // namespace orv
