#pragma once
// TButton and TCheckBox: push button and check box, drawn in the classic
// Windows look by our own code.
//
// A click with the left button fires OnMouseDown, then OnClick (when the
// button is released over the control), then OnMouseUp, as on Windows. The
// space bar clicks a focused button or check box. Both take the focus when
// clicked and stop at Tab.

#include <string>

#include "platform/ui/Controls.h"

namespace orv {

namespace ui {
class TButtonWidget;
}

class TButton : public TWinControl {
public:
    /// 75 x 25.
    explicit TButton(TComponent* owner);
    /// When not 0, a click sets the result on the form the button is on.
    int ModalResult = 0;
    /// Drawn with the heavier frame of the default button.
    bool Default() const { return default_; }
    void SetDefault(bool v);
    /// True while it shows pressed.
    bool Down() const { return down_ && over_; }
    void Click() override;

protected:
    void Paint() override;
    bool erasesBackground() const override { return false; }

private:
    ui::TButtonWidget* bw_;
    bool default_ = false;
    bool down_ = false;
    bool over_ = false;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    /// 97 x 17, box on the left of the caption.
    explicit TCheckBox(TComponent* owner);
    bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
    /// Changing the state fires OnClick, from code as from a click.
    void SetChecked(bool v) { SetState(v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    void SetState(TCheckBoxState s);
    /// A click steps through the grayed state too.
    bool AllowGrayed = false;
    /// The box on the left (taRightJustify, the default) or the right.
    bool BoxOnRight = false;
    /// The rectangle of the box in the control.
    TRect BoxRect() const;

protected:
    void Paint() override;
    /// The next state a click gives.
    void Toggle();

private:
    ui::TButtonWidget* bw_;
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
    bool down_ = false;
};

}  // namespace orv
