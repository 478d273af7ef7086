#include "platform/ui/Label.h"

#include <QWidget>

#include "platform/ui/ControlWidget.h"

namespace orv {

TLabel::TLabel(TComponent* owner) : TControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 65, 13);
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    if (v) AdjustSize();
}

void TLabel::SetTransparent(bool v) {
    transparent_ = v;
    if (widget_) widget_->setAttribute(Qt::WA_TranslucentBackground, v);
    Invalidate();
}

void TLabel::AdjustSize() {
    TCanvas& c = Canvas();
    c.Font = Font;
    const std::string text = Caption().empty() ? std::string(" ") : Caption();
    SetBounds(Left(), Top(), Caption().empty() ? 0 : c.TextWidth(text), c.TextHeight(text));
}

void TLabel::captionChanged() {
    if (autoSize_) AdjustSize();
}

void TLabel::Paint() {
    TCanvas& c = Canvas();
    c.Font = Font;
    c.Brush.Style = TBrushStyle::bsClear;
    const int tw = c.TextWidth(Caption());
    int x = 0;
    if (Alignment == TAlignment::taCenter) x = (Width() - tw) / 2;
    if (Alignment == TAlignment::taRightJustify) x = Width() - tw;
    c.TextOut(x, 0, Caption());
    c.Brush.Style = TBrushStyle::bsSolid;
}

}  // namespace orv
