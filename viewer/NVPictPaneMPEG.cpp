/*
 * Plays a movie or sound through the platform's media player and reports its progress to the
 * owner. LoadFile decides LoadedOk, which gates Go, the numbered commands in OnPlayInterrupt and
 * the ticks. The commands move or start the player, and many end in StepTick, which reads the
 * position, reports it through OnNotify and switches the timer off once playing has ended. redraw
 * passes the display rectangle and the stored frame range to the player. Play, OnSplit and
 * OnNotify may destroy the pane, so a Watch token is checked after them before any member is used
 * again.
 */
#include "viewer/NVPictPaneMPEG.h"

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/NVSizes.h"
#include "platform/base/Dialogs.h"
#include "platform/base/Format.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/MediaPlayer.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Timer.h"

namespace orv {

namespace {

constexpr TColor kLime = 0x00FF00;
constexpr int kRequestClearOthers = 11;

}  // namespace

// The record is made at the first call and lives until the program ends, so a new pane steps at
// the speed last chosen in another one.
tnvPictPaneMPEG::Stepping& tnvPictPaneMPEG::Shared() {
    static Stepping s;
    return s;
}

tnvPictPaneMPEG::tnvPictPaneMPEG(tNVEnvironment* e, const std::string& n, TWinControl* owner)
    : tnvPictPane(e, n, owner, true) {
    bg->Show();
    SetBounds(Left(), Top(), 320, 240);
    playing_ = false;

    title_ = new TPanel(bg);
    title_->SetParent(bg);
    title_->SetEnabled(true);
    WireMouse(title_);
    title_->SetBounds(0, 0, 320, 240);
    title_->SetBevelOuter(TBevelCut::bvNone);
    title_->SetCaption("Movie - " + n);
    title_->Font.Color = kLime;
    pic = title_;

    player_ = new TMediaPlayer(this);
    player_->SetDisplay(title_);
    player_->Wait = true;

    timer_ = new TTimer(this);
    // The timer stays off until a play command: with no file loaded StepTick returns at its first
    // test and would not switch it off.
    timer_->SetEnabled(false);
    timer_->SetInterval(10);
    timer_->OnTimer = [this](TObject*) { StepTick(); };

    Hide();

    error_ = new TLabel(bg);
    error_->SetParent(bg);
    error_->SetAlign(TAlign::alClient);
    error_->SetWordWrap(true);
    error_->SetAutoSize(true);
    WireMouse(error_);
    error_->Hide();
}

// The timer is stopped first so that no tick can reach the player while it is being deleted. The
// item's Playing flag is cleared here too, as it would otherwise stay set after the pane has gone.
tnvPictPaneMPEG::~tnvPictPaneMPEG() {
    timer_->SetEnabled(false);
    delete player_;
    player_ = nullptr;
    delete error_;
    error_ = nullptr;
    delete timer_;
    timer_ = nullptr;
    if (playitem) playitem->Playing = false;
}

void tnvPictPaneMPEG::log(const std::string& text) const {
    if (env) env->Diag(text);
}

// Without a sizes record both frames read as 0, which means the whole movie, and the setters drop
// their value.
int tnvPictPaneMPEG::startFrame() const { return Sizes ? Sizes->startpos : 0; }
int tnvPictPaneMPEG::stopFrame() const { return Sizes ? Sizes->endpos : 0; }
void tnvPictPaneMPEG::setStartFrame(int v) {
    if (Sizes) Sizes->startpos = v;
}
void tnvPictPaneMPEG::setStopFrame(int v) {
    if (Sizes) Sizes->endpos = v;
}

// Reports a changed frame range. The flag is true here, while LoadFromFile passes false after
// resetting the sizes.
void tnvPictPaneMPEG::newSize() {
    if (OnNewSize) OnNewSize(true, "");
}

void tnvPictPaneMPEG::BringForward() { tnvPictPane::BringForward(); }

void tnvPictPaneMPEG::LoadFile(const std::string& filename, const std::string& caption, int a, int b) {
    (void)caption;
    (void)a;
    (void)b;
    scale = 1;
    // This strip size remains when the player cannot draw in a window or the file does not open;
    // otherwise the movie's own size replaces it below.
    SetBounds(Left(), Top(), 450, 40);
    soundmedia = playitem && playitem->IsSoundMedia();
    try {
        player_->FileName = filename;
        player_->Open();
        if (player_->CanDrawInWindow()) {
            const TRect r = player_->DisplayRect();
            SetBounds(Left(), Top(), r.Width(), r.Height());
        }
        LoadedOk = true;
    } catch (const std::exception&) {
        LoadedOk = false;
        log(name + " won't load");
        bg->SetAlign(TAlign::alClient);
        title_->SetAlign(TAlign::alClient);
        title_->SetCaption(name + " - can't load file ");
    }
    // A file that opens but has no length counts as not loaded, so Go only shows the pane and the
    // play commands do nothing.
    if (player_->Length() == 0) LoadedOk = false;
    if (LoadedOk && soundmedia) title_->SetCaption(TitleText().empty() ? name : TitleText());
    title_->SetBounds(0, 0, title_->Width(), title_->Height());
    SetBounds(0, 0, Width(), Height());
}

void tnvPictPaneMPEG::redraw() {
    tnvPictPane::redraw();
    // A movie shows its item's caption over the picture (a sound has none).
    if (mylabel) {
        const std::string caption = playitem ? playitem->Caption : std::string();
        if (!soundmedia && !thumb && LoadedOk && env && Sizes && !caption.empty()) {
            tNVCaptionStyle style;
            LayCaptionLabel(caption, style);
            // Nothing draws an embossed or see-through caption into a movie:
            // the label shows it (see-through stays so over the picture).
            mylabel->Show();
        } else {
            mylabel->Hide();
        }
    }
    // The movie fills the inner panel (a failed load has it aligned there).
    if (LoadedOk && bg) title_->SetBounds(0, 0, bg->ClientWidth(), bg->ClientHeight());
    title_->SetColor(bg->Color());
    player_->SetDisplayRect(Rect(0, 0, title_->Width(), title_->Height()));
    const int s = startFrame();
    if (s != 0) player_->SetStartPos(s);
    // A stop frame before the start frame is moved up to it: start 120 with stop 100 gives stop
    // 120. A stop of 0 is left alone because it means the end of the movie.
    if (s > stopFrame() && stopFrame() >= 1) setStopFrame(s);
    if (stopFrame() != 0) {
        if (stopFrame() < player_->Length())
            player_->SetEndPos(stopFrame());
        else
            setStopFrame(0);
    }
}

bool tnvPictPaneMPEG::Go() {
    if (!LoadedOk) {
        Show();
        return false;
    }
    // Command 4 may run an event loop inside the player, in which this pane can be deleted.
    auto life = Watch();
    OnPlayInterrupt(this, 4, false);
    if (life.expired()) return false;
    timer_->SetEnabled(true);
    log(name + Format(" return code %d", {lasterror_}));
    if (soundmedia && playitem) playitem->Playing = true;
    // The result is the error of the last Play. At a stepped speed Play is not called, so the
    // value from before is returned, 0 in a new pane.
    return lasterror_ == 0;
}

void tnvPictPaneMPEG::OnPlayInterrupt(TObject* sender, int code, bool extra) {
    (void)sender;
    (void)extra;
    // Every command, stop and close included, is ignored until a file has loaded. Close clears
    // LoadedOk, so after it only a new LoadFile brings the commands back.
    if (!LoadedOk) return;
    player_->Wait = true;
    switch (code) {
        case 0:
            player_->Rewind();
            player_->SetPosition(1);
            StepTick();
            return;
        case 1: {
            const int p = player_->Position();
            player_->Back();
            // If the player did not land on the previous frame, the position is set directly: when
            // Back leaves it at 50, it becomes 49. Command 2 does the same forwards.
            if (player_->Position() != p - 1) player_->SetPosition(player_->Position() - 1);
            StepTick();
            return;
        }
        case 2: {
            const int p = player_->Position();
            player_->Step();
            if (player_->Position() != p + 1) player_->SetPosition(player_->Position() + 1);
            StepTick();
            return;
        }
        case 3:
            player_->SeekToEnd();
            StepTick();
            return;
        case 4: {
            if (player_->Position() < startFrame()) player_->SetPosition(startFrame());
            // Playing starts inside the tagged range. With start 100 and stop 200, a position of
            // 40 or of 200 goes to 100, so playing again after the end repeats the range.
            if (stopFrame() > 0 && player_->Position() >= stopFrame()) player_->SetPosition(startFrame());
            playing_ = true;
            // With 0 frames per step the player runs by itself and the ticks only watch it;
            // otherwise Play is not called and the ticks move the position.
            if (Shared().framesPerStep == 0) {
                if (soundmedia && env) env->Request(this, kRequestClearOthers);
                // The player may wait for the file in a local event loop:
                // the step timer starts once it has answered, so that no
                // tick finds it not yet playing.
                auto life = Watch();
                player_->Play();
                if (life.expired()) return;
                timer_->SetEnabled(true);
                lasterror_ = player_->Error();
                if (lasterror_ != 0) {
                    error_->SetCaption(name + " - " + player_->ErrorMessage());
                    error_->Show();
                    playing_ = false;
                } else {
                    error_->Hide();
                }
            } else {
                timer_->SetEnabled(true);
            }
            return;
        }
        case 5: {
            const int p = player_->Position();
            player_->SetStartPos(p);
            // Frame 1 is stored as 0, the mark for the beginning. A start set after the stop pulls
            // the stop along: tagging 300 with stop 200 makes both 300.
            setStartFrame(p == 1 ? 0 : p);
            if (stopFrame() > 0 && stopFrame() < startFrame()) setStopFrame(startFrame());
            newSize();
            StepTick();
            return;
        }
        case 6: {
            const int p = player_->Position();
            player_->SetEndPos(p);
            setStopFrame(p == player_->Length() ? 0 : p);
            // A stop frame of 0 plays to the end, which is never before the
            // start frame.
            if (stopFrame() > 0 && stopFrame() < startFrame()) setStartFrame(stopFrame());
            newSize();
            StepTick();
            return;
        }
        case 7:
            // The timer is left on, so that a later tick can report the position reached and then
            // switch it off.
            playing_ = false;
            if (player_->Mode() == TMPModes::mpPlaying) player_->Stop();
            return;
        case 8: {
            if (!OnSplit) return;
            const int p = player_->Position();
            // At the first or last frame one part of the split would be empty, so it is refused
            // before the stop frame is changed.
            if (p <= 1 || p == player_->Length()) {
                ShowMessage("The movie needs to be somewhere between the beginning and the end to split.");
                return;
            }
            setStopFrame(p);
            if (startFrame() > stopFrame()) setStartFrame(stopFrame());
            newSize();
            auto life = Watch();
            OnSplit(this, p, player_->Mode() == TMPModes::mpPlaying);
            if (life.expired()) return;
            StepTick();
            return;
        }
        case 9:
            timer_->SetEnabled(false);
            playing_ = false;
            player_->Stop();
            LoadedOk = false;
            return;
        default:
            break;
    }
    if (code < 0) {
        // The negated code is a percentage of the length: -25 in a movie of 800 frames goes to
        // frame 200.
        player_->SetPosition(static_cast<int>(Round(player_->Length() * (-static_cast<double>(code)) / 100.0)));
        StepTick();
    } else if (code >= 10) {
        SetSpeed(code - 10);
    }
}

// At the 10 ms interval, preset 1 moves one frame every four ticks, about 25 frames a second, and
// preset 2 twice as many; presets 4 and 5 skip 4 or 8 frames a tick. Preset 3 hands the movement
// back to the player, which therefore has to be started again through command 4.
void tnvPictPaneMPEG::SetSpeed(int n) {
    Stepping& s = Shared();
    switch (n) {
        case 1: s.ticksPerStep = 4; s.framesPerStep = 1; break;
        case 2: s.ticksPerStep = 2; s.framesPerStep = 1; break;
        case 3: s.ticksPerStep = 1; s.framesPerStep = 0; break;
        case 4: s.ticksPerStep = 1; s.framesPerStep = 4; break;
        case 5: s.ticksPerStep = 1; s.framesPerStep = 8; break;
        default: break;
    }
    s.interval = 10;
    timer_->SetInterval(s.interval);
    if (n == 3) OnPlayInterrupt(this, 4, false);
}

void tnvPictPaneMPEG::StepTick() {
    if (!OnNotify || !LoadedOk) return;
    Stepping& s = Shared();
    // The counter is shared, so ticks of other running panes and direct calls from the commands
    // add to it as well.
    if (++s.tickCounter < s.ticksPerStep) return;
    s.tickCounter = 0;
    // At normal speed the player's mode tells whether it still plays; at a stepped speed playing_
    // is just what the commands set.
    if (s.framesPerStep == 0) playing_ = player_->Mode() == TMPModes::mpPlaying;
    int end = stopFrame() != 0 ? stopFrame() : player_->Length();
    int len = player_->Length();
    int pos = player_->Position();
    // A length of 0 would divide by zero in the percentage below. Setting all three to 1 leads to
    // the branch that reports 100 instead.
    if (len == 0) len = pos = end = 1;
    const std::string status = Format("frame %d of %d", {pos, len});
    if (soundmedia && playitem) playitem->Playing = playing_;
    auto life = Watch();
    if (end > pos) {
        if (s.framesPerStep >= 1 && playing_) player_->SetPosition(player_->Position() + s.framesPerStep);
        // The percentage uses the position after the step, the status text the one before: at
        // frame 100 of 400 with 4 frames a step, it reports 26 with "frame 100 of 400".
        OnNotify(this, static_cast<int>(Round(player_->Position() * 100.0 / len)), status, playing_);
        if (life.expired()) return;
    } else {
        if (playing_) {
            log(name + " passed end");
            player_->Stop();
            playing_ = false;
        }
        OnNotify(this, 100, status, false);
        if (life.expired()) return;
        timer_->SetEnabled(false);
        if (soundmedia && env && env->Autorun && env->DontQueue && env->SkipIfBusy && env->QueueBg) {
            // Clear comes last and returns at once, because the pane may not exist afterwards.
            Clear();
            return;
        }
    }
    if (!playing_) timer_->SetEnabled(false);
}

void tnvPictPaneMPEG::LoadFromFile() {
    title_->Show();
    // The reset takes the pane's present size, so the file has to be loaded first for the movie's
    // size to be recorded.
    if (Sizes) Sizes->Reset(Width(), Height());
    if (OnNewSize) OnNewSize(false, "");
}

void RegisterMoviePane() {
    RegisterPaneClass("mpeg", [](tNVEnvironment* env, const std::string& name, TWinControl* owner) -> tnvPictPane* {
        return new tnvPictPaneMPEG(env, name, owner);
    });
}

}  // namespace orv
