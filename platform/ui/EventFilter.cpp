/*
 * Turns Qt input events into control events through one object installed on the application.
 * BeginDelivery and EndDelivery bracket each delivery, and the stack they keep lets an event be
 * handled at its first receiver and ignored as Qt passes it on to parents. Keys, mouse and wheel
 * are offered to OnMessage before the control's own handlers, and a method returns true to keep
 * the event from the widget. Handlers may free the control, so the key and mouse methods hold a
 * QPointer to its widget and test it before going on.
 */
#include "platform/ui/EventFilter.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>

#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/Form.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {

namespace {

// One event being delivered, stacked because a handler can start another delivery before this one
// ends.
struct Delivery {
    QEvent* event;
    bool handled;
};

// The key press Qt offered as a shortcut override, whose KeyDown ran then.
struct PendingKey {
    // Becomes null when the widget is destroyed, so a new widget at the same address is not taken
    // for the old receiver.
    QPointer<QObject> receiver;
    int key = 0;
    Qt::KeyboardModifiers mods;
    quint64 timestamp = 0;
    bool swallow = false;
    bool valid = false;
    // Qt sends the press as a separate event object from the override, so the two are paired by
    // their contents. A press that differs in one field runs KeyDown afresh.
    bool matches(QObject* r, const QKeyEvent& e) const {
        return valid && receiver == r && key == e.key() && mods == e.modifiers() && timestamp == e.timestamp();
    }
};

TShiftState shiftOf(const QKeyEvent& e) { return ShiftFromQt(static_cast<unsigned>(e.modifiers().toInt())); }


// The typed character of a key event, or 0 when the key types none (Alt
// held, Delete, keys without text).
char32_t charOf(const QKeyEvent& e) {
    if (e.modifiers() & Qt::AltModifier) return 0;
    const QString t = e.text();
    if (t.isEmpty()) return 0;
    // Decoding to UCS-4 joins a surrogate pair into one code point; of a longer text only the
    // first character counts.
    const char32_t c = t.toUcs4().value(0);
    return c == 0x7F ? 0 : c;
}

// Holds the state that spans events: the delivery stack, the override waiting for its press, the
// last pointer position and the widget that took the last press.
class TAppEventFilter : public QObject {
public:
    TAppEventFilter() {
        QObject::connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget*, QWidget* now) { focusChanged(now); });
    }

    bool eventFilter(QObject* obj, QEvent* e) override;

    // Newest delivery last; nested deliveries have to end in reverse order.
    std::vector<Delivery> deliveries;
    std::vector<QEvent*> inner;  // events we send ourselves, passed through
    PendingKey pending;
    // In screen coordinates. Key messages carry it too, since key events have no position of their
    // own.
    QPoint pointer;
    /// The widget the last press went to (the one holding the mouse until
    /// the release).
    QPointer<QWidget> pressed;

private:
    bool firstSight(QEvent* e);
    bool onMessage(TControl* c, unsigned msg, std::uintptr_t wp, std::intptr_t lp, QPoint global);
    bool shortcutOverride(QWidget* w, QKeyEvent* e);
    bool keyPress(QWidget* w, QKeyEvent* e);
    bool keyRelease(QWidget* w, QKeyEvent* e);
    bool keyDownChain(TControl* c, const QKeyEvent& e, bool& swallowed);
    bool mouse(QWidget* w, QMouseEvent* e);
    bool stockMouse(QWidget* w, TControl* c, QMouseEvent* e);
    bool stockEnterLeave(QWidget* w, QEvent* e);
    bool wheel(QWidget* w, QWheelEvent* e);
    bool toolTip(QWidget* w, QHelpEvent* e);
    bool fileDrag(QWidget* w, QEvent* e);
    void focusChanged(QWidget* now);
};

TAppEventFilter* filter = nullptr;

// Decides whether this receiver handles the event. Events in `inner` are refused, so they go
// straight to the widget. Otherwise the first call marks the delivery and returns true, and later
// calls for the same delivery return false. An event sent outside a bracket counts as new each
// time.
bool TAppEventFilter::firstSight(QEvent* e) {
    for (QEvent* i : inner)
        if (i == e) return false;
    // Inside our notify: handle the event at its first receiver only.
    for (auto it = deliveries.rbegin(); it != deliveries.rend(); ++it)
        if (it->event == e) {
            if (it->handled) return false;
            it->handled = true;
            return true;
        }
    return true;
}

bool TAppEventFilter::eventFilter(QObject* obj, QEvent* e) {
    // Qt also sends input events to objects that are not widgets, such as windows; this test makes
    // the cast below valid.
    if (!obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    switch (e->type()) {
        case QEvent::ShortcutOverride:
            return firstSight(e) && shortcutOverride(w, static_cast<QKeyEvent*>(e));
        case QEvent::KeyPress: return firstSight(e) && keyPress(w, static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease: return firstSight(e) && keyRelease(w, static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // Recorded before the firstSight test, so an event passed through or repeated at a
            // parent updates it as well.
            pointer = me->globalPosition().toPoint();
            if (!firstSight(e)) return false;
            // A press captures the mouse for the control it reaches, if any.
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) ClearMouseHolder();
            return mouse(w, me);
        }
        case QEvent::Enter:
        // No firstSight here, because Qt sends Enter and Leave to each widget separately and does
        // not pass them to parents.
        case QEvent::Leave: return stockEnterLeave(w, e);
        case QEvent::Wheel: return firstSight(e) && wheel(w, static_cast<QWheelEvent*>(e));
        case QEvent::ToolTip: return toolTip(w, static_cast<QHelpEvent*>(e));
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: return firstSight(e) && fileDrag(w, e);
        default: return false;
    }
}

// `c` may be null, for a widget without a control. `handled` starts false, so a handler that
// leaves it alone lets the event go on.
bool TAppEventFilter::onMessage(TControl* c, unsigned msg, std::uintptr_t wp, std::intptr_t lp, QPoint g) {
    TApplication& app = Application();
    if (!app.OnMessage) return false;
    TMsg m{c, msg, wp, lp, TPoint{g.x(), g.y()}};
    bool handled = false;
    Guarded([&] { app.OnMessage(m, handled); });
    return handled;
}

// KeyDown on the form (with KeyPreview), then on the control; true when the
// key is still alive afterwards. Shortcuts and OnMessage come first.
bool TAppEventFilter::keyDownChain(TControl* c, const QKeyEvent& e, bool& swallowed) {
    swallowed = false;
    WORD key = VirtualKeyOf(e);
    const TShiftState shift = shiftOf(e);
    const unsigned msg = (shift & ssAlt) ? WM_SYSKEYDOWN : WM_KEYDOWN;
    // The assignment marks the key swallowed and its negation returns false, so both results agree
    // that the key is dead.
    if (onMessage(c, msg, key, static_cast<std::intptr_t>(shift), pointer)) return !(swallowed = true);
    // A key without a virtual code has nothing to give the handlers; it stays alive and goes on to
    // the widget.
    if (!c || key == 0) return true;
    // A shortcut or handler can close the form or free the control. This pointer turning null is
    // the sign that `c` must not be touched again.
    QPointer<QWidget> alive = c->Widget();
    TForm* form = FormOf(c);
    if (form && Guarded([&] { swallowed = form->IsShortCut(key, shift); }) && swallowed) return false;
    if (!alive) return !(swallowed = true);
    // When the form itself has the key the preview is skipped, or its KeyDown would run twice.
    if (form && form->KeyPreview && form != c) {
        Guarded([&] { form->KeyDown(key, shift); });
        if (key == 0 || !alive) return !(swallowed = true);
    }
    Guarded([&] { c->KeyDown(key, shift); });
    if (key == 0 || !alive) return !(swallowed = true);
    return true;
}

// Runs the KeyDown stage early and records the outcome in `pending`, so that keyPress neither runs
// the handlers a second time nor lets a swallowed key through. For a key left alive it returns
// false, and Qt may try its own shortcuts.
bool TAppEventFilter::shortcutOverride(QWidget* w, QKeyEvent* e) {
    TControl* c = TControl::FromWidget(w);
    if (!c) return false;
    bool swallowed = false;
    keyDownChain(c, *e, swallowed);
    pending = PendingKey{w, e->key(), e->modifiers(), e->timestamp(), swallowed, true};
    if (swallowed) {
        // Overriding keeps Qt's shortcuts off it; the press that follows is
        // eaten.
        e->accept();
        return true;
    }
    return false;
}

// Finishes a key: KeyDown if the override has not run it, then Tab, then KeyPress for a typed
// character. The final false hands the unchanged key to the widget, which does the actual editing.
bool TAppEventFilter::keyPress(QWidget* w, QKeyEvent* e) {
    TControl* c = TControl::FromWidget(w);
    if (!c) return false;
    if (e->key() == Qt::Key_Escape && DragManager().EscapePressed()) return true;
    if (pending.matches(w, *e)) {
        // The record serves one press; a later one must not match it again.
        pending.valid = false;
        if (pending.swallow) return true;
    } else {
        pending.valid = false;
        bool swallowed = false;
        keyDownChain(c, *e, swallowed);
        if (swallowed) return true;
    }
    QPointer<QWidget> alive = w;
    // Tab moves the focus in our tab order, not Qt's.
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        auto* wc = dynamic_cast<TWinControl*>(c);
        if (!wc || !wc->WantTabs()) {
            if (TForm* form = FormOf(c)) {
                // Shift+Tab can arrive as Backtab or as Tab with Shift held, so both count as
                // backwards.
                const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
                // With the form itself focused there is no current control to start from, hence
                // null.
                TWinControl* cur = wc == form ? nullptr : wc;
                Guarded([&] { form->SelectNext(cur, !back, true); });
            }
            return true;
        }
    }
    char32_t ch = charOf(*e);
    if (ch == 0) return false;
    // Kept to notice a change by a handler: typing "a" with a handler that sets "A" leaves ch at
    // 0x41 against typed at 0x61, and the widget is sent the new character instead.
    const char32_t typed = ch;
    if (onMessage(c, WM_CHAR, ch, 0, pointer)) return true;
    if (!alive) return true;
    TForm* form = FormOf(c);
    if (form && form->KeyPreview && form != c) {
        Guarded([&] { form->KeyPress(ch); });
        if (ch == 0 || !alive) return true;
    }
    Guarded([&] { c->KeyPress(ch); });
    if (ch == 0 || !alive) return true;
    if (ch != typed) {
        // A handler changed the character: the widget gets the new one.
        const char32_t one[1] = {ch};
        QKeyEvent changed(QEvent::KeyPress, e->key(), e->modifiers(), QString::fromUcs4(one, 1), e->isAutoRepeat(),
                          static_cast<quint16>(e->count()));
        // Without this entry the filter would run KeyPress again on the replacement. The event is
        // a local object, so it must leave the list as soon as the send returns.
        inner.push_back(&changed);
        QCoreApplication::sendEvent(w, &changed);
        inner.pop_back();
        return true;
    }
    return false;
}

// Works without reference to the press, so KeyUp runs even when KeyDown was swallowed. The widget
// misses the release when a handler sets the key to 0 or destroys the widget.
bool TAppEventFilter::keyRelease(QWidget* w, QKeyEvent* e) {
    TControl* c = TControl::FromWidget(w);
    if (!c) return false;
    WORD key = VirtualKeyOf(*e);
    const TShiftState shift = shiftOf(*e);
    if (onMessage(c, (shift & ssAlt) ? WM_SYSKEYUP : WM_KEYUP, key, static_cast<std::intptr_t>(shift), pointer))
        return true;
    if (key == 0) return false;
    QPointer<QWidget> alive = w;
    TForm* form = FormOf(c);
    if (form && form->KeyPreview && form != c) {
        Guarded([&] { form->KeyUp(key, shift); });
        if (key == 0 || !alive) return true;
    }
    Guarded([&] { c->KeyUp(key, shift); });
    return key == 0 || !alive;
}

// Routes one mouse event: to what lies beneath when it falls outside the widget's mask, then to
// OnMessage, then to a running drag, and last to stockMouse.
bool TAppEventFilter::mouse(QWidget* w, QMouseEvent* e) {
    const QPoint g = e->globalPosition().toPoint();
    const QPoint local = e->position().toPoint();
    // Outside the window's shape the event belongs to what lies beneath,
    // unless the control has the mouse captured: a move with a button held
    // and the release stay with the control the press went to.
    const bool held = (e->type() == QEvent::MouseMove && e->buttons() != Qt::NoButton) ||
                      e->type() == QEvent::MouseButtonRelease;
    const bool captured = QWidget::mouseGrabber() == w || (held && pressed == w);
    const bool press = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
    // Windows are left out, which also guarantees a parent below: in Qt a widget without a parent
    // is a window.
    if (!captured && !w->mask().isEmpty() && !w->mask().contains(local) && !w->isWindow()) {
        QWidget* parent = w->parentWidget();
        QWidget* beneath = parent->childAt(w->mapToParent(local));
        // No child at that point means the parent's own surface was hit.
        if (!beneath) beneath = parent;
        if (press) pressed = beneath;
        // A new event with the position in the receiver's coordinates. The filter treats it as an
        // event of its own, so the widget beneath gets the same steps, including its own mask
        // test.
        QMouseEvent moved(e->type(), beneath->mapFromGlobal(e->globalPosition()), e->scenePosition(),
                          e->globalPosition(), e->button(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(beneath, &moved);
        return true;
    }
    if (press) pressed = w;
    TControl* c = TControl::FromWidget(w);
    unsigned msg = WM_MOUSEMOVE;
    const bool left = e->button() == Qt::LeftButton, right = e->button() == Qt::RightButton;
    switch (e->type()) {
        case QEvent::MouseButtonPress: msg = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN; break;
        case QEvent::MouseButtonRelease: msg = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : WM_MBUTTONUP; break;
        case QEvent::MouseButtonDblClick:
            msg = left ? WM_LBUTTONDBLCLK : right ? WM_RBUTTONDBLCLK : WM_MBUTTONDBLCLK;
            break;
        default: break;
    }
    // Packs the position with y in the high word and x in the low one: x 10 and y 5 give 5 * 65536
    // + 10 = 327690. The mask keeps the sign bits of a negative x out of the y half.
    const std::intptr_t lp = (local.y() << 16) | (local.x() & 0xFFFF);
    if (onMessage(c, msg, MouseShift(e->modifiers(), e->buttons()), lp, g)) return true;
    TDragManager& dm = DragManager();
    // Presses and releases of other buttons fall through to the control even during a drag.
    if (dm.Source()) {
        if (e->type() == QEvent::MouseMove) return dm.PointerMoved(g);
        if (e->type() == QEvent::MouseButtonRelease && e->button() == Qt::LeftButton) return dm.ButtonReleased(g);
    }
    return c && stockMouse(w, c, e);
}

// Widgets whose control hands their mouse events on itself.
bool ownsMouse(const QWidget* w) { return w->property(kOwnMouseProperty).toBool(); }

// `w` is a stock widget of `c` (a line edit, a text edit's viewport, a
// combo box, or one of their parts) whose mouse input is the control's: not
// a scroll bar, not in a window of its own (a drop-down list).
bool stockPart(const QWidget* w, const TControl* c) {
    const QWidget* top = c->Widget();
    if (!top || w->window() != top->window() || dynamic_cast<const TForm*>(c)) return false;
    for (const QWidget* p = w;; p = p->parentWidget()) {
        // Tested before the comparison with top, so a control whose outer widget owns its mouse
        // events is refused too, not just its parts.
        if (!p || ownsMouse(p) || qobject_cast<const QScrollBar*>(p)) return false;
        if (p == top) return true;
    }
}

// The widget does its own handling first (the caret moves, the focus comes),
// as the window's own procedure does before VCL's events; then the control's
// mouse events fire, in its client coordinates.
bool TAppEventFilter::stockMouse(QWidget* w, TControl* c, QMouseEvent* e) {
    if (!stockPart(w, c)) return false;
    // Codes passed to dispatchMouse: 0 press, 1 release, 2 move, 3 double click; stockEnterLeave
    // uses 4 and 5.
    int kind = 2;
    TMouseButton b = TMouseButton::mbLeft;
    if (e->type() != QEvent::MouseMove) {
        if (!MouseButtonOf(e->button(), b)) return false;
        kind = e->type() == QEvent::MouseButtonPress ? 0 : e->type() == QEvent::MouseButtonRelease ? 1 : 3;
    }
    QPointer<QWidget> alive = c->Widget();
    // The same event is sent again from inside its own filter call. Unless it is listed here, the
    // new delivery would count as unhandled and lead back to this method.
    inner.push_back(e);
    QCoreApplication::sendEvent(w, e);
    inner.pop_back();
    e->accept();  // handled here and by the widget: not passed to the parents
    if (!alive) return true;
    const QPoint g = e->globalPosition().toPoint();
    // The event may have reached an inner part such as a viewport, so its position goes by way of
    // the screen into the control's coordinates.
    const TPoint p = c->ScreenToClient(TPoint{g.x(), g.y()});
    TShiftState shift = MouseShift(e->modifiers(), e->buttons());
    if (kind == 3) shift |= ssDouble;
    c->dispatchMouse(kind, b, shift, p.x, p.y);
    return true;
}

// Answers for the control's outermost widget alone, so crossing between inner parts does not count
// as leaving. It returns false in each case, and the widget still gets the event.
bool TAppEventFilter::stockEnterLeave(QWidget* w, QEvent* e) {
    TControl* c = ControlOf(w);
    if (!c || c->Widget() != w || !stockPart(w, c)) return false;
    c->dispatchMouse(e->type() == QEvent::Enter ? 4 : 5, TMouseButton::mbLeft, 0, 0, 0);
    return false;
}

// Climbs from the control to its parents until one handles the turn. Purely horizontal scrolling
// has a zero delta here and goes on to the widget.
bool TAppEventFilter::wheel(QWidget* w, QWheelEvent* e) {
    const int delta = e->angleDelta().y();
    if (delta == 0) return false;
    TControl* c = TControl::FromWidget(w);
    const QPoint g = e->globalPosition().toPoint();
    const TShiftState shift = MouseShift(e->modifiers(), e->buttons());
    if (onMessage(c, WM_MOUSEWHEEL, static_cast<std::uintptr_t>(delta), static_cast<std::intptr_t>(shift), g))
        return true;
    bool handled = false;
    for (; c && !handled; c = c->Parent())
        Guarded([&] { handled = c->DoMouseWheel(shift, delta, TPoint{g.x(), g.y()}); });
    return handled;
}

bool TAppEventFilter::toolTip(QWidget*, QHelpEvent* e) {
    if (Application().ShowHint) return false;
    QToolTip::hideText();
    e->ignore();
    return true;
}

// Takes a drag only when the form accepts files and the data names at least one local file. Other
// drags, such as text over an edit, are left to the widget.
bool TAppEventFilter::fileDrag(QWidget* w, QEvent* e) {
    TControl* c = TControl::FromWidget(w);
    TForm* form = c ? FormOf(c) : nullptr;
    if (!form || !form->AcceptFiles()) return false;
    // Qt derives the enter and move events from QDropEvent, so one cast fits the three types.
    auto* de = static_cast<QDropEvent*>(e);
    const QMimeData* mime = de->mimeData();
    std::vector<std::string> paths;
    if (mime && mime->hasUrls())
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile()) paths.push_back(FromQt(u.toLocalFile()));
    if (paths.empty()) return false;
    // Qt delivers a drop only where the drag was accepted before, so enter and move are accepted
    // without calling the handler.
    if (e->type() != QEvent::Drop) {
        de->acceptProposedAction();
        return true;
    }
    de->acceptProposedAction();
    // The position is relative to w, which may be a child, while the handler gets form
    // coordinates.
    const QPoint g = w->mapToGlobal(de->position().toPoint());
    const TPoint p = form->ScreenToClient(TPoint{g.x(), g.y()});
    if (form->OnDropFiles) Guarded([&] { form->OnDropFiles(form, paths, p.x, p.y); });
    return true;
}

// Follows focus that Qt moved, for example by a click. It climbs to the nearest TWinControl, the
// type focusMoved takes, and reports the form itself as null.
void TAppEventFilter::focusChanged(QWidget* now) {
    if (!now) return;  // the window went inactive: its control keeps the focus
    TControl* c = TControl::FromWidget(now);
    TWinControl* wc = nullptr;
    for (; c; c = c->Parent())
        if ((wc = dynamic_cast<TWinControl*>(c))) break;
    if (!wc) return;
    if (TForm* form = FormOf(wc)) form->focusMoved(wc == form ? nullptr : wc);
}

}  // namespace

// Does nothing while there is no application object, so a later call can still install the filter.
// The parent link ties the filter's lifetime to the application.
void InstallEventFilter() {
    if (filter || !qApp) return;
    filter = new TAppEventFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

void BeginDelivery(QEvent* e) {
    if (filter) filter->deliveries.push_back(Delivery{e, false});
}

// Pops only a matching newest entry, so a delivery that began before the filter was installed
// leaves the stack alone.
void EndDelivery(QEvent* e) {
    if (filter && !filter->deliveries.empty() && filter->deliveries.back().event == e) filter->deliveries.pop_back();
}

void ControlGone(TControl* c) {
    DragManager().ControlGone(c);
    if (!filter) return;
    // Forms are told of their controls; the control may already be off its
    // form (parent gone), so every form is told.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = dynamic_cast<TForm*>(TControl::FromWidget(top))) f->controlGone(c);
}

// Tells the form directly because Qt signals no focus change while the window is inactive. In an
// active window the signal arrives as well, so focusMoved can run twice for one move.
void FocusControl(TWinControl* c) {
    if (!c || !c->Widget()) return;
    TForm* form = FormOf(c);
    QWidget* w = c == form ? form->ClientWidget() : c->Widget();
    w->setFocus(Qt::OtherFocusReason);
    if (form) form->focusMoved(c == form ? nullptr : c);
}

// The walk goes on past the first form: for a form placed on another, the outer one is the result.
TForm* FormOf(TControl* c) {
    TForm* form = nullptr;
    for (; c; c = c->Parent())
        if (auto* f = dynamic_cast<TForm*>(c)) form = f;
    return form;
}

QPoint LastPointerPos() { return filter ? filter->pointer : QPoint(); }

// Tries the active window first because topLevelWidgets gives no stacking order. The first visible
// window whose geometry and mask contain the point decides the answer, even when that is null.
TControl* ControlAtPos(QPoint g) {
    std::vector<QWidget*> tops;
    if (QWidget* a = QApplication::activeWindow()) tops.push_back(a);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t != QApplication::activeWindow()) tops.push_back(t);
    for (QWidget* t : tops) {
        if (!t->isVisible() || !t->geometry().contains(g)) continue;
        const QPoint local = t->mapFromGlobal(g);
        if (!t->mask().isEmpty() && !t->mask().contains(local)) continue;
        QWidget* w = t->childAt(local);
        return TControl::FromWidget(w ? w : t);
    }
    return nullptr;
}

}  // namespace orv::ui
