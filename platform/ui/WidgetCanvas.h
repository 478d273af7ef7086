#pragma once
// TWidgetCanvas: the canvas of a control's widget.
//
// Inside a paint event (between BeginPaint and EndPaint, which the control
// calls around its Paint and OnPaint) it draws on the widget directly; pen
// modes map to Qt's raster operations there. Outside a paint event it draws
// on an overlay of the widget's size (plain copy mode) and asks for a
// repaint; the overlay is drawn over the widget at the end of the next paint
// event and then cleared, so such drawing lasts until the next repaint, as
// drawing on a window outside WM_PAINT does.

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
    /// True while drawing waits on the overlay for the next paint.
    bool HasOverlay() const { return !overlay_.isNull(); }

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

private:
    QImage& overlay();
    QPointer<QWidget> widget_;
    QPainter* painter_ = nullptr;
    TRect area_;
    QImage overlay_;
};

}  // namespace orv::ui
