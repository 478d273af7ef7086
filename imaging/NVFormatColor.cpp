/*
 * Converts rows of pixels between sample widths and colour layouts, and builds the gray and colour
 * palettes that go with them. The setters only record the layout and mark it changed; the next
 * ConvertRow then runs prepare, which picks one row routine, and later rows reuse that choice
 * until a setter marks a change again. The row routines share one mask rule: the target position
 * moves on for every pixel of the row, while the source moves on only for pixels the mask selects,
 * so a source row holds just the selected pixels, tightly packed. The gamma table and the chroma
 * tables are members filled in advance, which leaves a lookup per sample in the row loops.
 */
#include "imaging/NVFormatColor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace orv {

using namespace NVFormatColor;

namespace {

// Goes through memcpy because a row pointer may be odd, and reading a uint16_t through a
// misaligned pointer is undefined. The value comes out in the machine's own byte order; callers
// apply swap16 where the data differs.
inline uint16_t load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
inline void store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
inline uint16_t swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
// Bit 7 of the mask stands for pixel 0 and the pattern repeats every eight pixels: mask 0x80
// selects pixels 0, 8, 16 and so on, and 255 selects the whole row.
inline bool selected(uint8_t mask, uint32_t i) { return ((mask >> (7 - (i & 7))) & 1) != 0; }
// Multiplying by 257 repeats the byte in both halves, so 0xAB becomes 0xABAB and 255 becomes
// exactly 65535. A plain shift by 8 would stop at 65280 and dull full white.
inline uint16_t widen(uint8_t v) { return static_cast<uint16_t>(v * 257); }
inline uint8_t narrow(uint16_t v) { return static_cast<uint8_t>(MulDiv16(v, 255, 65535)); }

// Nearest integer, halves to even (the default rounding mode), clamped.
inline uint8_t roundClampByte(long double v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 255) return 255;
    // The range tests above must come before this cast, since converting a floating-point value
    // that does not fit the integer type is undefined.
    return static_cast<uint8_t>(std::nearbyintl(v));
}
inline uint16_t roundClampWord(long double v) {
    if (!(v > 0)) return 0;
    if (v >= 65535) return 65535;
    return static_cast<uint16_t>(std::nearbyintl(v));
}

// These widths divide a byte evenly, so a packed sample never straddles two bytes. The bit
// arithmetic in the packed row routines relies on that.
bool isPackedWidth(int b) { return b == 1 || b == 2 || b == 4 || b == 8; }
bool isColourWidth(int b) { return b == 8 || b == 16; }

// Where the samples of a colour pixel are: interleaved from one pointer, or
// one plane per pointer. `planes` samples are taken; a source that gives
// neither one pointer nor enough planes cannot be converted.
struct TSampleCursor {
    const uint8_t* P[4] = {};
    // Distance in bytes from one pixel to the next, the same for each pointer. Interleaved 16-bit
    // samples in groups of four give offsets 0, 2, 4, 6 and a step of 8; separate 16-bit planes
    // give a step of 2.
    size_t Step = 0;

    TSampleCursor(TColorManager::TSourceRow src, size_t sampleBytes, size_t interleavedSamples, size_t planes,
                  bool planar) {
        // The first pointer is needed in both layouts, so it is tested before the layout is looked
        // at.
        if (src.empty() || !src[0]) throw EColorConversionError(NoConversionFound);
        if (planar) {
            if (src.size() < planes) throw EColorConversionError(NoConversionFound);
            for (size_t i = 0; i < planes; ++i) {
                if (!src[i]) throw EColorConversionError(NoConversionFound);
                P[i] = static_cast<const uint8_t*>(src[i]);
            }
            Step = sampleBytes;
        } else {
            const auto* base = static_cast<const uint8_t*>(src[0]);
            for (size_t i = 0; i < planes && i < 4; ++i) P[i] = base + i * sampleBytes;
            Step = sampleBytes * interleavedSamples;
        }
    }
    // Must be given the same count as the constructor: pointers past that count were left null,
    // and arithmetic on them would be meaningless.
    void Next(size_t planes) {
        for (size_t i = 0; i < planes; ++i) P[i] += Step;
    }
};

}  // namespace

// Fills the gamma table at once, so that a conversion with coApplyGamma set has a table even if
// the caller never calls SetGamma.
TColorManager::TColorManager() { SetGamma(1.0f, 2.2f); }

// Accepts any width from 1 to 16, though the row routines cover fewer. An accepted width without a
// routine is refused later, by ConvertRow. As in the setters that follow, an equal value leaves
// changed_ alone and so avoids a needless prepare, and a rejected value leaves the state as it
// was.
void TColorManager::SetSourceBitsPerSample(uint8_t bits) {
    if (bits < 1 || bits > 16) throw EColorConversionError(InvalidColorDepth);
    if (bits != sourceBPS_) sourceBPS_ = bits, changed_ = true;
}
void TColorManager::SetTargetBitsPerSample(uint8_t bits) {
    if (bits < 1 || bits > 16) throw EColorConversionError(InvalidColorDepth);
    if (bits != targetBPS_) targetBPS_ = bits, changed_ = true;
}
void TColorManager::SetSourceSamplesPerPixel(uint8_t samples) {
    if (samples < 1 || samples > 4) throw EColorConversionError(InvalidSampleCount);
    if (samples != sourceSPP_) sourceSPP_ = samples, changed_ = true;
}
void TColorManager::SetTargetSamplesPerPixel(uint8_t samples) {
    if (samples < 1 || samples > 4) throw EColorConversionError(InvalidSampleCount);
    if (samples != targetSPP_) targetSPP_ = samples, changed_ = true;
}
void TColorManager::SetSourceScheme(TColorScheme scheme) {
    if (scheme != sourceScheme_) sourceScheme_ = scheme, changed_ = true;
}
void TColorManager::SetTargetScheme(TColorScheme scheme) {
    if (scheme != targetScheme_) targetScheme_ = scheme, changed_ = true;
}

// Builds the lookup table from the bit widths in force at the moment of the call; the width
// setters do not rebuild it. No changed_ mark is needed, because the row routines read the table
// directly and the choice of routine does not depend on it. A zero, negative or NaN argument falls
// back to 1.0 or 2.2.
void TColorManager::SetGamma(float mainGamma, float displayGamma) {
    if (!(mainGamma > 0)) mainGamma = 1.0f;
    if (!(displayGamma > 0)) displayGamma = 2.2f;
    mainGamma_ = mainGamma;
    displayGamma_ = displayGamma;
    const long double e = 1.0L / (static_cast<long double>(mainGamma) * static_cast<long double>(displayGamma));
    const int low = (1 << targetBPS_) - 1;  // targetBPS_ < 8 here whenever it is used
    const int n = sourceBPS_ >= 8 ? 255 : low;
    const int m = targetBPS_ >= 8 ? 255 : low;
    for (int i = 0; i <= n && i < 256; ++i) {
        // Raises the normalized value to the inverse of the gamma product. With gammas 1.0 and 2.2
        // and a range of 255, entry 128 is (128/255)^(1/2.2) * 255, about 186.4, stored as 186;
        // the ends 0 and 255 map to themselves.
        const long double v = std::pow(static_cast<long double>(i) / n, e) * m;
        gamma_[i] = static_cast<uint8_t>(std::nearbyintl(v));
    }
}

// All checks come before the first assignment, so a refused call changes nothing. Fewer than three
// coefficients replace only the leading ones, and an empty span sets the subsampling alone; values
// past the third are ignored.
void TColorManager::SetYCbCrCoefficients(std::span<const float> coefficients, uint8_t horizontal, uint8_t vertical) {
    auto valid = [](uint8_t v) { return v == 1 || v == 2 || v == 4; };
    if (!valid(horizontal) || !valid(vertical)) throw EColorConversionError(InvalidSubsampling);
    if (vertical > horizontal) throw EColorConversionError(VerticalAboveHorizontal);
    for (size_t i = 0; i < coefficients.size() && i < 3; ++i) coefficients_[i] = coefficients[i];
    hSubsampling_ = horizontal;
    vSubsampling_ = vertical;
}

// Index 0 asks about the source, any other value about the target. Only sample count and width
// decide, not the colour scheme, so RGB and BGR give the same answer. A single sample of 5 to 7
// bits has no matching format and yields pfCustom.
TPixelFormat TColorManager::GetPixelFormat(int index) const {
    const int spp = index == 0 ? sourceSPP_ : targetSPP_;
    const int bps = index == 0 ? sourceBPS_ : targetBPS_;
    switch (spp) {
    case 1:
        if (bps == 1) return TPixelFormat::pf1bit;
        if (bps >= 2 && bps <= 4) return TPixelFormat::pf4bit;
        if (bps >= 8 && bps <= 16) return TPixelFormat::pf8bit;
        return TPixelFormat::pfCustom;
    case 3:
        return bps <= 5 ? TPixelFormat::pf15bit : TPixelFormat::pf24bit;
    case 4:
        return bps >= 8 ? TPixelFormat::pf32bit : TPixelFormat::pfCustom;
    default:
        return TPixelFormat::pfCustom;
    }
}

std::vector<TColor> TColorManager::MakeGrayPalette(bool minimumIsWhite) const {
    const int bits = std::min(8, int(targetBPS_) * int(targetSPP_));
    const int n = 1 << bits;
    // Spreads the entries over 0 to 255: 2 bits give 4 entries and a step of 85 (0, 85, 170, 255),
    // 4 bits a step of 17. The setters keep both factors at 1 or more, so n is at least 2 and the
    // divisor is not zero.
    const int step = 255 / (n - 1);
    const bool gamma = (targetOptions_ & coApplyGamma) != 0;
    std::vector<TColor> pal(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        int v = i * step;
        if (gamma) v = gamma_[v & 0xFF];
        // With minimumIsWhite the same values are stored from the far end, so index 0 receives the
        // brightest.
        pal[static_cast<size_t>(minimumIsWhite ? n - 1 - i : i)] = RGB(v, v, v);
    }
    return pal;
}

// Reads up to 256 entries in the layout that dataFormat names: 0 and 1 are interleaved bytes with
// a stride of 3 or 4, 2 and 3 are three byte planes, 4 and 5 are interleaved 16-bit samples with a
// stride of 6 or 8 bytes, 6 and 7 are three 16-bit planes. A missing pointer or an unknown format
// leaves the entries black instead of raising an error. The caller must supply colorCount entries,
// up to that limit, behind each pointer.
std::vector<TColor> TColorManager::MakeColorPalette(TSourceRow data, uint8_t dataFormat, uint32_t colorCount,
                                                    bool blueFirst) const {
    const uint32_t count = std::min<uint32_t>(colorCount, 256);
    // Kept at the full 256 entries until the end, because the re-spread below may read or write
    // beyond the entries that were loaded; those not loaded stay 0.
    std::vector<TColor> entries(256, 0);
    const bool gamma = (targetOptions_ & coApplyGamma) != 0;
    const bool swap = (sourceOptions_ & coNeedByteSwap) != 0;
    auto g8 = [&](uint8_t v) -> int { return gamma ? gamma_[v] : v; };
    // The order matters: the bytes are swapped first, then the value is cut to 8 bits, and only
    // then can it index the 256-entry gamma table.
    auto g16 = [&](const uint8_t* p) -> int {
        uint16_t v = load16(p);
        if (swap) v = swap16(v);
        return g8(narrow(v));
    };
    auto ptr = [&](size_t i) -> const uint8_t* {
        return i < data.size() ? static_cast<const uint8_t*>(data[i]) : nullptr;
    };
    switch (dataFormat) {
    case 0:
    case 1: {
        const uint8_t* p = ptr(0);
        if (!p) break;
        const size_t step = dataFormat == 0 ? 3 : 4;
        for (uint32_t i = 0; i < count; ++i, p += step) {
            const int a = g8(p[0]), b = g8(p[1]), c = g8(p[2]);
            entries[i] = blueFirst ? RGB(c, b, a) : RGB(a, b, c);
        }
        break;
    }
    case 2:
    case 3: {
        const uint8_t *r = ptr(0), *g = ptr(1), *b = ptr(2);
        if (!r || !g || !b) break;
        for (uint32_t i = 0; i < count; ++i) entries[i] = RGB(g8(r[i]), g8(g[i]), g8(b[i]));
        break;
    }
    case 4:
    case 5: {
        const uint8_t* p = ptr(0);
        if (!p) break;
        const size_t step = dataFormat == 4 ? 6 : 8;
        for (uint32_t i = 0; i < count; ++i, p += step) {
            const int a = g16(p), b = g16(p + 2), c = g16(p + 4);
            entries[i] = blueFirst ? RGB(a, b, c) : RGB(c, b, a);
        }
        break;
    }
    case 6:
    case 7: {
        const uint8_t *r = ptr(0), *g = ptr(1), *b = ptr(2);
        if (!r || !g || !b) break;
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = RGB(g16(r + 2 * i), g16(g + 2 * i), g16(b + 2 * i));
        break;
    }
    default:
        break;
    }
    size_t size = count;
    // Re-spread to the target width the way the packed routine scales
    // indexes. Sources wider than 8 bits are taken as 8 bits: their index
    // values cannot name entries past the 256 a palette holds.
    const int s = (1 << std::min<int>(sourceBPS_, 8)) - 1;
    const int t = (1 << std::min<int>(targetBPS_, 8)) - 1;
    if (targetBPS_ <= 8 && s != t) {
        if (s < t) {
            // Runs downwards because the work is done in place. When growing, i * s / t is never
            // above i, so each read meets an entry not yet overwritten. From 4 to 8 bits, entry
            // 255 takes entry 15, entry 254 takes 14 (254 * 15 / 255 cut down) and entry 17 takes
            // 1.
            for (int i = t; i >= 0; --i) entries[size_t(i)] = entries[size_t(i * s / t)];
        } else {
            // When shrinking, the entry read is never below the one written, so this direction has
            // to run upwards. From 8 to 4 bits, entry 1 takes entry 17 and entry 15 takes entry
            // 255.
            for (int i = 0; i <= t; ++i) entries[size_t(i)] = entries[size_t(i * s / t)];
        }
        size = size_t(t) + 1;
    }
    entries.resize(size);
    return entries;
}

// Here `count` is the number of target pixels, including those the mask skips. No buffer lengths
// are passed, so the caller must size both rows for the layout that was set. Skipped target pixels
// keep their contents, which lets several passes with different masks fill one row.
void TColorManager::ConvertRow(TSourceRow source, void* target, uint32_t count, uint8_t mask) {
    // If prepare raises an error, changed_ stays set, so the next call checks the layout again
    // instead of running with a stale routine.
    if (changed_) prepare();
    if (!routine_ || source.empty() || !source[0] || !target) throw EColorConversionError(NoConversionFound);
    (this->*routine_)(source, static_cast<uint8_t*>(target), count, mask);
}

// Tabulates the chroma part of the conversion for each byte value, so ycbcrRow needs only
// additions and a clamp. With kr = 0.299 the red factor f1 is 1.402, and with an offset of 128
// entry 228 of crToRed_ is 100 * 1.402, rounded to 140. The green weight kg is a divisor and must
// not be zero.
void TColorManager::buildYCbCrTables(int crOffset, int cbOffset) {
    const float kr = coefficients_[0], kg = coefficients_[1], kb = coefficients_[2];
    const float f1 = 2 - 2 * kr;
    const float f2 = kr * f1 / kg;
    const float f3 = 2 - 2 * kb;
    const float f4 = kb * f3 / kg;
    crToRed_.assign(256, 0);
    cbToBlue_.assign(256, 0);
    crToGreen_.assign(256, 0);
    cbToGreen_.assign(256, 0);
    auto r = [](long double v) { return static_cast<int32_t>(std::nearbyintl(v)); };
    for (int i = 0; i < 256; ++i) {
        const long double cr = i - crOffset, cb = i - cbOffset;
        crToRed_[size_t(i)] = r(cr * static_cast<long double>(f1));
        cbToBlue_[size_t(i)] = r(cb * static_cast<long double>(f3));
        // The green shares are stored negated, so that ycbcrRow can add both of them just as it
        // adds the red and blue ones.
        crToGreen_[size_t(i)] = -r(cr * static_cast<long double>(f2));
        cbToGreen_[size_t(i)] = -r(cb * static_cast<long double>(f4));
    }
}

// Chooses the row routine for the layouts in force. Layouts the routines
// cannot do (packed widths that do not divide a byte, colour widths other
// than 8 and 16, 16-bit L*a*b*) get none, so ConvertRow refuses them
// instead of leaving the row unwritten.
void TColorManager::prepare() {
    using S = TColorScheme;
    // Cleared first, so that a combination which matches no case below ends with no routine rather
    // than the one from the previous layout.
    routine_ = nullptr;
    // Gray with alpha counts as index-like only on the source side: rowGrey can step over the
    // alpha sample but writes none. A mix of an index-like and a colour layout is refused here.
    const bool sourceIndexLike = sourceScheme_ == S::csIndexed || sourceScheme_ == S::csG || sourceScheme_ == S::csGA;
    const bool targetIndexLike = targetScheme_ == S::csIndexed || targetScheme_ == S::csG;
    if (sourceIndexLike != targetIndexLike) throw EColorConversionError(IndexedNotSupported);

    auto hasAlpha = [](S s) { return s == S::csGA || s == S::csRGBA || s == S::csBGRA; };
    // coAlpha is derived from the scheme on every prepare, so a value set by hand does not
    // survive. The row routines use it to work out their pixel strides.
    sourceOptions_ = static_cast<TConversionOptions>(hasAlpha(sourceScheme_) ? sourceOptions_ | coAlpha
                                                                             : sourceOptions_ & ~coAlpha);
    targetOptions_ = static_cast<TConversionOptions>(hasAlpha(targetScheme_) ? targetOptions_ | coAlpha
                                                                             : targetOptions_ & ~coAlpha);

    const int sb = sourceBPS_, tb = targetBPS_;
    const bool colour = isColourWidth(sb) && isColourWidth(tb);
    const bool toRGB = targetScheme_ == S::csRGB || targetScheme_ == S::csRGBA;
    const bool toBGR = targetScheme_ == S::csBGR || targetScheme_ == S::csBGRA;
    switch (sourceScheme_) {
    case S::csIndexed:
        if (sb == 16 && tb == 16)
            routine_ = &TColorManager::rowIndexed16To16;
        else if (sb == 16)
            routine_ = isPackedWidth(tb) ? &TColorManager::rowIndexed16ToPacked : nullptr;
        else if (tb == 16)
            routine_ = isPackedWidth(sb) ? &TColorManager::rowPackedTo16 : nullptr;
        else if (isPackedWidth(sb) && isPackedWidth(tb))
            routine_ = &TColorManager::rowPacked;
        break;
    case S::csG:
        // With no 16-bit side, gray samples are rescaled exactly like packed indexes. Once one
        // side has 16 bits, the other must have 8 or 16, which is what rowGrey handles.
        if (sb != 16 && tb != 16) {
            if (isPackedWidth(sb) && isPackedWidth(tb)) routine_ = &TColorManager::rowPacked;
        } else if (colour) {
            routine_ = &TColorManager::rowGrey;
        }
        break;
    case S::csGA:
        if (colour) routine_ = &TColorManager::rowGrey;
        break;
    case S::csRGB:
    case S::csRGBA:
        // Keeping or reversing depends only on whether source and target agree in order, so two
        // routines serve all four pairs. Alpha needs no case of its own, since rgbRow reads it
        // from the coAlpha options.
        if (colour && toRGB) routine_ = &TColorManager::rowRGBKeep;
        if (colour && toBGR) routine_ = &TColorManager::rowRGBReverse;
        break;
    case S::csBGR:
    case S::csBGRA:
        if (colour && toRGB) routine_ = &TColorManager::rowRGBReverse;
        if (colour && toBGR) routine_ = &TColorManager::rowRGBKeep;
        break;
    case S::csCMYK:
        if (colour && toRGB) routine_ = &TColorManager::rowCMYKToRGB;
        if (colour && toBGR) routine_ = &TColorManager::rowCMYKToBGR;
        break;
    case S::csCIELab:
        if (colour && sb == 8 && toRGB) routine_ = &TColorManager::rowLabToRGB;
        if (colour && sb == 8 && toBGR) routine_ = &TColorManager::rowLabToBGR;
        break;
    case S::csYCbCr:
    case S::csPhotoYCC:
        // The arguments are the zero points of Cr and Cb, in that order. YCbCr centres both at
        // 128, PhotoYCC at 137 and 156.
        if (sourceScheme_ == S::csYCbCr)
            buildYCbCrTables(128, 128);
        else
            buildYCbCrTables(137, 156);
        if (colour && toRGB) routine_ = &TColorManager::rowYCbCrToRGB;
        if (colour && toBGR) routine_ = &TColorManager::rowYCbCrToBGR;
        break;
    default:
        break;
    }
    changed_ = false;
}

// ---------------------------------------------------------------------------
// Indexed and grey routines.
// ---------------------------------------------------------------------------

void TColorManager::rowIndexed16To16(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask) {
    const auto* s = static_cast<const uint8_t*>(src[0]);
    const bool swap = (sourceOptions_ & coNeedByteSwap) != 0;
    // A block copy is right only if no byte changes place and no pixel is skipped; either
    // condition sends the row through the loop.
    if (!swap && mask == 255) {
        std::memcpy(t, s, size_t(count) * 2);
        return;
    }
    for (uint32_t i = 0; i < count; ++i, t += 2) {
        if (!selected(mask, i)) continue;
        const uint16_t v = load16(s);
        store16(t, swap ? swap16(v) : v);
        s += 2;
    }
}

void TColorManager::rowIndexed16ToPacked(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask) {
    const auto* s = static_cast<const uint8_t*>(src[0]);
    const bool swap = (sourceOptions_ & coNeedByteSwap) != 0;
    const unsigned tb = targetBPS_;
    const uint16_t tmax = static_cast<uint16_t>((1u << tb) - 1);
    for (uint32_t i = 0; i < count; ++i) {
        if (!selected(mask, i)) continue;
        uint16_t v = load16(s);
        s += 2;
        if (swap) v = swap16(v);
        const unsigned w = MulDiv16(v, tmax, 65535);
        // Computed in 64 bits, because the pixel index times the width can exceed 32 bits. The
        // position comes from i and not from a running count, so skipped pixels still take up
        // their place in the target.
        const uint64_t bit = uint64_t(i) * tb;
        // Samples fill a byte from its high end. With 2 bits, pixel 5 starts at bit 10, which is
        // byte 1 with a shift of 8 - 2 - 2 = 4.
        const unsigned shift = 8 - tb - unsigned(bit & 7);
        uint8_t& byte = t[bit >> 3];
        // Clears only this pixel's bits before setting them, so that neighbours in the same byte
        // survive, including pixels that an earlier pass wrote.
        byte = static_cast<uint8_t>((byte & ~(tmax << shift)) | (w << shift));
    }
}

void TColorManager::rowPackedTo16(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask) {
    const auto* s = static_cast<const uint8_t*>(src[0]);
    const unsigned sb = sourceBPS_;
    const uint16_t smax = static_cast<uint16_t>((1u << sb) - 1);
    uint64_t sbit = 0;
    for (uint32_t i = 0; i < count; ++i, t += 2) {
        if (!selected(mask, i)) continue;
        const unsigned v = (s[sbit >> 3] >> (8 - sb - unsigned(sbit & 7))) & smax;
        sbit += sb;
        // Full scale maps to full scale. The possible values of smax (1, 3, 15 and 255) all divide
        // 65535, so the scaling has no remainder: a 4-bit 5 becomes 5 * 4369 = 21845.
        store16(t, MulDiv16(static_cast<uint16_t>(v), 65535, smax));
    }
}

void TColorManager::rowPacked(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask) {
    const auto* s = static_cast<const uint8_t*>(src[0]);
    const unsigned sb = sourceBPS_, tb = targetBPS_;
    if (sb == tb && mask == 255) {
        // Rounds up to whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes. The unused
        // bits of the last byte are copied too.
        std::memcpy(t, s, size_t((uint64_t(sb) * count + 7) / 8));
        return;
    }
    const unsigned smax = (1u << sb) - 1, tmax = (1u << tb) - 1;
    if (sb == 8 && tb == 8) {
        for (uint32_t i = 0; i < count; ++i)
            if (selected(mask, i)) t[i] = *s++;
        return;
    }
    uint64_t sbit = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!selected(mask, i)) continue;
        const unsigned v = (s[sbit >> 3] >> (8 - sb - unsigned(sbit & 7))) & smax;
        sbit += sb;
        // Growing is exact for these widths, while shrinking cuts down. From 8 to 4 bits, 254
        // becomes 254 * 15 / 255 = 14, and only 255 reaches 15.
        const unsigned w = v * tmax / smax;
        const uint64_t bit = uint64_t(i) * tb;
        const unsigned shift = 8 - tb - unsigned(bit & 7);
        uint8_t& byte = t[bit >> 3];
        byte = static_cast<uint8_t>((byte & ~(tmax << shift)) | (w << shift));
    }
}

void TColorManager::rowGrey(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask) {
    const auto* s = static_cast<const uint8_t*>(src[0]);
    const bool s16 = sourceBPS_ == 16, t16 = targetBPS_ == 16;
    const bool swap = (sourceOptions_ & coNeedByteSwap) != 0;
    // With alpha in the source the step covers two samples, so the alpha is passed over and only
    // the gray value is converted.
    const size_t sstep = (s16 ? 2 : 1) * ((sourceOptions_ & coAlpha) ? 2 : 1);
    const size_t tstep = t16 ? 2 : 1;
    for (uint32_t i = 0; i < count; ++i, t += tstep) {
        if (!selected(mask, i)) continue;
        if (s16) {
            uint16_t v = load16(s);
            if (swap) v = swap16(v);
            if (t16)
                store16(t, v);
            else
                *t = narrow(v);
        } else {
            if (t16)
                store16(t, widen(*s));
            else
                *t = *s;
        }
        s += sstep;
    }
}

// ---------------------------------------------------------------------------
// RGB and BGR.
// ---------------------------------------------------------------------------

namespace {

// One colour sample from the source width to the target width, by the
// rules of the RGB routines.
template <bool S16, bool T16>
struct TRGBSample {
    // The table has 256 entries, so it is applied on the 8-bit side of a conversion: before
    // widening a byte, or after narrowing a word.
    const uint8_t* Gamma;  // null without gamma
    bool Swap;

    void operator()(const uint8_t* s, uint8_t* t) const {
        if constexpr (!S16) {
            const uint8_t v = Gamma ? Gamma[*s] : *s;
            if constexpr (T16)
                store16(t, widen(v));
            else
                *t = v;
        } else {
            uint16_t v = load16(s);
            if (Swap) v = swap16(v);
            if constexpr (T16) {
                store16(t, v);
            } else {
                const uint8_t n = narrow(v);
                *t = Gamma ? Gamma[n] : n;
            }
        }
    }
};

// The widths are template parameters, so the sample loop carries no test for them. `planes` tells
// how many cursor pointers move per pixel and must match the count the cursor was built with.
template <bool S16, bool T16>
void rgbKernel(const TSampleCursor& start, size_t planes, bool copyAlpha, uint8_t* t, size_t tstep, uint32_t count,
               uint8_t mask, bool reverse, const uint8_t* gamma, bool swap) {
    TSampleCursor c = start;
    constexpr size_t ts = T16 ? 2 : 1;
    // Conversion from 16 to 16 bits gets no gamma, since neither side has a byte value to look up.
    const TRGBSample<S16, T16> conv{S16 ? (T16 ? nullptr : gamma) : gamma, swap};
    // Only the first and third samples trade places; the middle one stays at ts. Reversed 16-bit
    // output therefore writes at byte offsets 4, 2 and 0.
    const size_t o0 = reverse ? 2 * ts : 0, o2 = reverse ? 0 : 2 * ts;
    if constexpr (!S16 && !T16) {
        // A step of 3 identifies interleaved byte triples without alpha. Source alpha makes the
        // step 4, and such rows take the general loop below.
        if (!gamma && !copyAlpha && mask == 255 && c.Step == 3 && tstep == 3) {
            const uint8_t* s = c.P[0];
            if (reverse) {
                for (uint32_t i = 0; i < count; ++i, s += 3, t += 3) {
                    // All three bytes are read before any is written, so the reversal also works
                    // when source and target are the same row.
                    const uint8_t a = s[0], b = s[1], d = s[2];
                    t[0] = d, t[1] = b, t[2] = a;
                }
            } else {
                std::memcpy(t, s, size_t(count) * 3);
            }
            return;
        }
        if (!gamma && !copyAlpha && mask == 255 && c.Step == 1 && tstep == 3) {
            // Three byte planes into one interleaved row.
            const uint8_t *a = c.P[0], *b = c.P[1], *d = c.P[2];
            // Exchanging the plane pointers once gives the reversed order without a test inside
            // the loop.
            if (reverse) std::swap(a, d);
            for (uint32_t i = 0; i < count; ++i, t += 3) t[0] = a[i], t[1] = b[i], t[2] = d[i];
            return;
        }
    }
    for (uint32_t i = 0; i < count; ++i, t += tstep) {
        if (mask != 255 && !selected(mask, i)) continue;
        conv(c.P[0], t + o0);
        conv(c.P[1], t + ts);
        conv(c.P[2], t + o2);
        // Alpha is only widened, narrowed or byte-swapped and never passes through the gamma
        // table. If it is not copied but the target has room for it, that sample keeps what the
        // target held.
        if (copyAlpha) {
            if constexpr (S16) {
                uint16_t v = load16(c.P[3]);
                if (swap) v = swap16(v);
                if constexpr (T16)
                    store16(t + 3 * ts, v);
                else
                    t[3] = narrow(v);
            } else {
                if constexpr (T16)
                    store16(t + 3 * ts, widen(*c.P[3]));
                else
                    t[3] = *c.P[3];
            }
        }
        c.Next(planes);
    }
}

}  // namespace

void TColorManager::rgbRow(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask, bool reverse) {
    const bool s16 = sourceBPS_ == 16, t16 = targetBPS_ == 16;
    const bool sA = (sourceOptions_ & coAlpha) != 0, tA = (targetOptions_ & coAlpha) != 0;
    const bool planar = src.size() > 1;
    // Separate planes may arrive without the alpha plane even though the scheme names one. Three
    // planes are then read and no alpha is copied, instead of the row being refused. More than one
    // pointer means planes, so exactly two pointers make the cursor raise an error.
    const bool alphaPlane = !planar || src.size() >= 4;
    const size_t planes = (sA && alphaPlane) ? 4 : 3;
    const TSampleCursor c(src, s16 ? 2 : 1, sA ? 4 : 3, planes, planar);
    const bool copyAlpha = sA && tA && alphaPlane;
    const size_t tstep = (t16 ? 2 : 1) * (tA ? 4 : 3);
    const uint8_t* gamma = (targetOptions_ & coApplyGamma) ? gamma_ : nullptr;
    const bool swap = (sourceOptions_ & coNeedByteSwap) != 0;
    if (s16 && t16)
        rgbKernel<true, true>(c, planes, copyAlpha, t, tstep, count, mask, reverse, gamma, swap);
    else if (s16)
        rgbKernel<true, false>(c, planes, copyAlpha, t, tstep, count, mask, reverse, gamma, swap);
    else if (t16)
        rgbKernel<false, true>(c, planes, copyAlpha, t, tstep, count, mask, reverse, gamma, swap);
    else
        rgbKernel<false, false>(c, planes, copyAlpha, t, tstep, count, mask, reverse, gamma, swap);
}

void TColorManager::rowRGBKeep(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { rgbRow(s, t, n, m, false); }
void TColorManager::rowRGBReverse(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { rgbRow(s, t, n, m, true); }

// ---------------------------------------------------------------------------
// CMYK, CIE L*a*b*, YCbCr and PhotoYCC.
// ---------------------------------------------------------------------------

namespace {

// Writes an 8-bit result triple in red, green, blue order or reversed.
inline void put8(uint8_t* t, bool t16, bool bgr, uint8_t r, uint8_t g, uint8_t b) {
    // Exchanging the values up front lets both widths below store in one fixed order. Three
    // samples are written; where the target has a fourth, it is left as it was.
    if (bgr) std::swap(r, b);
    if (t16) {
        store16(t, widen(r));
        store16(t + 2, widen(g));
        store16(t + 4, widen(b));
    } else {
        t[0] = r, t[1] = g, t[2] = b;
    }
}
inline void put16(uint8_t* t, bool bgr, uint16_t r, uint16_t g, uint16_t b) {
    if (bgr) std::swap(r, b);
    store16(t, r);
    store16(t + 2, g);
    store16(t + 4, b);
}

}  // namespace

void TColorManager::cmykRow(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask, bool bgr) {
    const bool s16 = sourceBPS_ == 16, t16 = targetBPS_ == 16;
    // Only exactly four pointers are taken as planes. Any other number is read as interleaved data
    // from the first one.
    TSampleCursor c(src, s16 ? 2 : 1, 4, 4, src.size() == 4);
    const size_t tstep = (t16 ? 2 : 1) * ((targetOptions_ & coAlpha) ? 4 : 3);
    for (uint32_t i = 0; i < count; ++i, t += tstep) {
        if (mask != 255 && !selected(mask, i)) continue;
        if (!s16) {
            const uint8_t k = *c.P[3];
            // Folds black into the ink and inverts the result. Ink 100 with black 51 gives 100 -
            // 20 + 51 = 131, hence a light value of 124; full black gives 0 whatever the ink.
            auto ch = [k](uint8_t v) { return ClampByte(255 - (v - MulDiv16(v, k, 255) + k)); };
            put8(t, t16, bgr, ch(*c.P[0]), ch(*c.P[1]), ch(*c.P[2]));
        } else {
            const uint16_t k = load16(c.P[3]);
            auto tone = [k](const uint8_t* p) {
                const uint16_t v = load16(p);
                // The sum stays within 65535, because the ink is reduced in proportion to k before
                // k is added. At k = 65535 the ink cancels out and k alone remains.
                return static_cast<uint16_t>(v - MulDiv16(v, k, 65535) + k);
            };
            const uint16_t tc = tone(c.P[0]), tm = tone(c.P[1]), ty = tone(c.P[2]);
            if (t16) {
                put16(t, bgr, uint16_t(65535 - tc), uint16_t(65535 - tm), uint16_t(65535 - ty));
            } else {
                // Black is mixed in at 16 bits and the result is narrowed last, so the rounding to
                // 8 bits happens once.
                auto ch = [](uint16_t v) { return ClampByte(255 - MulDiv16(v, 255, 65535)); };
                put8(t, false, bgr, ch(tc), ch(tm), ch(ty));
            }
        }
        c.Next(4);
    }
}

void TColorManager::labRow(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask, bool bgr) {
    const bool t16 = targetBPS_ == 16;
    TSampleCursor c(src, 1, 3, 3, src.size() > 1);
    const size_t tstep = (t16 ? 2 : 1) * ((targetOptions_ & coAlpha) ? 4 : 3);
    const bool byteRange = (sourceOptions_ & coLabByteRange) != 0;
    const bool offset = (sourceOptions_ & coLabChromaOffset) != 0;
    for (uint32_t i = 0; i < count; ++i, t += tstep) {
        if (mask != 255 && !selected(mask, i)) continue;
        long double l = *c.P[0];
        // Brings a lightness stored as 0 to 255 down to the 0 to 100 range the formulas below
        // expect.
        if (byteRange) l /= 2.55L;
        // The chroma bytes come in two forms: with the offset option a byte of 128 means zero,
        // without it the byte is a signed number and 0 means zero.
        const long double a = offset ? static_cast<long double>(int(*c.P[1]) - 128) : static_cast<long double>(int8_t(*c.P[1]));
        const long double b = offset ? static_cast<long double>(int(*c.P[2]) - 128) : static_cast<long double>(int8_t(*c.P[2]));
        const long double fy = (l + 16) / 116;
        long double x, y, z;
        // Near black the cube is replaced by a straight line, and the two meet at about l = 8: 8 /
        // 903.3 and (24 / 116)^3 are both about 0.00886. The divisors 3893.5 and 1557.4 are 500
        // and 200 times the line's slope of 7.787.
        if (l < 7.9996L) {
            y = l / 903.3L;
            x = a / 3893.5L + y;
            z = y - b / 1557.4L;
        } else {
            const long double fx = a / 500 + fy, fz = fy - b / 200;
            x = fx * fx * fx;
            y = fy * fy * fy;
            z = fz * fz * fz;
        }
        // Each row of factors adds up to about 1, so neutral colours stay neutral. With l = 50 and
        // a = b = 0, x, y and z are all 0.1842 and the three results round to 47. Strong colours
        // can fall outside 0 to 1, which is why the results are clamped.
        const uint8_t r = roundClampByte((2.998L * x - 1.458L * y - 0.541L * z) * 255);
        const uint8_t g = roundClampByte((-0.952L * x + 1.893L * y + 0.059L * z) * 255);
        const uint8_t bl = roundClampByte((0.099L * x - 0.198L * y + 1.099L * z) * 255);
        put8(t, t16, bgr, r, g, bl);
        c.Next(3);
    }
}

void TColorManager::ycbcrRow(TSourceRow src, uint8_t* t, uint32_t count, uint8_t mask, bool bgr) {
    const bool s16 = sourceBPS_ == 16, t16 = targetBPS_ == 16;
    TSampleCursor c(src, s16 ? 2 : 1, 3, 3, src.size() > 1);
    const size_t tstep = (t16 ? 2 : 1) * ((targetOptions_ & coAlpha) ? 4 : 3);
    const int32_t* crR = crToRed_.data();
    const int32_t* cbB = cbToBlue_.data();
    const int32_t* crG = crToGreen_.data();
    const int32_t* cbG = cbToGreen_.data();
    if (s16 && t16) {
        // Wide samples keep their precision. PhotoYCC takes its scaled luma
        // and chroma offsets; YCbCr its own zero points at half range.
        const bool photo = sourceScheme_ == TColorScheme::csPhotoYCC;
        // Computed once per row from the coefficients, because 16-bit samples cannot index the
        // 256-entry tables. The factors match those in buildYCbCrTables.
        const float kr = coefficients_[0], kg = coefficients_[1], kb = coefficients_[2];
        const long double f1 = 2 - 2 * kr, f3 = 2 - 2 * kb;
        const long double f2 = kr * f1 / kg, f4 = kb * f3 / kg;
        for (uint32_t i = 0; i < count; ++i, t += tstep) {
            if (mask != 255 && !selected(mask, i)) continue;
            const long double yv = load16(c.P[0]), cb = load16(c.P[1]), cr = load16(c.P[2]);
            long double r, g, b;
            if (photo) {
                // The zero points are the byte offsets of prepare widened by 257: 156 * 257 =
                // 40092 and 137 * 257 = 35209. Luma is scaled by 1.3584, so neutral samples above
                // about 48244 saturate.
                const long double y1 = 1.3584L * yv, c1 = cb - 40092, c2 = cr - 35209;
                r = y1 + 1.8215L * c2;
                g = y1 - 0.9271435L * c2 - 0.4302726L * c1;
                b = y1 + 2.2179L * c1;
            } else {
                // At cb = cr = 32768 both differences vanish, and red, green and blue all equal
                // the luma.
                const long double c1 = cb - 32768, c2 = cr - 32768;
                r = yv + f1 * c2;
                g = yv - f2 * c2 - f4 * c1;
                b = yv + f3 * c1;
            }
            put16(t, bgr, roundClampWord(r), roundClampWord(g), roundClampWord(b));
            c.Next(3);
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i, t += tstep) {
        if (mask != 255 && !selected(mask, i)) continue;
        int y, cb, cr;
        if (s16) {
            // The tables are indexed by bytes, so 16-bit samples are narrowed before the lookup.
            // This path serves each width pair except 16 to 16.
            y = narrow(load16(c.P[0]));
            cb = narrow(load16(c.P[1]));
            cr = narrow(load16(c.P[2]));
        } else {
            y = *c.P[0], cb = *c.P[1], cr = *c.P[2];
        }
        // Table values can be negative or push the sum past 255, so the sums are formed as int and
        // clamped only at the end. With a luma of 100 and a red share of 140, red is 240; with a
        // luma of 200 it stops at 255.
        put8(t, t16, bgr, ClampByte(y + crR[cr]), ClampByte(y + cbG[cb] + crG[cr]), ClampByte(y + cbB[cb]));
        c.Next(3);
    }
}

// These thin wrappers fix the output order, so that all routines have the one signature the member
// pointer in ConvertRow calls through.
void TColorManager::rowCMYKToRGB(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { cmykRow(s, t, n, m, false); }
void TColorManager::rowCMYKToBGR(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { cmykRow(s, t, n, m, true); }
void TColorManager::rowLabToRGB(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { labRow(s, t, n, m, false); }
void TColorManager::rowLabToBGR(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { labRow(s, t, n, m, true); }
void TColorManager::rowYCbCrToRGB(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { ycbcrRow(s, t, n, m, false); }
void TColorManager::rowYCbCrToBGR(TSourceRow s, uint8_t* t, uint32_t n, uint8_t m) { ycbcrRow(s, t, n, m, true); }

}  // namespace orv
