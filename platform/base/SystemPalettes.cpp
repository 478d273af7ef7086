/*
 * Builds the fixed colour tables on first use and hands out references that stay valid until
 * program exit; DefaultSystemPalette returns a fresh copy instead. The halftone table takes its
 * two ends from the system colours, so reordering those changes both palettes.
 */
#include "platform/base/SystemPalettes.h"

namespace orv {

const std::array<TColor, 20>& SystemPaletteColors() {
    static const std::array<TColor, 20> colors = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
        RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
    };
    return colors;
}

std::vector<TColor> DefaultSystemPalette() {
    const auto& c = SystemPaletteColors();
    return std::vector<TColor>(c.begin(), c.end());
}

const std::vector<TColor>& HalftonePalette() {
    static const std::vector<TColor> pal = [] {
        std::vector<TColor> p;
        const auto& sys = SystemPaletteColors();
        p.insert(p.end(), sys.begin(), sys.begin() + 10);
        // Cube colour (r, g, b) lands at index 10 + 36r + 6g + b, so the cube ends at 225.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) p.push_back(RGB(51 * r, 51 * g, 51 * b));
        // Greys between the cube's grey levels: every twelfth level not
        // already in the cube (12, 24, ..., 252 without 204): 20 entries.
        for (int v = 12; v <= 252; v += 12)
            if (v % 51 != 0) p.push_back(RGB(v, v, v));
        // 10 + 216 + 20 + 10 makes 256 entries.
        p.insert(p.end(), sys.begin() + 10, sys.end());
        return p;
    }();
    return pal;
}

}  // namespace orv
