#pragma once
// tNVPicControlPanelmpeg: the movie page of the adjustment container, on the
// container's bottom strip. Until the movie controls are built it is an
// empty covered page that takes the item changes and the play progress.

#include <string>

#include "viewer/NVPicControlPanelBase.h"

namespace orv {

class tNVPicControlPanelmpeg : public tNVPicControlPanelBase {
public:
    /// A hidden page aligned left on `strip`.
    tNVPicControlPanelmpeg(tNVEnvironment* env, TWinControl* strip);

    /// The shown item's progress (0 to 100), status text and playing flag.
    virtual void OnNotify(TObject* sender, int progress, const std::string& status, bool playing);
};

}  // namespace orv
