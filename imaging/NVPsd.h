#pragma once
// Photoshop files (".psd", ".pdd"): the merged image, raw or PackBits,
// stored channel after channel; bitmap, grey, duotone, indexed, RGB(A),
// multichannel, CMYK and L*a*b* modes of 1, 8 and 16 bits.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TPSDGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 26 bytes left, "8BPS" in any case and version 1. The
    /// position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TPSDGraphic>(fileName); }

    /// Reads the header and skips the sections to the compression word.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("PSD or PDD") for a wrong header, sizes the
    /// cap refuses or fewer channels than the mode needs; InvalidColorFormat
    /// for a mode it cannot show; StreamReadError when the file cannot hold
    /// the image; the colour manager's errors.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
