/*
 * Writes a bitmap as an uncompressed little-endian TIFF with one directory and one strip. The
 * pixel format chooses one of three layouts: bilevel, palette or RGB. Each layout appends the
 * header, the pixel rows and the values too long for a directory entry to a memory buffer, noting
 * their offsets, and writes the directory last, when those offsets are known. The header has to
 * come first, since the directory's offset is patched into it and offsets count from the buffer's
 * first byte. The finished buffer goes to the stream in a single write.
 */
#include "imaging/Bmp2Tiff.h"

#include <cstring>
#include <vector>

#include "imaging/ReadTiffTags.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

namespace orv {

namespace {

// Twelve bytes in the file. Value holds the value itself when it fits in four bytes, else its
// offset: one SHORT of bits per sample is stored directly, three of them (six bytes) are pointed
// to.
struct TDirEntry {
    uint16_t Tag;
    uint16_t Type;
    uint32_t Count;
    uint32_t Value;
};

// The file under construction, little-endian. Every item starts at an even
// offset, as TIFF asks of value offsets and directories.
class TTiffBuilder {
public:
    uint32_t Pos() const { return static_cast<uint32_t>(bytes_.size()); }
    void Put8(uint8_t v) { bytes_.push_back(v); }
    void Put16(uint32_t v) {
        Put8(static_cast<uint8_t>(v));
        Put8(static_cast<uint8_t>(v >> 8));
    }
    void Put32(uint32_t v) {
        Put16(v & 0xFFFF);
        Put16(v >> 16);
    }
    void PutBytes(const uint8_t* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    void Align() {
        if (bytes_.size() & 1) Put8(0);
    }
    // Overwrites four bytes that must already have been put; it does not grow the buffer.
    void Patch32(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes_[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Reserve(size_t n) { bytes_.reserve(n); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

    // A rational takes eight bytes, too many for an entry's value field, so the caller stores the
    // returned offset.
    uint32_t Rational(uint32_t num, uint32_t den) {
        Align();
        uint32_t at = Pos();
        Put32(num);
        Put32(den);
        return at;
    }
    // The terminating zero is written too, as TIFF counts it in an ASCII value; hence the strlen +
    // 1 in the entries.
    uint32_t Text(const char* s) {
        Align();
        uint32_t at = Pos();
        PutBytes(reinterpret_cast<const uint8_t*>(s), std::strlen(s) + 1);
        return at;
    }
    // The directory with its entries in the order given (ascending tags)
    // and no next directory; the header's offset is patched to it.
    void Directory(const std::vector<TDirEntry>& entries) {
        Align();
        uint32_t at = Pos();
        Put16(static_cast<uint32_t>(entries.size()));
        for (const TDirEntry& e : entries) {
            Put16(e.Tag);
            Put16(e.Type);
            Put32(e.Count);
            Put32(e.Value);  // a SHORT lands in the field's low two bytes
        }
        Put32(0);
        // Byte 4 is the header's directory offset, where header() put a provisional 8.
        Patch32(4, at);
    }

private:
    std::vector<uint8_t> bytes_;
};

// 877/10 is 87.7 dots per inch, as the entries give resolution unit 2, the inch.
constexpr uint32_t ResolutionNum = 877, ResolutionDen = 10;

// Width and height as SHORT while they fit, else LONG.
TDirEntry sizeEntry(uint16_t tag, uint32_t v) {
    return TDirEntry{tag, v < 65536 ? tiffSHORT : tiffLONG, 1, v};
}

// The weights add up to 1000, so the result runs from 0 to 255000. It is only compared with
// another one, so it is not scaled back.
int luminance(TColor c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114; }

// Eight bytes: the little-endian mark, the number 42 and the directory offset, which Directory()
// replaces. What is put next therefore starts at offset 8.
void header(TTiffBuilder& b) {
    b.Put8('I');
    b.Put8('I');
    b.Put16(42);
    b.Put32(8);
}

void writeBilevel(TTiffBuilder& b, const TBitmap& bmp) {
    const uint32_t w = uint32_t(bmp.Width()), h = uint32_t(bmp.Height());
    const uint32_t r = (w + 7) / 8;
    // Bit value 0 is whichever palette entry 0 is: a light entry 0 makes a
    // white-is-zero file, so the picture is not inverted.
    const auto& pal = bmp.Palette();
    // With white as entry 0 and black as entry 1, 255000 > 0 gives 0, white is zero. Equal
    // entries, or a palette of fewer than two, give 1.
    const uint32_t photometric = (pal.size() >= 2 && luminance(pal[0]) > luminance(pal[1])) ? 0 : 1;
    header(b);
    const uint32_t rows = b.Pos();
    // Row by row, taking only the r bytes that hold pixels, so any padding of the bitmap's rows
    // stays out of the file. A width of 10 gives 2 bytes a row.
    for (uint32_t y = 0; y < h; ++y) b.PutBytes(bmp.ScanLine(int(y)), r);
    const uint32_t xres = b.Rational(ResolutionNum, ResolutionDen);
    const uint32_t yres = b.Rational(ResolutionNum, ResolutionDen);
    const uint32_t soft = b.Text(TiffSoftwareText);
    // The whole picture is one strip: rows per strip is the height, and the byte count is h * r.
    b.Directory({
        {tiffNewSubfileType, tiffLONG, 1, 0},
        sizeEntry(tiffImageWidth, w),
        sizeEntry(tiffImageLength, h),
        {tiffBitsPerSample, tiffSHORT, 1, 1},
        {tiffCompression, tiffSHORT, 1, 1},
        {tiffPhotometric, tiffSHORT, 1, photometric},
        {tiffStripOffsets, tiffLONG, 1, rows},
        {tiffSamplesPerPixel, tiffSHORT, 1, 1},
        {tiffRowsPerStrip, tiffLONG, 1, h},
        {tiffStripByteCounts, tiffLONG, 1, h * r},
        {tiffXResolution, tiffRATIONAL, 1, xres},
        {tiffYResolution, tiffRATIONAL, 1, yres},
        {tiffResolutionUnit, tiffSHORT, 1, 2},
        {tiffSoftware, tiffASCII, uint32_t(std::strlen(TiffSoftwareText) + 1), soft},
    });
}

// Serves 4 and 8 bits. The colour map goes before the rows, and its size depends on the depth
// alone: 16 colours take 96 bytes, 256 take 1536.
void writePalette(TTiffBuilder& b, const TBitmap& bmp, uint32_t bits) {
    const uint32_t w = uint32_t(bmp.Width()), h = uint32_t(bmp.Height());
    // A 4-bit row holds two pixels a byte; an odd width ends in half a byte.
    const uint32_t r = bits == 4 ? (w + 1) / 2 : w;
    const uint32_t colours = 1u << bits;
    const auto& pal = bmp.Palette();
    header(b);
    const uint32_t map = b.Pos();
    // Each component fills both bytes (255 is 65535, full intensity), so
    // readers that scale the 16-bit value and readers that take its high
    // byte see the same colour.
    auto entry = [&](uint32_t i) { return i < pal.size() ? pal[i] : clBlack; };
    // TIFF wants all reds, then all greens, then all blues, hence three passes. A palette shorter
    // than the map is filled up with black.
    for (uint32_t i = 0; i < colours; ++i) b.Put16(uint32_t(GetRValue(entry(i))) * 257);
    for (uint32_t i = 0; i < colours; ++i) b.Put16(uint32_t(GetGValue(entry(i))) * 257);
    for (uint32_t i = 0; i < colours; ++i) b.Put16(uint32_t(GetBValue(entry(i))) * 257);
    const uint32_t xres = b.Rational(ResolutionNum, ResolutionDen);
    const uint32_t yres = b.Rational(ResolutionNum, ResolutionDen);
    const uint32_t soft = b.Text(TiffSoftwareText);
    // The text before may have an odd length, and the strip has to start at an even offset.
    b.Align();
    const uint32_t rows = b.Pos();
    for (uint32_t y = 0; y < h; ++y) b.PutBytes(bmp.ScanLine(int(y)), r);
    b.Directory({
        {tiffNewSubfileType, tiffLONG, 1, 0},
        sizeEntry(tiffImageWidth, w),
        sizeEntry(tiffImageLength, h),
        {tiffBitsPerSample, tiffSHORT, 1, bits},
        {tiffCompression, tiffSHORT, 1, 1},
        {tiffPhotometric, tiffSHORT, 1, 3},
        {tiffStripOffsets, tiffLONG, 1, rows},
        {tiffSamplesPerPixel, tiffSHORT, 1, 1},
        {tiffRowsPerStrip, tiffLONG, 1, h},
        {tiffStripByteCounts, tiffLONG, 1, h * r},
        {tiffXResolution, tiffRATIONAL, 1, xres},
        {tiffYResolution, tiffRATIONAL, 1, yres},
        {tiffResolutionUnit, tiffSHORT, 1, 2},
        {tiffSoftware, tiffASCII, uint32_t(std::strlen(TiffSoftwareText) + 1), soft},
        {tiffColorMap, tiffSHORT, 3 * colours, map},
    });
}

void writeRGB(TTiffBuilder& b, const TBitmap& bmp) {
    const uint32_t w = uint32_t(bmp.Width()), h = uint32_t(bmp.Height());
    // Bytes from one source pixel to the next; the fourth byte of a 32-bit pixel is skipped and
    // not written.
    const int step = bmp.BitsPerPixel() == 32 ? 4 : 3;
    header(b);
    const uint32_t xres = b.Rational(ResolutionNum, ResolutionDen);
    const uint32_t yres = b.Rational(ResolutionNum, ResolutionDen);
    // Three SHORTs do not fit in the entry, so they are stored here. The offset is even already: 8
    // bytes of header and two rationals make 24.
    const uint32_t bps = b.Pos();
    b.Put16(8);
    b.Put16(8);
    b.Put16(8);
    const uint32_t soft = b.Text(TiffSoftwareText);
    b.Align();
    const uint32_t rows = b.Pos();
    std::vector<uint8_t> line(size_t(w) * 3);
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = bmp.ScanLine(int(y));
        uint8_t* dst = line.data();
        for (uint32_t x = 0; x < w; ++x, src += step, dst += 3) {
            // The bitmap keeps blue first, TIFF's RGB wants red first, so the outer bytes change
            // places.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        b.PutBytes(line.data(), line.size());
    }
    // Three samples a pixel, interleaved (planar configuration 1), so a row is w * 3 bytes.
    b.Directory({
        {tiffNewSubfileType, tiffLONG, 1, 0},
        sizeEntry(tiffImageWidth, w),
        sizeEntry(tiffImageLength, h),
        {tiffBitsPerSample, tiffSHORT, 3, bps},
        {tiffCompression, tiffSHORT, 1, 1},
        {tiffPhotometric, tiffSHORT, 1, 2},
        {tiffStripOffsets, tiffLONG, 1, rows},
        {tiffSamplesPerPixel, tiffSHORT, 1, 3},
        {tiffRowsPerStrip, tiffLONG, 1, h},
        {tiffStripByteCounts, tiffLONG, 1, w * 3 * h},
        {tiffXResolution, tiffRATIONAL, 1, xres},
        {tiffYResolution, tiffRATIONAL, 1, yres},
        {tiffPlanarConfiguration, tiffSHORT, 1, 1},
        {tiffResolutionUnit, tiffSHORT, 1, 2},
        {tiffSoftware, tiffASCII, uint32_t(std::strlen(TiffSoftwareText) + 1), soft},
    });
}

}  // namespace

// Returns false, with nothing written, only for an empty bitmap.
bool WriteTiffStream(TStream& s, const TBitmap& bmp) {
    if (bmp.Empty()) return false;
    TTiffBuilder b;
    // Pixel bytes plus room for the map, the text and the directory. This only saves
    // reallocations; the buffer still grows if 16-bit pixels widen to three bytes.
    b.Reserve(size_t(bmp.RowBytes()) * size_t(bmp.Height()) + 2048);
    switch (bmp.PixelFormat()) {
        case TPixelFormat::pf1bit: writeBilevel(b, bmp); break;
        case TPixelFormat::pf4bit: writePalette(b, bmp, 4); break;
        case TPixelFormat::pf8bit: writePalette(b, bmp, 8); break;
        case TPixelFormat::pf15bit:
        case TPixelFormat::pf16bit: {
            // 5-5-5 and 5-6-5 words are written as 8-bit samples.
            TBitmap rgb(bmp);
            // Converts the copy, so the caller's bitmap keeps its format.
            rgb.SetPixelFormat(TPixelFormat::pf24bit);
            writeRGB(b, rgb);
            break;
        }
        case TPixelFormat::pf24bit:
        case TPixelFormat::pf32bit:
        case TPixelFormat::pfDevice:
        case TPixelFormat::pfCustom: writeRGB(b, bmp); break;
    }
    const int64_t start = s.Position();
    s.WriteBuffer(b.Bytes().data(), static_cast<int64_t>(b.Bytes().size()));
    // Leaves the position just after the eight-byte header, not at the end of the data; a caller
    // that reads back or appends has to seek first.
    s.Seek(start + 8, TSeekOrigin::soBeginning);
    return true;
}

bool WriteTiffFile(const std::string& fileName, const TBitmap& bmp) {
    // Tested before the stream is made, so an empty bitmap never gets as far as the file. It also
    // rules out the one case where WriteTiffStream returns false, so that result is not looked at.
    if (bmp.Empty()) return false;
    TAtomicFileStream f(fileName);
    WriteTiffStream(f, bmp);
    // Reached only when the write raised nothing.
    f.Commit();
    return true;
}

}  // namespace orv
