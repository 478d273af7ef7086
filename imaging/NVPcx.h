#pragma once
// ZSoft Paintbrush (PCX) pictures and the screen captures of the same
// layout: black and white, 4, 16 (packed or four planes) and 256 colours,
// grey, and 24-bit colour in three planes, raw or run-length compressed.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TPCXGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 128 bytes left, identifier 10 or 12, version 0, 2, 3 or 5,
    /// encoding 0 or 1. The stream is set back.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TPCXGraphic>(fileName); }

    /// Reads the 128-byte header; false unless the identifier is 10 or 205.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("PCX or SCR") for an unknown identifier, a
    /// size the picture cap refuses or rows too short for the width;
    /// InvalidColorFormat ("PCX") for planes and depths without a bitmap
    /// form; StreamReadError when the file cannot hold the picture. Rows
    /// that damaged data leaves out stay blank.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
