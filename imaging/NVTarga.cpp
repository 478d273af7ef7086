/*
 * Reads and writes Targa pictures. Loading goes header, identification field, colour map, pixels,
 * and each part must be passed in that order because the file holds no offsets to them. Rows go
 * into the bitmap as stored, so converter_ serves only to choose the pixel format and to make
 * palettes. Saving produces run-length data, top row first, and brings bitmap formats that Targa
 * lacks into ones it has, a row at a time.
 */
#include "imaging/NVTarga.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/Exceptions.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* TargaWord = "TGA";
constexpr const char* TooLargeToSave =
    "Cannot save image. Pictures wider or taller than 65535 pixels are not supported for Targa files.";

// The header's fields in host form. Parse must have filled them before Compressed or Grey mean
// anything.
struct TargaHeader {
    uint8_t IDLength = 0;
    uint8_t ColorMapType = 0;
    uint8_t ImageType = 0;
    uint16_t FirstEntry = 0;
    uint16_t MapLength = 0;
    uint8_t MapEntrySize = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t PixelSize = 0;
    uint8_t Descriptor = 0;

    // Fields are picked out byte by byte, so struct padding and host byte order do not matter.
    // Bytes 8 to 11 are not used.
    void Parse(const uint8_t* b) {
        IDLength = b[0];
        ColorMapType = b[1];
        ImageType = b[2];
        FirstEntry = uint16_t(b[3] | b[4] << 8);
        MapLength = uint16_t(b[5] | b[6] << 8);
        MapEntrySize = b[7];
        Width = uint16_t(b[12] | b[13] << 8);
        Height = uint16_t(b[14] | b[15] << 8);
        PixelSize = b[16];
        Descriptor = b[17];
    }
    // Types 9 to 11 are the run-length forms of types 1 to 3.
    bool Compressed() const { return ImageType >= 9 && ImageType <= 11; }
    bool Grey() const { return ImageType == 3 || ImageType == 11; }
};

// Moves the stream 18 bytes on, to the identification field.
void readHeader(TStream& s, TargaHeader& h) {
    uint8_t b[18];
    s.ReadBuffer(b, 18);
    h.Parse(b);
}

// A 15/16-bit Targa word as a colour: 5 bits each of red, green, blue.
TColor wordColor(const uint8_t* p) {
    const unsigned w = unsigned(p[0] | p[1] << 8);
    // Each 5-bit part is multiplied by 8, so the word 7C00 hex gives red 248, the largest value
    // possible. The top bit is ignored.
    return RGB(uint8_t(((w >> 10) & 31) * 8), uint8_t(((w >> 5) & 31) * 8), uint8_t((w & 31) * 8));
}

}  // namespace

const TGraphicClass& TTargaGraphic::ClassRef() {
    static const TGraphicClass c{"TTargaGraphic", nullptr, [] { return std::make_unique<TTargaGraphic>(); }};
    return c;
}

bool TTargaGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 18) return false;
    uint8_t b[18];
    const bool read = s.Read(b, 18) == 18;
    s.SetPosition(at);
    if (!read) return false;
    TargaHeader h;
    h.Parse(b);
    // There is no signature at the start to test, so the fields are checked for plausible values
    // instead. Type 0 passes here, though LoadFromStream refuses it for having no picture.
    const bool typeOk = h.ImageType <= 3 || h.Compressed();
    const bool mapOk = h.ColorMapType == 1 ? (h.MapEntrySize == 15 || h.MapEntrySize == 16 ||
                                              h.MapEntrySize == 24 || h.MapEntrySize == 32)
                                           : h.ColorMapType == 0 && (h.MapEntrySize == 0 || h.MapEntrySize == 15 ||
                                                                     h.MapEntrySize == 16 || h.MapEntrySize == 24 ||
                                                                     h.MapEntrySize == 32);
    const bool pixelOk = h.PixelSize == 8 || h.PixelSize == 15 || h.PixelSize == 16 || h.PixelSize == 24 ||
                         h.PixelSize == 32;
    return typeOk && mapOk && pixelOk;
}

bool TTargaGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    TargaHeader h;
    readHeader(s, h);
    header_.Width = h.Width;
    header_.Height = h.Height;
    header_.BitsPerSample = 8;
    // Leaves the sample count at 0 for an unsupported pixel size; the method still returns true,
    // and LoadFromStream relies on the converter to reject that count.
    switch (h.PixelSize) {
    case 8:
        header_.ColorLayout = h.Grey() ? TColorLayout::csG : TColorLayout::csIndexed;
        header_.SamplesPerPixel = 1;
        break;
    case 15:
    case 16:
        header_.ColorLayout = TColorLayout::csRGB;
        // Both 15 and 16 count as three samples of 5 bits, so BitsPerPixel becomes 15 even for
        // 16-bit words.
        header_.BitsPerSample = 5;
        header_.SamplesPerPixel = 3;
        break;
    case 24:
        header_.ColorLayout = TColorLayout::csRGB;
        header_.SamplesPerPixel = 3;
        break;
    case 32:
        header_.ColorLayout = TColorLayout::csRGBA;
        header_.SamplesPerPixel = 4;
        break;
    default:
        header_.ColorLayout = TColorLayout::csUnknown;
        header_.SamplesPerPixel = 0;
        break;
    }
    header_.BitsPerPixel = uint8_t(header_.SamplesPerPixel * header_.BitsPerSample);
    header_.Compression = h.Compressed() ? TImageCompression::ctRLE : TImageCompression::ctNone;
    return true;
}

void TTargaGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        ReadProperties(s, 0);
        // Back to the start, because the header is parsed again for fields that header_ does not
        // keep, such as the map and the descriptor.
        s.SetPosition(StartPosition);
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Preparing);

        TargaHeader h;
        readHeader(s, h);
        // Bit 5 of the descriptor means the first stored row is the top one; without it, rows run
        // from the bottom up.
        const bool topFirst = (h.Descriptor & 0x20) != 0;
        s.Seek(h.IDLength, TSeekOrigin::soCurrent);

        TColorManager& cm = *converter_;
        cm.SetSourceSamplesPerPixel(header_.SamplesPerPixel);  // 0 raises the manager's error
        cm.SetTargetSamplesPerPixel(header_.SamplesPerPixel);
        cm.SetSourceScheme(header_.ColorLayout);
        cm.SetSourceOptions(0);
        cm.SetTargetScheme(TColorLayout::csBGR);
        cm.SetSourceBitsPerSample(header_.BitsPerSample);
        cm.SetTargetBitsPerSample(header_.BitsPerSample);
        const TPixelFormat pf = cm.GetPixelFormat(1);

        // Rounded up to whole bytes, so 15-bit pixels take 2.
        const size_t pixelBytes = (size_t(h.PixelSize) + 7) / 8;
        const TImageSize size = CheckImageSize(h.Width, h.Height, pixelBytes * 8, TargaWord);

        // The palette, read before the bitmap is made so that a short map
        // costs nothing.
        std::vector<TColor> palette;
        if (h.ColorMapType == 1) {
            const size_t entryBytes = (size_t(h.MapEntrySize) + 7) / 8;
            const size_t mapBytes = size_t(h.MapLength) * entryBytes;
            RequireBytes(s, mapBytes, TargaWord);
            // The map is read even when the picture does not use it, since the pixels begin right
            // behind it.
            std::vector<uint8_t> map(mapBytes);
            s.ReadBuffer(map.data(), int64_t(mapBytes));
            if (!h.Grey() && pf == TPixelFormat::pf8bit) {
                // Pixel value v names map entry v - first entry.
                const size_t first = std::min<size_t>(h.FirstEntry, 256);
                // Keeps the entries inside a 256-colour palette: a first entry of 16 and a length
                // of 300 leave 240 in use.
                const size_t count = std::min<size_t>(h.MapLength, 256 - first);
                std::vector<TColor> entries;
                switch (h.MapEntrySize) {
                case 24:
                case 32:
                    entries = cm.MakeColorPalette({map.data()}, h.MapEntrySize == 24 ? 0 : 1, uint32_t(count), true);
                    break;
                case 15:
                case 16:
                    // Two-byte entries are converted here one by one instead of through the
                    // converter.
                    for (size_t i = 0; i < count; ++i) entries.push_back(wordColor(&map[2 * i]));
                    break;
                default: break;
                }
                if (!entries.empty()) {
                    // Indexes outside the map's range show as black, since the table is filled
                    // before the entries are copied to their place.
                    palette.assign(256, clBlack);
                    std::copy(entries.begin(), entries.end(), palette.begin() + std::ptrdiff_t(first));
                }
            }
        }
        // Grey types get a grey ramp, whatever map the file carried.
        if (h.Grey()) palette = cm.MakeGrayPalette(false);

        const size_t rowLength = size_t(h.Width) * pixelBytes;
        // A file without image data (type 0, or a type no one defined) has
        // nothing to show: refused, rather than made a blank picture of
        // whatever size its header claims.
        const bool rows = h.ImageType >= 1 && (h.ImageType <= 3 || h.Compressed());
        if (!rows) RaiseGraphicErrorFmt(InvalidFormat, {TargaWord});
        // Verbatim rows have a known total, so a short file is refused before the bitmap is made.
        if (rows && !h.Compressed()) RequireBytes(s, rowLength * h.Height, TargaWord);
        // A packet carries at most 128 pixels.
        if (rows && h.Compressed()) RequireBytes(s, (uint64_t(size.Width) * size.Height + 127) / 128 * (1 + pixelBytes), TargaWord);

        makeBitmap(pf, size.Width, size.Height);
        if (!palette.empty()) bitmap_.SetPalette(palette);
        progressEnd();
        progressStart(Transfering);

        if (rows) {
            std::vector<uint8_t> buffer;
            std::unique_ptr<TTargaRLEDecoder> decoder;
            if (h.Compressed()) {
                // Enough for the worst row, in which every pixel has a packet of its own: 100
                // one-byte pixels then take 200 bytes.
                buffer.resize(2 * rowLength);
                decoder = std::make_unique<TTargaRLEDecoder>(h.PixelSize);
            }
            for (int i = 0; i < size.Height; ++i) {
                uint8_t* line = bitmap_.ScanLine(topFirst ? i : size.Height - 1 - i);
                if (!decoder) {
                    s.ReadBuffer(line, int64_t(rowLength));
                } else {
                    // How many bytes a packed row takes is not known beforehand, so this usually
                    // reads beyond its end.
                    const int64_t got = s.Read(buffer.data(), int64_t(buffer.size()));
                    const uint8_t* src = buffer.data();
                    uint8_t* dst = line;
                    const size_t wrote = decoder->Decode(src, dst, int32_t(got), size.Width);
                    // Decode moves src past what it used, and the surplus is given back to the
                    // stream: with 200 bytes read and 60 used, it steps back 140. Without this the
                    // next row would start in the wrong place.
                    s.Seek(int64_t(src - buffer.data()) - got, TSeekOrigin::soCurrent);
                    // wrote counts bytes, not pixels, hence the comparison with rowLength.
                    if (wrote < rowLength) break;  // the data ends: the rest stays blank
                }
                progressRow(uint64_t(i) + 1, uint64_t(size.Height));
            }
        }
        progressEnd();
    });
}

// Writes header, colour map and packed rows. Picking the format first settles the pixel size, on
// which the header, the map and the buffer sizes all depend.
void TTargaGraphic::SaveToStream(TStream& s) const {
    ProgressArea = Rect(0, 0, bitmap_.Width(), 1);
    progressStart(Preparing);

    // 1- and 4-bit pictures are written as 8-bit rows over the same
    // palette, widened row by row; the bitmap itself stays as it is.
    const TBitmap* src = &bitmap_;
    size_t pixelBytes = 0;
    int widen = 0;  // bits per index to widen from
    bool toFiveFive = false;
    // Sets the bytes per pixel in the file and the conversion each row needs. A format not named
    // here is taken as four bytes per pixel, so a new one needs its own case.
    switch (bitmap_.PixelFormat()) {
    case TPixelFormat::pf1bit:
        widen = 1;
        pixelBytes = 1;
        break;
    case TPixelFormat::pf4bit:
        widen = 4;
        pixelBytes = 1;
        break;
    case TPixelFormat::pf8bit: pixelBytes = 1; break;
    case TPixelFormat::pf15bit: pixelBytes = 2; break;
    case TPixelFormat::pf16bit:
        pixelBytes = 2;
        toFiveFive = true;  // Targa words are 5-5-5
        break;
    case TPixelFormat::pf24bit: pixelBytes = 3; break;
    default: pixelBytes = 4; break;
    }
    const int w = src->Width();
    const int h = src->Height();
    // An empty bitmap writes nothing, not even a header, but the phase begun above is still
    // closed.
    if (w == 0 || h == 0) {
        progressEnd();
        return;
    }
    // Width and height have 16 bits each in the header. The test comes before the first write, so
    // a refused picture leaves the stream untouched.
    if (w > 65535 || h > 65535) RaiseGraphicError(TooLargeToSave);

    // One byte per pixel always means a colour map and type 9, so grey bitmaps are saved with
    // their palette too, not as a grey type.
    const bool mapped = pixelBytes == 1;
    uint8_t hd[18] = {};
    hd[1] = mapped ? 1 : 0;
    hd[2] = mapped ? 9 : 10;
    if (mapped) {
        hd[5] = 0;  // 256 entries
        hd[6] = 1;
        hd[7] = 24;
    }
    hd[12] = uint8_t(w);
    hd[13] = uint8_t(w >> 8);
    hd[14] = uint8_t(h);
    hd[15] = uint8_t(h >> 8);
    // The size in the file, not in the bitmap: 1- and 4-bit pictures say 8, and 15-bit ones say
    // 16.
    hd[16] = uint8_t(pixelBytes * 8);
    // Announces the top row first, matching the row loop below; LoadFromStream tests the same bit.
    hd[17] = 0x20;
    s.WriteBuffer(hd, 18);
    if (mapped) {
        // Starts zeroed, so a palette with fewer than 256 colours is filled up with black and the
        // map keeps the length the header states.
        uint8_t map[768] = {};
        const std::vector<TColor>& pal = src->Palette();
        for (size_t i = 0; i < 256 && i < pal.size(); ++i) {
            // Entries are stored blue, green, red.
            map[3 * i] = GetBValue(pal[i]);
            map[3 * i + 1] = GetGValue(pal[i]);
            map[3 * i + 2] = GetRValue(pal[i]);
        }
        s.WriteBuffer(map, sizeof map);
    }
    progressEnd();
    progressStart(Transfering);

    const size_t rowLength = size_t(w) * pixelBytes;
    // Twice the row leaves room for data that does not compress, where each pixel might need its
    // own packet byte.
    std::vector<uint8_t> packed(2 * rowLength + 2);
    // Allocated only when rows are converted; otherwise the encoder reads the bitmap line
    // directly.
    std::vector<uint8_t> words(toFiveFive || widen ? rowLength : 0);
    TTargaRLEDecoder encoder(int(pixelBytes * 8));
    for (int y = 0; y < h; ++y) {
        const uint8_t* line = src->ScanLine(y);
        if (toFiveFive) {
            for (size_t x = 0; x < size_t(w); ++x) {
                const unsigned v = unsigned(line[2 * x] | line[2 * x + 1] << 8);
                // Turns 5-6-5 into 5-5-5: red and green move down one bit, the mask drops green's
                // lowest, and blue stays. Full green, 07E0 hex, becomes 03E0.
                const unsigned f = ((v >> 1) & 0x7FE0u) | (v & 0x1Fu);
                words[2 * x] = uint8_t(f);
                words[2 * x + 1] = uint8_t(f >> 8);
            }
            line = words.data();
        } else if (widen) {
            const unsigned mask = (1u << widen) - 1;
            for (size_t x = 0; x < size_t(w); ++x) {
                const size_t bit = x * size_t(widen);
                // The leftmost pixel sits in the highest bits. At 4 bits, pixel 3 starts at bit
                // 12, so it is the low half of byte 1, with a shift of 0.
                words[x] = uint8_t((line[bit >> 3] >> (8 - widen - int(bit & 7))) & mask);
            }
            line = words.data();
        }
        uint32_t stored = 0;
        // Rows are packed one at a time, and stored tells how much of the buffer to write.
        encoder.Encode(line, packed.data(), uint32_t(w), stored);
        s.WriteBuffer(packed.data(), stored);
        ProgressArea.Top += 1;
        ProgressArea.Bottom += 1;
    }
    progressEnd();
}

}  // namespace orv
