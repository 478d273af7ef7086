#pragma once
// TPNGGraphic: the further-format PNG reader, a decoder of our own on zlib's
// inflate, registered for ".png" and ".ping" so that loading a picture by
// its extension reads these files with it. Every colour type and depth,
// Adam7 interlacing, the five row filters, a check sum on every chunk read,
// gamma, background and single-colour transparency. 16-bit samples are
// narrowed to 8; alpha is kept (grey with alpha shows its grey).
//
// Not to be confused with TPngGraphic of PngUnit.h (lower-case "ng"): that
// is the picture pane's own PNG reader on libpng, which the pane calls
// directly; this one serves loading by extension.

#include <memory>
#include <string>
#include <vector>

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TLZ77Decoder;

class TPNGGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    TPNGGraphic();
    ~TPNGGraphic() override;

    /// More than 8 bytes left, beginning with the PNG signature. The
    /// position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TPNGGraphic>(fileName); }

    /// Reads the signature, IHDR (check sum verified) and the gamma.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Raises InvalidFormat ("PNG") for a wrong signature or header, no
    /// image data, or a chunk longer than 2^31 - 1; StreamReadError for a
    /// chunk longer than the file; CRCError for a chunk read whose check
    /// sum is wrong; InvalidPalette, InvalidColorFormat, CompressionError,
    /// ExtraCompressedData and UnknownCriticalChunk as their names say.
    /// Rows the data leaves out keep the fill colour.
    void LoadFromStream(TStream& s) override;

    /// The colour drawn transparent (clNone when the file gives none) and
    /// the one the picture was filled with, as the last load set them.
    TColor TransparencyColor() const { return transparencyColor_; }
    TColor FillColor() const { return fillColor_; }

    /// Undoes one row filter in place over `count` bytes; `bpp` is the
    /// filter distance. Unknown types leave the row as it is.
    static void UndoFilter(uint8_t filterType, uint8_t* line, const uint8_t* previous, size_t bpp, size_t count);
    /// The PNG predictor; ties go to a, then b.
    static uint8_t PaethPredict(uint8_t a, uint8_t b, uint8_t c);

private:
    struct TChunkHeader {
        uint32_t ChunkLength = 0;
        char ChunkType[4] = {};
    };

    void NextChunk();
    void ReadCheckedData();
    void skipChunk();
    bool ChunkIs(const char* type) const;
    /// Fills `count` bytes from the image data; false when the data ends
    /// first.
    bool InflateInto(uint8_t* destination, size_t count);
    size_t PrepareConversion(uint8_t colorType, uint8_t bitDepth);
    void readImage();
    void load(TStream& s);

    std::unique_ptr<TLZ77Decoder> inflater_;
    int32_t chunkBytesLeft_ = 0;
    std::vector<uint8_t> chunkData_;
    const uint8_t* dataPointer_ = nullptr;
    TChunkHeader chunkHeader_;
    uint32_t runningCRC_ = 0;
    size_t pixelStride_ = 1;
    std::vector<TColor> palette_;
    TColor transparencyColor_ = clNone;
    TColor fillColor_ = clWhite;
    uint8_t colorType_ = 0;
    uint8_t bitDepth_ = 0;
    bool prepared_ = false;
};

}  // namespace orv
