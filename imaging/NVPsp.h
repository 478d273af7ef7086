#pragma once
// Paint Shop Pro files (".psp"): the first raster layer of the layer bank,
// its channels raw, run-length or deflate compressed, over the file's
// palette; 1, 4, 8 and 24-bit, with a transparency channel as alpha.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TPSPGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 36 bytes left, "Paint Shop Pro Image File" in any case and
    /// major version 3 or above. The position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TPSPGraphic>(fileName); }

    /// Reads the file header and the image attributes block.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("PSP") for a wrong header or sizes the cap
    /// refuses; InvalidColorFormat for a bit depth other than 1, 4, 8 and
    /// 24 and for a layer without the channels it needs; NotSupported for
    /// JPEG and unknown compression; StreamReadError when the file cannot
    /// hold the picture.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
