#pragma once
// tNVAdjustBar: the strip at the bottom of the viewing frame that shows one
// adjustment control at a time, mirrored from the adjustment panels, and
// the column of category buttons (and the list box behind them) that
// chooses which. F7 shows and hides both together.

#include <functional>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/ui/Keys.h"

namespace orv {

class TControl;
class TListBox;
class TWinControl;
class tNVButtonGroup;
class tNVEnvironment;
class tNVJoyStick;
class tNVSizer;
class tNVslider;
class tnvpanel;

class tNVAdjustBar : public TObject {
public:
    /// One category: its name and the control living in an adjustment
    /// panel (a button group, slider, joystick or sizer).
    struct Category {
        std::string name;
        TControl* control = nullptr;
    };

    /// Makes the category panel in `contents` and the bar panel with its
    /// four proxies in `viewing`, all hidden.
    tNVAdjustBar(tNVEnvironment* env, TWinControl* contents, TWinControl* viewing);
    ~tNVAdjustBar() override;

    /// Fills the list box and the category buttons from `categories`; the
    /// index becomes 0 and the bar mirrors category 0.
    void Build(const std::vector<Category>& categories);

    void advanceindex(int delta);
    void bigbutsclick(int n);
    void lbclick();
    void sizernewsize(TObject* sender, int x, int y);
    void sizercombosel(int n);
    /// F7: flips the bar, the category panel follows; OnToggled is told.
    void Toggle();
    /// Called after F7 with the bar's new visibility (the adjustment
    /// container and the autoplay control follow it).
    std::function<void(bool barShown)> OnToggled;
    bool BarShown() const;
    /// The key of step 9 of the key map: to the current category's control.
    void KeyToCurrent(WORD& key, TShiftState shift);

    int Index() const { return index_; }
    void SetIndex(int i) { index_ = i; }
    int CategoryCount() const { return static_cast<int>(categories_.size()); }
    const std::vector<Category>& Categories() const { return categories_; }

    tnvpanel* CategoryPanel() const { return catPanel_; }
    tnvpanel* BarPanel() const { return barPanel_; }
    tNVButtonGroup* ProxyGroup() const { return group_; }
    tNVslider* ProxySlider() const { return slider_; }
    tNVJoyStick* ProxyJoystick() const { return joy_; }
    tNVSizer* ProxySizer() const { return sizer_; }
    TListBox* CategoryList() const { return list_; }
    tNVButtonGroup* CategoryButtons() const { return buttons_; }

    /// The letters that pick categories with Alt, in order.
    static constexpr const char* kLetters = "qwertyuiopasdfghjklzxcvbnm";

private:
    void mirrorGroup(tNVButtonGroup* from);
    void copySizerText();
    tNVSizer* currentSizer() const;

    tNVEnvironment* env_;
    std::vector<Category> categories_;
    int index_ = -1;
    tnvpanel* catPanel_ = nullptr;
    tnvpanel* barPanel_ = nullptr;
    tNVButtonGroup* group_ = nullptr;
    tNVslider* slider_ = nullptr;
    tNVJoyStick* joy_ = nullptr;
    tNVSizer* sizer_ = nullptr;
    TListBox* list_ = nullptr;
    tNVButtonGroup* buttons_ = nullptr;
};

}  // namespace orv
