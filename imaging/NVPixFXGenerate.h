#pragma once
// Generators of decorative pictures: a four-corner colour gradient, a swirl
// about the picture's centre with wrap-around sampling, and a blend of two
// buffers into a third.

#include "imaging/NVPixBuf.h"
#include "platform/base/Color.h"

namespace orv::NVPixFX {

/// Fills the rectangle (x1, y1)-(x2, y2), both corners included and given in
/// either order, with a gradient between c1 (top left), c2 (top right), c3
/// (bottom left) and c4 (bottom right) in 20-bit fixed point: the left column
/// runs from c1 to c3, the right from c2 to c4, each row between its ends
/// (its last pixel may fall one level short). Draws nothing when the
/// rectangle reaches outside the buffer.
void Gradient3(TNVPixBuf& bmp, int x1, int y1, int x2, int y2, TColor c1, TColor c2, TColor c3, TColor c4);

/// Writes into dst the picture of src with each point turned about the
/// centre by pi/2 - r / amount (r its distance from the centre), sampled
/// bilinearly with wrap-around at the edges, in single precision, row by row
/// from the top. src and dst may be the same buffer (later pixels then see
/// the ones already written). Does nothing when amount is 0 or dst is
/// smaller than src in either direction.
void Swirl(const TNVPixBuf& src, TNVPixBuf& dst, int amount);

/// The direction of (x, y) in radians, from -pi/2 up to but not including
/// 3 pi/2; (0, 0) gives -pi/2.
float ArcTan2(float x, float y);

/// Every pixel of dst becomes B's moved toward A's by amount / 256: per
/// channel B + floor(amount x (A - B) / 256) in 8-bit arithmetic (amount 0
/// copies B, 256 copies A). dst may be a or b. Does nothing when a or b is
/// smaller than dst in either direction.
void AlphaBlend(TNVPixBuf& dst, const TNVPixBuf& a, const TNVPixBuf& b, int amount);

}  // namespace orv::NVPixFX
