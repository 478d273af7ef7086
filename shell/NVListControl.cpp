/*
 * Runs an autoplay show by turning button codes, speed changes and progress reports into steps
 * sent through OnPlay. Direction and looping are kept in the shared environment, where code() and
 * StatusText read them afresh. start() marks the show active and asks for the first step but
 * leaves the timer alone: OnNotify starts it once the watched item reports enough progress. tick()
 * then takes the step and leaves the clock stopped until the next report. The play control, the
 * callbacks and the navigator are told together of each change of speed or light.
 */
#include "shell/NVListControl.h"

#include "collection/NVPlayItem.h"
#include "collection/NVPlayItemKinds.h"
#include "controls/NVButtonGroup.h"
#include "shell/NVBigNav.h"
#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"
#include "shell/NVListMan.h"
#include "viewer/NVPlayControl.h"

namespace orv {

namespace {

constexpr TColor kGreen = 0x00FF00;
constexpr TColor kRed = 0x0000FF;
constexpr int kMoveOnNow = 100;

}  // namespace

tNVListControl::tNVListControl(TComponent* owner, bool ownsEnvironment, tNVEnvironment* env)
    : tNVCoveredPanel(owner), env_(env), ownsEnv_(ownsEnvironment), timer_(std::make_unique<TTimer>()) {
    timer_->SetEnabled(false);
    timer_->OnTimer = [this](TObject*) { tick(); };
    SetHeight(24);
    SetCaption("");

    fullScreen_ = new tnvspeedbut(this);
    fullScreen_->SetParent(this);
    fullScreen_->SetAlign(TAlign::alLeft);
    fullScreen_->SetWidth(90);
    fullScreen_->SetCaption("Full screen");
    fullScreen_->SetHint("Let the viewing area take upthe whole screen.");
    fullScreen_->OnClick = [this](TObject*) { env_->Request(this, reqsetmode); };

    auto* spacer = new TLabel(this);
    spacer->SetParent(this);
    spacer->SetAlign(TAlign::alLeft);
    spacer->SetWidth(4);
    spacer->SetCaption("");

    playSlot_ = new tnvpanel(this);
    playSlot_->SetParent(this);
    playSlot_->SetAlign(TAlign::alLeft);
    playSlot_->SetWidth(120);
    playSlot_->SetBevelOuter(TBevelCut::bvNone);
    playSlot_->SetCaption("");
    playControl_ = new tNVPlayControl(env_, true, playSlot_, nullptr);
    playControl_->SetAlign(TAlign::alClient);
    playControl_->onclicked = [this](int n, bool shift) { Clicked(n, shift); };
    playSlot_->SetWidth(playControl_->Width());

    slider_ = new tNVslider(this);
    slider_->SetAlign(TAlign::alLeft);
    slider_->SetWidth(80);
    slider_->setmin(0);
    slider_->setmax(10);
    slider_->setcap("Delay");
    slider_->setbgcap("Speed.");
    slider_->onchange = [this](TObject*, int n) { setspeed(n); };
    slider_->Hide();

    dirLoop_ = new tNVButtonGroup(this, {"Dir", "Loop"}, {}, nullptr, true, false);
    dirLoop_->SetAlign(TAlign::alLeft);
    dirLoop_->SetWidth(70);
    dirLoop_->Clicked = [this](int n) {
        if (n == 0) OnDirBut();
        if (n == 1) OnLoopBut();
    };
    dirLoop_->Hide();

    progPanel_ = new tnvpanel(this);
    progPanel_->SetParent(this);
    progPanel_->SetAlign(TAlign::alClient);
    progPanel_->SetBevelOuter(TBevelCut::bvNone);
    progPanel_->SetCaption("");
    status_ = new TLabel(progPanel_);
    status_->SetParent(progPanel_);
    status_->SetAlign(TAlign::alClient);
    status_->SetColor(clBlack);
    status_->Font.Color = clWhite;
    status_->SetLayout(TTextLayout::tlCenter);

    // Progress reports are matched against this pointer, so it has to follow the current item; the
    // assignment below covers the item that is current already.
    listener_ = env_->RegisterNotifyEvent([this](TObject*) { watched_ = env_->currentitem; });
    watched_ = env_->currentitem;
    setspeed(env_->replayspeed);
    loopLight();
}

tNVListControl::~tNVListControl() {
    // The listener captures this object and must not outlive it. AListcon is cleared only when it
    // points here, as another control may have taken its place.
    if (listener_ >= 0) env_->UnregisterNotifyEvent(listener_);
    if (env_->AListcon == this) env_->AListcon = nullptr;
}

int tNVListControl::DelayOf(int speed) {
    static constexpr int kHalfSeconds[] = {600, 240, 120, 60, 30, 15, 8, 4, 2, 1, 0};
    if (speed < 0 || speed > 10) return 500;
    // Speed 4 gives 30 * 500 = 15000 ms and speed 9 gives 500 ms. Speed 10 works out as 0 and is
    // raised to 5, so the timer gets no zero interval.
    const int ms = kHalfSeconds[speed] * 500;
    return ms == 0 ? 5 : ms;
}

// Turns the direction into the step number for OnPlay: Fwd 0 (forward) gives 2, 1 (reverse) gives
// 1 and 2 (random) gives 4. Another value counts as forward, as in StatusText.
int tNVListControl::code() const {
    switch (env_->Fwd) {
        case 1: return 1;
        case 2: return 4;
        default: return 2;
    }
}

std::string tNVListControl::StatusText() const {
    static const char* const kDirections[] = {"     Forward ", "     Reverse ", "     Random "};
    const int dir = env_->Fwd >= 0 && env_->Fwd <= 2 ? env_->Fwd : 0;
    return std::string("Autoplay status:   ") + (active_ ? "Active  " : "Idle    ") + " Speed = " +
           std::to_string(speed_) + kDirections[dir] + (env_->Loop ? "   Loop=on" : "   Loop=off");
}

void tNVListControl::showStatus() {
    status_->SetCaption(StatusText());
    if (playControl_) playControl_->updatestatus(speed_);
    if (OnPlayStatus) OnPlayStatus(speed_);
    if (Navigator) Navigator->updatestatus(speed_);
}

void tNVListControl::lights(TColor c) {
    if (playControl_) playControl_->setindcol(c);
    if (OnPlayLights) OnPlayLights(c);
    if (Navigator) Navigator->setindcol(c);
}

void tNVListControl::loopLight() { dirLoop_->SetIndCol(1, env_->Loop ? kGreen : kRed); }

void tNVListControl::Clicked(int n, bool shift) {
    switch (n) {
        case -1: showStatus(); return;
        case 0:
        case 1:
        case 3:
        case 4: {
            // Indexed by button code, so 3 sends step 2. The entry for 2 is a filler, since that
            // code goes to OnRunBut.
            static constexpr int kStep[] = {0, 1, -1, 2, 3};
            if (OnPlay) OnPlay(this, kStep[n], false, shift);
            return;
        }
        case 2: OnRunBut(); return;
        case 5: OnDirBut(); return;
        case 6:
        case 9: OnLoopBut(); return;
        default: break;
    }
    // Codes 20 to 30 choose speeds 0 to 10 and 35 to 37 choose directions 0 to 2: 24 means speed
    // 4, 36 means reverse.
    if (n >= 20 && n <= 30) {
        setspeed(n - 20);
    } else if (n >= 35 && n <= 37) {
        env_->Fwd = n - 35;
        showStatus();
    }
}

void tNVListControl::start() {
    if (ownsEnv_) {
        env_->Autorun = true;
        env_->ClearQueue();
    }
    // Set before the first OnPlay, because OnNotify does not start the clock while the control is
    // idle.
    active_ = true;
    showStatus();
    lights(kGreen);
    Repaint();
    if (!OnPlay) return;
    const int c = code();
    // The negated code goes out only when no item is part way through: a show stopped at progress
    // 40 sends just the look-ahead step, while 0 or 100 sends both.
    if (progress_ == 0 || progress_ == 100) OnPlay(this, -c, false, false);
    if (ownsEnv_) env_->Request(this, reqviewmode);
    OnPlay(this, c, true, false);
}

void tNVListControl::stop() {
    progress_ = 0;
    if (ownsEnv_) {
        env_->Autorun = false;
        env_->ClearQueue();
    }
    lights(kRed);
    active_ = false;
    timer_->SetEnabled(false);
    if (ownsEnv_) env_->Request(this, reqresetmode);
    showStatus();
}

void tNVListControl::OnRunBut() {
    if (!active_) {
        start();
        return;
    }
    // stop() sets the progress to 0; it is put back so that start() can tell whether an item was
    // part way through.
    const int kept = progress_;
    stop();
    progress_ = kept;
}

void tNVListControl::OnDirBut() {
    env_->Fwd = (env_->Fwd + 1) % 3;
    showStatus();
    if (active_ && OnPlay) OnPlay(this, code(), false, false);
}

void tNVListControl::OnLoopBut() {
    env_->Loop = !env_->Loop;
    loopLight();
    if (active_ && env_->Loop && OnPlay) OnPlay(this, code(), false, false);
    showStatus();
}

void tNVListControl::setspeed(int speed) {
    speed_ = speed;
    env_->replayspeed = speed;
    showStatus();
    delay_ = DelayOf(speed);
    timer_->SetInterval(delay_);
}

void tNVListControl::OnNotify(tNVPlayItem* item, int progress) {
    if (!item || item != watched_) return;
    progress_ = progress;
    if (!active_) return;
    const bool movie = item->TypeTag == "mpeg";
    auto* media = dynamic_cast<tNVPlayItemMPEG*>(item);
    const bool sound = (media && media->IsSoundMedia()) || dynamic_cast<tNVPlayItemRM*>(item) != nullptr;
    // Three cases skip the chosen delay: a movie or sound at 100, a sound at whatever progress
    // while DontQueue is set, and an item with AltSizesFlag at whatever progress.
    const bool now = (progress >= 100 && (movie || sound)) || (env_->DontQueue && sound) || item->AltSizesFlag;
    if (now) {
        progress_ = 0;
        timer_->SetInterval(kMoveOnNow);
        timer_->SetEnabled(true);
        return;
    }
    // A repeated report of 100 must not restart a running clock, or the delay would begin again
    // each time.
    if (progress < 100 || timer_->Enabled()) return;
    env_->Diag("start clock");
    timer_->SetInterval(delay_);
    timer_->SetEnabled(true);
}

void tNVListControl::tick() {
    timer_->SetEnabled(false);
    env_->Diag("ticked");
    // OnNotify may have left the short interval in place, so the chosen delay is put back.
    timer_->SetInterval(delay_);
    progress_ = 0;
    if (!OnPlay) return;
    env_->Diag("tick play");
    const int c = code();
    OnPlay(this, c, false, false);
    OnPlay(this, c, true, false);
}

void tNVListControl::clickcover(TObject* sender) {
    // Worked out at each click because the full-screen button may be hidden, and then only the
    // slider's width counts.
    maxcover = slider_->Width() + (fullScreen_->Visible() ? fullScreen_->Width() : 0);
    tNVCoveredPanel::clickcover(sender);
}

}  // namespace orv
