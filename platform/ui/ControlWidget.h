#pragma once
// The widget under every control: hands paint, mouse and resize events to
// its TControl. Internal to the user-interface layer.

#include <QMouseEvent>
#include <QWidget>

#include "platform/ui/Controls.h"

#include "platform/ui/Application.h"

namespace orv {
class TControl;
}

namespace orv::ui {

class TControlWidget : public QWidget {
public:
    explicit TControlWidget(QWidget* parent = nullptr);
    TControl* control = nullptr;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
};

/// A new widget, made after the application object (Qt needs it first).
template <class W>
W* MakeWidget() {
    EnsureApplication();
    return new W;
}

/// Marks `w` as the widget of `c` (nullptr clears it).
void SetControlOf(QWidget* w, TControl* c);
/// The keys and buttons held during a mouse event.
TShiftState MouseShift(Qt::KeyboardModifiers m, Qt::MouseButtons b);
inline TShiftState MouseShift(const QMouseEvent& e) { return MouseShift(e.modifiers(), e.buttons()); }
/// The button a mouse event is about; false for buttons we do not know.
bool MouseButtonOf(Qt::MouseButton b, TMouseButton& out);
/// The control a mouse button was pressed on while a button is held, or
/// nullptr.
TControl* MouseHolder();
void ClearMouseHolder();
/// Set (true) on widgets whose control hands on their mouse events itself;
/// the event filter does it for the others (stock widgets).
inline constexpr const char* kOwnMouseProperty = "orvOwnMouse";
TControl* ControlOf(const QWidget* w);

}  // namespace orv::ui
