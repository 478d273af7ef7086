#pragma once
// Test support for the tests that show pictures in a form (header only: the
// programs that include it link the platform UI layer).

#include "platform/ui/Form.h"
#include "platform/ui/Panel.h"

namespace orvtest {

/// Gives `form` a client area of 1020 x 800 and in it, at the top left, a
/// 1000 x 780 panel without a bevel: the picture area, which is returned
/// (owned by the form).
inline orv::TPanel* AddPictureArea(orv::TForm& form) {
    form.SetClientWidth(1020);
    form.SetClientHeight(800);
    auto* area = new orv::TPanel(&form);
    area->SetParent(&form);
    area->SetBevelOuter(orv::TBevelCut::bvNone);
    area->SetBounds(0, 0, 1000, 780);
    return area;
}

}  // namespace orvtest
