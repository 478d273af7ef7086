#pragma once
// The screen, the pointer, mouse capture and window-update locks.

#include "platform/base/Types.h"
#include "platform/ui/Cursors.h"

namespace orv {

class TControl;
class TWinControl;
class TForm;

class TScreen {
public:
    /// The primary screen's size in pixels (1024 x 768 without a screen).
    int Width() const;
    int Height() const;
    /// The part of the primary screen that windows may use (without panels
    /// and docks), in screen coordinates.
    TRect WorkAreaRect() const;
    int WorkAreaLeft() const { return WorkAreaRect().Left; }
    int WorkAreaTop() const { return WorkAreaRect().Top; }
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    /// Fonts are sized for 96 pixels per inch whatever the screen says.
    int PixelsPerInch() const { return 96; }
    /// The cursor shown over every window of the program (crHourGlass while
    /// busy); crDefault gives each control its own back.
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor c);
    /// The form of the active window, or nullptr.
    TForm* ActiveForm() const;

private:
    TCursor cursor_ = crDefault;
};

/// The one screen object.
TScreen& Screen();

/// The pointer's position on the screen.
TPoint GetCursorPos();
/// Moves the pointer (best effort: some display servers refuse it); true
/// when it is where it was asked to go afterwards.
bool SetCursorPos(int x, int y);

/// The control that has the mouse captured, or nullptr.
TControl* GetCaptureControl();
/// Captures the mouse for `c` (nullptr releases it).
void SetCaptureControl(TControl* c);

/// Stops `c`'s window from repainting until LockWindowUpdate(nullptr), which
/// repaints it once. One window at a time: false when another is locked.
bool LockWindowUpdate(TWinControl* c);

/// LockWindowUpdate for a scope.
class TWindowUpdateLock {
public:
    explicit TWindowUpdateLock(TWinControl* c) : locked_(LockWindowUpdate(c)) {}
    ~TWindowUpdateLock() {
        if (locked_) LockWindowUpdate(nullptr);
    }
    TWindowUpdateLock(const TWindowUpdateLock&) = delete;
    TWindowUpdateLock& operator=(const TWindowUpdateLock&) = delete;

private:
    bool locked_;
};

}  // namespace orv
