#pragma once
// tNVslider: the value control of the adjustment panels. A bar with an
// optional caption box and a "<" step button on the left, a track with an
// orange groove and a draggable thumb, and a ">" step button, a value box
// and an optional "Reset" button on the right. Every change is reported
// through onchange(sender, pos), then OnNewSize.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/nvspeedBut.h"
#include "platform/ui/Label.h"
#include "platform/ui/Timer.h"

namespace orv {

using tsliderevent = std::function<void(TObject* sender, int n)>;
using tsliderevent1 = std::function<void()>;

class tNVslider : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVslider(TComponent* owner);
    ~tNVslider() override;

    tsliderevent onchange;
    tsliderevent1 OnNewSize;
    /// A number the owner tells its sliders apart by.
    int tab = 0;
    /// Held step buttons report every repeat (true) or only at the release.
    bool continuous = true;
    /// Stored text; not shown.
    std::string caption;
    /// 0 shows pos as an integer; else pos / scale with two decimals.
    int scale = 0;

    int pos() const { return pos_; }
    int max() const { return max_; }
    int min() const { return min_; }
    int step() const { return step_; }
    int bigbut() const { return bigbut_; }
    const std::string& cap() const { return cap_; }
    /// Clamped to max, then to min; no event.
    void setpos(int v);
    /// Values below 1 are ignored; pos comes down to a lower max. No event.
    void setmax(int v);
    /// pos goes up to a higher min. No event.
    void setmin(int v);
    /// Accepted only from 1 to max div 2.
    void setstep(int v);
    /// 1: 20-pixel step buttons, above 1: 45; the reset button shows above 0.
    void setbigbut(int v);
    /// The caption box shows a non-empty text (an empty one leaves it as it is).
    void setcap(const std::string& text);

    void setlabs(bool valueBox, bool captionBox);
    /// The slider and both labels take the font, the labels in white.
    void setfont(const TFont& f);
    void setcolors(TColor colour, TColor fontColour, int fontSize);
    /// The step buttons show the bitmaps instead of "<" and ">".
    void setglyphs(const TBitmap& left, const TBitmap& right);
    /// Text on the track; clicking it pages like the track.
    void setbgcap(const std::string& text);
    std::string readbgcap() const;
    void killreset();
    /// Right and Left step (by 10 with Shift), Delete resets.
    void keydown(uint16_t& key, TShiftState shift);

    /// Parts, for owners and tests.
    tnvspeedbut* LeftButton() const { return left_; }
    tnvspeedbut* RightButton() const { return right_; }
    tnvspeedbut* ResetButton() const { return reset_; }
    tnvpanel* Track() const { return track_; }
    tnvpanel* Groove() const { return groove_; }
    tnvpanel* Thumb() const { return thumb_; }
    TLabel* ValueLabel() const { return valueLabel_; }
    TLabel* TrackLabel() const { return trackLabel_; }
    tnvpanel* CaptionBox() const { return capBox_; }
    tnvpanel* ValueBox() const { return valueBox_; }
    TTimer& RepeatTimer() { return *timer_; }

protected:
    void Resize() override;

private:
    void stepRoutine(TObject* sender);
    void trackPress(TObject* sender, int x);
    void placeThumb();
    void showValue();
    void valueFromThumb();
    void report();
    void reset();
    int freeTrack() const;

    int pos_ = 100, max_ = 255, min_ = 0, step_ = 10;
    int bigbut_ = 0;
    std::string cap_;
    bool shift_ = false;
    bool resetFlag_ = false;
    bool dragging_ = false;
    bool repeatingNow_ = false;
    int direction_ = 1;
    int dragX_ = 0, dragY_ = 0;
    TObject* repeatSource_ = nullptr;
    bool built_ = false;

    std::unique_ptr<TTimer> timer_;
    tnvspeedbut* left_ = nullptr;
    tnvspeedbut* right_ = nullptr;
    tnvspeedbut* reset_ = nullptr;
    tnvpanel* track_ = nullptr;
    tnvpanel* valueBox_ = nullptr;
    tnvpanel* capBox_ = nullptr;
    tnvpanel* thumb_ = nullptr;
    tnvpanel* groove_ = nullptr;
    TLabel* valueLabel_ = nullptr;
    TLabel* capLabel_ = nullptr;
    TLabel* trackLabel_ = nullptr;
};

}  // namespace orv
