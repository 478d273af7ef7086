/*
 * Lines the right and bottom edges of a panel with thin grips and turns mouse drags on them into
 * new bounds. A left press stores an anchor point, mouse moves compute a size from it, and the
 * release ends the drag and reports the result. The anchor and the dragging flag are shared by
 * these three steps, so a move without a press does nothing. Alignment decides what is resized:
 * the parent when the panel fills it, otherwise the panel itself.
 */
#include "controls/NVResizable.h"

#include <algorithm>

#include "collection/NVEnvironment.h"
#include "platform/ui/ScrollBox.h"

namespace orv {

namespace {

constexpr int kGrip = 5;

tnvpanel* grip(TComponent* owner, TWinControl* parent, TAlign align, TCursor cursor) {
    auto* g = new tnvpanel(owner);
    g->SetParent(parent);
    g->SetBounds(0, 0, kGrip, kGrip);
    g->SetAlign(align);
    g->SetBevelOuter(TBevelCut::bvRaised);
    g->SetBevelInner(TBevelCut::bvNone);
    g->SetBevelWidth(2);
    g->SetCaption("");
    g->SetHint("adjust size");
    g->SetShowHint(true);
    g->SetCursor(cursor);
    return g;
}

}  // namespace

tNVReSizable::tNVReSizable(tNVEnvironment* env, TComponent* owner) : tnvpanel(owner), env_(env) {
    Hide();
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetColor(clNone);
    SetBevelWidth(1);

    // Bottom first: it spans the whole width, the right grip stands above it.
    bottomGrip_ = grip(this, this, TAlign::alBottom, crDefault);
    bottomGrip_->SetBevelOuter(TBevelCut::bvNone);
    bottomGrip_->SetBevelWidth(1);
    bottomGrip_->SetHeight(kGrip);
    corner_ = grip(this, bottomGrip_, TAlign::alRight, crSizeNWSE);
    bottomStrip_ = grip(this, bottomGrip_, TAlign::alClient, crSizeNS);
    rightGrip_ = grip(this, this, TAlign::alRight, crSizeWE);
    for (tnvpanel* g : {bottomGrip_, corner_, bottomStrip_, rightGrip_}) {
        if (env_) g->SetColor(env_->BorderCol);
    }
    // bottomGrip_ gets no handlers because corner_ and bottomStrip_ fill it and take the mouse
    // instead.
    for (tnvpanel* g : {rightGrip_, corner_, bottomStrip_}) {
        g->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState, int x, int y) {
            if (b == TMouseButton::mbLeft) press(s, x, y);
        };
        g->OnMouseMove = [this](TObject* s, TShiftState, int x, int y) { move(s, x, y); };
        g->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { release(); };
    }
}

// corner_ lies inside bottomGrip_, so it can be seen only when both flags are true.
void tNVReSizable::dragset(bool right, bool bottom) {
    rightGrip_->SetVisible(right);
    corner_->SetVisible(right);
    bottomGrip_->SetVisible(bottom);
}

void tNVReSizable::press(TObject* grip, int x, int y) {
    (void)grip;
    TWinControl* parent = Parent();
    if (parent && !dynamic_cast<TScrollBox*>(parent)) parent->BringToFront();
    BringToFront();
    rightGrip_->BringToFront();
    bottomGrip_->BringToFront();
    pressX_ = x;
    pressY_ = y;
    dragging_ = true;
    // When the panel fills its parent, the anchor is held in panel coordinates and the parent's
    // starting size is kept, because the grips shift as the parent grows.
    if (Align() == TAlign::alClient && parent) {
        lastWidth_ = parent->Width();
        lastHeight_ = parent->Height();
        pressX_ = x + rightGrip_->Left();
        pressY_ = y + bottomGrip_->Top();
    }
}

void tNVReSizable::move(TObject* grip, int x, int y) {
    if (!dragging_) return;
    TWinControl* parent = Parent();
    if (!parent) return;
    const int minHeight = bottomGrip_->Height() + dragmin;  // the grips stay within reach
    if (Align() != TAlign::alClient) {
        // x is relative to the grip, which follows the edge, so a step adds just the latest
        // movement: width 200, pressed at x 2 and now at x 12, gives 210.
        int w = grip == bottomStrip_ ? Width() : Width() + x - pressX_;
        int h = Height();
        if (grip != rightGrip_) h = std::max(minHeight, Height() + y - pressY_);
        const int gw = rightGrip_->Width();
        // The minimum is applied last, so it wins when the parent is too narrow for both limits.
        w = std::max(gw + dragmin, std::min(w, parent->Width() - gw));
        SetBounds(Left(), Top(), w, h);
        Repaint();
        lastWidth_ = Width();
        lastHeight_ = Height();
        return;
    }
    const int px = x + rightGrip_->Left();
    const int py = y + bottomGrip_->Top();
    // Measured from the size at the press, not the current one: parent 200 wide, pressX_ 197 and
    // px 207 give 210, and still 210 once the grip has moved along.
    const int w = std::max(rightGrip_->Width() + dragmin, lastWidth_ + px - pressX_);
    const int h = std::max(minHeight, py + lastHeight_ - pressY_);
    parent->SetBounds(parent->Left(), parent->Top(), grip == bottomStrip_ ? parent->Width() : w,
                      grip == rightGrip_ ? parent->Height() : h);
}

void tNVReSizable::release() {
    if (!dragging_) return;
    // Cleared before the callback, so a handler already sees Dragging() as false.
    dragging_ = false;
    if (OnChange) OnChange(Width(), Height());
}

void tNVReSizable::Paint() {
    if (Visible()) {
        rightGrip_->SetColor(clActiveCaption);
        bottomGrip_->SetColor(clActiveCaption);
        corner_->SetColor(clNone);
        bottomStrip_->SetColor(clNone);
        for (int i = 0; i < ControlCount(); ++i)
            if (Controls(i)->Visible()) Controls(i)->Invalidate();
    }
    tnvpanel::Paint();
}

}  // namespace orv
