#pragma once
// Truevision Targa pictures: colour-mapped, true-colour and grey, raw or
// run-length compressed, 8, 15, 16, 24 and 32 bits per pixel, either row
// order. Pixels are stored in the bitmap's own byte order and go straight
// into the scanlines. Writing gives a run-length compressed file, top row
// first.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TTargaGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 18 bytes left and a header of a known image type, colour
    /// map type, map entry size (0 allowed without a map) and pixel size.
    /// The stream is set back.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TTargaGraphic>(fileName); }

    /// Reads the 18-byte header; true for any header that can be read.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises the colour manager's error for an unknown pixel size,
    /// StreamReadError for a raw file that ends early, InvalidFormat for
    /// sizes the picture cap refuses and for files without image data. A compressed file that ends early keeps the
    /// rows it had.
    void LoadFromStream(TStream& s) override;
    /// Writes the bitmap (a 1- or 4-bit one as 8-bit; the bitmap itself is
    /// not changed). Raises EInvalidGraphic for a side above 65535.
    void SaveToStream(TStream& s) const override;
};

}  // namespace orv
