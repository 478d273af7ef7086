#include "platform/base/Color.h"

namespace orv {

TColor ColorToRGB(TColor c) {
    if ((static_cast<uint32_t>(c) & 0xFF000000u) != 0x80000000u) return c;
    // The classic Windows scheme, indexed by system colour number.
    static constexpr TColor scheme[] = {
        RGB(212, 208, 200),  // scroll bar
        RGB(58, 110, 165),   // desktop
        RGB(10, 36, 106),    // active caption
        RGB(128, 128, 128),  // inactive caption
        RGB(212, 208, 200),  // menu
        RGB(255, 255, 255),  // window
        RGB(0, 0, 0),        // window frame
        RGB(0, 0, 0),        // menu text
        RGB(0, 0, 0),        // window text
        RGB(255, 255, 255),  // caption text
        RGB(212, 208, 200),  // active border
        RGB(212, 208, 200),  // inactive border
        RGB(128, 128, 128),  // application work space
        RGB(10, 36, 106),    // highlight
        RGB(255, 255, 255),  // highlight text
        RGB(212, 208, 200),  // button face
        RGB(128, 128, 128),  // button shadow
        RGB(128, 128, 128),  // grey text
        RGB(0, 0, 0),        // button text
        RGB(212, 208, 200),  // inactive caption text
        RGB(255, 255, 255),  // button highlight
        RGB(64, 64, 64),     // 3D dark shadow
        RGB(212, 208, 200),  // 3D light
        RGB(0, 0, 0),        // info text
        RGB(255, 255, 225),  // info background
        RGB(192, 192, 192),  // (unused)
        RGB(0, 0, 128),      // hot-tracked item
    };
    uint32_t idx = static_cast<uint32_t>(c) & 0xFFu;
    if (idx < sizeof scheme / sizeof scheme[0]) return scheme[idx];
    return clBlack;
}

}  // namespace orv
