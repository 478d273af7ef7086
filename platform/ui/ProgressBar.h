#pragma once
// TProgressBar: a sunken bar filled from the left in the highlight colour,
// in blocks or (Smooth) in one piece, for Position between Min and Max.

#include "platform/ui/Controls.h"

namespace orv {

class TProgressBar : public TWinControl {
public:
    /// 150 x 16, range 0 to 100, position 0, step 10.
    explicit TProgressBar(TComponent* owner);
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    /// Sets Min and Max (Max below Min becomes Min); the position is kept
    /// inside.
    void SetRange(int min, int max);
    void SetMin(int v) { SetRange(v, max_ < v ? v : max_); }
    void SetMax(int v) { SetRange(min_ > v ? v : min_, v); }
    /// Clamped into Min to Max.
    void SetPosition(int v);
    bool Smooth() const { return smooth_; }
    void SetSmooth(bool v);
    int Step = 10;
    /// Position + Step (wrapping to Min past Max, as Windows does).
    void StepIt();
    void StepBy(int delta) { SetPosition(position_ + delta); }
    /// The filled part of the bar in client coordinates (empty at Min).
    TRect BarRect() const;

protected:
    void Paint() override;
    bool erasesBackground() const override { return false; }

private:
    int min_ = 0, max_ = 100, position_ = 0;
    bool smooth_ = false;
};

}  // namespace orv
