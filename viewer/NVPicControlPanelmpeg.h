#pragma once
// tNVPicControlPanelmpeg: the movie page of the adjustment container, on the
// container's bottom strip. It holds one movie position control and sends
// its requests through the environment's play-interrupt event (the current
// movie or text controller points it at its pane); the play progress comes
// back from the container.

#include <string>

#include "viewer/NVPicControlPanelBase.h"

namespace orv {

class tNVmoviecontrol;

class tNVPicControlPanelmpeg : public tNVPicControlPanelBase {
public:
    /// A hidden page aligned left on `strip`, 180 wide, filled by its movie
    /// position control.
    tNVPicControlPanelmpeg(tNVEnvironment* env, TWinControl* strip);

    /// The base's setpi, then the movie position control's.
    void setpi(TObject* item) override;
    /// The shown item's progress (0 to 100), status text and playing flag,
    /// on to the movie position control.
    virtual void OnNotify(TObject* sender, int progress, const std::string& status, bool playing);
    /// A request of the movie position control, through the environment's
    /// play-interrupt event when it is set.
    void MoviePlay(TObject* sender, int code, bool lookahead);

    tNVmoviecontrol* moviecontrol = nullptr;
};

}  // namespace orv
