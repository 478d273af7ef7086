// The colour picker's fields: the saturation-value square of one hue and
// the hue spectrum.

#include <algorithm>
#include <cmath>

#include "imaging/NVColors.h"
#include "imaging/NVPixFX.h"

namespace orv::NVPixFX {

using NVPixRGB::ClampByte;
using NVPixRGB::MakeBGR;

// Saturation runs from 0 in the left column to 1 in the right, and value from 0 in the top row to
// 1 in the bottom, so the top row is black whatever the hue.
void HSVField(TNVPixBuf& bmp, int hue) {
    if (bmp.Empty()) return;
    const int w = bmp.Width(), h = bmp.Height();
    // A single column or row has saturation or value 0 rather than 0 / 0.
    const long double sx = std::max(w - 1, 1), sy = std::max(h - 1, 1);
    for (int y = 0; y < h; ++y) {
        uint8_t* p = bmp.Row(y);
        const double v = static_cast<double>(y / sy);
        for (int x = 0; x < w; ++x, p += 3) {
            int r, g, b;
            NVColors::HSVtoRGB(r, g, b, hue, static_cast<double>(x / sx), v);
            MakeBGR(ClampByte(r), ClampByte(g), ClampByte(b), p);
        }
    }
}

// The hue circle is cut into six ramps, n of them side by side in each band, with the bands
// stacked downwards. For n = 2 and h = 90 a band is 30 rows high, so row 45 has base 2 and shows
// ramp 2 on the left and ramp 3 on the right.
void HueSpectrum(TNVPixBuf& bmp, int n) {
    if (bmp.Empty() || n < 1) return;
    const int w = bmp.Width(), h = bmp.Height();
    const int sw = w / n;
    if (sw < 1) return;
    const long double bandHeight = static_cast<long double>(h) / (6.0L / n);
    for (int y = 0; y < h; ++y) {
        uint8_t* row = bmp.Row(y);
        const int64_t base = static_cast<int64_t>(std::truncl(y / bandHeight)) * n;
        for (int x = 0; x < w; ++x) {
            uint8_t* p = row + 3 * x;
            const int seg = x / sw;
            const int64_t k = base + seg;
            // Past the sixth ramp the pixel just written on the left is repeated. With w = 100 and
            // n = 6, sw is 16, so columns 96 to 99 give k = 6 and extend the last colour.
            if (k < 0 || k > 5) {
                if (x > 0) std::copy(p - 3, p, p);
                continue;
            }
            // The offset stays below sw, so f never reaches 255; the next ramp's first pixel
            // supplies the full corner colour.
            const int f = static_cast<int>(int64_t(x - seg * sw) * 255 / sw);
            switch (k) {
                case 0:
                    MakeBGR(255, f, 0, p);
                    break;
                case 1:
                    MakeBGR(255 - f, 255, 0, p);
                    break;
                case 2:
                    MakeBGR(0, 255, f, p);
                    break;
                case 3:
                    MakeBGR(0, 255 - f, 255, p);
                    break;
                case 4:
                    MakeBGR(f, 0, 255, p);
                    break;
                default:
                    MakeBGR(255, 0, 255 - f, p);
                    break;
            }
        }
    }
}

}  // namespace orv::NVPixFX
