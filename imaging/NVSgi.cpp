/*
 * Decodes SGI pictures, whose channels lie in the file as whole planes with the bottom row first.
 * ReadProperties fills header_ from the 512-byte header. LoadFromStream then either reads the
 * offset and length tables of a run-length file or computes each row's place in a verbatim one. In
 * both cases it collects one row from each shown channel and lets converter_ merge them into a
 * bitmap line. File positions are relative to StartPosition.
 */
#include "imaging/NVSgi.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "imaging/NVFormatCodecs.h"

namespace orv {

using namespace NVFormats;

namespace {
constexpr const char* SgiWord = "sgi, bw or rgb(a)";
constexpr const char* DataWord = "SGI";
}  // namespace

// The description is created on the first call and lives on, so callers may keep the reference.
const TGraphicClass& TSGIGraphic::ClassRef() {
    static const TGraphicClass c{"TSGIGraphic", nullptr, [] { return std::make_unique<TSGIGraphic>(); }};
    return c;
}

bool TSGIGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 512) return false;
    uint8_t h[6];
    const bool read = s.Read(h, 6) == 6;
    // The position is restored whether or not the six bytes could be read; a failed read leaves
    // dim at 0, which is refused.
    s.SetPosition(at);
    const unsigned dim = read ? GetBE16(h + 4) : 0;
    return read && GetBE16(h) == 474 && (h[3] == 1 || h[3] == 2) && dim >= 1 && dim <= 3;
}

bool TSGIGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t h[512];
    s.ReadBuffer(h, 512);
    if (GetBE16(h) != 474) return false;
    header_.Flags = ifMotorolaOrder;
    // One byte per channel gives 8 bits, two give 16. LoadFromStream refuses results that do not
    // come to one or two whole bytes.
    header_.BitsPerSample = uint8_t(8 * h[3]);
    header_.Width = GetBE16(h + 6);
    header_.Height = GetBE16(h + 8);
    header_.SamplesPerPixel = h[11];
    // Three and four channels are colour. Any other count gets csIndexed, which LoadFromStream
    // takes as the sign to show the first channel as grey.
    header_.ColorLayout = header_.SamplesPerPixel == 3   ? TColorLayout::csRGB
                          : header_.SamplesPerPixel == 4 ? TColorLayout::csRGBA
                                                         : TColorLayout::csIndexed;
    header_.BitsPerPixel = uint8_t(header_.SamplesPerPixel * header_.BitsPerSample);
    header_.Compression = h[2] == 1 ? TImageCompression::ctRLE : TImageCompression::ctNone;
    return true;
}

void TSGIGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    SourceStream = &s;
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        using L = TColorLayout;
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {SgiWord});
        const TImageProperties& p = header_;
        ProgressArea = Rect(0, 0, int(p.Width), 1);
        progressStart(Preparing);
        // Bytes per sample, used below for row sizes and file offsets.
        const size_t bpc = p.BitsPerSample / 8;
        if (bpc != 1 && bpc != 2) RaiseGraphicErrorFmt(InvalidFormat, {SgiWord});
        const bool colour = p.ColorLayout != L::csIndexed;
        const size_t channels = colour ? p.SamplesPerPixel : 1;  // the first channel of the rest
        const TImageSize size = CheckImageSize(p.Width, p.Height, 8 * bpc * channels, SgiWord);
        const size_t w = size_t(size.Width), h = size_t(size.Height);
        // Kept apart from channels because the tables cover the channels in the file, not just
        // those shown. A count of 0 is taken as 1.
        const size_t stored = std::max<size_t>(p.SamplesPerPixel, 1);
        const bool rle = p.Compression == TImageCompression::ctRLE;

        TColorManager& cm = *converter_;
        // Samples are stored high byte first, which matters for the 16-bit ones.
        cm.SetSourceOptions(coNeedByteSwap);
        cm.SetSourceBitsPerSample(p.BitsPerSample);
        cm.SetTargetBitsPerSample(8);
        cm.SetSourceSamplesPerPixel(uint8_t(channels));
        cm.SetTargetSamplesPerPixel(uint8_t(channels));
        // One channel shows as grey; 16-bit samples are narrowed.
        cm.SetSourceScheme(colour ? p.ColorLayout : L::csG);
        cm.SetTargetScheme(p.ColorLayout == L::csRGB ? L::csBGR : p.ColorLayout == L::csRGBA ? L::csBGRA : L::csG);
        const TPixelFormat pf = cm.GetPixelFormat(1);

        // Stays empty for verbatim data; the row loop uses this to choose how to read.
        std::unique_ptr<TSGIRLEDecoder> decoder;
        if (rle) {
            const uint64_t entries = uint64_t(h) * stored;
            s.SetPosition(StartPosition + 512);
            // Four bytes of offset and four of length for each row of each channel, checked before
            // the tables are allocated.
            RequireBytes(s, entries * 8, DataWord);
            std::vector<uint8_t> raw(size_t(entries * 8));
            s.ReadBuffer(raw.data(), int64_t(raw.size()));
            rowOffsets_.resize(size_t(entries));
            rowLengths_.resize(size_t(entries));
            // The offsets come first as one block, the lengths after them. With 2 rows and 3
            // channels there are 6 entries: offsets in bytes 0 to 23, lengths in 24 to 47.
            for (size_t i = 0; i < size_t(entries); ++i) {
                rowOffsets_[i] = GetBE32(&raw[4 * i]);
                rowLengths_[i] = GetBE32(&raw[4 * (size_t(entries) + i)]);
            }
            decoder = std::make_unique<TSGIRLEDecoder>(int(8 * bpc));
            // A row's run gives at most 127 samples for two bytes.
            s.SetPosition(StartPosition);
            // Measured from the start of the picture: 256 x 256 RGB at 8 bits is 196608 bytes, so
            // at least 3072 must be there.
            if (uint64_t(BytesLeft(s)) * 64 < uint64_t(w) * h * channels * bpc)
                RaiseGraphicErrorFmt(StreamReadError, {DataWord});
        } else {
            s.SetPosition(StartPosition + 512);
            RequireBytes(s, uint64_t(w) * h * channels * bpc, DataWord);
        }
        // Made after the size checks, so a file too short for its header costs no bitmap.
        makeBitmap(pf, size.Width, size.Height);
        if (!colour) bitmap_.SetPalette(cm.MakeGrayPalette(false));
        progressEnd();
        progressStart(Transfering);

        std::vector<std::vector<uint8_t>> rows(channels, std::vector<uint8_t>(w * bpc));
        std::vector<uint8_t> packed;
        for (size_t y = 0; y < h; ++y) {
            for (size_t c = 0; c < channels; ++c) {
                std::vector<uint8_t>& row = rows[c];
                if (decoder) {
                    // Tables run channel after channel: in a picture 100 rows high, row 5 of
                    // channel 2 is entry 205.
                    const size_t i = c * h + y;
                    s.SetPosition(StartPosition + int64_t(rowOffsets_[i]));
                    // Lengths come from the file, so each is limited to the bytes left before the
                    // buffer grows.
                    const size_t n = size_t(std::min<int64_t>(rowLengths_[i], BytesLeft(s)));
                    packed.resize(n);
                    const int64_t got = s.Read(packed.data(), int64_t(n));
                    // A row whose data ends early keeps zeros instead of the samples of the row
                    // before.
                    std::fill(row.begin(), row.end(), 0);
                    const uint8_t* src = packed.data();
                    uint8_t* dst = row.data();
                    decoder->Decode(src, dst, int32_t(std::min<int64_t>(got, INT32_MAX)), int32_t(row.size()));
                } else {
                    // Skips the whole planes before this one, then the rows below. For 10 x 4
                    // pixels of one byte, row 2 of channel 1 starts at 512 + 20 + 40 = 572.
                    s.SetPosition(StartPosition + 512 + int64_t((w * y + w * h * c) * bpc));
                    s.ReadBuffer(row.data(), int64_t(row.size()));
                }
            }
            const void* planes[4] = {};
            // The count is 1, 3 or 4 here, so the four pointers suffice.
            for (size_t c = 0; c < channels; ++c) planes[c] = rows[c].data();
            // The first stored row is the lowest, so it goes to the last bitmap line.
            cm.ConvertRow(TColorManager::TSourceRow(planes, channels), bitmap_.ScanLine(int(h - 1 - y)), uint32_t(w), 255);
            progressRow(y + 1, h);
        }
        progressEnd();
    });
}

}  // namespace orv
