#pragma once
// The still picture's orientation value and caption placement.
//
// The orientation value of an effects record: bits 0 and 1 count clockwise
// quarter turns, bit 2 (4) marks a horizontal flip, bit 3 (8) a vertical
// one; the stored picture is flipped first (horizontal, then vertical), then
// turned.

#include <memory>
#include <string>

#include "imaging/NVPixBuf.h"

namespace orv {

inline constexpr int OrientHorzFlip = 4;
inline constexpr int OrientVertFlip = 8;

/// The orientation value after `quarters` more clockwise quarter turns
/// (negative: anticlockwise); the flip bits are kept.
int TurnOrientation(int orient, int quarters);

/// The orientation value after mirroring the picture as it is shown. With
/// an odd number of quarter turns a mirror of the turned picture is the
/// other mirror before the turn, so the other flip bit is toggled; the
/// stored value then gives back what the user saw.
int FlipOrientation(int orient, bool horizontal);

/// The picture of the file turned to the stored orientation: the flips, then
/// the quarter turns. Null stays null.
std::unique_ptr<TNVPixBuf> ApplyOrientation(std::unique_ptr<TNVPixBuf> source, int orient);

/// The caption style text read by position (characters 1 to 10): font
/// styles, opaque, embossed, dark-on-light, centred, the anchor digit and
/// the full-width digit. A missing or non-digit digit counts as 0.
struct tNVCaptionStyle {
    bool bold = false, italic = false, underline = false, strikeOut = false;
    bool transparent = false, embossed = false, darkOnLight = false, centred = false;
    int anchor = 0;
    int fullWidth = 0;
};
tNVCaptionStyle ParseCaptionStyle(const std::string& style);

/// The border as the caption keeps clear of it: min(|border width|, 10).
int CaptionMargin(int borderWidth);

/// The caption box width before measuring: 300 for 0, at most the frame
/// width less twice the margin.
int CaptionBoxWidth(int boxWidth, int frameWidth, int borderWidth);

struct tNVCaptionPlace {
    int x = 0, y = 0;
    int boxWidth = 0;
};
/// The caption's place for an anchor 0..9 (0 keeps (x, y); 1..9 top left to
/// bottom right, row by row) in a frame W x FH, with the label height h
/// measured at `boxWidth` (as CaptionBoxWidth gives it); a full-width
/// caption spans the frame less twice the margin. The place is then kept
/// inside the margin: left, right, bottom, then top.
tNVCaptionPlace PlaceCaption(int anchor, bool fullWidth, int W, int FH, int borderWidth, int boxWidth, int h, int x,
                             int y);

}  // namespace orv
