#include "viewer/NVPicControlPanelmpeg.h"

namespace orv {

tNVPicControlPanelmpeg::tNVPicControlPanelmpeg(tNVEnvironment* env, TWinControl* strip)
    : tNVPicControlPanelBase(env, strip) {
    SetAlign(TAlign::alLeft);
    covered = true;
    setcaption("Movie Controls");
    Hide();
}

void tNVPicControlPanelmpeg::OnNotify(TObject* sender, int progress, const std::string& status, bool playing) {
    (void)sender;
    (void)progress;
    (void)status;
    (void)playing;
}

}  // namespace orv
