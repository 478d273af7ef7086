#pragma once
// tNVPicControlPanelTxt: the text page of the adjustment container. It
// holds the caption editor (on the page itself) and, on the container's
// bottom strip, the item information text, the fast strip (frame zoom or
// zoom within the frame, the ten presets, the orientation buttons, the nine
// alignment anchors, the size, pan and position nudges), the edit strip and
// the thumbnail-page strip.
//
// It installs the environment's edit-item event: menus, keys and the pages'
// buttons ask for edit operations by code through it, and EditPlayItem
// carries them out.

#include <string>

#include "viewer/NVPicControlPanelBase.h"

namespace orv {

class TCheckBox;
class TLabel;
class TMemo;
class TNVRadioGroup;
class tNVButtonGroup;
class tNVColorpan2;
class tNVEditLabel;
class tNVJoyStick;
class tNVRollup;
class tNVSizer;
class tNVslider;

class tNVPicControlPanelTxt : public tNVPicControlPanelBase {
public:
    /// The page on `owner` (taking its width) with the caption editor; the
    /// strips go on `stripParent`. Installs the edit-item event.
    tNVPicControlPanelTxt(tNVEnvironment* env, TWinControl* owner, TWinControl* stripParent);
    ~tNVPicControlPanelTxt() override;

    // ---- tNVPicControlPanelBase ----
    void SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) override;
    void setpi(TObject* item) override;

    /// The edit-item event: code 0 to 79; any other code saves the item.
    void EditPlayItem(int code);
    /// Frame zoom (modes 0 to 4) and zoom within the frame (5 to 9).
    void Zoom(int mode);
    void ZoomRightClick();
    /// Pan option n (0 top left .. 8 bottom right); right click: position
    /// option n.
    void AnchorClick(int n);
    void AnchorRightClick(int n);
    /// Preset n + 1 (n = 0 to 9) applied, or saved after asking.
    void ApplyPreset(int n);
    void SavePreset(int n);

    // ---- caption editor ----
    void CommitCaption();
    void CaptionOkCancel(int n);
    void CaptionOptionClick();
    void CaptionFontClick(int n);
    void ColourPicked(TColor colour);
    void FadeChange();
    void CaptionPosNewSize(int x, int y);
    void CaptionPosChoice(int n);
    void CaptionWidthNewSize(int x, int y);
    void CaptionWidthChoice(int n);
    /// The current item's caption style from its first four characters, the
    /// four check boxes, the caption anchor and the full-width value.
    void BuildCaptionStyle();

    // ---- strips ----
    void ThumbnailsClick(int n);
    /// The menu entries of the thumbnail strip (item numbers 20 + k,
    /// 30 + k, 40 + k).
    void ThumbnailsMenu(int tag);
    void ShowThumbPage(int n);
    void EditGroupClick(int n);
    void EditMenu(int tag);
    void OrientationClick(int n);
    void SizeNudge(int dx, int dy);
    void PanNudge(int dx, int dy);
    void PositionNudge(int dx, int dy);
    void SizeZoomChoice();

    /// The information text of the item (not a thumbnail page).
    std::string InfoText(tNVPlayItem& item) const;

    // ---- controls ----
    tNVCoveredPanel* captioncover = nullptr;
    tnvpanel* panel1d = nullptr;
    TLabel* lab2 = nullptr;
    TMemo* testmemo = nullptr;
    tNVColorpan2* colorpicker = nullptr;
    tNVButtonGroup* b1 = nullptr;
    tNVSizer* captionpos = nullptr;
    tNVSizer* captionsize = nullptr;
    tnvpanel* panel1e = nullptr;
    tNVButtonGroup* b3 = nullptr;
    TCheckBox* chkx = nullptr;
    TCheckBox* chka = nullptr;
    tnvpanel* panel1f = nullptr;
    tnvpanel* panel1g = nullptr;
    TCheckBox* chky = nullptr;
    TCheckBox* chkz = nullptr;
    tNVslider* slider16 = nullptr;
    tNVRollup* rollie = nullptr;
    tNVEditLabel* ed1 = nullptr;
    tnvpanel* bp1 = nullptr;
    tnvpanel* bp2 = nullptr;
    tnvpanel* bp3 = nullptr;
    tNVButtonGroup* grp8 = nullptr;
    tNVButtonGroup* grp8b = nullptr;
    TNVRadioGroup* rg1 = nullptr;
    tNVButtonGroup* grp7 = nullptr;
    tNVButtonGroup* grp10 = nullptr;
    tnvpanel* t1 = nullptr;
    tNVButtonGroup* anchors = nullptr;
    tNVJoyStick* t2 = nullptr;
    tNVJoyStick* t3 = nullptr;
    tNVJoyStick* t4 = nullptr;
    tNVButtonGroup* fastbuts = nullptr;
    tNVButtonGroup* printcontrolbuts = nullptr;

    /// The caption text kept when caption editing starts and by "Ok".
    static std::string savedcaption;
    /// The caption anchor (0 custom, 1 to 10 the position list's entry + 1)
    /// and full width (1 the picture's width).
    static int captionanchor;
    static int fullwidth;

private:
    bool updating_ = false;
    /// Saves the item with the working copies (the end of most codes).
    void saveItem(tNVPlayItem& item, const std::string& name, const std::string& caption,
                  const std::string& description);
    /// Code 0; true when the item is to be saved.
    bool renameItem(tNVPlayItem& item, std::string& name);
    void fullSize();
    void removeBorders();
    void thumbCommand(int code);
    void updatePicture();
    void showCheckBoxes();
};

}  // namespace orv
