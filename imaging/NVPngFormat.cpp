/*
 * Reads a PNG stream into a bitmap. A chunk reader holds one current chunk header and either loads
 * that chunk's data with a CRC check or skips it. Loading first reads the image properties, then
 * goes back to just after the signature and handles the chunks in file order, so palette, gamma,
 * background and transparency gathered on the way are ready when the first IDAT arrives. From
 * there each row passes through inflate, filter removal and colour conversion into a bitmap scan
 * line. The chunk header and buffer, the inflater and the converter are shared state, so the order
 * of calls matters throughout.
 */
#include "imaging/NVPngFormat.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/Exceptions.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* PngWord = "PNG";
const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};


// One interlace pass: its first row and column and the steps between them. Mask marks the pass's
// columns within each group of eight, highest bit leftmost: 136 is 10001000, columns 0 and 4,
// which matches Column 0 with ColumnStep 4.
struct Pass {
    uint32_t Row, RowStep, Column, ColumnStep;
    uint8_t Mask;
};
const Pass passes[7] = {{0, 8, 0, 8, 128}, {0, 8, 4, 8, 8},  {4, 8, 0, 4, 136}, {0, 4, 2, 4, 34},
                        {2, 4, 0, 2, 170}, {0, 2, 1, 2, 85}, {1, 2, 0, 1, 255}};

// Types 0 and 3 share the default with unknown types, so ReadProperties can fill the header for
// any type; PrepareConversion is where an unknown one is refused.
unsigned samplesOf(uint8_t colorType) {
    switch (colorType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1;
    }
}

}  // namespace

const TGraphicClass& TPNGGraphic::ClassRef() {
    static const TGraphicClass c{"TPNGGraphic", nullptr, [] { return std::make_unique<TPNGGraphic>(); }};
    return c;
}

TPNGGraphic::TPNGGraphic() = default;
TPNGGraphic::~TPNGGraphic() = default;

// Needs more than 8 bytes left, so a bare signature does not qualify. The position is put back
// before the comparison, which leaves the stream where it was for either answer.
bool TPNGGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 8) return false;
    uint8_t b[8];
    const bool read = s.Read(b, 8) == 8;
    s.SetPosition(at);
    return read && std::memcmp(b, signature, 8) == 0;
}

// ---- chunks ------------------------------------------------------------------

void TPNGGraphic::NextChunk() {
    // The stream must stand at the start of a chunk. Afterwards it stands at the chunk's data, and
    // the caller must use ReadCheckedData or skipChunk exactly once before calling again.
    uint8_t h[8];
    SourceStream->ReadBuffer(h, 8);
    chunkHeader_.ChunkLength = GetBE32(h);
    std::memcpy(chunkHeader_.ChunkType, h + 4, 4);
    // Lengths are limited to 2^31 - 1 and must fit the file, before anything
    // is made for them.
    if (chunkHeader_.ChunkLength > 0x7FFFFFFFu) RaiseGraphicErrorFmt(InvalidFormat, {PngWord});
    // The extra 4 bytes are the CRC that follows the data.
    RequireBytes(*SourceStream, uint64_t(chunkHeader_.ChunkLength) + 4, PngWord);
    // A PNG CRC covers the type and the data but not the length, so the sum starts here with the
    // type and ReadCheckedData carries it on.
    runningCRC_ = uint32_t(crc32(0, h + 4, 4));
}

// Replaces chunkData_, so pointers into the previous chunk's data must no longer be in use. Leaves
// the stream at the next chunk header, while chunkHeader_ still describes the chunk just read.
void TPNGGraphic::ReadCheckedData() {
    const uint32_t n = chunkHeader_.ChunkLength;
    chunkData_.resize(n);
    if (n) SourceStream->ReadBuffer(chunkData_.data(), n);
    uint8_t c[4];
    SourceStream->ReadBuffer(c, 4);
    runningCRC_ = uint32_t(crc32(runningCRC_, chunkData_.data(), n));
    if (runningCRC_ != GetBE32(c)) RaiseGraphicErrorFmt(CRCError, {PngWord});
}

// Passes over the data and its CRC without checking them. chunkHeader_ is unchanged, so callers
// can still ask ChunkIs about the skipped chunk.
void TPNGGraphic::skipChunk() { SourceStream->Seek(int64_t(chunkHeader_.ChunkLength) + 4, TSeekOrigin::soCurrent); }

// Setting bit 0x20 on both sides makes the comparison ignore letter case. The case bit of the
// first letter has its own meaning, which load tests separately.
bool TPNGGraphic::ChunkIs(const char* type) const {
    for (int i = 0; i < 4; ++i)
        if ((uint8_t(chunkHeader_.ChunkType[i]) | 0x20) != (uint8_t(type[i]) | 0x20)) return false;
    return true;
}

// ---- header ------------------------------------------------------------------

bool TPNGGraphic::ReadProperties(TStream& s, int imageIndex) {
    // Fills header_ from IHDR, then moves on through the stream; load has to reposition it
    // afterwards. Returns false for a wrong signature, a first chunk other than IHDR, a short IHDR
    // or a zero dimension. Bit depth and colour type are stored unjudged, since PrepareConversion
    // checks them.
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    SourceStream = &s;
    uint8_t b[8];
    if (s.Read(b, 8) != 8 || std::memcmp(b, signature, 8) != 0) return false;
    NextChunk();
    if (!ChunkIs("IHDR")) return false;
    header_.Flags |= ifMotorolaOrder;
    ReadCheckedData();
    if (chunkData_.size() < 13) return false;
    const uint8_t* d = chunkData_.data();
    header_.Width = GetBE32(d);
    header_.Height = GetBE32(d + 4);
    if (header_.Width == 0 || header_.Height == 0) return false;
    header_.BitsPerSample = d[8];
    const uint8_t colorType = d[9];
    header_.Compression = d[10] == 0 ? TImageCompression::ctLZ77 : TImageCompression::ctUnknown;
    header_.FilterMethod = d[11];
    header_.IsInterlaced = d[12] != 0;
    switch (colorType) {
    case 0: header_.ColorLayout = TColorLayout::csG; break;
    case 2: header_.ColorLayout = TColorLayout::csRGB; break;
    case 3: header_.ColorLayout = TColorLayout::csIndexed; break;
    case 4: header_.ColorLayout = TColorLayout::csGA; break;
    case 6: header_.ColorLayout = TColorLayout::csRGBA; break;
    default: header_.ColorLayout = TColorLayout::csUnknown; break;
    }
    header_.SamplesPerPixel = uint8_t(samplesOf(colorType));
    header_.BitsPerPixel = uint8_t(header_.SamplesPerPixel * header_.BitsPerSample);
    header_.AlphaPresent = colorType == 4 || colorType == 6;
    // Walks the chunks until gAMA or, failing that, IEND. The file stores gamma times 100000, so
    // 45455 becomes 0.45455.
    for (;;) {
        NextChunk();
        if (ChunkIs("gAMA")) {
            ReadCheckedData();
            if (chunkData_.size() >= 4) header_.StoredGamma = float(GetBE32(chunkData_.data())) / 100000.0f;
            break;
        }
        skipChunk();
        if (ChunkIs("IEND")) break;
    }
    return true;
}

// ---- conversion ------------------------------------------------------------------

size_t TPNGGraphic::PrepareConversion(uint8_t colorType, uint8_t depth) {
    // Sets up the converter and the bitmap's pixel format for one colour type and depth, and
    // raises for pairs the switch does not accept. The result is the byte distance to the left
    // neighbour that UndoFilter needs: 6 for 16-bit RGB, 1 for packed samples. Runs at PLTE for
    // indexed pictures, at tRNS for grey ones below 8 bits, otherwise at the start of readImage.
    TColorManager& cm = *converter_;
    using L = TColorLayout;
    TPixelFormat pf = TPixelFormat::pf24bit;
    size_t stride = 1;
    auto bad = [] { RaiseGraphicErrorFmt(InvalidColorFormat, {PngWord}); };
    switch (colorType) {
    case 0:
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) bad();
        cm.SetSourceScheme(L::csG);
        cm.SetSourceSamplesPerPixel(1);
        cm.SetSourceBitsPerSample(depth);
        cm.SetTargetScheme(L::csG);
        cm.SetTargetSamplesPerPixel(1);
        // The target has no 2-bit or 16-bit grey: 2 bits widen to 4, and 16 bits narrow to 8.
        cm.SetTargetBitsPerSample(depth == 2 ? 4 : depth == 16 ? 8 : depth);
        pf = cm.GetPixelFormat(1);
        stride = (depth + 7) / 8;
        break;
    case 2:
    case 6: {
        if (depth != 8 && depth != 16) bad();
        const bool alpha = colorType == 6;
        cm.SetSourceScheme(alpha ? L::csRGBA : L::csRGB);
        cm.SetSourceSamplesPerPixel(alpha ? 4 : 3);
        cm.SetSourceBitsPerSample(depth);
        cm.SetTargetScheme(alpha ? L::csBGRA : L::csBGR);
        cm.SetTargetSamplesPerPixel(alpha ? 4 : 3);
        cm.SetTargetBitsPerSample(8);
        pf = alpha ? TPixelFormat::pf32bit : TPixelFormat::pf24bit;
        stride = (alpha ? 4u : 3u) * depth / 8;
        break;
    }
    case 3:
        if (depth != 1 && depth != 2 && depth != 4 && depth != 8) bad();
        cm.SetSourceScheme(L::csIndexed);
        cm.SetSourceSamplesPerPixel(1);
        cm.SetSourceBitsPerSample(depth);
        cm.SetTargetScheme(L::csIndexed);
        cm.SetTargetSamplesPerPixel(1);
        cm.SetTargetBitsPerSample(depth == 2 ? 4 : depth);
        pf = cm.GetPixelFormat(1);
        stride = 1;
        break;
    case 4:
        if (depth != 8 && depth != 16) bad();
        cm.SetSourceScheme(L::csGA);
        cm.SetSourceSamplesPerPixel(2);
        cm.SetSourceBitsPerSample(depth);
        // Grey with alpha ends up as 8-bit indices into the grey ramp made below, so the target
        // has one sample where the source has two.
        cm.SetTargetScheme(L::csIndexed);
        cm.SetTargetSamplesPerPixel(1);
        cm.SetTargetBitsPerSample(8);
        pf = TPixelFormat::pf8bit;
        stride = 2u * depth / 8;
        break;
    default: bad();
    }
    bitmap_.SetPixelFormat(pf);
    if (colorType == 0 || colorType == 4) {
        // The grey ramp of the target's depth (a 2-bit picture shows at 4).
        TColorManager grey;
        grey.SetTargetBitsPerSample(colorType == 4 || depth >= 8 ? 8 : depth == 2 ? 4 : depth);
        grey.SetTargetSamplesPerPixel(1);
        palette_ = grey.MakeGrayPalette(false);
    }
    // Tells readImage and the tRNS branch that the format and any grey ramp already exist.
    prepared_ = true;
    return std::max<size_t>(stride, 1);
}

// Picks whichever of left (a), above (b) and upper left (c) is nearest to a + b - c. With a = 10,
// b = 20, c = 15 the estimate is 15 and c is returned. Ties must go to a, then b, as in the
// encoder, or the decoded bytes drift.
uint8_t TPNGGraphic::PaethPredict(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = std::abs(p - int(a)), pb = std::abs(p - int(b)), pc = std::abs(p - int(c));
    if (pa <= pb && pa <= pc) return a;
    if (pb <= pc) return b;
    return c;
}

// Restores a row in place, working left to right because types 1, 3 and 4 build on bytes of this
// row already restored. prev must be the restored row above, or zeros for the first row. Neither
// pointer includes the filter type byte. Sums wrap modulo 256.
void TPNGGraphic::UndoFilter(uint8_t filterType, uint8_t* line, const uint8_t* prev, size_t bpp, size_t count) {
    const size_t first = std::min(bpp, count);
    switch (filterType) {
    case 1:
        for (size_t i = bpp; i < count; ++i) line[i] = uint8_t(line[i] + line[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < count; ++i) line[i] = uint8_t(line[i] + prev[i]);
        break;
    case 3:
        for (size_t i = 0; i < first; ++i) line[i] = uint8_t(line[i] + (prev[i] >> 1));
        // The two neighbours are added as int before halving, so the carry is kept: 200 and 100
        // average to 150.
        for (size_t i = bpp; i < count; ++i) line[i] = uint8_t(line[i] + ((line[i - bpp] + prev[i]) >> 1));
        break;
    case 4:
        for (size_t i = 0; i < first; ++i) line[i] = uint8_t(line[i] + prev[i]);  // a = c = 0: b wins
        for (size_t i = bpp; i < count; ++i)
            line[i] = uint8_t(line[i] + PaethPredict(line[i - bpp], prev[i], prev[i - bpp]));
        break;
    default: break;
    }
}

// ---- image data ------------------------------------------------------------------

bool TPNGGraphic::InflateInto(uint8_t* destination, size_t count) {
    // Fills exactly count bytes, drawing on as many IDAT chunks as that takes, since a row may
    // straddle chunks. Returns false when the run of IDAT chunks ends first; destination may then
    // be partly written.
    while (count > 0) {
        if (chunkBytesLeft_ == 0) {
            // Loops because an IDAT chunk may be empty.
            while (chunkBytesLeft_ == 0) {
                if (!ChunkIs("IDAT")) return false;  // the data ends
                ReadCheckedData();
                dataPointer_ = chunkData_.data();
                // Cannot turn negative, as NextChunk limits lengths to 2^31 - 1.
                chunkBytesLeft_ = int32_t(chunkHeader_.ChunkLength);
                // Reads the following header ahead of time, so chunkHeader_ is one chunk beyond
                // the data being inflated. NextChunk leaves chunkData_ alone, which keeps
                // dataPointer_ valid.
                NextChunk();
            }
        }
        const uint8_t* src = dataPointer_;
        uint8_t* dst = destination;
        try {
            inflater_->Decode(src, dst, chunkBytesLeft_, int32_t(std::min<size_t>(count, INT32_MAX)));
        } catch (const ENVFormatCodecs&) {
            RaiseGraphicErrorFmt(CompressionError, {PngWord});
        }
        // Decode moves src and dst forward; the distances moved are the bytes used and produced.
        chunkBytesLeft_ -= int32_t(src - dataPointer_);
        dataPointer_ = src;
        count -= size_t(dst - destination);
        destination = dst;
        if (inflater_->Status() == Z_STREAM_END) {
            // The end of the compressed stream must coincide with the end of the requested bytes
            // and of the current chunk.
            if (count > 0 || chunkBytesLeft_ > 0) RaiseGraphicErrorFmt(ExtraCompressedData, {PngWord});
            return true;
        }
    }
    return true;
}

// Entered with chunkHeader_ on the first IDAT and its data unread; leaves with chunkHeader_ on the
// first chunk after the IDAT run.
void TPNGGraphic::readImage() {
    progressEnd();
    progressStart(Transfering);
    if (!prepared_) pixelStride_ = PrepareConversion(colorType_, bitDepth_);
    const TImageSize size = CheckImageSize(header_.Width, header_.Height, header_.BitsPerPixel, PngWord);
    // The data must be able to give the picture: inflate makes at most 1032
    // bytes of one.
    if (uint64_t(BytesLeft(*SourceStream)) * 1032 + 1032 < uint64_t(size.ImageBytes))
        RaiseGraphicErrorFmt(StreamReadError, {PngWord});
    bitmap_.SetSize(size.Width, size.Height);
    if (!palette_.empty()) bitmap_.SetPalette(palette_);
    bitmap_.Fill(fillColor_);
    if (transparencyColor_ != clNone) {
        bitmap_.SetTransparentColor(transparencyColor_);
        bitmap_.SetTransparent(true);
    }

    const unsigned samples = samplesOf(colorType_);
    // Bytes of a packed row plus one for the filter type: 10 pixels at 1 bit take 2 + 1 = 3, and
    // 10 RGB pixels at 16 bits take 20 * 3 + 1 = 61. Depths below 8 occur with a single sample, so
    // rounding before multiplying is exact.
    auto rowSize = [&](uint64_t pixels) { return size_t((pixels * bitDepth_ + 7) / 8) * samples + 1; };
    // Both buffers start zeroed, which gives the first row the zero row above that the filters
    // expect. The full width is also enough for every interlace pass.
    std::vector<uint8_t> a(rowSize(size.Width)), b(a.size());
    uint8_t* cur = a.data();
    uint8_t* prev = b.data();
    TColorManager& cm = *converter_;
    if (!header_.IsInterlaced) {
        const size_t n = a.size();
        // A row the data does not fill is not shown: it and the rows after
        // it keep the fill colour.
        for (int y = 0; y < size.Height; ++y) {
            if (!InflateInto(cur, n)) break;
            UndoFilter(cur[0], cur + 1, prev + 1, pixelStride_, n - 1);
            cm.ConvertRow({cur + 1}, bitmap_.ScanLine(y), uint32_t(size.Width), 255);
            // The restored row becomes the row above for the next one, without copying.
            std::swap(cur, prev);
            progressRow(uint64_t(y) + 1, uint64_t(size.Height));
        }
    } else {
        bool more = true;
        for (int k = 0; k < 7 && more; ++k) {
            const Pass& p = passes[k];
            // A pass without pixels has no bytes in the stream, not even filter types, so reading
            // a row for it would shift all later data.
            if (p.Column >= header_.Width || p.Row >= header_.Height) continue;
            // Rounds up the number of columns the pass touches: at width 10 the first pass has (10
            // + 7 - 0) / 8 = 2 pixels, columns 0 and 8, and the second has (10 + 7 - 4) / 8 = 1,
            // column 4.
            const uint64_t pixels = (uint64_t(header_.Width) + p.ColumnStep - 1 - p.Column) / p.ColumnStep;
            const size_t n = rowSize(pixels);
            // Each pass is filtered as a picture of its own, so its first row must not be
            // predicted from the last row of the previous pass.
            std::fill(a.begin(), a.end(), 0);
            std::fill(b.begin(), b.end(), 0);
            cur = a.data();
            prev = b.data();
            for (uint32_t y = p.Row; y < header_.Height; y += p.RowStep) {
                if (!(more = InflateInto(cur, n))) break;
                UndoFilter(cur[0], cur + 1, prev + 1, pixelStride_, n - 1);
                // The source row is packed to the pass's pixels, yet the width given is the
                // bitmap's; the mask selects the columns the pass supplies.
                cm.ConvertRow({cur + 1}, bitmap_.ScanLine(int(y)), uint32_t(size.Width), p.Mask);
                std::swap(cur, prev);
                // Earlier passes spread over the whole height, so progress follows the last one,
                // which runs down the odd rows.
                if (k == 6) progressRow(uint64_t(y) + 1, header_.Height);
            }
        }
    }
    // Image data the rows did not need is read too.
    while (ChunkIs("IDAT")) {
        ReadCheckedData();
        NextChunk();
    }
}

void TPNGGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    inflater_.reset();
    SourceStream = &s;
    LoadOrClear(bitmap_, [&] {
        // Cleans up on success and on an exception alike. Errors from FinishDecoding are swallowed
        // because one leaving a destructor during unwinding would end the program. The inflater is
        // tested first, since load can fail before making it.
        struct Release {
            TPNGGraphic* g;
            ~Release() {
                if (g->inflater_) {
                    try {
                        g->inflater_->FinishDecoding();
                    } catch (const Exception&) {
                    }
                }
                g->inflater_.reset();
                // Swapping with an empty vector gives the memory back, which clear would not.
                std::vector<uint8_t>().swap(g->chunkData_);
                g->progressEnd();
            }
        } release{this};
        load(s);
    });
}

void TPNGGraphic::load(TStream& s) {
    if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {PngWord});
    // ReadProperties has moved well past IHDR and may have replaced chunkData_ with gAMA data, so
    // the chunks are read again from just after the 8-byte signature.
    s.SetPosition(StartPosition + 8);
    ProgressArea = Rect(0, 0, int(header_.Width), 1);
    progressStart(Preparing);
    palette_.clear();
    fillColor_ = clWhite;
    transparencyColor_ = clNone;
    prepared_ = false;
    // dataPointer_ may still refer to a buffer released after an earlier load; a count of zero
    // makes InflateInto fetch a chunk before using it.
    chunkBytesLeft_ = 0;
    NextChunk();
    ReadCheckedData();
    // Indices up to 12 are in range because ReadProperties refused an IHDR shorter than 13 bytes.
    colorType_ = chunkData_[9];
    bitDepth_ = chunkData_[8];
    // Only the standard's methods: deflate, filter method 0, no or Adam7
    // interlacing.
    if (header_.Compression != TImageCompression::ctLZ77)
        RaiseGraphicErrorFmt(NotSupported, {"The compression scheme is", PngWord});
    if (chunkData_[11] != 0 || chunkData_[12] > 1) RaiseGraphicErrorFmt(InvalidFormat, {PngWord});
    TColorManager& cm = *converter_;
    cm.SetSourceOptions(coNeedByteSwap);
    // One decoder serves the whole load, as all IDAT chunks, and all interlace passes, form a
    // single compressed stream.
    inflater_ = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, false);
    inflater_->StartDecoding();

    bool imageRead = false;
    NextChunk();
    for (;;) {
        if (ChunkIs("IDAT") && !imageRead) {
            readImage();
            imageRead = true;
            continue;  // the header is the chunk after the image data
        }
        if (ChunkIs("PLTE")) {
            if (chunkHeader_.ChunkLength % 3 != 0) RaiseGraphicErrorFmt(InvalidPalette, {PngWord});
            ReadCheckedData();
            if (colorType_ == 3) {
                // Comes before the palette is made, because it gives the converter the indexed
                // scheme and depth. Other colour types have the chunk checked but get no palette
                // from it.
                pixelStride_ = PrepareConversion(colorType_, bitDepth_);
                palette_ = cm.MakeColorPalette({chunkData_.data()}, 0, uint32_t(chunkData_.size() / 3), false);
            }
        } else if (ChunkIs("gAMA")) {
            ReadCheckedData();
            if (chunkData_.size() >= 4) {
                cm.SetGamma(float(GetBE32(chunkData_.data())) / 100000.0f, 2.2f);
                cm.SetTargetOptions(uint8_t(cm.TargetOptions() | coApplyGamma));
                header_.Flags |= ifGammaCorrected;
            }
        } else if (ChunkIs("bKGD")) {
            ReadCheckedData();
            if ((colorType_ == 2 || colorType_ == 6) && chunkData_.size() >= 6) {
                const uint8_t* d = chunkData_.data();
                auto v = [&](int i) {
                    const unsigned x = GetBE16(d + 2 * i);
                    // A 16-bit sample is scaled to a byte, 65535 to 255 and 32768 to 127; at 8
                    // bits the value sits in the low byte.
                    return bitDepth_ == 16 ? uint8_t(x * 255 / 65535) : uint8_t(x & 0xFF);
                };
                fillColor_ = RGB(v(0), v(1), v(2));
            }
        } else if (ChunkIs("tRNS")) {
            ReadCheckedData();
            const uint8_t* d = chunkData_.data();
            auto v = [&](int i) {
                const unsigned x = GetBE16(d + 2 * i);
                return bitDepth_ == 16 ? uint8_t(x * 255 / 65535) : uint8_t(x & 0xFF);
            };
            if (colorType_ == 0 && chunkData_.size() >= 2) {
                if (bitDepth_ < 8) {
                    // The grey the bitmap shows for that level: its palette entry.
                    if (!prepared_) pixelStride_ = PrepareConversion(colorType_, bitDepth_);
                    const unsigned level = GetBE16(d) & ((1u << bitDepth_) - 1);
                    // A 2-bit picture is shown with the 16-entry ramp, so levels 0 to 3 fall on
                    // entries 0, 5, 10 and 15.
                    const size_t index = bitDepth_ == 2 ? level * 5 : level;
                    if (index < palette_.size()) transparencyColor_ = palette_[index];
                } else {
                    transparencyColor_ = RGB(v(0), v(0), v(0));
                }
            } else if (colorType_ == 2 && chunkData_.size() >= 6) {
                transparencyColor_ = RGB(v(0), v(1), v(2));
            }
        } else {
            const bool end = ChunkIs("IEND");
            // In PNG a capital first letter marks a chunk the reader must understand. An unknown
            // lowercase one, such as tEXt, is passed over.
            const bool critical = (uint8_t(chunkHeader_.ChunkType[0]) & 0x20) == 0;
            skipChunk();
            if (end) break;
            // IDAT reaches this branch when it turns up again after the image was read; it is
            // skipped instead of refused.
            if (critical && !ChunkIs("IDAT")) RaiseGraphicError(UnknownCriticalChunk);
        }
        NextChunk();
    }
    // A file without image data shows nothing: it is refused.
    if (!imageRead) RaiseGraphicErrorFmt(InvalidFormat, {PngWord});
}

}  // namespace orv
