#pragma once
// tNVKeyMap: the main window's keyboard map. The main window previews every
// key; keys typed into edit boxes are left to them, every other key is
// taken from the focused control and mapped to a menu command, a play step,
// a category step of the adjustment bar or the bar's current control.

#include "platform/base/Object.h"
#include "platform/ui/Keys.h"

namespace orv {

class TWinControl;
class tNVAdjustBar;
class tNVDisplayManager;
class tNVEnvironment;
class tNVMainMenu;

class tNVKeyMap : public TObject {
public:
    tNVKeyMap(tNVEnvironment* env, tNVMainMenu* menu, tNVAdjustBar* bar) : env_(env), menu_(menu), bar_(bar) {}
    void SetDisplayManager(tNVDisplayManager* dm) { dm_ = dm; }

    /// The map; `focused` is the control that has the focus (or nullptr).
    /// `key` is 0 afterwards unless the key was left to an edit box.
    void FormKeyDown(TObject* sender, WORD& key, TShiftState shift, TWinControl* focused);

private:
    void play(int n);
    tNVEnvironment* env_;
    tNVMainMenu* menu_;
    tNVAdjustBar* bar_;
    tNVDisplayManager* dm_ = nullptr;
};

}  // namespace orv
