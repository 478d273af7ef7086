/*
 * Passes the events of a scroll area on to an attached control and to the onWheel, onKey and
 * onFocus callbacks. Mouse positions and painting are relative to the viewport. dispatchMouse gets
 * the kind of event as a number: 0 press, 1 release, 2 move, 3 double click, 4 enter, 5 leave.
 * Without a control, paint and mouse events have no effect.
 */
#include "platform/ui/ScrollArea.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/Controls.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {


TScrollAreaWidget::TScrollAreaWidget() {
    setProperty(kOwnMouseProperty, true);
    viewport()->setProperty(kOwnMouseProperty, true);
    // Without tracking, Qt sends moves just while a button is held down.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

int TScrollAreaWidget::ScrollBarExtent() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this); }

bool TScrollAreaWidget::viewportEvent(QEvent* e) {
    if (control && (e->type() == QEvent::Enter || e->type() == QEvent::Leave))
        control->dispatchMouse(e->type() == QEvent::Enter ? 4 : 5, TMouseButton::mbLeft, 0, 0, 0);
    // The base class must still see the event: it routes the viewport's paint, mouse and wheel
    // events to the handlers below.
    return QAbstractScrollArea::viewportEvent(e);
}

void TScrollAreaWidget::paintEvent(QPaintEvent* e) {
    if (!control) return;
    QPainter p(viewport());
    control->dispatchPaint(&p, FromQRect(e->rect()));
}

void TScrollAreaWidget::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && MouseButtonOf(e->button(), b))
        control->dispatchMouse(0, b, MouseShift(*e), e->position().toPoint().x(),
                               e->position().toPoint().y());
}

void TScrollAreaWidget::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && MouseButtonOf(e->button(), b))
        control->dispatchMouse(1, b, MouseShift(*e), e->position().toPoint().x(),
                               e->position().toPoint().y());
}

void TScrollAreaWidget::mouseMoveEvent(QMouseEvent* e) {
    if (control)
        control->dispatchMouse(2, TMouseButton::mbLeft, MouseShift(*e),
                               e->position().toPoint().x(), e->position().toPoint().y());
}

void TScrollAreaWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton b;
    // Qt sends this in place of the second press, so the control gets 3 there and not another 0.
    if (control && MouseButtonOf(e->button(), b))
        control->dispatchMouse(3, b, MouseShift(*e) | ssDouble,
                               e->position().toPoint().x(), e->position().toPoint().y());
}

void TScrollAreaWidget::wheelEvent(QWheelEvent* e) {
    if (!onWheel) {
        // An ignored wheel event goes on to the parent widget, which may scroll instead.
        e->ignore();
        return;
    }
    const QPoint d = e->angleDelta();
    // Counts as sideways when there is no vertical part: (120, 0) passes 120 and true, while (30,
    // -120) passes -120 and false.
    const bool horizontal = d.y() == 0 && d.x() != 0;
    onWheel(horizontal ? d.x() : d.y(), horizontal, e->modifiers());
    e->accept();
}

void TScrollAreaWidget::keyPressEvent(QKeyEvent* e) {
    // A key that onKey does not take keeps Qt's usual handling.
    if (onKey && onKey(e)) {
        e->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(e);
}

void TScrollAreaWidget::focusInEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusInEvent(e);
    if (onFocus) onFocus(true);
}

void TScrollAreaWidget::focusOutEvent(QFocusEvent* e) {
    QAbstractScrollArea::focusOutEvent(e);
    if (onFocus) onFocus(false);
}

}  // namespace orv::ui
