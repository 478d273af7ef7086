#pragma once
// Dr. Halo pictures (".cut"): run-length rows of 8-bit pixels, with the
// palette in a ".pal" file of the same name beside the picture, opened
// read-only.

#include <string>

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TCUTGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// Takes the palette from the file's ".pal" sibling, when it exists.
    void LoadFromFile(const std::string& fileName) override;
    /// Never: the format has no signature.
    static bool CanLoadStream(TStream&) { return false; }
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TCUTGraphic>(fileName); }

    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("CUT") for sizes the cap refuses,
    /// StreamReadError when the data cannot fill the picture, InvalidPalette
    /// for a palette file shorter than it says. Without a palette file the
    /// picture shows in grey. Runs past a row's end stop at the row.
    void LoadFromStream(TStream& s) override;

    /// The palette file: set by LoadFromFile, may be set before a stream
    /// load.
    std::string PaletteSource;
};

}  // namespace orv
