#pragma once
// TForm: a top-level window over QMainWindow. Width and Height are the
// frame's, as on Windows; the client area is smaller by the frame of the
// classic Windows scheme for the border style (sizeable: 4 pixels each side
// and a 19-pixel caption; single and dialog: 3 and 19; tool windows: 3 or 4
// and 15; none: 0), and by 19 more pixels when a menu bar is attached. The
// Qt window is given exactly the client size, placed where the client area
// would be; the getters return what the program set, whatever the window
// manager does, unless the user resizes the window, which the form then
// adopts.
//
// The first form made is the application's main form; closing it ends the
// application's run.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

class QMainWindow;

namespace orv {

class TMainMenu;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
/// Key and Shift as in OnKeyDown; setting Handled stops the key there.
using TShortCutEvent = std::function<void(TObject* Sender, WORD Key, TShiftState Shift, bool& Handled)>;
/// The paths of files dropped from the desktop, and the drop position in
/// the form's client area.
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& Files, int X, int Y)>;

class TForm : public TWinControl {
public:
    /// Hidden, 320 x 240, sizeable, colour clBtnFace.
    explicit TForm(TComponent* owner);
    ~TForm() override;

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w) override;
    void SetClientHeight(int h) override;
    /// The frame's thickness on each side and the caption's height.
    int FrameSize() const;
    int CaptionHeight() const;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    /// Keeps the client size as it is (VCL keeps the frame size; the client
    /// area changes by the frame difference).
    void SetBorderStyle(TFormBorderStyle s);
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState s);
    /// A menu bar takes 19 pixels of the height from the client area.
    bool MenuAttached() const { return menuAttached_; }
    void SetMenuAttached(bool on);
    /// The main menu shown as the window's menu bar; nullptr detaches it
    /// (the bar hides and its shortcuts do nothing).
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* m);

    /// Shows or hides the window (OnShow / OnHide fire).
    void SetVisible(bool v) override;
    /// Asks OnCloseQuery, then OnClose with caHide as the default action, and
    /// does the action (caFree frees the form once control returns to the
    /// event loop). Closing the main form ends the application's run.
    void Close();
    /// Shows the form modal and runs events until ModalResult is set or the
    /// form is hidden; returns ModalResult (mrCancel when closed).
    int ShowModal();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int r) { modalResult_ = r; }

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    /// When on, the form's KeyDown, KeyUp and KeyPress see every key before
    /// the focused control; a key set to 0 there reaches no control.
    bool KeyPreview = false;
    /// Every key pressed on the form is offered here first (before KeyDown):
    /// OnShortCut, then the form's menu. True when it was taken.
    virtual bool IsShortCut(WORD key, TShiftState shift);
    TShortCutEvent OnShortCut;

    /// The control with the focus on this form (kept while the form is not
    /// active), or nullptr.
    TWinControl* ActiveControl() const { return activeControl_; }
    /// Focuses `c` now when the form is showing, else when it is shown.
    void SetActiveControl(TWinControl* c);
    /// Moves the focus to the next (or previous) control in tab order after
    /// `current` (nullptr: from the start), only to TabStop controls when
    /// `checkTabStop`.
    void SelectNext(TWinControl* current, bool forward, bool checkTabStop);

    /// Takes files dropped from the desktop's file manager (OnDropFiles).
    bool AcceptFiles() const { return acceptFiles_; }
    void SetAcceptFiles(bool v);
    TDropFilesEvent OnDropFiles;

    QMainWindow* Window() const;
    QWidget* ClientWidget() const override { return client_; }
    void dispatchWidgetResized(int w, int h) override;
    void windowCloseRequested();
    /// The focus moved to `c` (on this form): OnExit and OnEnter fire.
    void focusMoved(TWinControl* c);
    void controlGone(TControl* c);

protected:
    void applyGeometry() override;
    void captionChanged() override;
    void constraintsChanged() override;

private:
    QWidget* client_ = nullptr;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TWindowState windowState_ = TWindowState::wsNormal;
    bool menuAttached_ = false;
    TMainMenu* menu_ = nullptr;
    bool applying_ = false;
    bool modal_ = false;
    bool acceptFiles_ = false;
    int modalResult_ = 0;
    TWinControl* activeControl_ = nullptr;
    TWinControl* pendingFocus_ = nullptr;
};

}  // namespace orv
