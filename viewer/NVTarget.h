#pragma once
// tNVTarget: the adjustment container, "    Adjustment controls". It makes
// the picture page (filling it), the text page (floating on its owner, with
// the edit-item handler) and the movie page (on the bottom strip), and is
// the one receiver through which the environment reaches them: the
// current-item change, the read-out refresh, the size option rebuild and
// the current item's play progress.
//
// Made once by the panel manager and kept for the whole run. The pages and
// the bottom strip are owned by the container's component tree.

#include <string>

#include "collection/NVEnvironment.h"
#include "controls/NVResizable.h"

namespace orv {

class tNVButtonGroup;
class tNVPicControlPanel;
class tNVPicControlPanelTxt;
class tNVPicControlPanelmpeg;
class tNVRollup;

class tNVTarget : public tNVReSizable, public tNVAdjustmentWindow, public tNVSizeOptions {
public:
    /// A resizable panel on `owner` (only its bottom grip works), 260 by
    /// 450 at (0, 0); its bottom strip goes at the bottom of `stripParent`.
    /// Becomes the environment's adjustment window and listens to its item
    /// changes. `unused` is ignored.
    tNVTarget(TWinControl* owner, TWinControl* stripParent, int unused, tNVEnvironment* env);
    ~tNVTarget() override;

    /// The item-change listener: SetItem with the environment's current item.
    void ItemChanged(TObject* sender);
    /// Hands the item to the three pages; the movie page shows only while a
    /// movie or text controller is current.
    void SetItem(TObject* item);
    /// The picture page's, then the text page's read-outs; whatever either
    /// raises is swallowed (and logged), one of the picture page skipping
    /// the text page.
    virtual void SetSizerSizes(tNVSizes* sizes, tnvEffects* effects, bool thumb) override;
    /// The picture page's size options for width x height.
    void seedarray(int width, int height) override;
    /// The play progress, to the movie page.
    void OnNotify(tNVPlayItem* item, int progress, const std::string& status, bool playing) override;
    /// The page selector: hides the text and movie pages, then shows the
    /// text page (1) or the movie page (2); 0 leaves the picture page.
    void PageSelect(int n);
    void rolliechange() {}

    tNVRollup* TitleBar() const { return title_; }
    tnvpanel* BottomStrip() const { return strip_; }
    tNVPicControlPanel* PicturePage() const { return picture_; }
    tNVPicControlPanelTxt* TextPage() const { return text_; }
    tNVPicControlPanelmpeg* MoviePage() const { return movie_; }
    tNVButtonGroup* PageSelector() const { return selector_; }

private:
    tNVEnvironment* env_;
    tNVRollup* title_ = nullptr;
    tnvpanel* strip_ = nullptr;
    tNVPicControlPanel* picture_ = nullptr;
    tNVPicControlPanelTxt* text_ = nullptr;
    tNVPicControlPanelmpeg* movie_ = nullptr;
    tNVButtonGroup* selector_ = nullptr;
    int listener_ = -1;
};

}  // namespace orv
