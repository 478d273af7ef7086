#pragma once
// NVPixFX: the effects library, free functions on pixel buffers. This header
// holds the colour effects (tone curves with channel offsets and
// brightness, saturation, blur and sharpen) and the colour fields of the
// colour picker; they all work in place on a TNVPixBuf.
//
// The geometry effects (rotation, straightening, tilts, star shape), the
// edging, bevel, overlay and red-eye effects, the colour analysis with its
// graphs and the gradient, swirl and blend generators live in their own
// units of the same namespace (imaging/NVPixFXGeometry.h, NVPixFXEdges.h,
// NVPixFXAnalysis.h, NVPixFXGenerate.h), included at the end of this header,
// so that including NVPixFX.h gives the whole library.

#include <array>
#include <cstdint>

#include "imaging/NVPixBuf.h"

namespace orv::NVPixFX {

// ---------------------------------------------------------------------------
// Tone curves, channel offsets and brightness

/// One entry of the adjustment table: the output level of each channel for
/// one input level, in the order blue, green, red.
struct TAdjustEntry {
    uint8_t b = 0, g = 0, r = 0;
};
using TAdjustTable = std::array<TAdjustEntry, 256>;

/// The program-wide adjustment table as ColorAdjust last built it (all zero
/// before the first call). The adjustment graph draws it.
const TAdjustTable& AdjustTable();

/// Curve types, as the adjustment graph's type selector names them.
enum TCurveType : int { ctLinear = 0, ctGamma = 1, ctZCurve = 2, ctSCurve = 3, ctEffect1 = 4, ctEffect2 = 5 };
inline constexpr const char* CurveTypeNames[6] = {"linear",  "gamma",    "z curve",
                                                  "s curve", "effect 1", "effect 2"};

/// The curve's output for one level 0..255. Type 0 (linear contrast about
/// mid-grey, split at 127) is not clamped; types 1 to 5 return 0..255; any
/// other type (negative ones too) returns the level. For types 0 to 5 a level
/// outside 0..255 counts as the nearest end. The gamma curve takes
/// amounts from -255 up (lower amounts count as -255, which keeps its
/// exponent positive and finite).
int CurveValue(int curveType, int level, int amount);

/// Rebuilds the adjustment table (entry L of each channel = ClampByte(offset
/// + brightness + CurveValue(type, L, amount))) and applies it to every
/// pixel of bmp.
void ColorAdjust(TNVPixBuf& bmp, int r, int g, int b, int brightness, int amount, int curveType);

// ---------------------------------------------------------------------------
// Saturation

/// Moves every pixel toward or away from its grey level (R + G + B) div 3:
/// amount 0 makes the picture grey, 255 leaves it almost unchanged, 510
/// doubles the colour distance from grey. Amounts below 0 count as 0 and
/// above 32767 as 32767 (the table values stay within 16 bits).
void Saturation(TNVPixBuf& bmp, int amount);

// ---------------------------------------------------------------------------
// Focus. These passes work in place, top row first and left to right, each
// pixel reading its neighbours in the buffer's current state; the order is
// part of the result.

/// Each channel becomes the mean (shr 2) of the four diagonal samples at
/// distance n, clamped to the picture. n = 0 changes nothing; a negative n
/// gives the same samples as -n.
void SplitBlur(TNVPixBuf& bmp, int n);

/// SplitBlur with n, n - 1, ... 1 in that order; nothing for n < 1. The
/// passes that reach past every edge are followed through the corners
/// alone, so a huge n costs no more than the picture's size.
void Blur(TNVPixBuf& bmp, int n);

/// One 3 x 3 sharpening pass with the neighbours at distance n (clamped to
/// the picture): each channel becomes ClampByte of 2 x centre - (sum of the
/// eight neighbours) / 8, truncated toward zero. n = 0 changes nothing; a
/// negative n gives the same samples as -n.
void Sharpen(TNVPixBuf& bmp, int n);

// ---------------------------------------------------------------------------
// Colour fields of the colour picker

/// The saturation-value square of one hue: pixel (x, y) has saturation
/// x / (Width - 1) and value y / (Height - 1); the top row is black, the
/// right column fully saturated. A buffer 1 pixel wide or high uses
/// saturation or value 0 along that side.
void HSVField(TNVPixBuf& bmp, int hue);

/// The hue field: 6 / n row bands, each row split into n segments running
/// through the six hue sectors (red, yellow, green, cyan, blue, magenta).
/// Columns left over at the right end repeat the pixel to their left.
/// Nothing happens for n < 1 or a buffer narrower than n.
void HueSpectrum(TNVPixBuf& bmp, int n);

}  // namespace orv::NVPixFX

#include "imaging/NVPixFXAnalysis.h"
#include "imaging/NVPixFXEdges.h"
#include "imaging/NVPixFXGenerate.h"
#include "imaging/NVPixFXGeometry.h"
