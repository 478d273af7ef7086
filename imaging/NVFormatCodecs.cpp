/*
 * Unpacks run-length, zlib and variable-length-code image data into caller-supplied buffers, and
 * packs Targa pixels. The run-length decoders walk packets of a count plus data, cut each copy to
 * the room and input left, and return the bytes written. Caller pointers move differently: zlib
 * advances source and dest, Targa and CUT advance source alone, and the other Decode methods leave
 * both. Targa, piecewise PCX and zlib keep state in members so a later call can continue where the
 * last stopped. PhotoCD instead reads a stream and adds signed corrections to planes that already
 * hold an image.
 */
#include "imaging/NVFormatCodecs.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Streams.h"

namespace orv {

using namespace NVFormatCodecs;

namespace {

// A negative size becomes zero, so a decoder sees an empty buffer rather than a huge unsigned
// length.
inline size_t clampSize(int32_t v) { return v > 0 ? size_t(v) : 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Targa
// ---------------------------------------------------------------------------

TTargaRLEDecoder::TTargaRLEDecoder(int colorDepth) : depth_(colorDepth) {
    switch (colorDepth) {
    case 8: pixelSize_ = 1; break;
    case 15:
    case 16: pixelSize_ = 2; break;
    case 24: pixelSize_ = 3; break;
    case 32: pixelSize_ = 4; break;
    // Zero marks an unsupported depth and makes both Decode and Encode do nothing.
    default: pixelSize_ = 0; break;
    }
}

// unpackedSize counts pixels, but the result counts bytes. An interrupted packet is carried over
// in members: at 24 bits, header 0x84 with three pixels wanted writes 9 bytes and leaves runLeft_
// at 2, which the next call writes before it reads another header.
size_t TTargaRLEDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    const size_t ps = pixelSize_;
    if (ps == 0) return 0;
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* d = dest;
    size_t wanted = clampSize(unpackedSize);
    while (wanted > 0) {
        if (runLeft_ > 0) {
            const size_t n = std::min<size_t>(runLeft_, wanted);
            if (ps == 1) {
                std::memset(d, runPixel_[0], n);
                d += n;
            } else {
                for (size_t i = 0; i < n; ++i, d += ps) std::memcpy(d, runPixel_, ps);
            }
            runLeft_ -= uint32_t(n);
            wanted -= n;
            continue;
        }
        if (rawLeft_ > 0) {
            // Whole pixels only: with 7 bytes left at 24 bits, two pixels are copied and one byte
            // stays at source, to be passed in again with the rest.
            const size_t n = std::min({size_t(rawLeft_), wanted, size_t(end - s) / ps});
            if (n == 0) break;  // the input ends inside the packet
            std::memcpy(d, s, n * ps);
            s += n * ps;
            d += n * ps;
            rawLeft_ -= uint32_t(n);
            wanted -= n;
            continue;
        }
        if (s >= end) break;
        const uint8_t h = *s;
        const uint32_t n = uint32_t(h & 0x7F) + 1;
        if (h & 0x80) {
            // The header stays unconsumed until its pixel is complete, so a later call starts
            // again from the header.
            if (size_t(end - s) < 1 + ps) break;  // the run's pixel is cut off
            std::memcpy(runPixel_, s + 1, ps);
            s += 1 + ps;
            runLeft_ = n;
        } else {
            ++s;
            rawLeft_ = n;
        }
    }
    source = s;
    return size_t(d - dest);
}

// dest needs room for packet headers as well as pixels: the 8-bit pixels A B B become 00 A 81 B,
// four bytes from three.
void TTargaRLEDecoder::Encode(const uint8_t* source, uint8_t* dest, uint32_t count, uint32_t& bytesStored) {
    bytesStored = 0;
    // Adding one makes 15 bits come out as two bytes (16 / 8) without changing the other depths,
    // for example 33 / 8 = 4.
    const size_t ps = size_t(depth_ + 1) / 8;
    if (pixelSize_ == 0 || ps == 0) return;
    auto same = [&](uint32_t a, uint32_t b) { return std::memcmp(source + a * ps, source + b * ps, ps) == 0; };
    uint8_t* d = dest;
    uint32_t i = 0;
    while (i < count) {
        const uint32_t left = count - i;
        uint32_t run = 1;
        while (run < left && run < 128 && same(i + run, i)) ++run;
        // diff counts leading pixels that differ from their successor, so a pixel that starts a
        // repeat stays out of the literal packet. The last pixel has no successor and gets its own
        // packet: A B C is stored as two literals, then one.
        uint32_t diff = 0;
        if (left == 1) {
            diff = 1;
        } else {
            while (diff < left - 1 && diff < 128 && !same(i + diff, i + diff + 1)) ++diff;
        }
        // If diff is zero, the first two pixels match, so run is at least 2. Both packet kinds
        // store length minus one in seven bits, hence the limit of 128.
        if (diff > 0) {
            *d++ = uint8_t(diff - 1);
            std::memcpy(d, source + size_t(i) * ps, diff * ps);
            d += diff * ps;
            i += diff;
        } else {
            *d++ = uint8_t((run - 1) | 0x80);
            std::memcpy(d, source + size_t(i) * ps, ps);
            d += ps;
            i += run;
        }
    }
    bytesStored = uint32_t(d - dest);
}

// ---------------------------------------------------------------------------
// PackBits, PCX, SGI, CUT, Paint Shop Pro, RLA
// ---------------------------------------------------------------------------

size_t TPackbitsRLEDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize,
                                   int32_t unpackedSize) {
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* d = dest;
    uint8_t* const dend = d + clampSize(unpackedSize);
    while (d < dend && s < end) {
        // Read as signed: 0xFD is -3 and repeats the next byte four times, 0x02 copies three
        // literals, and -128 is skipped without output.
        const int n = int8_t(*s++);
        if (n >= 0) {
            const size_t k = std::min({size_t(n) + 1, size_t(dend - d), size_t(end - s)});
            std::memcpy(d, s, k);
            s += k;
            d += k;
        } else if (n != -128) {
            if (s >= end) break;
            const size_t k = std::min(size_t(1 - n), size_t(dend - d));
            std::memset(d, *s++, k);
            d += k;
        }
    }
    return size_t(d - dest);
}

size_t TPCXRLEDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    // Clearing the carried state before and after keeps a whole-buffer call from mixing with a run
    // left by DecodePiece.
    runLeft_ = 0;
    pendingCount_ = -1;
    const uint8_t* s = source;
    const size_t n = DecodePiece(s, s + clampSize(packedSize), dest, clampSize(unpackedSize));
    runLeft_ = 0;
    pendingCount_ = -1;
    return n;
}

// Resumable form, advancing source past all it has taken. runLeft_ survives only when the output
// filled up and pendingCount_ only when the input ended after a count byte, so the two are never
// outstanding together.
size_t TPCXRLEDecoder::DecodePiece(const uint8_t*& source, const uint8_t* end, uint8_t* dest, size_t wanted) {
    const uint8_t* s = source;
    uint8_t* d = dest;
    uint8_t* const dend = d + wanted;
    // Zero is a real count whose value byte must still be consumed, so -1 is the mark for nothing
    // pending.
    if (pendingCount_ >= 0 && s < end) {
        runLeft_ = size_t(pendingCount_);
        runValue_ = *s++;
        pendingCount_ = -1;
    }
    if (runLeft_) {
        const size_t k = std::min(runLeft_, size_t(dend - d));
        std::memset(d, runValue_, k);
        d += k;
        runLeft_ -= k;
    }
    while (d < dend && s < end) {
        const uint8_t b = *s++;
        if ((b & 0xC0) != 0xC0) {
            *d++ = b;
            continue;
        }
        // 0xC5 0x07 means five 7s; with room for three, runLeft_ keeps 2. Literals with both top
        // bits set can only be stored as runs.
        const size_t count = b & 0x3F;
        if (s >= end) {
            pendingCount_ = int(count);
            break;
        }
        const uint8_t v = *s++;
        const size_t k = std::min(count, size_t(dend - d));
        std::memset(d, v, k);
        d += k;
        if (k < count) {
            runLeft_ = count - k;
            runValue_ = v;
        }
    }
    source = s;
    return size_t(d - dest);
}

size_t TSGIRLEDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* d = dest;
    if (sampleSize_ == 8) {
        uint8_t* const dend = d + clampSize(unpackedSize);
        while (d < dend && s < end) {
            const uint8_t b = *s++;
            const size_t count = b & 0x7F;
            if (count == 0) break;
            // The high bit marks literals here: 0x83 copies three bytes, while 0x03 repeats the
            // next byte three times.
            if (b & 0x80) {
                const size_t k = std::min({count, size_t(dend - d), size_t(end - s)});
                std::memcpy(d, s, k);
                s += k;
                d += k;
            } else {
                if (s >= end) break;
                const size_t k = std::min(count, size_t(dend - d));
                std::memset(d, *s++, k);
                d += k;
            }
        }
    } else {
        // 16-bit samples: whole samples only, kept in their stored order.
        uint8_t* const dend = d + (clampSize(unpackedSize) & ~size_t(1));
        while (d < dend && end - s >= 2) {
            // The control word is big-endian with flag and count in its low byte, so 00 83
            // announces three literal samples, or six bytes.
            const unsigned w = unsigned(s[0]) << 8 | s[1];
            s += 2;
            const size_t count = w & 0x7F;
            if (count == 0) break;
            if (w & 0x80) {
                const size_t k = std::min({count, size_t(dend - d) / 2, size_t(end - s) / 2});
                std::memcpy(d, s, 2 * k);
                s += 2 * k;
                d += 2 * k;
            } else {
                if (end - s < 2) break;
                const size_t k = std::min(count, size_t(dend - d) / 2);
                for (size_t i = 0; i < k; ++i, d += 2) d[0] = s[0], d[1] = s[1];
                s += 2;
            }
        }
    }
    return size_t(d - dest);
}

size_t TCUTRLEDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* d = dest;
    uint8_t* const dend = d + clampSize(unpackedSize);
    // The two leading bytes are skipped unread; the minimum keeps s from passing end on shorter
    // input.
    s += std::min<size_t>(2, size_t(end - s));
    // Runs to the zero byte or the end of input even once dest is full, so source is left after
    // this row's data.
    while (s < end) {
        const uint8_t b = *s++;
        if (b == 0) break;
        const size_t count = b & 0x7F;
        if (b & 0x80) {
            if (s >= end) break;
            const size_t k = std::min(count, size_t(dend - d));
            std::memset(d, *s++, k);
            d += k;
        } else {
            const size_t take = std::min(count, size_t(end - s));
            const size_t k = std::min(take, size_t(dend - d));
            std::memcpy(d, s, k);
            // Skips all the literals, including those that did not fit; otherwise the surplus
            // would be read as control bytes.
            s += take;
            d += k;
        }
    }
    source = s;
    return size_t(d - dest);
}

size_t TPSPRLEDecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* d = dest;
    uint8_t* const dend = d + clampSize(unpackedSize);
    while (s < end && d < dend) {
        const uint8_t b = *s++;
        // Counts are stored without an offset: 0x05 copies five bytes and 0x85 repeats one five
        // times. 0x80 writes nothing but still consumes its value byte.
        if (b < 0x80) {
            const size_t k = std::min({size_t(b), size_t(end - s), size_t(dend - d)});
            std::memcpy(d, s, k);
            s += k;
            d += k;
        } else {
            if (s >= end) break;
            const size_t k = std::min(size_t(b - 0x80), size_t(dend - d));
            std::memset(d, *s++, k);
            d += k;
        }
    }
    return size_t(d - dest);
}

size_t TRLADecoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    const uint8_t* s = source;
    const uint8_t* const end = s + clampSize(packedSize);
    uint8_t* d = dest;
    uint8_t* const dend = d + clampSize(unpackedSize);
    while (s < end && d < dend) {
        // The sign works the opposite way to PackBits: 0x02 repeats the next byte three times, and
        // 0xFD (-3) copies three literals.
        const int n = int8_t(*s++);
        if (n >= 0) {
            if (s >= end) break;
            const size_t k = std::min(size_t(n) + 1, size_t(dend - d));
            std::memset(d, *s++, k);
            d += k;
        } else {
            const size_t k = std::min({size_t(-n), size_t(end - s), size_t(dend - d)});
            std::memcpy(d, s, k);
            s += k;
            d += k;
        }
    }
    return size_t(d - dest);
}

// ---------------------------------------------------------------------------
// zlib
// ---------------------------------------------------------------------------

struct TLZ77Decoder::TStreamState {
    z_stream Z{};
};

TLZ77Decoder::TLZ77Decoder(int flushMode, bool autoReset)
    : z_(std::make_unique<TStreamState>()), flushMode_(flushMode), autoReset_(autoReset) {}

TLZ77Decoder::~TLZ77Decoder() {
    if (started_) inflateEnd(&z_->Z);
}

void TLZ77Decoder::StartDecoding() {
    if (started_) inflateEnd(&z_->Z);
    // Cleared before the init call, so if that fails and throws, the destructor does not end a
    // stream that was never opened.
    started_ = false;
    // Null allocator fields make zlib use its default memory functions.
    z_->Z = z_stream{};
    // A window setting of 15 expects a zlib header and allows the full 32K window.
    status_ = inflateInit2(&z_->Z, 15);
    if (status_ < 0) throw ENVFormatCodecs(LZ77Error);
    started_ = true;
}

void TLZ77Decoder::FinishDecoding() {
    if (!started_) return;
    // Cleared first so that a throw below cannot lead to a second inflateEnd in the destructor.
    started_ = false;
    if (inflateEnd(&z_->Z) < 0) throw ENVFormatCodecs(LZ77Error);
}

// Requires StartDecoding. With autoReset_ each call begins a new zlib stream; without it, calls
// continue one stream, and after its end or an error they return 0 and move neither pointer until
// StartDecoding runs again.
size_t TLZ77Decoder::Decode(const uint8_t*& source, uint8_t*& dest, int32_t packedSize, int32_t unpackedSize) {
    if (!started_) throw ENVFormatCodecs(LZ77Error);
    z_stream& z = z_->Z;
    z.next_in = const_cast<Bytef*>(source);
    z.avail_in = uInt(clampSize(packedSize));
    if (autoReset_) status_ = inflateReset(&z);
    // A call that could make no progress (zlib's buffer result) is not a
    // failure: the next call with more input or room goes on.
    if (status_ != Z_OK && status_ != Z_BUF_ERROR) {
        z.avail_out = 0;
        return 0;
    }
    z.next_out = dest;
    z.avail_out = uInt(clampSize(unpackedSize));
    status_ = inflate(&z, flushMode_);
    const size_t produced = size_t(z.next_out - dest);
    // Handed back before the status checks, so the caller's pointers show the progress made even
    // when this throws.
    source = z.next_in;
    dest = z.next_out;
    if (status_ < 0 && status_ != Z_BUF_ERROR) throw ENVFormatCodecs(LZ77Error);
    // Z_NEED_DICT is positive and passes the test above, yet decoding cannot go on without a
    // dictionary.
    if (status_ == Z_NEED_DICT) {
        status_ = Z_DATA_ERROR;
        throw ENVFormatCodecs(LZ77Error);
    }
    return produced;
}

uint32_t TLZ77Decoder::AvailableInput() const { return z_->Z.avail_in; }
uint32_t TLZ77Decoder::AvailableOutput() const { return z_->Z.avail_out; }

// ---------------------------------------------------------------------------
// PhotoCD residuals
// ---------------------------------------------------------------------------

namespace {

// A 32-bit window onto the bit stream, its top bit the next bit; it starts
// as 32 zero bits in front of the stream. Bytes come from the stream in
// blocks of 2048.
class TPCDBits {
public:
    explicit TPCDBits(TStream& s) : s_(s), buf_(2048) {}
    uint32_t Window() const { return window_; }
    // Shifts n new bits in at the bottom of the window and drops n at the top. After Consume(8)
    // the low byte of Window() is therefore the byte just read. Spare bits wait in acc_: taking 3
    // bits of 0xA5 yields 5 and keeps 00101.
    void Consume(int n) {
        while (accBits_ < n) {
            acc_ = (acc_ << 8) | nextByte();
            accBits_ += 8;
        }
        const uint32_t in = uint32_t((acc_ >> (accBits_ - n)) & ((uint64_t(1) << n) - 1));
        accBits_ -= n;
        acc_ &= (uint64_t(1) << accBits_) - 1;
        // Shifting a 32-bit value by 32 is undefined, so a full replacement is handled apart.
        window_ = n >= 32 ? in : (window_ << n) | in;
    }
    // Moves to the next marker, 23 ones and a zero, at the top of the window. The first loop can
    // step by bytes because its 12-bit probe fits a run of 23 ones at 12 positions, more than a
    // step of 8 can jump over. The second then aligns by single bits. Without a marker, the read
    // error at the end of the stream stops the search.
    void Sync() {
        while ((window_ & 0xFFF000) != 0xFFF000) Consume(8);
        while ((window_ >> 8) != 0xFFFFFE) Consume(1);
    }

private:
    // Refilling by blocks reads ahead, so the stream's position can end up beyond the last byte
    // decoded.
    uint8_t nextByte() {
        if (pos_ == len_) {
            const int64_t got = s_.Read(buf_.data(), int64_t(buf_.size()));
            if (got <= 0) throw EReadError("Stream read error");
            len_ = size_t(got);
            pos_ = 0;
        }
        return buf_[pos_++];
    }

    TStream& s_;
    std::vector<uint8_t> buf_;
    size_t len_ = 0, pos_ = 0;
    uint32_t window_ = 0;
    uint64_t acc_ = 0;
    int accBits_ = 0;
};

// Code is left-aligned and Mask covers its top Length bits, so both compare directly with the
// window. Length 3 gives mask 0xE0000000, and code 0xA0000000 matches a window starting 101. Key
// is the signed correction.
struct TPCDCode {
    uint32_t Code, Mask;
    int Length;
    int Key;
};

}  // namespace

// The parameters are repurposed: source points to an array of three plane pointers, packedSize is
// the width and unpackedSize the height. The packed data comes from stream_, and the result is
// always 0.
size_t TPCDDecoder::Decode(const uint8_t*& source, uint8_t*&, int32_t packedSize, int32_t unpackedSize) {
    const auto* planes = reinterpret_cast<uint8_t* const*>(source);
    DecodePlanes(planes, packedSize, unpackedSize);
    return 0;
}

// Planes must be filled beforehand, each with rows width bytes apart; the second and third have
// half the rows, rounded up. A null plane is parsed but not stored.
void TPCDDecoder::DecodePlanes(uint8_t* const planes[3], int width, int height) {
    if (width <= 0 || height <= 0) return;
    TPCDBits bits(stream_);
    std::vector<TPCDCode> tables[3];
    const int tableCount = width <= 1536 ? 1 : 3;
    for (int t = 0; t < tableCount; ++t) {
        bits.Consume(8);
        const int count = int(bits.Window() & 0xFF) + 1;
        for (int e = 0; e < count; ++e) {
            bits.Consume(8);
            const int length = int(bits.Window() & 0xFF) + 1;
            // Only 16 code bits are stored per entry, so a longer code could not be represented.
            if (length > 16) throw ENVFormatCodecs(PCDError);
            bits.Consume(16);
            const uint32_t code = (bits.Window() & 0xFFFF) << 16;
            bits.Consume(8);
            const int key = int8_t(bits.Window() & 0xFF);
            tables[t].push_back({code, ~uint32_t(0) << (32 - length), length, key});
        }
    }
    // The window still ends with the last table byte; 32 more bits bring the first unread bit to
    // its top.
    bits.Consume(16);
    bits.Consume(16);
    bits.Sync();

    const size_t w = size_t(width);
    const int chromaRows = (height + 1) / 2;
    const std::vector<TPCDCode>* table = nullptr;
    uint8_t* row = nullptr;
    size_t col = 0;
    for (;;) {
        // Tested before the table lookup so that a row header is not taken for codes.
        if ((bits.Window() >> 8) == 0xFFFFFE) {
            bits.Consume(16);
            // After dropping 16 bits, 0xFE remains on top, followed by two plane bits, 13 row bits
            // and one unused bit. The three Consume calls remove 40 bits in total: marker plus
            // header.
            const int r = int((bits.Window() >> 9) & 0x1FFF);
            // A row number equal to the height is the normal end of the data; larger ones are
            // parsed without storing.
            if (r == height) return;
            bits.Consume(8);
            const unsigned plane = bits.Window() >> 30;
            bits.Consume(16);
            col = 0;
            row = nullptr;
            table = nullptr;
            switch (plane) {
            case 0:
                if (r < height && planes[0]) row = planes[0] + size_t(r) * w;
                table = &tables[0];
                break;
            case 2:
                if (r / 2 < chromaRows && planes[1]) row = planes[1] + size_t(r / 2) * w;
                // With a single table, chroma rows have no codes to match, and the loop skips them
                // to the next marker.
                table = tableCount > 1 ? &tables[1] : nullptr;
                break;
            case 3:
                if (r / 2 < chromaRows && planes[2]) row = planes[2] + size_t(r / 2) * w;
                table = tableCount > 2 ? &tables[2] : nullptr;
                break;
            default:
                throw ENVFormatCodecs(PCDError);
            }
            continue;
        }
        const TPCDCode* hit = nullptr;
        if (table) {
            const uint32_t win = bits.Window();
            for (const TPCDCode& c : *table)
                if ((win & c.Mask) == c.Code) {
                    hit = &c;
                    break;
                }
        }
        // An unknown code loses the bit alignment, so the rest of this row is abandoned.
        if (!hit) {
            bits.Sync();
            continue;
        }
        if (row && col < w) {
            // The sum is clamped, not wrapped: 250 with a key of 10 becomes 255.
            const int v = row[col] + hit->Key;
            row[col] = uint8_t(v < 0 ? 0 : v > 255 ? 255 : v);
        }
        // Counts past the row width too, so surplus codes are consumed without touching the next
        // row.
        ++col;
        bits.Consume(hit->Length);
    }
}

}  // namespace orv
