#pragma once
// Autodesk Animator pictures (".cel", ".pic"): 8-bit pixels over a palette
// of 6-bit levels.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TAutodeskGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 32 bytes left, magic 0x9119, depth 8, no compression. The
    /// position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TAutodeskGraphic>(fileName); }

    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("Autodesk") for a wrong header or sizes the cap
    /// refuses, StreamReadError when the file cannot hold the picture.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
