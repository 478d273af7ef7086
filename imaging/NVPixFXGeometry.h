#pragma once
// Geometry effects of the effects library: rotation (exact quarter turns and
// free angles), straightening, perspective tilts, mirroring, and the star
// shape with the region helpers the viewer clips its window with.
//
// Rotation, straightening and the tilts consume their source buffer and hand
// back a new one; the caller replaces its reference. The flips, the star
// points and the region fill change their buffer in place. Pixels of a
// result that the transformed picture does not cover stay black.

#include <memory>
#include <vector>

#include "imaging/NVPixBuf.h"
#include "platform/base/Region.h"
#include "platform/base/Types.h"

namespace orv::NVPixFX {

// ---------------------------------------------------------------------------
// Rotation

/// The source rotated by `angle` degrees (positive turns clockwise on
/// screen); `src` is not changed.
///
/// An angle that is a whole multiple of 90 is an exact, lossless index
/// permutation: a quarter turn of a W x H buffer gives H x W, a half turn
/// W x H, and four quarter turns give back the original picture. Its outline
/// lists the images of the source's corners (top-left first).
///
/// Any other angle samples bilinearly around the middle (fractions between
/// -0.5 and 0.5 measured from the nearest pixel, the partner sample clamped
/// to the picture). The result measures Round(|(W-1)cos| + |(H-1)sin|) by
/// Round(|(W-1)sin| + |(H-1)cos|); its outline is the rotated picture's
/// polygon inside it. A non-finite angle gives a plain copy. Raises
/// EOutOfResources when the result would exceed MaxPicturePixels.
std::unique_ptr<TNVPixBuf> Rotated(const TNVPixBuf& src, long double angle);

/// Rotated(*bmp, angle); frees bmp and returns the new buffer (null for a
/// null bmp). bmp is freed even when the new buffer cannot be made.
std::unique_ptr<TNVPixBuf> Rotate(std::unique_ptr<TNVPixBuf> bmp, long double angle);

// ---------------------------------------------------------------------------
// Straightening

/// Straightens by `angle` quarter degrees about the picture point (cx, cy)
/// (the pipeline passes Trunc(W / 2), Trunc(H / 2)): the largest rectangle
/// of the picture's proportions that stays covered after the turn is cut
/// out around that point and scaled back to the picture's size (bilinear).
/// The result has the source's size and a plain corner outline. The angle
/// is limited to +-180 quarter degrees (45 degrees), where the covered
/// rectangle stops shrinking; a buffer narrower or lower than 2 pixels comes
/// back as a copy. Frees bmp (null for a null bmp).
std::unique_ptr<TNVPixBuf> Straighten(std::unique_ptr<TNVPixBuf> bmp, int cx, int cy, long double angle);

// ---------------------------------------------------------------------------
// Perspective tilts. Angles are whole degrees, limited to -89..89; the
// viewer stands 3 x Width away. The result's outline is the source's
// current outline (not its corners) carried through the tilt.

/// Turns the picture about its left edge (positive angles: the right side
/// recedes) or its right edge (negative angles): a narrower buffer of the
/// same height, nearest-neighbour sampled, its bottom-right pixel black.
/// Frees bmp (null for a null bmp).
std::unique_ptr<TNVPixBuf> TiltHorz(std::unique_ptr<TNVPixBuf> bmp, int angle);
/// Turns the picture about its top edge (positive angles: the bottom
/// recedes) or its bottom edge (negative angles): a lower buffer of the same
/// width, its bottom-left pixel black. Frees bmp (null for a null bmp).
std::unique_ptr<TNVPixBuf> TiltVert(std::unique_ptr<TNVPixBuf> bmp, int angle);

/// Where the horizontal tilt puts point p: with Den = p.x * s + d, the point
/// (Round(p.x * c * d / Den), Round((p.y * d - (d - Den) * cy) / Den)).
TPoint TiltPointHorz(TPoint p, int cy, int d, double c, double s);
/// The vertical tilt's point transform: Den = p.y * s + d, the point
/// (Round((p.x * d - (d - Den) * cx) / Den), Round(p.y * c * d / Den)).
TPoint TiltPointVert(TPoint p, int cx, int d, double c, double s);

// ---------------------------------------------------------------------------
// Mirroring (in place, exact; an empty buffer is left alone)

/// Mirrors left to right.
void FlipHorz(TNVPixBuf& bmp);
/// Mirrors top to bottom.
void FlipVert(TNVPixBuf& bmp);

// ---------------------------------------------------------------------------
// Star shape and window regions

/// Most star points Shape can hold (two polygon points each).
inline constexpr int MaxStarPoints = (TNVPixBuf::ShapeCapacity - 1) / 2;

/// Writes the polygon of a star with `points` tips (limited to
/// 3..MaxStarPoints) into bmp.Shape and returns the number of polygon
/// points written (twice the tips). The star is centred on the buffer,
/// stretched to fill a w x h box, its first point the top tip, the points
/// going clockwise; depth 0..127 is the inner radius in 127ths of the outer
/// one. When w or h is not positive every point is the centre.
int StarPoints(TNVPixBuf& bmp, int w, int h, int depth, int points);

/// The outline polygon (OutlineCount points) of bmp.
std::vector<TPoint> OutlinePolygon(const TNVPixBuf& bmp);
/// The first `count` points of bmp.Shape (count limited to its capacity).
std::vector<TPoint> ShapePolygon(const TNVPixBuf& bmp, int count);
/// The window region of a buffer: its outline polygon, winding rule. Needs
/// the drawing layer's region factory (raises EInvalidOperation otherwise).
std::unique_ptr<TRegion> OutlineRegion(const TNVPixBuf& bmp);
/// The star's region: the polygon of StarPoints' 2 x points points, winding
/// rule (same factory rule as OutlineRegion).
std::unique_ptr<TRegion> StarRegion(const TNVPixBuf& bmp, int points);

/// Sets every pixel that lies outside region to (r, g, b); pixels inside
/// are not touched.
void FillOutsideRegion(TNVPixBuf& bmp, const TRegion& region, uint8_t r, uint8_t g, uint8_t b);

}  // namespace orv::NVPixFX
