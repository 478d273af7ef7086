#pragma once
// TCanvas: the drawing surface the lower layers draw on, with GDI's rules:
// state (pen, brush, font, pen position) is kept between calls; right and
// bottom edges are exclusive; LineTo leaves out its end pixel; TextOut fills
// the text's background unless the brush is clear. The drawing layer
// implements it over bitmaps and widgets.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Object.h"
#include "platform/base/Region.h"
#include "platform/base/Types.h"

namespace orv {

class TBitmap;

/// A width and height in pixels (GetTextExtentPoint's answer).
struct TSize {
    int cx = 0;
    int cy = 0;
    bool operator==(const TSize&) const = default;
};

/// DrawText's flags, with GDI's values. DT_VCENTER and DT_BOTTOM act only
/// with DT_SINGLELINE; DT_CALCRECT measures without drawing.
enum TDrawTextFlag : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_EXPANDTABS = 0x40,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,
    DT_NOPREFIX = 0x800,
    DT_END_ELLIPSIS = 0x8000,
    DT_RTLREADING = 0x20000,
};

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
/// Pen modes; pmNot and pmXor are done on the picture's bytes.
enum class TPenMode { pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
                      pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor };
enum class TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

/// Raster operations of CopyRect and Draw.
enum class TCopyMode : uint32_t {
    cmSrcCopy = 0x00CC0020,
    cmSrcPaint = 0x00EE0086,
    cmSrcAnd = 0x008800C6,
    cmSrcInvert = 0x00660046,
    cmSrcErase = 0x00440328,
    cmNotSrcCopy = 0x00330008,
    cmNotSrcErase = 0x001100A6,
    cmMergePaint = 0x00BB0226,
    cmDstInvert = 0x00550009,
    cmBlackness = 0x00000042,
    cmWhiteness = 0x00FF0062,
};

struct TPen {
    TColor Color = clBlack;
    int Width = 1;
    TPenStyle Style = TPenStyle::psSolid;
    TPenMode Mode = TPenMode::pmCopy;
};

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct TFont {
    std::string Name = "Arial";
    /// Size in points; the pixel height is Size * 96 / 72 on screen.
    int Size = 8;
    TColor Color = clWindowText;
    unsigned Style = 0;  ///< TFontStyle bits
    /// Escapement in tenths of a degree, counter-clockwise.
    int Orientation = 0;
    /// Pixel height as GDI counts it: negative, the character height (the
    /// cell without its internal leading); positive, the whole cell. Follows
    /// Size until SetHeight is called, and again once Size is changed.
    int Height() const {
        if (height_ != 0 && Size == sizeOfHeight_) return height_;
        return -(Size * 96 + 36) / 72;
    }
    /// Sets the pixel height; Size becomes the nearest point size (0 keeps
    /// the font as it is).
    void SetHeight(int h) {
        if (h == 0) return;
        const int px = h < 0 ? -h : h;
        Size = (px * 72 + 48) / 96;
        if (Size < 1) Size = 1;
        height_ = h;
        sizeOfHeight_ = Size;
    }
    bool operator==(const TFont& o) const {
        return Name == o.Name && Size == o.Size && Color == o.Color && Style == o.Style &&
               Orientation == o.Orientation && Height() == o.Height();
    }

private:
    int height_ = 0;
    int sizeOfHeight_ = 0;
};

class TCanvas : public TObject {
public:
    /// Watched by whoever keeps drawing on the canvas later (an animation).
    TLifetime Life;
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode CopyMode = TCopyMode::cmSrcCopy;

    TPoint PenPos() const { return penPos_; }
    void SetPenPos(TPoint p) { penPos_ = p; }
    void MoveTo(int x, int y) { penPos_ = TPoint{x, y}; }
    /// A line from the pen position to (x, y), without its end pixel.
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const std::vector<TPoint>& pts) = 0;
    /// Outline with the pen, inside filled with the brush.
    virtual void Polygon(const std::vector<TPoint>& pts) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    virtual void RoundRect(int x1, int y1, int x2, int y2, int w, int h) = 0;
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    /// Arcs run counter-clockwise from the radial through (x3, y3) to the one
    /// through (x4, y4).
    virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    /// Fills with the brush, no outline.
    virtual void FillRect(const TRect& r) = 0;
    /// A one-pixel frame in the brush colour.
    virtual void FrameRect(const TRect& r) = 0;
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    /// Text clipped to the rectangle.
    virtual void TextRect(const TRect& r, int x, int y, const std::string& text) = 0;
    virtual int TextWidth(const std::string& text) = 0;
    virtual int TextHeight(const std::string& text) = 0;
    TSize TextExtent(const std::string& text) { return TSize{TextWidth(text), TextHeight(text)}; }
    /// Text laid out in `r` by the DT_ flags: lines split at line breaks
    /// (unless DT_SINGLELINE) and, with DT_WORDBREAK, between words that
    /// would pass r's right edge; "&" marks an accelerator and "&&" is a
    /// plain "&" unless DT_NOPREFIX. Each line is drawn as TextOut draws
    /// (background by the brush), clipped to r unless DT_NOCLIP. With
    /// DT_CALCRECT nothing is drawn: r's right edge moves to the widest line
    /// and its bottom to the last line's. Returns the height of the text.
    /// The pen position is left as it was.
    virtual int DrawText(const std::string& text, TRect& r, unsigned flags);
    virtual TColor GetPixel(int x, int y) = 0;
    virtual void SetPixel(int x, int y, TColor c) = 0;
    virtual void Draw(int x, int y, const TBitmap& bmp) = 0;
    virtual void StretchDraw(const TRect& dest, const TBitmap& bmp) = 0;
    /// Copies `src` of `from` into `dest` with CopyMode, scaling when the
    /// sizes differ.
    virtual void CopyRect(const TRect& dest, TCanvas& from, const TRect& src) = 0;
    /// The box of what drawing may touch: the surface (or the paint event's
    /// area) within the clip region.
    virtual TRect ClipRect() = 0;
    /// Limits all later drawing to a copy of `rgn` (nullptr lifts the
    /// limit), as SelectClipRgn does; reading pixels is not limited.
    virtual void SetClipRegion(const TRegion* rgn) { (void)rgn; }
    /// Narrows the clip region to `r` (IntersectClipRect).
    virtual void IntersectClipRect(const TRect& r) { (void)r; }
    /// A copy of the clip region; nullptr when drawing is not limited.
    virtual std::unique_ptr<TRegion> ClipRegion() const { return nullptr; }

protected:
    TPoint penPos_;
};

/// A file name shortened to at most `maxWidth` pixels on `canvas`: leading
/// folders give way to "..." one at a time ("/home/ann/a/b.jpg",
/// "/.../a/b.jpg", "/.../b.jpg", ".../b.jpg", "b.jpg"); a drive such as "C:"
/// goes with the last folder. The bare name is returned even when it is
/// wider. Both "/" and "\\" separate folders.
std::string MinimizeName(const std::string& fileName, TCanvas& canvas, int maxWidth);

}  // namespace orv
