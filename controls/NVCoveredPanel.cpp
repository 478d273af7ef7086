/*
 * Puts a movable cover over a panel's controls. A click on the cover slides it away to the left,
 * or upwards on a tall narrow panel, leaving a narrow edge to click; another click brings it back.
 * With elastic set, a timer started on opening closes it again. clickcover does the moving and
 * records the direction and the closed state, which placeCover uses to put the cover back in place
 * after a resize.
 */
#include "controls/NVCoveredPanel.h"

#include <QWidget>

namespace orv {

tNVCoveredPanel::tNVCoveredPanel(TComponent* owner) : tnvpanel(owner), timer_(std::make_unique<TTimer>()) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    timer_->SetEnabled(false);
    // Ten seconds; the timer stays off until clickcover opens the cover.
    timer_->SetInterval(10000);
    timer_->OnTimer = [this](TObject* s) { tick(s); };
    shiny = true;
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetBevelWidth(1);
    SetCaption("");
    BringToFront();

    // Zero wide until the first click, when clickcover widens it to the grip, so left-aligned
    // controls make room for the edge of the open cover.
    strip_ = new tnvpanel(this);
    strip_->SetParent(this);
    strip_->SetAlign(TAlign::alLeft);
    strip_->SetWidth(0);
    strip_->SetBevelOuter(TBevelCut::bvNone);
    strip_->SetBevelInner(TBevelCut::bvNone);
    strip_->SetColor(clNone);
    strip_->SetCaption("");

    cover_ = new tnvpanel(this);
    cover_->SetParent(this);
    cover_->SetBevelOuter(TBevelCut::bvLowered);
    cover_->SetBevelInner(TBevelCut::bvRaised);
    cover_->SetBevelWidth(1);
    cover_->SetColor(clNone);
    cover_->Hide();
    cover_->OnClick = [this](TObject* s) { clickcover(s); };
    cover_->SetCaption("");
    cover_->shiny = true;
    cover_->SetCursor(crSizeWE);
    cover_->SetHint("click to reveal controls");
    // The cover paints all of itself: what lies under it is not painted.
    cover_->Widget()->setAttribute(Qt::WA_OpaquePaintEvent, true);

    // Sits on the cover's right edge, the part still in view when the cover is open sideways. It
    // is a control of its own, so it needs the same click handler.
    coverGrip_ = new tnvpanel(this);
    coverGrip_->SetParent(cover_);
    coverGrip_->SetWidth(7);
    coverGrip_->SetAlign(TAlign::alRight);
    coverGrip_->SetBevelOuter(TBevelCut::bvLowered);
    coverGrip_->SetBevelInner(TBevelCut::bvRaised);
    coverGrip_->SetBevelWidth(1);
    coverGrip_->SetCaption("");
    coverGrip_->OnClick = [this](TObject* s) { clickcover(s); };
    coverGrip_->SetCursor(crSizeWE);

    closed = true;
    placeCover();
}

tNVCoveredPanel::~tNVCoveredPanel() { timer_->SetEnabled(false); }

void tNVCoveredPanel::Resize() {
    tnvpanel::Resize();
    placeCover();
}

void tNVCoveredPanel::placeCover() {
    // A resize can arrive while the constructor is still running, before the cover exists.
    if (!cover_) return;
    // A nonzero maxcover fixes the cover's width; zero means the full width of the panel.
    cover_->SetBounds(cover_->Left(), cover_->Top(), maxcover != 0 ? maxcover : Width(), Height());
    if (!covered) {
        cover_->Hide();
        return;
    }
    cover_->Show();
    // With a panel 200 wide, a full-width cover and a grip of 10, the open position is 10 - 200 =
    // -190, so 10 pixels stay in view. Vertically 2 pixels stay.
    if (closed)
        cover_->SetBounds(0, 0, cover_->Width(), cover_->Height());
    else if (!horizontal_)
        cover_->SetBounds(0, 2 - Height(), cover_->Width(), cover_->Height());  // an open vertical cover stays open
    else
        cover_->SetBounds(grip - Width(), 0, cover_->Width(), cover_->Height());
    cover_->BringToFront();
}

// Goes by where the cover stands, not by the closed flag.
bool tNVCoveredPanel::isOpen() const { return cover_->Left() != 0 || cover_->Top() != 0; }

void tNVCoveredPanel::clickcover(TObject*) {
    // The direction is chosen anew at each click: 60 by 100 slides sideways because 120 > 100, 40
    // by 100 slides upwards.
    horizontal_ = Width() * 2 > Height();
    strip_->SetWidth(grip);
    strip_->SetLeft(-1);
    cover_->BringToFront();
    closed = true;
    if (horizontal_) {
        if (cover_->Left() == 0) {
            slide(false, grip - Width());
            // Started on opening only. If the cover is closed by hand first, tick finds it shut
            // and just stops the timer.
            if (elastic) timer_->SetEnabled(true);
            closed = false;
        } else {
            slide(false, 0);
        }
    } else {
        if (cover_->Top() == 0) {
            slide(true, 2 - Height());
            if (elastic) timer_->SetEnabled(true);
            closed = false;
        } else {
            slide(true, 0);
        }
    }
}

void tNVCoveredPanel::slide(bool vertical, int target) {
    BringToFront();
    cover_->BringToFront();
    for (int i = 0; i < 50; ++i) {
        const int pos = vertical ? cover_->Top() : cover_->Left();
        // Moves by the remaining distance over the remaining steps. From 0 to -190 the first steps
        // are 3 pixels (190 / 50, then 187 / 49), and the last divides by 1 and lands on the
        // target. Distances under 50 stand still at first, as the quotient is 0.
        const int next = pos - (pos - target) / (50 - i);  // integer division truncates
        if (vertical)
            cover_->SetTop(next);
        else
            cover_->SetLeft(next);
        // Paints at once, so the steps are visible although the loop does not return until the
        // slide is over.
        Repaint();
    }
    if (vertical)
        cover_->SetTop(target);
    else
        cover_->SetLeft(target);
}

void tNVCoveredPanel::tick(TObject*) {
    // Stopping the timer first makes it fire once per opening.
    timer_->SetEnabled(false);
    // Open horizontally or vertically, the cover comes back.
    if (isOpen()) clickcover(this);
    closed = true;
}

void tNVCoveredPanel::setcaption(const std::string& text) {
    cover_->SetCaption(text);
    cover_->BringToFront();
}

}  // namespace orv
