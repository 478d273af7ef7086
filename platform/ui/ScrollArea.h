#pragma once
// The widget under the scrolling controls (list boxes, scroll boxes): a
// QAbstractScrollArea whose viewport paints and takes the mouse through the
// control, like TControlWidget, and whose wheel and key input goes to the
// control's own handlers. The scroll bars are driven by the control, never
// by Qt's own scrolling. Internal to the user-interface layer.

#include <QAbstractScrollArea>

#include <functional>

class QKeyEvent;

namespace orv {
class TControl;
}

namespace orv::ui {

class TScrollAreaWidget : public QAbstractScrollArea {
public:
    TScrollAreaWidget();
    TControl* control = nullptr;
    /// Wheel turns in steps of 1/120 notch (positive: away from the user).
    std::function<void(int delta, bool horizontal, Qt::KeyboardModifiers mods)> onWheel;
    /// A key pressed while the widget has the focus; true when taken.
    std::function<bool(QKeyEvent* e)> onKey;
    /// The focus came or went (repaint the focus mark).
    std::function<void(bool in)> onFocus;

    /// The scroll bar's breadth in this widget's style.
    int ScrollBarExtent() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int, int) override {}
    bool viewportEvent(QEvent* e) override;
};

}  // namespace orv::ui
