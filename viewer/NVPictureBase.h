#pragma once
// tNVPictureBase: what every viewer controller shares. A shown play item
// has exactly one controller; it owns the item's pane and working copies of
// the item's sizes and effects records, loads the file into the pane, fits
// the picture to the picture area, writes the edited records back into the
// item's texts and wires the pane's events to itself and on to the item and
// the environment.
//
// Ownership: the list manager's set of shown pictures owns the controller;
// the controller owns its pane. Events it installs in the environment hold
// a watch on it, so a stale event does nothing once the controller is gone.

#include <string>

#include "collection/NVPicture.h"

namespace orv {

class TWinControl;
class tnvPictPane;

class tNVPictureBase : public tNVPicture {
public:
    /// Makes the pane of controller class `cls` ("jpeg", "mpeg", ...) on the
    /// environment's picture area, wires its events and clears the flags.
    tNVPictureBase(tNVEnvironment* env, const std::string& name, const std::string& cls);
    /// Hides the pane, stops, frees the pane; the item stops playing. The
    /// sizes record is not left behind as the environment's current one.
    /// Never raises.
    ~tNVPictureBase() override;

    /// The user has taken over the layout; adjustSize leaves it alone.
    bool fixed = false;
    /// FitRatio chose the larger of two ratios within 10 % of each other.
    bool closeratio = false;
    /// The sizes text saved by fullscale.
    std::string savedsizes;

    tnvPictPane* Pane() const { return pane_; }

    // ---- tNVPicture ----
    void SetPlayItem(tNVPlayItem* item) override;
    void LoadFile() override;
    int Play() override;
    void UpdateController(bool writeBack) override;
    void UpdatePicture(bool changed) override;
    void adjustSize(int width, int height) override;
    int Position(int x, int y) override;
    void SetThumbnailDrawing(bool on) override;
    void OnThumb(int code) override;
    TRect GetPageRect() const override;
    void ClearPic(TObject* sender) override;
    void hide() override;
    void SendToBack() override;
    void fullscale(double fx, double fy) override;

    // ---- pane event handlers ----
    void ClearAll(TObject* sender);
    void DeletePic(TObject* sender, bool front);
    void BringFront(TObject* sender, bool front);
    void Notify(TObject* sender, int progress, const std::string& stat, bool playing);
    void ReOrg(TObject* sender, int from, int to);

    /// The fit ratio for a W x H area (0: leave the size as it is); sets
    /// `closeratio`. A picture of no size gives 0.
    double FitRatio(bool fit, bool fill, int W, int H);
    /// fixed := true and the pane's Adjusted := false.
    void FixLayout();
    /// Writes the item's sizes scaled down to the thumbnail cell into its
    /// thumbnail sizes text, keeping that text's position.
    void MakeThumbSizes();
    void RePosition(int n);

    TLifetime Lifetime;

protected:
    /// True for the still-picture controller (the pane turns the picture
    /// at each fit).
    virtual bool StillPicture() const { return false; }
    /// A catalog controller skips bringing its pane to the front again.
    virtual bool SkipsBringFront() const { return false; }
    /// The first steps of going: hides the pane, marks it dying and calls
    /// Stop. A subclass whose Stop does something calls it from its own
    /// destructor, where Stop is still its own; done once.
    void BeginDestroy();
    tnvPictPane* pane_ = nullptr;

private:
    void loadSizesForMode();
    bool destroying_ = false;
};

}  // namespace orv
