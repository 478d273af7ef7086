#pragma once
// tNVJoyStick: a square nudge control. A press, a held press or an arrow
// key reports a direction of -1, 0 or +1 per axis, times a small or a big
// step, through OnInterrupt(dx, dy). Held presses repeat after 500 ms, then
// on every timer tick.

#include <cstdint>
#include <functional>
#include <memory>

#include "controls/nvspeedBut.h"
#include "platform/ui/Timer.h"

namespace orv {

using tshiftit = std::function<void(int dx, int dy)>;
using trtclick = std::function<void(TObject* sender)>;

class tNVJoyStick : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVJoyStick(TComponent* owner);
    ~tNVJoyStick() override;

    /// Factor of a plain nudge.
    int SmallStep = 1;
    /// Factor of a Shift nudge or of a press beyond the control's half extent.
    int BigStep = 5;
    tshiftit OnInterrupt;
    trtclick onrtclick;
    /// Horizontal and vertical axes in use.
    bool ew = true;
    bool ns = true;
    /// Keep only the dominant axis (on a tie the horizontal part goes).
    bool xyonly = false;

    TColor BallColor() const { return ballColor_; }
    /// Stores the colour and paints at once.
    void SetBallColor(TColor c);

    /// The key handler owners call from their form's key-down: the arrow
    /// keys nudge once. Other keys are left alone.
    void keydown(uint16_t& key, TShiftState shift);

    /// The current nudge (already multiplied by the step).
    int dx() const { return dx_; }
    int dy() const { return dy_; }
    /// The repeat timer (for tests).
    TTimer& RepeatTimer() { return *timer_; }

protected:
    void Paint() override;
    void sizeChanged() override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;

private:
    void direction(int x, int y, bool shift, bool paint);
    int cx() const;
    int cy() const;
    void tick();

    std::unique_ptr<TTimer> timer_;
    int dx_ = 0, dy_ = 0;
    TColor ballColor_ = clYellow;
};

}  // namespace orv
