#pragma once
// Portable bitmaps, greymaps and pixmaps (PBM, PGM, PPM), plain and raw.
// Samples wider than a byte (a maximum above 255) are narrowed to 8 bits;
// smaller maxima are taken as they stand.

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TPPMGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 10 bytes left, "P" and a kind digit 1 to 6. The position
    /// is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TPPMGraphic>(fileName); }

    /// Reads the header: the kind, then width, height and (for grey and
    /// colour) the maximum, from the magic's own line on, past comments.
    /// False without "P" first; EConvertError for a kind that is no digit.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("PBM, PGM or PPM") for an unknown header, a
    /// kind above 6, a maximum of 0 or above 65535, or sizes the picture cap
    /// refuses; StreamReadError ("PPM") when the data ends.
    void LoadFromStream(TStream& s) override;

private:
    int readChar();       // -1 at the end of the stream
    int nextChar();       // raises StreamReadError at the end
    uint32_t readNumber();  // skips to the next number, past comments
    void readBytes(uint8_t* into, size_t n);
    void resetBuffer() { pos_ = len_ = 0; }

    uint8_t buffer_[4096] = {};
    size_t pos_ = 0;
    size_t len_ = 0;
    int kind_ = 0;
    uint32_t maxValue_ = 0;
};

}  // namespace orv
