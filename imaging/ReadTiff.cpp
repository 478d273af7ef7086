#include "imaging/ReadTiff.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "imaging/Bmp2Tiff.h"
#include "imaging/ReadTiffTags.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Streams.h"

namespace orv {

namespace {

// Colour tables of one picture: 256 entries per channel, only the low byte
// of an entry reaches the bitmap.
struct TColorTables {
    std::array<uint16_t, 256> Red{}, Green{}, Blue{};

    void Identity() {
        for (int i = 0; i < 256; ++i) Red[size_t(i)] = Green[size_t(i)] = Blue[size_t(i)] = static_cast<uint16_t>(i);
    }
    void Set(int i, int v) {
        Red[size_t(i)] = Green[size_t(i)] = Blue[size_t(i)] = static_cast<uint16_t>(v);
    }
    std::vector<TColor> Palette(int bits) const {
        std::vector<TColor> p(size_t(1) << bits);
        for (size_t i = 0; i < p.size(); ++i) p[i] = RGB(Red[i] & 0xFF, Green[i] & 0xFF, Blue[i] & 0xFF);
        return p;
    }
};

enum { photoWhiteIsZero = 0, photoBlackIsZero = 1, photoRGB = 2, photoPalette = 3 };

// What one directory needs of the file: its stream, its owner and the cap.
struct TDirReader {
    TStream& S;
    const TFileTiff& Tiff;
    const TGraphicTiff& Dir;
    int64_t MaxPixels;
    uint32_t W = 0, H = 0;

    // ImageWidth, ImageLength and Compression 1 present; a size within the
    // cap.
    bool Basics() {
        if (!Dir.FindTag(tiffImageWidth) || !Dir.FindTag(tiffImageLength) || !Dir.FindTag(tiffCompression))
            return false;
        if (Dir.TagValue(tiffCompression, 0) != 1) return false;
        W = Dir.TagValue(tiffImageWidth, 0);
        H = Dir.TagValue(tiffImageLength, 0);
        if (W == 0 || H == 0) return false;
        return int64_t(W) * int64_t(H) <= MaxPixels;
    }

    // The strips, one after the other. A strip that is not wholly inside
    // the file, or strips adding up to more than the file holds, fail.
    bool ReadStrips(std::vector<uint8_t>& buf) {
        const uint32_t n = Dir.StripCount();
        if (n == 0) return false;
        uint64_t total = 0;
        for (uint32_t i = 0; i < n; ++i) total += Dir.GetStrip(i)->ByteCount;
        if (total > uint64_t(Tiff.FileSize())) return false;
        buf.resize(static_cast<size_t>(total));
        size_t at = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const TTiffStrip* st = Dir.GetStrip(i);
            if (!Tiff.ReadAt(S, st->Offset, buf.data() + at, st->ByteCount)) return false;
            at += st->ByteCount;
        }
        return true;
    }

    // The size of one row in the file: the first strip's bytes over its
    // rows. It must hold `needBytes` (a row of the picture) and the strips
    // must hold ImageLength such rows.
    bool RowSize(const std::vector<uint8_t>& buf, uint64_t needBytes, uint64_t& fileRow) {
        uint32_t rps = Dir.TagValue(tiffRowsPerStrip, H);
        if (rps == 0) return false;
        uint32_t rows = std::min(rps, H);
        fileRow = Dir.GetStrip(0)->ByteCount / rows;
        if (fileRow < needBytes) return false;
        return fileRow * H <= buf.size();
    }
};

// Two-bit indexes widened to the four bits a bitmap holds.
void widenRow2to4(const uint8_t* src, uint8_t* dst, uint32_t w) {
    for (uint32_t x = 0; x < w; x += 2) {
        unsigned hi = (src[x >> 2] >> (6 - 2 * (x & 3))) & 3;
        unsigned lo = x + 1 < w ? (src[(x + 1) >> 2] >> (6 - 2 * ((x + 1) & 3))) & 3 : 0;
        dst[x >> 1] = static_cast<uint8_t>((hi << 4) | lo);
    }
}

// Copies packed rows (1, 2, 4 or 8 bits, one sample) into a palette bitmap;
// 2-bit rows become 4-bit ones.
bool makePaletteBitmap(TDirReader& r, int bits, const TColorTables& tables, TBitmap& out) {
    std::vector<uint8_t> buf;
    if (!r.ReadStrips(buf)) return false;
    const uint64_t need = (uint64_t(r.W) * uint64_t(bits) + 7) / 8;
    uint64_t fileRow = 0;
    if (!r.RowSize(buf, need, fileRow)) return false;
    const int outBits = bits == 2 ? 4 : bits;
    TPixelFormat pf = outBits == 1 ? TPixelFormat::pf1bit : outBits == 4 ? TPixelFormat::pf4bit : TPixelFormat::pf8bit;
    out.SetPixelFormat(pf);
    out.SetSize(static_cast<int>(r.W), static_cast<int>(r.H));
    out.SetPalette(tables.Palette(outBits));
    for (uint32_t y = 0; y < r.H; ++y) {
        const uint8_t* src = buf.data() + size_t(y) * fileRow;
        uint8_t* dst = out.ScanLine(static_cast<int>(y));
        if (bits == 2)
            widenRow2to4(src, dst, r.W);
        else
            std::memcpy(dst, src, static_cast<size_t>(need));
    }
    return true;
}

// Single-sample pictures carry one sample per pixel; extra samples (an
// alpha channel) would make the rows unreadable as such.
bool oneSample(const TGraphicTiff& d) { return d.TagValue(tiffSamplesPerPixel, 1) == 1; }

bool readBilevel(TDirReader& r, uint32_t photometric, TBitmap& out) {
    if (!r.Basics() || !oneSample(r.Dir)) return false;
    TColorTables t;
    t.Identity();
    if (photometric == photoBlackIsZero) {
        t.Set(0, 0);
        t.Set(1, 255);
    } else {
        t.Set(0, 255);
        t.Set(1, 0);
    }
    return makePaletteBitmap(r, 1, t, out);
}

bool readGrey(TDirReader& r, uint32_t photometric, TBitmap& out) {
    if (!r.Basics() || !oneSample(r.Dir)) return false;
    const uint32_t bits = r.Dir.TagValue(tiffBitsPerSample, 1);
    if (bits != 4 && bits != 8) return false;
    TColorTables t;
    t.Identity();
    const int used = bits == 4 ? 16 : 256;
    for (int i = 0; i < used; ++i) {
        int v = bits == 4 ? i * 255 / 15 : i;
        t.Set(i, photometric == photoWhiteIsZero ? 255 - v : v);
    }
    return makePaletteBitmap(r, static_cast<int>(bits), t, out);
}

bool readPaletteImage(TDirReader& r, TBitmap& out) {
    if (!r.Basics() || !oneSample(r.Dir)) return false;
    const TTiffEntry* bps = r.Dir.FindTag(tiffBitsPerSample);
    const TTiffEntry* map = r.Dir.FindTag(tiffColorMap);
    if (!bps || !map) return false;
    const uint32_t bits = r.Dir.TagValue(tiffBitsPerSample, 0);
    // A bitmap takes 1, 4 or 8 bits per palette index; 2 bits are widened.
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8) return false;
    TColorTables t;
    t.Identity();
    const uint32_t n = map->Count / 3;
    if (n >= 1 && n <= 256) {
        std::vector<uint32_t> v;
        if (!r.Dir.GetValues(r.S, *map, v)) return false;
        for (uint32_t i = 0; i < n; ++i) {
            t.Red[i] = static_cast<uint16_t>((v[i] >> 8) & 0xFF);
            t.Green[i] = static_cast<uint16_t>((v[n + i] >> 8) & 0xFF);
            t.Blue[i] = static_cast<uint16_t>((v[2 * n + i] >> 8) & 0xFF);
        }
    }
    return makePaletteBitmap(r, static_cast<int>(bits), t, out);
}

bool readRGB(TDirReader& r, TBitmap& out) {
    if (!r.Basics()) return false;
    const TTiffEntry* bpsTag = r.Dir.FindTag(tiffBitsPerSample);
    if (!bpsTag) return false;
    // Three interleaved 8-bit samples; further samples (alpha) are passed
    // over. Separate planes cannot be read as interleaved rows.
    const uint32_t spp = r.Dir.TagValue(tiffSamplesPerPixel, 3);
    if (spp < 3 || spp > 16) return false;
    if (r.Dir.TagValue(tiffPlanarConfiguration, 1) != 1) return false;
    std::vector<uint32_t> bps;
    if (bpsTag->Count == 1) {
        bps.assign(spp, bpsTag->Value);
    } else if (!r.Dir.GetValues(r.S, *bpsTag, bps) || bps.size() < 3) {
        return false;
    }
    bps.resize(std::min<size_t>(bps.size(), spp), 8);
    for (uint32_t b : bps)
        if (b != 8) return false;

    std::vector<uint8_t> buf;
    if (!r.ReadStrips(buf)) return false;
    const uint64_t need = uint64_t(r.W) * spp;
    uint64_t fileRow = 0;
    if (!r.RowSize(buf, need, fileRow)) return false;
    out.SetPixelFormat(TPixelFormat::pf24bit);
    out.SetSize(static_cast<int>(r.W), static_cast<int>(r.H));
    for (uint32_t y = 0; y < r.H; ++y) {
        const uint8_t* src = buf.data() + size_t(y) * fileRow;
        uint8_t* dst = out.ScanLine(static_cast<int>(y));
        for (uint32_t x = 0; x < r.W; ++x, src += spp, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return true;
}

}  // namespace

bool ReadTiffStream(TStream& s, TBitmap& target, int64_t maxPixels) {
    TFileTiff tiff;
    if (!tiff.LoadFromStream(s)) return false;
    bool any = false;
    for (int i = 0; i < tiff.IFDCount(); ++i) {
        const TGraphicTiff& d = *tiff.GetIFD(i);
        const TTiffEntry* ph = d.FindTag(tiffPhotometric);
        if (!ph) break;
        const uint32_t photometric = d.TagValue(tiffPhotometric, 0xFFFFFFFFu);
        if (photometric > photoPalette) break;
        TDirReader r{s, tiff, d, maxPixels};
        TBitmap bmp;
        bool ok = false;
        switch (photometric) {
            case photoWhiteIsZero:
            case photoBlackIsZero: {
                const TTiffEntry* bps = d.FindTag(tiffBitsPerSample);
                const uint32_t bits = bps ? d.TagValue(tiffBitsPerSample, 0) : 1;
                if (bits == 1)
                    ok = readBilevel(r, photometric, bmp);
                else if (bits == 4 || bits == 8)
                    ok = readGrey(r, photometric, bmp);
                break;
            }
            case photoRGB: ok = readRGB(r, bmp); break;
            case photoPalette: ok = readPaletteImage(r, bmp); break;
        }
        if (ok) {
            target.Assign(bmp);
            any = true;
        }
    }
    return any;
}

bool ReadTiffFile(const std::string& fileName, TBitmap& target) {
    // A missing file reads as nothing; it is never created.
    if (fileName.empty() || !FileExists(fileName)) return false;
    TFileStream s(fileName, TFileMode::fmOpenRead);
    return ReadTiffStream(s, target);
}

// ---- TTiffGraphic ----

void TTiffGraphic::LoadFromStream(TStream& s) {
    TBitmap bmp;
    if (!ReadTiffStream(s, bmp)) {
        bitmap_ = TBitmap();
        throw EInvalidGraphic("The TIFF file holds no picture that can be read");
    }
    bitmap_ = std::move(bmp);
}

void TTiffGraphic::SaveToStream(TStream& s) const {
    if (!WriteTiffStream(s, bitmap_)) throw EInvalidGraphic("An empty picture cannot be saved as TIFF");
    s.Seek(0, TSeekOrigin::soEnd);
}

void RegisterTiffFormats() {
    RegisterFileFormat("tif", "TIFF Image File", [] { return std::make_unique<TTiffGraphic>(); });
    RegisterFileFormat("tiff", "TIFF Image File", [] { return std::make_unique<TTiffGraphic>(); });
}

}  // namespace orv
