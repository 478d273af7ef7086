#pragma once
// tNVBigNav: the small bar shown while the viewing area fills the screen: a
// "Menu" button with its popup and a play-control slot. Its play-control
// clicks go on unchanged through onclicked, to the autoplay control.

#include <functional>

#include "collection/NVEnvironment.h"
#include "controls/nvspeedBut.h"

namespace orv {

class TMenuItem;
class TPopupMenu;
class tNVButtonGroup;
class tNVPlayControl;
class tNVRollup;

class tNVBigNav : public tnvpanel {
public:
    /// `editMenu` is the main menu's edit-current-item entry, copied into
    /// the popup as it stands now (may be nullptr).
    tNVBigNav(TComponent* owner, tNVEnvironment* env, TMenuItem* editMenu);
    ~tNVBigNav() override;

    tlcevent1 OnPlay;
    /// (button code, shift): a click of the play control.
    std::function<void(int n, bool shift)> onclicked;
    /// The play control's options popup and start/stop light.
    std::function<void(int speed)> OnUpdateStatus;
    std::function<void(TColor)> OnSetIndCol;
    void updatestatus(int speed);
    void setindcol(TColor c);
    /// A click of the play control, passed on as it came.
    void playclicked(int n, bool shift);
    /// Opens the popup 50 right of and 10 below the button's corner.
    void menuclick();

    TPopupMenu* Popup() const { return popup_; }
    tNVButtonGroup* MenuButton() const { return menuButton_; }
    tnvpanel* PlaySlot() const { return playSlot_; }
    tNVPlayControl* PlayControl() const { return playControl_; }

private:
    tNVEnvironment* env_;
    TPopupMenu* popup_ = nullptr;
    tNVButtonGroup* menuButton_ = nullptr;
    tnvpanel* playSlot_ = nullptr;
    tNVPlayControl* playControl_ = nullptr;
};

}  // namespace orv
