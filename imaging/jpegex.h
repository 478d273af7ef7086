#pragma once
// TJPEGImage: the JPEG picture class. It keeps the complete bytes of a JPEG
// file (shared between pictures assigned from one another) and turns them on
// demand into a bitmap through libjpeg, at full size or 1/2, 1/4 or 1/8, as
// 24-bit BGR, 8-bit with a palette, or (CMYK and YCCK files) 32-bit rows
// converted to BGR; or compresses a bitmap into JPEG bytes.
//
// Errors of the library raise EJPEG "JPEG error #<code>". A decode that failed
// stays failed: later requests raise the same error again without decoding,
// until a new load or a change of a decoding setting.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"
#include "platform/base/Types.h"

namespace orv {

class TCanvas;

/// The JPEG class's exception.
class EJPEG : public EInvalidGraphic {
public:
    explicit EJPEG(const std::string& msg) : EInvalidGraphic(msg) {}
};

/// The compressed bytes of one JPEG file and what its header says; shared by
/// every picture assigned from the one that loaded or compressed it.
struct TJPEGData {
    std::unique_ptr<TMemoryStream> Data;  ///< the whole file; null until loaded or compressed
    int Height = 0;
    int Width = 0;
    bool Grayscale = false;
    bool CMYK = false;  ///< four components with CMYK output (CMYK and YCCK files)
};

enum class TJPEGPixelFormat : uint8_t { jf24Bit = 0, jf8Bit = 1 };
enum class TJPEGPerformance : uint8_t { jpBestQuality = 0, jpBestSpeed = 1 };
enum class TJPEGScale : uint8_t { jsFullSize = 0, jsHalf = 1, jsQuarter = 2, jsEighth = 3 };

/// Progress of a decode or compress: stage, percent, redraw-now, the rows
/// decoded since the last report, a message. Raising EAbort from it stops a
/// decode (the rows so far are kept); a compress is abandoned (no data kept)
/// and the EAbort passes to the caller.
using TJPEGProgressEvent =
    std::function<void(TProgressStage stage, int percent, bool redrawNow, const TRect& r, const std::string& msg)>;

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    ~TJPEGImage() override;
    TJPEGImage(const TJPEGImage&) = delete;
    TJPEGImage& operator=(const TJPEGImage&) = delete;

    // ---- TGraphic ----
    /// The decoded bitmap's size when decoded; otherwise the full size (scale
    /// 0) or the scaled size worked out from the header. Never decodes.
    int Width() const override;
    int Height() const override;
    /// False when JPEG data is held; otherwise whether there is a bitmap with
    /// pixels.
    bool Empty() const override;
    /// Loads the rest of the stream (from its position to its end) and reads
    /// the header. Raises EJPEG on a bad header and is then empty.
    void LoadFromStream(TStream& s) override;
    /// Compresses the held bitmap when no data is held, then writes the data.
    void SaveToStream(TStream& s) const override;
    std::unique_ptr<TBitmap> ToBitmap() const override;
    void AssignBitmap(const TBitmap& bmp) override;

    /// Shares the source's data (and copies its decoded bitmap); the settings
    /// are not copied.
    void Assign(const TJPEGImage& src);
    /// Raises EInvalidGraphicOperation: the size of a JPEG image is fixed.
    void SetWidth(int w);
    void SetHeight(int h);
    /// Equal when both share one data record, or both hold data with the
    /// same bytes.
    bool Equals(const TJPEGImage& other) const;
    /// Stretch-draws the decoded picture into the rectangle.
    void Draw(TCanvas& canvas, const TRect& r) override;

    /// Persisted form: a 4-byte little-endian length, then the bytes.
    void ReadData(TStream& s);
    void WriteData(TStream& s) const;

    // ---- decoding and encoding ----
    /// The decoded bitmap (owned by the picture), decoding when none is held.
    /// Raises EJPEG on a library error, EOutOfResources above the pixel cap.
    TBitmap& GetBitmap();
    void DIBNeeded() { (void)GetBitmap(); }
    /// Encodes the held bitmap into fresh data at CompressionQuality. With no
    /// bitmap, or one of width or height 0, the data stays empty.
    void Compress();
    /// Compresses only when no data stream is held.
    void JPEGNeeded();

    bool Grayscale() const { return grayscale_; }
    void SetGrayscale(bool v);
    TJPEGPerformance Performance() const { return performance_; }
    void SetPerformance(TJPEGPerformance v);
    TJPEGPixelFormat PixelFormat() const { return pixelFormat_; }
    void SetPixelFormat(TJPEGPixelFormat v);
    TJPEGScale Scale() const { return scale_; }
    void SetScale(TJPEGScale v);
    bool IsCMYK() const { return image_->CMYK; }
    bool HasBitmap() const { return bitmap_ != nullptr; }
    /// The palette of the decoded bitmap, or the one set by the caller.
    std::vector<TColor> GetPalette() const;
    /// A palette for 8-bit decoding (used as the decoder's colour map); a
    /// decoded bitmap with another palette is dropped.
    void SetPalette(const std::vector<TColor>& pal);
    bool PaletteModified() const { return paletteModified_; }
    void SetPaletteModified(bool v) { paletteModified_ = v; }
    /// The shared data record (tests and the metadata writer).
    const TJPEGData& Data() const { return *image_; }

    /// Pictures above this many pixels are refused before allocating.
    int64_t MaxPixels = MaxPicturePixels;

    // Written directly; take effect at the next decode or compress.
    bool Smoothing = true;
    bool ProgressiveDisplay = false;
    bool ProgressiveEncoding = false;
    uint8_t CompressionQuality = 90;  ///< 1 to 100
    bool CMYKInverted = true;         ///< CMYK samples are stored inverted

    TJPEGProgressEvent OnProgress;

private:
    friend struct JpegAccess;
    void freshData();
    void freeBitmap();
    void dropDecoded();
    void changed();
    void loadJPEGBytes(TStream& s, int64_t n);
    int scaledSize(int full) const;

    std::shared_ptr<TJPEGData> image_;
    std::unique_ptr<TBitmap> bitmap_;
    /// The last large decoded bitmap, dropped by a new picture; its memory
    /// is used again by a decode of the same size and format.
    std::unique_ptr<TBitmap> spare_;
    std::vector<TColor> tempPal_;
    bool grayscale_ = false;
    TJPEGPerformance performance_ = TJPEGPerformance::jpBestQuality;
    TJPEGPixelFormat pixelFormat_ = TJPEGPixelFormat::jf24Bit;
    TJPEGScale scale_ = TJPEGScale::jsFullSize;
    bool sizeFlag_ = false;
    bool paletteModified_ = false;
    std::string failed_;  ///< error text of a failed decode, kept until a reset
};

/// Converts decoded CMYK rows in place to blue, green, red (byte 3 keeps K).
/// `rows` holds `rowCount` row addresses of `width` 4-byte pixels.
void ConvertCMYKRows(uint8_t* const* rows, int rowCount, int width, bool inverted);

/// The defaults copied into every new picture; the pixel format default is
/// 24-bit when the screen has more than 8 bits per pixel (it has 32 here).
void InitJpegDefaults(int screenBitsPerPixel = 32);

/// Registers TJPEGImage for "jpeg" and "jpg" ("JPEG Image File"). Called once
/// from the imaging layer's start-up.
void RegisterJpegFormats();

}  // namespace orv
