/*
 * Recognises PCX pictures and decodes them into a bitmap. ReadProperties turns the 128-byte header
 * into header_, from which LoadFromStream sets up the colour converter, picks pixel format and
 * palette, and then decodes row by row. The header is read twice, the second time for fields such
 * as version and row length, so the stream goes back to StartPosition in between. The checks on
 * form, size and data length come before the bitmap is made. The data is taken to run to the end
 * of the stream, less a trailing palette block.
 */
#include "imaging/NVPcx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/NVFormatCodecs.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* PcxWord = "PCX or SCR";
constexpr const char* PcxColorWord = "PCX";  // also for data that ends early
// One marker byte and 256 colours of 3 bytes: 1 + 768.
constexpr int64_t PaletteBlock = 769;

// The four bounds are inclusive, and BytesPerLine is the length of one plane's row, not of all
// planes together. Palette16 points into the buffer given to parse, so that buffer must outlive
// the struct.
struct PcxHeader {
    uint8_t Identifier, Version, Encoding, BitsPerPixel;
    int XMin, YMin, XMax, YMax;
    int HRes, VRes;
    const uint8_t* Palette16;
    uint8_t Planes;
    unsigned BytesPerLine;
    unsigned PaletteType;
};

// Words are stored low byte first: the bytes 0x7F 0x02 give 0x027F, which is 639.
PcxHeader parse(const uint8_t* b) {
    auto w = [b](int at) { return unsigned(b[at] | b[at + 1] << 8); };
    return PcxHeader{b[0],    b[1],       b[2],    b[3],   int(w(4)), int(w(6)), int(w(8)), int(w(10)),
                     int(w(12)), int(w(14)), b + 16, b[65], w(66),     w(68)};
}

// The standard 16 colours of a 4-bit picture.
const std::vector<TColor>& standardColors() {
    static const std::vector<TColor> c = {clBlack, RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                          RGB(0, 0, 128), RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                          RGB(192, 192, 192), RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0),
                                          RGB(0, 0, 255),   RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    return c;
}

// Four planes of 1 bit into 4-bit pixels, plane 0 the lowest bit.
void combinePlanes(const uint8_t* row, size_t planeBytes, uint8_t* line, int width) {
    const uint8_t* p0 = row;
    const uint8_t* p1 = row + planeBytes;
    const uint8_t* p2 = row + 2 * planeBytes;
    const uint8_t* p3 = row + 3 * planeBytes;
    for (int x = 0; x < width; ++x) {
        const size_t byte = size_t(x) >> 3;
        // The leftmost pixel is the top bit. For x = 9 that means byte 1, bit 6; if it is set in
        // planes 0 and 2, v is 5 and goes into the low half of line[4].
        const int bit = 7 - (x & 7);
        const unsigned v = ((p0[byte] >> bit) & 1) | ((p1[byte] >> bit) & 1) << 1 | ((p2[byte] >> bit) & 1) << 2 |
                           ((p3[byte] >> bit) & 1) << 3;
        uint8_t& t = line[x >> 1];
        // Even pixels take the high half of the byte, odd ones the low half, and each write keeps
        // its neighbour's half.
        t = (x & 1) ? uint8_t((t & 0xF0) | v) : uint8_t((t & 0x0F) | v << 4);
    }
}

}  // namespace

const TGraphicClass& TPCXGraphic::ClassRef() {
    static const TGraphicClass c{"TPCXGraphic", nullptr, [] { return std::make_unique<TPCXGraphic>(); }};
    return c;
}

bool TPCXGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 128) return false;
    uint8_t b[128];
    const bool read = s.Read(b, 128) == 128;
    // Put back before the result is looked at, so a short read also leaves the position as it was.
    s.SetPosition(at);
    if (!read) return false;
    return (b[0] == 10 || b[0] == 12) && (b[1] == 0 || b[1] == 2 || b[1] == 3 || b[1] == 5) && b[2] <= 1;
}

bool TPCXGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t b[128];
    s.ReadBuffer(b, 128);
    const PcxHeader h = parse(b);
    if (h.Identifier != 10 && h.Identifier != 205) return false;
    // A maximum below its minimum gives no size at all (0).
    header_.Width = h.XMax >= h.XMin ? uint32_t(h.XMax - h.XMin + 1) : 0;
    // Both bounds belong to the picture: rows 0 to 479 make 480.
    header_.Height = h.YMax >= h.YMin ? uint32_t(h.YMax - h.YMin + 1) : 0;
    header_.SamplesPerPixel = h.Planes;
    header_.BitsPerSample = h.BitsPerPixel;
    header_.BitsPerPixel = uint8_t(h.BitsPerPixel * h.Planes);
    // Depth is counted over all planes: 3 planes of 8 bits make 24 and count as RGB, 4 planes of 1
    // bit make 4 and stay indexed.
    header_.ColorLayout = header_.BitsPerPixel > 8 ? TColorLayout::csRGB : TColorLayout::csIndexed;
    header_.Compression = h.Encoding == 1 ? TImageCompression::ctRLE : TImageCompression::ctNone;
    header_.XResolution = float(h.HRes);
    header_.YResolution = float(h.VRes);
    return true;
}

void TPCXGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {PcxWord});
        s.SetPosition(StartPosition);
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Preparing);

        uint8_t hb[128];
        s.ReadBuffer(hb, 128);
        const PcxHeader h = parse(hb);
        const int64_t dataStart = s.Position();
        int64_t dataSize = s.Size() - dataStart;

        TColorManager& cm = *converter_;
        const bool indexed = header_.ColorLayout == TColorLayout::csIndexed;
        cm.SetSourceScheme(header_.ColorLayout);
        cm.SetSourceBitsPerSample(header_.BitsPerSample);
        cm.SetSourceSamplesPerPixel(header_.SamplesPerPixel);
        cm.SetTargetScheme(indexed ? TColorLayout::csIndexed : TColorLayout::csBGR);
        // A pixel of 2 bits is widened to 4 in the bitmap; other depths keep their bits per
        // sample.
        cm.SetTargetBitsPerSample(header_.BitsPerPixel == 2 ? 4 : header_.BitsPerSample);
        cm.SetTargetSamplesPerPixel(header_.SamplesPerPixel);

        // The forms a bitmap can hold; every other combination of planes
        // and depths is refused rather than converted on a guess.
        const unsigned planes = h.Planes, bits = h.BitsPerPixel;
        const bool fourPlanes = planes == 4 && bits == 1;
        const bool known = (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) || fourPlanes ||
                           (planes == 3 && bits == 8);
        if (!known) RaiseGraphicErrorFmt(InvalidColorFormat, {PcxColorWord});
        // Relies on the check above: with other combinations still possible, a pfCustom result
        // could not be read as four planes of 1 bit.
        TPixelFormat pf = cm.GetPixelFormat(1);
        if (pf == TPixelFormat::pfCustom) pf = TPixelFormat::pf4bit;  // four planes of 1 bit

        // One plane's depth is passed, not the whole pixel's, because RowBytes is compared with
        // BytesPerLine, which is also per plane.
        const TImageSize size = CheckImageSize(header_.Width, header_.Height, bits, PcxWord);
        // Each plane of a row must hold the row's pixels.
        if (h.BytesPerLine < size.RowBytes) RaiseGraphicErrorFmt(InvalidFormat, {PcxWord});
        const size_t rowLength = size_t(planes) * h.BytesPerLine;
        const uint64_t decodedSize = uint64_t(rowLength) * uint64_t(size.Height);

        // The 256-colour palette block at the end, when its marker is there.
        std::vector<TColor> palette;
        bool paletteBlock = false;
        // The size test keeps the block from reaching back into the header. The block comes off
        // dataSize so that its colours are not decoded as pixels, and the stream returns to
        // dataStart whether or not the marker was there.
        if (pf == TPixelFormat::pf8bit && dataSize >= PaletteBlock) {
            uint8_t block[PaletteBlock];
            s.SetPosition(s.Size() - PaletteBlock);
            s.ReadBuffer(block, PaletteBlock);
            if (block[0] == 12) {
                paletteBlock = true;
                dataSize -= PaletteBlock;
                palette = cm.MakeColorPalette({block + 1}, 0, 256, false);
            }
            s.SetPosition(dataStart);
        }
        // The order matters: version 3 brings the standard colours whatever the palette type says,
        // then type 2 means grey, and only then does a 4-bit picture use the 16 colours of the
        // header. An 8-bit picture that fits none of these leaves the palette empty, and
        // SetPalette is not called.
        if (!paletteBlock) {
            if (pf == TPixelFormat::pf1bit) {
                palette = cm.MakeGrayPalette(false);
            } else if (pf == TPixelFormat::pf4bit || pf == TPixelFormat::pf8bit) {
                if (h.Version == 3)
                    palette = standardColors();
                else if (h.PaletteType == 2)
                    palette = cm.MakeGrayPalette(false);
                else if (pf == TPixelFormat::pf4bit)
                    palette = cm.MakeColorPalette({h.Palette16}, 0, 16, false);
            }
        }

        // A file that cannot hold the picture is refused before anything
        // the size of the picture is made: raw data must be whole, and a
        // run gives at most 63 bytes for 2.
        const bool rle = header_.Compression == TImageCompression::ctRLE;
        if (!rle && uint64_t(dataSize) < decodedSize) RaiseGraphicErrorFmt(StreamReadError, {PcxColorWord});
        // Multiplied out to avoid rounding. A 640 by 480 picture in three planes of 640 bytes
        // decodes to 921600 bytes, so 29257 bytes of runs are refused and 29258 pass.
        if (rle && uint64_t(dataSize) * 63 < decodedSize * 2) RaiseGraphicErrorFmt(StreamReadError, {PcxColorWord});

        makeBitmap(pf, size.Width, size.Height);
        if (!palette.empty()) bitmap_.SetPalette(palette);

        progressEnd();
        progressStart(Transfering);

        // Rows are decoded one at a time from the data read in pieces; a
        // run may go on into the next row. Rows the data leaves out stay
        // blank.
        constexpr size_t Piece = 256 * 1024;
        std::vector<uint8_t> row(rowLength);
        std::vector<uint8_t> piece(rle ? Piece : 0);
        // Starting with at equal to pieceEnd makes the first pass find nothing to decode and fetch
        // a piece.
        const uint8_t* at = piece.data();
        const uint8_t* pieceEnd = at;
        int64_t dataLeft = dataSize;
        // Lives outside the row loop, as do at and pieceEnd, so that a run or piece left
        // unfinished by one row carries on in the next.
        TPCXRLEDecoder decoder;
        const size_t planeBytes = h.BytesPerLine;
        for (int y = 0; y < size.Height; ++y) {
            size_t got = 0;
            if (!rle) {
                got = size_t(s.Read(row.data(), int64_t(std::min<uint64_t>(rowLength, uint64_t(dataLeft)))));
                dataLeft -= int64_t(got);
            } else {
                // Ends when the row is full, when the data is used up, or when the stream gives no
                // more; in the last two cases got may fall short of rowLength.
                for (;;) {
                    got += decoder.DecodePiece(at, pieceEnd, row.data() + got, rowLength - got);
                    if (got == rowLength || dataLeft <= 0) break;
                    // The piece is used up: the next one.
                    const int64_t n = s.Read(piece.data(), std::min<int64_t>(int64_t(Piece), dataLeft));
                    if (n <= 0) break;
                    dataLeft -= n;
                    at = piece.data();
                    pieceEnd = at + n;
                }
            }
            if (got < rowLength) {
                // With no bytes at all the row is left untouched. A partly filled row is padded
                // with zeros, since the buffer still holds the row before, then drawn as the last
                // one.
                if (got == 0) break;
                std::fill(row.begin() + std::ptrdiff_t(got), row.end(), 0);
            }
            uint8_t* line = bitmap_.ScanLine(y);
            if (fourPlanes)
                combinePlanes(row.data(), planeBytes, line, size.Width);
            else if (pf == TPixelFormat::pf24bit)
                cm.ConvertRow({row.data(), row.data() + planeBytes, row.data() + 2 * planeBytes}, line,
                              uint32_t(size.Width), 255);
            else
                cm.ConvertRow({row.data()}, line, uint32_t(size.Width), 255);
            progressRow(uint64_t(y) + 1, uint64_t(size.Height));
            if (got < rowLength) break;
        }
        progressEnd();
    });
}

}  // namespace orv
