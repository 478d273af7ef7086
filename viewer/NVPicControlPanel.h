#pragma once
// tNVPicControlPanel: the picture page of the adjustment container, a
// scrolling column of sections that edit the current picture's sizes and
// effects records (presets, sizing and position, borders, edging, the
// editor frames, shape, orientation), with two floating panels on the
// container's parent (the border colour picker and the size selector).
// SetSizerSizes refreshes every control and writes the status line from the
// records.

#include <array>
#include <string>

#include "collection/NVEnvironment.h"
#include "viewer/NVPicControlPanelBase.h"

namespace orv {

class TCheckBox;
class TLabel;
class TNVRadioGroup;
class TScrollBox;
class tNVButtonGroup;
class tNVColorpan2;
class tNVRollup;
class tNVSizer;
class tNVSpinEdit;
class tNVslider;
class tnvspeedbut;
class TFrame2cal;
class TFrame2redeye;
class Tframeangle;
class Tframehist1;

class tNVPicControlPanel : public tNVPicControlPanelBase, public tNVSizeOptions {
public:
    /// The page on `owner`; the floating panels on `floatingParent`. The two
    /// integers are not used. Installs the apply-preset and save-preset
    /// events.
    tNVPicControlPanel(tNVEnvironment* env, TWinControl* owner, TWinControl* floatingParent, int unused1,
                       int unused2);
    ~tNVPicControlPanel() override;

    // ---- tNVPicControlPanelBase ----
    void SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) override;
    void setpi(TObject* item) override;

    /// The Size sizer's options for width x height.
    void seedarray(int width, int height) override;
    void ApplyPreset(int n);
    void SavePreset(int n);
    /// The read-outs from the current records (twice), then the page shows.
    void showme();

    // ---- handlers ----
    void SizeNewSize(int x, int y);
    void frameSelect(int n);
    void SetDisplayChoice(int n);
    void ZoomNewSize(int x, int y);
    void ZoomSelect(int n);
    void PanNewSize(int x, int y);
    void PanSelect(int n);
    void PositionNewSize(int x, int y);
    void PositionSelect(int n);
    void NoDistortClick();
    void ResetClick();
    void SizeChoice(int n);
    void ApplyClick();
    void BorderStyleClick(int n);
    void SetBorderWidth(int w);
    void BorderColourPicked(TColor colour);
    void EdgingClick(int n);
    void SliderChange(tNVslider* slider, int value);
    void ShapeClick(int n);
    void OrientationClick(int n);

    /// The entries of the Size sizer's list (index 1 to 7).
    static std::array<int, 8> X, Y;

    // ---- controls ----
    TScrollBox* box = nullptr;
    tNVButtonGroup* grp3 = nullptr;
    tNVButtonGroup* grp5 = nullptr;
    tNVButtonGroup* grp2 = nullptr;
    tNVButtonGroup* grp9 = nullptr;
    tNVButtonGroup* bordersmall = nullptr;
    tNVButtonGroup* shapes = nullptr;
    tNVColorpan2* col = nullptr;
    TNVRadioGroup* rad1 = nullptr;
    tNVSpinEdit* spin1 = nullptr;
    tNVSpinEdit* spin2 = nullptr;
    tnvpanel* panel1y = nullptr;
    tnvpanel* panel1z = nullptr;
    tNVSizer* sizePos = nullptr;
    tNVSizer* sizeSize = nullptr;
    tNVSizer* sizeZoom = nullptr;
    tNVSizer* sizePan = nullptr;
    tNVSizer* sizeBorder = nullptr;
    TCheckBox* nodistort = nullptr;
    tnvspeedbut* resetbut = nullptr;
    tnvspeedbut* applybut = nullptr;
    tnvspeedbut* removeedging = nullptr;
    tNVslider* rounding = nullptr;
    tNVslider* strength = nullptr;
    tNVslider* borderwidth = nullptr;
    tNVslider* points = nullptr;
    tNVslider* depth = nullptr;
    /// The section panels, top to bottom, and their title bars.
    std::vector<tnvpanel*> sections;
    std::vector<tNVRollup*> titles;

    /// The editor frames (the colour-effects frame is the base's framefx).
    Tframeangle* frameang = nullptr;
    Tframehist1* framehisto = nullptr;
    TFrame2redeye* redeye = nullptr;
    TFrame2cal* calendar = nullptr;

    bool busy = false;
    /// The status text the last read-out refresh wrote.
    std::string lastStatus;

private:
    tnvpanel* section(const std::string& title, int height);
    TWinControl* floating_ = nullptr;
};

}  // namespace orv
