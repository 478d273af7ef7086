#pragma once
// TLabel: a line of text. With AutoSize (the default) its size follows the
// caption's extent in its font.

#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"

namespace orv {

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    /// Without a background of its own, the parent shows through.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TAlignment Alignment = TAlignment::taLeftJustify;
    /// Sizes the label to its caption now (AutoSize does it on changes).
    void AdjustSize();

protected:
    void Paint() override;
    bool erasesBackground() const override { return !transparent_; }
    void captionChanged() override;

private:
    bool autoSize_ = true;
    bool transparent_ = false;
};

}  // namespace orv
