#pragma once
// The one dialog service. Every message box, question and input box of the
// system goes through Dialogs(); the user interface installs the real one,
// tests install a TScriptedDialogs that answers from a plan and records what
// was asked, so no test ever waits for a person.

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/base/Canvas.h"

namespace orv {

class TPrinter;

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp };
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

/// Dialog results, with VCL's numbers (the Windows message box ones).
enum TModalResult : int {
    mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5,
    mrYes = 6, mrNo = 7, mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

/// Windows message-box flags that the system's calls use.
enum TMessageBoxFlags : unsigned {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONERROR = 0x10, MB_ICONQUESTION = 0x20, MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40, MB_DEFBUTTON2 = 0x100,
};

/// The buttons that a message-box flag set shows, in Windows order.
TMsgDlgButtons ButtonsOfMessageBox(unsigned flags);
/// The result code of a button.
int ResultOfButton(TMsgDlgBtn b);

/// What a save or open dialog is asked and what it answers.
struct TSaveDialogOptions {
    std::string title;
    std::string fileName;      ///< proposed name in; the chosen full path out
    std::string filter;        ///< "desc|*.a;*.b;|desc2|*.c|"
    std::string initialDir;
    int filterIndex = 1;       ///< 1-based; the chosen one out
    bool overwritePrompt = true;  ///< ask before replacing an existing file
    /// Open dialogs: several files may be chosen; all of them come back in
    /// `files` (the first also in `fileName`).
    bool multiSelect = false;
    std::vector<std::string> files;
};
using TOpenDialogOptions = TSaveDialogOptions;

/// What a folder choice is asked and what it answers.
struct TFolderDialogOptions {
    std::string caption;
    std::string root;            ///< the top the user may browse from (empty: anywhere)
    std::string folder;          ///< the start folder in; the chosen one out
    bool allowNewFolder = false; ///< the user may make a new folder in the dialog
};

/// What a font dialog is asked and what it answers.
struct TFontDialogOptions {
    TFont font;           ///< the start font in; the chosen name, size, style and colour out
    bool effects = true;  ///< offers colour, underline and strike-out
};

/// SelectDirectory options: a folder that does not exist may be typed
/// (sdAllowCreate), is then made (sdPerformCreate), after asking (sdPrompt).
enum TSelectDirOpt : unsigned { sdAllowCreate = 1, sdPerformCreate = 2, sdPrompt = 4 };
/// FontDialog options.
enum TFontDialogOpt : unsigned { fdEffects = 1 };

class IDialogService {
public:
    virtual ~IDialogService() = default;
    /// Shows `text` with the buttons (Windows order; the first is the
    /// default) and returns the chosen button's result code.
    virtual int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                           const std::string& caption) = 0;
    /// Asks for one line of text: true and `value` changed on OK.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                            bool password) = 0;
    /// A save dialog: true with `opts.fileName` and `opts.filterIndex` set to
    /// the choice on OK, false on Cancel. Without a user interface: Cancel.
    virtual bool SaveDialog(TSaveDialogOptions& opts) {
        (void)opts;
        return false;
    }
    /// An open dialog for one existing file: true with `opts.fileName` (the
    /// full path) and `opts.filterIndex` set on OK. Without a user interface:
    /// Cancel.
    virtual bool OpenDialog(TOpenDialogOptions& opts) {
        (void)opts;
        return false;
    }
    /// A folder choice: true with `opts.folder` set on OK. Without a user
    /// interface: Cancel.
    virtual bool FolderDialog(TFolderDialogOptions& opts) {
        (void)opts;
        return false;
    }
    /// A font dialog: true with `opts.font` set on OK. Without a user
    /// interface: Cancel.
    virtual bool FontDialog(TFontDialogOptions& opts) {
        (void)opts;
        return false;
    }
    /// The printer-setup dialog on `printer`: the printer, its orientation,
    /// paper and copies as the user sets them; true on OK (the printer then
    /// holds the choice), false on Cancel (the printer is as it was).
    /// Without a user interface: Cancel.
    virtual bool PrinterSetupDialog(TPrinter& printer) {
        (void)printer;
        return false;
    }
};

/// The installed service; a headless one that answers Cancel (or No, or the
/// only button) and logs the text to stderr when none was installed.
IDialogService& Dialogs();
/// Installs a service (not owned; nullptr goes back to the headless one).
void SetDialogService(IDialogService* service);

// Convenience forms with VCL's names.
void ShowMessage(const std::string& text);
int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons);
/// Windows' MessageBox: flags as above, returns the result code.
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value);
/// The text entered, or `def` when cancelled.
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& def);
/// The folder browser: `directory` is set to the choice on OK.
bool SelectDirectory(const std::string& caption, const std::string& root, std::string& directory);
/// The folder choice starting at `directory` (set to the choice on OK), with
/// TSelectDirOpt options. A chosen folder that does not exist is made with
/// sdPerformCreate, after a Yes to "The folder ... does not exist. Create
/// it?" with sdPrompt; when it cannot be made the user is told and the
/// answer is false.
bool SelectDirectory(std::string& directory, unsigned options);
/// The font dialog starting from `font` (set to the choice on OK), with
/// TFontDialogOpt options.
bool FontDialog(TFont& font, unsigned options);

/// A dialog service for tests: each call takes the next planned answer and
/// records what was asked. An unplanned call throws std::logic_error, so a
/// test fails instead of hanging.
class TScriptedDialogs : public IDialogService {
public:
    struct Asked {
        std::string kind;     ///< "message", "input", "save", "open", "folder", "font" or "printer"
        std::string text;     ///< the message or prompt
        std::string caption;
        TMsgDlgType type = TMsgDlgType::mtCustom;
        TMsgDlgButtons buttons;
    };
    struct Answer {
        int result = mrOk;     ///< for messages; for inputs mrOk or mrCancel
        std::string text;      ///< for inputs
    };

    TScriptedDialogs();                ///< installs itself
    ~TScriptedDialogs() override;      ///< puts the previous service back
    TScriptedDialogs(const TScriptedDialogs&) = delete;
    TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

    void Plan(int result) { answers_.push_back(Answer{result, {}}); }
    void PlanText(const std::string& text, bool ok = true) { answers_.push_back(Answer{ok ? mrOk : mrCancel, text}); }
    /// Plans the answer of the next save dialog (kept apart from the message
    /// answers): the chosen path and filter index, or Cancel.
    void PlanSave(const std::string& path, int filterIndex = 1, bool ok = true) {
        saves_.push_back(SaveAnswer{ok, path, filterIndex});
    }
    /// What the last save dialog was asked.
    const TSaveDialogOptions& LastSave() const { return lastSave_; }
    /// Plans the answer of the next open dialog, as PlanSave does.
    void PlanOpen(const std::string& path, int filterIndex = 1, bool ok = true) {
        opens_.push_back(SaveAnswer{ok, path, filterIndex});
    }
    const TOpenDialogOptions& LastOpen() const { return lastOpen_; }
    /// Plans the answer of the next folder choice: the chosen folder, or
    /// Cancel.
    void PlanFolder(const std::string& folder, bool ok = true) { folders_.push_back(SaveAnswer{ok, folder, 0}); }
    const TFolderDialogOptions& LastFolder() const { return lastFolder_; }
    /// Plans the answer of the next font dialog: the chosen font, or Cancel.
    void PlanFont(const TFont& font, bool ok = true) { fonts_.push_back(FontAnswer{ok, font}); }
    const TFontDialogOptions& LastFont() const { return lastFont_; }
    /// Plans the answer of the next printer-setup dialog: OK after
    /// `change` has been made to the printer (may be empty), or Cancel.
    void PlanPrinterSetup(bool ok, std::function<void(TPrinter&)> change = {}) {
        printerSetups_.push_back(PrinterAnswer{ok, std::move(change)});
    }
    /// Answer every unplanned message with this result instead of throwing.
    void SetDefault(int result) { default_ = result; hasDefault_ = true; }
    const std::vector<Asked>& Log() const { return log_; }
    size_t Pending() const { return answers_.size(); }

    int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                   const std::string& caption) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                    bool password) override;
    bool SaveDialog(TSaveDialogOptions& opts) override;
    bool OpenDialog(TOpenDialogOptions& opts) override;
    bool FolderDialog(TFolderDialogOptions& opts) override;
    bool FontDialog(TFontDialogOptions& opts) override;
    bool PrinterSetupDialog(TPrinter& printer) override;

private:
    struct PrinterAnswer {
        bool ok;
        std::function<void(TPrinter&)> change;
    };
    std::deque<PrinterAnswer> printerSetups_;
    struct FontAnswer {
        bool ok;
        TFont font;
    };
    std::deque<FontAnswer> fonts_;
    TFolderDialogOptions lastFolder_;
    TFontDialogOptions lastFont_;
    struct SaveAnswer {
        bool ok;
        std::string path;
        int index;
    };
    std::deque<Answer> answers_;
    bool fileAnswer(const char* kind, std::deque<SaveAnswer>& plan, TSaveDialogOptions& opts);
    std::deque<SaveAnswer> saves_;
    std::deque<SaveAnswer> opens_;
    std::deque<SaveAnswer> folders_;
    TSaveDialogOptions lastSave_;
    TOpenDialogOptions lastOpen_;
    std::vector<Asked> log_;
    IDialogService* previous_ = nullptr;
    int default_ = mrCancel;
    bool hasDefault_ = false;
};

}  // namespace orv
