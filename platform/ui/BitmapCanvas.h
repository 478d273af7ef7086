#pragma once
// TBitmapCanvas: the canvas of a TBitmap. Qt paints straight into the
// bitmap's bytes for 24-bit (viewed as BGR888) and 32-bit pictures (viewed as
// RGB32; painted pixels get 0xFF in their fourth byte); other formats are
// drawn on a 32-bit copy whose changed pixels are written back through the
// palette. Pen modes other than pmCopy and the raster operations of
// CopyRect and Draw are done on the bitmap's bytes; plain copies of 24- and
// 32-bit bitmaps go row by row (the fourth byte of a 32-bit target is kept). The bitmap is viewed
// afresh for each call, so changes made through ScanLine or SetSize between
// calls are always seen.

#include "platform/ui/QtCanvas.h"

namespace orv::ui {

class TBitmapCanvas : public TQtCanvas {
public:
    explicit TBitmapCanvas(TBitmap& bmp) : bmp_(bmp) {}
    TBitmap& Bitmap() { return bmp_; }

    TColor GetPixel(int x, int y) override;
    void SetPixel(int x, int y, TColor c) override;
    TRect ClipRect() override;
    QImage Grab(const TRect& r) override;

protected:
    void paint(const std::function<void(QPainter&)>& draw, bool penMode,
               const std::optional<TRect>& bounds = std::nullopt) override;
    bool plotDirect(const std::vector<TPoint>& pts, TColor ptsColor,
                    const std::vector<std::pair<TRect, TColor>>& rects) override;
    const TBitmap* sourceBitmap() const override { return &bmp_; }
    bool copyDirect(TPoint at, const TBitmap& bmp, const TRect& part) override;
    void blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) override;

private:
    TBitmap& bmp_;
};

/// Makes TBitmap::Canvas() work (a TBitmapCanvas per bitmap) and installs
/// the region factory; makes the Qt application object first when there is
/// none, since fonts need one. Safe to call more than once.
void InstallBitmapCanvasFactory();

}  // namespace orv::ui
