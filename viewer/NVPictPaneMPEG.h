#pragma once
// tnvPictPaneMPEG: the pane of movie and sound-media items ("mpeg"). It
// plays the file through the platform's media player in frames, shows the
// movie on its title panel, and runs a step timer that reports the
// position as "frame %d of %d" through OnNotify, steps frame by frame at
// the slow and fast speeds, stops at the stop frame and, for a sound
// during automatic play, clears the item when it has ended. The movie
// controls reach it through OnPlayInterrupt (the environment's
// play-interrupt event while its controller is current).
//
// The speed values and the tick counter are shared by every movie pane.
// The item's sizes record keeps the start and stop frames (0: from the
// beginning, to the end).

#include <functional>
#include <string>

#include "viewer/NVPictPane.h"

namespace orv {

class TLabel;
class TMediaPlayer;
class TPanel;
class TTimer;

/// (sender, position, playing): the split request to the controller.
using tMPevent1 = std::function<void(TObject* sender, int posn, bool playing)>;

class tnvPictPaneMPEG : public tnvPictPane {
public:
    /// A hidden 320 x 240 pane with its title panel ("Movie - " + name),
    /// its media player (hidden, the title panel as display), its stopped
    /// step timer and its hidden error label.
    tnvPictPaneMPEG(tNVEnvironment* env, const std::string& name, TWinControl* owner);
    ~tnvPictPaneMPEG() override;

    /// The file was opened and has a length.
    bool LoadedOk = false;
    tMPevent1 OnSplit;

    void BringForward() override;
    /// Opens the file; the pane takes the movie's size. A file the player
    /// cannot open leaves "name - can't load file " over the whole pane.
    void LoadFile(const std::string& filename, const std::string& caption, int a, int b) override;
    /// The base drawing, then the player's display and its start and end
    /// frames from the sizes.
    void redraw() override;
    void Redraw() { redraw(); }
    /// Starts playing; true when the player took the command.
    bool Go() override;
    /// The play commands: 0 first frame, 1 back, 2 on, 3 last frame, 4 play,
    /// 5 tag start, 6 tag stop, 7 stop, 8 split, 9 close, -1 to -100 per
    /// cent of the movie, 10 and above speed (code - 10).
    void OnPlayInterrupt(TObject* sender, int code, bool extra) override;
    /// Speed presets 1 to 5 (3 normal, then play); others keep the values.
    void SetSpeed(int n);
    /// One tick of the step timer (also run at once by the play commands).
    void StepTick();
    /// Shows the title panel and resets the sizes to the pane's size.
    void LoadFromFile();

    TMediaPlayer* Player() const { return player_; }
    TPanel* TitlePanel() const { return title_; }
    TLabel* ErrorLabel() const { return error_; }
    TTimer* StepTimer() const { return timer_; }
    bool Playing() const { return playing_; }
    int LastError() const { return lasterror_; }

    /// The values shared by every movie pane.
    struct Stepping {
        int ticksPerStep = 1;
        int framesPerStep = 0;  ///< 0: the player plays by itself
        int tickCounter = 0;
        int interval = 10;
    };
    static Stepping& Shared();

private:
    void log(const std::string& text) const;
    int startFrame() const;
    int stopFrame() const;
    void setStartFrame(int v);
    void setStopFrame(int v);
    void newSize();
    TPanel* title_ = nullptr;
    TMediaPlayer* player_ = nullptr;
    TTimer* timer_ = nullptr;
    TLabel* error_ = nullptr;
    bool playing_ = false;
    int lasterror_ = 0;
};

/// Registers the movie pane for the "mpeg" class.
void RegisterMoviePane();

}  // namespace orv
