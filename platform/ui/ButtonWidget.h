#pragma once
// The widget of the controls that act on clicks themselves (buttons, check
// boxes, radio groups). Internal to the user-interface layer.
//
// A press, move or release goes to the control's hooks instead of the plain
// mouse dispatch, so the control can fire its click before OnMouseUp, as
// Windows' buttons do; a double click counts as a second press. Keys reach
// onKey after the control's key events; true means the key was used.

#include <QWidget>

#include <functional>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Controls.h"

namespace orv::ui {

class TButtonWidget : public TControlWidget {
public:
    using MouseHook = std::function<void(TMouseButton b, TShiftState s, int x, int y)>;
    MouseHook onPress;
    MouseHook onRelease;
    std::function<void(TShiftState s, int x, int y)> onMove;
    std::function<bool(int qtKey, Qt::KeyboardModifiers m)> onKey;

    TButtonWidget();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

}  // namespace orv::ui
