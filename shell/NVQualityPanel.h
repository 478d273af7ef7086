#pragma once
// The JPEG quality panel of the dialogs that save pictures: 340 x 65 with
// raised and lowered bevels, "Low quality, small file" on the left, "High
// quality, large file" on the right, the compression note between them and
// a slider from 50 to 100 along the bottom at the environment's JPEG
// quality. Every move of the slider goes into the environment at once.

#include "platform/ui/Label.h"

namespace orv {

class TPanel;
class TWinControl;
class tNVEnvironment;
class tNVslider;

struct tNVQualityPanel {
    TPanel* panel = nullptr;
    tNVslider* slider = nullptr;
};

/// Makes the panel in `parent` at (10, top). `sideText` places the two side
/// texts in their 40-pixel boxes; `step` is the slider's step (0 keeps the
/// slider's own). Both parts are owned by `parent`.
tNVQualityPanel MakeQualityPanel(TWinControl* parent, tNVEnvironment* env, int top, TTextLayout sideText, int step);

}  // namespace orv
