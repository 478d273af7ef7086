#pragma once
// TLabel: a line of text. With AutoSize (the default) its size follows the
// caption's extent in its font.
//
// With WordWrap the caption is broken into lines at blanks (and at its own
// line ends) to fit the label's width; a word wider than that keeps its line.
// AutoSize then keeps the width and makes the height that of the lines.
// Layout places the text at the top, in the middle or at the bottom.

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"

namespace orv {

enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    /// Without a background of its own, the parent shows through.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    TAlignment Alignment = TAlignment::taLeftJustify;
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    TTextLayout Layout() const { return layout_; }
    void SetLayout(TTextLayout l);
    /// The lines the caption is drawn in at the label's width.
    std::vector<std::string> TextLines();
    /// Sizes the label to its caption now (AutoSize does it on changes).
    void AdjustSize();

protected:
    void Paint() override;
    bool erasesBackground() const override { return !transparent_; }
    void captionChanged() override;

private:
    bool autoSize_ = true;
    bool transparent_ = false;
    bool wordWrap_ = false;
    TTextLayout layout_ = TTextLayout::tlTop;
};

}  // namespace orv
