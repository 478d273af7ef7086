#pragma once
// The fixed palettes of the classic 8-bit Windows display that pictures and
// colour reduction rely on: the 20 static system colours (10 at each end of
// a 256-entry palette) and the 256-entry halftone palette.

#include <array>
#include <vector>

#include "platform/base/Color.h"

namespace orv {

/// The 20 static colours: the first 10 go to entries 0..9 of a system
/// palette, the last 10 to entries 246..255.
const std::array<TColor, 20>& SystemPaletteColors();

/// The default system palette: the 20 static colours in order.
std::vector<TColor> DefaultSystemPalette();

/// The halftone palette of a 256-colour screen: the 20 static colours at
/// both ends, between them the 6x6x6 colour cube (levels 0, 51, ..., 255,
/// red slowest) and 20 further greys.
const std::vector<TColor>& HalftonePalette();

}  // namespace orv
