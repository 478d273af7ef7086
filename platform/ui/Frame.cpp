/*
 * A bare container control with a default size of 320 x 240.
 */
#include "platform/ui/Frame.h"

#include "platform/ui/ControlWidget.h"

namespace orv {

TFrame::TFrame(TComponent* owner) : TWinControl(owner, ui::MakeWidget<ui::TControlWidget>()) {
    SetBounds(0, 0, 320, 240);
}

}  // namespace orv
