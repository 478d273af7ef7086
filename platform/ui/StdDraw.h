#pragma once
// Drawing helpers of the standard controls. Internal to the user-interface
// layer.

#include <QFont>

#include "platform/base/Canvas.h"
#include "platform/ui/Controls.h"

namespace orv::ui {

/// The font a control draws with.
const TFont& FontOf(const TControl& c);
/// A Qt font for a stock widget: pixel-sized as our canvas sizes fonts.
QFont ToQFont(const TFont& f);
/// The 7 x 7 tick of a check box or menu entry, its top-left at (x, y).
void DrawCheckMark(TCanvas& c, int x, int y, TColor color);
/// The dotted focus rectangle.
void DrawFocusDots(TCanvas& c, const TRect& r);

}  // namespace orv::ui
