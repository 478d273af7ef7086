// Automatic colour analysis and the histogram frame's graphs. The analysis
// is one pass over the pixels; the hue, saturation and value bins come from
// tables built once with the colour model's own arithmetic, so no pixel
// needs a floating-point conversion.

#include "imaging/NVPixFXAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

/// Tables that give a pixel's hue, saturation and value bins without any
/// floating point: the hue as the colour model computes it is n x 60 /
/// delta (n the difference of the other two channels) rounded with halves
/// to even, plus the start of the largest channel's sector, wrapped into
/// 0..360 before the rounding; the rounding is symmetric and the starts
/// and the wrap are even, so one triangle of rounded n x 60 / delta for n =
/// 0..delta serves every sector and sign.
struct THsvBins {
    uint8_t value[256];            // Trunc(V / 2) by the largest channel
    uint8_t sat[256 * 256];        // Trunc(S / 2) by [largest][largest - smallest]
    uint8_t turn[256 * 257 / 2];   // rounded n x 60 / delta at delta (delta + 1) / 2 + n
    uint8_t hue[361];              // Trunc(H / 5)

    THsvBins() {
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
        for (int d = 0; d < 256; ++d)
            for (int n = 0; n <= d; ++n)
                turn[d * (d + 1) / 2 + n] =
                    d == 0 ? 0 : uint8_t(std::rintl(static_cast<long double>(n) * 60 / static_cast<long double>(d)));
        for (int h = 0; h <= 360; ++h) hue[h] = uint8_t(h / 5);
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

// Counters by the values themselves; binned once at the end.
struct TCounters {
    uint32_t r[256], g[256], b[256], sum[3 * 255 + 1], value[256], sat[51], hue[73];
};

void countPixels(const TNVPixBuf& bmp, TAutoColorAnalysis& a) {
    const THsvBins& t = bins();
    // Two sets of counters, taken by turns, so that a run of equal pixels
    // does not wait on its own last increment.
    auto c = std::make_unique<TCounters[]>(2);
    std::memset(c.get(), 0, 2 * sizeof(TCounters));
    const auto count = [&t](TCounters& k, const uint8_t* p) {
        const int b = p[0], g = p[1], r = p[2];
        ++k.r[r];
        ++k.g[g];
        ++k.b[b];
        ++k.sum[r + g + b];
        const int mx = std::max({r, g, b});
        const int d = mx - std::min({r, g, b});
        ++k.value[mx];
        ++k.sat[t.sat[mx * 256 + d]];
        // Ties for the largest go to red, then green; grey counts as hue 0.
        const int start = r == mx ? 0 : g == mx ? 120 : 240;
        const int n = r == mx ? g - b : g == mx ? b - r : r - g;
        const int turn = t.turn[d * (d + 1) / 2 + (n < 0 ? -n : n)];
        // Below red's start the hue wraps round to just under 360.
        const int h = n < 0 ? start - turn + (start == 0 ? 360 : 0) : start + turn;
        ++k.hue[d == 0 ? 0 : t.hue[h]];
    };
    const int w = bmp.Width();
    for (int y = 0; y < bmp.Height(); ++y) {
        const uint8_t* p = bmp.Row(y);
        int x = 0;
        for (; x + 1 < w; x += 2, p += 6) {
            count(c[0], p);
            count(c[1], p + 3);
        }
        if (x < w) count(c[0], p);
    }
    for (int i = 0; i < 256; ++i) {
        a.Counts[hgRed][i / 3] += c[0].r[i] + c[1].r[i];
        a.Counts[hgGreen][i / 3] += c[0].g[i] + c[1].g[i];
        a.Counts[hgBlue][i / 3] += c[0].b[i] + c[1].b[i];
        a.Counts[hgValue][t.value[i]] += c[0].value[i] + c[1].value[i];
    }
    for (int i = 0; i <= 3 * 255; ++i) a.Counts[hgOverall][i / 9] += c[0].sum[i] + c[1].sum[i];
    for (int i = 0; i < 51; ++i) a.Counts[hgSaturation][i] = c[0].sat[i] + c[1].sat[i];
    for (int i = 0; i < 73; ++i) a.Counts[hgHue][i] = c[0].hue[i] + c[1].hue[i];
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
