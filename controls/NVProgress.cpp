/*
 * Builds the panel and limits how often it redraws. The live count, the cancel flag and the two
 * last-update times are shared by all panels, so one panel's redraw also delays the others.
 * Callers drive it through setpos, which stores each position but only on a redraw handles input
 * and refreshes CancelOp.
 */
#include "controls/NVProgress.h"

#include <chrono>
#include <cmath>

#include "platform/base/SysUtils.h"
#include "platform/ui/Application.h"

namespace orv {

namespace {
int liveCount = 0;
bool cancelFlag = false;
double lastRedraw = 0;  // 0: never
double lastTitle = 0;

double steadySeconds() {
    using namespace std::chrono;
    // Never 0, so "never redrawn" stays apart from a real time.
    return duration<double>(steady_clock::now().time_since_epoch()).count() + 1.0;
}
}  // namespace

std::function<double()> tNVProgress::Now = steadySeconds;

int tNVProgress::LiveCount() { return liveCount; }

void tNVProgress::ResetThrottle() {
    lastRedraw = 0;
    lastTitle = 0;
}

tNVProgress::tNVProgress(TComponent* owner, int maximum, const std::string& title, bool showCancel)
    : tnvpanel(owner) {
    // Hidden until all parts are placed; Show and Repaint at the end bring it up complete.
    Hide();
    if (auto* p = dynamic_cast<TWinControl*>(owner)) SetParent(p);
    SetColor(clNone);
    SetWidth(450);
    SetBevelOuter(TBevelCut::bvRaised);
    CancelOp = false;
    cancelFlag = false;
    OnClick = [this](TObject*) { Hide(); };
    setmax(maximum);
    capt_ = title;
    auto hide = [this](TObject*) { Hide(); };

    title_ = new TLabel(this);
    title_->SetParent(this);
    title_->SetLeft(5);
    title_->SetTop(5);
    title_->SetCaption(title);
    title_->OnClick = hide;

    second_ = new TLabel(this);
    second_->SetParent(this);
    second_->SetBounds(5, title_->Top() + title_->Height() - 2, second_->Width(), second_->Height());
    second_->SetCaption("");
    second_->OnClick = hide;

    frame_ = new tnvpanel(this);
    frame_->SetParent(this);
    frame_->SetBounds(40, title_->Top() + title_->Height() + 1, 300, 22);
    frame_->SetBevelOuter(TBevelCut::bvLowered);
    frame_->Effect = 8;
    frame_->SetBevelWidth(10);
    frame_->OnClick = hide;

    back_ = new tnvpanel(this);
    back_->SetParent(frame_);
    back_->SetColor(clBlack);
    back_->SetBevelOuter(TBevelCut::bvNone);
    back_->SetAlign(TAlign::alClient);
    back_->OnClick = hide;

    bar_ = new tnvpanel(this);
    bar_->SetParent(back_);
    bar_->SetColor(clLime);
    bar_->SetBevelOuter(TBevelCut::bvNone);
    bar_->SetAlign(TAlign::alLeft);
    bar_->SetWidth(0);
    bar_->OnClick = hide;

    SetHeight(frame_->Top() + frame_->Height() + 5);

    cancel_ = new tnvspeedbut(this);
    cancel_->SetParent(this);
    cancel_->SetCaption("cancel");
    cancel_->SetBounds(Width() - 50, title_->Top(), 45, 25);
    cancel_->OnClick = [this](TObject*) { cancelClick(); };
    cancel_->SetVisible(showCancel);

    // Needs the height set above, and the count before this panel is added: the first panel sits
    // at 6, the third at two heights plus 6.
    SetTop(liveCount * Height() + 6);
    ++liveCount;
    SetLeft(7);
    Show();
    Repaint();
}

tNVProgress::~tNVProgress() { --liveCount; }

// At least 1, because setpos divides by it.
void tNVProgress::setmax(int v) { max_ = v < 1 ? 1 : v; }

// Read from the frame each time, so it follows squash: 300 - 2 * 10 = 280 before it.
int tNVProgress::FullWidth() const { return frame_->Width() - 2 * frame_->BevelWidth(); }

int tNVProgress::BarWidth() const { return bar_->Width(); }

void tNVProgress::cancelClick() {
    SetColor(clRed);
    cancelFlag = true;
    CancelOp = true;
}

void tNVProgress::setpos(int v) {
    const double now = Now();
    Show();
    pos_ = v;
    // Time in eighths of a second, cut to a whole number: 0.1 s gives 0 and returns, 0.125 s gives
    // 1 and redraws.
    if (lastRedraw != 0 && Trunc(std::fabs(now - lastRedraw) * 8) < 1) return;
    lastRedraw = now;
    const int w = FullWidth();
    // With a full width of 280 and a maximum of 200, position 50 gives 70. Positions past the
    // maximum show a full bar.
    bar_->SetWidth(v > max_ ? w : static_cast<int>(Round(static_cast<double>(w) * v / max_)));
    // Must run before the flag is read below, so a click waiting in the queue counts at this very
    // step.
    if (cancel_->Visible() && HaveApplication()) Application().ProcessMessages();
    CancelOp = cancelFlag;
}

void tNVProgress::setcapt(const std::string& t) {
    const double now = Now();
    // A title that comes within a quarter second of the last one is dropped, and capt_ keeps the
    // old text.
    if (lastTitle != 0 && Trunc(std::fabs(now - lastTitle) * 4) < 1) return;
    lastTitle = now;
    capt_ = t;
    title_->SetCaption(t);
    if (Parent()) Parent()->Repaint();
}

void tNVProgress::squash() {
    title_->Hide();
    second_->Hide();
    frame_->SetAlign(TAlign::alClient);
    frame_->SetBevelWidth(5);
}

}  // namespace orv
