#pragma once
// tNVPlayControl: a small bar of navigation buttons (first, previous,
// start/stop, next, last) and, for the autoplay owners, an "Options" button
// with a popup of autoplay settings (replay speed, direction, loop). It does
// nothing by itself: each press and menu choice goes to its owner as one
// integer through onclicked; the owner calls updatestatus and setindcol to
// show the settings and the running state.
//
// tNVmoviecontrol: the movie position control of the movie page. A frame
// mode play control, a position slider, a speed slider for text items and
// the "Tag start", "Tag stop" and "Split here" buttons for movies. Every
// request leaves through OnPlay; progress comes back through OnNotify.

#include <functional>
#include <string>

#include "controls/nvspeedBut.h"

namespace orv {

class TImageList;
class TLabel;
class TMenuItem;
class TPopupMenu;
class tNVButtonGroup;
class tNVEnvironment;
class tNVPlayItem;
class tNVslider;

/// (n, shiftkey): a button (0 to 4), -1 after the options popup opened, or
/// a menu entry's tag (7 to 9, 20 to 30, 35 to 37).
using tplaygroupevent = std::function<void(int n, bool shiftkey)>;
/// (sender, code, lookahead)
using tpcevent1 = std::function<void(TObject* sender, int n, bool lookahead)>;

/// The glyphs of the play controls (first, previous, play, next, last,
/// options), 20 by 20; made once, kept for the whole run.
TImageList* PlayControlImages();

class tNVPlayControl : public tnvpanel {
public:
    /// A 20-high bar on `owner` (also its parent). `withOptions`: the
    /// "Options" button, the play-list hints and fixed button widths (the
    /// control 205 wide); else frame hints. `images` (not owned) gives the
    /// glyphs; nullptr takes PlayControlImages().
    tNVPlayControl(tNVEnvironment* env, bool withOptions, TWinControl* owner, TImageList* images);
    ~tNVPlayControl() override;

    tplaygroupevent onclicked;

    /// Ticks the speed (0 to 10; any other ticks none), the environment's
    /// direction and the loop flag in the options popup.
    void updatestatus(int speed);
    /// The start/stop light takes the colour; the caption is "play" for
    /// red (255) and "stop" for any other colour.
    void setindcol(TColor colour);

    tNVButtonGroup* Buttons() const { return buttons_; }
    TPopupMenu* OptionsPopup() const { return popup_; }
    /// The popup's entries: speeds 0 to 10, directions 0 to 2, the loop.
    TMenuItem* SpeedEntry(int i) const;
    TMenuItem* DirectionEntry(int i) const;
    TMenuItem* LoopEntry() const { return loop_; }

    /// The button group's click (n is the button index).
    void ButtonClick(int n);
    /// A menu entry's click: its tag goes on.
    void MenuClick(TObject* sender);

private:
    tNVEnvironment* env_;
    TPopupMenu* popup_ = nullptr;
    tNVButtonGroup* buttons_ = nullptr;
    TMenuItem* speedMenu_ = nullptr;
    TMenuItem* dirMenu_ = nullptr;
    TMenuItem* loop_ = nullptr;
};

class tNVmoviecontrol : public tnvpanel {
public:
    /// A hidden 180 by 50 control on `owner` (also its parent).
    tNVmoviecontrol(tNVEnvironment* env, TWinControl* owner);
    ~tNVmoviecontrol() override;

    /// The last value given to setpos (0 to 100).
    int position = 0;
    tpcevent1 OnPlay;

    /// Makes `item` the current item: a text shows the speed slider, a
    /// movie the tag buttons (and the page takes their width).
    void setpi(TObject* item);
    /// A progress report: only the current item's (or the control's own)
    /// counts.
    void OnNotify(TObject* sender, int progress, const std::string& status, bool playing);
    /// Moves the position slider to n without sending anything and builds
    /// the play-range text from the current sizes.
    void setpos(int n);

    tNVslider* PositionSlider() const { return posSlider_; }
    tNVslider* SpeedSlider() const { return speedSlider_; }
    tNVPlayControl* PlayControl() const { return play_; }
    tNVButtonGroup* TagGroup() const { return tags_; }
    TLabel* RangeLabel() const { return range_; }
    bool Playing() const { return playing_; }
    tnvpanel* LeftPanel() const { return left_; }

private:
    void send(int code);
    void speedChange(int n);
    void playClick(int n);
    void tagClick(int n);
    void positionChange(int n);
    void showStatus();

    tNVslider* posSlider_ = nullptr;
    tNVEnvironment* env_;
    tNVPlayControl* play_ = nullptr;
    TLabel* range_ = nullptr;
    std::string rangeText_;  ///< the play-range text of the last setpos
    bool updating_ = false;
    bool playing_ = false;
    tNVslider* speedSlider_ = nullptr;
    tNVButtonGroup* tags_ = nullptr;
    tnvpanel* right_ = nullptr;
    tnvpanel* left_ = nullptr;
    tNVPlayItem* item_ = nullptr;
};

}  // namespace orv
