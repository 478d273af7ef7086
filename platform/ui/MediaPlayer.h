#pragma once
// TMediaPlayer: plays a movie or a sound file in frames, showing a movie's
// pictures in a display control. Movies and wave sounds play through Qt
// Multimedia (the FFmpeg back end unless QT_MEDIA_BACKEND says otherwise);
// MIDI files play as the sound FluidSynth renders from them.
//
// Positions are frames counted from 1 (the first picture) to Length (the
// last). A movie's frames follow its video stream's frame rate from the
// first frame's start time; a sound has SoundFramesPerSecond frames a
// second. While the player is stopped, every seek shows exactly the frame
// asked for; while it plays, Position follows the picture shown (or, for a
// sound, the time heard).
//
// Sound goes to an audio output only when the system has a sound device: a
// movie then plays silently, and a sound refuses to play (Error() is not 0).
// Commands that wait for the player (opening, playing) give up after
// WaitLimitMs, so a player that never answers cannot hang the program.

#include <memory>
#include <string>

#include <QImage>

#include "platform/base/Types.h"
#include "platform/ui/Component.h"
#include "platform/ui/MovieFile.h"

namespace orv {

class TWinControl;

enum class TMPModes { mpNotReady, mpStopped, mpPlaying, mpRecording, mpSeeking, mpPaused, mpOpen };

class TMediaPlayer : public TComponent {
public:
    explicit TMediaPlayer(TComponent* owner = nullptr);
    ~TMediaPlayer() override;

    /// Frames a second of a sound (a sound has no frames of its own).
    static constexpr int SoundFramesPerSecond = 25;
    /// The longest any waiting command waits for the player.
    static inline int WaitLimitMs = 5000;
    /// The longest MIDI file rendered, in seconds of sound, and the longest
    /// its rendering may take, in milliseconds.
    static inline int MidiLimitSeconds = 1800;
    static inline int MidiRenderLimitMs = 10000;
    /// True when the system has a sound device to play on.
    static bool SoundDeviceAvailable();

    std::string FileName;
    /// Kept for the callers that set it; every command settles before it
    /// returns (at most WaitLimitMs).
    bool Wait = true;

    /// Opens FileName (closing what was open). Raises EMCIDeviceError when
    /// the file is missing, is no movie, sound or MIDI file, or has nothing
    /// to play. A movie shows its first frame; the display rectangle becomes
    /// the movie's own size.
    void Open();
    /// Stops and lets the file go; nothing is open afterwards.
    void Close();
    bool IsOpen() const { return open_; }
    /// True when the device draws into a window (a movie).
    bool CanDrawInWindow() const { return open_ && info_.hasVideo; }
    /// True for an open file without pictures.
    bool IsSound() const { return open_ && !info_.hasVideo; }
    /// What the file holds (valid while open).
    const ui::TMovieInfo& Info() const { return info_; }

    /// The control the pictures are shown on (not owned; nullptr: none).
    TWinControl* Display() const { return display_; }
    void SetDisplay(TWinControl* d);
    /// Where in the display the pictures are drawn, stretched to it.
    TRect DisplayRect() const { return displayRect_; }
    void SetDisplayRect(const TRect& r);

    /// Frames in the file; 0 when nothing is open.
    int Length() const { return open_ ? length_ : 0; }
    /// The current frame (1 to Length); 0 when nothing is open.
    int Position() const;
    /// Seeks to frame `p`, clamped into 1 to Length; stops playing first.
    void SetPosition(int p);
    /// The frame the next Play starts from (0: from the position); Play
    /// uses it once.
    int StartPos() const { return startPos_; }
    void SetStartPos(int p) { startPos_ = p; }
    /// The frame playing stops at (0: the end).
    int EndPos() const { return endPos_; }
    void SetEndPos(int p) { endPos_ = p; }
    TMPModes Mode() const;

    /// Plays from StartPos (when set) or the position. Sets Error().
    void Play();
    /// Stops where it is; the picture stays.
    void Stop();
    /// One frame on and one frame back, stopping first.
    void Step();
    void Back();
    /// To the first frame and to the last.
    void Rewind();
    void SeekToEnd();

    /// 0 when the last command succeeded, else a code of ours.
    int Error() const { return error_; }
    /// What went wrong with the last command ("" after success).
    std::string ErrorMessage() const { return errorText_; }

    /// The picture the display shows (null for a sound or nothing open).
    const QImage& ShownFrame() const { return shown_; }

    /// Error codes.
    enum : int { errNone = 0, errNotOpen = 1, errNoSoundDevice = 2, errCannotPlay = 3, errTimedOut = 4 };

private:
    struct Backend;
    void showFrame(int p);
    void setShown(QImage img);
    void pauseAt(int p);
    bool ensureBackend();
    void clearError();
    void fail(int code, const std::string& text);
    int64_t msOf(int p) const;
    int frameOfMs(int64_t ms) const;

    std::unique_ptr<Backend> be_;
    std::unique_ptr<ui::TMovieFile> file_;
    ui::TMovieInfo info_;
    std::string midiWav_;  ///< the rendered sound of a MIDI file (removed on close)
    TWinControl* display_ = nullptr;
    TRect displayRect_{0, 0, 0, 0};
    QImage shown_;
    bool open_ = false;
    bool playing_ = false;
    int length_ = 0;
    int pos_ = 0;
    int startPos_ = 0;
    int endPos_ = 0;
    int showFrom_ = 0;  ///< while playing, pictures before this frame are not shown
    int error_ = 0;
    std::string errorText_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orv
