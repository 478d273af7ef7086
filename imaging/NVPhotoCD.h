#pragma once
// Kodak Photo CD image packs: the Base image of 768 x 512 pixels, stored
// uncompressed as PhotoYCC luma rows with half-size chroma, turned as the
// pack says.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TPCDGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 6144 bytes left and "PCD_OPA" at the start or "PCD" at
    /// byte 2048. The position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TPCDGraphic>(fileName); }

    /// Reads the first three sectors; the size is that of resolution
    /// `imageIndex` (0 to 5), turned by the pack's quarter turns. False for
    /// a stream that is no image pack; EReadError for one shorter than
    /// three sectors.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Reads the Base image into a 24-bit bitmap, turned by 0 to 3 quarter
    /// turns. Raises InvalidFormat ("PCD") for a stream that is no image
    /// pack and for an overview file, EReadError for a pack that ends
    /// before its Base image does.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
