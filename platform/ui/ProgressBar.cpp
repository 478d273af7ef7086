/*
 * Keeps a position inside a range and paints it as a bar. SetRange and SetPosition clamp the
 * position before storing it and then invalidate, StepIt goes through SetPosition, and Paint takes
 * the filled part from BarRect.
 */
#include "platform/ui/ProgressBar.h"

#include <algorithm>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtCanvas.h"

namespace orv {

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    // Needs min_ <= max_, which the line above ensures; std::clamp is undefined otherwise.
    position_ = std::clamp(position_, min_, max_);
    Invalidate();
}

void TProgressBar::SetPosition(int v) {
    v = std::clamp(v, min_, max_);
    if (v == position_) return;
    position_ = v;
    Invalidate();
}

void TProgressBar::SetSmooth(bool v) {
    smooth_ = v;
    Invalidate();
}

void TProgressBar::StepIt() {
    int v = position_ + Step;
    if (v > max_) v = min_ + (v - max_);
    // Catches steps longer than the range: from 50 in 0 to 100, a Step of 200 gives 250, then 150,
    // then 0.
    if (v > max_ || v < min_) v = min_;
    SetPosition(v);
}

TRect TProgressBar::BarRect() const {
    const TRect inner{1, 1, Width() - 1, Height() - 1};
    if (max_ <= min_ || position_ <= min_ || inner.IsEmpty()) return TRect{inner.Left, inner.Top, inner.Left, inner.Bottom};
    const long long span = static_cast<long long>(max_) - min_;
    // At 150 x 16 and position 50 of 100 this is 148 * 50 / 100 = 74 pixels; long long keeps the
    // product from overflowing.
    const int w = static_cast<int>(inner.Width() * (static_cast<long long>(position_) - min_) / span);
    return TRect{inner.Left, inner.Top, inner.Left + w, inner.Bottom};
}

void TProgressBar::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    ui::Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = EffectiveColor();
    c.FillRect(r);
    const TRect bar = BarRect();
    if (bar.IsEmpty()) return;
    c.Brush.Color = clHighlight;
    if (smooth_) {
        c.FillRect(bar);
        return;
    }
    // Blocks two thirds of the bar's height wide, two pixels apart.
    const int block = std::max(2, (bar.Height() * 2) / 3);
    for (int x = bar.Left + 1; x < bar.Right; x += block + 2)
        c.FillRect(TRect{x, bar.Top + 1, std::min(x + block, bar.Right), bar.Bottom - 1});
}

}  // namespace orv
