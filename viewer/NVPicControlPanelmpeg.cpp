/*
 * Hosts one movie position control on a strip and relays between it and the environment: items and
 * progress go down to the control, and its requests go up through the environment's OnMPEGevent.
 */
#include "viewer/NVPicControlPanelmpeg.h"

#include "collection/NVEnvironment.h"
#include "viewer/NVPlayControl.h"

namespace orv {

tNVPicControlPanelmpeg::tNVPicControlPanelmpeg(tNVEnvironment* env, TWinControl* strip)
    : tNVPicControlPanelBase(env, strip) {
    Hide();
    SetBevelWidth(1);
    SetBevelOuter(TBevelCut::bvNone);
    SetBevelInner(TBevelCut::bvNone);
    covered = false;
    elastic = false;
    moviecontrol = new tNVmoviecontrol(env, this);
    // The page takes the control's size before alClient ties the control to the page; the width is
    // then replaced by 180 below.
    SetWidth(moviecontrol->Width());
    SetHeight(moviecontrol->Height());
    moviecontrol->SetAlign(TAlign::alClient);
    moviecontrol->OnPlay = [this](TObject* s, int code, bool lookahead) { MoviePlay(s, code, lookahead); };
    moviecontrol->Show();
    grip = 10;
    SetWidth(180);
    SetAlign(TAlign::alLeft);
    setcaption("Movie Controls");
}

void tNVPicControlPanelmpeg::setpi(TObject* item) {
    tNVPicControlPanelBase::setpi(item);
    moviecontrol->setpi(item);
}

void tNVPicControlPanelmpeg::OnNotify(TObject* sender, int progress, const std::string& status, bool playing) {
    moviecontrol->OnNotify(sender, progress, status, playing);
}

void tNVPicControlPanelmpeg::MoviePlay(TObject* sender, int code, bool lookahead) {
    (void)lookahead;
    tNVEnvironment* env = environ;
    // The handler is looked up at each request, so one installed later still takes effect.
    if (env && env->OnMPEGevent) env->OnMPEGevent(sender, code, false);
}

}  // namespace orv
