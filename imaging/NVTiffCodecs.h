#pragma once
// Decoders of compressed TIFF strips: CCITT Group 3 fax data (modified
// Huffman run lengths with and without end-of-line codes), JPEG-compressed
// strips on libjpeg, and ThunderScan 4-bit data.
//
// Like the other decoders (NVFormatCodecs.h), each Decode reads no more than
// its packed size and writes no more than its unpacked size, whatever the
// data says; the caller's pointers are kept.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/NVFormatCodecs.h"

namespace orv {

struct TImageProperties;

namespace NVTiffCodecs {
inline constexpr const char* JPEGUnexpectedEnd = "JPEG decompression error. Unexpected end of input.";
inline constexpr const char* JPEGStripSize = "Improper JPEG strip/tile size.";
inline constexpr const char* JPEGComponentCount = "Improper JPEG component count.";
inline constexpr const char* JPEGPrecision = "Improper JPEG data precision.";
inline constexpr const char* JPEGSampling = "Improper JPEG sampling factors.";
inline constexpr const char* JPEGBogusTables = "Bogus JPEG tables field.";
inline constexpr const char* JPEGFractionalLine = "Fractional JPEG scanline unsupported.";
}  // namespace NVTiffCodecs

/// CCITT T.4 one-dimensional decoding into rows of 1-bit pixels (black 1,
/// white 0), each row (width + 7) div 8 bytes. Runs past the row's end are
/// cut at the row; rows past the output are not decoded.
class TCCITTDecoder : public TDecoder {
public:
    /// `swapBits`: the bits of each input byte run least significant first.
    TCCITTDecoder(uint32_t options, bool swapBits, bool wordAligned, uint32_t width);
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}

protected:
    struct Node {
        int32_t Next[2] = {0, 0};  // 0: no child
        int32_t Value = Invalid;
    };
    static constexpr int32_t Invalid = -3;
    static constexpr int32_t EndOfLine = -1;

    // Bit reading over one Decode call's input.
    void begin(const uint8_t* source, size_t size, uint8_t* dest, size_t destSize);
    bool inputLeft() const { return pos_ < size_; }
    int peekBit() const;
    void takeBit();
    /// The next code of the current colour's tree: its value (a run, or
    /// EndOfLine, or a negative value for an invalid code).
    int32_t readCode();
    /// A whole run of the current colour (make-up codes summed); negative
    /// for end of line or an invalid code.
    int32_t readRun();
    /// Writes a run of the current colour into the current row.
    void putRun(uint32_t run);
    /// Moves the output to the start of the next row.
    void nextRow();
    bool outputLeft() const { return rowStart_ + rowBytes_ <= destSize_; }

    uint32_t options_;
    bool white_ = true;
    bool swapBits_;
    bool wordAligned_;
    uint32_t width_;
    size_t rowBytes_;
    uint32_t pixelsLeft_ = 0;

private:
    static const std::vector<Node>& whiteTree();
    static const std::vector<Node>& blackTree();

    const uint8_t* src_ = nullptr;
    size_t size_ = 0;
    size_t pos_ = 0;   // byte
    int bit_ = 0;      // next bit of that byte, 0 = most significant
    uint8_t* dest_ = nullptr;
    size_t destSize_ = 0;
    size_t rowStart_ = 0;
    uint32_t x_ = 0;

    friend class TCCITTFax3Decoder;
    friend class TCCITTMHDecoder;
};

/// Group 3 one-dimensional data with end-of-line codes (and fill).
class TCCITTFax3Decoder : public TCCITTDecoder {
public:
    using TCCITTDecoder::TCCITTDecoder;
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
};

/// Modified Huffman data without end-of-line codes: every row starts on a
/// byte of the input, with `wordAligned` on an even byte.
class TCCITTMHDecoder : public TCCITTDecoder {
public:
    using TCCITTDecoder::TCCITTDecoder;
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
};

/// ThunderScan 4-bit data, two pixels a byte, high nibble first.
class TThunderDecoder : public TDecoder {
public:
    /// `width`: the row length in bytes.
    explicit TThunderDecoder(uint32_t width) : width_(width) {}
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}

private:
    uint32_t width_;
};

/// JPEG-compressed strips, checked against the picture's header record
/// (kept by reference, not owned): the strip's size, components, precision
/// and sampling factors. Three-component strips come out as BGR rows, the
/// others as their components. Errors of the library raise ENVFormatCodecs
/// with its message; warnings, and data that ends early (an end-of-image
/// marker is supplied), go to OnWarning.
class TTIFFJPEGDecoder : public TDecoder {
public:
    explicit TTIFFJPEGDecoder(const TImageProperties& properties);
    ~TTIFFJPEGDecoder() override;
    TTIFFJPEGDecoder(const TTIFFJPEGDecoder&) = delete;
    TTIFFJPEGDecoder& operator=(const TTIFFJPEGDecoder&) = delete;

    /// Makes the decompressor and reads the JPEGTables of the record, which
    /// must hold tables only ("Bogus JPEG tables field." otherwise).
    void StartDecoding() override;
    void FinishDecoding() override;
    /// Decodes one strip of whole lines (RowBytes of the record each).
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}

    std::function<void(const std::string&)> OnWarning;

    struct TState;  // the library's records, in the codec's own file

private:
    const TImageProperties& props_;
    std::unique_ptr<TState> state_;
};

}  // namespace orv
