#pragma once
// TFrame1: the options frame. The user keeps the folders the program
// monitors for photos, picks a normal or large font size and one of six
// colour styles for the contents areas.

#include <array>

#include "controls/NVRollup.h"
#include "controls/nvspeedBut.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "shell/SideFrames.h"

namespace orv {

class TFrame1 : public TSideFrame {
public:
    explicit TFrame1(TComponent* owner);

    /// Only for an environment other than the one held.
    void SetUp(tNVEnvironment* env) override;
    /// Refills the folder list from the environment.
    void readytoshow();
    /// Applies the font-size setting to the window.
    void setfonts();
    /// Adds a monitored folder (also the side panel's add button).
    void addfolder() { tnvspeedbut2Click(this); }

    void tnvspeedbut1Click(TObject* sender);
    void tnvspeedbut2Click(TObject* sender);
    void tnvspeedbut3Click(TObject* sender);
    void NVRadioGroup3Click(TObject* sender);
    void Label10Click(TObject* sender);
    void PageControl1DrawTab(TPageControl* control, int tab, const TRect& rect, bool active);

    tnvspeedbut* tnvspeedbut1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* Folders = nullptr;
    tnvpanel* tnvpanel1 = nullptr;
    TLabel* Label2 = nullptr;
    TListBox* ListBox1 = nullptr;
    tnvspeedbut* tnvspeedbut2 = nullptr;
    tnvspeedbut* tnvspeedbut3 = nullptr;
    tnvpanel* tnvpanel2 = nullptr;
    TNVRadioGroup* NVRadioGroup3 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    /// "Style 1" to "Style 6".
    std::array<TLabel*, 6> Styles{};
    tNVRollup* TitleBar() const { return title_; }

private:
    bool busy_ = false;
    tNVRollup* title_ = nullptr;
};

}  // namespace orv
