/*
 * Draws on a widget both during its paint event and outside it. Between BeginPaint and EndPaint,
 * painter_ is set and drawing goes straight to it. At other times it is collected in overlay_, a
 * transparent picture of the widget's size that EndPaint lays over later paintings, so it lasts
 * through repaints. Modes that mix with what is already there then need the widget's present look:
 * look() grabs it, and combineOnOverlay stores the mixed colours as opaque overlay pixels.
 */
#include "platform/ui/WidgetCanvas.h"

#include <QPaintEngine>
#include <QPixmap>

#include <cmath>
#include <cstring>

#include "platform/base/Bitmap.h"
#include "platform/base/Region.h"
#include "platform/ui/PixelRows.h"
#include "platform/ui/QtConvert.h"

namespace orv::ui {

namespace {

// False means that nothing is to be drawn, which is the case for pmNop. pmBlack and pmWhite count
// as plain drawing here; this function does not choose their colour.
bool compositionFor(TPenMode m, QPainter::CompositionMode& out) {
    using C = QPainter;
    switch (m) {
        case TPenMode::pmCopy:
        case TPenMode::pmBlack:
        case TPenMode::pmWhite: out = C::CompositionMode_SourceOver; return true;
        case TPenMode::pmNot: out = C::RasterOp_NotDestination; return true;
        case TPenMode::pmNotCopy: out = C::RasterOp_NotSource; return true;
        case TPenMode::pmMergePenNot: out = C::RasterOp_SourceOrNotDestination; return true;
        case TPenMode::pmMaskPenNot: out = C::RasterOp_SourceAndNotDestination; return true;
        case TPenMode::pmMergeNotPen: out = C::RasterOp_NotSourceOrDestination; return true;
        case TPenMode::pmMaskNotPen: out = C::RasterOp_NotSourceAndDestination; return true;
        case TPenMode::pmMerge: out = C::RasterOp_SourceOrDestination; return true;
        case TPenMode::pmNotMerge: out = C::RasterOp_NotSourceAndNotDestination; return true;
        case TPenMode::pmMask: out = C::RasterOp_SourceAndDestination; return true;
        case TPenMode::pmNotMask: out = C::RasterOp_NotSourceOrNotDestination; return true;
        case TPenMode::pmXor: out = C::RasterOp_SourceXorDestination; return true;
        case TPenMode::pmNotXor: out = C::RasterOp_NotSourceXorDestination; return true;
        case TPenMode::pmNop: return false;
    }
    return false;
}

// False means no mode was chosen and `out` is untouched. blit fills for cmBlackness and
// cmWhiteness before it asks, and draws plainly for others that end here.
bool compositionFor(TCopyMode m, QPainter::CompositionMode& out) {
    using C = QPainter;
    switch (m) {
        case TCopyMode::cmSrcCopy: out = C::CompositionMode_SourceOver; return true;
        case TCopyMode::cmSrcPaint: out = C::RasterOp_SourceOrDestination; return true;
        case TCopyMode::cmSrcAnd: out = C::RasterOp_SourceAndDestination; return true;
        case TCopyMode::cmSrcInvert: out = C::RasterOp_SourceXorDestination; return true;
        case TCopyMode::cmSrcErase: out = C::RasterOp_SourceAndNotDestination; return true;
        case TCopyMode::cmNotSrcCopy: out = C::RasterOp_NotSource; return true;
        case TCopyMode::cmNotSrcErase: out = C::RasterOp_NotSourceAndNotDestination; return true;
        case TCopyMode::cmMergePaint: out = C::RasterOp_NotSourceOrDestination; return true;
        case TCopyMode::cmDstInvert: out = C::RasterOp_NotDestination; return true;
        default: return false;
    }
}

// Without smoothing a pixel is either covered or not. Blended edge pixels would carry in-between
// colours into the raster operations.
void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

}  // namespace

void TWidgetCanvas::BeginPaint(QPainter* p, const TRect& area) {
    painter_ = p;
    area_ = area;
    // Starts without a clip region, so one set before this painting does not cut it.
    SetClipRegion(nullptr);
}

void TWidgetCanvas::EndPaint() {
    if (painter_ && !overlay_.isNull()) {
        painter_->save();
        // The overlay goes over the whole painting, so clipping the control left on the painter
        // must not cut it.
        painter_->setClipping(false);
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_->drawImage(0, 0, overlay_);
        painter_->restore();
        // Tells look() that the picture it is grabbing already holds the overlay.
        composited_ = true;
    }
    painter_ = nullptr;
    SetClipRegion(nullptr);
}

// Brings the overlay to the widget's present size. The old picture stays at the top left: growth
// adds transparent room, and shrinking cuts off what lies beyond. A widget without area gives a
// null picture, for which paint, blit and copyDirect test.
QImage& TWidgetCanvas::overlay() {
    const QSize sz = widget_ ? widget_->size() : QSize();
    if (overlay_.isNull() || overlay_.size() != sz) {
        QImage fresh(sz, QImage::Format_ARGB32_Premultiplied);
        fresh.fill(Qt::transparent);
        if (!overlay_.isNull()) {
            QPainter p(&fresh);
            p.drawImage(0, 0, overlay_);
        }
        overlay_ = fresh;
    }
    return overlay_;
}

QImage TWidgetCanvas::look(const TRect& r) {
    if (!widget_ || r.IsEmpty()) return QImage();
    // The control's painting runs on this canvas: what the caller set stays.
    const TPen pen = Pen;
    const TBrush brush = Brush;
    const TFont font = Font;
    const TCopyMode copyMode = CopyMode;
    const TPoint penPos = PenPos();
    // Taken before the grab, since BeginPaint and EndPaint both drop the canvas's clip region.
    const std::unique_ptr<TRegion> clipped = ClipRegion();
    // Cleared first, so that after the grab it tells whether this painting, and not an earlier
    // one, laid the overlay on.
    composited_ = false;
    QImage img = widget_->grab(ToQRect(r)).toImage().convertToFormat(QImage::Format_RGB32);
    Pen = pen;
    Brush = brush;
    Font = font;
    CopyMode = copyMode;
    SetPenPos(penPos);
    SetClipRegion(clipped.get());
    // Widgets whose painting does not go through this canvas never drew it.
    if (!composited_ && !overlay_.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, overlay_, r.Left, r.Top, r.Width(), r.Height());
    }
    composited_ = false;
    return img;
}

// Three pictures with different origins meet here: the sheet starts at `at`, the grabbed look at
// the area's corner, the overlay at the widget's. With at.x -5 the area begins at 0, so x 0 reads
// sheet column 5 and look column 0.
void TWidgetCanvas::combineOnOverlay(const QImage& sheet, TPoint at,
                                     const std::function<uint32_t(uint32_t, uint32_t)>& combine) {
    const TRect area = IntersectRect(Bounds(at.x, at.y, sheet.width(), sheet.height()),
                                     TRect{0, 0, widget_->width(), widget_->height()});
    if (area.IsEmpty()) return;
    const QImage shown = look(area);
    if (shown.isNull()) return;
    QImage& o = overlay();
    for (int y = area.Top; y < area.Bottom; ++y) {
        const auto* srow = reinterpret_cast<const QRgb*>(sheet.constScanLine(y - at.y));
        const auto* lrow = reinterpret_cast<const QRgb*>(shown.constScanLine(y - area.Top));
        auto* orow = reinterpret_cast<QRgb*>(o.scanLine(y));
        for (int x = area.Left; x < area.Right; ++x) {
            const QRgb sv = srow[x - at.x];
            // Alpha 0 marks places the shape or picture did not touch; the overlay keeps what it
            // had there.
            if (qAlpha(sv) == 0) continue;
            // The mixed colour already includes what lay beneath, so it is stored opaque and later
            // replaces the widget's pixel instead of blending with it.
            orow[x] = 0xFF000000u | (combine(sv & 0xFFFFFF, lrow[x - area.Left] & 0xFFFFFF) & 0xFFFFFF);
        }
    }
}

// Runs `draw` on the painter in a paint event, else on the overlay. `draw` uses widget coordinates
// in each case. `bounds` limits the area grabbed for the mixing modes; without it the whole widget
// is taken.
void TWidgetCanvas::paint(const std::function<void(QPainter&)>& draw, bool penMode,
                          const std::optional<TRect>& bounds) {
    if (!widget_) return;
    const TPenMode mode = penMode ? Pen.Mode : TPenMode::pmCopy;
    QPainter::CompositionMode cm = QPainter::CompositionMode_SourceOver;
    if (!compositionFor(mode, cm)) return;
    if (painter_) {
        painter_->save();
        prepare(*painter_);
        // Intersecting keeps the clipping the paint event brought along; replacing it would let
        // drawing reach outside.
        if (clip()) painter_->setClipRegion(*clip(), Qt::IntersectClip);
        painter_->setCompositionMode(cm);
        draw(*painter_);
        painter_->restore();
        return;
    }
    // The call also creates or resizes the picture, so overlay_ can be used directly below.
    if (overlay().isNull()) return;
    if (mode == TPenMode::pmCopy || mode == TPenMode::pmBlack || mode == TPenMode::pmWhite) {
        QPainter p(&overlay_);
        prepare(p);
        if (clip()) p.setClipRegion(*clip());
        draw(p);
    } else {
        // What the shape covers, drawn plainly on a clear sheet, is combined
        // with what the widget shows by the pen mode.
        const TRect whole{0, 0, widget_->width(), widget_->height()};
        const TRect area = clipBox(bounds ? IntersectRect(*bounds, whole) : whole);
        if (area.IsEmpty()) return;
        QImage sheet(area.Width(), area.Height(), QImage::Format_ARGB32);
        sheet.fill(0);
        {
            // The braces end this painter before the sheet's pixels are read.
            QPainter p(&sheet);
            prepare(p);
            // Writes colour and alpha as they are, so the sheet holds the pen's own colours and
            // alpha 0 where nothing was drawn.
            p.setCompositionMode(QPainter::CompositionMode_Source);
            // Moves widget coordinates onto the smaller sheet: with the area's Left at 40, x 45
            // lands in column 5. The clip region set afterwards is moved in the same way.
            p.translate(-area.Left, -area.Top);
            if (clip()) p.setClipRegion(*clip());
            draw(p);
        }
        combineOnOverlay(sheet, TPoint{area.Left, area.Top},
                         [mode](uint32_t pen, uint32_t dst) { return PenModeResult(mode, pen, dst); });
    }
    widget_->update();
}

void TWidgetCanvas::blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) {
    if (!widget_) return;
    QImage img = src;
    if (transparent) {
        img = src.convertToFormat(QImage::Format_ARGB32);
        // Only the colour is compared, so a key of 0xFF102030 matches 0x102030 with whatever
        // alpha. Matching pixels become fully transparent in a copy; the caller's picture stays as
        // it was.
        key &= 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
        }
    }
    auto run = [&](QPainter& p) {
        if (clip()) p.setClipRegion(*clip(), Qt::IntersectClip);
        // These two ignore the picture and its transparent colour and fill the whole destination.
        if (mode == TCopyMode::cmBlackness || mode == TCopyMode::cmWhiteness) {
            p.fillRect(ToQRect(dest), mode == TCopyMode::cmBlackness ? Qt::black : Qt::white);
            return;
        }
        QPainter::CompositionMode cm = QPainter::CompositionMode_SourceOver;
        if (compositionFor(mode, cm)) p.setCompositionMode(cm);
        // Drawn at the picture's own size from the top left of dest; nothing is stretched.
        p.drawImage(dest.Left, dest.Top, img);
    };
    if (painter_) {
        painter_->save();
        prepare(*painter_);
        run(*painter_);
        painter_->restore();
        return;
    }
    if (overlay().isNull()) return;
    // These three do not depend on the pixels beneath, so the costly grab of the widget is spared.
    if (mode == TCopyMode::cmSrcCopy || mode == TCopyMode::cmBlackness || mode == TCopyMode::cmWhiteness) {
        QPainter p(&overlay_);
        prepare(p);
        run(p);
    } else {
        // Raster operations read what the widget shows.
        QImage sheet(dest.Width(), dest.Height(), QImage::Format_ARGB32);
        sheet.fill(0);
        {
            QPainter p(&sheet);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.translate(-dest.Left, -dest.Top);
            if (clip()) p.setClipRegion(*clip());
            p.drawImage(dest.Left, dest.Top, img.convertToFormat(QImage::Format_ARGB32));
        }
        combineOnOverlay(sheet, TPoint{dest.Left, dest.Top},
                         [mode](uint32_t s, uint32_t d) { return CopyModeResult(mode, s, d); });
    }
    widget_->update();
}

namespace {

// The picture a painter writes into when its pixels can be written directly
// (Qt's raster engine on a 32-bit image of its own at scale 1, drawing
// opaquely, moved only by whole pixels), with that move; else nullptr.
QImage* rasterTarget(QPainter& p, QPoint& offset) {
    QPaintEngine* e = p.paintEngine();
    if (!e || e->type() != QPaintEngine::Raster) return nullptr;
    QPaintDevice* dev = e->paintDevice();
    // Has to be known before the cast below, as a painter may also draw on a device that is no
    // QImage.
    if (!dev || dev->devType() != QInternal::Image) return nullptr;
    auto* img = static_cast<QImage*>(dev);
    const QImage::Format f = img->format();
    // Shared pixels would be copied at the first scanLine, moving the data while the painter is at
    // work on it.
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied) ||
        img->devicePixelRatio() != 1.0 || !img->isDetached())
        return nullptr;
    // Lower opacity needs blending, which a plain copy of rows cannot give.
    if (p.opacity() != 1.0) return nullptr;
    const QTransform t = p.deviceTransform();
    // A move by 10.5 would put the source between pixels, and scaling or turning would break the
    // match of one row to one row.
    if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return nullptr;
    offset = QPoint(int(t.dx()), int(t.dy()));
    return img;
}

}  // namespace

// False tells the caller that nothing was drawn and another way is needed: there is no widget, or
// the bitmap has neither 24 nor 32 bits. True also covers an overlay without area, where there is
// nothing to draw on. `part` has to lie inside the bitmap, as its offsets are used unchecked.
bool TWidgetCanvas::copyDirect(TPoint at, const TBitmap& bmp, const TRect& part) {
    const int bpp = bmp.BitsPerPixel();
    if (!widget_ || (bpp != 24 && bpp != 32)) return false;
    const int sb = bpp / 8;
    auto convertRow = [bpp](uint32_t* out, const uint8_t* in, int n) {
        if (bpp == 24)
            RowBgrToRgb32(out, in, n);
        else
            RowBgrxToRgb32(out, in, n);
    };
    // In a paint event the rows go straight into the picture the painter
    // draws on, within the painter's clipping and the canvas's clip region.
    QPoint offset;
    if (painter_) {
        if (QImage* target = rasterTarget(*painter_, offset)) {
            const QRect dest(at.x, at.y, part.Width(), part.Height());
            // Counted in the target's own pixels. The painter's clipping and the canvas's clip
            // region are in the painter's coordinates, so both are moved by the offset first.
            QRegion reach(dest.translated(offset));
            if (painter_->hasClipping()) reach &= painter_->clipRegion().translated(offset);
            if (clip()) reach &= clip()->translated(offset);
            // Already in the target's pixels, so it is not moved; an empty one is taken as no
            // limit but the picture itself.
            const QRegion sys = painter_->paintEngine()->systemClip();
            reach &= sys.isEmpty() ? QRegion(target->rect()) : sys;
            reach &= target->rect();
            // The distance from bitmap to target coordinates: offset 10, at.x 20 and part.Left 5
            // give 25, so target column 30 reads bitmap column 5.
            const int dx = offset.x() + at.x - part.Left, dy = offset.y() + at.y - part.Top;
            for (const QRect& r : reach) {
                for (int y = r.top(); y <= r.bottom(); ++y)
                    convertRow(reinterpret_cast<uint32_t*>(target->scanLine(y)) + r.left(),
                               bmp.ScanLine(y - dy) + size_t(sb) * size_t(r.left() - dx), r.width());
            }
            return true;
        }
    }
    // Else the rows are converted into a 32-bit picture kept for the next
    // call of the same size, which the painter copies as it is.
    const int w = part.Width(), h = part.Height();
    if (converted_.width() != w || converted_.height() != h) converted_ = QImage(w, h, QImage::Format_RGB32);
    // Overwrites the whole picture, so nothing of the previous call shows through when it is used
    // again.
    for (int y = 0; y < h; ++y)
        convertRow(reinterpret_cast<uint32_t*>(converted_.scanLine(y)),
                   bmp.ScanLine(part.Top + y) + size_t(sb) * size_t(part.Left), w);
    auto run = [&](QPainter& p) {
        if (clip()) p.setClipRegion(*clip(), Qt::IntersectClip);
        // The converted picture has no transparency, so this mode simply replaces what lies
        // beneath.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(at.x, at.y, converted_);
    };
    if (painter_) {
        painter_->save();
        prepare(*painter_);
        run(*painter_);
        painter_->restore();
        return true;
    }
    if (overlay().isNull()) return true;
    {
        QPainter p(&overlay_);
        prepare(p);
        run(p);
    }
    widget_->update();
    return true;
}

TColor TWidgetCanvas::GetPixel(int x, int y) {
    // There is no answer during a paint event either: looking at the widget would start a second
    // painting inside the running one.
    if (!widget_ || painter_ || x < 0 || y < 0 || x >= widget_->width() || y >= widget_->height()) return clNone;
    // An opaque overlay pixel hides what is under it, so no grab is needed. The overlay may still
    // have an earlier size of the widget, hence the extra test of its bounds.
    if (!overlay_.isNull() && x < overlay_.width() && y < overlay_.height() && qAlpha(overlay_.pixel(x, y)) == 255)
        return FromQColor(QColor(overlay_.pixel(x, y)));
    const QImage img = look(TRect{x, y, x + 1, y + 1});
    if (img.isNull()) return clNone;
    return FromQColor(QColor(img.pixel(0, 0)));
}

void TWidgetCanvas::SetPixel(int x, int y, TColor c) {
    const QColor qc = ToQColor(c);
    // Passing false leaves Pen.Mode out of it, so the pixel takes exactly this colour.
    paint([&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), qc); }, false);
}

TRect TWidgetCanvas::ClipRect() {
    // In a paint event the limit is the area given to BeginPaint, which may be smaller than the
    // widget.
    if (painter_) return clipBox(area_);
    if (!widget_) return TRect{};
    return clipBox(TRect{0, 0, widget_->width(), widget_->height()});
}

QImage TWidgetCanvas::Grab(const TRect& r) {
    // Returns a null picture during a paint event, for the same reason as GetPixel gives clNone
    // there.
    if (!widget_ || painter_ || r.IsEmpty()) return QImage();
    return look(r);
}

}  // namespace orv::ui
