#pragma once
// tNVColorpan2: a narrow colour chooser. A hue strip (three rows of 120
// degrees each), a saturation/value field for the chosen hue, three sliders
// showing hue, saturation and value or red, green and blue, a read-out of
// the numbers, a swatch of the chosen colour and an "Apply" button that
// hands the colour to the owner. Markers on the strip and the field are
// drawn inverted, so drawing one again removes it.

#include <array>
#include <functional>
#include <memory>

#include "controls/NVslider.h"
#include "controls/nvspeedBut.h"
#include "imaging/NVPixBuf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace orv {

/// (sender, colour).
using tcolorevent = std::function<void(TObject* sender, TColor col)>;

class tNVColorpan2 : public tnvpanel {
public:
    /// The picker on `owner` (its parent when it is a windowed control), in
    /// red/green/blue mode with the colour red 200, green 100, blue 50.
    explicit tNVColorpan2(TComponent* owner);
    ~tNVColorpan2() override;

    /// Fired with the chosen colour by "Apply" (only then).
    tcolorevent OnChange;

    /// The chosen colour, as last set or picked.
    TColor clr() const { return clr_; }
    /// Takes the colour (system colours through the classic scheme), works
    /// out hue, saturation and value, redraws the field and places the
    /// markers.
    void setclr(TColor c);

    /// 0: hue/saturation/value sliders, 1: red/green/blue sliders.
    int mode() const { return mode_; }
    int red() const { return red_; }
    int green() const { return green_; }
    int blue() const { return blue_; }
    /// 0..359.
    int hue() const { return hue_; }
    /// Percent.
    int saturation() const { return sat_; }
    int value() const { return val_; }
    /// Where the markers stand (-1 without one).
    TPoint StripMarker() const { return {smx_, smy_}; }
    TPoint FieldMarker() const { return {fmx_, fmy_}; }

    /// Parts, for owners and tests.
    TImage* StripImage() const { return stripImage_; }
    TImage* FieldImage() const { return fieldImage_; }
    const TNVPixBuf& StripBuffer() const { return *strip_; }
    const TNVPixBuf& FieldBuffer() const { return *field_; }
    tNVslider* Slider(int i) const { return sliders_.at(static_cast<size_t>(i)); }
    TLabel* ReadOut() const { return readout_; }
    TLabel* Title() const { return title_; }
    tnvpanel* Swatch() const { return swatch_; }
    tnvspeedbut* ModeButton() const { return modeButton_; }
    tnvspeedbut* ApplyButton() const { return apply_; }

private:
    void switchMode();
    void sliderChanged();
    void drawField();
    void syncSliders();
    void showReadOut();
    void placeMarkers();
    void moveStripMarker(int x, int y);
    void moveFieldMarker(int x, int y);
    void invertStripMarker(int x, int y);
    void invertFieldMarker(int x, int y);
    void stripAt(int x, int y);
    void fieldAt(int x, int y);
    void colourFromHSV();

    std::unique_ptr<TNVPixBuf> field_;
    std::unique_ptr<TNVPixBuf> strip_;
    TImage* fieldImage_ = nullptr;
    TImage* stripImage_ = nullptr;
    std::array<tNVslider*, 3> sliders_{};
    TLabel* readout_ = nullptr;
    TLabel* title_ = nullptr;
    tnvpanel* swatch_ = nullptr;
    tnvspeedbut* modeButton_ = nullptr;
    tnvspeedbut* apply_ = nullptr;
    bool fieldDragging_ = false;
    bool stripDragging_ = false;
    int smx_ = -1, smy_ = -1;
    int fmx_ = -1, fmy_ = -1;
    int red_ = 0, green_ = 0, blue_ = 0;
    int hue_ = 0, sat_ = 0, val_ = 0;
    int mode_ = 0;
    TColor clr_ = 0;
};

}  // namespace orv
