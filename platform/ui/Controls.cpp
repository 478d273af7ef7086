/*
 * Implements the base of all controls: a TControl owns a Qt widget and keeps its own copy of
 * place, colour, font and hint, which it pushes to the widget. Qt events enter through
 * TControlWidget, go to dispatchMouse or dispatchPaint, and from there to virtual methods that
 * fire the program's events. TWinControl adds children, with their layout by alignment and
 * anchors, focus and tab order. A change of size runs from SetBounds through sizeChanged to the
 * children. Handlers may free controls at many of these points, so lists are copied and membership
 * is checked again before a control is touched.
 */
#include "platform/ui/Controls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtCursors.h"
#include "platform/ui/DragManager.h"
#include "platform/ui/EventFilter.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtRegion.h"
#include "platform/ui/WidgetCanvas.h"

namespace orv {

namespace {
const char* const kControlProperty = "orvControl";

// These values mean "take the parent's colour" and are not stored as a colour.
bool inheritsColor(TColor c) { return c == clNone || c == clDefault || c == -1; }

// The control a button was pressed on, until its last button is released.
TControl* mouseHolder = nullptr;

// a * b / c rounded to the nearest, halves away from zero, with the product in 64 bits: 5 * 3 / 2
// gives 8 and -5 * 3 / 2 gives -8. c must be above 0.
int mulDiv(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>((p + (p < 0 ? -c : c) / 2) / c);
}
}  // namespace

// "Open|Opens a file" gives "Open" here and "Opens a file" from GetLongHint; without a bar both
// return the whole hint.
std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

namespace ui {

TShiftState MouseShift(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    return ShiftFromQt(static_cast<unsigned>(m.toInt()), static_cast<unsigned>(b.toInt()));
}

bool MouseButtonOf(Qt::MouseButton b, TMouseButton& out) {
    switch (b) {
        case Qt::LeftButton: out = TMouseButton::mbLeft; return true;
        case Qt::RightButton: out = TMouseButton::mbRight; return true;
        case Qt::MiddleButton: out = TMouseButton::mbMiddle; return true;
        // out stays untouched here, so callers must test the result before reading it.
        default: return false;
    }
}

TControl* MouseHolder() { return mouseHolder; }
void ClearMouseHolder() { mouseHolder = nullptr; }

void SetControlOf(QWidget* w, TControl* c) {
    // Stored as void*, the type ControlOf reads back. Clearing stores a null pointer, which
    // ControlOf returns as nullptr.
    if (w) w->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(c)));
}

TControl* ControlOf(const QWidget* w) {
    if (!w) return nullptr;
    QVariant v = w->property(kControlProperty);
    return v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
}

TControlWidget::TControlWidget(QWidget* parent) : QWidget(parent) {
    // Tells the event filter that this widget passes on its mouse events itself, so they are not
    // dispatched twice.
    setProperty(kOwnMouseProperty, true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

void TControlWidget::paintEvent(QPaintEvent* e) {
    if (!control) return;
    // Qt allows painting on a widget only during its paint event, so the painter lives just for
    // this call.
    QPainter p(this);
    control->dispatchPaint(&p, FromQRect(e->rect()));
}

void TControlWidget::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && MouseButtonOf(e->button(), b))
        control->dispatchMouse(0, b, MouseShift(*e), e->position().toPoint().x(),
                               e->position().toPoint().y());
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && MouseButtonOf(e->button(), b))
        control->dispatchMouse(1, b, MouseShift(*e), e->position().toPoint().x(),
                               e->position().toPoint().y());
}

void TControlWidget::mouseMoveEvent(QMouseEvent* e) {
    // A move has no button of its own; mbLeft only fills the parameter, which kind 2 does not
    // read.
    if (control)
        control->dispatchMouse(2, TMouseButton::mbLeft, MouseShift(*e),
                               e->position().toPoint().x(), e->position().toPoint().y());
}

void TControlWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && MouseButtonOf(e->button(), b))
        control->dispatchMouse(3, b, MouseShift(*e) | ssDouble,
                               e->position().toPoint().x(), e->position().toPoint().y());
}

void TControlWidget::enterEvent(QEnterEvent*) {
    if (control) control->dispatchMouse(4, TMouseButton::mbLeft, 0, 0, 0);
}

void TControlWidget::leaveEvent(QEvent*) {
    if (control) control->dispatchMouse(5, TMouseButton::mbLeft, 0, 0, 0);
}

void TControlWidget::resizeEvent(QResizeEvent* e) {
    if (control) control->dispatchWidgetResized(e->size().width(), e->size().height());
}

}  // namespace ui

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner, QWidget* widget) : TComponent(owner), widget_(widget) {
    ui::SetControlOf(widget_, this);
    if (auto* cw = dynamic_cast<ui::TControlWidget*>(widget_)) cw->control = this;
    // Stock widgets report moves without a button too, for OnMouseMove.
    if (widget_ && !widget_->property(ui::kOwnMouseProperty).toBool()) widget_->setMouseTracking(true);
    // The program may put its own function here to see messages before WndProc; Perform calls
    // whatever it holds.
    WindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
    // From here on Resize fires nothing.
    destroying_ = true;
    if (mouseHolder == this) mouseHolder = nullptr;
    ui::ControlGone(this);
    // A release still waiting would otherwise free this control a second time.
    if (HaveApplication()) Application().CancelRelease(this);
    // Must come before the widget is deleted: Qt deletes child widgets with their parent, and
    // owned controls would be left with pointers to dead widgets.
    DestroyComponents();
    if (parent_) parent_->removeChild(this);
    parent_ = nullptr;
    canvas_.reset();
    if (widget_) {
        // The links are cut before the delete, so an event sent while the widget goes finds no
        // control.
        ui::SetControlOf(widget_, nullptr);
        if (auto* cw = dynamic_cast<ui::TControlWidget*>(widget_)) cw->control = nullptr;
        delete widget_;
        widget_ = nullptr;
    }
}

TControl* TControl::FromWidget(QWidget* w) {
    // Climbs from inner widgets, such as a viewport, to the nearest one that belongs to a control.
    for (; w; w = w->parentWidget())
        if (TControl* c = ui::ControlOf(w)) return c;
    return nullptr;
}

void TControl::SetParent(TWinControl* p) {
    if (p == parent_) return;
    // Climbs from the new parent to the top: meeting this control would close a ring, which the
    // loops over parent_ could never leave.
    for (TWinControl* q = p; q; q = q->parent_)
        if (q == this) throw EInvalidOperation("A control cannot have itself as parent");
    if (parent_) {
        TWinControl* old = parent_;
        parent_ = nullptr;
        old->removeChild(this);
        // A widget without a parent is a window of its own, so it is hidden before it is taken
        // off.
        widget_->hide();
        widget_->setParent(nullptr);
    }
    if (!p) return;
    parent_ = p;
    widget_->setParent(p->ClientWidget());
    applyGeometry();
    p->insertChild(this);
    // Qt hides a widget when its parent changes, so it has to be shown again.
    widget_->setVisible(visible_);
    if (align_ != TAlign::alNone) p->Realign(this);
    // Taken after the layout, so the anchors measure from the place the control really got.
    updateAnchorRules();
    if (parentColor_) parentColorChanged();
    if (parentFont_) {
        EffectiveFont();
        fontFollowed();
    }
    if (parentShowHint_ || hint_.empty()) updateToolTip();
}

void TControl::applyGeometry() {
    if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

// The minimum is applied last and wins: with MaxWidth 50 and MinWidth 80 the width is 80. A
// maximum of 0 sets no limit.
void TControl::applyConstraints(int& w, int& h) const {
    if (constraints_.MaxWidth > 0) w = std::min(w, constraints_.MaxWidth);
    if (constraints_.MaxHeight > 0) h = std::min(h, constraints_.MaxHeight);
    w = std::max(w, constraints_.MinWidth);
    h = std::max(h, constraints_.MinHeight);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    applyConstraints(width, height);
    // Unchanged bounds stop here, which ends the loop when a resize handler sets the same bounds
    // again.
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const int oldW = width_, oldH = height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (parent_ && align_ != TAlign::alNone) {
        // While set, setAlignedBounds does not report the size change. The comparison with oldW
        // and oldH below reports it once, with the size the parent settled on. The guard clears
        // the flag even when the layout throws.
        inSetBounds_ = true;
        struct Reset {
            bool& f;
            ~Reset() { f = false; }
        } reset{inSetBounds_};
        parent_->Realign(this);
    }
    applyGeometry();
    // Not while applyAnchors moves the control: the rules must keep measuring from the original
    // place, or rounding would add up with each resize of the parent.
    if (!anchoring_) updateAnchorRules();
    if (width_ != oldW || height_ != oldH) sizeChanged();
    if (parent_) parent_->childChanged(this);
}

// The parent's layout places a control through this instead of SetBounds, which would ask the
// parent for another layout.
void TControl::setAlignedBounds(const TRect& r) {
    const int oldW = width_, oldH = height_;
    left_ = r.Left;
    top_ = r.Top;
    width_ = std::max(0, r.Width());
    height_ = std::max(0, r.Height());
    applyConstraints(width_, height_);
    applyGeometry();
    if (!inSetBounds_ && (width_ != oldW || height_ != oldH)) sizeChanged();
    if (parent_) parent_->childChanged(this);
}

void TControl::sizeChanged() { Resize(); }

void TControl::Resize() {
    if (destroying_) return;
    if (OnResize) ui::Guarded([&] { OnResize(this); });
}

void TControl::dispatchWidgetResized(int, int) {}

void TControl::SetVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    // Without a parent the widget would open as a window of its own, so just the flag changes;
    // SetParent applies it later.
    if (parent_) widget_->setVisible(v);
    // A hidden control takes no part in the layout, so its siblings may take its space or give it
    // back.
    if (parent_ && align_ != TAlign::alNone) parent_->Realign(this);
    if (parent_) parent_->childChanged(this);
}

// Every control up to the top must be visible, and then the top widget itself must be on screen.
bool TControl::Showing() const {
    if (!visible_) return false;
    if (parent_) return parent_->Showing();
    return widget_ && widget_->isVisible();
}

void TControl::SetEnabled(bool v) {
    enabled_ = v;
    if (widget_) widget_->setEnabled(v);
}

void TControl::SetCaption(const std::string& s) {
    if (s == caption_) return;
    caption_ = s;
    captionChanged();
    Invalidate();
}

TColor TControl::Color() const {
    // Climbs until a control has a colour of its own; at the top the answer is clBtnFace.
    if (parentColor_) return parent_ ? parent_->Color() : clBtnFace;
    return color_;
}

void TControl::SetColor(TColor c) {
    if (inheritsColor(c)) {
        SetParentColor(true);
        return;
    }
    if (!parentColor_ && c == color_) return;
    color_ = c;
    parentColor_ = false;
    parentColorChanged();
}

void TControl::SetParentColor(bool v) {
    if (v == parentColor_) return;
    // Must run before the flag changes, while Color() still answers with the parent's colour.
    if (!v) color_ = Color();  // keeps the colour it shows
    parentColor_ = v;
    parentColorChanged();
}

// Goes down the tree but stops at children with a colour of their own, since nothing below them
// can change.
void TControl::parentColorChanged() {
    colorChanged();
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->controls_)
            if (c->parentColor_) c->parentColorChanged();
}

void TControl::colorChanged() { Invalidate(); }

// Font is open to the program, so a direct change is found by comparing it with fontFollowed_, the
// copy last taken from the parent. If they are equal, the parent's font is taken again. If the
// program set, say, another Size, the control stops following its parent from this call on.
// Calling this can therefore change Font and parentFont_.
const TFont& TControl::EffectiveFont() {
    if (parentFont_ && parent_) {
        const TFont& p = parent_->EffectiveFont();
        const auto same = [](const TFont& a, const TFont& b) {
            return a.Name == b.Name && a.Size == b.Size && a.Color == b.Color && a.Style == b.Style &&
                   a.Orientation == b.Orientation;
        };
        if (!same(Font, fontFollowed_)) {
            parentFont_ = false;  // changed by the program since it was taken over
        } else {
            Font = p;
            fontFollowed_ = p;
        }
    }
    return Font;
}

void TControl::SetFont(const TFont& f) {
    Font = f;
    parentFont_ = false;
    fontFollowed();
}

void TControl::SetParentFont(bool v) {
    if (v == parentFont_) return;
    parentFont_ = v;
    // Makes the comparison in EffectiveFont come out equal, so the parent's font replaces Font
    // instead of counting as a change by the program.
    fontFollowed_ = Font;
    EffectiveFont();
    fontFollowed();
}

// The control's font changed: it and the children that follow it (stock
// widgets, which do not paint through us, included) take the new one.
void TControl::fontFollowed() {
    fontChanged();
    // Runs over a copy of the list, because fontChanged is virtual and may add or remove children.
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : std::vector<TControl*>(w->controls_))
            if (c->parentFont_) {
                c->EffectiveFont();
                c->fontFollowed();
            }
}

void TControl::fontChanged() { Invalidate(); }

void TControl::SetHint(const std::string& h) {
    hint_ = h;
    updateToolTip();
}

bool TControl::ShowHint() const {
    if (parentShowHint_) return parent_ ? parent_->ShowHint() : false;
    return showHint_;
}

void TControl::SetShowHint(bool v) {
    showHint_ = v;
    parentShowHint_ = false;
    updateToolTip();
}

void TControl::SetParentShowHint(bool v) {
    // Keeps the value shown so far, read while the parent still decides it.
    if (!v) showHint_ = ShowHint();
    parentShowHint_ = v;
    updateToolTip();
}

// The tool tip of the control and of the children that take the hint or the
// ShowHint of their parents.
void TControl::updateToolTip() {
    // Without ShowHint the tip is set empty, which removes it from the widget.
    if (widget_) widget_->setToolTip(ShowHint() ? ui::ToQt(GetShortHint(EffectiveHint())) : QString());
    if (auto* w = dynamic_cast<TWinControl*>(this))
        for (TControl* c : w->controls_)
            if (c->parentShowHint_ || c->hint_.empty()) c->updateToolTip();
}

std::string TControl::EffectiveHint() const {
    // The nearest hint that is not empty wins, starting with the control's own.
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->hint_.empty()) return c->hint_;
    return {};
}

void TControl::SetAlign(TAlign a) {
    if (a == align_) return;
    align_ = a;
    if (parent_) parent_->Realign(this);
}

void TControl::Click() {
    if (OnClick) OnClick(this);
}

// The free is put off, so a handler can ask for it while code of this control is still running.
void TControl::Release() { Application().ReleaseLater(this); }

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
    if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, b, s, x, y);
}

void TControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, b, s, x, y);
}

void TControl::MouseMove(TShiftState s, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, s, x, y);
}

// kind is 0 for a press, 1 for a release, 2 for a move, 3 for a double click, 4 for enter and 5
// for leave. x and y are in the control's own coordinates, and kinds 4 and 5 do not use them.
void TControl::dispatchMouse(int kind, TMouseButton b, TShiftState s, int x, int y) {
    ui::Guarded([&] {
        switch (kind) {
            case 0:
                mouseHolder = this;
                // An automatic drag takes the press: mouseDown_ stays unset and MouseDown is not
                // called, so the release makes no click either.
                if (b == TMouseButton::mbLeft && dragMode_ == TDragMode::dmAutomatic && !Dragging()) {
                    BeginDrag(true);
                    break;
                }
                if (b == TMouseButton::mbLeft) mouseDown_ = true;
                MouseDown(b, s, x, y);
                break;
            case 1: {
                const bool wasDown = mouseDown_ && b == TMouseButton::mbLeft;
                if (b == TMouseButton::mbLeft) mouseDown_ = false;
                // s holds the buttons still down after the release. With left and right held,
                // letting go of left keeps the holder until right is released too.
                if (mouseHolder == this && !(s & (ssLeft | ssRight | ssMiddle))) mouseHolder = nullptr;
                // As on Windows: the click comes before the button-up event.
                if (clickEvents_ && wasDown && x >= 0 && y >= 0 && x < ClientWidth() && y < ClientHeight()) {
                    // The click handler may free this control. The destructor deletes the widget,
                    // so a null pointer here means that no member may be touched any more.
                    QPointer<QWidget> alive = widget_;
                    clickByMouse_ = true;
                    try {
                        Click();
                    } catch (...) {
                        // The same test is needed on the way out of an exception.
                        if (alive) clickByMouse_ = false;
                        throw;
                    }
                    if (!alive) break;
                    clickByMouse_ = false;
                }
                MouseUp(b, s, x, y);
                break;
            }
            case 2: MouseMove(s, x, y); break;
            case 3:
                // mouseDown_ is not set here, so the release after a double click makes no second
                // Click.
                mouseHolder = this;
                DblClick();
                MouseDown(b, s, x, y);
                break;
            case 4: MouseEnter(); break;
            case 5: MouseLeave(); break;
            default: break;
        }
    });
}

void TControl::Paint() {}

void TControl::dispatchPaint(QPainter* p, const TRect& area) {
    if (erasesBackground()) {
        // WndProc answers the message by setting the flag. A WindowProc that handles the message
        // and does not pass it on leaves it false, and the background is not filled.
        eraseRequested_ = false;
        Perform(WM_ERASEBKGND);
        if (eraseRequested_) p->fillRect(ui::ToQRect(area), ui::ToQColor(Color()));
    }
    // Takes over a font changed at the parent before Paint reads Font.
    EffectiveFont();
    auto& c = static_cast<ui::TWidgetCanvas&>(Canvas());
    c.BeginPaint(p, area);
    ui::Guarded([&] {
        Paint();
        if (OnPaint) OnPaint(this);
    });
    c.EndPaint();
}

// Made at first use and kept, so settings last from one paint to the next. It draws on the client
// widget, which may be an inner widget of the control.
TCanvas& TControl::Canvas() {
    if (!canvas_) {
        QWidget* w = widget_;
        if (auto* wc = dynamic_cast<TWinControl*>(this)) w = wc->ClientWidget();
        canvas_ = std::make_unique<ui::TWidgetCanvas>(w);
        canvas_->Font = EffectiveFont();
    }
    return *canvas_;
}

// Invalidating erases what was drawn outside paint events, as on a window.
void TControl::Invalidate() {
    if (canvas_) canvas_->DiscardOverlay();
    if (!widget_) return;
    widget_->update();
    // A control that draws on an inner widget (a scroll area's viewport) is
    // not repainted by its frame's update alone.
    if (auto* win = dynamic_cast<TWinControl*>(this))
        if (QWidget* client = win->ClientWidget(); client && client != widget_) client->update();
}

// Paints before it returns, where Invalidate leaves the painting to the event loop.
void TControl::Repaint() {
    if (canvas_) canvas_->DiscardOverlay();
    if (widget_) widget_->repaint();
}

void TControl::BringToFront() {
    if (widget_) widget_->raise();
    // controls_ runs from back to front as the widgets do, so the control moves to the end. Layout
    // reads the same list, so this also changes the order in which controls are aligned.
    if (parent_) {
        auto& v = parent_->controls_;
        auto it = std::find(v.begin(), v.end(), this);
        if (it != v.end()) {
            v.erase(it);
            v.push_back(this);
        }
    }
}

void TControl::SendToBack() {
    if (widget_) widget_->lower();
    if (parent_) {
        auto& v = parent_->controls_;
        auto it = std::find(v.begin(), v.end(), this);
        if (it != v.end()) {
            v.erase(it);
            v.insert(v.begin(), this);
        }
    }
}

// Client coordinates start at the inner widget when there is one, so the conversions below must
// map through it and not through the outer frame.
QWidget* TControl::clientArea() const {
    if (auto* wc = dynamic_cast<const TWinControl*>(this))
        if (QWidget* w = wc->ClientWidget()) return w;
    return widget_;
}

TPoint TControl::ClientToScreen(TPoint p) const {
    QWidget* w = clientArea();
    if (!w) return p;
    QPoint g = w->mapToGlobal(QPoint(p.x, p.y));
    return TPoint{g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    QWidget* w = clientArea();
    if (!w) return p;
    QPoint l = w->mapFromGlobal(QPoint(p.x, p.y));
    return TPoint{l.x(), l.y()};
}


// ------------------------------------------------------------ messages, keys

std::intptr_t TControl::Perform(unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
    TMessage m{msg, wparam, lparam, 0};
    // A program may have emptied WindowProc; the message then goes straight to WndProc.
    if (WindowProc)
        WindowProc(m);
    else
        WndProc(m);
    return m.Result;
}

void TControl::WndProc(TMessage& m) {
    switch (m.Msg) {
        case WM_ERASEBKGND:
            eraseRequested_ = true;
            m.Result = 1;
            break;
        default: break;
    }
}

// key is a reference, so a change made by the handler, such as setting it to 0, reaches the
// caller. KeyUp and KeyPress work the same way.
void TControl::KeyDown(WORD& key, TShiftState shift) {
    if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TControl::KeyUp(WORD& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TControl::KeyPress(char32_t& key) {
    if (OnKeyPress) OnKeyPress(this, key);
}

bool TControl::DoMouseWheel(TShiftState shift, int delta, TPoint pos) {
    bool handled = false;
    if (OnMouseWheel) OnMouseWheel(this, shift, delta, pos, handled);
    // The events for one direction run only when the general one did not handle the turn; a delta
    // of 0 fires neither of them.
    if (!handled) {
        if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
        if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
    }
    return handled;
}

// ------------------------------------------------------ cursor, shape, size

void TControl::SetCursor(TCursor c) {
    cursor_ = c;
    applyCursor();
}

void TControl::applyCursor() {
    if (!widget_) return;
    if (cursor_ == crDefault)
        widget_->unsetCursor();
    else
        widget_->setCursor(ui::ToQCursor(cursor_));
}

void TControl::SetAnchors(TAnchors a) {
    anchors_ = a;
    updateAnchorRules();
}

// Notes what applyAnchors needs later. Anchored right alone it keeps the left edge, on both sides
// the width, on neither side the centre, together with the parent's client size at this moment;
// vertically it does the same. A control at 80 that is 40 wide with neither side anchored gets
// 100.
void TControl::updateAnchorRules() {
    if (!parent_) return;
    const TAnchors a = anchors_;
    anchorRuleX_ = (a & akRight) ? ((a & akLeft) ? width_ : left_) : left_ + width_ / 2;
    anchorRuleY_ = (a & akBottom) ? ((a & akTop) ? height_ : top_) : top_ + height_ / 2;
    anchorParentW_ = parent_->ClientWidth();
    anchorParentH_ = parent_->ClientHeight();
}

void TControl::SetConstraints(const TSizeConstraints& c) {
    constraints_ = c;
    constraintsChanged();
    int w = width_, h = height_;
    applyConstraints(w, h);
    // Moves nothing when the present size already fits the new limits.
    if (w != width_ || h != height_) SetBounds(left_, top_, w, h);
}

// Takes ownership of the region; null removes the mask and shows the whole widget again.
void TControl::SetWindowRgn(std::unique_ptr<TRegion> r) {
    region_ = std::move(r);
    if (!widget_) return;
    if (!region_)
        widget_->clearMask();
    else
        widget_->setMask(ui::ToQRegion(*region_));
}

// Works on a clone, so the caller keeps its region.
void TControl::SetWindowRegion(const TRegion* r) { SetWindowRgn(r ? r->Clone() : nullptr); }

// ---------------------------------------------------------------- dragging

void TControl::BeginDrag(bool immediate, int threshold) { ui::DragManager().Begin(this, immediate, threshold); }

void TControl::EndDrag(bool drop) {
    // A control that is not the source of the drag cannot end it.
    if (ui::DragManager().Source() == this) ui::DragManager().End(drop);
}

bool TControl::Dragging() const { return ui::DragManager().Source() == this; }

void TControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    // With a handler the answer starts as yes and the handler may refuse; without one the drop is
    // refused.
    accept = static_cast<bool>(OnDragOver);
    if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TControl::DragDrop(TObject* source, int x, int y) {
    if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TControl::DoEndDrag(TObject* target, int x, int y) {
    if (OnEndDrag) OnEndDrag(this, target, x, y);
}

bool TControl::MouseCapture() const {
    // Holding the button pressed on this control counts as capture too, without a grab in Qt.
    return widget_ && (mouseHolder == this || QWidget::mouseGrabber() == widget_);
}

void TControl::SetMouseCapture(bool v) {
    if (!widget_) return;
    if (v) {
        widget_->grabMouse();
        return;
    }
    // Giving up the capture also ends the hold that came from a pressed button.
    if (mouseHolder == this) mouseHolder = nullptr;
    if (QWidget::mouseGrabber() == widget_) widget_->releaseMouse();
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl() {
    destroying_ = true;
    // Runs here and not just in ~TControl, because owned children call removeChild on this object
    // while they go, and that needs the lists still in place.
    DestroyComponents();
    // Children owned elsewhere outlive us: take them off our widget first.
    tabList_.clear();
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        controls_.pop_back();
        // With no parent_, the later destructor of the child will not call back into this control.
        // Taking its widget off keeps Qt from deleting it together with ours.
        c->parent_ = nullptr;
        if (c->widget_) {
            c->widget_->hide();
            c->widget_->setParent(nullptr);
        }
    }
}

void TWinControl::insertChild(TControl* c) {
    controls_.push_back(c);
    // Controls that are not TWinControls cannot take the focus, so they stay out of the tab order.
    if (auto* w = dynamic_cast<TWinControl*>(c)) tabList_.push_back(w);
    childChanged(c);
}

void TWinControl::removeChild(TControl* c) {
    // Compares addresses and does not cast c: when ~TControl calls this, the TWinControl part of c
    // is gone and a dynamic_cast would fail.
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), c), tabList_.end());
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    controls_.erase(it);
    if (c->align_ != TAlign::alNone) Realign();
    if (!destroying_) childChanged(c);
}

void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0) --alignDisabled_;
    // Calls may be nested; the layout that was put off runs when the count is back at 0.
    if (alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign(TControl* aligned) {
    if (destroying_) return;
    // A request during a layout is noted and not run inside it; the loop below sees the note and
    // makes another pass.
    if (alignDisabled_ > 0 || aligning_) {
        alignPending_ = true;
        return;
    }
    aligning_ = true;
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{aligning_};
    // A child's resize handler may move a sibling; lay out again then (a few
    // times at most, so handlers that fight cannot hang us).
    for (int pass = 0; pass < 4; ++pass) {
        alignPending_ = false;
        std::vector<TAlignItem> items;
        int idx = -1;
        items.reserve(controls_.size());
        for (size_t i = 0; i < controls_.size(); ++i) {
            TControl* c = controls_[i];
            items.push_back(TAlignItem{c->align_, c->visible_, c->BoundsRect()});
            if (c == aligned) idx = static_cast<int>(i);
        }
        const std::vector<TRect> rects = AlignLayout(AlignRect(), items, idx);
        // A copy, because setAlignedBounds can run handlers that change controls_. The check
        // inside the loop skips a control that has left the list, without touching it.
        const std::vector<TControl*> kids = controls_;
        for (size_t i = 0; i < kids.size() && i < rects.size(); ++i) {
            TControl* c = kids[i];
            if (items[i].Align == TAlign::alNone || !items[i].Visible) continue;
            if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
            // The control that asked is set even if its rectangle is unchanged, since its new
            // fields may not have reached the widget yet.
            if (rects[i] != c->BoundsRect() || c == aligned) c->setAlignedBounds(rects[i]);
        }
        if (!alignPending_) break;
        aligned = nullptr;
    }
    alignPending_ = false;
}

// The children are placed before Resize, so an OnResize handler finds them where they belong.
void TWinControl::sizeChanged() {
    applyAnchors();
    Realign();
    Resize();
}

void TWinControl::applyAnchors() {
    const int pw = ClientWidth(), ph = ClientHeight();
    const std::vector<TControl*> kids = controls_;
    for (TControl* c : kids) {
        if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;  // freed meanwhile
        if (c->align_ != TAlign::alNone) continue;
        const TAnchors a = c->anchors_;
        // Left without right needs no work across, since the distance to the left edge stays; top
        // without bottom is the same downwards.
        const bool fixedX = (a & (akLeft | akRight)) == akLeft, fixedY = (a & (akTop | akBottom)) == akTop;
        if (fixedX && fixedY) continue;
        int l = c->left_, t = c->top_, w = c->width_, h = c->height_;
        // Rules taken while the parent had no size yet are taken again now.
        bool retake = false;
        // With the parent going from 200 to 260 wide: anchored right, a control at 150 moves to
        // 210; anchored on both sides, a width of 180 becomes 240. With neither side and a parent
        // going from 200 to 301, a centre of 100 moves to 151, so a 40 wide control starts at 131.
        if (!fixedX) {
            const int opw = c->anchorParentW_;
            if (opw <= 0)
                retake = true;
            else if ((a & akRight) && (a & akLeft))
                w = pw - (opw - c->anchorRuleX_);
            else if (a & akRight)
                l = c->anchorRuleX_ + (pw - opw);
            else
                l = mulDiv(c->anchorRuleX_, pw, opw) - w / 2;
        }
        if (!fixedY) {
            const int oph = c->anchorParentH_;
            if (oph <= 0)
                retake = true;
            else if ((a & akBottom) && (a & akTop))
                h = ph - (oph - c->anchorRuleY_);
            else if (a & akBottom)
                t = c->anchorRuleY_ + (ph - oph);
            else
                t = mulDiv(c->anchorRuleY_, ph, oph) - h / 2;
        }
        // Keeps SetBounds from taking the rules again.
        c->anchoring_ = true;
        c->SetBounds(l, t, w, h);  // its resize handler may free it
        // Tested before anchoring_ is reset, as c may no longer exist.
        if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
        c->anchoring_ = false;
        // The control kept its place in that direction this time; from now on it is measured
        // against the parent's real size.
        if (retake) c->updateAnchorRules();
    }
}

// ------------------------------------------------------------------- focus

bool TWinControl::CanFocus() const {
    // A hidden or disabled parent anywhere above blocks the focus as well.
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->Visible() || !c->Enabled()) return false;
    const QWidget* top = widget_ ? widget_->window() : nullptr;
    return top && top->isVisible();
}

void TWinControl::SetFocus() {
    if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    ui::FocusControl(this);
}

bool TWinControl::Focused() const {
    QWidget* f = QApplication::focusWidget();
    // The focus may lie on an inner widget, which counts as its nearest control. Focus on a child
    // control does not count for the parent.
    return f && TControl::FromWidget(f) == this;
}

int TWinControl::TabOrder() const {
    if (!parent_) return -1;
    const auto& v = parent_->tabList_;
    auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

void TWinControl::SetTabOrder(int n) {
    if (!parent_) return;
    auto& v = parent_->tabList_;
    auto it = std::find(v.begin(), v.end(), this);
    if (it == v.end()) return;
    v.erase(it);
    // Clamped after the removal: among three controls 9 becomes 2, the last place, and -1 becomes
    // 0.
    n = std::clamp(n, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + n, this);
}

// Each control is followed by all those inside it: a panel P with A and B, then C, gives P, A, B,
// C.
std::vector<TWinControl*> TWinControl::TabList() const {
    std::vector<TWinControl*> out;
    for (TWinControl* c : tabList_) {
        out.push_back(c);
        std::vector<TWinControl*> inner = c->TabList();
        out.insert(out.end(), inner.begin(), inner.end());
    }
    return out;
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool forward, bool tabStopOnly) const {
    const std::vector<TWinControl*> list = TabList();
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (list[static_cast<size_t>(i)] == current) start = i;
    // When current is not in the list, the first step lands on the first control going forward and
    // on the last one going back.
    if (start < 0) start = forward ? n - 1 : 0;
    for (int step = 1; step <= n; ++step) {
        // The second modulo keeps the index from being negative: one step back from 0 in a list of
        // 4 gives 3.
        const int i = ((start + (forward ? step : -step)) % n + n) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // current itself is tried at the last step, when no other control would take the focus.
        if (c == current && step < n) continue;
        if ((!tabStopOnly || c->TabStop()) && c->CanFocus()) return c;
    }
    return nullptr;
}

void TWinControl::DoEnter() {
    if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
    if (OnExit) OnExit(this);
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) { SetBounds(0, 0, 100, 100); }

}  // namespace orv
