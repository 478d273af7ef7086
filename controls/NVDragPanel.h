#pragma once
// tNVDragPanel: a small floating panel that marks one corner of a crop
// rectangle. Two thin line panels on the panel's parent form a cross-hair
// through the corner point. The user drags the panel (its point snaps to a
// grain), nudges it with its joystick, reads the point on it and presses
// its "x" button to finish.

#include <cstdint>
#include <functional>
#include <string>

#include "controls/NVJoyStick.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

namespace orv {

class tNVEnvironment;

/// No parameters.
using tevent1 = std::function<void()>;
/// (sender, x, y).
using tevent2 = std::function<void(TObject* sender, int x, int y)>;
/// (sender, n).
using tevent3 = std::function<void(TObject* sender, int n)>;

class tNVDragPanel : public tnvpanel {
public:
    /// A 200 x 50 panel on `owner` (its parent when it is a windowed
    /// control); the cross-hair lines go on the same parent. `env` (not
    /// owned, may be null) gives the colours of the button and the labels.
    tNVDragPanel(TComponent* owner, tNVEnvironment* env);
    /// Frees the cross-hair lines with the panel.
    ~tNVDragPanel() override;

    /// Which side of the point the panel sits on: 1 above left, 2 above
    /// right, 3 below left, 4 below right. Other values leave the panel and
    /// the lines where they are.
    int quad = 4;
    /// Snapping step of mouse drags (1 while Shift is held); a step below 1
    /// counts as 1.
    int grain = 10;
    /// How far outside the parent the point may go.
    int bounds = 10;

    /// Right mouse button released on the panel.
    tevent1 onright;
    /// The point moved: (sender, point x, point y).
    tevent2 onnewpos;
    /// The finish button was pressed: (sender, 0).
    tevent3 onokclick;

    /// Moves the point to (x, y), clamped to the parent's client area widened
    /// by `bounds`, and places the panel and the lines around it by `quad`.
    void position(int x, int y);
    /// Shows or hides the panel and both lines; showing brings them to the
    /// front.
    void showme(bool b);
    /// Brings the panel and both lines to the front.
    void btf();
    /// The key handler owners call from their form: the arrow keys nudge the
    /// point through the joystick.
    void keydown(uint16_t& key, TShiftState shift);

    const std::string& cap() const { return cap_; }
    void setcap(const std::string& text);

    int pointx() const { return pointX_; }
    int pointy() const { return pointY_; }
    /// The panel's left and top in the parent's scrolled content.
    int absleft() const { return absLeft_; }
    int abstop() const { return absTop_; }
    bool dragging() const { return dragging_; }

    /// Parts, for owners and tests.
    tnvspeedbut* FinishButton() const { return finish_; }
    tNVJoyStick* JoyStick() const { return joy_; }
    TPanel* VertLine() const { return vline_; }
    TPanel* HorzLine() const { return hline_; }
    TLabel* ReadOut() const { return readout_; }
    TLabel* CaptionLabel() const { return caption_; }
    TPanel* InnerPanel() const { return inner_; }
    TPanel* RightPanel() const { return right_; }

protected:
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    void press(TMouseButton b, int x, int y);
    void drag(TShiftState s, int x, int y);
    void release(TMouseButton b);
    void nudge(int dx, int dy);
    /// (x, y) in `from`'s client area, made relative to this panel.
    void toPanel(const TControl* from, int& x, int& y) const;
    int scrollX() const;
    int scrollY() const;

    int startX_ = 0, startY_ = 0;
    bool dragging_ = false;
    tNVEnvironment* env_ = nullptr;
    tnvspeedbut* finish_ = nullptr;
    tNVJoyStick* joy_ = nullptr;
    TPanel* vline_ = nullptr;
    TPanel* hline_ = nullptr;
    TPanel* inner_ = nullptr;
    TPanel* right_ = nullptr;
    TLabel* readout_ = nullptr;
    TLabel* caption_ = nullptr;
    int pointX_ = 0, pointY_ = 0;
    int absLeft_ = 0, absTop_ = 0;
    std::string cap_;
};

}  // namespace orv
