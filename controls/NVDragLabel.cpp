/*
 * Cuts a marker window into a triangle or a hollow frame and turns mouse drags into a moved or
 * resized rectangle. A press fixes the drag mode, moves change the bounds and recut the frame with
 * its cross, and the release drops the cross and reports the enclosed rectangle through OnChange.
 * The window exceeds that rectangle by four insets, which are zero until reposition sets them, so
 * a frame needs reposition before its first drag. The triangle gets its shape from settriangle
 * instead.
 */
#include "controls/NVDragLabel.h"

#include <algorithm>

#include "platform/base/Region.h"

namespace orv {

namespace {
constexpr TColor kRedMarker = 255;
}

tNVDragLabel::tNVDragLabel(TComponent* owner, int kind) : TPanel(owner), kind_(kind) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetBounds(Left(), Top(), 30, 30);
    SetBevelOuter(TBevelCut::bvRaised);
    SetBevelWidth(1);
    SetCaption("");
    SetColor(clLime);
    BringToFront();
}

void tNVDragLabel::setposx(int v) {
    posx_ = std::max(v, min);
    SetLeft(posx_ + offset);
}

void tNVDragLabel::settriangle() {
    static const std::vector<TPoint> down{{0, 0}, {10, 0}, {5, 7}};
    static const std::vector<TPoint> right{{0, 0}, {0, 10}, {7, 5}};
    SetWindowRgn(CreatePolygonRgn(horz ? down : right, TPolyFillMode::pfWinding));
}

// One closed path draws the whole frame: it follows the outer edge, turns in at the bottom right,
// runs the inner edge backwards with each guide tick as a 15-pixel detour, and comes out again.
// The order of the points sets the winding, so reordering them can fill the hole.
std::vector<TPoint> tNVDragLabel::FrameOutline(int w, int h, int l, int t, int r, int b, bool guides, bool cross) {
    std::vector<TPoint> p{{0, 0}, {w, 0}, {w, h}, {w - 3, h}};
    auto add = [&p](std::initializer_list<TPoint> pts) { p.insert(p.end(), pts); };
    if (guides)
        add({{w - 3, h - b}, {w - 18, h - b}, {w - 18, h - b - 1}, {w - 3, h - b - 1},
             {w - 3, t}, {w - 18, t}, {w - 18, t - 1}, {w - 3, t - 1}});
    add({{w - 3, 16}, {1, 16}});
    if (guides)
        add({{1, t - 1}, {16, t - 1}, {16, t}, {1, t},
             {1, h - b - 1}, {16, h - b - 1}, {16, h - b}, {1, h - b}});
    add({{1, h - 3}});
    // Without guides the path ends down the left side, which leaves the bottom open and adds no
    // cross.
    if (!guides) {
        add({{1, h}, {0, h}});
        return p;
    }
    add({{l + 1, h - 3}, {l + 1, h - 18}, {l + 2, h - 18}, {l + 2, h - 3}});
    if (cross) {
        // Middle of the enclosed rectangle: w 157, l 27 and r 30 give 100 / 2 + 28 = 78. The path
        // climbs from the bottom edge and returns down the same line, so that stem encloses no
        // area.
        const int cx = (w - l - r) / 2 + l + 1;
        const int cy = (h - b - t) / 2 + t + 1;
        add({{cx, h - 3}, {cx, cy}, {cx - 5, cy}, {cx - 5, cy - 1}, {cx, cy - 1}, {cx, cy - 5}, {cx + 1, cy - 5},
             {cx + 1, cy - 1}, {cx + 5, cy - 1}, {cx + 5, cy}, {cx + 1, cy}, {cx + 1, cy + 5}, {cx, cy + 5},
             {cx, h - 3}});
    }
    add({{w - r, h - 3}, {w - r, h - 18}, {w - r + 1, h - 18}, {w - r + 1, h - 3}, {w - 3, h - 3}, {w - 3, h},
         {0, h}});
    return p;
}

void tNVDragLabel::setlshape(int w, int h, bool cross) {
    if (kind_ == 1) return;
    // Winding fill: the inner loop runs the other way round, so it cuts the
    // hole, while the cross inside it runs with the outer loop and is filled.
    SetWindowRgn(CreatePolygonRgn(FrameOutline(w, h, inL_, inT_, inR_, inB_, guides, cross),
                                  TPolyFillMode::pfWinding));
}

// With guides, (100, 80, 50, 40) puts the window at (73, 45) and makes a frame 107 x 105.
void tNVDragLabel::reposition(int x, int y, int w, int h) {
    inL_ = 27;
    inT_ = guides ? 35 : 20;
    inR_ = 30;
    inB_ = 30;
    const int left = x - inL_, top = y - inT_;
    if (left != Left() || top != Top()) SetBounds(left, top, Width(), Height());
    if (kind_ == 1) return;
    // The marker never encloses less than its smallest drag size does.
    const int ww = std::max(w, 3) + inL_ + inR_;
    const int wh = std::max(h, 3) + inT_ + inB_;
    // The constructor's 30 x 30 is below the smallest frame width of 60, so the first call for a
    // new frame gets past this test and cuts its region.
    if (ww == Width() && wh == Height()) return;
    Hide();
    SetBounds(Left(), Top(), ww, wh);
    setlshape(ww, wh, false);
    Show();
}

// The two edges add up as bits, so the corner is 1 + 2 = 3. In a window 100 wide the right edge
// starts at x = 91.
int tNVDragLabel::modeAt(int x, int y) const {
    int m = 0;
    if (x > Width() - 10) m += 1;
    if (y > Height() - 10) m += 2;
    return m;
}

void tNVDragLabel::showModeCursor() {
    switch (mode_) {
        case 1: SetCursor(crSizeWE); break;
        case 2: SetCursor(crSizeNS); break;
        case 3: SetCursor(crSizeNWSE); break;
        default: SetCursor(horz ? crSizeWE : crHandPoint); break;
    }
}

void tNVDragLabel::updatePos() {
    posx_ = Left() - offset + inL_;
    posy_ = Top() - offset + inT_;
}

void tNVDragLabel::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    TPanel::MouseDown(b, s, x, y);
    BringToFront();
    startX_ = x;
    startY_ = y;
    dragging_ = true;
    mode_ = modeAt(x, y);
}

void tNVDragLabel::MouseMove(TShiftState s, int x, int y) {
    TPanel::MouseMove(s, x, y);
    // The mode stays fixed during a drag; otherwise a size change under the pointer could turn a
    // resize into a move.
    if (!dragging_) mode_ = modeAt(x, y);
    showModeCursor();
    if (!dragging_) return;

    const int pw = Parent() ? Parent()->ClientWidth() : 0;
    const int ph = Parent() ? Parent()->ClientHeight() : 0;
    if (mode_ == 0) {
        // The far bound keeps a small marker whole and at least 10 pixels of
        // a big one inside; it is taken from the width for both axes.
        const int m = Width() < 40 ? Width() : 10;
        // Applied last, so in a parent too small for both bounds the lower one wins.
        const int lo = min + offset;
        const int nl = std::max(std::min(Left() + x - startX_, pw - m), lo);
        const int nt = horz ? Top() : std::max(std::min(Top() + y - startY_, ph - m), lo);
        SetBounds(nl, nt, Width(), Height());
    }
    const int f = kind_ == 3 ? 2 : 1;
    int left = Left(), top = Top(), w = Width(), h = Height();
    if (mode_ == 1 || mode_ == 3) {
        const int dx = x - startX_;
        const int least = inR_ + 3 + inL_;
        w += f * dx;
        if (w >= least) {
            if (kind_ == 3) left -= dx;
        } else {
            w = least;
        }
        // x is relative to the window. In kind 3 a dx of 5 widens it by 10 and shifts it left by
        // 5, so a resting pointer now reads 5 more; adding 10 to the start makes the next dx 0.
        startX_ += f * dx;
    }
    if (mode_ == 2 || mode_ == 3) {
        const int dy = y - startY_;
        const int least = inT_ + 3 + inB_;
        h += f * dy;
        if (h >= least) {
            // The red-eye marker (the red one) grows on both sides.
            if (Color() == kRedMarker) top -= dy;
        } else {
            h = least;
        }
        startY_ += f * dy;
    }
    if (mode_ != 0) SetBounds(left, top, w, h);
    setlshape(Width(), Height(), true);
    if (Parent()) Parent()->Invalidate();
    updatePos();
}

void tNVDragLabel::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    TPanel::MouseUp(b, s, x, y);
    if (!dragging_) return;
    dragging_ = false;
    updatePos();
    setlshape(Width(), Height(), false);
    if (Parent()) Parent()->Invalidate();
    if (OnChange) OnChange(this, posx_, posy_, Width() - inL_ - inR_, Height() - inT_ - inB_, true);
}

}  // namespace orv
