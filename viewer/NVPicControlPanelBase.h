#pragma once
// tNVPicControlPanelBase: the common base of the adjustment pages. It holds
// the current item, the environment and the colour-effects frame, and the
// two steps that every control of every page ends with: BaseResize (the
// current picture is redrawn from its records and every page refreshes its
// read-outs) and Recentre (the picture frame is placed in the picture area,
// then BaseResize).
//
// The pages share one current item (CurrentItem), set by the text page's
// and the picture page's setpi.

#include <initializer_list>

#include "controls/NVCoveredPanel.h"

namespace orv {

class Tframeffects;
class tNVButtonGroup;
class tNVPlayItem;
class tNVSizes;
class tnvEffects;

class tNVPicControlPanelBase : public tNVCoveredPanel {
public:
    /// A covered panel on `owner`, 200 by 350.
    tNVPicControlPanelBase(tNVEnvironment* env, TComponent* owner);

    /// The item given to setpi; none while no item is current.
    tNVPlayItem* playitem = nullptr;
    /// The colour-effects frame (the picture page makes it; not owned here).
    Tframeffects* framefx = nullptr;
    /// The last thumb argument of the picture page's SetSizerSizes.
    bool thumbsizes = false;

    /// Redraws the current picture (the update-picture event, forced) and
    /// hands the current records to every page (the environment's
    /// SetSizerSizes).
    virtual void BaseResize(TObject* sender);
    /// Refreshes the page's read-outs; nothing here.
    virtual void SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb);
    /// Makes `item` the page's current item.
    virtual void setpi(TObject* item);

    /// Places the current picture's frame in the picture area (or its print
    /// cell), then BaseResize.
    void Recentre();

    /// The item the adjustment pages work on (none: no item is current).
    static tNVPlayItem* CurrentItem();
    static void SetCurrentItem(tNVPlayItem* item);

    /// The current sizes back to the picture's own size, keeping the
    /// caption's place and size (both unlocked); nothing without sizes.
    void ResetSizesKeepingCaption();
    /// Asks before storing the current sizes as preset n + 1; on Yes stores
    /// them and gives button n of `buttons` the preset's new description.
    void SavePresetAsked(int n, tNVButtonGroup* buttons);

    /// Puts top-aligned controls of one parent one under the other in the
    /// order given.
    static void StackTop(std::initializer_list<TControl*> controls);
    /// A panel made by `owner` on `parent`, aligned `align`, without bevels,
    /// caption or colour of its own: a row or column of a page.
    static tnvpanel* PlainPanel(TComponent* owner, TWinControl* parent, TAlign align);

    /// The size of the area the picture is placed in: the print cell on a
    /// print page, else the picture area.
    TPoint AreaSize() const;

protected:
    /// The environment's current sizes (null without an environment).
    tNVSizes* currentSizes() const;
};

}  // namespace orv
