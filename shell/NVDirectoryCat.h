#pragma once
// tNVDirectoryCat: the cataloguer. Writes a catalog file (".zelcat"): a
// header line, one line per file extension with its count, the tree of
// every sub-folder and file below a folder or a whole drive, and an end
// line; then makes a catalog item for it. Its panel picks a drive and a
// folder, catalogs that folder, or runs the multi-disk loop over a drive.
//
// A drive is a mounted volume (tNVEnvironment::DriveRoot): "c" the volume
// holding $HOME, "d" the first removable one; a drive with nothing mounted
// is not ready.
//
// Catalog lines are one raw tag byte and a UTF-8 text, every line ending in
// CR LF. Paths are written as the file system has them: file names here are
// case-sensitive, and a lower-cased path would name no file.

#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "controls/NVRollup.h"
#include "controls/nvspeedBut.h"
#include "platform/base/StringList.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"

namespace orv {

class IProgress;
class tNVEnvironment;
class tNVPlayItemCAT;
class tnvNodeList;

constexpr char kCatalogHeader = '\xC6';
/// The last line of every catalog.
inline constexpr const char* kCatalogEnd = "     * * * * * END * * * * *";

/// The header text after its tag: "Catalog of " (or "Catalog (filtered) of "
/// with a filter), the folder as given, " taken on ", the date as
/// "<full month name of LC_TIME> dd, yyyy" and " at " with the time as
/// "hh;nn am/pm" on the 12-hour clock.
std::string CatalogHeader(const std::string& folder, bool filtered, std::time_t when);

/// The whole catalog of a walked tree: the header, the extension lines
/// (each distinct extension of the file lines, lower-cased, with its count,
/// sorted ignoring case), the tree lines of `root` and the end line.
/// Entries whose path holds a line break cannot be lines and are left out;
/// each is passed to `leftOut` when that is set.
TStringList CatalogLines(const tnvNodeList& root, const std::string& folder, const std::string& filter,
                         std::time_t when, const std::function<void(const std::string&)>& leftOut = nullptr);

class tNVDirectoryCat : public tnvpanel {
public:
    /// Builds the panel (400 x 450, hidden); SetUp gives it the
    /// environment and fills the folder list.
    explicit tNVDirectoryCat(TComponent* owner);
    ~tNVDirectoryCat() override;

    void SetUp(tNVEnvironment* env);
    tNVEnvironment* Environment() const { return env_; }

    /// Catalogs `folder` into `file` (empty: a new temporary ".zelcat" file
    /// of the data folder). The item is named `name`, or else after the
    /// file. An empty filter takes every file. The file is written whole or
    /// not at all: when it cannot be written (or no temporary name is left)
    /// the user is told, any old file stays as it was and no item is made.
    /// Raises request 5. The item belongs to the caller.
    std::unique_ptr<tNVPlayItemCAT> GO(const std::string& folder, const std::string& file, const std::string& name,
                                       const std::string& filter);
    /// The multi-disk loop over a drive letter.
    void Catlogadrive(char drive);
    /// Selects the drive a letter names; false (the previous drive kept)
    /// when nothing is mounted there or its root cannot be read.
    bool SetDrive(char drive);
    /// The full paths of the sub-folders of the chosen folder, sorted.
    /// Nothing in the program reads them.
    const TStringList& dirs();

    /// The chosen folder, which the directory button catalogs.
    const std::string& ChosenFolder() const { return chosen_; }
    /// Number of the next default catalog name "Catalog%.3d"; counts
    /// through the run of the program.
    static int catalognumber;
    /// The clock of the header (tests fix it).
    static std::function<std::time_t()> Clock;
    /// Makes the progress panel of a run (tests replace it); the default is
    /// the kit's progress panel on `parent`.
    static std::function<std::unique_ptr<IProgress>(TWinControl* parent)> MakeProgress;

    // Components.
    tnvpanel* bg = nullptr;
    TComboBox* drivebox = nullptr;
    TDirectoryListBox* dirlistbox = nullptr;
    TListBox* listbox = nullptr;
    TLabel* dirlabel = nullptr;
    tnvspeedbut* dirbutton = nullptr;
    tnvspeedbut* cdbutton = nullptr;
    tnvspeedbut* cancelbutton = nullptr;
    tNVRollup* TitleBar() const { return rollup_; }

    // Handlers.
    void dirbuttonClick(TObject* sender);
    void cdbuttonClick(TObject* sender);
    void cancelbuttonClick(TObject* sender);
    void driveboxChange(TObject* sender);
    void dirlistboxChange(TObject* sender);
    void listboxClick(TObject* sender);
    void listboxDrawItem(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state);

private:
    /// Opens `root` in the hidden directory list box; on failure puts the
    /// previous drive back and returns false.
    bool setDriveRoot(const std::string& root);
    void fillDriveBox();

    tNVEnvironment* env_ = nullptr;
    tNVRollup* rollup_ = nullptr;
    std::string chosen_;
    std::string drive_;  ///< the root of the drive selected last
    TStringList ffiles_;
    std::vector<std::string> driveRoots_;  ///< the root of each drive box row
};

}  // namespace orv
