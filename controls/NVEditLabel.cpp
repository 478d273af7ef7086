/*
 * Shows a text in a word-wrapped label that sits at the top of a scroll box and grows with its
 * content. settxt keeps the string and passes it to the label; Resize makes the label wrap it
 * again.
 */
#include "controls/NVEditLabel.h"

namespace orv {

tNVEditLabel::tNVEditLabel(TComponent* owner) : tnvpanel(owner) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetBounds(Left(), Top(), 200, 50);
    SetBevelOuter(TBevelCut::bvLowered);
    SetBevelInner(TBevelCut::bvRaised);
    SetCaption("");

    scrollbox_ = new TScrollBox(this);
    scrollbox_->SetParent(this);
    scrollbox_->SetBorderStyle(TBorderStyle::bsNone);
    scrollbox_->SetAutoScroll(true);
    scrollbox_->VertScrollBar().SetAlwaysShow(true);
    scrollbox_->SetColor(clBlack);
    scrollbox_->SetAlign(TAlign::alClient);

    label1_ = new TLabel(this);
    label1_->SetParent(scrollbox_);
    label1_->SetWidth(200);
    label1_->SetWordWrap(true);
    label1_->SetAutoSize(true);
    label1_->SetAlign(TAlign::alTop);
    label1_->SetColor(clBlack);
    label1_->Font.Color = RGB(0, 255, 0);
    label1_->SetCaption("hi");
}

void tNVEditLabel::settxt(const std::string& s) {
    txt_ = s;
    label1_->SetCaption(s);
}

void tNVEditLabel::Resize() {
    tnvpanel::Resize();
    // The constructor sets the bounds before it creates the label, so a resize at that moment
    // finds null here.
    if (!label1_) return;
    // Emptied and put back, so the lines are broken again at the new width.
    const std::string shown = label1_->Caption();
    // The text is taken from the label because the initial "hi" is not in txt_.
    label1_->SetCaption("");
    Repaint();
    label1_->SetCaption(shown);
    Repaint();
}

}  // namespace orv
