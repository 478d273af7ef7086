/*
 * Decodes Paint Shop Pro pictures by walking a chain of length-prefixed blocks. ReadProperties
 * checks the signature, fills header_ from the first block and leaves the stream at the next one,
 * so LoadFromStream must call it before walking the rest. The walk takes the palette from one
 * block and the pixels from the first raster layer of the layer bank, whose channels are unpacked
 * into separate planes and merged row by row through converter_. Block headers give absolute end
 * positions, and the reader jumps to these instead of trusting how much a decoder consumed.
 */
#include "imaging/NVPsp.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/Exceptions.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* PspWord = "PSP";
// Compared over its 25 characters without regard to case; the major version is read at byte 32,
// behind the bytes in between.
constexpr const char* Signature = "Paint Shop Pro Image File";

enum BlockId : uint16_t { bkImageAttributes = 0, bkPalette = 2, bkLayerBank = 3, bkLayer = 4 };

// Numbers are put together from single bytes, low byte first, so the result does not depend on the
// host's byte order.
uint16_t le16(TStream& s) {
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    return uint16_t(b[0] | b[1] << 8);
}
uint32_t le32(TStream& s) {
    uint8_t b[4];
    s.ReadBuffer(b, 4);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// One block header as read from the stream. Marker is compared by its first character, '~', to
// tell a real block from stray data.
struct Block {
    char Marker[4] = {};
    uint16_t Id = 0;
    int64_t End = 0;  // where the next block begins
};

// A block header; false when the stream holds none.
bool readBlockHeader(TStream& s, uint32_t version, Block& b) {
    // Version 3 headers have one more length field: 4 + 2 + 4 + 4 = 14 bytes, against 4 + 2 + 4 =
    // 10 later.
    const int64_t size = version == 3 ? 14 : 10;
    if (BytesLeft(s) < size) return false;
    s.ReadBuffer(b.Marker, 4);
    b.Id = le16(s);
    if (version == 3) le32(s);  // initial data length
    const uint32_t total = le32(s);
    // The total length counts from behind the header, so End is taken after the last header field
    // is read. With the position at 100 and a total of 50, the next block begins at 150.
    b.End = s.Position() + int64_t(total);
    return true;
}

// Skips the chunk length that opens a block's content after version 3;
// returns where that chunk ends (the position itself for version 3).
int64_t chunkStart(TStream& s, uint32_t version) {
    // The chunk length includes its own four bytes, so the start is noted before le32 moves the
    // stream. A length of 20 read at position 100 gives 120.
    const int64_t at = s.Position();
    if (version == 3) return at;
    return at + int64_t(le32(s));
}

bool isSignature(const uint8_t* b) {
    // The casts to uint8_t matter: tolower is undefined for negative values, which a plain char
    // above 127 could give.
    for (int i = 0; i < 25; ++i)
        if (std::tolower(b[i]) != std::tolower(uint8_t(Signature[i]))) return false;
    return true;
}

}  // namespace

const TGraphicClass& TPSPGraphic::ClassRef() {
    // Built once, on the first call, so the returned reference stays valid. The lambda makes a new
    // graphic at each use.
    static const TGraphicClass c{"TPSPGraphic", nullptr, [] { return std::make_unique<TPSPGraphic>(); }};
    return c;
}

bool TPSPGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 36) return false;
    uint8_t b[36];
    const bool read = s.Read(b, 36) == 36;
    // The position goes back before the verdict, so a refused stream is left where it was too.
    s.SetPosition(at);
    return read && isSignature(b) && unsigned(b[32] | b[33] << 8) >= 3;
}

bool TPSPGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t h[36];
    s.ReadBuffer(h, 36);
    const uint32_t major = uint32_t(h[32] | h[33] << 8);
    // Same test as CanLoadStream, repeated because a caller may load without asking first.
    if (!isSignature(h) || major < 3) return false;
    header_.FormatVersion = major;
    Block b;
    if (!readBlockHeader(s, major, b)) return false;
    // Steps over the chunk length that newer versions put before the attributes; the field offsets
    // below then hold for both layouts.
    if (major > 3) le32(s);
    uint8_t a[42];
    s.ReadBuffer(a, 42);
    // Attributes may run on behind the 42 bytes used here; going to End puts the stream on the
    // next block header, where LoadFromStream continues.
    s.SetPosition(b.End);
    auto u16 = [&](int i) { return unsigned(a[i] | a[i + 1] << 8); };
    auto u32 = [&](int i) { return uint32_t(a[i]) | uint32_t(a[i + 1]) << 8 | uint32_t(a[i + 2]) << 16 | uint32_t(a[i + 3]) << 24; };
    double resolution;
    // Copied instead of cast, since a + 8 need not be aligned for a double. The bytes are taken in
    // the host's order.
    std::memcpy(&resolution, a + 8, 8);
    const unsigned depth = u16(19);
    header_.Width = u32(0);
    header_.Height = u32(4);
    // 24 bits is stored as three samples of 8; any other depth becomes one sample of that size.
    // LoadFromStream turns this back into a depth.
    if (depth == 24) {
        header_.BitsPerSample = 8;
        header_.SamplesPerPixel = 3;
        header_.ColorLayout = TColorLayout::csRGB;
    } else {
        // Capped before the narrowing cast, so that a depth of 256 becomes 255 and is refused
        // later instead of wrapping to 0.
        header_.BitsPerSample = uint8_t(std::min(depth, 255u));
        header_.SamplesPerPixel = 1;
        // A non-zero byte 27 marks a grey picture, which gets a made palette; otherwise the pixels
        // index the palette from the file.
        header_.ColorLayout = a[27] ? TColorLayout::csG : TColorLayout::csIndexed;
    }
    header_.BitsPerPixel = uint8_t(std::min(header_.BitsPerSample * header_.SamplesPerPixel, 255));
    switch (u16(17)) {
    case 0: header_.Compression = TImageCompression::ctNone; break;
    case 1: header_.Compression = TImageCompression::ctRLE; break;
    case 2: header_.Compression = TImageCompression::ctLZ77; break;
    case 3: header_.Compression = TImageCompression::ctJPEG; break;
    default: header_.Compression = TImageCompression::ctUnknown; break;
    }
    // The self-comparison fails for NaN, and the range test drops infinities and absurd values
    // before the cast to float.
    const bool finite = resolution == resolution && resolution > -1e9 && resolution < 1e9;
    // Unit 2 is per centimetre and is turned into per inch: 100 becomes 254. An unusable value is
    // reported as 0.
    header_.XResolution = finite ? float(a[16] == 2 ? resolution * 2.54 : resolution) : 0.0f;
    header_.YResolution = header_.XResolution;
    return true;
}

void TPSPGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        using L = TColorLayout;
        using C = TImageCompression;
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {PspWord});
        const TImageProperties& p = header_;
        const uint32_t version = p.FormatVersion;
        ProgressArea = Rect(0, 0, int(p.Width), 1);
        progressStart(Preparing);

        // Undoes the split made by ReadProperties: three samples mean 24 bits, otherwise the
        // sample size is the depth.
        const unsigned depth = p.SamplesPerPixel == 3 ? 24 : p.BitsPerSample;
        size_t rowLength = 0;
        // Bytes in one row of one plane, rounded up to whole bytes: 10 pixels take 2 bytes at 1
        // bit, 5 pixels take 3 at 4 bits. A 24-bit picture has one byte per pixel in each of its
        // planes.
        switch (depth) {
        case 1: rowLength = (size_t(p.Width) + 7) / 8; break;
        case 4: rowLength = (size_t(p.Width) + 1) / 2; break;
        case 8:
        case 24: rowLength = p.Width; break;
        default: RaiseGraphicErrorFmt(InvalidColorFormat, {PspWord});
        }
        if (p.Compression != C::ctNone && p.Compression != C::ctRLE && p.Compression != C::ctLZ77)
            RaiseGraphicErrorFmt(NotSupported, {"The compression scheme is", PspWord});
        const TImageSize size = CheckImageSize(p.Width, p.Height, depth == 24 ? 8 : depth, PspWord);
        const size_t planeSize = rowLength * size_t(size.Height);
        // Each plane comes from the file: at most 127 bytes for 2 run-length
        // bytes, 1032 for one deflated byte.
        const uint64_t ratio = p.Compression == C::ctLZ77 ? 1032 : p.Compression == C::ctRLE ? 64 : 1;
        // Refuses a header whose size the remaining bytes could not produce, before memory is
        // spent on it. A plane of 10000 bytes needs at least 157 bytes left when run-length coded
        // and 10 when deflated.
        if (uint64_t(BytesLeft(s)) * ratio < planeSize) RaiseGraphicErrorFmt(StreamReadError, {PspWord});

        TColorManager& cm = *converter_;
        cm.SetSourceOptions(0);
        cm.SetSourceBitsPerSample(p.BitsPerSample);
        // Source and target depth are equal, so the samples keep their size; for colour, the
        // conversion merges the planes and reorders them to BGR.
        cm.SetTargetBitsPerSample(p.BitsPerSample);
        cm.SetSourceSamplesPerPixel(p.SamplesPerPixel);
        cm.SetTargetSamplesPerPixel(p.SamplesPerPixel);
        cm.SetSourceScheme(p.ColorLayout);
        cm.SetTargetScheme(p.ColorLayout == L::csRGB ? L::csBGR : p.ColorLayout);
        // The bitmap exists before the blocks are walked because the palette block may come ahead
        // of the layers and is set on it directly.
        makeBitmap(cm.GetPixelFormat(1), size.Width, size.Height);
        if (p.ColorLayout == L::csG) bitmap_.SetPalette(cm.MakeGrayPalette(false));
        progressEnd();

        Block block;
        // Stops at the end of the data or at the first header without the '~' marker.
        while (readBlockHeader(s, version, block) && block.Marker[0] == '~') {
            if (block.Id == bkPalette) {
                chunkStart(s, version);
                // Capped at 256 entries of four bytes, which bounds the allocation whatever count
                // the file states. Entries past that are skipped by the jump to block.End.
                const uint32_t count = std::min<uint32_t>(le32(s), 256);
                RequireBytes(s, uint64_t(count) * 4, PspWord);
                std::vector<uint8_t> entries(size_t(count) * 4);
                s.ReadBuffer(entries.data(), int64_t(entries.size()));
                if (p.ColorLayout == L::csIndexed)
                    bitmap_.SetPalette(cm.MakeColorPalette({entries.data()}, 1, count, true));
            } else if (block.Id == bkLayerBank) {
                progressStart(LoadingData);
                chunkStart(s, version);
                Block layer;
                bool shown = false;
                // Goes through the layers until one has been shown. A block of another kind ends
                // the search, as does the end of the bank.
                while (!shown && s.Position() < block.End && readBlockHeader(s, version, layer) && layer.Id == bkLayer) {
                    // Name and information; the type is the information's first byte.
                    uint8_t type = 0;
                    int64_t infoEnd = 0;
                    // Version 3 has fixed sizes, 256 bytes of name and 115 of information. Later
                    // versions store the name's length and then the type, inside a chunk whose end
                    // is kept in infoEnd.
                    if (version == 3) {
                        s.Seek(256, TSeekOrigin::soCurrent);
                        uint8_t info[115];
                        s.ReadBuffer(info, 115);
                        type = info[0];
                        infoEnd = s.Position();
                    } else {
                        infoEnd = chunkStart(s, version);
                        const uint16_t nameLength = le16(s);
                        s.Seek(nameLength, TSeekOrigin::soCurrent);
                        s.ReadBuffer(&type, 1);
                    }
                    // Version 3 accepts type 0 alone, later versions types 0 and 1.
                    if (version == 3 ? type != 0 : type >= 2) {  // not a raster layer
                        s.SetPosition(layer.End);
                        continue;
                    }
                    // Skips the information not read above; for version 3 the stream is already
                    // there.
                    s.SetPosition(infoEnd);
                    const int64_t bitmapInfoEnd = chunkStart(s, version);
                    le16(s);  // bitmap count
                    const uint16_t channels = le16(s);
                    // Version 3 has no chunk length here, so its first channel header follows the
                    // two counts directly and the position must stay.
                    if (version > 3) s.SetPosition(bitmapInfoEnd);
                    const bool alpha = p.ColorLayout == L::csRGB && channels > 3;
                    // The channel count is known only now, so a colour layer with more than three
                    // channels switches the converter to four samples and replaces the 24-bit
                    // bitmap by a 32-bit one.
                    if (alpha) {
                        cm.SetSourceScheme(L::csRGBA);
                        cm.SetTargetScheme(L::csBGRA);
                        cm.SetSourceSamplesPerPixel(4);
                        cm.SetTargetSamplesPerPixel(4);
                        makeBitmap(TPixelFormat::pf32bit, size.Width, size.Height);
                    }
                    // The planes by channel type: composite, red, green, blue.
                    std::vector<uint8_t> planes[4];
                    for (uint16_t c = 0; c < channels; ++c) {
                        Block channel;
                        if (!readBlockHeader(s, version, channel)) RaiseGraphicErrorFmt(StreamReadError, {PspWord});
                        // Holds the end of the channel's information chunk, where the packed data
                        // starts in versions after 3.
                        const int64_t infoAt = chunkStart(s, version);
                        const uint32_t packed = le32(s);
                        le32(s);  // the stored length: the plane's size is the picture's
                        le16(s);  // bitmap type
                        const uint16_t channelType = le16(s);
                        if (version > 3) s.SetPosition(infoAt);
                        if (channelType > 3) {
                            s.SetPosition(channel.End);
                            continue;
                        }
                        std::vector<uint8_t>& plane = planes[channelType];
                        // Zeroed first, so data that ends early leaves zeros in the rest of the
                        // plane. If a channel type occurs twice, the later one wins.
                        plane.assign(planeSize, 0);
                        // The stated length is cut to what the stream still holds, so a wrong
                        // value cannot cause a huge allocation.
                        const size_t n = size_t(std::min<int64_t>(packed, BytesLeft(s)));
                        std::vector<uint8_t> data(n);
                        const int64_t got = s.Read(data.data(), int64_t(n));
                        const uint8_t* src = data.data();
                        uint8_t* dst = plane.data();
                        const int32_t in = int32_t(std::min<int64_t>(got, INT32_MAX));
                        if (p.Compression == C::ctRLE) {
                            TPSPRLEDecoder().Decode(src, dst, in, int32_t(planeSize));
                        } else if (p.Compression == C::ctLZ77) {
                            // Each channel is a deflate stream of its own, so each gets a new
                            // decoder, started and finished around one call.
                            TLZ77Decoder z(Z_FINISH, false);
                            z.StartDecoding();
                            z.Decode(src, dst, in, int32_t(planeSize));
                            z.FinishDecoding();
                        } else if (got > 0) {
                            std::memcpy(dst, src, std::min<size_t>(size_t(got), planeSize));
                        }
                        // Goes to the next channel header however many packed bytes were read or
                        // used.
                        s.SetPosition(channel.End);
                    }
                    // Every plane the conversion reads must be there.
                    const bool colour = p.ColorLayout == L::csRGB;
                    // Colour needs planes 1 to 3. Plane 0 holds the pixels of indexed and grey
                    // pictures, and the alpha of a four-channel layer.
                    if ((colour && (planes[1].empty() || planes[2].empty() || planes[3].empty())) ||
                        ((!colour || alpha) && planes[0].empty()))
                        RaiseGraphicErrorFmt(InvalidColorFormat, {PspWord});
                    progressEnd();
                    progressStart(Transfering);
                    for (int y = 0; y < size.Height; ++y) {
                        // Planes are packed without gaps, so row y begins at y * rowLength in each
                        // of them.
                        const size_t at = size_t(y) * rowLength;
                        uint8_t* line = bitmap_.ScanLine(y);
                        if (!colour)
                            cm.ConvertRow({planes[0].data() + at}, line, uint32_t(size.Width), 255);
                        else if (alpha)
                            cm.ConvertRow({planes[1].data() + at, planes[2].data() + at, planes[3].data() + at,
                                           planes[0].data() + at},
                                          line, uint32_t(size.Width), 255);
                        else
                            cm.ConvertRow({planes[1].data() + at, planes[2].data() + at, planes[3].data() + at}, line,
                                          uint32_t(size.Width), 255);
                        progressRow(uint64_t(y) + 1, uint64_t(size.Height));
                    }
                    shown = true;
                }
                // Closes the phase still open: the transfer if a layer was shown, the loading
                // phase if none was found.
                progressEnd();
            }
            // Also steps over blocks of no interest here, and over the layers behind the one
            // shown.
            s.SetPosition(block.End);
        }
    });
}

}  // namespace orv
