#pragma once
// TImageList: glyphs of one size, kept side by side in one strip bitmap and
// drawn by index.
//
// A glyph added masked has a transparent colour: the one given, or the
// bottom-left pixel of the picture added (clDefault). Its mask (which pixels
// are left out) is built once, when it is added; drawing leaves those pixels
// of the target as they were. The disabled image of a glyph is drawn
// embossed: its shape (the pixels that are neither transparent nor white) in
// clBtnHighlight one pixel down and right, then in clBtnShadow in place. It
// is made on first use and kept.
//
// GetFileTypeIcon gives the icon the desktop shows for a file's type (its
// MIME type's icon in the icon theme).

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Canvas.h"
#include "platform/ui/Component.h"

namespace orv {

class TImageList : public TComponent {
public:
    /// Empty, 16 x 16, masked.
    explicit TImageList(TComponent* owner = nullptr);
    ~TImageList() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Changing the size removes every glyph (sizes below 1 count as 1).
    void SetSize(int width, int height);
    void SetWidth(int w) { SetSize(w, height_); }
    void SetHeight(int h) { SetSize(width_, h); }
    int Count() const { return static_cast<int>(glyphs_.size()); }
    /// Without masks glyphs are drawn whole.
    bool Masked = true;

    /// Adds the pictures of `bmp`: its width split into Width-wide cells
    /// (a last part narrower than Width is padded), each cut or padded to
    /// Height. With `mask` (same size, white = transparent) that gives each
    /// glyph's mask; without, a transparent bitmap is masked by its
    /// transparent colour and an opaque one drawn whole. Returns the index
    /// of the first glyph added (-1 for an empty bitmap).
    int Add(const TBitmap& bmp, const TBitmap* mask = nullptr);
    /// As Add with every pixel of `maskColor` transparent; clDefault takes
    /// the bitmap's bottom-left pixel.
    int AddMasked(const TBitmap& bmp, TColor maskColor);
    /// Reads a picture file (PNG, BMP, ...) and adds its cells: pixels of
    /// its alpha channel below half are transparent; a picture without one
    /// is masked by its bottom-left pixel. Raises EInvalidGraphic when the
    /// file cannot be read as a picture.
    int AddImageFile(const std::string& path);
    /// Raises EListError outside 0..Count-1.
    void Delete(int index);
    void Replace(int index, const TBitmap& bmp);
    void Clear();

    /// Draws glyph `index` with its top-left at (x, y); an index outside the
    /// list draws nothing.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    /// The glyph's picture, its transparent pixels in its transparent colour
    /// (the bitmap is marked transparent with that colour when masked).
    /// Raises EListError outside 0..Count-1.
    void GetBitmap(int index, TBitmap& out) const;
    /// The whole strip: glyph i at x = i * Width.
    const TBitmap& Strip() const { return strip_; }
    /// True when the pixel (x, y) of glyph `index` is left out when drawn.
    bool IsTransparent(int index, int x, int y) const;

    TNotifyEvent OnChange;

    /// Expires when the list is freed: controls that show a list they do not
    /// own keep this to know it is gone.
    std::weak_ptr<const void> Lifetime() const { return alive_; }

private:
    struct Glyph {
        std::vector<uint8_t> mask;  ///< 1 = transparent, Width x Height, row by row
        TColor key = clNone;        ///< a colour no opaque pixel has; drawn transparent
        std::unique_ptr<TBitmap> drawn;     ///< the glyph with its masked pixels in `key`
        mutable std::unique_ptr<TBitmap> disabled;  ///< made on first use
    };
    void addCell(const TBitmap& src, int cellX, const TBitmap* mask, bool useKey, TColor key);
    void rebuildStrip();
    void check(int index) const;
    void changed();
    const TBitmap& disabledOf(const Glyph& g) const;

    int width_ = 16, height_ = 16;
    std::vector<Glyph> glyphs_;
    TBitmap strip_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

/// Draws the icon the desktop gives the file's type (found from its name
/// and contents through the MIME database, then the icon theme; the generic
/// icon of its kind when the type has none) on a size x size bitmap filled
/// with `background` first. False, with the bitmap only filled, when the
/// theme has no icon for it.
bool GetFileTypeIcon(const std::string& path, int size, TBitmap& out, TColor background = clWhite);

}  // namespace orv
