#pragma once
// Colour reduction for GIF frames: any bitmap to an 8-bit bitmap of at most
// 256 colours, by a reduction method (which palette) and a dither kind (how
// the mapping error is spread), with the colour lookups, the ditherers, the
// octree quantizer and row access to bitmaps that it is built from.
//
// Reduction never touches the caller's bitmap: it reads a 24-bit copy when
// the source has another depth.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"

namespace orv {

/// Maps a colour to a palette index and the colour it stands for.
class TColorLookup {
public:
    explicit TColorLookup(int colors) : colors_(colors) {}
    virtual ~TColorLookup() = default;
    int Colors() const { return colors_; }
    /// The index for (r, g, b); the chosen colour through R, G, B.
    virtual uint8_t Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) = 0;

protected:
    int colors_;
};

/// Any palette, through a cache of one cell per 5-5-5 colour: a cell holds
/// the palette's first exact entry for that cell, else the nearest entry
/// (least sum of channel differences, first of equals) of the first colour
/// looked up in it.
class TNVColorLookup : public TColorLookup {
public:
    explicit TNVColorLookup(const std::vector<TColor>& palette);
    uint8_t Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) override;

private:
    std::vector<uint8_t> rgb_;      // 3 bytes an entry
    std::vector<uint16_t> cells_;  // 32768, 65535 = not yet known
};

/// Black (index 0) up to 77r + 150g + 29b = 32512, white (1) above.
class TMonochromeLookup : public TColorLookup {
public:
    TMonochromeLookup() : TColorLookup(2) {}
    uint8_t Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) override;
};

/// 256 greys: index (77r + 150g + 29b) >> 8.
class TGrayScaleLookup : public TColorLookup {
public:
    TGrayScaleLookup() : TColorLookup(256) {}
    uint8_t Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) override;
};

/// The 216-colour cube: level (v + 3) / 51 per channel, index 36r + 6g + b.
class TNetscapeColorLookup : public TColorLookup {
public:
    TNetscapeColorLookup() : TColorLookup(216) {}
    uint8_t Lookup(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) override;
};

/// Kind 0: nearest colour, no error spread. Rows are scanned in alternating
/// directions: Column() and Direction() tell where the next pixel is.
class TDitherEngine {
public:
    TDitherEngine(int width, TColorLookup& lookup) : width_(width), lookup_(lookup) {}
    virtual ~TDitherEngine() = default;
    /// The index for the pixel at the current column; steps the column.
    virtual uint8_t Dither(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B);
    /// After each row: reverses the direction and starts the next row at
    /// its first column in the new direction.
    virtual void NextLine();
    /// Steps the column without touching any error (a pixel passed over).
    void NextColumn() { column_ += direction_; }
    int Column() const { return column_; }
    int Direction() const { return direction_; }

protected:
    int direction_ = 1;
    int column_ = 0;
    int width_;
    TColorLookup& lookup_;
};

/// Error diffusion by a kernel of weights over the current row and up to
/// three rows below, in the scan direction (serpentine). Each kept row has
/// width + 2k terms per channel, k the kernel's reach, pixel x at term x + k.
class T5by3Ditherer : public TDitherEngine {
public:
    struct Weight {
        int Row, Offset, Value;
    };
    T5by3Ditherer(int width, TColorLookup& lookup, int rows, int reach, int divisor, std::vector<Weight> weights);
    uint8_t Dither(uint8_t r, uint8_t g, uint8_t b, uint8_t& R, uint8_t& G, uint8_t& B) override;
    void NextLine() override;

protected:
    /// Adds e times each weight to the terms around the current column.
    void Propagate(int channel, int e);

private:
    int reach_, divisor_, rounding_, len_;
    std::vector<Weight> weights_;
    std::vector<int32_t> terms_;  // [row][channel][term]
    int32_t* term(int row, int channel) { return terms_.data() + (size_t(row) * 3 + size_t(channel)) * size_t(len_); }
};

/// Kind 1: 7 ahead; 3, 5, 1 below, in sixteenths.
class TFloydSteinbergDitherer : public T5by3Ditherer {
public:
    TFloydSteinbergDitherer(int width, TColorLookup& lookup);
};
/// Kind 2.
class TStuckiDitherer : public T5by3Ditherer {
public:
    TStuckiDitherer(int width, TColorLookup& lookup);
};
/// Kind 3.
class TSierraDitherer : public T5by3Ditherer {
public:
    TSierraDitherer(int width, TColorLookup& lookup);
};
/// Kind 4: Jarvis, Judice and Ninke.
class TJaJuNiDitherer : public T5by3Ditherer {
public:
    TJaJuNiDitherer(int width, TColorLookup& lookup);
};
/// Kind 5: Stevenson and Arce.
class TSteveArcheDitherer : public T5by3Ditherer {
public:
    TSteveArcheDitherer(int width, TColorLookup& lookup);
};
/// Kind 6.
class TBurkesDitherer : public T5by3Ditherer {
public:
    TBurkesDitherer(int width, TColorLookup& lookup);
};

/// Row access to a bitmap in a given pixel format: the bitmap itself when it
/// has that format, else a converted copy (the caller's bitmap is left as
/// it is).
class TDIBReader {
public:
    TDIBReader(const TBitmap& bmp, TPixelFormat pf);
    const uint8_t* GetScanline(int row) const { return bmp_->ScanLine(row); }
    const TBitmap& Bitmap() const { return *bmp_; }

private:
    std::unique_ptr<TBitmap> copy_;
    const TBitmap* bmp_;
};

/// An 8- or 24-bit picture built row by row and put into its bitmap by
/// UpdateBitmap (also when the writer goes without it having been called).
/// Raises "Unsupported PixelFormat" for other formats and "Invalid image
/// dimensions" for a size of 0.
class TDIBWriter {
public:
    TDIBWriter(TBitmap& bmp, const std::vector<TColor>& palette, int height, int width, TPixelFormat pf);
    ~TDIBWriter();
    TDIBWriter(const TDIBWriter&) = delete;
    TDIBWriter& operator=(const TDIBWriter&) = delete;
    /// Row `row` from the top; outside the picture EInvalidGraphicOperation
    /// "Scan line index out of range".
    uint8_t* GetScanline(int row);
    void UpdateBitmap();

private:
    void CreateDIB();
    TBitmap& bmp_;
    std::vector<TColor> palette_;
    int height_, width_, bits_;
    int rowBytes_ = 0;
    std::vector<uint8_t> pixels_;  // rows bottom-up
    bool done_ = false;
};

/// One node of the octree.
struct TOctreeNode {
    bool Leaf = false;
    uint32_t PixelCount = 0, RedSum = 0, GreenSum = 0, BlueSum = 0;
    TOctreeNode* NextReducible = nullptr;
    std::unique_ptr<TOctreeNode> Child[8];
};

/// The octree colour quantizer.
class TColorQuantizer {
public:
    TColorQuantizer(int maxColors, int colorBits = 8);
    ~TColorQuantizer();
    /// Adds every pixel of a 24-bit bitmap, reducing the tree as it goes.
    void ProcessImage(const TDIBReader& reader);
    void AddColor(uint8_t r, uint8_t g, uint8_t b);
    int ColorCount() const { return leaves_; }
    /// One entry per leaf, children in index order.
    std::vector<TColor> GetColorTable() const;

private:
    void ReduceTree();
    std::unique_ptr<TOctreeNode> tree_;
    int leaves_ = 0;
    TOctreeNode* reducible_[8] = {};
    int maxColors_, colorBits_;
};

namespace NVGif {

/// The palettes of the reduction methods.
std::vector<TColor> WindowsGrayPalette();
std::vector<TColor> MonochromePalette();
std::vector<TColor> GrayPalette();
std::vector<TColor> WebPalette();
/// `colors` colours by the octree (entries past the tree's leaves are
/// black); with system colours 256 entries, the 20 system colours at 0..9
/// and 246..255 and up to 236 quantized colours between.
std::vector<TColor> QuantizedPalette(const TDIBReader& reader, int colors, int colorBits, bool systemColors);
std::vector<TColor> QuantizedBitmapPalette(const TBitmap& bmp, int colors, int colorBits, bool systemColors);

/// A new 8-bit bitmap of the source's size whose palette is the method's
/// (method 0: a 24-bit copy). Palette bits (method 7) are taken as 1..8;
/// `palette` is method 9's. An unknown method or dither kind, or a palette
/// without colours, raises GIFException.
std::unique_ptr<TBitmap> ReduceColors(const TBitmap& src, int method, int ditherKind, int paletteBits,
                                      const std::vector<TColor>* palette = nullptr);

/// A new ditherer of the kind (0..6) for rows of `width` pixels; an unknown
/// kind raises GIFException.
std::unique_ptr<TDitherEngine> MakeDitherer(int kind, int width, TColorLookup& lookup);

/// 0 for 0, 1 for 1 or 2, else the least n with 2^n >= count.
int BitsForColors(int count);
/// pixels times bits, rounded up to the alignment (in bits), in bytes.
int64_t BytesPerScanline(int64_t pixels, int bitsPerPixel, int alignment);
/// Palette entries (red, green, blue, flags) rewritten in place as
/// colour-table entries (blue, green, red, 0).
void PaletteToQuads(uint8_t* entries, int count);

}  // namespace NVGif

}  // namespace orv
