/*
 * Turns the pointer's place relative to the control's centre into repeated steps. A press computes
 * dx_ and dy_ through direction, sends them at once through OnInterrupt and starts a timer that
 * repeats them; moves while it runs change the direction, and the release stops it. Arrow keys use
 * the same calculation for a single step.
 */
#include "controls/NVJoyStick.h"

#include <cstdlib>

#include "platform/base/SysUtils.h"

namespace orv {

namespace {
constexpr uint16_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
int sign(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
}  // namespace

tNVJoyStick::tNVJoyStick(TComponent* owner) : tnvpanel(owner), timer_(std::make_unique<TTimer>()) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetCaption(" ");
    SetColor(clNone);
    SetBounds(Left(), Top(), 25, 25);
    SetHint("\"Joystick\" - click to nudge by 1 pixel, shift-click to move 10 pixels, hold down to repeat");
    SetBevelOuter(TBevelCut::bvRaised);
    SetBevelWidth(5);
    Effect = 4;
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { tick(); };
    Repaint();
}

tNVJoyStick::~tNVJoyStick() = default;

int tNVJoyStick::cx() const { return static_cast<int>(Round(Width() / 2.0)); }
int tNVJoyStick::cy() const { return static_cast<int>(Round(Height() / 2.0)); }

void tNVJoyStick::SetBallColor(TColor c) {
    ballColor_ = c;
    Repaint();
}

// Offsets up to 4 pixels count as centred, so (8, 3) gives a purely horizontal step. oy grows
// upwards while dy_ grows downwards, hence the minus sign. With xyonly the larger offset wins, and
// a tie goes to the vertical.
void tNVJoyStick::direction(int x, int y, bool shift, bool paint) {
    const int ox = x - cx(), oy = cy() - y;
    dx_ = dy_ = 0;
    if (std::abs(ox) > 4) dx_ = sign(ox);
    if (std::abs(oy) > 4) dy_ = -sign(oy);
    if (xyonly) {
        if (std::abs(oy) >= std::abs(ox))
            dx_ = 0;
        else
            dy_ = 0;
    }
    if (!ns) dy_ = 0;
    if (!ew) dx_ = 0;
    // Asked for before the scaling, because Paint shifts the ball by 8 pixels for each unit of dx_
    // and dy_.
    if (paint) Repaint();
    // Shift, or a pointer dragged beyond the control's edge, selects the big step.
    const int step = (std::abs(ox) <= cx() && std::abs(oy) <= cy() && !shift) ? SmallStep : BigStep;
    dx_ *= step;
    dy_ *= step;
}

void tNVJoyStick::tick() {
    // The first tick comes after the 500 ms set by the press; later ones follow as fast as a 1 ms
    // interval allows.
    timer_->SetInterval(1);
    if (OnInterrupt) OnInterrupt(dx_, dy_);
}

void tNVJoyStick::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    tnvpanel::MouseDown(b, s, x, y);
    if (b == TMouseButton::mbRight) return;
    timer_->SetInterval(500);
    timer_->SetEnabled(true);
    direction(x, y, (s & ssShift) != 0, true);
    if (OnInterrupt) OnInterrupt(dx_, dy_);
}

void tNVJoyStick::MouseMove(TShiftState s, int x, int y) {
    tnvpanel::MouseMove(s, x, y);
    // The running timer doubles as the sign that the button is held.
    if (timer_->Enabled()) direction(x, y, (s & ssShift) != 0, true);
}

void tNVJoyStick::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    tnvpanel::MouseUp(b, s, x, y);
    if (b == TMouseButton::mbRight) {
        if (onrtclick) onrtclick(this);
        return;
    }
    timer_->SetEnabled(false);
    dx_ = dy_ = 0;
    Repaint();
}

void tNVJoyStick::keydown(uint16_t& key, TShiftState shift) {
    // An offset of 5 just clears the dead zone of 4: Up gives oy = 5 and so dy_ = -1 before
    // scaling.
    int x = cx(), y = cy();
    switch (key) {
        case kUp: y -= 5; break;
        case kDown: y += 5; break;
        case kRight: x += 5; break;
        case kLeft: x -= 5; break;
        default: return;
    }
    direction(x, y, (shift & ssShift) != 0, false);
    if (OnInterrupt) OnInterrupt(dx_, dy_);
}

void tNVJoyStick::sizeChanged() {
    // The control stays square: a height above 20 sets the width.
    if (Height() > 20 && Height() != Width()) {
        // The base's handling is left to the size change that this brings about.
        SetWidth(Height());
        return;
    }
    tnvpanel::sizeChanged();
}

void tNVJoyStick::Paint() {
    tnvpanel::Paint();
    TCanvas& c = Canvas();
    const int w = Width(), h = Height(), x0 = cx(), y0 = cy();
    c.Pen.Color = Font.Color;
    auto line = [&](int x1, int y1, int x2, int y2) {
        c.MoveTo(x1, y1);
        c.LineTo(x2, y2);
    };
    if (ew) {
        line(1, y0 - 1, w - 1, y0 - 1);
        for (int x : {3, w - 4}) line(x, y0 - 2, x, y0 + 1);
        for (int x : {4, w - 5}) line(x, y0 - 3, x, y0 + 2);
    }
    if (ns) {
        line(x0 - 1, 1, x0 - 1, h - 1);
        for (int y : {3, h - 4}) line(x0 - 2, y, x0 + 1, y);
        for (int y : {4, h - 5}) line(x0 - 3, y, x0 + 2, y);
    }
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = ballColor_;
    // At rest the 7-pixel ball spans x0 - 4 to x0 + 2, centred on the lines at x0 - 1.
    const int bx = x0 - 4 + 8 * dx_, by = y0 - 4 + 8 * dy_;
    c.Ellipse(bx, by, bx + 7, by + 7);
}

}  // namespace orv
