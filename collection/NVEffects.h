#pragma once
// tnvEffects: the render-time effect parameters of one picture (colour
// offsets and tone curve, brightness, saturation, focus, rotation and
// orientation, outline shape, the packed edge effect, two 3-D tilts) with
// references to a red-eye region and a calendar overlay and 21 further
// values, and its text forms: the full text an item keeps, and the short
// colour and angle texts the adjustment frames edit.

#include <array>
#include <string>
#include <string_view>

#include "platform/base/Object.h"

namespace orv {

class tNVRedEye;
class tNVCalendar;

class tnvEffects : public TObject {
public:
    static constexpr int FurtherCount = 21;

    /// Every field 0, both references null.
    tnvEffects() = default;

    // ---- full text ----
    /// The 20 main integers ("%0d", joined by ","), then "," and the
    /// further-values text. Empty when all 20 are 0 and the further-values
    /// text is empty (then a non-zero main value leaves a trailing ",").
    std::string AsString() const;
    /// Reads up to 20 main integers; the text after the twentieth "," is
    /// the further-values text (empty without one); then Initial. Bad or
    /// missing pieces read as 0; never raises.
    void FromString(std::string_view text);
    std::string ValString() const { return AsString(); }
    void SetValString(std::string_view text) { FromString(text); }

    /// The 21 further values joined by ","; empty when all are 0.
    std::string ValuesAsString() const;
    /// All 21 := 0, then up to 21 values are read; the rest is ignored.
    void ValuesFromString(std::string_view text);

    /// incr, incg, incb, contrast, bright, sat, sharp; empty when all 0.
    std::string ColourAsString() const;
    /// The seven colour fields := the seven values (missing 0).
    void ColourFromString(std::string_view text);
    std::string ColorString() const { return ColourAsString(); }
    void SetColorString(std::string_view text) { ColourFromString(text); }

    /// angle, angle2, angle3, further value 1 (straightening); empty when
    /// all four are 0.
    std::string AnglesAsString() const;
    void AnglesFromString(std::string_view text);
    std::string AngleString() const { return AnglesAsString(); }
    void SetAngleString(std::string_view text) { AnglesFromString(text); }

    // ---- operations ----
    /// The 20 main fields in text order, then the further-values text.
    void Initial(int incr, int incg, int incb, int angle, int orient, int contrast, int bright, int sat,
                 int sharp, int radius, int shape, int other1, int pshape, int depth, int vertices,
                 int angle2, int angle3, int further1, int further2, int further3,
                 std::string_view values);
    /// Initial with all zeros and an empty text; `redeye` and `calendar`
    /// are kept.
    void Reset();

    /// Further value i; 0 for an index outside 0..20.
    int getval(int i) const;
    /// Further value i := v; indexes outside 0..20 do nothing.
    void setval(int i, int v);

    /// The packed edge effect number (bits 0-4 of `other1`).
    int getfeff() const;
    int eff() const { return getfeff(); }
    /// Effect number n (and 31); n = 0 also clears the strength.
    void setfeff(int n);
    /// The packed strength (bits 5-7 of `other1`).
    int getfsev() const;
    int sev() const { return getfsev(); }
    /// Strength n (and 7), keeping the effect number.
    void setfsev(int n);

    /// Slider access: 0 incr, 1 incg, 2 incb, 3 contrast, 4 sat, 5 bright,
    /// 6 sharp, 7 angle, 8 radius, 9 other1, 10 orient; others read 0 and
    /// write nothing.
    int GetValue(int i) const;
    void setvalue(int i, int v);

    // ---- fields ----
    int incr = 0, incg = 0, incb = 0;  ///< colour offsets
    int angle = 0;                     ///< rotation in degrees
    /// Bits 0-1 quarter turns, bit 2 mirror left-right, bit 3 top-bottom.
    int orient = 0;
    int contrast = 0;  ///< amount of the tone curve of further value 0
    int bright = 0;
    int sat = 0;
    int sharp = 0;   ///< negative softens, positive sharpens
    int shape = 0;   ///< carried in the text only
    int radius = 0;  ///< corner radius of the rounded outline, percent
    /// Packed edge effect: bits 0-4 the number, bits 5-7 the strength.
    int other1 = 0;
    int vertices = 0;  ///< points of the star outline
    int pshape = 0;    ///< 0 none, 1 rounded rectangle, 2 ellipse, 3 star
    int depth = 0;     ///< depth of the star's notches
    int angle2 = 0;    ///< horizontal tilt
    int angle3 = 0;    ///< vertical tilt
    /// Carried in the text (values 18 to 20); not interpreted here.
    int further1 = 0, further2 = 0, further3 = 0;
    /// Not owned and not in the text: whoever frees the region or the
    /// calendar must clear the reference first.
    tNVRedEye* redeye = nullptr;
    tNVCalendar* calendar = nullptr;

private:
    std::array<int, FurtherCount> values_{};
};

}  // namespace orv
