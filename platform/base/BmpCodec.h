#pragma once
// Windows .bmp files for TBitmap (VCL's TBitmap.LoadFromFile/SaveToFile).
//
// Reading takes the file header followed by a BITMAPCOREHEADER (OS/2, 12
// bytes), a BITMAPINFOHEADER (40) or its longer forms (52, 56, 64, V4 108,
// V5 124); 1, 4 and 8-bit palette pictures (also RLE8 and RLE4 compressed),
// 16-bit (5-5-5, or any masks through BI_BITFIELDS), 24-bit and 32-bit, rows
// bottom-up or top-down. Every size and offset is checked against the real
// length of the data; bad data raises EInvalidGraphic("Bitmap image is not
// valid") and leaves the target bitmap as it was.
//
// Writing gives a BITMAPINFOHEADER file, bottom-up, in the bitmap's own
// depth: palette for 1/4/8 bits, 15-bit as 16-bit 5-5-5, 16-bit as 5-6-5
// with BI_BITFIELDS masks, 24 and 32-bit as BI_RGB.

#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/Graphic.h"

namespace orv {

class TStream;

/// Reads a .bmp picture from the stream's position to its end into `bmp`.
void LoadBMPStream(TStream& s, TBitmap& bmp);
/// Reads a .bmp file; EFOpenError when it cannot be opened.
void LoadBMPFile(const std::string& path, TBitmap& bmp);
/// Writes the bitmap as a .bmp picture at the stream's position.
void SaveBMPStream(const TBitmap& bmp, TStream& s);
/// Writes a .bmp file through a temporary file renamed over the target.
void SaveBMPFile(const TBitmap& bmp, const std::string& path);

class TBmpGraphic : public TBitmapGraphic {
public:
    void LoadFromStream(TStream& s) override;
    void SaveToStream(TStream& s) const override;
};

/// Registers TBmpGraphic for ".bmp" ("Bitmaps"). Called once at start-up.
void RegisterBmpFormat();

}  // namespace orv
