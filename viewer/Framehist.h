#pragma once
// Tframehist1 ("Color histograms:"): shows the distribution graphs of the
// current picture and the curves of its colour adjustment, and chooses the
// tone curve. The frame draws no graph itself: it hands the canvases of its
// two images to the environment, and while it is rolled open it keeps the
// environment's auto-colour flag set, so every render of the current
// picture draws the graphs. Rolled up, no analysis runs.

#include "viewer/NVEditorFrame.h"

namespace orv {

class TCanvas;
class TImage;
class TNVRadioGroup;
class TPageControl;
class TTabSheet;

class Tframehist1 : public tNVEditorFrame {
public:
    /// The tone curves, in the order of the group's items (value 0 of the
    /// effects record).
    static constexpr int CurveCount = 6;

    /// The frame (249 x 249) with its pages, images and curve group.
    explicit Tframehist1(TComponent* owner);
    /// Takes its canvases and the auto-colour flag back from the
    /// environment, so no render draws on what is gone.
    ~Tframehist1() override;

    /// Keeps the environment, makes the title bar, clears both images to
    /// the colour scheme, hands their canvases to the environment and
    /// switches the auto-colour flag off.
    void SetUp(tNVEnvironment* env);
    /// The group's choice from value 0 of the current effects record.
    void UpdateControls();
    /// The chosen curve into value 0 of the current record, then the change
    /// event.
    void groupClick(TObject* sender);
    /// The title bar's roll-up button: open, the flag goes on and the
    /// current item is played again (request 34); up, the flag goes off and
    /// the distribution graphs are blanked.
    void RollupChange(int x, int y);

    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;  ///< "Distribution graphs"
    TImage* Image1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;  ///< "Color adjustment graph"
    TImage* Image2 = nullptr;
    TNVRadioGroup* group = nullptr;

private:
    /// The image's canvas in the scheme's colours with an empty graph area.
    void blank(TImage& image, bool withSchemeColours);
    bool updating_ = false;
    /// The canvases handed to the environment.
    TCanvas* canvas1_ = nullptr;
    TCanvas* canvas2_ = nullptr;
};

}  // namespace orv
