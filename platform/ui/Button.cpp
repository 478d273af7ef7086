/*
 * Builds a push button and a check box on one widget class that turns mouse and key events into
 * calls of hooks. Each control's constructor fills the hooks with lambdas that keep the pressed
 * flags, and every change of a flag asks for a repaint, where Paint reads the flags again. The
 * release hook runs the click itself before MouseUp, so it does not go through dispatchMouse as
 * press and move do. A button's click passes its ModalResult to the form around it; a check box's
 * click steps its state, and the change of state is what fires Click.
 */
#include "platform/ui/Button.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/ui/Application.h"
#include "platform/ui/ButtonWidget.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtCanvas.h"
#include "platform/ui/StdDraw.h"

namespace orv {

// ------------------------------------------------------------ the widget

namespace ui {


// Strong focus takes the focus from a click as well as from Tab.
TButtonWidget::TButtonWidget() { setFocusPolicy(Qt::StrongFocus); }

void TButtonWidget::mousePressEvent(QMouseEvent* e) {
    TMouseButton b;
    const QPoint p = e->position().toPoint();
    // MouseButtonOf leaves b unset for a button it does not know, so the hook must not run unless
    // it returned true.
    if (control && onPress && MouseButtonOf(e->button(), b)) onPress(b, MouseShift(*e), p.x(), p.y());
}

// Qt sends a double click in place of the second press. Without this the second release would find
// down_ false, and a fast second click would be lost.
void TButtonWidget::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }

void TButtonWidget::mouseReleaseEvent(QMouseEvent* e) {
    TMouseButton b;
    const QPoint p = e->position().toPoint();
    if (control && onRelease && MouseButtonOf(e->button(), b)) onRelease(b, MouseShift(*e), p.x(), p.y());
}

void TButtonWidget::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if (control && onMove) onMove(MouseShift(*e), p.x(), p.y());
}

void TButtonWidget::keyPressEvent(QKeyEvent* e) {
    // A key the hook does not use goes on to QWidget, which ignores it, so the parent widget gets
    // its turn.
    if (control && onKey && onKey(e->key(), e->modifiers())) {
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TButtonWidget::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Paint draws the focus marks from hasFocus(), so gaining or losing the focus needs a repaint.
    update();
}

void TButtonWidget::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

}  // namespace ui

namespace {

// The search starts at c itself and climbs the parents; nullptr when none of them is a form.
TForm* parentFormOf(TControl* c) {
    for (TControl* p = c; p; p = p->Parent())
        if (auto* f = dynamic_cast<TForm*>(p)) return f;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------ TButton

TButton::TButton(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TButtonWidget>()) {
    bw_ = static_cast<ui::TButtonWidget*>(widget_);
    SetBounds(0, 0, 75, 25);
    bw_->onPress = [this](TMouseButton b, TShiftState s, int x, int y) {
        if (b == TMouseButton::mbLeft) {
            // Set before the press is dispatched, so an OnMouseDown handler already finds Down()
            // true.
            down_ = over_ = true;
            Invalidate();
        }
        dispatchMouse(0, b, s, x, y);
    };
    bw_->onMove = [this](TShiftState s, int x, int y) {
        // While a button is held Qt keeps sending moves from outside the widget too, so the point
        // is tested. With a width of 75, x = 74 is inside and x = 75 is not.
        const bool over = x >= 0 && y >= 0 && x < Width() && y < Height();
        // Repaints when the pointer crosses the edge with the button held, not at every move.
        if (down_ && over != over_) {
            over_ = over;
            Invalidate();
        }
        dispatchMouse(2, TMouseButton::mbLeft, s, x, y);
    };
    bw_->onRelease = [this](TMouseButton b, TShiftState s, int x, int y) {
        // One guard covers click and MouseUp: an exception out of Click skips MouseUp.
        ui::Guarded([&] {
            if (b == TMouseButton::mbLeft && down_) {
                const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
                // Cleared before Click, so the button no longer counts as pressed while the
                // handler runs, even if that takes long.
                down_ = over_ = false;
                Invalidate();
                if (inside && Enabled()) Click();
            }
            MouseUp(b, s, x, y);
        });
    };
    bw_->onKey = [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        ui::Guarded([&] { Click(); });
        return true;
    };
}

void TButton::SetDefault(bool v) {
    default_ = v;
    Invalidate();
}

void TButton::Click() {
    // The form has the result before OnClick runs.
    if (ModalResult != 0)
        if (TForm* f = parentFormOf(this)) f->SetModalResult(ModalResult);
    TWinControl::Click();
}

void TButton::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    const bool focused = widget_->hasFocus();
    const bool pressed = Down();
    if (default_ || focused) {
        c.Brush.Style = TBrushStyle::bsSolid;
        c.Brush.Color = cl3DDkShadow;
        c.FrameRect(r);
        // The frame takes one pixel on each side: 75 x 25 leaves 73 x 23 for the rest.
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    }
    if (pressed) {
        c.Brush.Color = clBtnShadow;
        c.FrameRect(r);
        r = TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    } else {
        ui::Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
        ui::Frame3D(c, r, clBtnFace, clBtnShadow, 1);
    }
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBtnFace;
    c.FillRect(r);
    c.Font = ui::FontOf(*this);
    if (!Enabled()) c.Font.Color = clGrayText;
    const std::string text = StripHotkey(Caption());
    // An empty caption is measured as "0", so th is still the height of a line.
    const int tw = c.TextWidth(text), th = c.TextHeight(text.empty() ? std::string("0") : text);
    const int shift = pressed ? 1 : 0;
    c.Brush.Style = TBrushStyle::bsClear;
    // Centred, and moved one pixel right and down while pressed. With r.Left 1, r 73 wide and text
    // 30 wide, a pressed button writes at 1 + 21 + 1 = 23.
    c.TextRect(r, r.Left + (r.Width() - tw) / 2 + shift, r.Top + (r.Height() - th) / 2 + shift, text);
    // The canvas is kept between paints, so the brush is put back to solid.
    c.Brush.Style = TBrushStyle::bsSolid;
    if (focused) ui::DrawFocusDots(c, TRect{4, 4, Width() - 4, Height() - 4});
}

// ------------------------------------------------------------ TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TButtonWidget>()) {
    bw_ = static_cast<ui::TButtonWidget*>(widget_);
    SetBounds(0, 0, 97, 17);
    bw_->onPress = [this](TMouseButton b, TShiftState s, int x, int y) {
        if (b == TMouseButton::mbLeft) {
            // There is no over_ here: the box stays drawn as pressed when the pointer leaves, and
            // the place of the release decides.
            down_ = true;
            Invalidate();
        }
        dispatchMouse(0, b, s, x, y);
    };
    bw_->onMove = [this](TShiftState s, int x, int y) { dispatchMouse(2, TMouseButton::mbLeft, s, x, y); };
    bw_->onRelease = [this](TMouseButton b, TShiftState s, int x, int y) {
        ui::Guarded([&] {
            if (b == TMouseButton::mbLeft && down_) {
                down_ = false;
                Invalidate();
                if (x >= 0 && y >= 0 && x < Width() && y < Height() && Enabled()) Toggle();
            }
            MouseUp(b, s, x, y);
        });
    };
    bw_->onKey = [this](int key, Qt::KeyboardModifiers) {
        // Unlike the push button, Enter is not used here and passes on.
        if (key != Qt::Key_Space) return false;
        ui::Guarded([&] { Toggle(); });
        return true;
    };
}

// With AllowGrayed the steps are unchecked, grayed, checked, unchecked; without it, unchecked and
// checked take turns. A grayed state set by code goes to checked either way.
void TCheckBox::Toggle() {
    switch (state_) {
        case TCheckBoxState::cbUnchecked:
            SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
            break;
        case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
        case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
    }
}

void TCheckBox::SetState(TCheckBoxState s) {
    // Setting the present state fires nothing, which also ends the recursion when an OnClick
    // handler sets the same state again.
    if (s == state_) return;
    state_ = s;
    Invalidate();
    Click();
}

TRect TCheckBox::BoxRect() const {
    // At the default 97 x 17 the box spans 2 to 15 down, and starts at 84 when it is on the right.
    const int top = (Height() - 13) / 2;
    const int left = BoxOnRight ? Width() - 13 : 0;
    return TRect{left, top, left + 13, top + 13};
}

void TCheckBox::Paint() {
    TCanvas& c = Canvas();
    TRect box = BoxRect();
    ui::Frame3D(c, box, clBtnShadow, clBtnHighlight, 1);
    ui::Frame3D(c, box, cl3DDkShadow, clBtnFace, 1);
    const bool grayed = state_ == TCheckBoxState::cbGrayed;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = (down_ || grayed || !Enabled()) ? clBtnFace : clWindow;
    c.FillRect(box);
    if (state_ != TCheckBoxState::cbUnchecked)
        ui::DrawCheckMark(c, box.Left + 1, box.Top + 3, grayed || !Enabled() ? clBtnShadow : clWindowText);
    c.Font = ui::FontOf(*this);
    if (!Enabled()) c.Font.Color = clGrayText;
    const std::string text = StripHotkey(Caption());
    const int th = c.TextHeight(text.empty() ? std::string("0") : text);
    // 17 is the 13 pixel box and a gap of 4.
    const int x = BoxOnRight ? 0 : 17;
    const TRect tr{x, 0, BoxOnRight ? Width() - 17 : Width(), Height()};
    c.Brush.Style = TBrushStyle::bsClear;
    c.TextRect(tr, x, (Height() - th) / 2, text);
    c.Brush.Style = TBrushStyle::bsSolid;
    if (widget_->hasFocus() && !text.empty())
        ui::DrawFocusDots(c, TRect{x - 1, (Height() - th) / 2 - 1, x + c.TextWidth(text) + 1, (Height() + th) / 2 + 1});
}

}  // namespace orv
