#pragma once
// Region effects of the effects library: the nineteen 3-D edge effects,
// bevelled and plain frames, overlays blended past a key colour, dimming
// outside the crop rectangle, and the red-eye fix. All work in place.
//
// Blending a channel P toward Q with factor F (0..255) gives
// Q + floor(F x (P - Q) / 256): F = 0 gives Q, 255 leaves P almost as it
// was. Colours given as TColor are plain RGB values (red in the low byte)
// unless a function says it resolves system colours.

#include <cstdint>

#include "imaging/NVPixBuf.h"
#include "platform/base/Color.h"
#include "platform/base/Types.h"

namespace orv::NVPixFX {

// ---------------------------------------------------------------------------
// Edge effects

/// Effect numbers 1..19; strengths 0..7; blend steps 0..19.
inline constexpr int EdgeEffectCount = 19;
inline constexpr int EdgeStrengthCount = 8;
inline constexpr int EdgeStepCount = 20;

/// The edge field's packed value: bits 0-4 the effect number, bits 5-7 the
/// strength.
constexpr int PackEdge(int number, int strength) { return (number & 31) | ((strength & 7) << 5); }

/// Blend factor of a strength and step: base (7 - k) x 19 + 27 at step 0,
/// rising evenly to 255 at step 19. Out-of-range arguments are clamped.
int EdgeBlendFactor(int strength, int step);

/// Shades the band just inside rect (right and bottom exclusive, clipped to
/// the buffer) with the edge effect of the packed value: 10 or 20 rings of
/// blended lines, top and left toward one colour, bottom and right toward
/// the other (white, black, or `colour` for effect 18; a system colour is
/// resolved first). Effect 0 and effects above 19 do nothing. Nothing
/// outside the band changes.
void EdgeEffect(TNVPixBuf& bmp, int packed, TColor colour, const TRect& rect);

/// One ring of blended lines on the rectangle r, whose right and bottom
/// coordinates are inclusive: top and left toward topLeft, bottom and right
/// toward bottomRight; each pixel belongs to exactly one line.
void EdgeRing(TNVPixBuf& bmp, const TRect& r, int step, int strength, TColor topLeft, TColor bottomRight);

/// One vertical (x1 = x2, from y1 down to y2) or horizontal (row y1, from x1
/// to x2) line, ends included, each pixel blended toward colour with
/// EdgeBlendFactor(strength, step). A line ending before it starts draws
/// nothing; pixels outside the buffer are skipped.
void BlendLine(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, int step, int strength, TColor colour);

// ---------------------------------------------------------------------------
// Bevel

/// Paints a frame `width` pixels wide at the buffer's edge. Style 11: up to
/// 10 shaded rings growing darker/lighter inward; style 10: up to 11 shaded
/// rings fading inward; then plain rings of colour. When not shaded, the
/// shaded rings are plain too; sunken puts the dark side top-left. Other
/// styles draw only the plain rings beyond the tenth. Never more than
/// `width` rings are drawn, so the picture inside the border is left alone.
/// The colour may be a system colour (resolved through ColorToRGB).
void Bevel(TNVPixBuf& bmp, TColor colour, int width, int style, bool shaded, bool sunken);

/// One ring of solid lines on r (right and bottom inclusive), lines as in
/// EdgeRing.
void BevelRing(TNVPixBuf& bmp, const TRect& r, TColor topLeft, TColor bottomRight);

/// One solid line, the same geometry as BlendLine.
void PlotLine(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, TColor colour);

/// The colour with d added to each channel (clamped to 0..255); a system
/// colour (negative value) is resolved first.
TColor ShiftColor(TColor colour, int d);

// ---------------------------------------------------------------------------
// Overlay and crop dimming

/// The overlays' key colour: Src pixels of exactly this value are skipped.
inline constexpr uint8_t OverlayKey = 111;

/// Blends src onto dst with src's top-left corner at (x, y): each target
/// channel D becomes S + floor(A x (D - S) / 256), A = Trunc(percent x
/// 2.55); percent (limited to 0..100) is the share of dst that shows
/// through. Src pixels of the key colour (111, 111, 111) and targets outside
/// dst are skipped.
void BlendOverlay(TNVPixBuf& dst, const TNVPixBuf& src, int x, int y, int percent);

/// Every dst pixel outside rect (right and bottom exclusive) becomes
/// level + floor(amount x (S - level) / 256) per channel, S read from src at
/// the same position (clamped to 0..255); pixels inside are not touched. Src
/// may be dst; when the two differ in size nothing happens.
void DimOutsideRect(TNVPixBuf& dst, const TNVPixBuf& src, const TRect& rect, int amount, int level);

// ---------------------------------------------------------------------------
// Red-eye fix

/// Removes the red (order 0), green (1) or blue (2) cast inside the box of
/// columns x..x+w and rows y..y+h (clipped to the buffer; inside the
/// inscribed ellipse when the clipped box is at least 8 x 8): a pixel whose
/// other two channels plus threshold both stay below the dominant one gets
/// grey = Trunc((R + G + B) / (divisor / 10)), green = grey - spread,
/// blue = grey + spread, red = Trunc(grey x 0.8) (each clamped to 0..255).
/// Nothing happens when (x, y) lies outside the buffer, for a divisor of 0
/// or below, or for another order.
void RedEyeFix(TNVPixBuf& bmp, int x, int y, int w, int h, int threshold, int divisor, int spread, int order);

/// True when (x, y), relative to the top-left corner of the ellipse's box,
/// lies inside the ellipse of half-axes a and b centred at (a, b) (the sum
/// of the focal distances test).
bool PtInEllipse(int x, int y, int a, int b);

}  // namespace orv::NVPixFX
