/*
 * Resizes the control beside the bar while the mouse drags it. MouseDown finds the neighbour and
 * records the grab point, its starting size and the largest size allowed; MouseMove turns the
 * pointer's distance into a size; MouseUp ends the drag. With rsUpdate a move goes to applySize at
 * once, with the other styles the last size waits in pending_ for the release. Sizes are worked
 * out from the values taken at MouseDown, so small errors do not add up over a drag.
 */
#include "platform/ui/Splitter.h"

#include <algorithm>

#include "platform/ui/ControlWidget.h"
#include "platform/ui/QtCanvas.h"

namespace orv {

TSplitter::TSplitter(TComponent* owner) : TControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 3, 100);
    SetAlign(TAlign::alLeft);
    widget_->setCursor(Qt::SplitHCursor);
}

void TSplitter::SetBeveled(bool v) {
    beveled_ = v;
    Invalidate();
}

bool TSplitter::horizontal() const { return Align() == TAlign::alTop || Align() == TAlign::alBottom; }

int TSplitter::sizeOf(const TControl* c) const { return horizontal() ? c->Height() : c->Width(); }

TControl* TSplitter::FindNeighbour() const {
    TWinControl* p = Parent();
    if (!p) return nullptr;
    // Becomes a point just outside the bar on its aligned side: a left-aligned splitter at Left
    // 100 looks at x 99, a right-aligned one at Left plus Width.
    TPoint pt{Left(), Top()};
    switch (Align()) {
        case TAlign::alLeft: pt.x -= 1; break;
        case TAlign::alRight: pt.x += Width(); break;
        case TAlign::alTop: pt.y -= 1; break;
        case TAlign::alBottom: pt.y += Height(); break;
        default: return nullptr;
    }
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (c == this || !c->Visible() || !c->Enabled()) continue;
        TRect r = c->BoundsRect();
        // An empty rectangle contains no point, so a neighbour shrunk to nothing is widened by one
        // pixel toward the bar and can still be found and dragged open.
        if (r.Width() == 0) {
            if (Align() == TAlign::alLeft || Align() == TAlign::alTop) --r.Left;
            else ++r.Right;
        }
        if (r.Height() == 0) {
            if (Align() == TAlign::alLeft || Align() == TAlign::alTop) --r.Top;
            else ++r.Bottom;
        }
        if (r.Contains(pt)) return c;
    }
    return nullptr;
}

void TSplitter::Paint() {
    TCanvas& c = Canvas();
    TRect r = ClientRect();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = EffectiveColor();
    c.FillRect(r);
    if (beveled_) {
        if (horizontal())
            r = TRect{r.Left, r.Top + 1, r.Right, r.Bottom - 1};
        else
            r = TRect{r.Left + 1, r.Top, r.Right - 1, r.Bottom};
        ui::Frame3D(c, r, clBtnHighlight, clBtnShadow, 1);
    }
}

void TSplitter::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TControl::MouseDown(b, s, x, y);
    if (b != TMouseButton::mbLeft) return;
    control_ = FindNeighbour();
    if (!control_) return;
    dragging_ = true;
    // Counted on the screen: the bar itself moves as the neighbour grows.
    const TPoint g = ClientToScreen(TPoint{x, y});
    downX_ = g.x;
    downY_ = g.y;
    startSize_ = sizeOf(control_);
    // -1 means no move has come yet, so a plain click applies no size.
    pending_ = -1;
    // The most the neighbour may take: the parent's room less what the
    // other side-aligned controls (this one included) hold.
    TWinControl* p = Parent();
    const TRect room = p->AlignRect();
    maxSize_ = (horizontal() ? room.Height() : room.Width()) - MinSize;
    for (int i = 0; i < p->ControlCount(); ++i) {
        TControl* c = p->Controls(i);
        if (!c->Visible()) continue;
        const TAlign a = c->Align();
        if (horizontal() ? (a == TAlign::alTop || a == TAlign::alBottom) : (a == TAlign::alLeft || a == TAlign::alRight))
            maxSize_ -= sizeOf(c);
    }
    // The loop also took off a side-aligned neighbour's own size, which is given back here. With
    // room for 400, MinSize 30, a neighbour of 100 and a bar of 3 this comes to 367, leaving 30
    // free.
    maxSize_ += startSize_;
}

int TSplitter::newSizeAt(int x, int y) const {
    const int split = horizontal() ? y - downY_ : x - downX_;
    // A neighbour before the bar grows as the bar moves right or down, one after it shrinks: from
    // 100, a move of 20 gives 120 or 80.
    int size = (Align() == TAlign::alLeft || Align() == TAlign::alTop) ? startSize_ + split : startSize_ - split;
    if (size > maxSize_) size = maxSize_;
    // Tested last, so MinSize wins when the parent is too small for both limits.
    if (size < MinSize) size = MinSize;
    return size;
}

void TSplitter::applySize(int size) {
    if (!control_ || size == sizeOf(control_)) return;
    bool accept = true;
    // The handler gets the size by reference, and what it leaves there is what the neighbour is
    // given.
    if (OnCanResize) OnCanResize(this, size, accept);
    if (!accept) return;
    if (horizontal())
        control_->SetHeight(size);
    else
        control_->SetWidth(size);
}

void TSplitter::MouseMove(TShiftState s, int x, int y) {
    TControl::MouseMove(s, x, y);
    if (!dragging_ || !control_) return;
    const TPoint g = ClientToScreen(TPoint{x, y});
    const int size = newSizeAt(g.x, g.y);
    if (ResizeStyle == TResizeStyle::rsUpdate)
        applySize(size);
    else
        pending_ = size;
}

void TSplitter::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (b == TMouseButton::mbLeft && dragging_) {
        dragging_ = false;
        const int before = control_ ? startSize_ : 0;
        if (ResizeStyle != TResizeStyle::rsUpdate && pending_ >= 0) applySize(pending_);
        pending_ = -1;
        // Compared with the size at the start of the drag, so a click, a refused size or a drag
        // back to the start does not call OnMoved.
        if (control_ && sizeOf(control_) != before && OnMoved) OnMoved(this);
        control_ = nullptr;
    }
    TControl::MouseUp(b, s, x, y);
}

}  // namespace orv
