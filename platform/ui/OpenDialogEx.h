#pragma once
// TOpenDialogEx: an open dialog of Qt's own widgets (never the desktop's
// native one) that takes controls of ours: a strip across the whole window
// under Qt's widgets and a column beside the file view, both in the
// dialog's own layout, so nothing of ours covers Qt's widgets. While the
// dialog runs its folder, its filter, its file-name field and its selection
// can be read and changed by code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Dialogs.h"
#include "platform/base/Types.h"

class QFileDialog;
class QObject;

namespace orv {
class TWinControl;
}

namespace orv::ui {

class TOpenDialogEx {
public:
    /// Built from the options (title, filter and 1-based filter index, start
    /// folder, proposed name, one file or several), not yet shown.
    explicit TOpenDialogEx(const TOpenDialogOptions& opts);
    ~TOpenDialogEx();
    TOpenDialogEx(const TOpenDialogEx&) = delete;
    TOpenDialogEx& operator=(const TOpenDialogEx&) = delete;

    /// Runs the dialog modal. True when files were chosen: `opts.files` then
    /// holds their full paths (the first also in `opts.fileName`). Either way
    /// `opts.filterIndex` gets the filter shown when the dialog closed.
    bool Execute(TOpenDialogOptions& opts);
    /// Runs once, when the window first shows, before it reaches the screen
    /// (its size and place set here are the ones it appears with).
    std::function<void()> OnShow;
    bool Running() const { return running_; }

    /// The strip under Qt's widgets, `height` pixels high and as wide as the
    /// window, and the column of `width` pixels beside the file view. Made
    /// and laid into the dialog on the first call (the window's own size is
    /// not changed by it); later calls give the same one. Owned by the
    /// dialog: controls placed in them are taken off again when it goes.
    TWinControl* AddStrip(int height);
    TWinControl* AddSide(int width);

    /// The window's size and place on the screen.
    int WindowWidth() const;
    int WindowHeight() const;
    TRect WindowBounds() const;
    void SetWindowBounds(int left, int top, int width, int height);

    /// The folder shown, without a final '/' (but "/" for the root).
    std::string Directory() const;
    /// Shows that folder (the file-name field may be cleared by the change).
    void SetDirectory(const std::string& folder);
    /// The full paths of the files the view lists now (folders left out),
    /// in the view's order; empty until the folder has been read.
    std::vector<std::string> ShownFiles() const;
    /// Selects every file the view lists (no folder) and accepts them, as OK
    /// does; with none listed, OK decides from what is typed.
    void SelectAllAndAccept();
    /// Closes the dialog as accepted with exactly these paths as the choice.
    void AcceptFiles(const std::vector<std::string>& paths);
    /// Presses OK / Cancel.
    void Accept();
    void Reject();

    /// The number of filters, and the 1-based one shown (0 without filters).
    int FilterCount() const;
    int FilterIndex() const;
    /// Shows filter `index` (1-based; beyond the last: the last; below 1:
    /// the first), and the view lists what it lets through.
    void SetFilterIndex(int index);

    /// The file-name field's text.
    std::string FileNameText() const;
    void SetFileNameText(const std::string& text);

    /// The Qt dialog (for tests).
    QFileDialog* Dialog() const { return dialog_.get(); }

private:
    class THost;
    class TShowWatch;
    void shown();

    std::unique_ptr<QFileDialog> dialog_;
    std::unique_ptr<TShowWatch> watch_;
    std::unique_ptr<THost> strip_, side_;
    std::vector<std::string> forced_;
    bool forcedSet_ = false;
    bool running_ = false;
    bool showDone_ = false;
};

}  // namespace orv::ui
