/*
 * Backs the region interface with QRegion: InstallQtRegions registers a factory that makes
 * TQtRegion objects, and Combine changes one in place with a set operation. Operands pass through
 * ToQRegion, so any TRegion can be the other side, not just a TQtRegion.
 */
#include "platform/ui/QtRegion.h"

#include <QPolygon>

#include "platform/ui/QtConvert.h"

namespace orv::ui {

TRect TQtRegion::Bounds() const {
    if (rgn_.isEmpty()) return TRect{};
    return FromQRect(rgn_.boundingRect());
}

std::vector<TRect> TQtRegion::Rects() const {
    std::vector<TRect> out;
    for (const QRect& r : rgn_) out.push_back(FromQRect(r));
    return out;
}

QRegion ToQRegion(const TRegion& r) {
    // A TQtRegion hands over its QRegion directly; others are rebuilt as the union of their
    // rectangles.
    if (auto* q = dynamic_cast<const TQtRegion*>(&r)) return q->Qt();
    QRegion out;
    for (const TRect& t : r.Rects()) out += ToQRect(t);
    return out;
}

void TQtRegion::Combine(const TRegion& other, TRegionOp op) {
    // `o` is a separate value, so combining a region with itself works: rgnXor then leaves it
    // empty.
    const QRegion o = ToQRegion(other);
    switch (op) {
        case TRegionOp::rgnAnd: rgn_ = rgn_.intersected(o); break;
        case TRegionOp::rgnOr: rgn_ = rgn_.united(o); break;
        case TRegionOp::rgnDiff: rgn_ = rgn_.subtracted(o); break;
        case TRegionOp::rgnXor: rgn_ = rgn_.xored(o); break;
        case TRegionOp::rgnCopy: rgn_ = o; break;
    }
}

namespace {

// Puts the edges in order, so {10, 0, 2, 5} becomes {2, 0, 10, 5} and a rectangle given from any
// corner works.
TRect normalised(TRect r) {
    if (r.Left > r.Right) std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
    return r;
}

class QtRegionFactory : public IRegionFactory {
public:
    std::unique_ptr<TRegion> MakeEmpty() override { return std::make_unique<TQtRegion>(); }
    std::unique_ptr<TRegion> MakeRect(const TRect& r0) override {
        const TRect r = normalised(r0);
        if (r.IsEmpty()) return MakeEmpty();
        return std::make_unique<TQtRegion>(QRegion(ToQRect(r)));
    }
    std::unique_ptr<TRegion> MakeEllipse(const TRect& r0) override {
        const TRect r = normalised(r0);
        if (r.IsEmpty()) return MakeEmpty();
        return std::make_unique<TQtRegion>(QRegion(ToQRect(r), QRegion::Ellipse));
    }
    std::unique_ptr<TRegion> MakePolygon(const std::vector<TPoint>& pts, TPolyFillMode mode) override {
        // Fewer than three points enclose no area.
        if (pts.size() < 3) return MakeEmpty();
        QPolygon poly;
        for (const TPoint& p : pts) poly.append(QPoint(p.x, p.y));
        return std::make_unique<TQtRegion>(
            QRegion(poly, mode == TPolyFillMode::pfWinding ? Qt::WindingFill : Qt::OddEvenFill));
    }
};

}  // namespace

void InstallQtRegions() {
    // Static, because the registered pointer must outlive this call.
    static QtRegionFactory factory;
    SetRegionFactory(&factory);
}

}  // namespace orv::ui
