#pragma once
// TPanel: a container with an outer and an inner bevel, a border between
// them, a background colour and a centred caption. Children align inside
// the border and the bevels.

#include "platform/ui/Controls.h"

namespace orv {

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

class TPanel : public TWinControl {
public:
    /// 185 x 41, raised outer bevel of width 1, colour clBtnFace.
    explicit TPanel(TComponent* owner);

    TBevelCut BevelOuter() const { return bevelOuter_; }
    TBevelCut BevelInner() const { return bevelInner_; }
    int BevelWidth() const { return bevelWidth_; }
    int BorderWidth() const { return borderWidth_; }
    void SetBevelOuter(TBevelCut b);
    void SetBevelInner(TBevelCut b);
    void SetBevelWidth(int w);
    void SetBorderWidth(int w);
    TAlignment Alignment = TAlignment::taCenter;

    /// The client rectangle less the border and bevels.
    TRect AlignRect() const override;

protected:
    /// Bevels, background and caption, as VCL paints a panel.
    void Paint() override;
    bool erasesBackground() const override { return false; }

private:
    void bevelsChanged();
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
    TBevelCut bevelInner_ = TBevelCut::bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
};

}  // namespace orv
