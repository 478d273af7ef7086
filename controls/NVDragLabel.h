#pragma once
// tNVDragLabel: a marker window whose outline is cut by a window region.
// Kind 1 is a small triangle that slides along one axis; kinds 2 and 3 are
// a hollow frame with a 16-pixel title band, optional guide ticks and a
// centre cross around a rectangle the user moves and resizes (kind 3 grows
// symmetrically in width). The rectangle it encloses is reported when the
// user lets go.

#include <functional>
#include <vector>

#include "platform/base/Types.h"
#include "platform/ui/Panel.h"

namespace orv {

/// (sender, x, y, w, h, finished): the enclosed rectangle.
using tdragevent = std::function<void(TObject* sender, int x, int y, int w, int h, bool finished)>;

class tNVDragLabel : public TPanel {
public:
    /// A 30 x 30 lime marker of `kind` (1 triangle, 2 frame, 3 frame that
    /// grows in width on both sides) on `owner` (its parent when it is a
    /// windowed control).
    tNVDragLabel(TComponent* owner, int kind);

    tdragevent OnChange;
    /// Lowest left/top the marker may be dragged to, less `offset`.
    int min = 0;
    /// Added to positions.
    int offset = 2;
    /// Moves horizontally only; the triangle points down.
    bool horz = false;
    /// The frame has guide ticks.
    bool guides = true;

    int kind() const { return kind_; }
    int posx() const { return posx_; }
    int posy() const { return posy_; }
    /// posx := the larger of v and `min`; the window's left := posx + offset.
    void setposx(int v);

    /// The window region: the down-pointing triangle with `horz`, else the
    /// right-pointing one.
    void settriangle();
    /// The window region: the frame outline of a w x h window, with the
    /// centre cross when `cross`. Nothing for kind 1.
    void setlshape(int w, int h, bool cross);
    /// Places the marker so that the rectangle it encloses has its top left
    /// at (x, y); a frame is also sized to enclose w x h (each at least 3).
    void reposition(int x, int y, int w, int h);

    /// The frame outline of a w x h window with these insets (for tests and
    /// for drawing it elsewhere).
    static std::vector<TPoint> FrameOutline(int w, int h, int l, int t, int r, int b, bool guides, bool cross);

    int insetLeft() const { return inL_; }
    int insetTop() const { return inT_; }
    int insetRight() const { return inR_; }
    int insetBottom() const { return inB_; }
    /// 0 move, 1 right edge, 2 bottom edge, 3 corner.
    int dragmode() const { return mode_; }
    bool dragging() const { return dragging_; }

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    int modeAt(int x, int y) const;
    void showModeCursor();
    void updatePos();

    int startX_ = 0, startY_ = 0;
    int inL_ = 0, inT_ = 0, inR_ = 0, inB_ = 0;
    int posx_ = 0, posy_ = 0;
    int mode_ = 0;
    bool dragging_ = false;
    int kind_;
};

}  // namespace orv
