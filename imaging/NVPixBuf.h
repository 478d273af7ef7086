#pragma once
// TNVPixBuf: the in-memory picture every picture operation works on. A
// zero-filled, 24-bit, top-down, row-aligned block of pixels (see
// TNVPixRGB), its row table, its outline polygon and the star-shape points.
// It is made empty, from a platform bitmap or as a copy, never changes size,
// and can be drawn into a bitmap or onto a canvas. Resampling writes into
// another, existing buffer.

#include <array>
#include <memory>

#include "imaging/NVPixRGB.h"
#include "platform/base/Types.h"

namespace orv {

class TBitmap;
class TCanvas;

class TNVPixBuf : public TNVPixRGB {
public:
    /// Capacity of Shape (twice the largest number of star points, plus one).
    static constexpr int ShapeCapacity = 1001;

    /// A black buffer of the given size. Width or height 0 is legal (no
    /// pixels). Negative sizes raise EInvalidGraphic; more than
    /// MaxPicturePixels pixels (or one side above it) raise EOutOfResources;
    /// memory that cannot be had raises EOutOfMemory.
    TNVPixBuf(int width, int height);
    /// The bitmap's pixels converted to blue, green, red, whatever its pixel
    /// format (palette formats through their palette). The bitmap stays the
    /// caller's. Raises as the sized constructor.
    explicit TNVPixBuf(const TBitmap& bmp);
    /// The buffer the constructor from a bitmap gives; a 24-bit bitmap hands
    /// over its pixel memory rather than have it copied, and is left 0 x 0
    /// (other bitmaps stay as they are). Raises as that constructor.
    static std::unique_ptr<TNVPixBuf> TakeFrom(TBitmap& bmp);
    /// A copy of source's pixels; the outline is the plain corner outline of
    /// the new buffer (source's outline and shape are not copied).
    static std::unique_ptr<TNVPixBuf> CreateCopy(const TNVPixBuf& source);
    ~TNVPixBuf() override;

    TNVPixBuf(const TNVPixBuf&) = delete;
    TNVPixBuf& operator=(const TNVPixBuf&) = delete;

    /// Number of valid points in Outline; always 4.
    int OutlineCount = 4;
    /// The picture's outline polygon in buffer coordinates, clockwise from
    /// the top-left corner. A new buffer has (0,0), (W,0), (W,H), (0,H).
    std::array<TPoint, 4> Outline{};
    /// Polygon of the star shape, written by the star-shape effect; the
    /// writer and the reader agree on the number of valid points.
    std::array<TPoint, ShapeCapacity> Shape{};

    /// Copies the whole buffer into target with its top-left corner at
    /// (x, y), converted to target's pixel format; the parts outside target
    /// are left out. An empty buffer copies nothing.
    void Draw(TBitmap& target, int x, int y) const;
    /// Draws the whole buffer unscaled onto the canvas at (x, y).
    void Draw(TCanvas& canvas, int x, int y) const;
    /// Makes target a 24-bit bitmap of this buffer's size and pixels.
    void AssignTo(TBitmap& target) const;

    /// Nearest-neighbour resampling of all of this buffer onto all of dst.
    /// Nothing happens when either buffer is empty.
    void Resize(TNVPixBuf& dst) const;
    /// Bilinear resampling (15-bit fixed point) of all of this buffer onto
    /// all of dst; a source one pixel wide is resampled by Resize. Nothing
    /// happens when either buffer is empty.
    void SmoothResize(TNVPixBuf& dst) const;
    /// Bilinear resampling of the source rectangle onto the destination
    /// rectangle (right and bottom exclusive). Destination pixels whose
    /// source samples would fall outside this buffer keep their content; the
    /// destination rectangle is clipped to dst; nothing happens for an empty
    /// source or destination rectangle. When both buffers have one size and
    /// the source rectangle is the whole buffer, the pixels are copied and
    /// the destination rectangle is not consulted. A source one pixel wide
    /// or high is its own right or lower partner, so it too fills just the
    /// destination rectangle.
    void SmoothResizeRect(TNVPixBuf& dst, int srcLeft, int srcTop, int srcRight, int srcBottom, int dstLeft,
                          int dstTop, int dstRight, int dstBottom) const;

private:
    struct CopyTag {};
    TNVPixBuf(const TNVPixBuf& source, CopyTag);
    void allocate(int width, int height);
    void setCornerOutline();
    void copyPixelsFrom(const TNVPixBuf& other);
};

}  // namespace orv
