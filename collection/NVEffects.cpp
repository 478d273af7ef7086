/*
 * Holds a picture's effect values and converts them to and from comma-separated text. The full
 * text is twenty main integers followed by the further values; the colour and angle texts cover
 * subsets of the same fields, so reading one of them changes what the full text gives next.
 * FromString and Reset both go through Initial, which overwrites all the main fields and further
 * values. Groups that are entirely zero are written as empty text, and reading empty text sets
 * them back to zero.
 */
#include "collection/NVEffects.h"

#include <vector>

#include "collection/NVSmartRect.h"
#include "platform/base/SysUtils.h"

namespace orv {

namespace {
bool allZero(const std::vector<int>& v) {
    for (int x : v)
        if (x != 0) return false;
    return true;
}
}  // namespace

std::string tnvEffects::AsString() const {
    // This order must match the parameters of Initial, because FromString passes the pieces on by
    // position.
    std::vector<int> main{incr,  incg,   incb,     angle,  orient, contrast, bright,
                          sat,   sharp,  radius,   shape,  other1, pshape,   depth,
                          vertices, angle2, angle3, further1, further2, further3};
    std::string further = ValuesAsString();
    // When only further values are set, the twenty zeros are still written, since the reader finds
    // the further values by counting commas.
    if (allZero(main) && further.empty()) return std::string();
    return WriteRecordInts(main) + "," + further;
}

void tnvEffects::FromString(std::string_view text) {
    std::vector<int> v(20, 0);
    std::string_view rest;
    size_t start = 0;
    for (size_t i = 0; i < 20; ++i) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            // After a trailing comma start equals text.size(); substr then gives an empty piece,
            // which reads as 0.
            if (start <= text.size()) v[i] = ReadRecordInt(text.substr(start));
            break;
        }
        v[i] = ReadRecordInt(text.substr(start, comma - start));
        start = comma + 1;
        // Only a twentieth comma fills rest. A shorter text leaves it empty, and Initial then
        // clears all further values instead of keeping the old ones.
        if (i == 19) rest = text.substr(start);
    }
    Initial(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14],
            v[15], v[16], v[17], v[18], v[19], rest);
}

std::string tnvEffects::ValuesAsString() const {
    std::vector<int> v(values_.begin(), values_.end());
    if (allZero(v)) return std::string();
    return WriteRecordInts(v);
}

void tnvEffects::ValuesFromString(std::string_view text) {
    // Asking for the full count means a short list also overwrites the values it does not name.
    std::vector<int> v = ReadRecordInts(text, FurtherCount);
    for (int i = 0; i < FurtherCount; ++i) values_[static_cast<size_t>(i)] = v[static_cast<size_t>(i)];
}

std::string tnvEffects::ColourAsString() const {
    std::vector<int> v{incr, incg, incb, contrast, bright, sat, sharp};
    if (allZero(v)) return std::string();
    return WriteRecordInts(v);
}

void tnvEffects::ColourFromString(std::string_view text) {
    std::vector<int> v = ReadRecordInts(text, 7);
    incr = v[0];
    incg = v[1];
    incb = v[2];
    contrast = v[3];
    bright = v[4];
    sat = v[5];
    sharp = v[6];
}

std::string tnvEffects::AnglesAsString() const {
    // The fourth angle is further value 1, so it also appears in ValuesAsString. AnglesFromString
    // changes that one entry and leaves the other further values alone.
    std::vector<int> v{angle, angle2, angle3, values_[1]};
    if (allZero(v)) return std::string();
    return WriteRecordInts(v);
}

void tnvEffects::AnglesFromString(std::string_view text) {
    std::vector<int> v = ReadRecordInts(text, 4);
    angle = v[0];
    angle2 = v[1];
    angle3 = v[2];
    values_[1] = v[3];
}

void tnvEffects::Initial(int incr_, int incg_, int incb_, int angle_, int orient_, int contrast_, int bright_,
                         int sat_, int sharp_, int radius_, int shape_, int other1_, int pshape_, int depth_,
                         int vertices_, int angle2_, int angle3_, int further1_, int further2_, int further3_,
                         std::string_view values) {
    incr = incr_;
    incg = incg_;
    incb = incb_;
    angle = angle_;
    orient = orient_;
    contrast = contrast_;
    bright = bright_;
    sat = sat_;
    sharp = sharp_;
    radius = radius_;
    shape = shape_;
    other1 = other1_;
    pshape = pshape_;
    depth = depth_;
    vertices = vertices_;
    angle2 = angle2_;
    angle3 = angle3_;
    further1 = further1_;
    further2 = further2_;
    further3 = further3_;
    ValuesFromString(values);
}

void tnvEffects::Reset() { Initial(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ""); }

int tnvEffects::getval(int i) const {
    if (i < 0 || i >= FurtherCount) return 0;
    return values_[static_cast<size_t>(i)];
}

void tnvEffects::setval(int i, int v) {
    if (i < 0 || i >= FurtherCount) return;
    values_[static_cast<size_t>(i)] = v;
}

// other1 = 69 is 2 * 32 + 5, which reads as effect 5 with strength 2.
int tnvEffects::getfeff() const { return other1 & 31; }

// Shifting as unsigned keeps a negative stored number from bringing in sign bits, and the mask
// drops whatever lies above bit 7.
int tnvEffects::getfsev() const { return static_cast<int>(Shr(static_cast<uint32_t>(other1), 5) & 7u); }

void tnvEffects::setfeff(int n) {
    // The strength is read before other1 is rebuilt from the two parts; bits above the strength
    // are lost in the rebuild.
    int strength = n == 0 ? 0 : getfsev();
    other1 = strength * 32 + (n & 31);
}

// Strength 3 on effect 5 gives 96 + 5 = 101. Unlike setfeff(0), a strength of 0 keeps the effect
// number.
void tnvEffects::setfsev(int n) { other1 = (n & 7) * 32 + getfeff(); }

// Here sat is 4 and bright is 5, while the colour text puts bright before sat; the two numberings
// cannot be exchanged.
int tnvEffects::GetValue(int i) const {
    switch (i) {
        case 0: return incr;
        case 1: return incg;
        case 2: return incb;
        case 3: return contrast;
        case 4: return sat;
        case 5: return bright;
        case 6: return sharp;
        case 7: return angle;
        case 8: return radius;
        case 9: return other1;
        case 10: return orient;
        default: return 0;
    }
}

// The cases must mirror GetValue, so that a slider reads back what it wrote. Index 9 replaces the
// packed number whole, effect and strength together.
void tnvEffects::setvalue(int i, int v) {
    switch (i) {
        case 0: incr = v; break;
        case 1: incg = v; break;
        case 2: incb = v; break;
        case 3: contrast = v; break;
        case 4: sat = v; break;
        case 5: bright = v; break;
        case 6: sharp = v; break;
        case 7: angle = v; break;
        case 8: radius = v; break;
        case 9: other1 = v; break;
        case 10: orient = v; break;
        default: break;
    }
}

}  // namespace orv
