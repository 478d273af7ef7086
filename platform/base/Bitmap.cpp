/*
 * Holds a picture as one block of pixel rows, top row first, each padded to a multiple of four
 * bytes, with a colour table for formats of 8 bits or fewer. SetSize and Assign fill the size,
 * stride and block fields, which must agree because pixel access computes addresses from them.
 * GetPixel and SetPixel translate between colours and the packed format, going through the palette
 * where there is one. Resizing, reformatting, filling and palette changes end in Changed, while
 * SetPixel and writes through ScanLine do not call it. Drawing goes through a canvas made on
 * demand by an installed factory.
 */
#include "platform/base/Bitmap.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/Canvas.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Memory.h"

namespace orv {

namespace {
TBitmap::CanvasFactory& factory() {
    // A function-local static is built on first use, so a factory can be installed even from
    // another unit's static initialiser.
    static TBitmap::CanvasFactory f;
    return f;
}
}  // namespace

void TBitmap::SetCanvasFactory(CanvasFactory f) { factory() = std::move(f); }

bool TBitmap::HasCanvasFactory() { return static_cast<bool>(factory()); }

// A zero length allocates nothing, so an empty bitmap has no block. A failed allocation throws
// instead of leaving a null block with a nonzero size.
TBitmap::Bytes::Bytes(size_t n) : n_(n) {
    if (n == 0) return;
    p_ = AllocPixels(n);
    if (!p_) {
        n_ = 0;
        throw EOutOfMemory("Out of memory");
    }
}

TBitmap::Bytes::Bytes(const Bytes& o) : Bytes(o.n_) {
    if (n_) std::memcpy(p_, o.p_, n_);
}

TBitmap::Bytes& TBitmap::Bytes::operator=(const Bytes& o) {
    if (this != &o) {
        // The copy is made before anything is given up, so a failed allocation leaves the target's
        // old pixels in place. The swapped-out block is freed when the local goes out of scope.
        Bytes copy(o);
        swap(copy);
    }
    return *this;
}

TBitmap::Bytes::~Bytes() { std::free(p_); }

TBitmap::TBitmap() { rowBytes_ = 0; }

TBitmap::TBitmap(int width, int height, TPixelFormat pf) : pf_(pf) {
    if (BitsPerPixel(pf) <= 8) defaultPalette();
    SetSize(width, height);
}

TBitmap::TBitmap(const TBitmap& other) : TObject(other) { Assign(other); }

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) Assign(other);
    return *this;
}

TBitmap::~TBitmap() = default;

int TBitmap::BitsPerPixel(TPixelFormat pf) {
    switch (pf) {
        case TPixelFormat::pf1bit: return 1;
        case TPixelFormat::pf4bit: return 4;
        case TPixelFormat::pf8bit: return 8;
        // The 15-bit format still occupies two bytes per pixel, with the top bit unused.
        case TPixelFormat::pf15bit:
        case TPixelFormat::pf16bit: return 16;
        case TPixelFormat::pf24bit:
        case TPixelFormat::pfCustom: return 24;
        case TPixelFormat::pfDevice:
        case TPixelFormat::pf32bit: return 32;
    }
    return 24;
}

int TBitmap::BitsPerPixel() const { return BitsPerPixel(pf_); }

// Rounds a row up to whole 32-bit words: 5 pixels at 24 bpp are 120 bits, (120 + 31) / 32 = 4
// words, so 16 bytes. The 64-bit product keeps the bit count from overflowing.
int TBitmap::RowBytesFor(int width, int bpp) {
    int64_t bits = int64_t(width) * bpp;
    return static_cast<int>(((bits + 31) / 32) * 4);
}

void TBitmap::defaultPalette() {
    int bpp = BitsPerPixel();
    if (bpp == 1) {
        palette_ = {clBlack, clWhite};
    } else if (bpp == 4) {
        palette_ = {clBlack, clMaroon, clGreen, clOlive, clNavy, clPurple, clTeal, clGray,
                    clSilver, clRed, clLime, clYellow, clBlue, clFuchsia, clAqua, clWhite};
    } else if (bpp == 8) {
        palette_.assign(256, clBlack);
        for (int i = 0; i < 256; ++i) palette_[static_cast<size_t>(i)] = RGB(i, i, i);
    } else {
        palette_.clear();
    }
}

// Keeps the overlapping top-left part of the old picture by copying raw row bytes, which works
// because the pixel format is the same on both sides. The new block is allocated before any field
// changes, so a throw leaves the bitmap as it was.
void TBitmap::SetSize(int width, int height) {
    if (width < 0 || height < 0) throw EInvalidGraphic("Invalid bitmap size");
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (int64_t(width) * height > MaxPicturePixels) throw EOutOfResources("Out of system resources");
    if (width == width_ && height == height_ && !data_.empty()) return;
    int newRow = RowBytesFor(width, BitsPerPixel());
    Bytes fresh(static_cast<size_t>(newRow) * static_cast<size_t>(height));
    int copyRows = std::min(height, height_);
    int copyBytes = std::min(newRow, rowBytes_);
    for (int y = 0; copyBytes > 0 && y < copyRows; ++y)
        std::memcpy(fresh.data() + size_t(y) * newRow, data_.data() + size_t(y) * rowBytes_,
                    static_cast<size_t>(copyBytes));
    data_.swap(fresh);
    width_ = width;
    height_ = height;
    rowBytes_ = newRow;
    Changed();
}

// Takes over the donor's block instead of allocating when this bitmap has no pixels and the donor
// matches in size and format. The donor is then left empty, and its old pixels remain visible here
// until overwritten. The palette is not transferred. In all other cases this is a plain SetSize
// and the donor is untouched.
void TBitmap::SetSizeReusing(int width, int height, TBitmap& donor) {
    if (&donor == this || !data_.empty() || donor.data_.empty() || donor.width_ != width ||
        donor.height_ != height || donor.pf_ != pf_) {
        SetSize(width, height);
        return;
    }
    data_.swap(donor.data_);
    width_ = width;
    height_ = height;
    rowBytes_ = donor.rowBytes_;
    Changed();
    donor.data_ = Bytes();
    donor.width_ = donor.height_ = 0;
    donor.rowBytes_ = 0;
    donor.Changed();
}

// Ownership of the block passes to the caller. The size is zeroed so that later pixel access is
// rejected as out of range; format and palette stay.
uint8_t* TBitmap::ReleasePixels(size_t& bytes) {
    bytes = data_.size();
    uint8_t* p = data_.release();
    width_ = height_ = 0;
    rowBytes_ = 0;
    Changed();
    return p;
}

uint8_t* TBitmap::ScanLine(int y) {
    if (y < 0 || y >= height_) throw ERangeError("Scan line index out of range");
    return data_.data() + size_t(y) * rowBytes_;
}

const uint8_t* TBitmap::ScanLine(int y) const {
    if (y < 0 || y >= height_) throw ERangeError("Scan line index out of range");
    return data_.data() + size_t(y) * rowBytes_;
}

void TBitmap::SetPalette(const std::vector<TColor>& pal) {
    palette_ = pal;
    Changed();
}

// Smallest squared RGB distance wins, and the first entry wins a tie. With black and white, grey
// 128 is 49152 from black and 48387 from white, so it gives index 1. An empty palette gives 0.
int TBitmap::nearestIndex(TColor c) const {
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < palette_.size(); ++i) {
        TColor p = palette_[i];
        long dr = GetRValue(p) - GetRValue(c), dg = GetGValue(p) - GetGValue(c), db = GetBValue(p) - GetBValue(c);
        long d = dr * dr + dg * dg + db * db;
        if (bestD < 0 || d < bestD) {
            bestD = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

TColor TBitmap::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
    const uint8_t* row = data_.data() + size_t(y) * rowBytes_;
    // An index beyond a short palette reads as black rather than past the table's end.
    auto pal = [&](int i) -> TColor {
        return (i >= 0 && static_cast<size_t>(i) < palette_.size()) ? palette_[static_cast<size_t>(i)] : clBlack;
    };
    switch (pf_) {
        // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
        case TPixelFormat::pf1bit: return pal((row[x >> 3] >> (7 - (x & 7))) & 1);
        case TPixelFormat::pf4bit: return pal((x & 1) ? (row[x >> 1] & 15) : (row[x >> 1] >> 4));
        case TPixelFormat::pf8bit: return pal(row[x]);
        case TPixelFormat::pf15bit: {
            unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
            int r = (w >> 10) & 31, g = (w >> 5) & 31, b = w & 31;
            // The top bits are repeated at the bottom so that full scale stays full scale: 31
            // becomes 248 | 7 = 255, not 248.
            return RGB((r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2));
        }
        case TPixelFormat::pf16bit: {
            unsigned w = row[2 * x] | (row[2 * x + 1] << 8);
            int r = (w >> 11) & 31, g = (w >> 5) & 63, b = w & 31;
            return RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2));
        }
        case TPixelFormat::pf24bit:
        // Bytes are stored blue, green, red.
        case TPixelFormat::pfCustom: return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        case TPixelFormat::pfDevice:
        case TPixelFormat::pf32bit: return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
    }
    return clNone;
}

void TBitmap::SetPixel(int x, int y, TColor c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    c = ColorToRGB(c);
    uint8_t* row = data_.data() + size_t(y) * rowBytes_;
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    switch (pf_) {
        case TPixelFormat::pf1bit: {
            int i = nearestIndex(c);
            uint8_t mask = static_cast<uint8_t>(0x80 >> (x & 7));
            row[x >> 3] = static_cast<uint8_t>(i ? (row[x >> 3] | mask) : (row[x >> 3] & ~mask));
            break;
        }
        case TPixelFormat::pf4bit: {
            int i = nearestIndex(c) & 15;
            uint8_t& byte = row[x >> 1];
            // Two pixels share a byte, even x in the high half, so the neighbour's half must be
            // kept.
            byte = static_cast<uint8_t>((x & 1) ? ((byte & 0xF0) | i) : ((byte & 0x0F) | (i << 4)));
            break;
        }
        case TPixelFormat::pf8bit: row[x] = static_cast<uint8_t>(nearestIndex(c)); break;
        case TPixelFormat::pf15bit: {
            // The low three bits of each channel are dropped, so a value may not read back
            // exactly: 200 is stored as 25 and returns as 206.
            unsigned w = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
            row[2 * x] = static_cast<uint8_t>(w);
            row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
            break;
        }
        case TPixelFormat::pf16bit: {
            unsigned w = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
            row[2 * x] = static_cast<uint8_t>(w);
            row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
            break;
        }
        case TPixelFormat::pf24bit:
        case TPixelFormat::pfCustom:
            row[3 * x] = static_cast<uint8_t>(b);
            row[3 * x + 1] = static_cast<uint8_t>(g);
            row[3 * x + 2] = static_cast<uint8_t>(r);
            break;
        case TPixelFormat::pfDevice:
        case TPixelFormat::pf32bit:
            row[4 * x] = static_cast<uint8_t>(b);
            row[4 * x + 1] = static_cast<uint8_t>(g);
            row[4 * x + 2] = static_cast<uint8_t>(r);
            row[4 * x + 3] = 0;
            break;
    }
}

void TBitmap::Fill(TColor c) {
    if (Empty()) return;
    for (int x = 0; x < width_; ++x) SetPixel(x, 0, c);
    // Only row 0 goes through SetPixel, so the palette search runs once per column rather than
    // once per pixel; the other rows are byte copies of it.
    for (int y = 1; y < height_; ++y) std::memcpy(ScanLine(y), ScanLine(0), static_cast<size_t>(rowBytes_));
    Changed();
}

// Converts through colours: the old picture is copied with its own palette, then each pixel is
// read from the copy and stored in the new format. Going from 24-bit to 8-bit with no palette set
// installs the grey ramp, so colours turn into their nearest greys.
void TBitmap::SetPixelFormat(TPixelFormat pf) {
    if (pf == pf_) return;
    TBitmap old(*this);
    pf_ = pf;
    if (BitsPerPixel(pf) <= 8) {
        // A palette that already has the right number of entries, such as 16 for 4 bits, is kept.
        if (palette_.size() != (size_t(1) << BitsPerPixel(pf))) defaultPalette();
    } else {
        palette_.clear();
    }
    int w = width_, h = height_;
    // The size is cleared first so that SetSize carries over no rows, whose bytes are still in the
    // old format.
    width_ = height_ = 0;
    rowBytes_ = 0;
    data_.clear();
    SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(x, y, old.GetPixel(x, y));
    Changed();
}

void TBitmap::Assign(const TBitmap& other) {
    if (this == &other) return;
    width_ = other.width_;
    height_ = other.height_;
    pf_ = other.pf_;
    rowBytes_ = other.rowBytes_;
    data_ = other.data_;
    palette_ = other.palette_;
    transparent_ = other.transparent_;
    transparentColor_ = other.transparentColor_;
    Changed();
}

// Unless a colour was set explicitly, the bottom-left pixel decides. The empty check comes first
// because there is no pixel to read then.
TColor TBitmap::TransparentColor() const {
    if (transparentColor_ != clDefault) return transparentColor_;
    if (Empty()) return clBlack;
    return GetPixel(0, height_ - 1);
}

// The factory is called only while no canvas exists, so it must be installed before the first
// drawing; otherwise this throws.
TCanvas& TBitmap::Canvas() {
    if (!canvas_) {
        if (!factory()) throw EInvalidOperation("No drawing surface for bitmaps is installed");
        canvas_ = factory()(*this);
    }
    return *canvas_;
}

}  // namespace orv
