#pragma once
// TScrollBox: a container whose children can lie beyond its client area,
// reached through its scroll bars; our own widget over QAbstractScrollArea.
//
// - Children are placed relative to the visible area: scrolling by d moves
//   every child by -d, so a child's Left plus HorzScrollBar().Position() is
//   its place in the scrolled content. Aligned children align in the
//   content (shifted by the positions, at least the client area's size).
// - With AutoScroll (the default) each bar's Range follows the children:
//   the furthest right (bottom) edge of the visible children that are not
//   aligned, or aligned left (top), counted in the content. Without it the
//   program sets the ranges.
// - A bar is shown while its range exceeds the client size and the bar is
//   Visible; AlwaysShow keeps it shown even then. A hidden bar's position is
//   0. Positions stay within 0..Range - client size.
// - Tracking bars scroll while the thumb is dragged; others when it is let
//   go. The wheel scrolls the vertical bar three increments a notch.
// - With AutoScroll a control inside that takes the focus is scrolled into
//   view.

#include "platform/ui/BorderStyle.h"
#include "platform/ui/Controls.h"

namespace orv {

namespace ui {
class TScrollAreaWidget;
}

class TScrollBox;

class TControlScrollBar {
public:
    int Position() const { return position_; }
    /// Scrolls to `p` (kept within the range).
    void SetPosition(int p);
    /// The content extent along this bar: the children's with AutoScroll,
    /// else the one set.
    int Range() const;
    /// Used while the box does not AutoScroll.
    void SetRange(int r);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    bool AlwaysShow() const { return alwaysShow_; }
    void SetAlwaysShow(bool on);
    bool Tracking() const { return tracking_; }
    void SetTracking(bool on);
    /// The step of the arrows (and of a third of a wheel notch).
    int Increment() const { return increment_; }
    void SetIncrement(int i);
    /// True while the bar is on screen.
    bool IsScrollBarVisible() const;
    /// Position while the bar is shown, else 0.
    int ScrollPos() const { return IsScrollBarVisible() ? position_ : 0; }

private:
    friend class TScrollBox;
    TControlScrollBar(TScrollBox* box, bool vertical) : box_(box), vertical_(vertical) {}
    TScrollBox* box_;
    bool vertical_;
    int position_ = 0;
    int range_ = 0;
    bool visible_ = true;
    bool alwaysShow_ = false;
    bool tracking_ = false;
    int increment_ = 8;
};

class TScrollBox : public TWinControl {
public:
    /// 185 x 41, sunken border, AutoScroll on, colour clBtnFace.
    explicit TScrollBox(TComponent* owner);
    ~TScrollBox() override;

    TControlScrollBar& HorzScrollBar() { return horz_; }
    TControlScrollBar& VertScrollBar() { return vert_; }
    const TControlScrollBar& HorzScrollBar() const { return horz_; }
    const TControlScrollBar& VertScrollBar() const { return vert_; }
    bool AutoScroll() const { return autoScroll_; }
    void SetAutoScroll(bool on);
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle b);
    /// Scrolls as little as needed to show a control inside the box whole
    /// (or its top-left when it is larger than the client area); other
    /// controls are ignored.
    void ScrollInView(TControl* c);
    /// Moves the content by (dx, dy) the way scrolling does.
    void ScrollBy(int dx, int dy);

    int ClientWidth() const override;
    int ClientHeight() const override;
    QWidget* ClientWidget() const override;
    TRect AlignRect() const override;

protected:
    void sizeChanged() override;
    void childChanged(TControl* child) override;

private:
    friend class TControlScrollBar;
    ui::TScrollAreaWidget* area() const;
    int frameWidth() const { return borderStyle_ == TBorderStyle::bsNone ? 0 : 2; }
    int autoRange(bool vertical) const;
    void updateBars();
    void scrollTo(bool vertical, int pos);
    void barMoved(bool vertical, int value);
    bool contains(const TControl* c) const;
    void focusMovedTo(QWidget* w);

    TControlScrollBar horz_{this, false};
    TControlScrollBar vert_{this, true};
    bool autoScroll_ = true;
    TBorderStyle borderStyle_ = TBorderStyle::bsSingle;
    bool hBar_ = false, vBar_ = false;
    bool updating_ = false;
    bool scrolling_ = false;
    bool settingBar_ = false;
    int wheelRest_ = 0;
};

}  // namespace orv
