#pragma once
// TBitmap: a device-independent bitmap. Rows are stored top-down in Windows
// DIB layout: pixels in blue, green, red (and a fourth byte for 32-bit)
// order, each row padded to a multiple of 4 bytes; 1, 4 and 8-bit pictures
// index a palette of TColor values (packed, high nibble/bit first). 15- and
// 16-bit rows hold 5-5-5 and 5-6-5 words, little-endian.

#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "platform/base/Color.h"
#include "platform/base/Object.h"

namespace orv {

class TCanvas;

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

/// The largest picture any reader or bitmap allocates, in pixels.
constexpr int64_t MaxPicturePixels = int64_t(1) << 28;

class TBitmap : public TObject {
public:
    TBitmap();
    TBitmap(int width, int height, TPixelFormat pf = TPixelFormat::pf24bit);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    /// Resizes, keeping the overlapping top-left part and clearing the rest
    /// to 0. Negative sizes raise EInvalidGraphic; more than MaxPicturePixels
    /// raises EOutOfResources.
    void SetSize(int width, int height);
    /// Sets an empty bitmap to width x height with `donor`'s pixel memory
    /// when the donor is exactly that size in this pixel format: the donor
    /// is left empty (0 x 0) and the pixels hold what the donor's held, for a
    /// writer that fills every row. Otherwise as SetSize.
    void SetSizeReusing(int width, int height, TBitmap& donor);
    /// Hands the pixel memory to the caller (to be freed with std::free) and
    /// leaves the bitmap 0 x 0; `bytes` is set to its length. Null (and 0)
    /// when the bitmap has no pixels.
    uint8_t* ReleasePixels(size_t& bytes);
    void SetWidth(int w) { SetSize(w, height_); }
    void SetHeight(int h) { SetSize(width_, h); }

    /// pfDevice is 32-bit here.
    TPixelFormat PixelFormat() const { return pf_; }
    /// Converts the pixels to the new format (to fewer colours through the
    /// nearest palette entry).
    void SetPixelFormat(TPixelFormat pf);
    int BitsPerPixel() const;
    static int BitsPerPixel(TPixelFormat pf);

    /// Bytes per row, padded to 4.
    int RowBytes() const { return rowBytes_; }
    static int RowBytesFor(int width, int bitsPerPixel);
    /// Row y (0 = top); y outside 0..Height-1 raises ERangeError.
    uint8_t* ScanLine(int y);
    const uint8_t* ScanLine(int y) const;
    uint8_t* Bits() { return data_.data(); }
    const uint8_t* Bits() const { return data_.data(); }

    /// The palette of 1, 4 and 8-bit pictures (2, 16 and 256 entries).
    const std::vector<TColor>& Palette() const { return palette_; }
    void SetPalette(const std::vector<TColor>& pal);

    /// One pixel as a colour (slow; for tests and single points). Outside the
    /// picture: clNone.
    TColor GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor c);
    /// Fills the whole picture with one colour.
    void Fill(TColor c);

    void Assign(const TBitmap& other);

    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on) { transparent_ = on; }
    /// The colour drawn transparent: the set one, or the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor c) { transparentColor_ = c; }

    /// The canvas drawing onto this bitmap. It is made by the drawing layer
    /// through the installed factory; without one, raises EInvalidOperation.
    TCanvas& Canvas();
    bool HasCanvas() const { return canvas_ != nullptr; }
    using CanvasFactory = std::function<std::unique_ptr<TCanvas>(TBitmap&)>;
    static void SetCanvasFactory(CanvasFactory f);
    /// True once a drawing layer has installed its factory.
    static bool HasCanvasFactory();

    /// Called by a canvas before and after it draws, so it can see changes
    /// made directly through ScanLine.
    void Changed() { ++generation_; }
    uint64_t Generation() const { return generation_; }

private:
    int nearestIndex(TColor c) const;
    void defaultPalette();

    int width_ = 0;
    int height_ = 0;
    TPixelFormat pf_ = TPixelFormat::pf24bit;
    int rowBytes_ = 0;
    /// Pixel bytes from AllocPixels: zeroed pages from the system without a
    /// pass over them, huge pages for large pictures where offered.
    class Bytes {
    public:
        Bytes() = default;
        explicit Bytes(size_t n);
        Bytes(const Bytes& o);
        Bytes& operator=(const Bytes& o);
        Bytes(Bytes&& o) noexcept : p_(o.p_), n_(o.n_) { o.p_ = nullptr, o.n_ = 0; }
        Bytes& operator=(Bytes&& o) noexcept { swap(o); return *this; }
        ~Bytes();
        uint8_t* data() { return p_; }
        const uint8_t* data() const { return p_; }
        size_t size() const { return n_; }
        bool empty() const { return n_ == 0; }
        void swap(Bytes& o) noexcept { std::swap(p_, o.p_), std::swap(n_, o.n_); }
        void clear() { Bytes().swap(*this); }
        uint8_t* release() noexcept {
            uint8_t* p = p_;
            p_ = nullptr, n_ = 0;
            return p;
        }
    private:
        uint8_t* p_ = nullptr;
        size_t n_ = 0;
    };
    Bytes data_;
    std::vector<TColor> palette_;
    bool transparent_ = false;
    TColor transparentColor_ = clDefault;
    std::unique_ptr<TCanvas> canvas_;
    uint64_t generation_ = 0;
};

}  // namespace orv
