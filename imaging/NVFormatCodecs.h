#pragma once
// Decoders of the compressed image data of the further picture formats: the
// run-length schemes of Targa, PackBits, PCX, SGI, Dr. Halo CUT, Paint Shop
// Pro and RLA, zlib deflate data, and the Huffman-coded PhotoCD residuals.
// The Targa class also encodes.
//
// Every Decode is bounded by both sizes it is given: it reads no more than
// `packedSize` bytes from the source and writes no more than `unpackedSize`
// units of output (bytes, or pixels for Targa), whatever the data says.
// Each returns the number of bytes it wrote. Which caller pointers move is
// fixed per class (see each class). A decoder object serves one image and
// one thread.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/Exceptions.h"
#include "platform/base/Object.h"

namespace orv {

class TStream;

/// The decoders' errors.
class ENVFormatCodecs : public Exception {
public:
    explicit ENVFormatCodecs(const std::string& msg) : Exception(msg) {}
};

namespace NVFormatCodecs {
inline constexpr const char* LZ77Error = "LZ77 decompression error.";
inline constexpr const char* PCDError = "PhotoCD decompression error.";
}  // namespace NVFormatCodecs

class TDecoder : public TObject {
public:
    /// Decodes from `source` (at most `packedSize` bytes) into `dest` (at
    /// most `unpackedSize` units). Returns the bytes written; negative sizes
    /// count as 0.
    virtual size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) = 0;
    virtual void FinishDecoding() {}
    virtual void StartDecoding() {}
    /// Only the Targa decoder encodes; the others do nothing.
    virtual void Encode(const uint8_t* source, uint8_t* dest, uint32_t count, uint32_t& bytesStored) = 0;
};

/// Targa run-length packets of 8, 15, 16, 24 or 32-bit pixels (any other
/// depth decodes and encodes nothing). `unpackedSize` counts pixels.
/// Source is advanced past what was consumed, dest is kept. A packet that
/// runs past the pixels wanted carries its rest into the next call (a run
/// keeps its pixel, a raw packet its count), so rows may share packets.
class TTargaRLEDecoder : public TDecoder {
public:
    explicit TTargaRLEDecoder(int colorDepth);
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    /// Encodes `count` pixels of (depth + 1) div 8 bytes into `dest`, which
    /// must hold 2 x count x pixel size bytes; `bytesStored` gets the length.
    void Encode(const uint8_t* source, uint8_t* dest, uint32_t count, uint32_t& bytesStored) override;
    /// Pixels of a packet still owed to the next call.
    uint32_t PendingPixels() const { return runLeft_ + rawLeft_; }

private:
    int depth_;
    size_t pixelSize_;  // bytes a packet's pixel takes, 0 for a depth without packets
    uint32_t runLeft_ = 0;
    uint32_t rawLeft_ = 0;
    uint8_t runPixel_[4] = {};
};

/// PackBits; both caller pointers kept.
class TPackbitsRLEDecoder : public TDecoder {
public:
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}
};

/// PCX run-length data; both caller pointers kept. Runs may cross rows and
/// planes: a reader decodes a whole image in one call, or piece by piece
/// through DecodePiece.
class TPCXRLEDecoder : public TDecoder {
public:
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}
    /// Writes up to `wanted` bytes from [source, end), advancing source past
    /// what it consumed; a run cut off by `wanted`, or a count byte whose
    /// value lies past `end`, is kept for the next call. Returns the bytes
    /// written (fewer than wanted only when the input is used up).
    size_t DecodePiece(const uint8_t*& source, const uint8_t* end, uint8_t* dest, size_t wanted);

private:
    size_t runLeft_ = 0;     // bytes of a run still owed
    uint8_t runValue_ = 0;
    int pendingCount_ = -1;  // a count byte read, its value byte not yet
};

/// One SGI run-length row of 8-bit (sample size 8) or 16-bit big-endian
/// samples (any other sample size); a count of 0 ends the row. Both
/// pointers kept; `unpackedSize` is in bytes.
class TSGIRLEDecoder : public TDecoder {
public:
    explicit TSGIRLEDecoder(int sampleSize) : sampleSize_(sampleSize) {}
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}

private:
    int sampleSize_;
};

/// One Dr. Halo CUT row: a 2-byte length, packets, a 0 byte. Source is
/// advanced past the row's end byte (or to the input's end), dest kept.
class TCUTRLEDecoder : public TDecoder {
public:
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}
};

/// Paint Shop Pro run-length data; both pointers kept.
class TPSPRLEDecoder : public TDecoder {
public:
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}
};

/// RLA run-length data; both pointers kept.
class TRLADecoder : public TDecoder {
public:
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}
};

/// zlib inflating with a 15-bit window. StartDecoding must come first.
/// Decode advances both pointers to where zlib left them and keeps zlib's
/// result in Status(): after the end of the data every later call without
/// auto-reset does nothing. Damaged data (or a call before StartDecoding)
/// raises ENVFormatCodecs (LZ77Error) and leaves the decoder failed.
class TLZ77Decoder : public TDecoder {
public:
    TLZ77Decoder(int flushMode, bool autoReset);
    ~TLZ77Decoder() override;
    TLZ77Decoder(const TLZ77Decoder&) = delete;
    TLZ77Decoder& operator=(const TLZ77Decoder&) = delete;

    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void StartDecoding() override;
    void FinishDecoding() override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}

    /// Input bytes the last call left unconsumed, output room it left.
    uint32_t AvailableInput() const;
    uint32_t AvailableOutput() const;
    /// zlib's last result: 0 going on, 1 end of the data, below 0 failed.
    int Status() const { return status_; }

private:
    struct TStreamState;
    std::unique_ptr<TStreamState> z_;
    int status_ = 0;
    int flushMode_;
    bool autoReset_;
    bool started_ = false;
};

/// PhotoCD residuals, read from `stream` at its position (the stream is not
/// owned). Decode takes `source` as a pointer to three plane pointers (luma,
/// chroma 1, chroma 2), `packedSize` as the plane width in bytes per row and
/// `unpackedSize` as the height: the luma plane has that many rows, each
/// chroma plane (height + 1) div 2. Residuals are added to the samples
/// there; nothing outside the planes is written. A code longer than 16 bits
/// or a section of plane code 1 raises ENVFormatCodecs (PCDError); a stream
/// that runs dry raises EReadError.
class TPCDDecoder : public TDecoder {
public:
    explicit TPCDDecoder(TStream& stream) : stream_(stream) {}
    size_t Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) override;
    void Encode(const uint8_t*, uint8_t*, uint32_t, uint32_t&) override {}
    /// The same with the planes given directly.
    void DecodePlanes(uint8_t* const planes[3], int width, int height);

private:
    TStream& stream_;
};

}  // namespace orv
