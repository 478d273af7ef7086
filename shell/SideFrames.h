#pragma once
// The side frames and panels the display manager makes and shows: the
// options frame, the keyword search frame, the wallpaper picker, the open
// panel, the publishing-stamp frame, the keywords panel and the cataloguer.
// Each is the frame its part fills; until then it is a hidden frame that
// takes its set-up and its calls and does nothing more. The options frame
// is TFrame1 (Framecolor.h), the wallpaper picker TFrame6 (framethumb.h),
// the open panel Tframe11 (frameopen.h), the publishing-stamp frame
// TFrame12 (framepublish.h), the keywords panel
// tNVKWPanel (NVKWPanel.h), the keyword search frame TFrame13 (framekw.h)
// and the cataloguer tNVDirectoryCat (NVDirectoryCat.h).

#include <string>
#include <vector>

#include "controls/nvspeedBut.h"
#include "platform/ui/Button.h"
#include "platform/ui/FileCtrls.h"
#include "platform/ui/Label.h"

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "platform/ui/Frame.h"

namespace orv {

class tNVEnvironment;

/// What every side frame offers the display manager.
class TSideFrame : public TFrame {
public:
    explicit TSideFrame(TComponent* owner) : TFrame(owner) { Hide(); }
    virtual void SetUp(tNVEnvironment* env) { env_ = env; }
    tNVEnvironment* Environment() const { return env_; }

protected:
    tNVEnvironment* env_ = nullptr;
};

}  // namespace orv
