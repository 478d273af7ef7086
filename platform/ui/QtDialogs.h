#pragma once
// The real dialog service: message boxes over QMessageBox and input boxes
// over QInputDialog, with Windows' conventions: the buttons in the fixed
// order Yes, No, OK, Cancel, Abort, Retry, Ignore, All, No to All, Yes to All,
// Help whatever order they were given in, each once, with VCL's captions,
// the first one the default, Escape on Cancel (else No, else OK, else the
// only button), VCL's result
// codes, an icon per message type; the caption is the type's ("Warning",
// "Error", "Information", "Confirm") or, for custom messages without one,
// the application title.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Dialogs.h"

class QFileDialog;
class QMessageBox;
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

class TQtDialogs : public IDialogService {
public:
    int MessageDlg(const std::string& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                   const std::string& caption) override;
    bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                    bool password) override;
    bool SaveDialog(TSaveDialogOptions& opts) override;
    bool OpenDialog(TOpenDialogOptions& opts) override;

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
};

/// Installs the Qt dialogs as the dialog service (for the program; tests
/// use TScriptedDialogs).
void InstallQtDialogs();

}  // namespace orv::ui
