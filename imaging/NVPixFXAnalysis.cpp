// Automatic colour analysis and the histogram frame's graphs. The analysis
// is one pass over the pixels; the hue, saturation and value bins come from
// tables built once with the colour model's own arithmetic, so no pixel
// needs a floating-point conversion.

#include "imaging/NVPixFXAnalysis.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "imaging/NVColors.h"
#include "imaging/NVPixFX.h"
#include "platform/base/Canvas.h"
#include "platform/base/SysUtils.h"

namespace orv::NVPixFX {

namespace {

TAutoColorAnalysis& last() {
    static TAutoColorAnalysis a;
    return a;
}

/// The bins of one pixel's hue, saturation and value, indexed without any
/// arithmetic beyond a subtraction.
struct THsvBins {
    uint8_t level[256];          // Trunc(x / 3)
    uint8_t overall[3 * 255 + 1];  // Trunc(sum / 9)
    uint8_t value[256];          // Trunc(V / 2) by the largest channel
    uint8_t sat[256 * 256];      // Trunc(S / 2) by [largest][largest - smallest]
    // Trunc(H / 5) by [sector][delta][n + 255]: sector 0 red largest (n = G -
    // B), 1 green (n = B - R), 2 blue (n = R - G).
    std::vector<uint8_t> hue = std::vector<uint8_t>(size_t(3) * 256 * 511, 0);

    THsvBins() {
        for (int i = 0; i < 256; ++i) level[i] = uint8_t(i / 3);
        for (int i = 0; i <= 3 * 255; ++i) overall[i] = uint8_t(i / 9);
        for (int mx = 0; mx < 256; ++mx) {
            int h = 0, s = 0, v = 0;
            NVColors::RGBtoHSV(mx, mx, mx, h, s, v);
            value[mx] = uint8_t(v / 2);
            for (int d = 0; d <= mx; ++d) {
                h = 0;
                NVColors::RGBtoHSV(mx, mx - d, mx - d, h, s, v);
                sat[mx * 256 + d] = uint8_t(s / 2);
            }
        }
        // The hue as the colour model computes it: n x 60 / delta plus the
        // sector's start, wrapped into 0..360, rounded with halves to even.
        for (int sector = 0; sector < 3; ++sector)
            for (int d = 1; d < 256; ++d)
                for (int n = -d; n <= d; ++n) {
                    long double x = static_cast<long double>(n) * 60 / static_cast<long double>(d) + 120 * sector;
                    if (x < 0) x += 360;
                    const int h = static_cast<int>(std::rintl(x));
                    hue[(size_t(sector) * 256 + size_t(d)) * 511 + size_t(n + 255)] = uint8_t(h / 5);
                }
    }
};

const THsvBins& bins() {
    static const std::unique_ptr<THsvBins> b = std::make_unique<THsvBins>();
    return *b;
}

/// 1000 x count / n, rounded with halves to even, in 64 bits.
int share(uint64_t count, uint64_t n) {
    const uint64_t num = 1000 * count;
    uint64_t q = num / n;
    const uint64_t r = num % n;
    if (2 * r > n || (2 * r == n && (q & 1))) ++q;
    return static_cast<int>(q);
}

void countPixels(const TNVPixBuf& bmp, TAutoColorAnalysis& a) {
    const THsvBins& t = bins();
    // Two sets of counters, taken by turns, so that a run of equal pixels
    // does not wait on its own last increment.
    std::array<std::array<uint32_t, HistogramBins>, 7> c[2]{};
    const uint8_t* hue = t.hue.data();
    const int w = bmp.Width();
    for (int y = 0; y < bmp.Height(); ++y) {
        const uint8_t* p = bmp.Row(y);
        for (int x = 0; x < w; ++x, p += 3) {
            auto& k = c[x & 1];
            const int b = p[0], g = p[1], r = p[2];
            ++k[hgRed][t.level[r]];
            ++k[hgGreen][t.level[g]];
            ++k[hgBlue][t.level[b]];
            ++k[hgOverall][t.overall[r + g + b]];
            const int mx = std::max({r, g, b});
            const int d = mx - std::min({r, g, b});
            ++k[hgValue][t.value[mx]];
            ++k[hgSaturation][t.sat[mx * 256 + d]];
            // Ties for the largest go to red, then green; grey counts as hue 0.
            const int sector = r == mx ? 0 : g == mx ? 1 : 2;
            const int n = sector == 0 ? g - b : sector == 1 ? b - r : r - g;
            ++k[hgHue][d == 0 ? 0 : hue[(size_t(sector) * 256 + size_t(d)) * 511 + size_t(n + 255)]];
        }
    }
    for (int h = 0; h < 7; ++h)
        for (int i = 0; i < HistogramBins; ++i) a.Counts[h][i] = c[0][h][i] + c[1][h][i];
}

void analyse(const TNVPixBuf& bmp, TAutoColorAnalysis& a) {
    a = TAutoColorAnalysis{};
    a.Pixels = int64_t(bmp.Width()) * bmp.Height();
    if (a.Pixels == 0) return;  // nothing to count, nothing to suggest
    countPixels(bmp, a);
    a.Cut = Round(double(a.Pixels) * 0.005);
    const int64_t upper = a.Pixels - a.Cut;
    std::array<int64_t, 4> total{};
    for (int i = 0; i < HistogramBins; ++i) {
        for (int h = 0; h < 4; ++h) {
            total[size_t(h)] += a.Counts[h][i];
            if (total[size_t(h)] < a.Cut) a.Low[size_t(h)] = i;
            if (total[size_t(h)] < upper) a.High[size_t(h)] = i;
        }
        for (int h = 0; h < 7; ++h) a.Shares[h][i] = share(a.Counts[h][i], uint64_t(a.Pixels));
    }
    for (int h = 0; h < 3; ++h) {
        const double centre = (a.Low[size_t(h)] + 86 - a.High[size_t(h)]) / 2.0;
        a.Results[size_t(h)] = static_cast<int>(Trunc((centre - a.Low[size_t(h)]) * 3));
    }
    const int m = std::min({a.Results[0], a.Results[1], a.Results[2]});
    for (int h = 0; h < 3; ++h) a.Results[size_t(h)] -= m;
    a.Results[3] = m;
    a.Results[4] = (3 * a.Low[hgOverall] + m) * 2;
}

struct TPanel {
    const char* label;
    int histogram;
    int x, y, width;
};

constexpr TPanel kPanels[7] = {
    {"red", hgRed, 10, 60, 86},       {"green", hgGreen, 119, 60, 86}, {"blue", hgBlue, 10, 125, 86},
    {"rgb", hgOverall, 119, 125, 86}, {"hue", hgHue, 10, 190, 73},     {"sat", hgSaturation, 93, 190, 51},
    {"val", hgValue, 154, 190, 51},
};
constexpr int kGraphHeight = 50;

TColor hueColour(int i) {
    int r = 0, g = 0, b = 0;
    // The last column (hue 365) stays red, where the strip began.
    NVColors::HSVtoRGB(r, g, b, std::min(5 * i, 360), 1, 1);
    return RGB(r, g, b);
}

void drawDistribution(TCanvas& c, const TAutoColorAnalysis& a) {
    const TColor brush0 = c.Brush.Color, pen0 = c.Pen.Color;
    const TColor b0 = ColorToRGB(brush0);
    const TColor panel = RGB((GetRValue(b0) + 40) & 255, (GetGValue(b0) + 40) & 255, (GetBValue(b0) + 40) & 255);
    c.Rectangle(0, 0, 200, 220);
    for (const TPanel& p : kPanels) {
        const auto& v = a.Shares[size_t(p.histogram)];
        c.Pen.Color = pen0;
        c.Brush.Color = panel;
        DrawGraphFrame(c, p.x, p.y, p.width, kGraphHeight, p.label);
        c.Brush.Color = brush0;
        const int bins = p.width + 1;
        for (int i = 0; i < bins; ++i) {
            const int value = v[size_t(i)];
            switch (p.histogram) {
                case hgRed:
                case hgGreen:
                case hgBlue: {
                    if (value == 0) break;
                    const int level = 3 * i;
                    const TColor col = p.histogram == hgRed     ? RGB(level, 0, 0)
                                       : p.histogram == hgGreen ? RGB(0, level, 0)
                                                                : RGB(0, 0, level);
                    DrawGraphBar(c, p.x, p.y - 1, true, col, kGraphHeight, value - 1, i);
                    break;
                }
                case hgOverall:
                case hgSaturation: DrawGraphBar(c, p.x, p.y, true, pen0, kGraphHeight, value, i); break;
                case hgHue: {
                    const TColor col = hueColour(i);
                    DrawGraphBar(c, p.x, p.y + 3, true, col, kGraphHeight, 1, i);
                    if (value != 0) DrawGraphBar(c, p.x, p.y - 1, true, col, kGraphHeight, value - 1, i);
                    break;
                }
                default: {
                    if (value <= 0) break;
                    const int grey = static_cast<int>(Trunc(i * 2.55 * 2));
                    DrawGraphBar(c, p.x, p.y - 1, true, RGB(grey, grey, grey), kGraphHeight, value - 1, i);
                    break;
                }
            }
        }
    }
    c.Pen.Color = pen0;
    c.Brush.Color = brush0;
}

}  // namespace

void AutoColorAnalyse(const TNVPixBuf& bmp, TCanvas* canvas) {
    TAutoColorAnalysis& a = last();
    analyse(bmp, a);
    if (canvas) drawDistribution(*canvas, a);
}

int AutoColorResult(int i) { return i >= 0 && i < 5 ? last().Results[size_t(i)] : 0; }

const TAutoColorAnalysis& LastAutoColorAnalysis() { return last(); }

void DrawGraphFrame(TCanvas& c, int x, int y, int width, int height, const std::string& label) {
    const TColor p = c.Pen.Color;
    c.Font.Color = p;
    c.Pen.Color = c.Brush.Color;
    c.Rectangle(x - 4, y - height - 4, x + width + 4, y + 4);
    if (!label.empty()) c.TextOut(x - 4, y - height - 7, label);
    c.Pen.Color = p;
    c.MoveTo(x, y);
    c.LineTo(x, y + 2);
    c.MoveTo(x, y);
    c.LineTo(x + width, y);
    c.LineTo(x + width, y + 2);
}

void DrawGraphBar(TCanvas& c, int x, int y, bool move, TColor colour, int maxHeight, int value, int index) {
    const int h = std::min(value, maxHeight);
    c.Pen.Color = colour;
    if (move) c.MoveTo(x + index, y);
    c.LineTo(x + index, y - h);
}

void DrawLUTCurves(TCanvas& c, const TAdjustTable& table, int lastLevel) {
    const TColor p = c.Pen.Color;
    DrawGraphFrame(c, 5, 135, 127, 127, std::string());
    c.Pen.Color = p;
    lastLevel = std::min(lastLevel, 255);
    for (int channel = 0; channel < 3; ++channel) {
        const TColor col = channel == 0 ? RGB(255, 0, 0) : channel == 1 ? RGB(0, 255, 0) : RGB(0, 0, 255);
        c.MoveTo(5, 135);
        for (int i = 0; i <= lastLevel; ++i) {
            const TAdjustEntry& e = table[size_t(i)];
            const int level = channel == 0 ? e.r : channel == 1 ? e.g : e.b;
            DrawGraphBar(c, 5, 134, false, col, 128, level / 2, i / 2);
        }
    }
    c.Pen.Color = p;
}

void DrawAdjustGraph(TCanvas& canvas) { DrawLUTCurves(canvas, AdjustTable(), 255); }

}  // namespace orv::NVPixFX
