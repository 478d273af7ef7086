#pragma once
// TQtCanvas: the GDI drawing rules over a QPainter, shared by the bitmap and
// the widget canvases.
//
// - Pen, brush, font and pen position stay as set between calls.
// - Right and bottom edges are exclusive: Rectangle(0, 0, 4, 4) touches
//   pixels 0..3; with a clear pen it fills 0..2 (GDI draws a pen-less
//   rectangle one pixel smaller).
// - LineTo and Polyline leave out the end pixel; one-pixel solid lines are
//   stepped by our own rule, so bitmap and widget give the same pixels.
// - Arc, Chord and Pie run counter-clockwise from the radial through the
//   first point to the radial through the second.
// - TextOut fills the text cell with the brush colour unless the brush is
//   clear, and moves the pen position to the end of the text (VCL).
// - Fonts: pixel height = Size * 96 / 72; everything is drawn without
//   antialiasing, so results are pixel-exact.
// - FillRect and FrameRect ignore the pen mode; lines and shapes follow it.
// - A clip region limits everything drawn (not what is read).

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/base/Canvas.h"

class QFont;

namespace orv::ui {

class TQtCanvas : public TCanvas {
public:
    void LineTo(int x, int y) override;
    void Polyline(const std::vector<TPoint>& pts) override;
    void Polygon(const std::vector<TPoint>& pts) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    using TCanvas::Rectangle;
    void RoundRect(int x1, int y1, int x2, int y2, int w, int h) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void FillRect(const TRect& r) override;
    void FrameRect(const TRect& r) override;
    void TextOut(int x, int y, const std::string& text) override;
    void TextRect(const TRect& r, int x, int y, const std::string& text) override;
    int TextWidth(const std::string& text) override;
    int TextHeight(const std::string& text) override;
    void Draw(int x, int y, const TBitmap& bmp) override;
    void StretchDraw(const TRect& dest, const TBitmap& bmp) override;
    void CopyRect(const TRect& dest, TCanvas& from, const TRect& src) override;
    void SetClipRegion(const TRegion* rgn) override;
    void IntersectClipRect(const TRect& r) override;
    std::unique_ptr<TRegion> ClipRegion() const override;

    /// A copy of part of the surface (the source of CopyRect), clipped to it.
    virtual QImage Grab(const TRect& r) = 0;
    /// The current font as a Qt font (pixel-sized, not antialiased).
    QFont QtFont() const;

protected:
    /// The clip region, or nullptr when drawing is not limited.
    const QRegion* clip() const { return clip_ ? &*clip_ : nullptr; }
    /// `surface` within the clip region's box.
    TRect clipBox(const TRect& surface) const;
    /// The parts of `r` that may be drawn on: r itself without a clip
    /// region, else its pieces inside the region.
    std::vector<TRect> drawable(const TRect& r) const;
    /// The bitmap behind the surface, when there is one.
    virtual const TBitmap* sourceBitmap() const { return nullptr; }
    /// The resolution fonts are sized for: a point is this / 72 pixels.
    virtual int fontPixelsPerInch() const { return 96; }
    /// Copies `part` of a bitmap (lying inside it) unscaled with plain copy
    /// mode so that its top-left lands at `at`, straight onto the surface's
    /// bytes where the surface can do that; false leaves it to blit().
    virtual bool copyDirect(TPoint at, const TBitmap& bmp, const TRect& part) {
        (void)at;
        (void)bmp;
        (void)part;
        return false;
    }
    /// Runs `draw` on a painter over the surface. With `penMode` the pen mode
    /// applies to what is drawn; without, it is drawn as pmCopy. `bounds`,
    /// when known, holds everything drawn (it keeps the pen-mode work small).
    virtual void paint(const std::function<void(QPainter&)>& draw, bool penMode,
                       const std::optional<TRect>& bounds = std::nullopt) = 0;
    /// Puts solid colour on single pixels and on rectangles (none
    /// overlapping) with the pen mode, where the surface can do that faster
    /// than through paint(); false leaves it to paint().
    virtual bool plotDirect(const std::vector<TPoint>& pts, TColor ptsColor,
                            const std::vector<std::pair<TRect, TColor>>& rects) {
        (void)pts;
        (void)ptsColor;
        (void)rects;
        return false;
    }
    /// Puts `src` (already dest's size, mirrored as dest asks) at dest's
    /// top-left with the raster operation; pixels of the transparent colour
    /// are skipped when `transparent`.
    virtual void blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) = 0;

private:
    void shape(const std::function<void(QPainter&)>& outline, const TRect& bounds);
    /// The rectangle from (x1, y1) to (x2, y2) grown by the pen's width.
    TRect penBounds(int x1, int y1, int x2, int y2) const;
    void arcLike(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void blitScaled(const TRect& dest, const QImage& src, bool transparent, QRgb key);
    std::optional<QRegion> clip_;
};

/// The bitwise results of the pen modes and raster operations on 24-bit
/// RGB values (P pen or S source, D destination).
uint32_t PenModeResult(TPenMode mode, uint32_t pen, uint32_t dst);
uint32_t CopyModeResult(TCopyMode mode, uint32_t src, uint32_t dst);

/// The pixels of a one-pixel line from a to b without b, as GDI steps it.
std::vector<TPoint> LinePixels(TPoint a, TPoint b);

/// The 3-D frame: each of `width` passes draws the left column and top row
/// in `top`, the right column and bottom row in `bottom` (the top-right and
/// bottom-left corners in `bottom`), then insets `r` by one.
void Frame3D(TCanvas& c, TRect& r, TColor top, TColor bottom, int width);

}  // namespace orv::ui
