#pragma once
// TRegion: an area of pixels made of rectangles, ellipses and polygons and
// their combinations, with the Windows region rules: a rectangle's right and
// bottom edges are outside it; a polygon is filled with the alternate or the
// winding rule. The drawing layer makes the real regions through an
// installed factory; the functions below raise EInvalidOperation while none
// is installed.

#include <memory>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Types.h"

namespace orv {

/// How Combine joins two regions (CombineRgn's modes).
enum class TRegionOp { rgnAnd, rgnOr, rgnDiff, rgnXor, rgnCopy };
/// Polygon fill rules.
enum class TPolyFillMode { pfAlternate, pfWinding };

class TRegion : public TObject {
public:
    /// An independent copy; the caller owns it.
    virtual std::unique_ptr<TRegion> Clone() const = 0;
    /// True when the pixel (x, y) belongs to the region (PtInRegion).
    virtual bool Contains(int x, int y) const = 0;
    bool Contains(TPoint p) const { return Contains(p.x, p.y); }
    /// The smallest rectangle holding the region; empty for an empty region.
    virtual TRect Bounds() const = 0;
    virtual bool IsEmpty() const = 0;
    /// this := this `op` other (rgnDiff: the part of this not in other;
    /// rgnCopy: a copy of other).
    virtual void Combine(const TRegion& other, TRegionOp op) = 0;
    /// Moves the region by (dx, dy).
    virtual void Offset(int dx, int dy) = 0;
    /// The region as disjoint rectangles, top to bottom, left to right.
    virtual std::vector<TRect> Rects() const = 0;
};

/// Makes regions; installed by the drawing layer.
class IRegionFactory {
public:
    virtual ~IRegionFactory() = default;
    virtual std::unique_ptr<TRegion> MakeEmpty() = 0;
    virtual std::unique_ptr<TRegion> MakeRect(const TRect& r) = 0;
    /// The ellipse inscribed in r (right and bottom edges exclusive).
    virtual std::unique_ptr<TRegion> MakeEllipse(const TRect& r) = 0;
    virtual std::unique_ptr<TRegion> MakePolygon(const std::vector<TPoint>& pts, TPolyFillMode mode) = 0;
};

/// Installs the factory (not owned; nullptr removes it).
void SetRegionFactory(IRegionFactory* factory);
bool HaveRegionFactory();

// Windows' names. Each returns a new region the caller owns.
std::unique_ptr<TRegion> CreateEmptyRgn();
std::unique_ptr<TRegion> CreateRectRgn(int left, int top, int right, int bottom);
std::unique_ptr<TRegion> CreateEllipticRgn(int left, int top, int right, int bottom);
std::unique_ptr<TRegion> CreatePolygonRgn(const std::vector<TPoint>& pts, TPolyFillMode mode);
/// A new region a `op` b.
std::unique_ptr<TRegion> CombineRgn(const TRegion& a, const TRegion& b, TRegionOp op);
inline bool PtInRegion(const TRegion& r, int x, int y) { return r.Contains(x, y); }

}  // namespace orv
