/*
 * Loads a 32-byte header, 768 palette bytes and then bare rows of one byte per pixel.
 * CanLoadStream only peeks at the header, while LoadFromStream has ReadProperties fill header_,
 * goes back to StartPosition and reads the same 32 bytes again. The checks on size and remaining
 * bytes come before the bitmap is made.
 */
#include "imaging/NVAutodesk.h"

#include <vector>

namespace orv {

using namespace NVFormats;

namespace {
constexpr const char* AutodeskWord = "Autodesk";
constexpr unsigned Magic = 0x9119;
}  // namespace

const TGraphicClass& TAutodeskGraphic::ClassRef() {
    static const TGraphicClass c{"TAutodeskGraphic", nullptr, [] { return std::make_unique<TAutodeskGraphic>(); }};
    return c;
}

bool TAutodeskGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 32) return false;
    uint8_t h[32];
    const bool read = s.Read(h, 32) == 32;
    s.SetPosition(at);
    return read && GetLE16(h) == Magic && h[10] == 8 && h[11] == 0;
}

bool TAutodeskGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t m[2];
    s.ReadBuffer(m, 2);
    if (GetLE16(m) != Magic) return false;
    // These 30 bytes follow the magic, so indexes are two lower than in the 32-byte arrays of the
    // other methods: h + 2 here is byte 4 of the picture.
    uint8_t h[30];
    s.ReadBuffer(h, 30);
    header_.ColorLayout = TColorLayout::csIndexed;
    header_.Width = GetLE16(h);
    header_.Height = GetLE16(h + 2);
    header_.BitsPerSample = 8;
    header_.SamplesPerPixel = 1;
    header_.BitsPerPixel = 8;
    header_.Compression = TImageCompression::ctNone;
    return true;
}

void TAutodeskGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {AutodeskWord});
        s.SetPosition(StartPosition);
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Transfering);
        uint8_t h[32];
        s.ReadBuffer(h, 32);
        // Only the form the header check admits: 8-bit, uncompressed.
        if (h[10] != 8 || h[11] != 0) RaiseGraphicErrorFmt(InvalidFormat, {AutodeskWord});
        const TImageSize size = CheckImageSize(header_.Width, header_.Height, 8, AutodeskWord);
        // A file cut short is refused here, before makeBitmap reserves memory for the pixels.
        RequireBytes(s, 768 + size.ImageBytes, AutodeskWord);
        uint8_t pal[768];
        s.ReadBuffer(pal, 768);
        std::vector<TColor> palette(256);
        // A byte above 63 loses its upper bits in the cast: 64 * 4 = 256 is stored as 0.
        for (size_t i = 0; i < 256; ++i)  // 6-bit levels: 63 is 252
            palette[i] = RGB(uint8_t(pal[3 * i] * 4), uint8_t(pal[3 * i + 1] * 4), uint8_t(pal[3 * i + 2] * 4));
        makeBitmap(TPixelFormat::pf8bit, size.Width, size.Height);
        bitmap_.SetPalette(palette);
        for (int y = 0; y < size.Height; ++y) {
            s.ReadBuffer(bitmap_.ScanLine(y), size.Width);
            progressRow(uint64_t(y) + 1, uint64_t(size.Height));
        }
        progressEnd();
    });
}

}  // namespace orv
