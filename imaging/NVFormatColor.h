#pragma once
// TColorManager: turns rows of raw samples, as a picture reader finds them in
// a file, into rows of the bitmap's pixel layout. It converts between colour
// schemes (indexed, grey, RGB and BGR with or without alpha, CMYK, CIE
// L*a*b*, YCbCr, PhotoYCC), between sample widths, from interleaved samples
// or separate planes, applies a gamma table, reads 16-bit samples in either
// byte order and builds palettes.
//
// A manager is used by one thread at a time. Converting a row allocates
// nothing; the routine for a layout is chosen once, at the first row after a
// layout property changed.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Object.h"

namespace orv {

/// The colour schemes, with the codes the readers pass.
enum class TColorScheme : uint8_t {
    csUnknown = 0,
    csIndexed = 1,
    csG = 2,
    csGA = 3,
    csRGB = 4,
    csRGBA = 5,
    csBGR = 6,
    csBGRA = 7,
    csCMY = 8,
    csCMYK = 9,
    csCIELab = 10,
    csYCbCr = 11,
    csPhotoYCC = 12,
};
/// The readers' name for the same numbering.
using TColorLayout = TColorScheme;

/// Conversion options, a set of bits; one set per side.
using TConversionOptions = uint8_t;
constexpr TConversionOptions coAlpha = 1;             ///< the side carries alpha (set by the manager)
constexpr TConversionOptions coApplyGamma = 2;        ///< target: colours pass through the gamma table
constexpr TConversionOptions coNeedByteSwap = 4;      ///< source: 16-bit samples stored high byte first
constexpr TConversionOptions coLabByteRange = 8;      ///< source: L* holds 0..255 for 0..100
constexpr TConversionOptions coLabChromaOffset = 16;  ///< source: a*, b* unsigned with 128 meaning 0

/// The manager's errors, with its fixed texts.
class EColorConversionError : public Exception {
public:
    explicit EColorConversionError(const std::string& msg) : Exception(msg) {}
};

namespace NVFormatColor {

inline constexpr const char* IndexedNotSupported =
    "Conversion between indexed and non-indexed pixel formats is not supported.";
inline constexpr const char* NoConversionFound = "Color conversion failed. Could not find a proper method.";
inline constexpr const char* InvalidColorDepth = "Color depth is invalid. Bits per sample must be 1, 2, 4, 8 or 16.";
inline constexpr const char* InvalidSampleCount =
    "Sample count per pixel does not correspond to the given color scheme.";
inline constexpr const char* InvalidSubsampling = "Subsampling value is invalid. Allowed are 1, 2 and 4.";
inline constexpr const char* VerticalAboveHorizontal =
    "Vertical subsampling value must be <= horizontal subsampling value.";

/// (a * b) div c with a 32-bit product; callers keep a <= c or b <= c so
/// the quotient fits 16 bits. Every scaling between sample widths uses it.
inline uint16_t MulDiv16(uint16_t a, uint16_t b, uint16_t c) {
    return static_cast<uint16_t>((uint32_t(a) * uint32_t(b)) / uint32_t(c));
}
/// 0 below 0, 255 above 255, else the value.
inline uint8_t ClampByte(int32_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

}  // namespace NVFormatColor

class TColorManager : public TObject {
public:
    /// Source list of a row: one pointer for interleaved samples, or one per
    /// sample plane.
    using TSourceRow = std::span<const void* const>;

    TColorManager();

    uint8_t SourceBitsPerSample() const { return sourceBPS_; }
    uint8_t TargetBitsPerSample() const { return targetBPS_; }
    uint8_t SourceSamplesPerPixel() const { return sourceSPP_; }
    uint8_t TargetSamplesPerPixel() const { return targetSPP_; }
    TColorScheme SourceScheme() const { return sourceScheme_; }
    TColorScheme TargetScheme() const { return targetScheme_; }
    /// 1 to 16, else EColorConversionError (InvalidColorDepth) with the old
    /// value kept. A new value marks the manager changed.
    void SetSourceBitsPerSample(uint8_t bits);
    void SetTargetBitsPerSample(uint8_t bits);
    /// 1 to 4, else EColorConversionError (InvalidSampleCount).
    void SetSourceSamplesPerPixel(uint8_t samples);
    void SetTargetSamplesPerPixel(uint8_t samples);
    void SetSourceScheme(TColorScheme scheme);
    void SetTargetScheme(TColorScheme scheme);

    /// Plain option sets; the alpha bit is overwritten from the scheme when
    /// the routine is chosen. Changing them does not mark the manager.
    TConversionOptions SourceOptions() const { return sourceOptions_; }
    TConversionOptions TargetOptions() const { return targetOptions_; }
    void SetSourceOptions(TConversionOptions o) { sourceOptions_ = o; }
    void SetTargetOptions(TConversionOptions o) { targetOptions_ = o; }

    /// True until the next row conversion has chosen its routine.
    bool Changed() const { return changed_; }

    float MainGamma() const { return mainGamma_; }
    float DisplayGamma() const { return displayGamma_; }
    /// Stores the gammas (0 or below, or not a number: 1.0 and 2.2) and
    /// rebuilds the gamma table for the sample widths in force now.
    void SetGamma(float mainGamma, float displayGamma);
    const uint8_t* GammaTable() const { return gamma_; }

    /// Keeps the first one to three luma weights given (red, green, blue);
    /// each subsampling must be 1, 2 or 4 (InvalidSubsampling, horizontal
    /// checked first) and vertical <= horizontal (VerticalAboveHorizontal).
    void SetYCbCrCoefficients(std::span<const float> coefficients, uint8_t horizontal, uint8_t vertical);
    const float* YCbCrCoefficients() const { return coefficients_; }
    uint8_t HorizontalSubsampling() const { return hSubsampling_; }
    uint8_t VerticalSubsampling() const { return vSubsampling_; }

    /// The lookup tables of the YCbCr and PhotoYCC routines (256 entries
    /// once a routine for those schemes was chosen, else empty).
    const std::vector<int32_t>& CrToRedTable() const { return crToRed_; }
    const std::vector<int32_t>& CbToBlueTable() const { return cbToBlue_; }
    const std::vector<int32_t>& CrToGreenTable() const { return crToGreen_; }
    const std::vector<int32_t>& CbToGreenTable() const { return cbToGreen_; }

    /// The bitmap pixel format for the source side (0) or the target side
    /// (1 or more) from that side's samples per pixel and bits per sample.
    TPixelFormat GetPixelFormat(int index) const;

    /// A grey ramp of 2^min(8, target bits x target samples) entries, in
    /// reverse order when minimumIsWhite.
    std::vector<TColor> MakeGrayPalette(bool minimumIsWhite) const;
    /// A palette from palette data of a file: forms 0 (RGB bytes), 1 (4
    /// bytes, the fourth ignored), 2 and 3 (three byte planes), 4, 5, 6, 7
    /// (the same with 16-bit words); `colorCount` entries, at most 256, are
    /// read; re-spread to the target width as the packed routine scales
    /// indexes. Other forms give zero entries.
    std::vector<TColor> MakeColorPalette(TSourceRow data, uint8_t dataFormat, uint32_t colorCount,
                                         bool blueFirst) const;
    std::vector<TColor> MakeColorPalette(std::initializer_list<const void*> data, uint8_t dataFormat,
                                         uint32_t colorCount, bool blueFirst) const {
        return MakeColorPalette(TSourceRow(data.begin(), data.size()), dataFormat, colorCount, blueFirst);
    }

    /// Converts one row of `count` pixels into `target`. `mask` selects, in
    /// every run of eight pixels (bit 7 first), the pixels converted; the
    /// source holds only those, skipped target pixels stay untouched. The
    /// source must hold `count` (masked) pixels of the source layout and
    /// the target `count` pixels of the target layout. Raises
    /// EColorConversionError when the layouts cannot be converted.
    void ConvertRow(TSourceRow source, void* target, uint32_t count, uint8_t mask);
    void ConvertRow(std::initializer_list<const void*> source, void* target, uint32_t count, uint8_t mask) {
        ConvertRow(TSourceRow(source.begin(), source.size()), target, count, mask);
    }

private:
    using Routine = void (TColorManager::*)(TSourceRow, uint8_t*, uint32_t, uint8_t);

    void prepare();
    void buildYCbCrTables(int crOffset, int cbOffset);

    void rowIndexed16To16(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowIndexed16ToPacked(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowPackedTo16(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowPacked(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowGrey(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowRGBKeep(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowRGBReverse(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowCMYKToRGB(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowCMYKToBGR(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowLabToRGB(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowLabToBGR(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowYCbCrToRGB(TSourceRow, uint8_t*, uint32_t, uint8_t);
    void rowYCbCrToBGR(TSourceRow, uint8_t*, uint32_t, uint8_t);

    void rgbRow(TSourceRow, uint8_t*, uint32_t, uint8_t, bool reverse);
    void cmykRow(TSourceRow, uint8_t*, uint32_t, uint8_t, bool bgr);
    void labRow(TSourceRow, uint8_t*, uint32_t, uint8_t, bool bgr);
    void ycbcrRow(TSourceRow, uint8_t*, uint32_t, uint8_t, bool bgr);

    bool changed_ = true;
    uint8_t sourceBPS_ = 8;
    uint8_t targetBPS_ = 8;
    uint8_t sourceSPP_ = 3;
    uint8_t targetSPP_ = 3;
    float mainGamma_ = 1.0f;
    float displayGamma_ = 2.2f;
    uint8_t gamma_[256] = {};
    float coefficients_[3] = {0.299f, 0.587f, 0.114f};
    uint8_t hSubsampling_ = 1;
    uint8_t vSubsampling_ = 1;
    std::vector<int32_t> crToRed_;
    std::vector<int32_t> cbToBlue_;
    std::vector<int32_t> crToGreen_;
    std::vector<int32_t> cbToGreen_;
    TColorScheme sourceScheme_ = TColorScheme::csRGB;
    TColorScheme targetScheme_ = TColorScheme::csBGR;
    Routine routine_ = nullptr;
    TConversionOptions sourceOptions_ = 0;
    TConversionOptions targetOptions_ = 0;
};

}  // namespace orv
