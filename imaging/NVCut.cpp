/*
 * Decodes run-length rows into an 8-bit bitmap whose colours come from a separate file.
 * LoadFromFile sets PaletteSource before it hands over to the base class, because LoadFromStream
 * looks there for the palette and falls back to a grey ramp. The stream load checks the size
 * against the bytes left before it allocates the pixels.
 */
#include "imaging/NVCut.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* CutWord = "CUT";

// Highest index + 1 entries of three 16-bit values from byte 40, in blocks
// of 512 bytes no entry crosses; held to the 256 a palette has.
std::vector<TColor> readPalette(const std::string& path) {
    TFileStream f(path, TFileMode::fmOpenRead);
    // At most 1 MiB is read; 256 entries with their block gaps need less than 2 KB.
    std::vector<uint8_t> data(size_t(std::min<int64_t>(f.Size(), 1 << 20)));
    f.ReadBuffer(data.data(), int64_t(data.size()));
    if (data.size() < 40) RaiseGraphicErrorFmt(InvalidPalette, {CutWord});
    // Bytes 12 and 13 hold the highest index, low byte first: 15 means 16 entries. The rest of the
    // palette stays black.
    const size_t count = std::min<size_t>(size_t(data[12] | data[13] << 8) + 1, 256);
    std::vector<TColor> pal(256, clBlack);
    size_t at = 40;
    for (size_t i = 0; i < count; ++i) {
        // An entry takes 6 bytes, so 506 is the last start that fits a block. After 78 entries at
        // is 508, and the next entry moves to 512.
        if (at % 512 > 506) at = (at / 512 + 1) * 512;
        if (at + 6 > data.size()) RaiseGraphicErrorFmt(InvalidPalette, {CutWord});
        // Takes the low byte of each 16-bit value.
        pal[i] = RGB(data[at], data[at + 2], data[at + 4]);
        at += 6;
    }
    return pal;
}

}  // namespace

const TGraphicClass& TCUTGraphic::ClassRef() {
    static const TGraphicClass c{"TCUTGraphic", nullptr, [] { return std::make_unique<TCUTGraphic>(); }};
    return c;
}

void TCUTGraphic::LoadFromFile(const std::string& fileName) {
    PaletteSource = ChangeFileExt(fileName, ".pal");
    TNVFormatGraphic::LoadFromFile(fileName);
}

bool TCUTGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t h[4];
    s.ReadBuffer(h, 4);
    header_.Width = unsigned(h[0] | h[1] << 8);
    header_.Height = unsigned(h[2] | h[3] << 8);
    header_.ColorLayout = TColorLayout::csIndexed;
    header_.BitsPerSample = 8;
    header_.SamplesPerPixel = 1;
    header_.BitsPerPixel = 8;
    header_.Compression = TImageCompression::ctRLE;
    return true;
}

void TCUTGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        ReadProperties(s, 0);
        // The pixel data start after six bytes, two more than ReadProperties reads.
        s.SetPosition(StartPosition + 6);
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Transfering);
        const TImageSize size = CheckImageSize(header_.Width, header_.Height, 8, CutWord);
        // Every row takes at least its count and end bytes; a run gives at
        // most 127 pixels for two bytes.
        const uint64_t left = uint64_t(BytesLeft(s));
        // Rounds 63.5 pixels per byte up to 64: 1000 pixels need at least 16 bytes.
        if (left < uint64_t(size.Height) * 3 || left * 64 < size.ImageBytes)
            RaiseGraphicErrorFmt(StreamReadError, {CutWord});
        std::vector<TColor> palette;
        if (!PaletteSource.empty() && FileExists(PaletteSource)) {
            palette = readPalette(PaletteSource);
        } else {
            palette.resize(256);
            for (int i = 0; i < 256; ++i) palette[size_t(i)] = RGB(i, i, i);
        }
        std::vector<uint8_t> data(static_cast<size_t>(left));
        s.ReadBuffer(data.data(), int64_t(data.size()));
        makeBitmap(TPixelFormat::pf8bit, size.Width, size.Height);
        bitmap_.SetPalette(palette);
        TCUTRLEDecoder d;
        const uint8_t* src = data.data();
        const uint8_t* const end = src + data.size();
        // Decode moves src on from row to row. Data that end early stop the loop without an error,
        // and the remaining rows are not decoded.
        for (int y = 0; y < size.Height && src < end; ++y) {
            uint8_t* line = bitmap_.ScanLine(y);
            d.Decode(src, line, int32_t(std::min<size_t>(size_t(end - src), INT32_MAX)), size.Width);
            progressRow(uint64_t(y) + 1, uint64_t(size.Height));
        }
        progressEnd();
    });
}

}  // namespace orv
