/*
 * Forwards region making to the installed factory, packing loose edge coordinates into a TRect
 * first; combining works on regions that already exist.
 */
#include "platform/base/Region.h"

#include "platform/base/Exceptions.h"

namespace orv {

namespace {
// Returns the pointer by reference, so one static slot serves both installing and looking up.
IRegionFactory*& factory() {
    static IRegionFactory* f = nullptr;
    return f;
}

IRegionFactory& need() {
    if (!factory()) throw EInvalidOperation("No region support is installed");
    return *factory();
}
}  // namespace

void SetRegionFactory(IRegionFactory* f) { factory() = f; }

bool HaveRegionFactory() { return factory() != nullptr; }

std::unique_ptr<TRegion> CreateEmptyRgn() { return need().MakeEmpty(); }

std::unique_ptr<TRegion> CreateRectRgn(int left, int top, int right, int bottom) {
    return need().MakeRect(TRect{left, top, right, bottom});
}

std::unique_ptr<TRegion> CreateEllipticRgn(int left, int top, int right, int bottom) {
    return need().MakeEllipse(TRect{left, top, right, bottom});
}

std::unique_ptr<TRegion> CreatePolygonRgn(const std::vector<TPoint>& pts, TPolyFillMode mode) {
    return need().MakePolygon(pts, mode);
}

std::unique_ptr<TRegion> CombineRgn(const TRegion& a, const TRegion& b, TRegionOp op) {
    // Combining into a clone leaves both operands unchanged and needs no installed factory.
    auto r = a.Clone();
    r->Combine(b, op);
    return r;
}

}  // namespace orv
