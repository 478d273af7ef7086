#pragma once
// The alignment rule of controls, as pure geometry (no Qt), so it can be
// checked by tables.
//
// Inside the parent's client rectangle (already inside its bevels) the
// sides are filled in the order top, bottom, left, right, then client. On
// each side the visible controls of that alignment are taken in the order of
// their current position: alTop by Top (smallest first), alBottom by bottom
// edge (largest first), alLeft by Left (smallest first), alRight by right
// edge (largest first). On equal positions the control being aligned comes
// first, then the others in their order in the parent. Each takes its own
// height (top, bottom) or width (left, right) from the remaining rectangle
// and the full remaining extent the other way; alClient controls get all
// that remains. Invisible controls and alNone controls keep their bounds and
// take no space. Sizes never go below 0.

#include <vector>

#include "platform/base/Types.h"

namespace orv {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TAlignItem {
    TAlign Align = TAlign::alNone;
    bool Visible = true;
    TRect Bounds;  ///< current bounds in the parent's coordinates
};

/// The new bounds of every item (same order as `items`). `aligned` is the
/// index of the control being aligned (it wins ties), or -1.
std::vector<TRect> AlignLayout(const TRect& client, const std::vector<TAlignItem>& items, int aligned = -1);

}  // namespace orv
