#pragma once
// TNVPixRGB: the geometry of a 24-bit, top-down pixel buffer, and the small
// pixel helpers every effect uses.
//
// Pixel memory holds three bytes per pixel in the order blue, green, red; the
// top row comes first; each row is Width pixels followed by Gap fill bytes so
// that every row starts on a 4-byte boundary (the layout of a 24-bit DIB with
// a negative height). Only TNVPixBuf makes instances.

#include <algorithm>
#include <cstdint>

#include "platform/base/Object.h"

namespace orv {

class TNVPixRGB : public TObject {
public:
    /// Fill bytes after each row: Width mod 4, so 3 * Width + Gap is a multiple of 4.
    int Gap() const { return gap_; }
    /// Bytes from the start of one row to the start of the next: 3 * Width + Gap.
    int RowSize() const { return rowSize_; }
    /// Bytes of pixel memory: RowSize * Height.
    int Size() const { return size_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Table of Height row addresses; entry 0 is the top row. Null when
    /// Height is 0; every entry is null when Width is 0.
    uint8_t* const* Rows() const { return rows_; }
    /// Row y (0 = top), unchecked: y must lie in 0..Height-1.
    uint8_t* Row(int y) const { return rows_[y]; }
    /// First byte of the top row (null for an empty buffer).
    uint8_t* Bits() const { return bits_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }

protected:
    TNVPixRGB() = default;

    int gap_ = 0;
    int rowSize_ = 0;
    int size_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint8_t** rows_ = nullptr;
    uint8_t* bits_ = nullptr;
};

namespace NVPixRGB {

/// Writes B, G, R into the three bytes at dest (blue first).
inline void MakeBGR(int r, int g, int b, uint8_t* dest) {
    dest[0] = static_cast<uint8_t>(b);
    dest[1] = static_cast<uint8_t>(g);
    dest[2] = static_cast<uint8_t>(r);
}

/// 255 for values above 255, 0 for negative values, else the value.
constexpr uint8_t ClampByte(int64_t value) {
    return value > 255 ? uint8_t(255) : value < 0 ? uint8_t(0) : static_cast<uint8_t>(value);
}

/// High when value > high; else low when value < low; else value. High is
/// tested first, so with low > high the result is high for value > high and
/// low otherwise.
constexpr int ClampRange(int value, int low, int high) {
    if (value > high) return high;
    if (value < low) return low;
    return value;
}

}  // namespace NVPixRGB
}  // namespace orv
