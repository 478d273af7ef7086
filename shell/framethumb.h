#pragma once
// TFrame6: the wallpaper picker. A grid of 100 by 100 tiles (a drawn grid
// pattern, plain colours and the pictures of the wallpapers folder), six to
// a row under a button group; clicking a tile tiles it over the picture
// area's background image and remembers its index in the environment.

#include <memory>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "shell/SideFrames.h"

namespace orv {

class TImage;
class TJPEGImage;
class TLabel;
class tNVButtonGroup;

class TFrame6 : public TSideFrame {
public:
    static constexpr int TileSize = 100;
    static constexpr int TileStep = 102;
    static constexpr int TilesPerRow = 6;
    static constexpr int GroupHeight = 15;
    /// How far the background image is covered by a pasted tile.
    static constexpr int PasteExtent = 2500;

    explicit TFrame6(TComponent* owner);
    ~TFrame6() override;

    /// Builds the button group and the lists, makes the grid tile (tile 0)
    /// and shows the missing-file label.
    void SetUp(tNVEnvironment* env) override;
    /// A tile of one colour.
    void NewColor(TColor colour);
    /// A tile from a bitmap; nothing for none or an empty one.
    void NewBitmap(const TBitmap* bitmap);
    /// The grid tile.
    void Grid();
    /// Tiles the picture of `index` over the background image until
    /// PasteExtent pixels are covered both ways, shows the image and hides
    /// the frame. -1 means tile 1; an index below -1 or past the last tile
    /// does nothing.
    void paste(int index);
    /// Frees the tiles (the counters stay where they are).
    void Cleanup();
    /// A click on the frame hides it, unless it is being set up.
    void Click() override;
    void FrameClick(TObject* sender);
    /// The group's buttons: 1 "No wallpaper", 2 "Cancel".
    void GroupClick(int n);
    /// A tile was clicked.
    void TileClick(int index);

    int TileCount() const { return static_cast<int>(images_.size()); }
    TImage* Tile(int index) const;
    TJPEGImage* TilePicture(int index) const;
    TLabel* MissingLabel() const { return missing_; }
    tNVButtonGroup* Buttons() const { return group_; }
    bool SettingUp() const { return settingUp_; }

private:
    std::vector<std::unique_ptr<TJPEGImage>> pictures_;
    std::vector<std::unique_ptr<TImage>> images_;
    tNVButtonGroup* group_ = nullptr;
    TLabel* missing_ = nullptr;
    int col_ = 0, row_ = 0;
    bool settingUp_ = false;
};

}  // namespace orv
