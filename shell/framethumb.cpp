/*
 * Keeps a grid of wallpaper tiles and paints the chosen one repeatedly over the environment's
 * background image. Each tile exists twice under the same index: as a JPEG in its own size, used
 * for pasting, and as a scaled, clickable image in the frame. Colours, bitmaps and the drawn grid
 * pattern all enter through NewBitmap, which fills both lists and moves the cell counters on. A
 * click passes the index to TileClick, which stores it and pastes.
 */
#include "shell/framethumb.h"

#include "collection/NVEnvironment.h"
#include "controls/NVButtonGroup.h"
#include "imaging/jpegex.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace orv {

TFrame6::TFrame6(TComponent* owner) : TSideFrame(owner) {
    // Six steps of 102 plus 2 give a width of 614; the height starts with room for one row.
    SetWidth(TileStep * TilesPerRow + 2);
    SetHeight(GroupHeight + TileStep);
    OnClick = [this](TObject* sender) { FrameClick(sender); };
}

// The images are made without an owner, so the frame's own list has to free them.
TFrame6::~TFrame6() { Cleanup(); }

void TFrame6::SetUp(tNVEnvironment* env) {
    settingUp_ = true;
    TSideFrame::SetUp(env);
    if (!group_) {
        group_ = new tNVButtonGroup(this, {"Click any pattern to use as wallpaper", "No wallpaper", "Cancel"}, {},
                                    nullptr, true, false);
        group_->SetParent(this);
        group_->SetAlign(TAlign::alTop);
        group_->SetHeight(GroupHeight);
        group_->Clicked = [this](int n) { GroupClick(n); };
    }
    if (!missing_) {
        missing_ = new TLabel(this);
        missing_->SetParent(this);
        missing_->SetBounds(8, GroupHeight + 8, 400, 16);
        missing_->SetCaption("Can't find wallpapers file  (WendlysWallpaper.db)");
    }
    // Both lists are emptied together so that their indexes keep matching and the grid pattern
    // becomes tile 0.
    pictures_.clear();
    images_.clear();
    Grid();
    // This must follow Grid, because NewBitmap hides the label.
    missing_->Show();
    settingUp_ = false;
}

void TFrame6::NewColor(TColor colour) {
    TBitmap bmp(TileSize, TileSize);
    bmp.Canvas().Brush.Color = colour;
    bmp.Canvas().FillRect(TRect{0, 0, TileSize, TileSize});
    NewBitmap(&bmp);
}

void TFrame6::NewBitmap(const TBitmap* bitmap) {
    // An empty picture could never be stepped over when pasting.
    if (!bitmap || bitmap->Width() <= 0 || bitmap->Height() <= 0) return;
    if (missing_) missing_->Hide();
    // The JPEG takes the bitmap unscaled, while the image below squeezes it into 100 by 100. A 250
    // by 80 picture therefore looks square in the picker but is pasted as 250 by 80. The quality
    // has to be set before Compress uses it.
    auto jpeg = std::make_unique<TJPEGImage>();
    jpeg->SetPerformance(TJPEGPerformance::jpBestQuality);
    jpeg->CompressionQuality = 85;
    jpeg->AssignBitmap(*bitmap);
    jpeg->Compress();
    pictures_.push_back(std::move(jpeg));

    // Taken before the image is added, so it equals the tile's place in both lists; the click
    // handler keeps its own copy.
    const int index = static_cast<int>(images_.size());
    auto image = std::make_unique<TImage>(nullptr);
    image->SetParent(this);
    image->SetStretch(false);
    // Column 1 in row 1 lands at left 102 and top 117, below the button group.
    image->SetBounds(TileStep * col_, TileStep * row_ + GroupHeight, TileSize, TileSize);
    image->Canvas().StretchDraw(TRect{0, 0, TileSize, TileSize}, *bitmap);
    image->OnClick = [this, index](TObject*) { TileClick(index); };
    image->Show();
    images_.push_back(std::move(image));
    // The height never shrinks here, and it is worked out before row_ moves on, so a full row does
    // not add an empty one.
    SetHeight(std::max(Height(), GroupHeight + TileStep * (row_ + 1)));
    if (++col_ >= TilesPerRow) {
        col_ = 0;
        ++row_;
    }
}

void TFrame6::Grid() {
    TBitmap bmp(TileSize, TileSize);
    TCanvas& c = bmp.Canvas();
    c.Brush.Color = env_ ? TColor(env_->blackcolor) : clBlack;
    c.FillRect(TRect{0, 0, TileSize, TileSize});
    c.Pen.Color = env_ ? TColor(env_->greencolor) : clLime;
    // Just the left and top edges are drawn; when tiled, the neighbouring copies close the other
    // two sides.
    c.MoveTo(0, TileSize);
    c.LineTo(0, 0);
    c.LineTo(TileSize, 0);
    const int last = TileSize - 1;
    for (int k = 1; k <= 9; ++k) {
        const int p = 10 * k;
        // The middle mark, at 50, is twice as long as the others.
        const int len = k == 5 ? 4 : 2;
        c.MoveTo(p, 0);
        c.LineTo(p, len);
        c.MoveTo(p, last);
        c.LineTo(p, last - len);
        c.MoveTo(last, p);
        c.LineTo(last - len, p);
        c.MoveTo(0, p);
        c.LineTo(len, p);
        for (int j = 1; j <= 9; ++j) {
            c.MoveTo(10 * j, p);
            c.LineTo(10 * j + 1, p);
        }
    }
    NewBitmap(&bmp);
}

void TFrame6::paste(int index) {
    if (index == -1) index = 1;
    if (index < 0 || index >= static_cast<int>(pictures_.size())) return;
    auto* wall = env_ ? dynamic_cast<TImage*>(env_->AWallImage) : nullptr;
    if (wall) {
        const TBitmap& tile = pictures_[static_cast<size_t>(index)]->GetBitmap();
        const int w = tile.Width(), h = tile.Height();
        if (w > 0 && h > 0) {
            TCanvas& c = wall->Canvas();
            // A tile 100 pixels wide is drawn at 0 to 2400, 25 times across. A 300 pixel one also
            // ends at 2400 and reaches 2700. A zero width or height would keep the loop from
            // ending, hence the test above.
            for (int y = 0; y < PasteExtent; y += h)
                for (int x = 0; x < PasteExtent; x += w) c.Draw(x, y, tile);
        }
        wall->Show();
    }
    Hide();
}

void TFrame6::Cleanup() {
    images_.clear();
    pictures_.clear();
}

void TFrame6::Click() {
    if (!settingUp_) TSideFrame::Click();
}

void TFrame6::FrameClick(TObject*) { Hide(); }

void TFrame6::GroupClick(int n) {
    if (n == 1) {
        if (auto* wall = env_ ? dynamic_cast<TImage*>(env_->AWallImage) : nullptr) wall->Hide();
        if (env_) env_->wallindex = -1;
        paste(-1);
        Hide();
    } else if (n == 2) {
        Hide();
    }
}

// Runs inside the tile's own click handler, so the tiles must not be freed from here.
void TFrame6::TileClick(int index) {
    if (env_) env_->wallindex = index;
    paste(index);
    Hide();
}

// The list keeps ownership: the pointer is dead after the next SetUp or Cleanup, and an index out
// of range gives nullptr.
TImage* TFrame6::Tile(int index) const {
    return index >= 0 && index < TileCount() ? images_[static_cast<size_t>(index)].get() : nullptr;
}

TJPEGImage* TFrame6::TilePicture(int index) const {
    return index >= 0 && index < static_cast<int>(pictures_.size()) ? pictures_[static_cast<size_t>(index)].get()
                                                                   : nullptr;
}

}  // namespace orv
