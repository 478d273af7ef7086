/*
 * Turns Windows bitmap data into a TBitmap and back. Loading reads the rest of the stream into one
 * buffer; decode then checks the headers, the size limits and the pixel offset before any picture
 * is allocated, and rows go through decodeRle, a plain copy or per-channel scaling. Bad data ends
 * in bad(), which throws, and decoding works on local bitmaps, so the caller's bitmap is replaced
 * only after success. Saving builds the whole file in memory and hands it to the stream in one
 * write.
 */
#include "platform/base/BmpCodec.h"

#include <bit>
#include <cstring>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

namespace orv {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_ALPHABITFIELDS = 6;

[[noreturn]] void bad() { throw EInvalidGraphic("Bitmap image is not valid"); }

/// The file's bytes with bounds-checked little-endian reads.
struct Bytes {
    // Borrowed, not owned: the buffer must outlive this view, as the vector in LoadBMPStream does.
    const uint8_t* p;
    size_t n;
    // Written without off + len, so huge values from the file cannot wrap around. With n = 10, off
    // 8 and len 2 pass, len 3 fails, and off 11 fails before n - off is taken.
    bool has(uint64_t off, uint64_t len) const { return off <= n && len <= n - off; }
    uint16_t u16(uint64_t off) const {
        if (!has(off, 2)) bad();
        return uint16_t(p[off] | (p[off + 1] << 8));
    }
    uint32_t u32(uint64_t off) const {
        if (!has(off, 4)) bad();
        // Each byte is widened to unsigned first, since 0x80 or more shifted left by 24 would not
        // fit a signed int.
        return uint32_t(p[off]) | (uint32_t(p[off + 1]) << 8) | (uint32_t(p[off + 2]) << 16) |
               (uint32_t(p[off + 3]) << 24);
    }
};

/// One colour channel of a BI_BITFIELDS pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    // For the mask 0x07E0 shift becomes 5 and bits 6. A zero mask leaves bits at 0, and get then
    // answers 0 for every pixel.
    explicit Channel(uint32_t m) : mask(m) {
        if (m == 0) return;
        shift = std::countr_zero(m);
        uint32_t v = m >> shift;
        bits = std::countr_one(v);
        // The bits < 32 test keeps a mask of all ones from being shifted by its full width, which
        // is undefined.
        if (bits < 32 && (v >> bits) != 0) bad();  // not one contiguous run of bits
    }
    uint8_t get(uint32_t px) const {
        if (bits == 0) return 0;
        uint32_t v = (px & mask) >> shift;
        // Wide channels keep their top 8 bits.
        if (bits >= 8) return uint8_t(v >> (bits - 8));
        uint32_t max = (uint32_t(1) << bits) - 1;
        // Rounded scaling that maps the largest value to 255: for 5 bits, 31 gives 255 and 16
        // gives (4080 + 15) / 31 = 132.
        return uint8_t((v * 255 + max / 2) / max);
    }
};

TPixelFormat paletteFormat(int bpp) {
    return bpp == 1 ? TPixelFormat::pf1bit : bpp == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
}

/// RLE8/RLE4 data into an 8 or 4-bit bitmap whose rows start at the bottom.
/// Pixels not written stay index 0.
void decodeRle(const Bytes& f, uint64_t off, TBitmap& out, bool four) {
    const int w = out.Width(), h = out.Height();
    int x = 0, y = 0;  // y counts rows from the bottom
    // Some writers encode each row with its padding to 4 bytes: pixels there
    // are dropped; a run past the padded row leaves the picture.
    const int slots = out.RowBytes() * (four ? 2 : 1);
    // Stores one index at x and steps right. A 5-pixel RLE8 row has 8 slots: x 5 to 7 are counted
    // but not stored, and x 8 raises.
    auto put = [&](int idx) {
        if (x >= slots || y >= h) bad();
        if (x >= w) {
            ++x;
            return;
        }
        uint8_t* row = out.ScanLine(h - 1 - y);
        if (four) {
            uint8_t& b = row[x >> 1];
            b = (x & 1) ? uint8_t((b & 0xF0) | (idx & 15)) : uint8_t((b & 0x0F) | ((idx & 15) << 4));
        } else {
            row[x] = uint8_t(idx);
        }
        ++x;
    };
    for (;;) {
        if (!f.has(off, 2)) {
            if (y >= h) return;  // every row done; the end mark is missing
            bad();
        }
        int count = f.p[off], value = f.p[off + 1];
        off += 2;
        if (count > 0) {
            // RLE4 runs alternate the two halves of the value: count 3 with 0x5A gives 5, 10, 5.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
        } else if (value == 0) {  // end of line
            x = 0;
            // y may reach h here, when the last row has its own end-of-line code; it is a further
            // pixel that raises, in put.
            ++y;
        } else if (value == 1) {  // end of picture
            return;
        } else if (value == 2) {  // move right and up
            if (!f.has(off, 2)) bad();
            int dx = f.p[off], dy = f.p[off + 1];
            off += 2;
            x += dx;
            y += dy;
            // x == slots and y == h are accepted as resting places because put checks again before
            // it writes. Above the top row only column 0 is allowed.
            if (x > slots || y > h || (y == h && x > 0)) bad();
        } else {  // absolute run of `value` pixels, padded to a word
            // Five RLE4 pixels take 3 bytes plus one of padding, so off moves by 4. Only the 3
            // must be present: without the padding off passes the end, and the next has() fails.
            uint64_t len = four ? (uint64_t(value) + 1) / 2 : uint64_t(value);
            if (!f.has(off, len)) bad();
            for (int i = 0; i < value; ++i) {
                int b = f.p[off + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? b & 15 : b >> 4) : b);
            }
            off += (len + 1) & ~uint64_t(1);
        }
    }
}

// Offsets count from the "BM" mark. `out` is assigned only at the successful exits.
void decode(const Bytes& f, TBitmap& out) {
    if (f.n < 14 + 12 || f.p[0] != 'B' || f.p[1] != 'M') bad();
    const uint64_t offBits = f.u32(10);
    const uint32_t hdr = f.u32(14);
    if (!f.has(14, hdr)) bad();
    int64_t width, height;
    int bpp;
    uint32_t compression = BI_RGB, clrUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    bool haveMasks = false;
    uint64_t palOff;
    int palEntry;
    if (hdr == 12) {  // OS/2 BITMAPCOREHEADER
        width = f.u16(18);
        height = f.u16(20);
        bpp = f.u16(24);
        palOff = 14 + 12;
        palEntry = 3;
    } else if (hdr == 40 || hdr == 52 || hdr == 56 || hdr == 64 || hdr == 108 || hdr == 124) {
        width = int32_t(f.u32(18));
        height = int32_t(f.u32(22));
        bpp = f.u16(28);
        compression = f.u32(30);
        clrUsed = f.u32(46);
        palOff = 14 + uint64_t(hdr);
        palEntry = 4;
        if (compression == BI_BITFIELDS || compression == BI_ALPHABITFIELDS) {
            if (hdr == 64) bad();  // OS/2 2.x: these numbers mean other codings there
            // Offset 54 serves both layouts: just behind a 40-byte header, or inside a longer one.
            // Only in the first case do the masks move the palette position, by 12 bytes, or by 16
            // with a fourth mask, which is not read.
            uint64_t m = 14 + 40;
            if (hdr == 40) palOff += compression == BI_ALPHABITFIELDS ? 16 : 12;
            for (int i = 0; i < 3; ++i) masks[i] = f.u32(m + 4 * uint64_t(i));
            haveMasks = true;
        }
    } else {
        bad();
    }
    const bool topDown = height < 0;
    // Done in 64 bits so that even -2147483648 can be negated; the cap below then rejects it.
    if (topDown) height = -height;
    // Each side stays within the cap, not only the area: a picture of no
    // width still has rows to count.
    if (width < 0 || width > MaxPicturePixels || height > MaxPicturePixels) bad();
    if (width * height > MaxPicturePixels) bad();
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) bad();
    switch (compression) {
        case BI_RGB: break;
        // Run-length data must be bottom-up, since decodeRle counts its rows from the bottom, and
        // must have the depth its codes describe.
        case BI_RLE8: if (bpp != 8 || topDown) bad(); break;
        case BI_RLE4: if (bpp != 4 || topDown) bad(); break;
        case BI_BITFIELDS:
        case BI_ALPHABITFIELDS: if (bpp != 16 && bpp != 32) bad(); break;
        default: bad();
    }
    if (offBits < palOff || offBits > f.n) bad();

    const int w = int(width), h = int(height);
    TBitmap bmp;
    if (bpp <= 8) {
        // A count of 0 means a full palette, and a larger count is cut so that i stays inside pal.
        // An 8-bit picture with 20 colours leaves entries 20 to 255 black.
        uint64_t n = clrUsed ? clrUsed : (uint64_t(1) << bpp);
        if (n > (uint64_t(1) << bpp)) n = uint64_t(1) << bpp;
        if (!f.has(palOff, n * palEntry)) bad();
        std::vector<TColor> pal(size_t(1) << bpp, clBlack);
        for (uint64_t i = 0; i < n; ++i) {
            const uint8_t* e = f.p + palOff + i * palEntry;
            pal[i] = RGB(e[2], e[1], e[0]);
        }
        // Set while the bitmap is still 0 x 0, so there are no pixels to convert.
        bmp.SetPixelFormat(paletteFormat(bpp));
        bmp.SetPalette(pal);
    }

    if (compression == BI_RLE8 || compression == BI_RLE4) {
        // SetSize clears the pixels to 0, which is what gives skipped ones index 0.
        bmp.SetSize(w, h);
        decodeRle(f, offBits, bmp, compression == BI_RLE4);
        out = std::move(bmp);
        return;
    }

    // Uncompressed rows, each padded to 4 bytes (the last may lack its padding).
    const uint64_t rowBytes = ((uint64_t(w) * bpp + 31) / 32) * 4;
    // Five 24-bit pixels use 15 bytes of a 16-byte row.
    const uint64_t used = (uint64_t(w) * bpp + 7) / 8;
    if (h > 0 && !f.has(offBits, rowBytes * uint64_t(h - 1) + used)) bad();

    enum { Raw, Fields } mode = Raw;
    if (bpp == 16) {
        // The 5-5-5 and 5-6-5 layouts match a pixel format of TBitmap and are copied as they are;
        // other masks are unpacked to 24-bit.
        if (!haveMasks || (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F)) {
            bmp.SetPixelFormat(TPixelFormat::pf15bit);
        } else if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) {
            bmp.SetPixelFormat(TPixelFormat::pf16bit);
        } else {
            bmp.SetPixelFormat(TPixelFormat::pf24bit);
            mode = Fields;
        }
    } else if (bpp == 24) {
        bmp.SetPixelFormat(TPixelFormat::pf24bit);
    } else if (bpp == 32) {
        bmp.SetPixelFormat(TPixelFormat::pf32bit);
        // These masks already describe blue, green, red byte order, so such rows can be copied
        // too.
        if (haveMasks && !(masks[0] == 0x00FF0000 && masks[1] == 0x0000FF00 && masks[2] == 0x000000FF))
            mode = Fields;
    }
    bmp.SetSize(w, h);
    if (used == 0) {  // rows of no bytes: nothing to visit
        out = std::move(bmp);
        return;
    }
    // Built for plain copies as well, where the masks are 0 or known to be contiguous. Other masks
    // with a gap raise here, before `out` is touched.
    const Channel r(masks[0]), g(masks[1]), b(masks[2]);
    const int outBpp = bmp.BitsPerPixel() / 8;
    for (int i = 0; i < h; ++i) {
        const uint8_t* src = f.p + offBits + rowBytes * uint64_t(i);
        uint8_t* dst = bmp.ScanLine(topDown ? i : h - 1 - i);
        if (mode == Raw) {
            std::memcpy(dst, src, used);
            continue;
        }
        for (int x = 0; x < w; ++x) {
            uint32_t px = bpp == 16 ? uint32_t(src[2 * x] | (src[2 * x + 1] << 8))
                                    : uint32_t(src[4 * x]) | (uint32_t(src[4 * x + 1]) << 8) |
                                          (uint32_t(src[4 * x + 2]) << 16) | (uint32_t(src[4 * x + 3]) << 24);
            // outBpp is 3 for 16-bit input and 4 for 32-bit; in the latter the fourth byte is not
            // written and keeps the 0 from SetSize.
            uint8_t* d = dst + size_t(x) * outBpp;
            d[0] = b.get(px);
            d[1] = g.get(px);
            d[2] = r.get(px);
        }
    }
    out = std::move(bmp);
}

// Little-endian store; the caller must have sized v to hold both bytes.
void put16(std::vector<uint8_t>& v, size_t off, uint32_t x) {
    v[off] = uint8_t(x);
    v[off + 1] = uint8_t(x >> 8);
}
void put32(std::vector<uint8_t>& v, size_t off, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[off + size_t(i)] = uint8_t(x >> (8 * i));
}

}  // namespace

void LoadBMPStream(TStream& s, TBitmap& bmp) {
    int64_t pos = s.Position();
    int64_t size = s.Size();
    if (pos < 0 || size < pos) bad();
    std::vector<uint8_t> data(size_t(size - pos));
    // A short read shrinks the buffer, so missing bytes surface as bounds failures in decode. With
    // nothing left to read, decode fails on its minimum length.
    int64_t got = data.empty() ? 0 : s.Read(data.data(), int64_t(data.size()));
    if (got < 0) bad();
    data.resize(size_t(got));
    TBitmap out;
    decode(Bytes{data.data(), data.size()}, out);
    bmp = std::move(out);
}

void LoadBMPFile(const std::string& path, TBitmap& bmp) {
    TFileStream s(path, TFileMode::fmOpenRead);
    LoadBMPStream(s, bmp);
}

void SaveBMPStream(const TBitmap& bmp, TStream& s) {
    const int w = bmp.Width(), h = bmp.Height();
    TPixelFormat pf = bmp.PixelFormat();
    int bpp;
    uint32_t compression = BI_RGB;
    switch (pf) {
        case TPixelFormat::pf1bit: bpp = 1; break;
        case TPixelFormat::pf4bit: bpp = 4; break;
        case TPixelFormat::pf8bit: bpp = 8; break;
        case TPixelFormat::pf15bit: bpp = 16; break;
        // The masks are needed here: a 16-bit file without them is read back as 5-5-5.
        case TPixelFormat::pf16bit: bpp = 16; compression = BI_BITFIELDS; break;
        case TPixelFormat::pf24bit:
        case TPixelFormat::pfCustom: bpp = 24; break;
        default: bpp = 32; break;
    }
    const size_t palCount = bpp <= 8 ? size_t(1) << bpp : 0;
    const size_t extra = compression == BI_BITFIELDS ? 12 : palCount * 4;
    const size_t rowBytes = ((size_t(w) * bpp + 31) / 32) * 4;
    // A 4-bit picture has 16 * 4 = 64 palette bytes and its pixels start at 118; a 5-6-5 one has
    // 12 mask bytes and starts at 66.
    const size_t offBits = 14 + 40 + extra;
    const size_t imageSize = rowBytes * size_t(h);
    std::vector<uint8_t> v(offBits + imageSize, 0);
    v[0] = 'B';
    v[1] = 'M';
    put32(v, 2, uint32_t(v.size()));
    put32(v, 10, uint32_t(offBits));
    put32(v, 14, 40);
    put32(v, 18, uint32_t(w));
    put32(v, 22, uint32_t(h));
    put16(v, 26, 1);
    put16(v, 28, uint32_t(bpp));
    put32(v, 30, compression);
    put32(v, 34, uint32_t(imageSize));
    put32(v, 38, 2835);
    put32(v, 42, 2835);
    put32(v, 46, uint32_t(palCount));
    if (compression == BI_BITFIELDS) {
        put32(v, 54, 0xF800);
        put32(v, 58, 0x07E0);
        put32(v, 62, 0x001F);
    }
    const std::vector<TColor>& pal = bmp.Palette();
    for (size_t i = 0; i < palCount; ++i) {
        // A palette shorter than the depth allows is filled up with black; the fourth byte of each
        // entry stays 0.
        TColor c = i < pal.size() ? ColorToRGB(pal[i]) : clBlack;
        size_t o = 54 + 4 * i;
        v[o] = uint8_t(GetBValue(c));
        v[o + 1] = uint8_t(GetGValue(c));
        v[o + 2] = uint8_t(GetRValue(c));
    }
    const size_t srcBytes = std::min(rowBytes, size_t(bmp.RowBytes()));
    for (int y = 0; srcBytes > 0 && y < h; ++y) {  // rows of no bytes are not visited
        // The height is stored as positive, which means bottom-up, so row 0 goes last.
        uint8_t* dst = v.data() + offBits + rowBytes * size_t(h - 1 - y);
        std::memcpy(dst, bmp.ScanLine(y), srcBytes);
        // Clears the unused top bit of each 5-5-5 word, which lies in the second byte.
        if (pf == TPixelFormat::pf15bit)
            for (int x = 0; x < w; ++x) dst[2 * x + 1] &= 0x7F;
    }
    s.WriteBuffer(v.data(), int64_t(v.size()));
}

void SaveBMPFile(const TBitmap& bmp, const std::string& path) {
    TAtomicFileStream s(path);
    SaveBMPStream(bmp, s);
    // Reached only when the whole picture was written without an exception.
    s.Commit();
}

// Unlike LoadBMPStream, a failed load does not keep the former picture: the graphic becomes empty
// and the exception goes on to the caller.
void TBmpGraphic::LoadFromStream(TStream& s) {
    TBitmap bmp;
    try {
        LoadBMPStream(s, bmp);
    } catch (...) {
        bitmap_ = TBitmap();
        throw;
    }
    bitmap_ = std::move(bmp);
}

void TBmpGraphic::SaveToStream(TStream& s) const { SaveBMPStream(bitmap_, s); }

void RegisterBmpFormat() {
    RegisterFileFormat("bmp", "Bitmaps", [] { return std::make_unique<TBmpGraphic>(); });
}

}  // namespace orv
