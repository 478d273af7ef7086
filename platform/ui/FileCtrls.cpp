/*
 * Backs three linked boxes with the mounted volumes and the folder tree. Folder paths go through
 * normalFolder before they are stored or matched to a drive, so plain string comparison is enough.
 * A change flows one way, from the drive box to the folder box and on to the file box and the
 * label. The folder box raises EInOutError before changing anything when a folder cannot be
 * opened, and the drive box relies on that to keep or restore its choice.
 */
#include "platform/ui/FileCtrls.h"

#include <QStorageInfo>

#include <dirent.h>

#include <algorithm>
#include <filesystem>

#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/FindFiles.h"
#include "platform/ui/Label.h"
#include "platform/ui/QtConvert.h"

namespace orv {

namespace {

// A function-local static is built on first use, so a source can be installed during start-up
// whatever the initialisation order. An empty function selects the system's volumes.
TDriveSource& driveSource() {
    static TDriveSource s;
    return s;
}

std::vector<TDriveInfo> systemDrives() {
    std::vector<TDriveInfo> out;
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        out.push_back(TDriveInfo{ui::FromQt(v.rootPath()), ui::FromQt(v.name())});
    }
    return out;
}

/// Absolute, normalised, without a final '/' (except the root).
std::string normalFolder(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error code a failure gives an empty path rather than an exception, and the result
    // becomes "/" below.
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path.empty() ? std::string(".") : path), ec);
    // Works on the text alone: "/a/b/../c/" becomes "/a/c/" and then loses its slash. Symbolic
    // links are not resolved.
    std::string s = p.lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s.empty() ? std::string("/") : s;
}

bool canList(const std::string& dir) {
    if (!DirectoryExists(dir)) return false;
    // Opening the folder tests the read permission, which its existence does not show.
    DIR* d = ::opendir(dir.c_str());
    if (!d) return false;
    ::closedir(d);
    return true;
}

// The prefix must end at a separator: "/mnt/usb2" is not under "/mnt/usb", because the character
// at index 8 is "2". The root is treated apart, as it already ends in its slash.
bool under(const std::string& path, const std::string& root) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::string join(const std::string& dir, const std::string& name) { return dir == "/" ? "/" + name : dir + "/" + name; }

std::string currentFolder() {
    std::error_code ec;
    // This fails, for example, when the working folder has been deleted; the root then stands in
    // for it.
    const auto p = std::filesystem::current_path(ec);
    return ec ? std::string("/") : normalFolder(p.string());
}

}  // namespace

void SetDriveSource(TDriveSource source) { driveSource() = std::move(source); }

std::vector<TDriveInfo> Drives() {
    std::vector<TDriveInfo> d = driveSource() ? driveSource()() : systemDrives();
    for (TDriveInfo& v : d)
        while (v.root.size() > 1 && v.root.back() == '/') v.root.pop_back();
    // The slashes are stripped first so that equal roots compare equal. Sorting puts them side by
    // side, which unique needs to leave one entry per root.
    std::sort(d.begin(), d.end(), [](const TDriveInfo& a, const TDriveInfo& b) { return a.root < b.root; });
    d.erase(std::unique(d.begin(), d.end(), [](const TDriveInfo& a, const TDriveInfo& b) { return a.root == b.root; }),
            d.end());
    return d;
}

// Reads the drives on each call. With "/" and "/home" mounted, "/home/u" lies under both and the
// longer root "/home" wins. The path need not exist, since its text is all that is compared.
std::string DriveOf(const std::string& path) {
    const std::string p = normalFolder(path);
    std::string best;
    bool found = false;
    for (const TDriveInfo& d : Drives())
        if (under(p, d.root) && (!found || d.root.size() > best.size())) {
            best = d.root;
            found = true;
        }
    return best;
}

// ------------------------------------------------------------ drive box

TDriveComboBox::TDriveComboBox(TComponent* owner) : TCustomComboBox(owner) {
    SetStyle(TComboBoxStyle::csDropDownList);
    Update();
}

void TDriveComboBox::Update() {
    // Taken before drives_ is replaced, because Drive() looks up the selected row there.
    const std::string keep = chosen() ? Drive() : DriveOf(currentFolder());
    drives_ = Drives();
    TStringList rows;
    for (const TDriveInfo& d : drives_) rows.Add(d.label.empty() ? d.root : d.root + " [" + d.label + "]");
    SetItems(rows);
    // Row i stands for drives_[i], and the kept root may have moved to another row.
    for (size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i].root == keep) SetItemIndex(static_cast<int>(i));
}

bool TDriveComboBox::chosen() const { return ItemIndex() >= 0 && ItemIndex() < static_cast<int>(drives_.size()); }

std::string TDriveComboBox::Drive() const {
    return chosen() ? drives_[static_cast<size_t>(ItemIndex())].root : std::string();
}

void TDriveComboBox::SetDrive(const std::string& path) {
    const std::string root = DriveOf(path);
    int found = -1;
    for (size_t i = 0; i < drives_.size(); ++i)
        if (drives_[i].root == root) found = static_cast<int>(i);
    // The root must also be among the rows read by the last Update.
    if (root.empty() || found < 0) throw EInOutError("The drive " + path + " is not ready");
    // The list goes first: if it raises, the selection here has not been touched.
    if (TDirectoryListBox* d = dirList_.get())
        if (d->Drive() != root) d->SetDrive(root);
    SetItemIndex(found);
}

void TDriveComboBox::SetDirList(TDirectoryListBox* d) { dirList_.set(d); }

void TDriveComboBox::Change() {
    const std::string root = Drive();
    TDirectoryListBox* d = dirList_.get();
    bool failed = false;
    if (d && !root.empty() && d->Drive() != root) {
        try {
            d->SetDrive(root);
        } catch (const EInOutError&) {
            failed = true;
        }
    }
    TCustomComboBox::Change();
    // A drive the list could not open is taken back to the one it shows.
    if (failed && (d = dirList_.get()) != nullptr) {
        // The link was read again above because an OnChange handler may have freed the list.
        const std::string shown = d->Drive();
        for (size_t i = 0; i < drives_.size(); ++i)
            if (drives_[i].root == shown) SetItemIndex(static_cast<int>(i));
    }
}

// -------------------------------------------------------- directory box

TDirectoryListBox::TDirectoryListBox(TComponent* owner) : TCustomListBox(owner) {
    const std::string cur = currentFolder();
    // SetDirectory raises on a folder it cannot list, which would make the construction fail.
    if (canList(cur))
        SetDirectory(cur);
    else
        SetDirectory("/");
}

// The check comes before dir_ is assigned, so a refused folder changes nothing. OnChange runs
// last, when the file box and the label already show the new folder.
void TDirectoryListBox::SetDirectory(const std::string& path) {
    const std::string dir = normalFolder(path);
    if (!canList(dir)) throw EInOutError("The folder " + path + " cannot be opened");
    dir_ = dir;
    fill();
    if (TFileListBox* f = fileList_.get()) f->SetDirectory(dir_);
    if (TLabel* l = dirLabel_.get()) l->SetCaption(dir_);
    if (OnChange) OnChange(this);
}

// Builds the chain from the root down to dir_, then adds the sub-folders. For "/usr/share" the
// chain is "/", "/usr", "/usr/share", and row 2, the folder itself, is selected. For "/" the loop
// does not run and the chain has one entry. GetItemPath and DrawItem depend on this row order.
void TDirectoryListBox::fill() {
    chain_.clear();
    chain_.push_back("/");
    std::string acc;
    size_t pos = 1;
    while (pos < dir_.size()) {
        size_t next = dir_.find('/', pos);
        if (next == std::string::npos) next = dir_.size();
        acc += "/" + dir_.substr(pos, next - pos);
        chain_.push_back(acc);
        pos = next + 1;
    }
    TStringList rows;
    for (const std::string& c : chain_) rows.Add(c == "/" ? std::string("/") : ExtractFileName(c));
    for (const TSearchRec& r : FindFiles(dir_, "*", faDirectory))
        if (r.Attr & faDirectory) rows.Add(r.Name);
    Items().Assign(rows);
    SetItemIndex(static_cast<int>(chain_.size()) - 1);
}

// A folder that still opens is listed again without firing OnChange. Otherwise the box moves to
// the root of its drive, with all the effects of SetDirectory.
void TDirectoryListBox::Update() {
    if (canList(dir_))
        fill();
    else
        SetDirectory(DriveOf(dir_).empty() ? std::string("/") : DriveOf(dir_));
}

std::string TDirectoryListBox::Drive() const { return DriveOf(dir_); }

// Choosing the drive already shown keeps the current sub-folder as long as it still opens.
void TDirectoryListBox::SetDrive(const std::string& root) {
    if (root == Drive() && canList(dir_)) return;
    SetDirectory(root);
}

// With the three-entry chain of "/usr/share", rows 0 to 2 come from chain_ and row 3 is the first
// sub-folder, joined to dir_.
std::string TDirectoryListBox::GetItemPath(int index) const {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    if (index < static_cast<int>(chain_.size())) return chain_[static_cast<size_t>(index)];
    return join(dir_, Items()[index]);
}

void TDirectoryListBox::OpenCurrent() {
    const int i = ItemIndex();
    // GetItemPath returns a copy, so the path outlives the chain that SetDirectory rebuilds.
    if (i >= 0 && i < Count()) SetDirectory(GetItemPath(i));
}

void TDirectoryListBox::DblClick() {
    TCustomListBox::DblClick();
    OpenCurrent();
}

void TDirectoryListBox::SetFileList(TFileListBox* f) {
    fileList_.set(f);
    if (f) f->SetDirectory(dir_);
}

void TDirectoryListBox::SetDirLabel(TLabel* l) {
    dirLabel_.set(l);
    if (l) l->SetCaption(dir_);
}

void TDirectoryListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (Style() != TListBoxStyle::lbStandard && OnDrawItem) {
        TCustomListBox::DrawItem(index, rect, state);
        return;
    }
    // Parents and the folder step in one level each; sub-folders sit one
    // level below the folder.
    const int chain = static_cast<int>(chain_.size());
    // With a chain of three, row 0 is indented by 2, row 2 by 22 and each sub-folder by 32.
    const int level = index < chain ? index : chain;
    TCanvas& c = Canvas();
    c.FillRect(rect);
    c.TextOut(rect.Left + 2 + 10 * level, rect.Top, Items()[index]);
}

// ------------------------------------------------------------- file box

TFileListBox::TFileListBox(TComponent* owner) : TCustomListBox(owner) { SetDirectory(currentFolder()); }

void TFileListBox::SetDirectory(const std::string& path) {
    dir_ = normalFolder(path);
    Update();
}

void TFileListBox::SetMask(const std::string& mask) {
    mask_ = mask;
    Update();
}

void TFileListBox::SetShowHidden(bool on) {
    showHidden_ = on;
    Update();
}

// Lists the folder once and tests each name against the masks, so a file matching two of them gets
// one row. Masks are trimmed and empty parts dropped: "*.jpg; *.png;" gives "*.jpg" and "*.png".
void TFileListBox::Update() {
    std::vector<std::string> masks;
    size_t pos = 0;
    while (pos <= mask_.size()) {
        size_t next = mask_.find(';', pos);
        if (next == std::string::npos) next = mask_.size();
        std::string m = mask_.substr(pos, next - pos);
        const auto b = m.find_first_not_of(' ');
        const auto e = m.find_last_not_of(' ');
        if (b != std::string::npos) masks.push_back(m.substr(b, e - b + 1));
        pos = next + 1;
    }
    if (masks.empty()) masks.push_back("*.*");
    TStringList rows;
    for (const TSearchRec& r : FindFiles(dir_, "*", showHidden_ ? faHidden : 0)) {
        if (r.Attr & faDirectory) continue;
        if (std::any_of(masks.begin(), masks.end(), [&](const std::string& m) { return MatchesMask(r.Name, m); }))
            rows.Add(r.Name);
    }
    Items().Assign(rows);
}

std::string TFileListBox::FileName() const {
    const int i = ItemIndex();
    return i >= 0 && i < Count() ? join(dir_, Items()[i]) : std::string();
}

void TFileListBox::SelectionChanged() {
    if (OnChange) OnChange(this);
}

}  // namespace orv
