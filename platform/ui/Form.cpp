/*
 * Keeps a form's frame-based size in step with a Qt window that is sized by its client area. The
 * program's setters change the stored bounds and applyGeometry pushes them to the window; a resize
 * by the user comes back through dispatchWidgetResized, and applying_ keeps the two paths from
 * feeding each other. Closing runs from the window's close event through windowCloseRequested to
 * Close, which also ends the ShowModal loop. Focus wishes made while the form can't take them wait
 * in pendingFocus_ until SetVisible shows it.
 */
#include "platform/ui/Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include "platform/base/Dialogs.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtConvert.h"

namespace orv {

namespace {

class TFormWindow : public QMainWindow {
public:
    // Set by the TForm constructor and cleared by its destructor, so a late close event finds null
    // instead of a dead form.
    TForm* form = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override {
        // Ignoring the event stops Qt from closing the window itself; whether it hides is decided
        // in TForm::Close.
        e->ignore();
        if (form) form->windowCloseRequested();
    }
};

// The fixed share of a menu bar in the size arithmetic. The bar's real height may differ and is
// added to the window separately in applyGeometry.
constexpr int kMenuHeight = 19;

}  // namespace

// The outer window is widget_, while client_ is its central widget and the one that ClientWidget
// returns. Both lead back to this form, and the destructor has to undo each of these links.
TForm::TForm(TComponent* owner) : TWinControl(owner, ui::MakeWidget<TFormWindow>()) {
    auto* win = static_cast<TFormWindow*>(widget_);
    win->form = this;
    auto* client = new ui::TControlWidget(win);
    client->control = this;
    ui::SetControlOf(client, this);
    win->setCentralWidget(client);
    client_ = client;
    initVisible(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
    Application().formCreated(this);
}

// The menu is detached and the application told while the form's links to its widgets still stand.
// The back pointers are cleared last, after the owned components are gone.
TForm::~TForm() {
    destroying_ = true;
    if (menu_) SetMenu(nullptr);
    if (HaveApplication()) Application().formDestroyed(this);
    DestroyComponents();
    if (auto* win = static_cast<TFormWindow*>(widget_)) win->form = nullptr;
    if (auto* cw = dynamic_cast<ui::TControlWidget*>(client_)) cw->control = nullptr;
    ui::SetControlOf(client_, nullptr);
}

QMainWindow* TForm::Window() const { return static_cast<QMainWindow*>(widget_); }

int TForm::FrameSize() const {
    switch (borderStyle_) {
        case TFormBorderStyle::bsNone: return 0;
        case TFormBorderStyle::bsSingle:
        case TFormBorderStyle::bsDialog:
        case TFormBorderStyle::bsToolWindow: return 3;
        case TFormBorderStyle::bsSizeable:
        case TFormBorderStyle::bsSizeToolWin: return 4;
    }
    return 0;
}

int TForm::CaptionHeight() const {
    switch (borderStyle_) {
        case TFormBorderStyle::bsNone: return 0;
        case TFormBorderStyle::bsToolWindow:
        case TFormBorderStyle::bsSizeToolWin: return 15;
        default: return 19;
    }
}

// Clamped at 0, so a form smaller than its frame reports an empty client area. A sizeable form 320
// wide gives 320 - 2 * 4 = 312.
int TForm::ClientWidth() const { return std::max(0, width_ - 2 * FrameSize()); }

int TForm::ClientHeight() const {
    return std::max(0, height_ - 2 * FrameSize() - CaptionHeight() - (menuAttached_ ? kMenuHeight : 0));
}

void TForm::SetClientWidth(int w) { SetWidth(w + 2 * FrameSize()); }

void TForm::SetClientHeight(int h) {
    SetHeight(h + 2 * FrameSize() + CaptionHeight() + (menuAttached_ ? kMenuHeight : 0));
}

// The client size is read under the old style and the frame is rebuilt around it under the new
// one. A sizeable 320 x 240 form without a menu has a client area of 312 x 213; as bsDialog it
// becomes 318 x 238.
void TForm::SetBorderStyle(TFormBorderStyle s) {
    if (s == borderStyle_) return;
    const int cw = ClientWidth(), ch = ClientHeight();
    borderStyle_ = s;
    Qt::WindowFlags f = Qt::Window;
    switch (s) {
        case TFormBorderStyle::bsNone: f |= Qt::FramelessWindowHint; break;
        case TFormBorderStyle::bsToolWindow:
        case TFormBorderStyle::bsSizeToolWin: f |= Qt::Tool; break;
        case TFormBorderStyle::bsDialog: f |= Qt::Dialog; break;
        default: break;
    }
    // Qt hides a window when its flags change, so the visibility is noted first and restored at
    // the end.
    const bool shown = widget_->isVisible();
    if (!parent_) widget_->setWindowFlags(f);
    SetBounds(left_, top_, cw + 2 * FrameSize(),
              ch + 2 * FrameSize() + CaptionHeight() + (menuAttached_ ? kMenuHeight : 0));
    applyGeometry();
    if (shown) widget_->show();
}

// The frame height stays and the client area gives up the 19 pixels (213 becomes 194 on a default
// form), so the aligned children must be laid out again.
void TForm::SetMenuAttached(bool on) {
    if (on == menuAttached_) return;
    menuAttached_ = on;
    Realign();
    Resize();
}

// menu_ already names the new menu when the old one is detached. The geometry is applied last
// because the bar's actual height enters into it.
void TForm::SetMenu(TMainMenu* m) {
    if (m == menu_) return;
    TMainMenu* old = menu_;
    menu_ = m;
    if (old) old->detach();
    if (m) m->attach(this);
    SetMenuAttached(m != nullptr);
    applyGeometry();
}

void TForm::applyGeometry() {
    if (!widget_) return;
    // Makes dispatchWidgetResized ignore the resize events that setGeometry raises here; the Reset
    // guard clears the flag on every way out.
    applying_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{applying_};
    int menu = 0;
    if (QWidget* m = Window()->menuWidget(); m && !m->isHidden()) menu = m->sizeHint().height();
    const int b = FrameSize();
    // A minimized or maximized window keeps the geometry the window manager gave it. Otherwise a
    // default form at 0, 0 puts its client area at 4, 23, and the bar's real height is added so
    // that the central widget still gets the full client height.
    if (windowState_ == TWindowState::wsNormal)
        widget_->setGeometry(left_ + b, top_ + b + CaptionHeight(), ClientWidth(), ClientHeight() + menu);
    // Qt has not laid out a window that was never shown, so the client widget is sized by hand for
    // code that measures it earlier.
    if (client_ && !client_->isVisible()) client_->resize(ClientWidth(), ClientHeight());
}

// w and h are the client size. A sizeable form without a menu dragged to 400 x 300 stores a frame
// of 408 x 327, and if the constraints alter that, the window is set back to the allowed size.
void TForm::dispatchWidgetResized(int w, int h) {
    if (applying_ || !widget_->isVisible()) return;
    if (w == ClientWidth() && h == ClientHeight()) return;
    // The user or the window manager resized the window: adopt it, within
    // the constraints.
    const int extraW = 2 * FrameSize(), extraH = 2 * FrameSize() + CaptionHeight() + (menuAttached_ ? kMenuHeight : 0);
    int fw = w + extraW, fh = h + extraH;
    applyConstraints(fw, fh);
    width_ = fw;
    height_ = fh;
    if (fw != w + extraW || fh != h + extraH) applyGeometry();
    sizeChanged();
}

// The window itself keeps the user's resizing within the limits.
void TForm::constraintsChanged() {
    // Only a top-level window has limits of its own to give to the window manager. The constraints
    // are in frame pixels and Qt's are in client pixels, so the frame is taken off: MinWidth 200
    // becomes 192 when sizeable. A maximum of 0 means no limit.
    if (!widget_ || parent_) return;
    const TSizeConstraints& c = Constraints();
    int menu = 0;
    if (QWidget* m = Window()->menuWidget(); m && !m->isHidden()) menu = m->sizeHint().height();
    const int extraW = 2 * FrameSize(), extraH = 2 * FrameSize() + CaptionHeight() + (menuAttached_ ? kMenuHeight : 0);
    widget_->setMinimumSize(std::max(0, c.MinWidth - extraW), std::max(0, c.MinHeight - extraH) + menu);
    widget_->setMaximumSize(c.MaxWidth > 0 ? std::max(1, c.MaxWidth - extraW) : QWIDGETSIZE_MAX,
                            c.MaxHeight > 0 ? std::max(1, c.MaxHeight - extraH) + menu : QWIDGETSIZE_MAX);
}

void TForm::captionChanged() { widget_->setWindowTitle(ui::ToQt(Caption())); }

// On a hidden form the state is only stored; SetVisible picks the matching show call later.
void TForm::SetWindowState(TWindowState s) {
    windowState_ = s;
    if (!Visible()) return;
    switch (s) {
        case TWindowState::wsNormal:
            widget_->showNormal();
            applyGeometry();
            break;
        case TWindowState::wsMinimized: widget_->showMinimized(); break;
        case TWindowState::wsMaximized: widget_->showMaximized(); break;
    }
}

void TForm::SetVisible(bool v) {
    if (v == Visible()) return;
    TWinControl::SetVisible(v);
    if (v) {
        applyGeometry();
        switch (windowState_) {
            case TWindowState::wsNormal: widget_->show(); break;
            case TWindowState::wsMinimized: widget_->showMinimized(); break;
            case TWindowState::wsMaximized: widget_->showMaximized(); break;
        }
        // A control chosen while the form was hidden gets the focus now, before OnShow runs. The
        // field is cleared first, so the wish is tried once even if the control can't take the
        // focus.
        if (pendingFocus_) {
            TWinControl* c = pendingFocus_;
            pendingFocus_ = nullptr;
            if (c->CanFocus()) ui::FocusControl(c);
        }
        if (OnShow) ui::Guarded([&] { OnShow(this); });
    } else {
        widget_->hide();
        if (OnHide) ui::Guarded([&] { OnHide(this); });
    }
}

void TForm::windowCloseRequested() {
    ui::Guarded([&] { Close(); });
}

// OnCloseQuery can refuse, and so can OnClose by setting caNone; either way nothing changes, and a
// modal loop goes on.
void TForm::Close() {
    bool can = true;
    if (OnCloseQuery) OnCloseQuery(this, can);
    if (!can) return;
    TCloseAction action = TCloseAction::caHide;
    if (OnClose) OnClose(this, action);
    if (action == TCloseAction::caNone) return;
    // Gives a modal form a result even when the action only minimizes it, so that ShowModal
    // returns. A result set by a handler is kept.
    if (modal_ && modalResult_ == 0) modalResult_ = mrCancel;
    // Read before the action, which may hide or release the form.
    const bool isMain = HaveApplication() && Application().MainForm() == this;
    switch (action) {
        case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
        case TCloseAction::caHide: Hide(); break;
        case TCloseAction::caFree:
            Hide();
            Release();
            break;
        case TCloseAction::caNone: break;
    }
    if (isMain) Application().Terminate();
}

int TForm::ShowModal() {
    modalResult_ = 0;
    modal_ = true;
    // Qt applies a change of modality only when the window is next shown, so it is set before Show
    // and taken back after Hide.
    widget_->setWindowModality(Qt::ApplicationModal);
    Show();
    // Sleeps between events until a result is set, the form is hidden or the application
    // terminates. The last two can leave the result at 0, which is returned as mrCancel.
    while (modalResult_ == 0 && Visible() && !(HaveApplication() && Application().Terminated()))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const int r = modalResult_ == 0 ? int(mrCancel) : modalResult_;
    Hide();
    widget_->setWindowModality(Qt::NonModal);
    modal_ = false;
    return r;
}

}  // namespace orv

namespace orv {

bool TForm::IsShortCut(WORD key, TShiftState shift) {
    bool handled = false;
    if (OnShortCut) OnShortCut(this, key, shift, handled);
    return handled;
}

void TForm::SetActiveControl(TWinControl* c) {
    // A control of another form is refused with an exception. One that can't take the focus yet is
    // remembered, and nullptr both drops that wish and reports the focus as gone.
    if (c && ui::FormOf(c) != this) throw EInvalidOperation("Invalid active control");
    if (c && Visible() && c->CanFocus()) {
        ui::FocusControl(c);
        return;
    }
    pendingFocus_ = c;
    if (!c) focusMoved(nullptr);
}

void TForm::SelectNext(TWinControl* current, bool forward, bool checkTabStop) {
    if (TWinControl* next = FindNextControl(current, forward, checkTabStop)) ui::FocusControl(next);
}

void TForm::SetAcceptFiles(bool v) {
    acceptFiles_ = v;
    widget_->setAcceptDrops(v);
}

// activeControl_ changes before the handlers run, so they see the new control and a nested move
// can be noticed. Going from an edit in a panel to another edit in the same panel, the panel is
// dropped from both chains: the first edit exits, the second enters, and the panel gets neither.
void TForm::focusMoved(TWinControl* c) {
    if (c == activeControl_) return;
    TWinControl* old = activeControl_;
    activeControl_ = c;
    // The containers both share keep the focus; the others lose or gain it.
    auto chain = [this](TWinControl* w) {
        std::vector<TWinControl*> v;
        for (; w && w != this; w = w->Parent()) v.push_back(w);
        return v;  // innermost first
    };
    std::vector<TWinControl*> from = chain(old), to = chain(c);
    while (!from.empty() && !to.empty() && from.back() == to.back()) {
        from.pop_back();
        to.pop_back();
    }
    for (TWinControl* w : from) {
        ui::Guarded([&] { w->DoExit(); });
        if (activeControl_ != c) return;  // a handler moved the focus on
    }
    // Entering runs from the outermost container inwards, the reverse of leaving.
    for (auto it = to.rbegin(); it != to.rend(); ++it) {
        TWinControl* w = *it;
        ui::Guarded([&] { w->DoEnter(); });
        if (activeControl_ != c) return;
    }
}

// Drops the form's plain pointers to a control that is going away; no exit event fires for it.
void TForm::controlGone(TControl* c) {
    if (activeControl_ == c) activeControl_ = nullptr;
    if (pendingFocus_ == c) pendingFocus_ = nullptr;
}

}  // namespace orv
