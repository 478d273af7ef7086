#pragma once
// The open panel: twelve type boxes and four custom extension sets make the
// mask of its file list; the drive box, the folder list and the recent
// folders choose the folder; OK, "Select all" and the extended open dialog
// hand the chosen files to request 29; a trawl catalogs a folder tree and
// saves a playlist of its masked files; the Camera button acquires pictures
// from scanners and cameras.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "shell/SideFrames.h"

namespace orv {

class TComboBox;
class TDriveComboBox;
class TDirectoryListBox;
class tNVAcquire;
class tNVExtPicker;
class tNVPlayItemCAT;

class Tframe11 : public TSideFrame {
public:
    explicit Tframe11(TComponent* owner);
    ~Tframe11() override;
    void SetUp(tNVEnvironment* env) override;

    /// Before each use: the recent folders, the folder list at the current
    /// folder, the custom-set area.
    virtual void prime();
    /// The display manager's acquisition: the Camera button's work.
    virtual void acquire() { tnvspeedbut3Click(nullptr); }
    /// The display manager's open dialog.
    virtual void opendialog() { Button1Click(nullptr); }

    /// Box captions and masks from the environment's filter text, custom
    /// pickers from its custom sets.
    void reset();
    /// The checked boxes' masks joined ("any" alone gives "*.*;") become
    /// the chosen list and the file list's mask.
    void buildex();
    /// The custom-set area shows while a custom-set box is checked or a
    /// custom picker holds an extension.
    void Showcustoms();
    void cbclicked(TObject* sender);
    /// "Select all.": every box but "any".
    void tnvspeedbut5Click(TObject* sender);
    /// "De-select all.".
    void tnvspeedbut6Click(TObject* sender);
    /// A custom picker changed: its set goes to the environment.
    void newpick(TObject* sender);
    /// The chosen list was edited: it becomes the mask as it stands.
    void epick6pick(TObject* sender);
    /// Cuts the text before the first "|" off `rest` into `into`.
    static void NextSlab(std::vector<std::string>& into, std::string& rest);

    /// OK (and a double click on a file): the selected files to request 29.
    void tnvspeedbut2Click(TObject* sender);
    /// "Select all": every listed file, then OK.
    void tnvspeedbut1Click(TObject* sender);
    /// "Cancel": hides the panel.
    void tnvspeedbut4Click(TObject* sender);
    /// "Clear history": ten empty recent folders.
    void tnvspeedbut7Click(TObject* sender);
    /// A recent folder chosen: it becomes the current folder.
    void ComboBox1Change(TObject* sender);
    /// The drive box changed; a drive whose root cannot be read is told.
    void newdrive(TObject* sender);
    /// A single click on a folder row enters it.
    void DirectoryListBox1Click(TObject* sender);
    /// The extended open dialog: files to open or a folder to trawl.
    void Button1Click(TObject* sender);
    /// The Camera button; a sender other than the panel starts a new batch
    /// of named pictures.
    void tnvspeedbut3Click(TObject* sender);

    /// Catalogs the trawl folder with the masks of `group` and saves a
    /// playlist of its masked files.
    void Trawl(int group);
    /// Asks about playlists per folder and catalogs the trawl folder with
    /// the current mask; the catalog item or none.
    std::unique_ptr<tNVPlayItemCAT> makecat();
    /// Searches the catalog for the mask's extensions and saves the
    /// playlist the search made; its entry count.
    int AutoBuildPL(tNVPlayItemCAT* cat, const std::string& mask);
    /// The extensions of a mask: "*.jpg;*.gif;" gives ".jpg" and ".gif", a
    /// last piece without ";" is dropped, "*.*;" gives ".*".
    static TStringList Makealist(const std::string& mask);

    /// The folder the next trawl starts from.
    const std::string& TrawlFolder() const { return trawlFolder_; }
    void SetTrawlFolder(const std::string& f) { trawlFolder_ = f; }
    /// The catalog the last trawl made, or none.
    tNVPlayItemCAT* LastCatalog() const { return lastcat_.get(); }
    /// The filter last used in the open dialog (0 at start).
    int LastFilterIndex() const { return lastFilter_; }
    tNVAcquire* Acquisition() const { return acquire_.get(); }

    TLabel* Label1 = nullptr;
    tnvpanel* checkpan = nullptr;
    tnvspeedbut* tnvspeedbut5 = nullptr;
    tnvspeedbut* tnvspeedbut6 = nullptr;
    TLabel* Label3 = nullptr;
    tNVExtPicker* epick6 = nullptr;
    tnvpanel* tnvpanel1 = nullptr;
    TLabel* Label2 = nullptr;
    std::array<tNVExtPicker*, 4> customs{};  ///< EPick2, Epick3, EPick4, EPick5
    TDriveComboBox* drivebox = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TFileListBox* FileListBox1 = nullptr;
    tnvspeedbut* tnvspeedbut3 = nullptr;  ///< "Camera"
    tnvspeedbut* tnvspeedbut1 = nullptr;  ///< "Select all"
    tnvspeedbut* tnvspeedbut4 = nullptr;  ///< "Cancel"
    tnvspeedbut* tnvspeedbut2 = nullptr;  ///< "OK"
    tnvpanel* pan1 = nullptr;
    TLabel* Label4 = nullptr;
    tnvspeedbut* tnvspeedbut7 = nullptr;  ///< "Clear history"
    TComboBox* ComboBox1 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* Label5 = nullptr;
    TButton* Button1 = nullptr;  ///< hidden; its click opens the dialog
    /// Index 0 to 11; box 11 is "any".
    std::vector<TCheckBox*> boxes;
    std::vector<std::string> masks, labels;
    /// The chosen full paths: sorted, each once.
    TStringList files;

private:
    /// `files` to the environment's file list, the first one's folder to
    /// the recent folders, request 29, and the panel hides.
    void openFiles();
    /// Opens a folder in the folder list; false when it cannot be read.
    bool showFolder(const std::string& folder);

    bool busy_ = false;
    std::string trawlFolder_;
    std::unique_ptr<tNVPlayItemCAT> lastcat_;
    int lastFilter_ = 0;
    std::unique_ptr<tNVAcquire> acquire_;
};

}  // namespace orv
