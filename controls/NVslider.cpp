/*
 * Keeps an integer value between min_ and max_ and shows it as a thumb on a track, with step
 * buttons, a value box, an optional caption and a reset button. Clicks, keys and timer ticks go to
 * stepRoutine(), which tells them apart by sender, changes and clamps pos_, places the thumb and
 * reports. Dragging works the other way round: the thumb moves first and the value is read from
 * its position. built_ keeps stepRoutine() idle until the children exist, and the setters move the
 * thumb without reporting.
 */
#include "controls/NVslider.h"

#include <algorithm>

#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {
constexpr uint16_t kLeft = 37, kRight = 39, kDelete = 46;
constexpr TColor kGroove = RGB(240, 120, 0);

tnvpanel* box(TComponent* owner, TWinControl* parent) {
    auto* p = new tnvpanel(owner);
    p->SetParent(parent);
    p->SetColor(clNone);
    return p;
}

TLabel* boxLabel(TComponent* owner, TWinControl* parent) {
    auto* l = new TLabel(owner);
    l->SetParent(parent);
    l->SetAutoSize(false);
    l->SetAlign(TAlign::alClient);
    l->SetColor(clBlack);
    l->Font.Color = clWhite;
    l->Alignment = TAlignment::taCenter;
    return l;
}
}  // namespace

tNVslider::tNVslider(TComponent* owner) : tnvpanel(owner), timer_(std::make_unique<TTimer>()) {
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetBounds(Left(), Top(), 200, 23);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    SetBevelWidth(1);

    valueBox_ = box(this, this);
    // The large left only fixes the order among right-aligned children: right_ starts at 0 and
    // reset_ at 5000, so the value box stands between them.
    valueBox_->SetBounds(4000, 0, 30, 23);
    valueBox_->SetAlign(TAlign::alRight);
    valueBox_->SetBevelOuter(TBevelCut::bvLowered);
    valueLabel_ = boxLabel(this, valueBox_);

    track_ = box(this, this);
    track_->SetAlign(TAlign::alClient);
    track_->SetBevelOuter(TBevelCut::bvRaised);
    track_->SetBevelInner(TBevelCut::bvLowered);
    track_->SetCaption("");
    track_->OnClick = [this](TObject* s) { stepRoutine(s); };
    // The press sets the paging direction, which the click that follows uses in stepRoutine.
    track_->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int x, int) { trackPress(s, x); };

    trackLabel_ = new TLabel(this);
    trackLabel_->SetParent(track_);
    trackLabel_->SetAutoSize(false);
    trackLabel_->SetHeight(13);
    trackLabel_->SetAlign(TAlign::alBottom);
    trackLabel_->SetTransparent(true);
    trackLabel_->SetCaption("");
    trackLabel_->Hide();

    OnClick = [this](TObject* s) { stepRoutine(s); };

    groove_ = box(this, track_);
    groove_->SetColor(kGroove);
    groove_->SetBevelOuter(TBevelCut::bvLowered);
    groove_->OnClick = [this](TObject* s) { stepRoutine(s); };
    groove_->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int x, int) { trackPress(s, x); };

    thumb_ = box(this, track_);
    thumb_->SetBounds(2, 2, 12, 40);
    thumb_->SetBevelOuter(TBevelCut::bvRaised);
    thumb_->Effect = 3;
    thumb_->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int x, int y) {
        dragX_ = x;
        dragY_ = y;
        dragging_ = true;
    };
    thumb_->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { dragging_ = false; };
    thumb_->OnMouseMove = [this](TObject*, TShiftState, int x, int) {
        if (!dragging_) return;
        const int freeW = freeTrack();
        int nl = thumb_->Left() + x - dragX_;
        // The same range that placeThumb uses, from 2 to freeTrack() + 2.
        nl = std::max(2, std::min(nl, track_->Width() - thumb_->Width() - 2));
        // Whole pixels per value, so the thumb moves in visible notches: 100 free pixels for 20
        // values give 5, and a left edge of 33 snaps to 30. With more values than pixels it is 1.
        int u = max_ > min_ && freeW > 0 ? freeW / (max_ - min_) : 1;
        if (u < 1) u = 1;
        thumb_->SetLeft(nl / u * u);
        // Reports at each mouse move, whatever continuous says.
        valueFromThumb();
        groove_->Invalidate();
        thumb_->Invalidate();
    };

    capBox_ = box(this, this);
    capBox_->SetBounds(0, 0, 30, 23);
    capBox_->SetAlign(TAlign::alLeft);
    capBox_->SetBevelOuter(TBevelCut::bvLowered);
    capLabel_ = boxLabel(this, capBox_);
    capBox_->Hide();

    // A short press steps once through OnClick. Holding the button starts the timer, which waits
    // 500 ms and then repeats the step for the button kept in repeatSource_.
    auto stepButton = [this](const std::string& text, TAlign align, int left) {
        auto* b = new tnvspeedbut(this);
        b->SetParent(this);
        b->SetAlign(align);
        b->SetBounds(left, 0, 13, 13);
        b->Effect = 0;
        b->SetCaption(text);
        b->OnClick = [this](TObject* s) { stepRoutine(s); };
        b->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState sh, int, int) {
            repeatSource_ = s;
            shift_ = (sh & ssShift) != 0;
            timer_->SetInterval(500);
            timer_->SetEnabled(true);
        };
        b->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) {
            timer_->SetEnabled(false);
            repeatingNow_ = false;
            // While repeating without continuous, stepRoutine holds its reports back; this one
            // delivers the final value.
            if (!continuous) report();
        };
        return b;
    };
    // Starts at 31, just past the 30-pixel caption box, so it stays to the right of it.
    left_ = stepButton("<", TAlign::alLeft, 31);
    right_ = stepButton(">", TAlign::alRight, 0);

    reset_ = new tnvspeedbut(this);
    reset_->SetParent(this);
    reset_->SetAlign(TAlign::alRight);
    reset_->SetBounds(5000, 0, 70, 23);
    reset_->Effect = 4;
    reset_->SetCaption("Reset");
    reset_->shortcut = "[Del]";
    reset_->OnClick = [this](TObject*) { reset(); };
    reset_->Hide();

    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) {
        // Shortens the interval after the first tick, so the long wait applies just to the start
        // of a hold.
        timer_->SetInterval(1);
        repeatingNow_ = true;
        stepRoutine(repeatSource_);
    };

    // The value is read back from the thumb, which still stands at the left
    // end; from then on resizing runs the step routine.
    valueFromThumb();
    built_ = true;
    // The slider as sender matches no button or track, so this only lays out and places the thumb.
    stepRoutine(this);
}

tNVslider::~tNVslider() {
    // From here stepRoutine returns at once, and stopping the timer prevents another tick while
    // the slider is taken apart.
    built_ = false;
    timer_->SetEnabled(false);
}

void tNVslider::Resize() {
    tnvpanel::Resize();
    // Sizes set in the constructor arrive before the groove and the thumb exist, hence the test.
    if (built_) stepRoutine(this);
}

// The pixels the thumb can travel, with 2 left free at each end: a track of 144 and a thumb of 12
// give 128. It can be zero or negative in a narrow slider, so callers check before dividing by it.
int tNVslider::freeTrack() const { return track_->Width() - 4 - thumb_->Width(); }

void tNVslider::report() {
    if (onchange) onchange(this, pos_);
    if (OnNewSize) OnNewSize();
}

void tNVslider::stepRoutine(TObject* sender) {
    if (!built_) return;
    const int gh = Height() < 14 ? 2 : 4;
    // Roughly centres the groove but keeps it at least 5 down: height 40 gives (40 - 4 - 12) / 2 =
    // 12, while height 23 gives 3 and is raised to 5.
    const int gt = std::max(5, (Height() - gh - 12) / 2);
    groove_->SetBounds(10, gt, track_->Width() - 20, gh);

    // Shift makes the buttons and arrow keys step by 10; paging on the track uses step_
    // regardless.
    const int amount = shift_ ? 10 : 1;
    if (sender == left_) pos_ -= amount;
    if (sender == right_) pos_ += amount;
    const bool paging = sender == groove_ || sender == track_ || sender == trackLabel_;
    if (paging) {
        // reset() comes in as a track click to get the report; its flag skips the paging once, so
        // the value is not moved off zero by a page.
        if (!resetFlag_) pos_ += step_ * direction_;
        resetFlag_ = false;
    }
    pos_ = std::max(std::min(pos_, max_), min_);
    placeThumb();
    if (repeatingNow_ && !continuous) return;
    if (sender == left_ || sender == right_ || paging) report();
}

void tNVslider::trackPress(TObject* sender, int x) {
    // x from the groove counts from the groove's own edge and is moved into track coordinates,
    // where the thumb's position is measured.
    if (sender == groove_) x += groove_->Left();
    // The thumb's middle divides the track: with left 50 and width 12, x 56 pages up and 55 pages
    // down.
    direction_ = x >= thumb_->Left() + thumb_->Width() / 2 ? 1 : -1;
}

void tNVslider::placeThumb() {
    const int h = Height();
    // Height 40 gives a thumb of 24, height 23 gives 12 and height 10 gives 6.
    const int th = h > 25 ? h - 16 : (h > 12 ? 12 : h - 4);
    const int freeW = freeTrack();
    int left = 2;
    // A track no wider than its thumb, or no range, keeps the thumb at the left.
    if (max_ > min_ && freeW > 0)
        left = static_cast<int>(Trunc(static_cast<double>(freeW) * (pos_ - min_) / (max_ - min_))) + 2;
    thumb_->SetBounds(left, thumb_->Top(), thumb_->Width(), th);
    showValue();
}

void tNVslider::showValue() {
    std::string text;
    // A scale takes precedence over the percent sign: 150 with scale 100 shows "1.50". Without
    // one, a maximum of exactly 100 is shown as per cent.
    if (scale != 0)
        text = Format("%.2f", {static_cast<double>(pos_) / scale});
    else if (max_ == 100)
        text = std::to_string(pos_) + "%";
    else
        text = std::to_string(pos_);
    valueLabel_->SetCaption(text);
    valueLabel_->Repaint();
}

void tNVslider::valueFromThumb() {
    const int freeW = freeTrack();
    // The inverse of placeThumb, truncated both ways: with range 0 to 100 and 128 free pixels, 33
    // puts the thumb at 44, which reads back as 32. Code that sets pos_ therefore calls placeThumb
    // and does not read the thumb back.
    if (max_ > min_ && freeW > 0)
        pos_ = static_cast<int>(Trunc(static_cast<double>(max_ - min_) * (thumb_->Left() - 2) / freeW)) + min_;
    else
        pos_ = min_;
    report();
    showValue();
}

void tNVslider::reset() {
    // Zero is clamped in stepRoutine, so with a minimum of 5 the reset ends at 5.
    pos_ = 0;
    resetFlag_ = true;
    stepRoutine(track_);
}

// Does not report, so an onchange handler can call it without being called again.
void tNVslider::setpos(int v) {
    pos_ = std::max(std::min(v, max_), min_);
    placeThumb();
}

void tNVslider::setmax(int v) {
    // Values below 1 are ignored. A position above the new maximum is pulled down without a
    // report.
    if (v < 1) return;
    max_ = v;
    if (v < pos_) pos_ = v;
    placeThumb();
}

void tNVslider::setmin(int v) {
    min_ = v;
    if (v > pos_) pos_ = v;
    placeThumb();
}

void tNVslider::setstep(int v) {
    // The limit depends on the current maximum, so set that first: with 100 a step of 50 is taken
    // and 60 is ignored.
    if (v >= 1 && v <= max_ / 2) step_ = v;
}

void tNVslider::setbigbut(int v) {
    bigbut_ = v;
    if (v > 0) {
        // 1 gives 20-pixel buttons, a 40-pixel reset button and a 28-pixel thumb; larger values
        // use 45 as the base. Zero or less hides the reset button and leaves the widths as they
        // are.
        const int bw = v == 1 ? 20 : 45;
        left_->SetWidth(bw);
        right_->SetWidth(bw);
        reset_->SetWidth(2 * bw);
        thumb_->SetWidth(static_cast<int>(Trunc(bw * 1.4)));
    }
    reset_->SetVisible(v > 0);
    // Far right, past the value box, wherever it was while hidden.
    if (v > 0) reset_->SetLeft(5000);
    // The free track depends on the thumb's width, so the thumb is placed again for the same
    // value.
    placeThumb();
}

void tNVslider::setcap(const std::string& text) {
    cap_ = text;
    capLabel_->SetCaption(text);
    // An empty text does not hide the box; setlabs does that.
    if (!text.empty()) capBox_->Show();
}

void tNVslider::setlabs(bool valueBox, bool captionBox) {
    valueBox_->SetVisible(valueBox);
    capBox_->SetVisible(captionBox);
}

void tNVslider::setfont(const TFont& f) {
    Font = f;
    valueLabel_->Font = f;
    // Assigning the whole font also replaces its colour, so white is set again for the black label
    // background.
    valueLabel_->Font.Color = clWhite;
    capLabel_->Font = f;
    capLabel_->Font.Color = clWhite;
    valueLabel_->Invalidate();
    capLabel_->Invalidate();
}

void tNVslider::setcolors(TColor colour, TColor fontColour, int fontSize) {
    Font.Size = fontSize;
    for (TLabel* l : {valueLabel_, capLabel_}) {
        l->SetColor(colour);
        l->Font.Color = fontColour;
        l->Font.Size = fontSize;
        l->Invalidate();
    }
}

void tNVslider::setglyphs(const TBitmap& leftBmp, const TBitmap& rightBmp) {
    left_->SetCaption("");
    right_->SetCaption("");
    left_->SetGlyph(leftBmp);
    right_->SetGlyph(rightBmp);
}

void tNVslider::setbgcap(const std::string& text) {
    track_->SetCaption("");
    // The label now covers the track and would swallow its clicks, so it takes over the track's
    // two handlers; stepRoutine treats it as a paging sender.
    trackLabel_->SetAlign(TAlign::alClient);
    trackLabel_->OnMouseDown = [this](TObject* s, TMouseButton, TShiftState, int x, int) { trackPress(s, x); };
    trackLabel_->OnClick = [this](TObject* s) { stepRoutine(s); };
    trackLabel_->Show();
    trackLabel_->SetCaption(text);
    // The groove and the thumb stay in front of the text.
    groove_->BringToFront();
    thumb_->BringToFront();
}

std::string tNVslider::readbgcap() const { return trackLabel_->Caption(); }

// A later setbigbut with a positive value shows the button again, and the Delete key resets even
// while it is hidden.
void tNVslider::killreset() { reset_->Hide(); }

void tNVslider::keydown(uint16_t& key, TShiftState shift) {
    shift_ = (shift & ssShift) != 0;
    switch (key) {
        // Passing the button as sender gives the key the same step, clamping and report as a
        // click.
        case kRight: stepRoutine(right_); break;
        case kLeft: stepRoutine(left_); break;
        case kDelete: reset(); break;
        default: break;
    }
}

}  // namespace orv
