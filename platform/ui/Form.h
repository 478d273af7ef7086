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

#include "platform/ui/Controls.h"

class QMainWindow;

namespace orv {

class TMainMenu;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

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

    QMainWindow* Window() const;
    QWidget* ClientWidget() const override { return client_; }
    void dispatchWidgetResized(int w, int h) override;
    void windowCloseRequested();

protected:
    void applyGeometry() override;
    void captionChanged() override;

private:
    QWidget* client_ = nullptr;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TWindowState windowState_ = TWindowState::wsNormal;
    bool menuAttached_ = false;
    TMainMenu* menu_ = nullptr;
    bool applying_ = false;
    bool modal_ = false;
    int modalResult_ = 0;
};

}  // namespace orv
