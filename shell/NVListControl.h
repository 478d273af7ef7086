#pragma once
// tNVListControl: the autoplay control in the status strip. It runs slide
// shows through the contents list at a chosen delay, forward, backward or at
// random, with or without looping, and waits for movies and sounds to end
// before moving on. Every step goes out through OnPlay.
//
// The step timer is one-shot in use: each tick stops it, and only the next
// progress report of the shown item starts it again.

#include <functional>
#include <memory>
#include <string>

#include "collection/NVEnvironment.h"
#include "controls/NVCoveredPanel.h"

namespace orv {

class TLabel;
class TTimer;
class tNVBigNav;
class tNVButtonGroup;
class tNVPlayControl;
class tNVslider;
class tnvspeedbut;

class tNVListControl : public tNVCoveredPanel, public tNVAutoPlayControl {
public:
    /// `ownsEnvironment`: starting and stopping also set the environment's
    /// autoplay flag, empty its background queue and send requests 13 and 11.
    tNVListControl(TComponent* owner, bool ownsEnvironment, tNVEnvironment* env);
    ~tNVListControl() override;

    /// (sender, n, look-ahead, shift): a step of the contents list.
    tlcevent1 OnPlay;
    /// The start/stop lights and the speed shown by the play controls.
    std::function<void(TColor)> OnPlayLights;
    std::function<void(int speed)> OnPlayStatus;
    /// The full-screen navigator, whose lights and speed follow this
    /// control's (not owned; may be nullptr).
    tNVBigNav* Navigator = nullptr;

    /// The play control's and the navigator's button codes.
    void Clicked(int n, bool shift);
    void start();
    void stop();
    /// Starts when idle, else stops (the progress is kept).
    void OnRunBut();
    void OnDirBut();
    void OnLoopBut();
    void setspeed(int speed);
    void OnNotify(tNVPlayItem* item, int progress) override;
    void clickcover(TObject* sender) override;

    /// The timer interval of a speed: 0 gives 300 s, 10 gives 5 ms, any
    /// other index outside 0..10 gives 500 ms.
    static int DelayOf(int speed);
    std::string StatusText() const;

    bool Active() const { return active_; }
    int Speed() const { return speed_; }
    int Delay() const { return delay_; }
    int Progress() const { return progress_; }
    TTimer& StepTimer() { return *timer_; }
    tnvspeedbut* FullScreenButton() const { return fullScreen_; }
    /// Where the play control goes (between the button and the status line).
    tnvpanel* PlaySlot() const { return playSlot_; }
    /// The play control with its options popup, in the play slot.
    tNVPlayControl* PlayControl() const { return playControl_; }
    tNVButtonGroup* DirLoopGroup() const { return dirLoop_; }
    tNVslider* SpeedSlider() const { return slider_; }
    TLabel* StatusLine() const { return status_; }

private:
    int code() const;
    void tick();
    void showStatus();
    void lights(TColor c);
    void loopLight();

    tNVEnvironment* env_;
    bool ownsEnv_;
    bool active_ = false;
    int speed_ = 4;
    int delay_ = 0;
    int progress_ = 0;
    TObject* watched_ = nullptr;
    int listener_ = -1;
    std::unique_ptr<TTimer> timer_;
    tnvspeedbut* fullScreen_ = nullptr;
    tnvpanel* playSlot_ = nullptr;
    tNVPlayControl* playControl_ = nullptr;
    tNVslider* slider_ = nullptr;
    tNVButtonGroup* dirLoop_ = nullptr;
    tnvpanel* progPanel_ = nullptr;
    TLabel* status_ = nullptr;
};

}  // namespace orv
