#pragma once
// The real dialog service: message boxes over QMessageBox and input boxes
// over QInputDialog, with Windows' conventions: the buttons in the fixed
// order Yes, No, OK, Cancel, Abort, Retry, Ignore, All, No to All, Yes to All,
// Help whatever order they were given in, each once, with VCL's captions,
// the first one the default, Escape on Cancel (else No, else OK, else the
// only button), VCL's result
// codes, an icon per message type; the caption is the type's ("Warning",
// "Error", "Information", "Confirm") or, for custom messages without one,
// the application title. File dialogs and the folder choice over
// QFileDialog, the font dialog over QFontDialog (TFontEffectsDialog), the
// printer-setup dialog over QPrintDialog.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Dialogs.h"

#include <QDialog>

class QComboBox;
class QFileDialog;
class QFontDialog;
class QGroupBox;
class QMessageBox;
class QPrintDialog;
class QInputDialog;

namespace orv::ui {

struct TDialogButtonSpec {
    std::string Text;   ///< VCL's caption, with '&' for the access key
    int Result = 0;     ///< the result code it returns
    bool Default = false;
    bool Escape = false;
};

/// The buttons of a message box, in the order shown.
std::vector<TDialogButtonSpec> ButtonSpecs(const TMsgDlgButtons& buttons);
/// The caption a message box gets.
std::string DialogCaption(TMsgDlgType type, const std::string& caption);

/// A Windows file filter "desc|*.a;*.b;|desc2|*.c|" as Qt's name filters,
/// one per pair: "desc (*.a *.b)"; "*.*" means every file ("*"). A pair
/// without patterns is dropped.
std::vector<std::string> QtNameFilters(const std::string& filter);

/// Puts the options on one of Qt's file dialogs (its own widgets, never the
/// desktop's native one): open or save mode, one file or several, the
/// title, the filters (the 1-based filter index chosen, the first when out
/// of range), the start folder and the proposed name.
void SetUpFileDialog(QFileDialog& d, const TSaveDialogOptions& opts, bool save);
/// The 1-based index of the filter the dialog shows; 0 without filters.
int FileDialogFilterIndex(const QFileDialog& d);
/// After the dialog was accepted: the chosen paths into `opts.files` (the
/// first also into `opts.fileName`) and the shown filter into
/// `opts.filterIndex`. False, with `opts` untouched, when nothing was chosen.
bool TakeFileDialogChoice(const QFileDialog& d, TSaveDialogOptions& opts);

/// The font dialog: Qt's font chooser with, when effects are offered, its
/// underline and strike-out boxes and a colour list of the sixteen basic
/// colours (and the start colour when it is none of them). The start font's
/// name, size in points, style and colour are shown; Result() is the start
/// font with the chosen ones. A colour left as it was stays as given (a
/// system colour included).
class TFontEffectsDialog : public QDialog {
public:
    explicit TFontEffectsDialog(const TFontDialogOptions& opts, QWidget* parent = nullptr);
    TFont Result() const;
    QFontDialog* Chooser() const { return chooser_; }
    /// The colour list; nullptr without effects.
    QComboBox* ColorBox() const { return colors_; }

private:
    TFont start_;
    bool effects_;
    QFontDialog* chooser_ = nullptr;
    QComboBox* colors_ = nullptr;
};

class TQtDialogs : public IDialogService {
public:
    int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                   const std::string& caption) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                    bool password) override;
    bool SaveDialog(TSaveDialogOptions& opts) override;
    bool OpenDialog(TOpenDialogOptions& opts) override;
    bool FolderDialog(TFolderDialogOptions& opts) override;
    bool FontDialog(TFontDialogOptions& opts) override;
    bool PrinterSetupDialog(TPrinter& printer) override;

    /// The printer-setup dialog PrinterSetupDialog shows, not yet shown:
    /// Qt's print dialog on the printer (a printer that is not a
    /// TQtPrinter has none).
    static std::unique_ptr<QPrintDialog> BuildPrinterSetupDialog(TPrinter& printer);
    /// The message box MessageDlg shows, not yet shown (the caller owns it).
    static std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, TMsgDlgType type,
                                                        const TMsgDlgButtons& buttons, const std::string& caption);
    /// The result code of the box after it closed.
    static int ResultOf(const QMessageBox& box);
    static std::unique_ptr<QInputDialog> BuildInputDialog(const std::string& caption, const std::string& prompt,
                                                          const std::string& value, bool password);
    /// The save dialog SaveDialog shows, not yet shown.
    static std::unique_ptr<QFileDialog> BuildSaveDialog(const TSaveDialogOptions& opts);
    /// The open dialog OpenDialog shows, not yet shown.
    static std::unique_ptr<QFileDialog> BuildOpenDialog(const TOpenDialogOptions& opts);
    /// The folder choice FolderDialog shows, not yet shown: folders only,
    /// starting at the start folder (else the root), kept inside the root
    /// when there is one; new folders can be made in it only when allowed.
    static std::unique_ptr<QFileDialog> BuildFolderDialog(const TFolderDialogOptions& opts);
};

/// Installs the Qt dialogs as the dialog service (for the program; tests
/// use TScriptedDialogs).
void InstallQtDialogs();

}  // namespace orv::ui
