#pragma once
// TFrame2redeye: the frame of the picture adjustment page in which the user
// places and tunes the red-eye fixes of the current picture. It works on
// the environment's red-eye list, which the render applies to the current
// picture, and keeps it in step with the current item's red-eye text.

#include <string>

#include "viewer/NVEditorFrame.h"

namespace orv {

class TLabel;
class TNVRadioGroup;
class tNVButtonGroup;
class tNVPlayItem;
class tNVRedEye;
class tNVRedEyeList;
class tNVSizer;
class tNVslider;
class tnvpanel;
class tnvspeedbut;

class TFrame2redeye : public tNVEditorFrame {
public:
    /// Buttons in the fix list; further fixes are applied but have none.
    static constexpr int ListButtons = 14;

    /// The frame (230 x 514) with its controls.
    explicit TFrame2redeye(TComponent* owner);
    ~TFrame2redeye() override;

    /// Keeps the environment, makes the title bar, sets up the sizers,
    /// sliders and fix list, registers them and installs the environment's
    /// add-red-eye event.
    void SetUp(tNVEnvironment* env);
    /// The current item changed: the list is filled from its red-eye text
    /// (emptied without an item) and no fix is selected (no change event).
    void SetList(tNVPlayItem* item);
    /// The controls from the selected fix and the list; the list's text is
    /// written back into the remembered item's red-eye text.
    void UpdateControls();
    /// The list buttons for the fixes, each with the fix's text as hint.
    void showlist();
    /// Selects the fix (or none), tells the current effects record (so the
    /// pane shows its marker), fires the change event when `fire`, then
    /// UpdateControls.
    void actionnewredeye(tNVRedEye* fix, bool fire);

    /// Add: a new fix, selected and lit (also the add-red-eye event).
    void tnvspeedbut1Click(TObject* sender);
    /// A click on list button n.
    void groupclick(int n);
    /// "ok": no fix is selected.
    void tnvspeedbut2Click(TObject* sender);
    /// "Delete current fix".
    void tnvspeedbut3Click(TObject* sender);
    /// Enable/disable: switches every fix of the picture off or on.
    void tnvspeedbut4Click(TObject* sender);
    /// The sliders: the fix value of the sender's row.
    void slide1change(TObject* sender, int value);
    /// The channel the fix filters on.
    void rg1Click(TObject* sender);
    /// The sizers: the position from s1, the size (at least 3 each) from s2.
    void csizeint(TObject* sender, int x, int y);

    tNVRedEye* Selected() const { return selected_; }
    tNVRedEyeList& List() const;
    tNVPlayItem* Item() const { return item_; }

    tnvspeedbut* tnvspeedbut1 = nullptr;  ///< Add new "Red eye" fix
    TLabel* Label1 = nullptr;
    tnvpanel* pan1 = nullptr;             ///< the fix editor
    tNVSizer* s2 = nullptr;               ///< size
    tNVSizer* s1 = nullptr;               ///< position
    tnvspeedbut* tnvspeedbut2 = nullptr;  ///< "ok"
    tnvspeedbut* tnvspeedbut3 = nullptr;  ///< "Delete current fix"
    TNVRadioGroup* rg1 = nullptr;
    tNVslider* slide1 = nullptr;  ///< threshold
    tNVslider* slide2 = nullptr;  ///< depth
    tNVslider* slide3 = nullptr;  ///< colour
    tNVslider* slide4 = nullptr;  ///< delta S (hidden)
    tNVslider* slide5 = nullptr;  ///< delta V (hidden)
    tnvpanel* pan2 = nullptr;     ///< holds the fix list
    tNVButtonGroup* list = nullptr;
    tnvspeedbut* tnvspeedbut4 = nullptr;  ///< Enable / Disable

private:
    /// Takes the fix out of every effects record that may point at it.
    void forget(const tNVRedEye* fix);
    bool updating_ = false;
    int listener_ = -1;
    tNVPlayItem* item_ = nullptr;
    tNVRedEye* selected_ = nullptr;
};

}  // namespace orv
