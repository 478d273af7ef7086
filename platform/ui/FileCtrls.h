#pragma once
// Drive, folder and file boxes, linked to each other as VCL links them:
// choosing a drive in a TDriveComboBox sets the drive of its DirList;
// a TDirectoryListBox shows its folder's chain of parents and its
// sub-folders, puts its folder on its FileList and its DirLabel; a
// TFileListBox lists the files of its folder that match its mask.
//
// A drive is a mounted volume: its root is the mount point. The volumes
// come from the drive source (the system's mounted volumes unless the
// program installs its own). Folders are listed with FindFiles: no
// dot-names, listing order, regular files only in the file box.
//
// Links are not owned; a linked control that is freed is forgotten.

#include <functional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/ui/ComboBox.h"
#include "platform/ui/ListBox.h"

namespace orv {

class TLabel;
class TDirectoryListBox;
class TFileListBox;

struct TDriveInfo {
    std::string root;   ///< mount point, no final '/' except for "/"
    std::string label;  ///< the file system's label ("" when none)
};
using TDriveSource = std::function<std::vector<TDriveInfo>()>;

/// Installs where drives come from (null: the system's mounted volumes).
void SetDriveSource(TDriveSource source);
/// The drives, sorted by root.
std::vector<TDriveInfo> Drives();
/// The root of the drive holding `path` (the longest root it lies under),
/// "" when none does.
std::string DriveOf(const std::string& path);

namespace ui {
/// A weak link to a control: null once the control (its widget) is gone.
template <class C>
class ControlLink {
public:
    void set(C* c) {
        c_ = c;
        w_ = c ? c->Widget() : nullptr;
    }
    C* get() const { return w_ ? c_ : nullptr; }

private:
    C* c_ = nullptr;
    QPointer<QWidget> w_;
};
}  // namespace ui

class TDriveComboBox : public TCustomComboBox {
public:
    /// A fixed choice of the drives; the one holding the current folder is
    /// chosen.
    explicit TDriveComboBox(TComponent* owner);
    /// The chosen drive's root.
    std::string Drive() const;
    /// Chooses the drive holding `path` and sets it on DirList; raises
    /// EInOutError when no drive holds it or the list cannot open it (the
    /// choice then stays as it was).
    void SetDrive(const std::string& path);
    TDirectoryListBox* DirList() const { return dirList_.get(); }
    void SetDirList(TDirectoryListBox* d);
    /// Reads the drives again.
    void Update();

protected:
    /// The user's choice goes to DirList first (a drive it cannot open is
    /// taken back after OnChange has run), then OnChange.
    void Change() override;

private:
    bool chosen() const;
    std::vector<TDriveInfo> drives_;
    ui::ControlLink<TDirectoryListBox> dirList_;
};

class TDirectoryListBox : public TCustomListBox {
public:
    /// Shows the current folder.
    explicit TDirectoryListBox(TComponent* owner);
    const std::string& Directory() const { return dir_; }
    /// Opens the folder (made absolute, no final '/'): raises EInOutError
    /// when it is not a folder that can be read, leaving everything as it
    /// was. Puts it on FileList and DirLabel, then fires OnChange.
    void SetDirectory(const std::string& path);
    /// The root of the drive holding the folder.
    std::string Drive() const;
    /// Opens the drive's root (raises as SetDirectory).
    void SetDrive(const std::string& root);
    /// The full path a row stands for: a parent of the folder, the folder,
    /// or one of its sub-folders. Raises EListError outside the rows.
    std::string GetItemPath(int index) const;
    /// Opens the folder of the selected row.
    void OpenCurrent();
    /// Reads the folder again.
    void Update();

    TFileListBox* FileList() const { return fileList_.get(); }
    void SetFileList(TFileListBox* f);
    TLabel* DirLabel() const { return dirLabel_.get(); }
    void SetDirLabel(TLabel* l);

    TNotifyEvent OnChange;

protected:
    void DblClick() override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
    void fill();
    std::string dir_;
    std::vector<std::string> chain_;  ///< "/", then the path of each parent, then the folder
    ui::ControlLink<TFileListBox> fileList_;
    ui::ControlLink<TLabel> dirLabel_;
};

class TFileListBox : public TCustomListBox {
public:
    /// The current folder's files, mask "*.*".
    explicit TFileListBox(TComponent* owner);
    const std::string& Directory() const { return dir_; }
    /// Lists the folder's files (a folder that cannot be read lists none).
    void SetDirectory(const std::string& path);
    /// Masks separated by ';' ("*.jpg;*.png"); a file is listed once when
    /// any matches (ignoring case). An empty mask counts as "*.*".
    const std::string& Mask() const { return mask_; }
    void SetMask(const std::string& mask);
    /// Hidden (dot-named) files are listed too.
    bool ShowHidden() const { return showHidden_; }
    void SetShowHidden(bool on);
    /// The full path of the selected row (the caret row with multi-select),
    /// "" when none.
    std::string FileName() const;
    /// Reads the folder again.
    void Update();

    TNotifyEvent OnChange;

protected:
    void SelectionChanged() override;

private:
    std::string dir_;
    std::string mask_ = "*.*";
    bool showHidden_ = false;
};

}  // namespace orv
