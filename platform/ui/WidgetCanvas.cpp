#include "platform/ui/WidgetCanvas.h"

#include <QPixmap>

#include "platform/ui/QtConvert.h"

namespace orv::ui {

namespace {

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

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

}  // namespace

void TWidgetCanvas::BeginPaint(QPainter* p, const TRect& area) {
    painter_ = p;
    area_ = area;
}

void TWidgetCanvas::EndPaint() {
    if (painter_ && !overlay_.isNull()) {
        painter_->save();
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter_->drawImage(0, 0, overlay_);
        painter_->restore();
        overlay_ = QImage();
    }
    painter_ = nullptr;
}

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

void TWidgetCanvas::paint(const std::function<void(QPainter&)>& draw, bool penMode, const std::optional<TRect>&) {
    if (!widget_) return;
    const TPenMode mode = penMode ? Pen.Mode : TPenMode::pmCopy;
    QPainter::CompositionMode cm = QPainter::CompositionMode_SourceOver;
    if (!compositionFor(mode, cm)) return;
    if (painter_) {
        painter_->save();
        prepare(*painter_);
        painter_->setCompositionMode(cm);
        draw(*painter_);
        painter_->restore();
        return;
    }
    QImage& img = overlay();
    if (img.isNull()) return;
    {
        QPainter p(&img);
        prepare(p);
        draw(p);
    }
    widget_->update();
}

void TWidgetCanvas::blit(const TRect& dest, const QImage& src, TCopyMode mode, bool transparent, QRgb key) {
    if (!widget_) return;
    QImage img = src;
    if (transparent) {
        img = src.convertToFormat(QImage::Format_ARGB32);
        key &= 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
        }
    }
    auto run = [&](QPainter& p) {
        if (mode == TCopyMode::cmBlackness || mode == TCopyMode::cmWhiteness) {
            p.fillRect(ToQRect(dest), mode == TCopyMode::cmBlackness ? Qt::black : Qt::white);
            return;
        }
        QPainter::CompositionMode cm = QPainter::CompositionMode_SourceOver;
        if (compositionFor(mode, cm)) p.setCompositionMode(cm);
        p.drawImage(dest.Left, dest.Top, img);
    };
    if (painter_) {
        painter_->save();
        prepare(*painter_);
        run(*painter_);
        painter_->restore();
        return;
    }
    QImage& o = overlay();
    if (o.isNull()) return;
    {
        QPainter p(&o);
        prepare(p);
        run(p);
    }
    widget_->update();
}

TColor TWidgetCanvas::GetPixel(int x, int y) {
    if (!widget_ || painter_ || x < 0 || y < 0 || x >= widget_->width() || y >= widget_->height()) return clNone;
    if (!overlay_.isNull() && x < overlay_.width() && y < overlay_.height() && qAlpha(overlay_.pixel(x, y)) == 255)
        return FromQColor(QColor(overlay_.pixel(x, y)));
    const QImage img = widget_->grab(QRect(x, y, 1, 1)).toImage();
    if (img.isNull()) return clNone;
    return FromQColor(QColor(img.pixel(0, 0)));
}

void TWidgetCanvas::SetPixel(int x, int y, TColor c) {
    const QColor qc = ToQColor(c);
    paint([&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), qc); }, false);
}

TRect TWidgetCanvas::ClipRect() {
    if (painter_) return area_;
    if (!widget_) return TRect{};
    return TRect{0, 0, widget_->width(), widget_->height()};
}

QImage TWidgetCanvas::Grab(const TRect& r) {
    if (!widget_ || painter_ || r.IsEmpty()) return QImage();
    QImage img = widget_->grab(ToQRect(r)).toImage().convertToFormat(QImage::Format_RGB32);
    if (!overlay_.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, overlay_, r.Left, r.Top, r.Width(), r.Height());
    }
    return img;
}

}  // namespace orv::ui
