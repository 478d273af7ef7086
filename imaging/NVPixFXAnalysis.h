#pragma once
// Automatic colour analysis: the level, hue, saturation and value histograms
// of a picture, the suggested colour settings derived from the 0.5 % cut-offs
// of the level histograms, and the small graphs of the histogram frame (the
// distribution graphs and the curves of the adjustment table). The graphs
// draw through the abstract canvas; the canvas's brush and pen colours are
// left as they were found.

#include <array>
#include <cstdint>
#include <string>

#include "imaging/NVPixBuf.h"
#include "imaging/NVPixFX.h"
#include "platform/base/Color.h"

namespace orv {
class TCanvas;
}

namespace orv::NVPixFX {

/// The seven histograms, in this order.
enum THistogram : int { hgRed = 0, hgGreen, hgBlue, hgOverall, hgHue, hgSaturation, hgValue };
/// Bins in use per histogram: 86 for the levels (R / 3, (R + G + B) / 9),
/// 73 for hue (H / 5), 51 for saturation and value (S / 2, V / 2). Every
/// table holds 87 entries, the last ones staying 0.
inline constexpr int HistogramBins = 87;

/// What the last analysis found.
struct TAutoColorAnalysis {
    /// Pixels per bin.
    std::array<std::array<uint32_t, HistogramBins>, 7> Counts{};
    /// Each bin's share of the pixels in tenths of a percent (rounded, halves
    /// to even); all 0 for an empty picture.
    std::array<std::array<int, HistogramBins>, 7> Shares{};
    /// Pixels, and the 0.5 % that is cut at either end (rounded).
    int64_t Pixels = 0;
    int64_t Cut = 0;
    /// Red, green, blue, overall: the last bin whose running total (that bin
    /// included) is still below Cut, and below Pixels - Cut.
    std::array<int, 4> Low{};
    std::array<int, 4> High{};
    /// Red, green and blue offsets, brightness, contrast amount.
    std::array<int, 5> Results{};
};

/// Counts every pixel into the histograms and works out the five
/// suggestions: each channel's offset centres its cut range on bin 43,
/// brightness is the smallest of the three (taken off each), contrast is
/// (3 x overall Low + brightness) x 2 and may lie outside -255..255, so a
/// caller storing it in an effects record clamps it there. An empty picture
/// suggests 0 for all five. With a canvas, the seven labelled distribution
/// graphs are drawn on it (a 200 x 220 area filled with its brush first).
void AutoColorAnalyse(const TNVPixBuf& bmp, TCanvas* canvas);
/// Result slot i (0..4) of the last analysis; 0 for any other i.
int AutoColorResult(int i);
/// The whole of the last analysis.
const TAutoColorAnalysis& LastAutoColorAnalysis();

/// The three curves of the adjustment table ColorAdjust last built.
void DrawAdjustGraph(TCanvas& canvas);
/// The red, then green, then blue entries of `table` as half-scale
/// polylines over a 127 x 127 frame with its base line at (5, 135); `last`
/// is the last level drawn (at most 255).
void DrawLUTCurves(TCanvas& canvas, const TAdjustTable& table, int last);
/// A panel in the brush colour with no visible outline from (x - 4, y -
/// height - 4) to (x + width + 4, y + 4), the label at (x - 4, y - height -
/// 7) in the pen colour (the font colour becomes it), and a base line from x
/// to x + width at y with a 2-pixel tick down at each end. The pen colour is
/// as it was afterwards.
void DrawGraphFrame(TCanvas& canvas, int x, int y, int width, int height, const std::string& label);
/// One bar of min(value, maxHeight) pixels up from (x + index, y), without
/// its top end pixel, in `colour` (the pen keeps that colour); without
/// `move` the line starts at the pen position, so successive calls draw a
/// polyline.
void DrawGraphBar(TCanvas& canvas, int x, int y, bool move, TColor colour, int maxHeight, int value, int index);

}  // namespace orv::NVPixFX
