#pragma once
// Tmyopendialog: the open dialog with the system's additions. When its
// window opens it is made 100 pixels wider and 70 taller and centred on the
// screen, and gets a strip with the recent folders and the recent playlists,
// a column of file-type buttons, "Select all" (every file the dialog shows,
// accepted at once) and "Trawl" (closes the dialog as cancelled and tells
// the caller to trawl the folder it showed).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/StringList.h"
#include "platform/ui/Component.h"

namespace orv {

class TComboBox;
class TImageList;
class TLabel;
class tNVButtonGroup;
class tnvpanel;
class tnvspeedbut;

namespace ui {
class TOpenDialogEx;
}

class Tmyopendialog : public TComponent {
public:
    explicit Tmyopendialog(TComponent* owner);
    ~Tmyopendialog() override;

    /// How much larger the window is made than the dialog's own size.
    static constexpr int extrawidth = 100;
    static constexpr int extraheight = 70;

    // Set before Execute.
    std::string Title;
    /// "desc|*.a;*.b;|desc2|*.c;|"
    std::string Filter;
    /// 1-based. After Execute: the filter the dialog showed when it closed
    /// (also after Cancel and Trawl).
    int FilterIndex = 1;
    std::string InitialDir;
    bool MultiSelect = false;

    // Read after Execute.
    /// The chosen files, full paths as they are on disk.
    std::vector<std::string> Files;
    /// The first chosen file.
    std::string FileName;
    /// The folder the dialog showed when "Trawl" was pressed, without a
    /// final "/" ("/" itself for the root).
    std::string myfolder;
    /// "Trawl" was pressed.
    bool trawl = false;

    /// The glyphs of the type buttons (not owned; may be null).
    TImageList* il = nullptr;
    /// Runs once the dialog window has been set up on its first show.
    TNotifyEvent OnShow;

    /// Adds every entry of the two lists to the folder and playlist
    /// histories (before Execute).
    void LoadHistory(const TStringList& folders, const TStringList& playlists);
    const TStringList& FolderHistory() const { return folderhistory_; }
    const TStringList& PlaylistHistory() const { return playlisthistory_; }

    /// Runs the dialog modal: true when files were chosen (Files, FileName);
    /// false after Cancel or "Trawl" (then `trawl` is set). With Script set,
    /// Script runs instead of the dialog and its answer is returned.
    bool Execute();
    /// For tests of the dialog's callers.
    static inline std::function<bool(Tmyopendialog&)> Script;

    // The additions (made with the dialog, placed when its window shows).
    tnvpanel* strippanel() const { return strip_; }
    tnvpanel* sidepanel() const { return side_; }
    TComboBox* folderscombo() const { return folders_; }
    TComboBox* playlistscombo() const { return playlists_; }
    TLabel* folderslabel() const { return folderslabel_; }
    TLabel* playlistslabel() const { return playlistslabel_; }
    /// Made when the window first shows; null before.
    tNVButtonGroup* typebuttons() const { return types_; }
    tnvspeedbut* selectallbut() const { return selectall_; }
    tnvspeedbut* trawlbut() const { return trawlbut_; }
    /// The running dialog while Execute runs it, else null.
    ui::TOpenDialogEx* Window() const { return running_; }

    // Handlers.
    /// Type button n (from 0) shows filter n + 1.
    void selecttype(int n);
    /// "Select all" and "Trawl".
    void selectortrawl(TObject* sender);
    /// A recent folder chosen: it is shown (the typed file name stays) and
    /// moves to the top; a folder that is gone changes nothing.
    void folderchosen(TObject* sender);
    /// A recent playlist chosen: it is opened, as if chosen in the dialog.
    void playlistchosen(TObject* sender);

private:
    void doshow();
    void fillcombo(TComboBox* combo, const TStringList& history, const std::string& prompt);

    tnvpanel* strip_ = nullptr;
    tnvpanel* side_ = nullptr;
    tnvpanel* sidebottom_ = nullptr;
    tnvpanel* spacer_ = nullptr;
    TLabel* folderslabel_ = nullptr;
    TLabel* playlistslabel_ = nullptr;
    TComboBox* folders_ = nullptr;
    TComboBox* playlists_ = nullptr;
    tnvspeedbut* selectall_ = nullptr;
    tnvspeedbut* trawlbut_ = nullptr;
    tNVButtonGroup* types_ = nullptr;
    TStringList folderhistory_;
    TStringList playlisthistory_;
    ui::TOpenDialogEx* running_ = nullptr;
};

}  // namespace orv
