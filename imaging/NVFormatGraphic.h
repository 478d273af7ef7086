#pragma once
// The readers of the further picture formats (Targa, PCX, Photoshop, Paint
// Shop Pro, portable maps, SGI, PhotoCD, ...): their common base class
// TNVFormatGraphic with the header record TImageProperties, the routines
// they share, their error texts, and TFileFormatList, the list of
// extensions the further formats register with the picture registry.
//
// A reader decodes a picture into the bitmap it holds. Every size a header
// gives goes through CheckImageSize before anything is allocated, and data
// a file cannot hold is refused before it is read, so a hostile header
// costs no more memory than the file is long.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/NVFormatColor.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Format.h"
#include "platform/base/Graphic.h"
#include "platform/base/Progress.h"
#include "platform/base/Streams.h"
#include "platform/base/Types.h"

namespace orv {

// ---- header record ---------------------------------------------------------

/// TImageFlags: a set of bits.
using TImageFlags = uint8_t;
constexpr TImageFlags ifTiled = 1;
constexpr TImageFlags ifMotorolaOrder = 2;   ///< numbers stored most significant byte first
constexpr TImageFlags ifWhiteIsZero = 4;     ///< grey level 0 is white
constexpr TImageFlags ifLowBitFirst = 8;     ///< bits of a byte run least significant first
constexpr TImageFlags ifGammaCorrected = 16; ///< the converter applies the file's gamma

/// How the pixel data of a file is stored.
enum class TImageCompression : uint8_t {
    ctUnknown = 0,
    ctNone = 1,
    ctRLE = 2,  ///< the format's own run-length scheme
    ctPackedBits = 3,
    ctLZW = 4,
    ctFax3 = 5,
    ctFaxRLE = 6,
    ctFax4 = 7,
    ctFaxRLEW = 8,
    ctLZ77 = 9,
    ctJPEG = 10,
    ctOJPEG = 11,
    ctThunderscan = 12,
    ctNext = 13,
    ctIT8CTPAD = 14,
    ctIT8LW = 15,
    ctIT8MP = 16,
    ctIT8BL = 17,
    ctPixarFilm = 18,
    ctPixarLog = 19,
    ctDCS = 20,
    ctJBIG = 21,
    ctPCDHuffmann = 22,
};

using TCardinalArray = std::vector<uint32_t>;
using TByteArray = std::vector<uint8_t>;
using TFloatArray = std::vector<float>;

/// What a reader learnt from a file's header.
struct TImageProperties {
    uint32_t FormatVersion = 0;
    TImageFlags Flags = 0;
    uint32_t Width = 0;
    uint32_t Height = 0;
    TColorLayout ColorLayout = TColorLayout::csUnknown;
    uint8_t BitsPerSample = 0;
    uint8_t SamplesPerPixel = 0;
    uint8_t BitsPerPixel = 0;
    TImageCompression Compression = TImageCompression::ctUnknown;
    float StoredGamma = 1.0f;
    float XResolution = 0;
    float YResolution = 0;
    bool IsInterlaced = false;
    bool AlphaPresent = false;
    uint32_t FirstDirectory = 0;
    uint32_t PlanarConfiguration = 0;
    uint32_t RowsDone = 0;
    uint32_t TileWidth = 0;
    uint32_t TileLength = 0;
    uint32_t RowBytes = 0;
    TCardinalArray RowsPerStrip;
    TByteArray YCbCrSubSampling;
    TByteArray JPEGTables;
    uint32_t JPEGColorConversion = 0;
    uint32_t JPEGTableFlags = 0;
    uint32_t StripIndex = 0;
    uint32_t StripTotal = 0;
    uint32_t Predictor = 0;
    bool IsOverview = false;
    uint8_t QuarterTurns = 0;
    uint16_t OverviewCount = 0;
    bool RowsBottomUp = false;
    uint8_t StoredChannels = 0;
    uint8_t FilterMethod = 0;
};

// ---- error texts -------------------------------------------------------------

namespace NVFormats {
inline constexpr const char* InvalidFormat = "Cannot load image. Invalid or unexpected %s image format.";
inline constexpr const char* InvalidColorFormat = "Invalid color format in %s file.";
inline constexpr const char* StreamReadError = "Stream read error in %s file.";
inline constexpr const char* NotSupported = "Cannot load image. %s not supported for %s files.";
inline constexpr const char* CRCError = "Cannot load image. CRC error found in %s file.";
inline constexpr const char* CompressionError = "Cannot load image. Compression error found in %s file.";
inline constexpr const char* ExtraCompressedData = "Cannot load image. Extra compressed data found in %s file.";
inline constexpr const char* InvalidPalette = "Cannot load image. Palette in %s file is invalid.";
inline constexpr const char* UnknownCriticalChunk = "Cannot load PNG image. Unexpected but critical chunk detected.";
inline constexpr const char* DuplicateExtension = "Attempt to register %s twice.";

inline constexpr const char* Preparing = "Preparing...";
inline constexpr const char* LoadingData = "Loading data...";
inline constexpr const char* Upsampling = "Upsampling...";
inline constexpr const char* Transfering = "Transfering...";
}  // namespace NVFormats

/// Raises EInvalidGraphic with `msg`.
[[noreturn]] void RaiseGraphicError(const std::string& msg);
/// Raises EInvalidGraphic with `msg` formatted with the arguments.
[[noreturn]] void RaiseGraphicErrorFmt(const char* msg, std::initializer_list<FormatArg> args);

// ---- shared routines ---------------------------------------------------------

/// Reverses the bytes of `n` 16-bit (32-bit) values in place.
void ReverseShorts(void* p, size_t n);
void ReverseLongs(void* p, size_t n);
/// Numbers stored most significant byte first (be) or last (le).
inline unsigned GetBE16(const uint8_t* p) { return unsigned(p[0]) << 8 | p[1]; }
inline uint32_t GetBE32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline unsigned GetLE16(const uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
inline uint32_t GetLE32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

/// One 32-bit value with its bytes reversed.
inline uint32_t ReverseLong(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

/// Doubles a width x height plane of bytes, held at `rowBytes` per row, into
/// 2 width x 2 height in place: new samples between two old ones are their
/// rounded mean, the last column and the last row are repeated. The buffer
/// must hold 2 height rows of `rowBytes` >= 2 width bytes (asserted).
void Upsample2x(uint32_t width, uint32_t height, size_t rowBytes, uint8_t* plane);

/// Byte i += byte i-1 (i-3, i-4) over `n` (3n, 4n) bytes from the row's
/// start, wrapping at 8 bits: undoes horizontal differencing.
void AddPrevious1(uint8_t* p, size_t n);
void AddPrevious3(uint8_t* p, size_t n);
void AddPrevious4(uint8_t* p, size_t n);

/// The checked sizes of a picture.
struct TImageSize {
    int Width = 0;
    int Height = 0;
    size_t RowBytes = 0;    ///< (bitsPerPixel x width + 7) div 8
    size_t ImageBytes = 0;  ///< RowBytes x height
};
/// The one check every header size passes before a reader allocates: width
/// and height above 0, their product at most MaxPicturePixels, 1 to 128 bits
/// per pixel. Anything else raises InvalidFormat with `formatWord`.
TImageSize CheckImageSize(uint64_t width, uint64_t height, uint64_t bitsPerPixel, const std::string& formatWord);

/// Whether a pixel of `samples` samples can hold the scheme: 1 for indexed
/// and grey, 2 for grey with alpha, 3 for RGB, BGR, CMY, L*a*b*, YCbCr and
/// PhotoYCC, 4 for those with alpha and CMYK. A reader whose header says
/// otherwise must refuse the file: the row routines read that many samples.
bool SamplesFitScheme(TColorLayout scheme, unsigned samples);

/// Bytes from the stream's position to its end (0 when past it).
int64_t BytesLeft(TStream& s);
/// Raises StreamReadError with `formatWord` when fewer than `needed` bytes
/// remain in the stream: a file that cannot hold its picture is refused
/// before its picture is allocated.
void RequireBytes(TStream& s, uint64_t needed, const std::string& formatWord);

// ---- base class ----------------------------------------------------------------

/// Base of the further-format readers: a bitmap graphic with a colour
/// manager, the header record of the last read, and progress reports.
///
/// A load replaces the whole picture; when it raises, the bitmap is empty
/// (no half-made picture is left behind).
class TNVFormatGraphic : public TBitmapGraphic {
public:
    TNVFormatGraphic();

    /// Copies the pixels; from another further-format reader the header
    /// record too.
    void Assign(const TBitmapGraphic& source);

    /// Writes the bitmap as a .bmp picture (readers with a writer override).
    void SaveToStream(TStream& s) const override;

    /// Whether the stream, from its position, holds this format (the base:
    /// never). Readers hide it with their own signature test, which sets the
    /// stream back.
    static bool CanLoadStream(TStream&) { return false; }
    /// Opens the file read-only and asks T::CanLoadStream; raises
    /// EFOpenError when it cannot be opened.
    template <class T>
    static bool CanLoadFileAs(const std::string& fileName) {
        TFileStream s(fileName, TFileMode::fmOpenRead);
        return T::CanLoadStream(s);
    }
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TNVFormatGraphic>(fileName); }

    /// Clears HeaderInfo (StoredGamma 1.0) and answers false; readers first
    /// call it, then read the header of image `imageIndex` from the stream's
    /// position and answer whether they understood it. Moves the stream.
    virtual bool ReadProperties(TStream& s, int imageIndex);

    const TImageProperties& HeaderInfo() const { return header_; }
    TColorManager& Converter() { return *converter_; }

    /// Where progress is reported (none by default; not owned).
    IProgress* Progress = nullptr;
    /// The row last reported, moved down one row per report.
    mutable TRect ProgressArea;

protected:
    /// A reader's load raises through these; they also clear the bitmap.
    void progressStart(const char* message) const;
    /// `done` of `total` rows delivered.
    void progressRow(uint64_t done, uint64_t total) const;
    void progressEnd() const;

    /// Sets the bitmap's format, palette and size, each checked.
    void makeBitmap(TPixelFormat pf, int width, int height);

    std::unique_ptr<TColorManager> converter_;
    TImageProperties header_;
    int64_t StartPosition = 0;
    TStream* SourceStream = nullptr;
};

/// Runs `load` and leaves the reader's bitmap empty when it raises.
template <class F>
void LoadOrClear(TBitmap& bitmap, F&& load) {
    try {
        load();
    } catch (...) {
        bitmap = TBitmap();
        throw;
    }
}

// ---- the list of further formats ----------------------------------------------

/// The extensions registered by the further formats, mirrored into the
/// picture registry (RegisterFileFormat of platform/base/Graphic.h).
class TFileFormatList {
public:
    struct TClassEntry {
        const TGraphicClass* PictureClass = nullptr;
        std::string Description;  ///< the class's common description
        int ExtensionCount = 0;
    };
    struct TExtensionEntry {
        std::string Extension;    ///< without the dot, as registered
        std::string Description;  ///< the extension's own, may be empty
        size_t ClassItem = 0;     ///< index into the class entries
    };

    TFileFormatList() = default;
    ~TFileFormatList();
    TFileFormatList(const TFileFormatList&) = delete;
    TFileFormatList& operator=(const TFileFormatList&) = delete;

    /// Registers an extension for a class. An empty extension does nothing;
    /// an extension registered already (any case) raises EInvalidGraphic
    /// "Attempt to register %s twice." unless `replace`. The registry gets
    /// the individual description, or the class's common one when that is
    /// empty.
    void RegisterFileFormat(const std::string& extension, const std::string& common, const std::string& individual,
                            bool replace, const TGraphicClass& pictureClass);
    /// Removes one extension; with an empty extension every extension of
    /// the class. A class left without extensions is unregistered from the
    /// picture registry (with its descendants).
    void RemoveFileFormat(const std::string& extension, const TGraphicClass& pictureClass);
    /// -1 when absent or empty; extensions compare without regard to case.
    int IndexOfExtension(const std::string& extension) const;
    int IndexOfClass(const TGraphicClass& pictureClass) const;
    /// Unregisters every class from the picture registry and empties both
    /// lists.
    void Clear();

    const std::vector<TClassEntry>& Classes() const { return classes_; }
    const std::vector<TExtensionEntry>& Extensions() const { return extensions_; }

private:
    size_t attachClass(const TGraphicClass& pictureClass, const std::string& common);
    void removeClassEntry(size_t index);

    std::vector<TClassEntry> classes_;
    std::vector<TExtensionEntry> extensions_;
};

/// The one list, made by RegisterFurtherFormats.
TFileFormatList& FileFormatList();

/// Registers the further formats' extensions in their table's order (after
/// the system's own readers, so the further readers answer for every
/// extension they register). Called by RegisterImagingFormats.
void RegisterFurtherFormats();
/// Unregisters the further formats class by class, then frees the list's
/// entries (shut-down).
void UnregisterFurtherFormats();

}  // namespace orv
