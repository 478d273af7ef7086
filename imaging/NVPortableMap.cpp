/*
 * Reads picture files of kinds P1 to P6 into a bitmap. LoadFromStream has ReadProperties parse the
 * text header, checks the kind, the maximum and the bytes still to come, then fills the bitmap row
 * by row. Header and raster share one buffer, so the stream may stand further on than the parser;
 * the bytes from pos_ to len_ are fetched but not yet used. The raster therefore has to carry on
 * from that buffer after ReadProperties, without repositioning the stream.
 */
#include "imaging/NVPortableMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/base/Exceptions.h"

namespace orv {

using namespace NVFormats;

namespace {
constexpr const char* MapWord = "PBM, PGM or PPM";
constexpr const char* DataWord = "PPM";

}  // namespace

const TGraphicClass& TPPMGraphic::ClassRef() {
    static const TGraphicClass c{"TPPMGraphic", nullptr, [] { return std::make_unique<TPPMGraphic>(); }};
    return c;
}

bool TPPMGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 10) return false;
    uint8_t b[2];
    const bool read = s.Read(b, 2) == 2;
    s.SetPosition(at);
    return read && b[0] == 'P' && b[1] >= '1' && b[1] <= '6';
}

// Refills the buffer only once it is used up. A read that gives nothing or a negative count leaves
// pos_ and len_ both 0, so the next call asks the stream again.
int TPPMGraphic::readChar() {
    if (pos_ == len_) {
        const int64_t n = SourceStream->Read(buffer_, sizeof buffer_);
        pos_ = 0;
        len_ = n > 0 ? size_t(n) : 0;
        if (len_ == 0) return -1;
    }
    return buffer_[pos_++];
}

int TPPMGraphic::nextChar() {
    const int c = readChar();
    if (c < 0) RaiseGraphicErrorFmt(StreamReadError, {DataWord});
    return c;
}

// Running out of data before the first digit raises, but a number may end exactly at the end of
// the stream, hence readChar in the digit loop. The one character after the number is consumed
// too, so that a raw raster starts right behind the last header number.
uint32_t TPPMGraphic::readNumber() {
    int c = nextChar();
    for (;;) {
        if (c == '#') {
            while (c != '\n' && c != '\r') c = nextChar();
        } else if (c >= '0' && c <= '9') {
            break;
        }
        c = nextChar();
    }
    uint64_t v = 0;
    while (c >= '0' && c <= '9') {
        // Sticks at the largest 32-bit value instead of wrapping: "4294967296" gives 4294967295,
        // not 0.
        v = std::min<uint64_t>(v * 10 + uint64_t(c - '0'), 0xFFFFFFFFu);
        c = readChar();
    }
    return uint32_t(v);
}

// Buffered bytes go first, since they precede the stream's position; the remainder is read
// straight into the target and leaves the buffer used up.
void TPPMGraphic::readBytes(uint8_t* into, size_t n) {
    const size_t fromBuffer = std::min(n, len_ - pos_);
    std::memcpy(into, buffer_ + pos_, fromBuffer);
    pos_ += fromBuffer;
    if (n > fromBuffer) {
        const int64_t want = int64_t(n - fromBuffer);
        if (SourceStream->Read(into + fromBuffer, want) != want) RaiseGraphicErrorFmt(StreamReadError, {DataWord});
    }
}

bool TPPMGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    SourceStream = &s;
    // Bytes left over from an earlier read must not be taken for this stream's header.
    resetBuffer();
    const int p = readChar();
    if (p != 'P') return false;
    const int k = readChar();
    if (k < '0' || k > '9') throw EConvertError("'" + std::string(1, char(k < 0 ? '?' : k)) + "' is not a valid integer value");
    kind_ = k - '0';
    // The numbers follow on the magic's own line or the lines after it.
    header_.Compression = TImageCompression::ctNone;
    // Kinds 1 and 4 carry no maximum; 1 lets them pass the range check in LoadFromStream.
    maxValue_ = 1;
    switch (kind_) {
    case 1:
    case 4:
        header_.Width = readNumber();
        header_.Height = readNumber();
        header_.ColorLayout = TColorLayout::csIndexed;
        header_.BitsPerSample = 1;
        header_.SamplesPerPixel = 1;
        break;
    case 2:
    case 5:
    case 3:
    case 6:
        header_.Width = readNumber();
        header_.Height = readNumber();
        maxValue_ = readNumber();
        header_.ColorLayout = (kind_ == 3 || kind_ == 6) ? TColorLayout::csRGB : TColorLayout::csIndexed;
        header_.BitsPerSample = 8;
        header_.SamplesPerPixel = (kind_ == 3 || kind_ == 6) ? 3 : 1;
        break;
    // Kinds 0 and 7 to 9 read no numbers and still return true; LoadFromStream refuses them.
    default: break;
    }
    header_.BitsPerPixel = uint8_t(header_.BitsPerSample * header_.SamplesPerPixel);
    return true;
}

void TPPMGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    SourceStream = &s;
    LoadOrClear(bitmap_, [&] {
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {MapWord});
        if (kind_ < 1 || kind_ > 6 || maxValue_ == 0 || maxValue_ > 65535) RaiseGraphicErrorFmt(InvalidFormat, {MapWord});
        // The header was read through the buffer: the raster follows the
        // single character that ended the last number, which is consumed.
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Transfering);
        const bool colour = kind_ == 3 || kind_ == 6;
        const bool bits = kind_ == 1 || kind_ == 4;
        const bool raw = kind_ >= 4;
        const TImageSize size = CheckImageSize(header_.Width, header_.Height, bits ? 1 : colour ? 24 : 8, MapWord);
        const size_t w = size_t(size.Width);
        const size_t samples = colour ? 3 : 1;
        const bool wide = maxValue_ > 255;  // two bytes a raw sample
        const size_t sampleBytes = wide ? 2 : 1;
        const uint64_t pixels = uint64_t(w) * uint64_t(size.Height);
        // A file that cannot hold the raster is refused before it is made:
        // raw samples as stored, plain ones at least a character each.
        const uint64_t need = bits ? (raw ? size.ImageBytes : pixels) : pixels * samples * (raw ? sampleBytes : 1);
        // Bytes waiting in the buffer have left the stream and are added back. A 3 by 2 picture of
        // kind 6 with maximum 65535 needs 3 * 2 * 3 * 2 = 36 bytes; as kind 3 it needs at least
        // 18.
        if (uint64_t(BytesLeft(s)) + (len_ - pos_) < need) RaiseGraphicErrorFmt(StreamReadError, {DataWord});

        makeBitmap(bits ? TPixelFormat::pf1bit : colour ? TPixelFormat::pf24bit : TPixelFormat::pf8bit, size.Width,
                   size.Height);
        if (bits) {
            bitmap_.SetPalette({clWhite, clBlack});  // 0 white, 1 black
        } else if (!colour) {
            TColorManager grey;
            grey.SetTargetBitsPerSample(8);
            grey.SetTargetSamplesPerPixel(1);
            bitmap_.SetPalette(grey.MakeGrayPalette(false));
        }
        // Samples wider than a byte are narrowed to 8 bits, rounded.
        auto narrow = [this](uint32_t v) -> uint8_t {
            // Capped, not scaled: a stray 300 becomes 255, where a plain cast would give 44.
            if (maxValue_ <= 255) return uint8_t(std::min<uint32_t>(v, 255));
            v = std::min(v, maxValue_);
            // With a maximum of 1023, sample 512 gives (130560 + 511) / 1023 = 128.
            return uint8_t((uint64_t(v) * 255 + maxValue_ / 2) / maxValue_);
        };
        std::vector<uint8_t> row(w * samples * sampleBytes);
        for (int y = 0; y < size.Height; ++y) {
            uint8_t* line = bitmap_.ScanLine(y);
            if (kind_ == 4) {
                readBytes(line, size.RowBytes);
            } else if (kind_ == 1) {
                // Each pixel is one digit; whitespace between them may be left out.
                std::memset(line, 0, size.RowBytes);
                for (size_t x = 0; x < w; ++x) {
                    int c = nextChar();
                    while (c != '0' && c != '1') {
                        if (c == '#')
                            while (c != '\n' && c != '\r') c = nextChar();
                        c = nextChar();
                    }
                    // The leftmost pixel is the top bit: x = 10 sets 0x20 in line[1].
                    if (c == '1') line[x >> 3] |= uint8_t(0x80 >> (x & 7));
                }
            } else if (!raw) {
                uint8_t* t = colour ? row.data() : line;
                for (size_t i = 0; i < w * samples; ++i) t[i] = narrow(readNumber());
            } else {
                readBytes(row.data(), row.size());
                if (wide) {
                    // Works in place because sample i is read from bytes 2i and 2i + 1 before byte
                    // i is written, so no unread sample is overwritten.
                    for (size_t i = 0; i < w * samples; ++i) row[i] = narrow(uint32_t(row[2 * i]) << 8 | row[2 * i + 1]);
                }
                if (!colour) std::memcpy(line, row.data(), w);
            }
            if (colour) {
                const uint8_t* src = row.data();
                // The file stores red first, the 24-bit bitmap row blue first.
                for (size_t x = 0; x < w; ++x, src += 3, line += 3) line[0] = src[2], line[1] = src[1], line[2] = src[0];
            }
            progressRow(uint64_t(y) + 1, uint64_t(size.Height));
        }
        progressEnd();
    });
}

}  // namespace orv
