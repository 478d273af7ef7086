/*
 * Keeps a panel's bevel and border settings and paints the panel from them. The bevel and border
 * setters all end in bevelsChanged, so the aligned children and the picture both follow a new
 * value. AlignRect and Paint each work out the same frame on their own (outer bevel, border, inner
 * bevel), so a change to one must be matched in the other.
 */
#include "platform/ui/Panel.h"

#include <algorithm>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtCanvas.h"

namespace orv {

TPanel::TPanel(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetColor(clBtnFace);
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetBevelOuter(TBevelCut b) {
    bevelOuter_ = b;
    bevelsChanged();
}

void TPanel::SetBevelInner(TBevelCut b) {
    bevelInner_ = b;
    bevelsChanged();
}

void TPanel::SetBevelWidth(int w) {
    // A bevel is at least 1 wide; bvNone is the way to have none.
    bevelWidth_ = std::max(1, w);
    bevelsChanged();
}

void TPanel::SetBorderWidth(int w) {
    borderWidth_ = std::max(0, w);
    bevelsChanged();
}

void TPanel::bevelsChanged() {
    Realign();
    Invalidate();
}

TRect TPanel::AlignRect() const {
    // With a border of 3 and both bevels on at width 2, the inset is 3 + 2 + 2 = 7 on each side.
    // bvSpace counts like a visible bevel.
    int inset = borderWidth_;
    if (bevelOuter_ != TBevelCut::bvNone) inset += bevelWidth_;
    if (bevelInner_ != TBevelCut::bvNone) inset += bevelWidth_;
    TRect r = ClientRect();
    return TRect{r.Left + inset, r.Top + inset, r.Right - inset, r.Bottom - inset};
}

void TPanel::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    const TColor face = EffectiveColor();
    auto bevel = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone) return;
        TColor top = clBtnHighlight, bottom = clBtnShadow;
        if (cut == TBevelCut::bvLowered) std::swap(top, bottom);
        if (cut == TBevelCut::bvSpace) top = bottom = face;
        ui::Frame3D(c, r, top, bottom, bevelWidth_);
    };
    bevel(bevelOuter_);
    ui::Frame3D(c, r, face, face, borderWidth_);
    bevel(bevelInner_);
    c.Brush.Color = face;
    c.Brush.Style = TBrushStyle::bsSolid;
    c.FillRect(r);
    if (!Caption().empty()) {
        c.Font = Font;
        c.Brush.Style = TBrushStyle::bsClear;
        const int tw = c.TextWidth(Caption()), th = c.TextHeight(Caption());
        int x = r.Left;
        if (Alignment == TAlignment::taCenter) x = r.Left + (r.Width() - tw) / 2;
        if (Alignment == TAlignment::taRightJustify) x = r.Right - tw;
        c.TextRect(r, x, r.Top + (r.Height() - th) / 2, Caption());
        c.Brush.Style = TBrushStyle::bsSolid;
    }
}

}  // namespace orv
