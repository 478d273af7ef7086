/*
 * Reads the merged picture of a PSD file into a bitmap. ReadProperties decodes the fixed header
 * and walks over the sections to find the compression; LoadFromStream then returns to the start
 * and goes through the same sections again, this time keeping the palette. The samples lie plane
 * by plane, so the needed planes are first gathered in one block, unpacked if necessary, and then
 * the colour converter merges them a row at a time. Mode, depth and data size are checked before
 * the bitmap is made.
 */
#include "imaging/NVPsd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "imaging/NVFormatCodecs.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* PsdWord = "PSD or PDD";
constexpr const char* DataWord = "PSD";


uint32_t read32(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    return GetBE32(b);
}

// A section is a big-endian 32-bit length and that many bytes. The length is checked against the
// stream before seeking, and widened to 64 bits so that a large one can't turn into a backward
// seek.
void skipSection(TStream& s) {
    const uint32_t n = read32(s);
    RequireBytes(s, n, DataWord);
    s.Seek(int64_t(n), TSeekOrigin::soCurrent);
}

}  // namespace

const TGraphicClass& TPSDGraphic::ClassRef() {
    static const TGraphicClass c{"TPSDGraphic", nullptr, [] { return std::make_unique<TPSDGraphic>(); }};
    return c;
}

bool TPSDGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 26) return false;
    uint8_t b[6];
    const bool read = s.Read(b, 6) == 6;
    s.SetPosition(at);
    if (!read) return false;
    for (int i = 0; i < 4; ++i)
        if (std::toupper(b[i]) != "8BPS"[i]) return false;
    return GetBE16(b + 4) == 1;
}

bool TPSDGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t h[26];
    s.ReadBuffer(h, 26);
    if (std::memcmp(h, "8BPS", 4) != 0) return false;
    header_.Flags = ifMotorolaOrder;
    // The header fields are bytes, so larger values are capped: a plain cast would turn 256 into
    // 0.
    header_.BitsPerSample = uint8_t(std::min(GetBE16(h + 22), 255u));
    const unsigned channels = GetBE16(h + 12);
    header_.StoredChannels = uint8_t(std::min(channels, 255u));
    header_.SamplesPerPixel = uint8_t(std::min(channels, 4u));
    header_.BitsPerPixel = uint8_t(std::min(header_.SamplesPerPixel * header_.BitsPerSample, 255));
    header_.Height = GetBE32(h + 14);
    header_.Width = GetBE32(h + 18);
    switch (GetBE16(h + 24)) {
    case 0:
        header_.ColorLayout = TColorLayout::csG;
        header_.Flags |= ifWhiteIsZero;
        break;
    case 1:
    case 8: header_.ColorLayout = TColorLayout::csG; break;
    case 2: header_.ColorLayout = TColorLayout::csIndexed; break;
    case 3:
    // Anything but exactly three channels becomes RGBA. Five channels use the first four planes;
    // one or two are refused in LoadFromStream, which wants four.
    case 7: header_.ColorLayout = channels == 3 ? TColorLayout::csRGB : TColorLayout::csRGBA; break;
    case 4: header_.ColorLayout = TColorLayout::csCMYK; break;
    case 9: header_.ColorLayout = TColorLayout::csCIELab; break;
    default: header_.ColorLayout = TColorLayout::csUnknown; break;
    }
    for (int i = 0; i < 3; ++i) skipSection(s);
    uint8_t c[2];
    s.ReadBuffer(c, 2);
    header_.Compression = GetBE16(c) == 1 ? TImageCompression::ctPackedBits : TImageCompression::ctNone;
    return true;
}

void TPSDGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        using L = TColorLayout;
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {PsdWord});
        // ReadProperties has run on to the compression word, but the palette lies in the first
        // section behind the header, so the sections are walked again.
        s.SetPosition(StartPosition);
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Preparing);
        uint8_t h[26];
        s.ReadBuffer(h, 26);
        const TImageProperties& p = header_;
        const L layout = p.ColorLayout;
        const bool single = layout == L::csG || layout == L::csIndexed;
        // The planes each mode's conversion reads; a file with fewer is refused.
        const unsigned planes = single ? 1 : (layout == L::csRGB || layout == L::csCIELab) ? 3 : 4;
        // Tested before the plane count, so that an unknown mode is reported as a colour format
        // error even when it has few channels.
        if (layout == L::csUnknown) RaiseGraphicErrorFmt(InvalidColorFormat, {DataWord});
        if (p.StoredChannels < planes) RaiseGraphicErrorFmt(InvalidFormat, {PsdWord});
        if (p.BitsPerSample != 1 && p.BitsPerSample != 8 && p.BitsPerSample != 16)
            RaiseGraphicErrorFmt(InvalidColorFormat, {DataWord});
        if (p.BitsPerSample == 1 && !single) RaiseGraphicErrorFmt(InvalidColorFormat, {DataWord});

        TColorManager& cm = *converter_;
        TConversionOptions so = coNeedByteSwap;
        if (layout == L::csCIELab) so |= coLabByteRange | coLabChromaOffset;
        cm.SetSourceOptions(so);
        cm.SetSourceBitsPerSample(p.BitsPerSample);
        cm.SetTargetBitsPerSample(p.BitsPerSample == 16 ? 8 : p.BitsPerSample);
        cm.SetSourceSamplesPerPixel(uint8_t(planes));
        cm.SetSourceScheme(layout);
        switch (layout) {
        case L::csRGB:
        case L::csCMYK:
        case L::csCIELab:
            cm.SetTargetScheme(L::csBGR);
            cm.SetTargetSamplesPerPixel(3);
            break;
        case L::csRGBA:
            cm.SetTargetScheme(L::csBGRA);
            cm.SetTargetSamplesPerPixel(4);
            break;
        default:
            cm.SetTargetScheme(layout);
            cm.SetTargetSamplesPerPixel(1);
            break;
        }
        const TPixelFormat pf = cm.GetPixelFormat(1);
        // Sized by the bits of one sample, not of a whole pixel, because each channel is stored as
        // a plane of its own.
        const TImageSize size = CheckImageSize(p.Width, p.Height, p.BitsPerSample, PsdWord);
        const size_t rowBytes = size.RowBytes;  // one channel's row

        // Colour mode data: the palette of an indexed file.
        std::vector<TColor> palette;
        const uint32_t modeLength = read32(s);
        RequireBytes(s, modeLength, DataWord);
        if (layout == L::csIndexed) {
            std::vector<uint8_t> data(std::min<uint32_t>(modeLength, 768));
            s.ReadBuffer(data.data(), int64_t(data.size()));
            s.Seek(int64_t(modeLength) - int64_t(data.size()), TSeekOrigin::soCurrent);
            // The palette is three runs of n entries, not triples: 768 bytes give n = 256 with
            // runs at 0, 256 and 512. Bytes beyond 768 were skipped above.
            const uint32_t n = uint32_t(data.size() / 3);
            palette = cm.MakeColorPalette({data.data(), data.data() + n, data.data() + 2 * n}, 2, n, false);
        } else {
            s.Seek(modeLength, TSeekOrigin::soCurrent);
            if (layout == L::csG) palette = cm.MakeGrayPalette((p.Flags & ifWhiteIsZero) != 0);
        }
        skipSection(s);
        skipSection(s);
        // Passes the compression word, which ReadProperties has already put in the header.
        s.Seek(2, TSeekOrigin::soCurrent);

        // Row byte counts of PackBits data, for every row of every channel.
        const bool packed = p.Compression == TImageCompression::ctPackedBits;
        const size_t height = size_t(size.Height);
        std::vector<uint32_t> counts;
        if (packed) {
            // The table covers the unused channels too and must be read whole to reach the data.
            // Five channels of 100 rows have 500 counts in 1000 bytes, of which an RGBA load adds
            // up the first 400.
            const uint64_t n = uint64_t(height) * p.StoredChannels;
            RequireBytes(s, n * 2, DataWord);
            std::vector<uint8_t> raw(size_t(n * 2));
            s.ReadBuffer(raw.data(), int64_t(raw.size()));
            counts.resize(size_t(n));
            for (size_t i = 0; i < counts.size(); ++i) counts[i] = GetBE16(&raw[2 * i]);
        }
        // The data the planes need must be in the file: PackBits gives at
        // most 64 bytes for one.
        uint64_t packedBytes = 0;
        for (size_t i = 0; i < std::min<size_t>(counts.size(), planes * height); ++i) packedBytes += counts[i];
        const uint64_t planeBytes = uint64_t(rowBytes) * height;
        if (packed) {
            RequireBytes(s, packedBytes, DataWord);
            // A two-byte run yields up to 128 bytes, hence 64 for one. For 3,000,000 bytes of
            // planes, 46,874 packed bytes just pass and 46,873 are refused before any large block
            // is allocated.
            if (packedBytes * 64 + 64 < planeBytes * planes) RaiseGraphicErrorFmt(StreamReadError, {DataWord});
        } else {
            RequireBytes(s, planeBytes * planes, DataWord);
        }
        makeBitmap(pf, size.Width, size.Height);
        if (!palette.empty()) bitmap_.SetPalette(palette);
        progressEnd();

        // The planes the conversion reads, unpacked row by row.
        progressStart(LoadingData);
        std::vector<uint8_t> data(size_t(planeBytes) * planes);
        if (packed) {
            std::vector<uint8_t> in(static_cast<size_t>(packedBytes));
            s.ReadBuffer(in.data(), int64_t(in.size()));
            TPackbitsRLEDecoder d;
            size_t at = 0;
            for (size_t r = 0; r < planes * height; ++r) {
                const uint8_t* src = in.data() + at;
                uint8_t* dst = data.data() + r * rowBytes;
                d.Decode(src, dst, int32_t(counts[r]), int32_t(rowBytes));
                // Moves on by the stored count, not by what the decoder used, so each row starts
                // where the table puts it.
                at += counts[r];
            }
        } else {
            s.ReadBuffer(data.data(), int64_t(data.size()));
        }
        if (layout == L::csCMYK) {
            // Inverting byte by byte also suits 16-bit samples, whichever order their bytes are
            // in.
            for (uint8_t& b : data) b = uint8_t(~b);  // stored as 255 for no ink
            // The CMYK rows take 16-bit samples in the machine's order.
            if (p.BitsPerSample == 16) {
                ReverseShorts(data.data(), data.size() / 2);
                // The samples are swapped now; leaving coNeedByteSwap set would ask for a second
                // swap.
                cm.SetSourceOptions(0);
            }
        }
        progressEnd();

        progressStart(Transfering);
        for (size_t y = 0; y < height; ++y) {
            const void* rows[4] = {};
            // Row y of plane k: with rows of 100 bytes and 50 rows, row 10 of plane 1 starts at
            // 5000 + 1000 = 6000.
            for (unsigned k = 0; k < planes; ++k) rows[k] = data.data() + size_t(k * planeBytes) + y * rowBytes;
            cm.ConvertRow(TColorManager::TSourceRow(rows, planes), bitmap_.ScanLine(int(y)), uint32_t(size.Width), 255);
            progressRow(y + 1, height);
        }
        progressEnd();
    });
}

}  // namespace orv
