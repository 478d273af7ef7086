#pragma once
// The GIF animation painter: shows the frames of a picture one after another
// with their delays, disposal methods, transparency and looping.
//
// A painter runs on the user-interface thread. A "threaded" one (goThreaded)
// paints its first frame at once and every later one from a one-shot timer
// of the installed scheduler; another runs to its end inside the call that
// starts it, waiting between frames while events are handled. The frames are
// composed in a buffer of the target's size (what is shown), kept beside the
// state the next frame builds on, so that every disposal method is exact:
// 0 and 1 leave the frame, 2 gives its area back to the background, 3 to
// what was there before it; the undefined methods 4 to 7 act as 1.
//
// The painter belongs to its picture; it paints either into the picture
// bitmap (and tells the picture's OnChange) or onto a canvas, which it
// watches and stops drawing on when the canvas is gone.

#include <cstdint>
#include <memory>

#include "imaging/NVGif.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Scheduler.h"
#include "platform/base/Types.h"

namespace orv {

namespace NVGif {
/// Milliseconds per delay unit of the file (hundredths of a second).
constexpr int MsPerDelayUnit = 10;
/// The delay of frames without one (or with 0), in units.
constexpr int DefaultDelay = 10;
/// Shorter delays are raised to this many units.
constexpr int MinimumDelay = 3;
/// Longer delays are cut to this many units when the painter is not timed.
constexpr int MaximumDelay = 1000;
}  // namespace NVGif

class TGIFPainter : public TObject {
public:
    /// `canvas` nullptr: paint into the picture bitmap. The background is the
    /// picture's Backdrop, else the window colour when the file has no global
    /// map, else the header's background colour.
    TGIFPainter(TNVGifImage* picture, TCanvas* canvas, const TRect& r, uint16_t options, TGIFPainter** reference);
    ~TGIFPainter() override;
    TGIFPainter(const TGIFPainter&) = delete;
    TGIFPainter& operator=(const TGIFPainter&) = delete;

    /// Starts the painting run: a threaded painter paints its first frame and
    /// sets its timer; another paints the whole run before returning.
    void Execute();
    /// Tells the painter to stop: its timer goes, nothing more is painted or
    /// raised, the reference is cleared.
    void Stop();
    /// The picture is going: the painter stops and forgets it.
    void Detach();

    bool Terminated() const { return terminated_; }
    /// The run is over (ended or stopped).
    bool Finished() const { return finished_; }
    /// A handler of the painter is running.
    bool Busy() const { return busy_ > 0; }
    bool Threaded() const { return (options_ & goThreaded) != 0; }
    TNVGifImage* Picture() const { return picture_; }
    /// The canvas painted on, or nullptr for the picture bitmap (also once
    /// the canvas is gone).
    TCanvas* Canvas() const { return canvasAlive() ? canvas_ : nullptr; }
    const TRect& Rect() const { return rect_; }
    uint16_t Options() const { return options_; }
    int Speed() const { return speed_; }
    /// Disposal method of the frame painted last and of the one before.
    int Disposal() const { return disposal_; }
    int PreviousDisposal() const { return previousDisposal_; }
    /// What the painter shows: the target rectangle's picture.
    const TBitmap& Shown() const { return shown_; }
    /// The interval the timer was set to last, ms (-1 before any).
    int LastInterval() const { return lastInterval_; }
    /// The loop count of the run (-1 endless).
    int LoopCount() const { return loopCount_; }

    /// The frame being shown, -1 when not painting. OnFramePainted may set
    /// it to go on with another frame.
    int ActiveFrame = -1;
    TGIFPainterEvent OnPaintStart, OnFramePaint, OnFramePainted, OnLoopStart, OnPaintEnd;

private:
    friend class TNVGifImage;
    enum class Phase { PassStart, FrameStart, FramePaint, PassEnd };
    /// Steps the run from the current phase until it waits or ends.
    void run();
    /// The wait before a frame, ms; -1 for a wait without end.
    int frameWait() const;
    void paintFrame(const TGIFSubImage& frame, int disposal);
    /// Gives the frame's area back to the background (or to the backup of
    /// what was under the picture, when transparent).
    void clearArea(const TGIFSubImage& frame);
    void show();
    /// Raises an event; false when the painter or its picture went meanwhile
    /// or it was told to stop.
    bool raise(const TGIFPainterEvent& ev);
    void finish(bool quietly);
    bool canvasAlive() const { return canvas_ && !canvasWatch_.expired(); }
    void timerFired();

    TNVGifImage* picture_;
    TCanvas* canvas_;
    std::weak_ptr<const void> canvasWatch_;
    TRect rect_;
    uint16_t options_;
    int speed_;
    TGIFPainter** reference_;
    TColor background_ = clWhite;
    int disposal_ = 1, previousDisposal_ = 1;
    TBitmap base_;    ///< the picture the next frame builds on
    TBitmap shown_;   ///< what is shown
    TBitmap backup_;  ///< what was under the picture when painting began
    bool terminated_ = false, finished_ = false, painted_ = false, loopSeen_ = false;
    int busy_ = 0;
    int loopCount_ = 1, startFrame_ = 0, delay_ = 0;
    int64_t waitStarted_ = 0, waitLength_ = 0, overrun_ = 0;
    int lastInterval_ = -1;
    Phase phase_ = Phase::PassStart;
    std::unique_ptr<IOneShotTimer> timer_;
    TLifetime life_;
};

namespace NVGif {
/// Draws the frame onto a 24-bit bitmap as TGIFSubImage::Draw draws it onto
/// a canvas with the target rectangle `r`: scaled from the logical screen
/// onto `r` (nearest pixel), or with `tile` in copies repeated every picture
/// width and height; `transparent` leaves the masked pixels as they are.
/// Drawing is clipped to the bitmap.
void DrawFrameOnto(TBitmap& target, const TGIFSubImage& frame, const TRect& r, bool tile, bool transparent);
/// Copies `source` (8-bit) through `mask` (1-bit, 1 = leave the target) into
/// `dest` of the canvas, stretched; without a mask a plain stretch.
void MaskedStretchBlt(TCanvas& canvas, const TRect& dest, const TBitmap& source, const TBitmap* mask);
}  // namespace NVGif

}  // namespace orv
