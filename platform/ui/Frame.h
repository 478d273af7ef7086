#pragma once
// TFrame: a plain container meant to be placed inside forms and panels
// (VCL's frames): no bevels, the parent's colour, 320 x 240.

#include "platform/ui/Controls.h"

namespace orv {

class TFrame : public TWinControl {
public:
    explicit TFrame(TComponent* owner);
};

}  // namespace orv
