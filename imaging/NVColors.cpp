/*
 * Turns the largest and smallest channel into hue, saturation and value, and goes back by
 * splitting the hue circle into six sectors. RealToByte ends both paths of HSVtoRGB, so results
 * outside 0..1 are clamped there.
 */
#include "imaging/NVColors.h"

#include <algorithm>
#include <cmath>

#include "platform/base/SysUtils.h"

namespace orv::NVColors {

namespace {
// Round with halves to even, in extended precision (the default rounding mode).
int roundExt(long double x) {
    // 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::rintl(x));
}
}  // namespace

int RealToByte(double x) {
    // Both comparisons below are false for NaN, so it has to be caught first.
    if (std::isnan(x)) return 0;
    if (x < 0.0) x = 0.0;
    if (x > 1.0) x = 1.0;
    const double p = static_cast<double>(static_cast<long double>(x) * 255.0L);
    return static_cast<int>(Trunc(p));
}

void RGBtoHSV(int r, int g, int b, int& h, int& s, int& v) {
    const long double mn = std::min({r, g, b});
    const long double mx = std::max({r, g, b});
    const long double delta = mx - mn;
    const long double sat = mx == 0 ? 0.0L : delta / mx;
    if (sat != 0) {
        long double hue;
        if (r == mx)
            hue = (static_cast<long double>(g) - b) * 60 / delta;
        else if (g == mx)
            hue = (static_cast<long double>(b) - r) * 60 / delta + 120;
        else
            hue = (static_cast<long double>(r) - g) * 60 / delta + 240;
        // Negative when red is largest and blue exceeds green: (255, 0, 128) gives -30.1, which
        // becomes 329.9 and rounds to 330.
        if (hue < 0) hue += 360;
        h = roundExt(hue);
    }
    s = roundExt(sat * 100);
    v = roundExt(mx * 100 / 255);
}

void HSVtoRGB(int& r, int& g, int& b, double h, double s, double v) {
    if (s == 0) {
        r = g = b = RealToByte(v);
        return;
    }
    long double hh = h == 360 ? 0.0L : static_cast<long double>(h);
    hh /= 60;
    long double sector = std::truncl(hh);
    // Keeps the integer cast in the switch defined for an infinite or NaN hue.
    if (!std::isfinite(sector)) sector = 0;
    // Hue 30 at full saturation and value: sector 0, f = 0.5, p = 0, t = 0.5, giving 255, 127, 0.
    const long double f = hh - sector;
    const long double S = s, V = v;
    const long double p = (1 - S) * V;
    const long double q = (1 - S * f) * V;
    const long double t = (1 - (1 - f) * S) * V;
    long double i = std::fmod(sector, 6.0L);
    // fmod keeps the sign, so sector -1 becomes 5.
    if (i < 0) i += 6;
    long double R, G, B;
    switch (static_cast<int>(i)) {
        case 0:
            R = V, G = t, B = p;
            break;
        case 1:
            R = q, G = V, B = p;
            break;
        case 2:
            R = p, G = V, B = t;
            break;
        case 3:
            R = p, G = q, B = V;
            break;
        case 4:
            R = t, G = p, B = V;
            break;
        default:
            R = V, G = p, B = q;
            break;
    }
    r = RealToByte(static_cast<double>(R));
    g = RealToByte(static_cast<double>(G));
    b = RealToByte(static_cast<double>(B));
}

}  // namespace orv::NVColors
