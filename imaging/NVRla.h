#pragma once
// Wavefront RLA pictures (".rla", ".rpf"): run-length rows of red, green,
// blue and a matte channel, one row table, rows bottom first as the active
// window says.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TRLAGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 740 bytes left, revision -2 and channel space "rgb" or
    /// "xyz" in any case. The position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TRLAGraphic>(fileName); }

    /// Reads the header; false for "xyz" data, a window of no width or more
    /// than one matte channel. EConvertError for a gamma that is no number.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("RLA") for what ReadProperties refuses and for
    /// sizes the cap refuses; StreamReadError when the file cannot hold the
    /// row table; the colour manager's errors (an unknown channel space).
    /// Runs past a row's end stop at the row.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
