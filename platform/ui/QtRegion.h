#pragma once
// The regions over QRegion, and the factory that makes them.

#include <QRegion>

#include "platform/base/Region.h"

namespace orv::ui {

class TQtRegion : public TRegion {
public:
    TQtRegion() = default;
    explicit TQtRegion(const QRegion& r) : rgn_(r) {}
    std::unique_ptr<TRegion> Clone() const override { return std::make_unique<TQtRegion>(rgn_); }
    bool Contains(int x, int y) const override { return rgn_.contains(QPoint(x, y)); }
    TRect Bounds() const override;
    bool IsEmpty() const override { return rgn_.isEmpty(); }
    void Combine(const TRegion& other, TRegionOp op) override;
    void Offset(int dx, int dy) override { rgn_.translate(dx, dy); }
    std::vector<TRect> Rects() const override;
    const QRegion& Qt() const { return rgn_; }

private:
    QRegion rgn_;
};

/// The QRegion of any region (a copy).
QRegion ToQRegion(const TRegion& r);

/// Installs the factory behind CreateRectRgn and the others.
void InstallQtRegions();

}  // namespace orv::ui
