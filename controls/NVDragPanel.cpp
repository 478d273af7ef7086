/*
 * Keeps one corner point and lays a panel and two cross-hair lines around it. Mouse input on the
 * panel or its inner parts runs through press, drag and release, while the joystick and arrow keys
 * run through nudge; drag and nudge both end in position, which clamps the point, places
 * everything and updates the readout. They then raise onnewpos, which a direct call of position
 * does not. The point is in the parent's visible client coordinates, and absLeft_ and absTop_ add
 * the scroll offset to the panel's corner.
 */
#include "controls/NVDragPanel.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "platform/base/Format.h"
#include "platform/ui/Form.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

namespace {

// The owner frees the panel and the parent shows it; the two differ for the cross-hair lines.
TPanel* plainPanel(TComponent* owner, TWinControl* parent) {
    auto* p = new TPanel(owner);
    p->SetParent(parent);
    p->SetBevelOuter(TBevelCut::bvNone);
    p->SetCaption("");
    return p;
}

}  // namespace

tNVDragPanel::tNVDragPanel(TComponent* owner, tNVEnvironment* env) : tnvpanel(owner), env_(env) {
    auto* parent = dynamic_cast<TWinControl*>(owner);
    if (parent) SetParent(parent);
    SetBounds(Left(), Top(), 200, 50);
    SetBevelOuter(TBevelCut::bvRaised);
    SetCaption("");
    Font.Color = clBlack;
    SetHint("Click and drag to adjust edges - or for greater accuracy you can use the joystick.");
    SetCursor(crSizeAll);

    // Without an environment the defaults of its two colours stand in.
    const TColor back = env ? env->blackcolor : RGB(70, 60, 50);
    const TColor text = env ? env->greencolor : RGB(255, 220, 0);

    right_ = plainPanel(this, this);
    right_->SetWidth(40);
    right_->SetAlign(TAlign::alRight);
    right_->SetCursor(crSizeAll);
    // The finish button paints only its ring: its face is this panel's.
    right_->SetColor(back);

    finish_ = new tnvspeedbut(this);
    finish_->SetParent(right_);
    finish_->SetBounds(0, 0, 40, 20);
    finish_->SetAlign(TAlign::alTop);
    finish_->SetCaption("x");
    finish_->SetHint("Finish cropping");
    finish_->Color = back;
    finish_->Font.Color = text;
    finish_->SetCursor(crArrow);
    finish_->OnClick = [this](TObject*) {
        if (onokclick) onokclick(this, 0);
    };

    // The joystick makes its owner its parent, so this one line also places it in the right-hand
    // panel.
    joy_ = new tNVJoyStick(right_);
    joy_->SetBounds(8, 22, 25, 25);
    joy_->BigStep = 10;
    joy_->SetColor(clSilver);
    joy_->OnInterrupt = [this](int dx, int dy) { nudge(dx, dy); };

    inner_ = plainPanel(this, this);
    inner_->SetAlign(TAlign::alClient);
    inner_->SetCursor(crSizeAll);

    readout_ = new TLabel(this);
    readout_->SetParent(inner_);
    readout_->SetAutoSize(false);
    readout_->SetHeight(20);
    readout_->SetAlign(TAlign::alBottom);
    readout_->Alignment = TAlignment::taCenter;
    readout_->SetLayout(TTextLayout::tlCenter);
    readout_->SetColor(back);
    readout_->Font.Color = text;
    readout_->SetCursor(crSizeAll);

    caption_ = new TLabel(this);
    caption_->SetParent(inner_);
    caption_->SetAutoSize(false);
    caption_->SetAlign(TAlign::alClient);
    caption_->SetWordWrap(true);
    caption_->Alignment = TAlignment::taCenter;
    caption_->SetLayout(TTextLayout::tlCenter);
    caption_->SetColor(back);
    caption_->Font.Color = text;
    caption_->SetCursor(crSizeAll);

    // The inner area passes its mouse to the panel, in the panel's own
    // coordinates.
    for (TControl* c : std::initializer_list<TControl*>{inner_, right_, readout_, caption_}) {
        c->OnMouseDown = [this, c](TObject*, TMouseButton b, TShiftState, int x, int y) {
            toPanel(c, x, y);
            press(b, x, y);
        };
        c->OnMouseMove = [this, c](TObject*, TShiftState s, int x, int y) {
            toPanel(c, x, y);
            drag(s, x, y);
        };
        c->OnMouseUp = [this](TObject*, TMouseButton b, TShiftState, int, int) { release(b); };
    }

    // The cross-hair lies on the parent, but goes with the panel: owned here,
    // it is freed with the panel and never left behind on the parent.
    vline_ = plainPanel(this, parent);
    vline_->SetBounds(0, 0, 2, 100);
    hline_ = plainPanel(this, parent);
    hline_->SetBounds(0, 0, 250, 2);
    btf();
}

tNVDragPanel::~tNVDragPanel() {
    dragging_ = false;
    // The joystick outlives this destructor's body, and its timer calls back into this panel, so
    // the link is cut first.
    joy_->OnInterrupt = nullptr;
}

void tNVDragPanel::toPanel(const TControl* from, int& x, int& y) const {
    // A point (5, 3) in a label at (0, 28) inside an inner panel at (1, 1) becomes (6, 32).
    for (const TControl* c = from; c && c != this; c = c->Parent()) {
        x += c->Left();
        y += c->Top();
    }
}

int tNVDragPanel::scrollX() const {
    const auto* box = dynamic_cast<const TScrollBox*>(Parent());
    return box ? box->HorzScrollBar().Position() : 0;
}

int tNVDragPanel::scrollY() const {
    const auto* box = dynamic_cast<const TScrollBox*>(Parent());
    return box ? box->VertScrollBar().Position() : 0;
}

void tNVDragPanel::position(int x, int y) {
    const int pw = Parent() ? Parent()->ClientWidth() : 0;
    const int ph = Parent() ? Parent()->ClientHeight() : 0;
    // std::clamp needs its low limit not above the high one. With bounds -30 and a parent 50 wide
    // the limits would be 30 and 20, so the high one is raised to 30.
    x = std::clamp(x, -bounds, std::max(-bounds, pw + bounds));
    y = std::clamp(y, -bounds, std::max(-bounds, ph + bounds));
    pointX_ = x;
    pointY_ = y;
    const int w = Width(), h = Height();
    // For a 200 x 50 panel and the point (100, 80), quad 1 puts its corner at (-100, 30) and quad
    // 4 at (100, 80). In both, the long arms of the lines run along the panel's edges and pass the
    // point by 10 pixels. The lines start 1 pixel before the point, so their 2-pixel thickness
    // straddles it.
    switch (quad) {
        case 1:
            SetBounds(x - w, y - h, w, h);
            vline_->SetBounds(x - 1, y - vline_->Height() + 10, vline_->Width(), vline_->Height());
            hline_->SetBounds(x - hline_->Width() + 10, y - 1, hline_->Width(), hline_->Height());
            break;
        case 2:
        case 3:
            if (quad == 2)
                SetBounds(x, y - h, w, h);
            else
                SetBounds(x - w, y, w, h);
            vline_->SetBounds(x - 1, y - 50, vline_->Width(), vline_->Height());
            hline_->SetBounds(x - 50, y - 1, hline_->Width(), hline_->Height());
            break;
        case 4:
            SetBounds(x, y, w, h);
            vline_->SetBounds(x - 1, y - 10, vline_->Width(), vline_->Height());
            hline_->SetBounds(x - 10, y - 1, hline_->Width(), hline_->Height());
            break;
        default: break;
    }
    absLeft_ = Left() + scrollX();
    absTop_ = Top() + scrollY();
    readout_->SetCaption(Format("%d,%d", {x, y}));
    if (Parent()) Parent()->Invalidate();
}

void tNVDragPanel::showme(bool b) {
    // The lines are children of the parent, so hiding the panel alone would leave them on view.
    SetVisible(b);
    vline_->SetVisible(b);
    hline_->SetVisible(b);
    if (b) btf();
}

void tNVDragPanel::btf() {
    // The lines are raised after the panel so that they end up above it.
    BringToFront();
    vline_->BringToFront();
    hline_->BringToFront();
}

void tNVDragPanel::keydown(uint16_t& key, TShiftState shift) { joy_->keydown(key, shift); }

void tNVDragPanel::setcap(const std::string& text) {
    cap_ = text;
    caption_->SetCaption(text);
}

void tNVDragPanel::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    tnvpanel::MouseDown(b, s, x, y);
    press(b, x, y);
}

void tNVDragPanel::MouseMove(TShiftState s, int x, int y) {
    tnvpanel::MouseMove(s, x, y);
    drag(s, x, y);
}

void tNVDragPanel::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    tnvpanel::MouseUp(b, s, x, y);
    release(b);
}

void tNVDragPanel::press(TMouseButton b, int x, int y) {
    // Raises the panel and its ancestors up to the nearest scroll box or form, for a right press
    // too, which then stops short of starting a drag.
    for (TControl* c = this; c; c = c->Parent()) {
        if (dynamic_cast<TScrollBox*>(c) || dynamic_cast<TForm*>(c)) break;
        c->BringToFront();
    }
    if (b == TMouseButton::mbRight) return;
    btf();
    startX_ = x;
    startY_ = y;
    dragging_ = true;
}

void tNVDragPanel::drag(TShiftState s, int x, int y) {
    if (!dragging_) return;
    // x is relative to the panel, which follows the pointer, so the start stays unchanged through
    // the drag. Left + x - start is the panel's new left edge; when the panel sits left of or
    // above the point, its width or height leads back to the point.
    int px = Left() + x - startX_;
    int py = Top() + y - startY_;
    if (quad == 1 || quad == 3) px += Width();
    if (quad == 1 || quad == 2) py += Height();
    // The lower limit of 1 also keeps the divisions below from dividing by zero.
    const int step = (s & ssShift) ? 1 : std::max(1, grain);
    // Snapping works on the scrolled content, not on the visible area: px 117 with scroll 7 and
    // step 10 gives 124, then 120, then 113. Clamping in position comes later and can leave the
    // point off the grid at the limits.
    const int sx = scrollX(), sy = scrollY();
    // C++ division truncates toward zero, as the snapping wants.
    px = (px + sx) / step * step - sx;
    py = (py + sy) / step * step - sy;
    position(px, py);
    if (onnewpos) onnewpos(this, pointX_, pointY_);
}

void tNVDragPanel::release(TMouseButton b) {
    // Releasing any button ends the drag.
    dragging_ = false;
    if (b == TMouseButton::mbRight && onright) onright();
}

// Moves by the exact step, without the grain. The cursor follows the distance really covered: at
// 339 with a limit of 343, a step of 10 moves both by 4, so the pointer does not drift off the
// joystick.
void tNVDragPanel::nudge(int dx, int dy) {
    const int ox = pointX_, oy = pointY_;
    position(pointX_ + dx, pointY_ + dy);
    // The pointer keeps its offset from the point (where the display lets
    // a program move it).
    const int mx = pointX_ - ox, my = pointY_ - oy;
    if (mx != 0 || my != 0) {
        const TPoint c = GetCursorPos();
        SetCursorPos(c.x + mx, c.y + my);
    }
    if (onnewpos) onnewpos(this, pointX_, pointY_);
}

}  // namespace orv
