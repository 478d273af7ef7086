#pragma once
// TFrameSizes: the picture-size frame. The user picks a target size for
// batch resizing from five standard sizes, the picture area's size or a
// custom width and height; ok hands it on.

#include <functional>

#include "controls/NVRollup.h"
#include "controls/NVspinedit.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Label.h"

namespace orv {

class tNVEnvironment;

using tsizesokevent = std::function<void(bool reset, int width, int height)>;

class TFrameSizes : public TFrame {
public:
    explicit TFrameSizes(TComponent* owner);

    /// Once per environment: the title bar, the spin edits from the
    /// standard size or the remembered custom one; then hidden.
    void SetUp(tNVEnvironment* env);
    void RadioGroup1Click(TObject* sender);
    void SpinEdit1Change(TObject* sender);
    void SpinEdit2Change(TObject* sender);
    void tnvspeedbut1Click(TObject* sender);
    /// Remembers the size, hides the frame and hands the size on; a width
    /// or height of 0 is refused with a message and the frame stays.
    void tnvspeedbut2Click(TObject* sender);

    tsizesokevent OnOK;
    /// The picture area's size for "Viewscreen size", read after the right
    /// strip has been hidden (set by whoever makes the frame).
    std::function<TPoint()> ViewscreenSize;
    /// Hides the right strip and sets the adjustment container's bottom
    /// panel before the picture area is read.
    std::function<void()> BeforeViewscreen;

    tnvpanel* tnvpanel3 = nullptr;
    TLabel* Label3 = nullptr;
    TNVRadioGroup* RadioGroup1 = nullptr;
    tNVSpinEdit* SpinEdit1 = nullptr;
    tNVSpinEdit* SpinEdit2 = nullptr;
    TLabel* Label1 = nullptr;
    tnvspeedbut* tnvspeedbut1 = nullptr;
    tnvspeedbut* tnvspeedbut2 = nullptr;
    tNVRollup* TitleBar() const { return title_; }

private:
    tNVEnvironment* env_ = nullptr;
    tNVRollup* title_ = nullptr;
};

}  // namespace orv
