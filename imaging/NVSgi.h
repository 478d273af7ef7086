#pragma once
// SGI images (".sgi", ".rgb", ".rgba", ".bw"): verbatim or run-length, one
// or two bytes a channel, rows stored bottom first, channels in planes.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TSGIGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 512 bytes left, magic 474, 1 or 2 bytes a channel and
    /// dimension 1 to 3. The position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TSGIGraphic>(fileName); }

    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("sgi, bw or rgb(a)") for a wrong header or
    /// sizes the cap refuses, StreamReadError when the file cannot hold the
    /// picture or its tables; runs past a row's end stop at the row.
    void LoadFromStream(TStream& s) override;

private:
    TCardinalArray rowOffsets_;
    TCardinalArray rowLengths_;
};

}  // namespace orv
