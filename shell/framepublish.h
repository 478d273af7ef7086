#pragma once
// TFrame12: the settings of the stamps put on published pictures: a text
// with its font, place, margin and transparency, and a picture file with
// its place, margin and transparency. Every change is stored in the
// environment at once; copying the settings into the controls stores
// nothing.

#include "collection/NVStyledHold.h"
#include "shell/SideFrames.h"

namespace orv {

class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class tNVSpinEdit;
class tnvspeedbut;

class TFrame12 : public TSideFrame {
public:
    explicit TFrame12(TComponent* owner);
    ~TFrame12() override;

    /// Puts the edit boxes and spin edits into the styled controls (once)
    /// and copies every stamp setting into its control.
    void SetUp(tNVEnvironment* env) override;
    /// Stores all twelve settings from the controls; nothing while loading.
    void okbutClick(TObject* sender);
    /// "change font": the font dialog; on OK the text takes the font.
    void tnvspeedbut2Click(TObject* sender);
    /// "choose picture": the open dialog; the file goes into Edit5.
    void tnvspeedbut3Click(TObject* sender);
    /// "Finished": stores and hides.
    void tnvspeedbut4Click(TObject* sender);
    void NVRadioGroup1Click(TObject* sender) { okbutClick(sender); }
    bool Loading() const { return loading_; }

    TCheckBox* CheckBox10 = nullptr;  ///< print the text
    TEdit* Edit3 = nullptr;           ///< the text, in the stamp font
    TCheckBox* CheckBox11 = nullptr;  ///< text transparent
    TComboBox* ComboBox1 = nullptr;   ///< text place
    tNVSpinEdit* SpinEdit15 = nullptr;
    tnvspeedbut* tnvspeedbut2 = nullptr;
    TLabel* Label1 = nullptr;         ///< font name and size
    TCheckBox* CheckBox12 = nullptr;  ///< add the picture
    tnvspeedbut* tnvspeedbut3 = nullptr;
    TEdit* Edit5 = nullptr;           ///< the picture's file
    TCheckBox* CheckBox13 = nullptr;  ///< picture transparent
    TComboBox* ComboBox2 = nullptr;   ///< picture place
    tNVSpinEdit* SpinEdit16 = nullptr;
    tnvspeedbut* tnvspeedbut4 = nullptr;

private:
    void showFont();
    bool loading_ = false;
    tNVStyledHold styled_;
};

}  // namespace orv
