#pragma once
// TWidgetCanvas: the canvas of a control's widget.
//
// Inside a paint event (between BeginPaint and EndPaint, which the control
// calls around its Paint and OnPaint) it draws on the widget directly; pen
// modes map to Qt's raster operations there. Outside a paint event it draws
// on an overlay of the widget's size and asks for a repaint; the overlay is
// drawn over the widget at the end of every paint event until the control
// is invalidated (TControl::Invalidate and Repaint discard it), as drawing
// on a window outside WM_PAINT stays until the window is repainted. Reading
// the canvas (GetPixel, Grab, CopyRect from it) renders the widget with the
// overlay over it. Pen modes and raster operations outside a paint event
// combine with what the widget shows that way, and the result goes on the
// overlay. A clip region set during a paint event ends with it.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include "platform/ui/QtCanvas.h"

namespace orv::ui {

class TWidgetCanvas : public TQtCanvas {
public:
    explicit TWidgetCanvas(QWidget* w) : widget_(w) {}

    void BeginPaint(QPainter* p, const TRect& area);
    void EndPaint();
    bool Painting() const { return painter_ != nullptr; }
    /// True while drawing made outside paint events is shown over the widget.
    bool HasOverlay() const { return !overlay_.isNull(); }
    /// Drops the drawing waiting on the overlay (the control was invalidated).
    void DiscardOverlay() { overlay_ = QImage(); }

    /// The widget's last rendered pixel with the overlay over it; clNone
    /// outside the widget or during a paint event.
    TColor GetPixel(int x, int y) override;
    void SetPixel(int x, int y, TColor c) override;
    /// The paint event's area, else the widget's rectangle.
    TRect ClipRect() override;
    QImage Grab(const TRect& r) override;

protected:
    void paint(const std::function<void(QPainter&)>& draw, bool penMode,
               const std::optional<TRect>& bounds = std::nullopt) override;
    void blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) override;
    /// 24- and 32-bit bitmaps go row by row: in a paint event straight into
    /// the painter's picture where Qt's raster engine draws on one, else
    /// through a 32-bit picture kept for the next copy of the same size.
    bool copyDirect(TPoint at, const TBitmap& bmp, const TRect& part) override;

private:
    QImage& overlay();
    /// The widget as it looks in `r` (its rendering with the overlay over it).
    QImage look(const TRect& r);
    /// Puts on the overlay, opaque, combine(covered pixel, shown pixel) for
    /// every pixel `sheet` covers (alpha not 0); sheet's top-left is at `at`.
    void combineOnOverlay(const QImage& sheet, TPoint at, const std::function<uint32_t(uint32_t, uint32_t)>& combine);
    QPointer<QWidget> widget_;
    QPainter* painter_ = nullptr;
    TRect area_;
    QImage overlay_;
    bool composited_ = false;  ///< the last paint drew the overlay
    QImage converted_;         ///< copyDirect's picture, kept for its size
};

}  // namespace orv::ui
