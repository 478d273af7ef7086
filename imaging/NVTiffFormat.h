#pragma once
// TTIFFGraphic: the further-format TIFF reader, registered for ".tif",
// ".tiff" and ".fax" (and its subclass TEPSGraphic for ".eps"), so that
// loading a picture by its extension reads these files with it. It reads the
// first image of a file in strips: 1 to 16-bit samples, bilevel, grey,
// palette, RGB(A), CMYK, CIE L*a*b* and YCbCr, uncompressed, PackBits,
// CCITT Group 3 (one-dimensional) and modified Huffman, Deflate, JPEG and
// ThunderScan, horizontal prediction, samples together or in planes.
//
// Not to be confused with TTiffGraphic of ReadTiff.h (lower-case "iff"):
// that is the picture pane's own reader of uncompressed TIFF files, which
// the pane calls directly; this one serves loading by extension.

#include <string>
#include <vector>

#include "imaging/NVFormatGraphic.h"

namespace orv {

class TTIFFGraphic : public TNVFormatGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// One 12-byte directory entry, in host order: a value list of at most 4
    /// bytes lies in ValueOrOffset, its first value in the lowest bytes.
    struct TDirectoryEntry {
        uint16_t TagNumber = 0;
        uint16_t FieldType = 0;
        uint32_t ValueCount = 0;
        uint32_t ValueOrOffset = 0;
    };

    /// More than 8 bytes left, "II" or "MM", version 42 and a first
    /// directory inside the stream. The position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TTIFFGraphic>(fileName); }

    /// Reads directory `imageIndex` (0 the first) into HeaderInfo; false for
    /// a wrong header or version, a chain that ends first, or no size.
    bool ReadProperties(TStream& s, int imageIndex) override;
    /// Loads the first image. Raises InvalidFormat ("TIF/TIFF") for what
    /// ReadProperties refuses and for missing or short strip lists;
    /// NotSupported for tiled files, refused compression schemes (LZW,
    /// Group 4, two-dimensional Group 3, ...), predictors other than
    /// horizontal differencing of 8 and 16-bit samples and subsampled
    /// YCbCr outside JPEG; InvalidColorFormat for a colour map that does
    /// not fit its depth; StreamReadError for a file that cannot hold its
    /// picture; the colour manager's and the decoders' errors. Rows that the
    /// data leaves out stay blank.
    void LoadFromStream(TStream& s) override;
    /// Writes nothing: the reader has no writer.
    void SaveToStream(TStream&) const override {}

    // Directory access (the directory last read).
    bool LocateTag(uint16_t tag, size_t& index) const;
    /// One BYTE, SHORT, SSHORT, LONG or SLONG value; the raw ValueOrOffset
    /// for several values; `def` otherwise.
    uint32_t TagValue(uint16_t tag, uint32_t def) const;
    uint32_t TagValueAndCount(uint16_t tag, uint32_t& count, uint32_t def) const;
    /// All values of the tag (empty when absent), read from the entry or
    /// its offset; raise EReadError when they lie past the stream's end.
    void TagValues(uint16_t tag, std::vector<uint32_t>& values) const;
    void TagValues(uint16_t tag, std::vector<uint8_t>& values) const;
    void TagValues(uint16_t tag, std::vector<float>& values) const;
    /// The single value as a real (rationals divided); `def` otherwise.
    float TagReal(uint16_t tag, float def) const;

    const std::vector<TDirectoryEntry>& Directory() const { return directory_; }

protected:
    void loadTiff(TStream& s);

private:
    void readDirectory(TStream& s);
    void readValues(const TDirectoryEntry& e, std::vector<double>& out, bool rationalsDivided) const;
    uint16_t get16(const uint8_t* p) const;
    uint32_t get32(const uint8_t* p) const;

    std::vector<TDirectoryEntry> directory_;
    uint16_t colorMapValues_[768] = {};
    TFloatArray lumaCoefficients_;
    TStream* stream_ = nullptr;
};

/// Encapsulated PostScript files with a DOS header: their TIFF preview.
class TEPSGraphic : public TTIFFGraphic {
public:
    static const TGraphicClass& ClassRef();

    /// More than 30 bytes left, the signature C5 D0 D3 C6, a TIFF preview
    /// after the header and of some length. The position is restored.
    static bool CanLoadStream(TStream& s);
    static bool CanLoadFile(const std::string& fileName) { return CanLoadFileAs<TEPSGraphic>(fileName); }
    /// Raises InvalidFormat ("EPS") for a wrong signature or a file without
    /// a preview, then reads the preview as TTIFFGraphic does.
    void LoadFromStream(TStream& s) override;
};

}  // namespace orv
