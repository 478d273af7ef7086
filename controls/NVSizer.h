#pragma once
// tNVSizer: edits one pair of numbers (a tNVSmartRect it does not own): a
// caption, a small joystick that proposes a nudged pair through OnNewSize
// (in pixels or, with percent, in per cent of the pair) and a combo of named
// presets whose choice goes to OnComboSel. The owner applies both.
//
// The sizer watches the pair's lifetime: once the pair is gone it behaves
// as if it had none.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "collection/NVSmartRect.h"
#include "controls/NVCombo.h"
#include "controls/NVJoyStick.h"
#include "controls/nvspeedBut.h"
#include "platform/base/StringList.h"
#include "platform/ui/Label.h"

namespace orv {

using tsizerevent1 = std::function<void(TObject* sender, int x, int y)>;
using tsizerevent2 = std::function<void(int n)>;

class tNVSizer : public tnvpanel {
public:
    /// The owner, when it is a windowed control, is also the parent.
    explicit tNVSizer(TComponent* owner);
    ~tNVSizer() override;

    tsizerevent1 OnNewSize;
    tsizerevent2 OnComboSel;
    /// Joystick steps are per cent of the pair instead of pixels.
    bool percent = false;
    std::string Caption4;

    /// The pair being edited, or nullptr (also once it has been freed).
    tNVSmartRect* Dim() const;
    void SetDim(tNVSmartRect* rect);

    const std::string& Options1() const { return options1_; }
    const std::string& Options2() const { return options2_; }
    const std::string& Options3() const { return options3_; }
    /// The presets, split at "|" (empty pieces dropped), into the combo.
    void SetOptions1(const std::string& text);
    /// Preset numbers; an entry that is no number raises EConvertError.
    void SetOptions2(const std::string& text);
    void SetOptions3(const std::string& text);
    const TStringList& OptionList() const { return options_; }
    const std::array<int, 21>& PresetNumbers1() const { return numbers1_; }
    const std::array<int, 21>& PresetNumbers2() const { return numbers2_; }

    /// Selects whichtext from the option list (indexes outside it are
    /// ignored); not stored.
    void setindx(int n);
    const std::string& whichtext() const { return whichtext_; }
    /// The pair's aspect lock; not stored in the sizer.
    void SetChecked(bool b);

    std::string GetText1() const;
    void SetText1(const std::string& text);
    void setlab(const std::string& text);
    std::string getlab() const;
    const std::string& leftlabel() const { return leftlabel_; }
    void setglyph(const TBitmap& bmp);
    void setcolors(TColor colour, TColor fontColour, int fontSize);
    /// false switches the joystick's vertical (first) or horizontal
    /// (second) movement off; true leaves it as it is.
    void setdirs(bool vertical, bool horizontal);
    bool xyonly() const { return xyonly_; }
    void setxyonly(bool on);
    int cbs() const { return cbs_; }
    /// Ball colour: 0 lime, 1 yellow, 2 red, 3 maroon, 4 teal, 5 blue,
    /// 6 fuchsia, anything else aqua.
    void setcbs(int n);
    /// Enter opens the presets; other keys go to the joystick.
    void keydown(uint16_t& key, TShiftState shift);

    tNVJoyStick* Joystick() const { return joy_; }
    tNVCombo* Combo() const { return combo_; }
    TLabel* LeftLabel() const { return left_; }

private:
    void nudge(int dx, int dy);
    void setNumbers(std::string& store, std::array<int, 21>& numbers, const std::string& text);

    tNVSmartRect* dim_ = nullptr;
    std::weak_ptr<const void> dimAlive_;
    TStringList options_;
    std::array<int, 21> numbers1_{}, numbers2_{};
    std::string options1_, options2_, options3_;
    std::string whichtext_;
    std::string leftlabel_;
    bool xyonly_ = false;
    int cbs_ = 0;
    tNVJoyStick* joy_ = nullptr;
    TLabel* left_ = nullptr;
    TLabel* spacer_ = nullptr;
    tNVCombo* combo_ = nullptr;
};

}  // namespace orv
