/*
 * Reports the primary screen, pointer and active form through Qt, and manages three states shared
 * by the whole program: the override cursor, the mouse capture and the one window whose painting
 * is locked. Each lasts beyond the call that sets it, so it needs its own reset: crDefault for the
 * cursor, nullptr for the capture and for the lock.
 */
#include "platform/ui/Screen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtCursors.h"

namespace orv {

namespace {
// A QPointer turns null when its widget is destroyed, so a window deleted while locked does not
// block later locks.
QPointer<QWidget>& lockedWindow() {
    static QPointer<QWidget> w;
    return w;
}
bool& screenCursorSet() {
    static bool set = false;
    return set;
}
}  // namespace

TScreen& Screen() {
    static TScreen s;
    return s;
}

int TScreen::Width() const {
    ui::EnsureApplication();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const {
    ui::EnsureApplication();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 768;
}

TRect TScreen::WorkAreaRect() const {
    ui::EnsureApplication();
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? ui::FromQRect(s->availableGeometry()) : TRect{0, 0, 1024, 768};
}

// Qt keeps override cursors on a stack, and this code puts at most one entry there. Setting
// crHourGlass twice is one push and one change, so a single crDefault undoes both.
void TScreen::SetCursor(TCursor c) {
    ui::EnsureApplication();
    cursor_ = c;
    bool& set = screenCursorSet();
    if (c == crDefault) {
        if (set) QGuiApplication::restoreOverrideCursor();
        set = false;
        return;
    }
    if (set)
        QGuiApplication::changeOverrideCursor(ui::ToQCursor(c));
    else
        QGuiApplication::setOverrideCursor(ui::ToQCursor(c));
    set = true;
}

TForm* TScreen::ActiveForm() const {
    QWidget* w = QApplication::activeWindow();
    return w ? dynamic_cast<TForm*>(TControl::FromWidget(w)) : nullptr;
}

TPoint GetCursorPos() {
    ui::EnsureApplication();
    const QPoint p = QCursor::pos();
    return TPoint{p.x(), p.y()};
}

bool SetCursorPos(int x, int y) {
    ui::EnsureApplication();
    QCursor::setPos(x, y);
    return QCursor::pos() == QPoint(x, y);
}

TControl* GetCaptureControl() {
    if (QWidget* w = QWidget::mouseGrabber()) return TControl::FromWidget(w);
    return ui::MouseHolder();
}

void SetCaptureControl(TControl* c) {
    if (c) {
        c->SetMouseCapture(true);
    } else if (TControl* held = GetCaptureControl()) {
        held->SetMouseCapture(false);
    } else if (QWidget* w = QWidget::mouseGrabber()) {
        // Reached when a widget holds the grab but no control was found for it, so Qt is told
        // directly.
        w->releaseMouse();
    }
}

bool LockWindowUpdate(TWinControl* c) {
    QPointer<QWidget>& locked = lockedWindow();
    if (!c) {
        if (QWidget* w = locked.data()) {
            // Painted at once: an update asked for while the window was
            // locked may otherwise never come (Qt drops requests made then).
            w->setUpdatesEnabled(true);
            if (w->isVisible()) w->repaint();
        }
        locked = nullptr;
        return true;
    }
    QWidget* w = c->Widget();
    if (!w) return false;
    // Locking the same window again succeeds but is not counted: one call with nullptr unlocks it.
    if (locked && locked.data() != w) return false;
    locked = w;
    w->setUpdatesEnabled(false);
    return true;
}

}  // namespace orv
