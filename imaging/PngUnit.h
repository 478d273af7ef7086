#pragma once
// PNG pictures through libpng: the picture pane's own PNG reader and the
// PNG writer. Not to be confused with TPNGGraphic of NVPngFormat.h
// (upper-case "NG"): the further-format reader, our own decoder, which
// loading by extension uses.
// Reading expands palettes and low-bit grey,
// takes 16-bit samples little-endian and composites alpha over what the
// target bitmap held; writing stores 8-bit RGB (with alpha when a
// transparent colour is given), one "Software" text chunk and the rows.
//
// libpng's error jumps stay inside PngUnit.cpp: every library error comes
// out of these functions as one of our exceptions, with the image state
// cleared, and no half-read picture reaches a bitmap.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Color.h"
#include "platform/base/Graphic.h"
#include "platform/base/Types.h"

namespace orv {

class TStream;
class TMemoryStream;

/// The default text of the one text chunk ("Software") a saved PNG holds.
constexpr const char* DefaultPngSoftwareText = "Orvinel PngUnit";

/// The image state of one read or write.
struct TPngImage {
    int Width = 0;
    int Height = 0;
    /// Bits per sample after the reader's transformations (8 when writing).
    int BitDepth = 0;
    /// 0 grey, 2 RGB, 3 palette, 4 grey with alpha, 6 RGB with alpha.
    int ColorType = 0;
    /// Row bytes over width after the transformations.
    int BytesPerPixel = 0;
    /// Rows top-down without padding; Rows[i] points at row i.
    std::vector<uint8_t> Buffer;
    std::vector<uint8_t*> Rows;

    bool Empty() const { return Rows.empty(); }
    void Clear();
};

/// Frees the image's buffer and row table and makes new ones for its
/// width, height and bytes per pixel. Raises EOutOfResources when they
/// would exceed MaxPicturePixels pixels or cannot be allocated.
void AllocRows(TPngImage& img);

/// Reads a PNG file into the image state. Raises EFOpenError "Error Opening
/// File <name>!" when the file cannot be opened and EInvalidGraphic for a
/// damaged or over-large picture (state cleared). When the library cannot
/// make its structures the state stays empty and nothing is raised.
void ReadPNG(const std::string& fileName, TPngImage& img);
/// The same from a stream; `name` is used in messages only. Pictures of
/// more than `maxPixels` pixels are refused.
void ReadPNGStream(TStream& s, const std::string& name, TPngImage& img,
                   int64_t maxPixels = MaxPicturePixels);

/// Writes the image state (8-bit RGB or RGBA rows) as a PNG file through a
/// temporary file renamed over the target, so a failure leaves an existing
/// file whole. Raises EFCreateError "Error Opening File <name>!" when the
/// file cannot be made and EWriteError when writing fails.
void WritePNG(const std::string& fileName, const TPngImage& img,
              const std::string& softwareText = DefaultPngSoftwareText);
/// The same into a stream at its position; false, with nothing written,
/// when the library cannot make its structures.
bool WritePNGStream(TStream& s, const std::string& name, const TPngImage& img,
                    const std::string& softwareText = DefaultPngSoftwareText);

/// Composites the image onto `target` (made 24-bit first) with its top-left
/// corner at `at`, clipped to the target: opaque pixels are copied, fully
/// transparent ones leave the target's pixel, partly transparent ones blend
/// as (background * a + (255 - a) * colour) div 255 with a the inverted
/// alpha. 16-bit samples are rounded to 8 bits.
void DrawRows(const TPngImage& img, TBitmap& target, TPoint at);

/// The bitmap as a 24-bit bottom-up device-independent block: a 40-byte
/// header, then rows of 3 * width bytes padded to 4 (blue, green, red).
void BitmapToDIB(const TBitmap& bmp, TMemoryStream& dib);

/// Reads a PNG file into the bitmap, which takes the picture's size; its
/// previous contents show through transparent parts. Raises as ReadPNG;
/// on an error the bitmap is left as it was.
void LoadPNGFile(const std::string& fileName, TBitmap& bmp);
/// The same from a stream.
void LoadPNGStream(TStream& s, TBitmap& bmp, int64_t maxPixels = MaxPicturePixels);

/// Writes the bitmap as an 8-bit RGB PNG; with a transparent colour other
/// than clNone (0x1FFFFFFF) as RGB with alpha, the pixels of exactly that
/// colour (its low 24 bits) fully transparent. Raises as WritePNG.
void SavePNGFile(const TBitmap& bmp, const std::string& fileName, TColor transparentColor = clNone,
                 const std::string& softwareText = DefaultPngSoftwareText);
/// The same into a stream; false when the library cannot make its
/// structures.
bool SavePNGStream(const TBitmap& bmp, TStream& s, TColor transparentColor = clNone,
                   const std::string& softwareText = DefaultPngSoftwareText);

/// PNG as a registered picture format.
class TPngGraphic : public TBitmapGraphic {
public:
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
};

/// Registers TPngGraphic for ".png". Called once at start-up.
void RegisterPngFormats();

}  // namespace orv
