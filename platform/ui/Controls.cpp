#include "platform/ui/Controls.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVariant>

#include <algorithm>

#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/QtRegion.h"
#include "platform/ui/WidgetCanvas.h"

namespace orv {

namespace {
const char* const kControlProperty = "orvControl";

TShiftState shiftOf(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

bool buttonOf(Qt::MouseButton b, TMouseButton& out) {
    switch (b) {
        case Qt::LeftButton: out = TMouseButton::mbLeft; return true;
        case Qt::RightButton: out = TMouseButton::mbRight; return true;
        case Qt::MiddleButton: out = TMouseButton::mbMiddle; return true;
        default: return false;
    }
}

bool inheritsColor(TColor c) { return c == clNone || c == clDefault || c == -1; }
}  // namespace

std::string GetShortHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

namespace ui {

void SetControlOf(QWidget* w, TControl* c) {
    if (w) w->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(c)));
}

TControl* ControlOf(const QWidget* w) {
    if (!w) return nullptr;
    QVariant v = w->property(kControlProperty);
    return v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
}

TControlWidget::TControlWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(true);
}

void TControlWidget::paintEvent(QPaintEvent* e) {
    if (!control) return;
    QPainter p(this);
    control->dispatchPaint(&p, FromQRect(e->rect()));
}

void TControlWidget::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && buttonOf(e->button(), b))
        control->dispatchMouse(0, b, shiftOf(e->modifiers(), e->buttons()), e->position().toPoint().x(),
                               e->position().toPoint().y());
}

void TControlWidget::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && buttonOf(e->button(), b))
        control->dispatchMouse(1, b, shiftOf(e->modifiers(), e->buttons()), e->position().toPoint().x(),
                               e->position().toPoint().y());
}

void TControlWidget::mouseMoveEvent(QMouseEvent* e) {
    if (control)
        control->dispatchMouse(2, TMouseButton::mbLeft, shiftOf(e->modifiers(), e->buttons()),
                               e->position().toPoint().x(), e->position().toPoint().y());
}

void TControlWidget::mouseDoubleClickEvent(QMouseEvent* e) {
    TMouseButton b;
    if (control && buttonOf(e->button(), b))
        control->dispatchMouse(3, b, shiftOf(e->modifiers(), e->buttons()) | ssDouble,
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
}

TControl::~TControl() {
    destroying_ = true;
    DestroyComponents();
    if (parent_) parent_->removeChild(this);
    parent_ = nullptr;
    canvas_.reset();
    if (widget_) {
        ui::SetControlOf(widget_, nullptr);
        if (auto* cw = dynamic_cast<ui::TControlWidget*>(widget_)) cw->control = nullptr;
        delete widget_;
        widget_ = nullptr;
    }
}

TControl* TControl::FromWidget(QWidget* w) {
    for (; w; w = w->parentWidget())
        if (TControl* c = ui::ControlOf(w)) return c;
    return nullptr;
}

void TControl::SetParent(TWinControl* p) {
    if (p == parent_) return;
    for (TWinControl* q = p; q; q = q->parent_)
        if (q == this) throw EInvalidOperation("A control cannot have itself as parent");
    if (parent_) {
        TWinControl* old = parent_;
        parent_ = nullptr;
        old->removeChild(this);
        widget_->hide();
        widget_->setParent(nullptr);
    }
    if (!p) return;
    parent_ = p;
    widget_->setParent(p->ClientWidget());
    applyGeometry();
    p->insertChild(this);
    widget_->setVisible(visible_);
    if (align_ != TAlign::alNone) p->Realign(this);
}

void TControl::applyGeometry() {
    if (widget_) widget_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    width = std::max(0, width);
    height = std::max(0, height);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    const int oldW = width_, oldH = height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (parent_ && align_ != TAlign::alNone) {
        inSetBounds_ = true;
        struct Reset {
            bool& f;
            ~Reset() { f = false; }
        } reset{inSetBounds_};
        parent_->Realign(this);
    }
    applyGeometry();
    if (width_ != oldW || height_ != oldH) sizeChanged();
    if (parent_) parent_->childChanged(this);
}

void TControl::setAlignedBounds(const TRect& r) {
    const int oldW = width_, oldH = height_;
    left_ = r.Left;
    top_ = r.Top;
    width_ = std::max(0, r.Width());
    height_ = std::max(0, r.Height());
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
    if (parent_) widget_->setVisible(v);
    if (parent_ && align_ != TAlign::alNone) parent_->Realign(this);
    if (parent_) parent_->childChanged(this);
}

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

void TControl::SetColor(TColor c) {
    if (c == color_) return;
    color_ = c;
    colorChanged();
}

void TControl::colorChanged() { Invalidate(); }

TColor TControl::EffectiveColor() const {
    for (const TControl* c = this; c; c = c->parent_)
        if (!inheritsColor(c->color_)) return c->color_;
    return clBtnFace;
}

void TControl::SetHint(const std::string& h) {
    hint_ = h;
    updateToolTip();
}

void TControl::SetShowHint(bool v) {
    showHint_ = v;
    updateToolTip();
}

void TControl::updateToolTip() {
    if (widget_) widget_->setToolTip(showHint_ ? ui::ToQt(GetShortHint(hint_)) : QString());
}

std::string TControl::EffectiveHint() const {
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

void TControl::Release() {
    if (widget_) QTimer::singleShot(0, widget_, [this] { delete this; });
}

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

void TControl::dispatchMouse(int kind, TMouseButton b, TShiftState s, int x, int y) {
    ui::Guarded([&] {
        switch (kind) {
            case 0:
                if (b == TMouseButton::mbLeft) mouseDown_ = true;
                MouseDown(b, s, x, y);
                break;
            case 1: {
                const bool wasDown = mouseDown_ && b == TMouseButton::mbLeft;
                if (b == TMouseButton::mbLeft) mouseDown_ = false;
                MouseUp(b, s, x, y);
                if (clickEvents_ && wasDown && x >= 0 && y >= 0 && x < width_ && y < height_) Click();
                break;
            }
            case 2: MouseMove(s, x, y); break;
            case 3:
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
    if (erasesBackground()) p->fillRect(ui::ToQRect(area), ui::ToQColor(EffectiveColor()));
    auto& c = static_cast<ui::TWidgetCanvas&>(Canvas());
    c.BeginPaint(p, area);
    ui::Guarded([&] {
        Paint();
        if (OnPaint) OnPaint(this);
    });
    c.EndPaint();
}

TCanvas& TControl::Canvas() {
    if (!canvas_) {
        QWidget* w = widget_;
        if (auto* wc = dynamic_cast<TWinControl*>(this)) w = wc->ClientWidget();
        canvas_ = std::make_unique<ui::TWidgetCanvas>(w);
        canvas_->Font = Font;
    }
    return *canvas_;
}

// Invalidating erases what was drawn outside paint events, as on a window.
void TControl::Invalidate() {
    if (canvas_) canvas_->DiscardOverlay();
    if (widget_) widget_->update();
}

void TControl::Repaint() {
    if (canvas_) canvas_->DiscardOverlay();
    if (widget_) widget_->repaint();
}

void TControl::BringToFront() {
    if (widget_) widget_->raise();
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

TPoint TControl::ClientToScreen(TPoint p) const {
    if (!widget_) return p;
    QPoint g = widget_->mapToGlobal(QPoint(p.x, p.y));
    return TPoint{g.x(), g.y()};
}

TPoint TControl::ScreenToClient(TPoint p) const {
    if (!widget_) return p;
    QPoint l = widget_->mapFromGlobal(QPoint(p.x, p.y));
    return TPoint{l.x(), l.y()};
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner, QWidget* widget) : TControl(owner, widget) {}

TWinControl::~TWinControl() {
    destroying_ = true;
    DestroyComponents();
    // Children owned elsewhere outlive us: take them off our widget first.
    while (!controls_.empty()) {
        TControl* c = controls_.back();
        controls_.pop_back();
        c->parent_ = nullptr;
        if (c->widget_) {
            c->widget_->hide();
            c->widget_->setParent(nullptr);
        }
    }
}

void TWinControl::insertChild(TControl* c) {
    controls_.push_back(c);
    childChanged(c);
}

void TWinControl::removeChild(TControl* c) {
    auto it = std::find(controls_.begin(), controls_.end(), c);
    if (it == controls_.end()) return;
    controls_.erase(it);
    if (c->align_ != TAlign::alNone) Realign();
    if (!destroying_) childChanged(c);
}

void TWinControl::EnableAlign() {
    if (alignDisabled_ > 0) --alignDisabled_;
    if (alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::Realign(TControl* aligned) {
    if (destroying_) return;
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
        const std::vector<TControl*> kids = controls_;
        for (size_t i = 0; i < kids.size() && i < rects.size(); ++i) {
            TControl* c = kids[i];
            if (items[i].Align == TAlign::alNone || !items[i].Visible) continue;
            if (std::find(controls_.begin(), controls_.end(), c) == controls_.end()) continue;
            if (rects[i] != c->BoundsRect() || c == aligned) c->setAlignedBounds(rects[i]);
        }
        if (!alignPending_) break;
        aligned = nullptr;
    }
    alignPending_ = false;
}

void TWinControl::sizeChanged() {
    Realign();
    Resize();
}

void TWinControl::SetWindowRegion(const TRegion* r) {
    if (!widget_) return;
    if (!r)
        widget_->clearMask();
    else
        widget_->setMask(ui::ToQRegion(*r));
}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) { SetBounds(0, 0, 100, 100); }

}  // namespace orv
