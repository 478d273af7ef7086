/*
 * Loads the first picture of a TIFF stream, or the TIFF preview inside an EPS file, into the
 * bitmap. ReadProperties reads the byte order, walks to a directory and turns its tags into the
 * header record; loadTiff then checks that record, sets up the colour manager, palette and
 * decoder, and takes the strips through unpacking, predictor and colour conversion into the
 * scanlines. File offsets count from StartPosition, which both LoadFromStream methods set before
 * they call loadTiff. The tag readers depend on the byte-order flag, the sorted directory and the
 * stream pointer that ReadProperties leaves behind.
 */
#include "imaging/NVTiffFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstring>
#include <memory>

#include "imaging/NVFormatCodecs.h"
#include "imaging/NVTiffCodecs.h"
#include "platform/base/Exceptions.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* TiffWord = "TIF/TIFF";
constexpr const char* EpsWord = "EPS";
constexpr const char* CompressionPhrase = "The compression scheme is";

// Bytes per value of a TIFF field type. An unknown type gives 0, which readValues takes as "no
// values".
size_t typeSize(uint16_t type) {
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

// A value not listed, including the 0 that stands for a missing tag, becomes ctUnknown, which
// loadTiff refuses.
TImageCompression compressionOf(uint32_t v) {
    using C = TImageCompression;
    switch (v) {
    case 1: return C::ctNone;
    case 2: return C::ctFaxRLE;
    case 3: return C::ctFax3;
    case 4: return C::ctFax4;
    case 5: return C::ctLZW;
    case 6: return C::ctOJPEG;
    case 7: return C::ctJPEG;
    case 8: case 32946: return C::ctLZ77;
    case 32766: return C::ctNext;
    case 32771: return C::ctFaxRLEW;
    case 32773: return C::ctPackedBits;
    case 32809: return C::ctThunderscan;
    case 32895: return C::ctIT8CTPAD;
    case 32896: return C::ctIT8LW;
    case 32897: return C::ctIT8MP;
    case 32898: return C::ctIT8BL;
    case 32908: return C::ctPixarFilm;
    case 32909: return C::ctPixarLog;
    case 32947: return C::ctDCS;
    case 34661: return C::ctJBIG;
    default: return C::ctUnknown;
    }
}

TColorLayout layoutOf(uint32_t photometric, uint32_t samples) {
    using L = TColorLayout;
    switch (photometric) {
    case 0: case 1: return L::csG;
    case 2: return samples < 4 ? L::csRGB : L::csRGBA;
    case 3: return L::csIndexed;
    case 5: return L::csCMYK;
    case 6: return L::csYCbCr;
    case 8: return L::csCIELab;
    default: return L::csUnknown;
    }
}

// The most output bytes one input byte can give in each scheme: a file
// that cannot hold its picture even so is refused before it is allocated.
uint64_t maxExpansion(TImageCompression c) {
    using C = TImageCompression;
    switch (c) {
    case C::ctNone: return 4;  // a cut-off file keeps what it has
    // Two bytes, a count and a value, can repeat to 128 bytes.
    case C::ctPackedBits: return 64;
    // One byte can repeat a pixel 63 times, just under 32 bytes at two pixels a byte.
    case C::ctThunderscan: return 32;
    case C::ctFax3: case C::ctFaxRLE: case C::ctFaxRLEW: return 512;
    case C::ctLZ77: return 1032;
    default: return 2048;  // JPEG
    }
}

// Horizontal differencing undone over one row of `n` pixels of `stride`
// samples: 8-bit, or 16-bit in the file's byte order.
void undoPredictor8(uint8_t* row, size_t n, size_t stride) {
    switch (stride) {
    case 1: AddPrevious1(row, n); break;
    case 3: AddPrevious3(row, n); break;
    case 4: AddPrevious4(row, n); break;
    default:
        // Goes left to right, because the sample one pixel back must already be restored. With two
        // samples a pixel, 10 20 1 255 becomes 10 20 11 19, the last sum wrapping at 256.
        for (size_t i = stride; i < n * stride; ++i) row[i] = uint8_t(row[i] + row[i - stride]);
        break;
    }
}
void undoPredictor16(uint8_t* row, size_t n, size_t stride, bool bigEndian) {
    // Sums need the carry between the two bytes, so samples are put together in the file's order
    // and written back in the same order. The byte swap for the colour conversion comes later and
    // relies on that.
    auto get = [bigEndian](const uint8_t* p) { return bigEndian ? unsigned(p[0] << 8 | p[1]) : unsigned(p[1] << 8 | p[0]); };
    for (size_t i = stride; i < n * stride; ++i) {
        uint8_t* p = row + 2 * i;
        const unsigned v = (get(p) + get(p - 2 * stride)) & 0xFFFF;
        if (bigEndian)
            p[0] = uint8_t(v >> 8), p[1] = uint8_t(v);
        else
            p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
    }
}

// A stored real as a float: NaN as 0, beyond the float range clamped.
float toFloat(double d) {
    // NaN is the one value unequal to itself. It has to be caught first, since clamp would let it
    // through.
    if (!(d == d)) return 0.0f;
    return float(std::clamp(d, double(-FLT_MAX), double(FLT_MAX)));
}

}  // namespace

const TGraphicClass& TTIFFGraphic::ClassRef() {
    static const TGraphicClass c{"TTIFFGraphic", nullptr, [] { return std::make_unique<TTIFFGraphic>(); }};
    return c;
}

const TGraphicClass& TEPSGraphic::ClassRef() {
    // Refers to the TIFF class record through its function, so that record exists by the time this
    // one is built, whichever is asked for first.
    static const TGraphicClass c{"TEPSGraphic", &TTIFFGraphic::ClassRef(), [] { return std::make_unique<TEPSGraphic>(); }};
    return c;
}

// Depends on the byte-order flag in header_, so it gives file values correctly after
// ReadProperties has looked at the first two bytes. The bytes 00 2A are 42 with the flag and 10752
// without.
uint16_t TTIFFGraphic::get16(const uint8_t* p) const {
    return (header_.Flags & ifMotorolaOrder) ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
}
uint32_t TTIFFGraphic::get32(const uint8_t* p) const {
    return (header_.Flags & ifMotorolaOrder) ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                                             : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Looks at the eight header bytes without touching the object, so the byte order is worked out
// locally. The position is put back before the outcome of the read is judged.
bool TTIFFGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    const int64_t left = BytesLeft(s);
    if (left <= 8) return false;
    uint8_t h[8];
    const bool read = s.Read(h, 8) == 8;
    s.SetPosition(at);
    if (!read) return false;
    const bool ii = h[0] == 'I' && h[1] == 'I', mm = h[0] == 'M' && h[1] == 'M';
    if (!ii && !mm) return false;
    const unsigned version = ii ? unsigned(h[2] | h[3] << 8) : unsigned(h[2] << 8 | h[3]);
    const int32_t first = int32_t(ii ? uint32_t(h[4] | h[5] << 8 | h[6] << 16 | uint32_t(h[7]) << 24)
                                     : uint32_t(uint32_t(h[4]) << 24 | h[5] << 16 | h[6] << 8 | h[7]));
    // The directory offset counts from the header, hence the comparison with the bytes left from
    // there.
    return version == 42 && int64_t(first) < left;
}

// Expects the stream at the entry count. The entries are read in one block of 12 bytes each: tag,
// type, count, and a field holding either the values or their offset.
void TTIFFGraphic::readDirectory(TStream& s) {
    uint8_t c[2];
    s.ReadBuffer(c, 2);
    const size_t count = get16(c);
    RequireBytes(s, count * 12, TiffWord);
    std::vector<uint8_t> raw(count * 12);
    s.ReadBuffer(raw.data(), int64_t(raw.size()));
    directory_.assign(count, TDirectoryEntry{});
    const bool mm = (header_.Flags & ifMotorolaOrder) != 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &raw[i * 12];
        TDirectoryEntry& e = directory_[i];
        e.TagNumber = get16(p);
        e.FieldType = get16(p + 2);
        e.ValueCount = get32(p + 4);
        const uint64_t bytes = uint64_t(typeSize(e.FieldType)) * e.ValueCount;
        const uint8_t* v = p + 8;
        // Brings the value field to one form: an offset or 4-byte value as a number, smaller
        // values packed with the first one lowest. A big-endian 2-byte value 3 is stored as 00 03
        // 00 00; read as 32 bits it would be 196608, read by halves it is 3. Little-endian fields
        // have this form already.
        if (!mm || bytes > 4 || typeSize(e.FieldType) == 4) {
            e.ValueOrOffset = get32(v);
        } else if (typeSize(e.FieldType) == 2) {
            e.ValueOrOffset = uint32_t(get16(v)) | uint32_t(get16(v + 2)) << 16;
        } else {
            e.ValueOrOffset = uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
        }
    }
    // LocateTag searches by halves and needs the order. As the sort is stable, the entry that came
    // first in the file is the one found for a repeated tag.
    std::stable_sort(directory_.begin(), directory_.end(),
                     [](const TDirectoryEntry& a, const TDirectoryEntry& b) { return a.TagNumber < b.TagNumber; });
}

// Finds the first entry whose tag is not below the one wanted. When the result is false, index is
// merely where the tag would stand and may equal the directory's size, so it must not be used to
// read an entry.
bool TTIFFGraphic::LocateTag(uint16_t tag, size_t& index) const {
    size_t lo = 0, hi = directory_.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (directory_[mid].TagNumber < tag)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < directory_.size() && directory_[lo].TagNumber == tag;
}

uint32_t TTIFFGraphic::TagValue(uint16_t tag, uint32_t def) const {
    uint32_t count = 0;
    return TagValueAndCount(tag, count, def);
}

// Meant for tags with a single whole number. The default comes back for a missing tag, a count of
// 0, or a single value of another type, such as a rational; count still tells what the entry says.
uint32_t TTIFFGraphic::TagValueAndCount(uint16_t tag, uint32_t& count, uint32_t def) const {
    size_t i = 0;
    count = 0;
    if (!LocateTag(tag, i)) return def;
    const TDirectoryEntry& e = directory_[i];
    count = e.ValueCount;
    // With several values this is the raw field, an offset or packed values. TagValues reads such
    // lists.
    if (e.ValueCount > 1) return e.ValueOrOffset;
    if (e.ValueCount == 0) return def;
    switch (e.FieldType) {
    // The field has room for more than one small value, so the unused upper bytes are cut off.
    case 1: case 6: return e.ValueOrOffset & 0xFF;
    case 3: case 8: return e.ValueOrOffset & 0xFFFF;
    case 4: case 9: return e.ValueOrOffset;
    default: return def;
    }
}

// Reads an entry's values as doubles, which hold any 32-bit integer exactly. Larger lists are
// fetched from the stream, so its position moves and callers must set their own afterwards. An
// unknown type or a count of 0 gives an empty list.
void TTIFFGraphic::readValues(const TDirectoryEntry& e, std::vector<double>& out, bool rationalsDivided) const {
    out.clear();
    const size_t size = typeSize(e.FieldType);
    if (size == 0 || e.ValueCount == 0) return;
    const uint64_t bytes = uint64_t(size) * e.ValueCount;
    std::vector<uint8_t> data;
    if (bytes <= 4) {
        // In host order, the first value lowest: put back as little-endian.
        data.resize(4);
        for (int k = 0; k < 4; ++k) data[size_t(k)] = uint8_t(e.ValueOrOffset >> (8 * k));
    } else {
        stream_->SetPosition(StartPosition + int64_t(e.ValueOrOffset));
        // Checked before the buffer is sized, because the count comes straight from the file.
        RequireBytes(*stream_, bytes, TiffWord);
        data.resize(size_t(bytes));
        stream_->ReadBuffer(data.data(), int64_t(bytes));
    }
    const bool inEntry = bytes <= 4;
    // Values from the entry were already put in host order by readDirectory; applying the file's
    // order again would swap them back. Those from the stream still need it.
    auto g16 = [&](const uint8_t* p) { return inEntry ? uint32_t(p[0] | p[1] << 8) : uint32_t(get16(p)); };
    auto g32 = [&](const uint8_t* p) {
        return inEntry ? uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24) : get32(p);
    };
    out.reserve(e.ValueCount);
    for (size_t i = 0; i < e.ValueCount; ++i) {
        const uint8_t* p = &data[i * size];
        switch (e.FieldType) {
        case 1: case 2: case 6: case 7: out.push_back(p[0]); break;
        case 3: case 8: out.push_back(g16(p)); break;
        case 4: case 9: out.push_back(g32(p)); break;
        case 11: {
            uint32_t b = g32(p);
            float f;
            std::memcpy(&f, &b, 4);
            out.push_back(f);
            break;
        }
        case 12: {
            // The order applies to the two halves as well as to the bytes within them: the high
            // half comes first in a big-endian file.
            uint64_t b = (header_.Flags & ifMotorolaOrder) ? (uint64_t(get32(p)) << 32 | get32(p + 4))
                                                           : (uint64_t(get32(p + 4)) << 32 | get32(p));
            double d;
            std::memcpy(&d, &b, 8);
            out.push_back(d);
            break;
        }
        default: {  // rationals
            // Two 32-bit numbers, numerator and denominator. A zero denominator gives 0 when
            // divided; without division the numerator stands alone.
            const uint32_t n = get32(p), d = get32(p + 4);
            if (rationalsDivided)
                out.push_back(d ? double(n) / double(d) : 0.0);
            else
                out.push_back(n);
            break;
        }
        }
    }
}

// A missing tag leaves the list empty, which callers use to apply their defaults.
void TTIFFGraphic::TagValues(uint16_t tag, std::vector<uint32_t>& values) const {
    values.clear();
    size_t i = 0;
    if (!LocateTag(tag, i)) return;
    std::vector<double> v;
    readValues(directory_[i], v, false);
    // The limits come before the cast because converting a double outside the 32-bit range is
    // undefined: -1.5 becomes 0 and 5000000000 becomes 4294967295.
    for (double d : v) values.push_back(!(d > 0) ? 0u : d >= 4294967295.0 ? 4294967295u : uint32_t(d));  // NaN: 0
}

void TTIFFGraphic::TagValues(uint16_t tag, std::vector<uint8_t>& values) const {
    std::vector<uint32_t> v;
    TagValues(tag, v);
    values.assign(v.size(), 0);
    // Keeps the low eight bits, so 258 would become 2.
    for (size_t i = 0; i < v.size(); ++i) values[i] = uint8_t(v[i]);
}

void TTIFFGraphic::TagValues(uint16_t tag, std::vector<float>& values) const {
    values.clear();
    size_t i = 0;
    if (!LocateTag(tag, i)) return;
    std::vector<double> v;
    readValues(directory_[i], v, true);
    for (double d : v) values.push_back(toFloat(d));
}

// Gives the default unless the entry holds exactly one value.
float TTIFFGraphic::TagReal(uint16_t tag, float def) const {
    size_t i = 0;
    if (!LocateTag(tag, i) || directory_[i].ValueCount != 1) return def;
    std::vector<double> v;
    readValues(directory_[i], v, true);
    return v.empty() ? def : toFloat(v[0]);
}

// Returns false for a wrong signature or version, a missing directory at imageIndex, or a side of
// 0. Reads through ReadBuffer and the size checks are not turned into false here. The order
// matters: byte order before any number, directory before any tag.
bool TTIFFGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    stream_ = &s;
    directory_.clear();
    s.SetPosition(StartPosition);
    uint8_t h[8];
    if (s.Read(h, 8) != 8) return false;
    if (h[0] == 'M' && h[1] == 'M')
        header_.Flags |= ifMotorolaOrder;
    else if (h[0] != 'I' || h[1] != 'I')
        return false;
    header_.FormatVersion = get16(h + 2);
    header_.FirstDirectory = get32(h + 4);
    if (header_.FormatVersion != 42) return false;

    s.SetPosition(StartPosition + int64_t(header_.FirstDirectory));
    // Directories form a linked list: the entry count, 12 bytes per entry, then the offset of the
    // next one. Index 2 follows two links. The number of steps is fixed by imageIndex, so a list
    // that loops back cannot hold this up.
    for (int i = imageIndex; i > 0; --i) {
        uint8_t c[2], n[4];
        s.ReadBuffer(c, 2);
        s.Seek(int64_t(get16(c)) * 12, TSeekOrigin::soCurrent);
        s.ReadBuffer(n, 4);
        const uint32_t next = get32(n);
        if (next == 0) return false;
        s.SetPosition(StartPosition + int64_t(next));
    }
    readDirectory(s);

    TImageProperties& p = header_;
    p.Width = TagValue(256, 0);
    p.Height = TagValue(257, 0);
    std::vector<uint32_t> bits;
    TagValues(258, bits);
    // The first value stands for the samples in general. Capping at 255 keeps 256 from turning
    // into 0 in the 8-bit field.
    p.BitsPerSample = uint8_t(bits.empty() ? 1 : std::min<uint32_t>(bits[0], 255));
    p.Compression = compressionOf(TagValue(259, 0));
    const uint32_t photometric = TagValue(262, 0);
    const uint32_t samples = TagValue(277, 1);
    p.SamplesPerPixel = uint8_t(std::min<uint32_t>(samples, 255));
    p.ColorLayout = layoutOf(photometric, samples);
    if (photometric == 0) p.Flags |= ifWhiteIsZero;
    if (TagValue(266, 1) == 2) p.Flags |= ifLowBitFirst;
    TagValues(278, p.RowsPerStrip);
    // 4294967295 is the tag's way of saying that one strip holds the whole picture. Together with
    // the loop below this leaves at least one entry, and none is 0 once the height is known not to
    // be; loadTiff divides by the first one.
    if (p.RowsPerStrip.empty() || p.RowsPerStrip[0] == 4294967295u) p.RowsPerStrip.assign(1, p.Height);
    // Strips of more rows than the picture has hold the picture.
    for (uint32_t& r : p.RowsPerStrip)
        if (r == 0 || r > p.Height) r = p.Height;
    // Unit 3 is the centimetre: 100 dots per centimetre become 254 per inch.
    const float unit = TagValue(296, 2) == 3 ? 2.54f : 1.0f;
    p.XResolution = TagReal(282, 0) * unit;
    p.YResolution = TagReal(283, 0) * unit;
    p.PlanarConfiguration = TagValue(284, 0);
    p.Predictor = TagValue(317, 0);
    p.TileWidth = TagValue(322, 0);
    p.TileLength = TagValue(323, 0);
    if (p.TileWidth > 0 && p.TileLength > 0) p.Flags |= ifTiled;
    std::vector<uint32_t> extra;
    TagValues(338, extra);
    // Extra samples of kind 0 (unspecified), 1 and 2 (alpha) count as alpha; one other kind in the
    // list is enough to say no.
    p.AlphaPresent = !extra.empty() && std::all_of(extra.begin(), extra.end(), [](uint32_t v) { return v <= 2; });
    p.BitsPerPixel = uint8_t(std::min<uint32_t>(uint32_t(p.BitsPerSample) * p.SamplesPerPixel, 255));
    // Numbers above the 16-bit tag range: never in a file, so the defaults.
    p.JPEGColorConversion = 0;
    p.JPEGTableFlags = 3;
    if (p.Width == 0 || p.Height == 0) return false;
    if (p.ColorLayout == TColorLayout::csYCbCr) {
        TagValues(530, p.YCbCrSubSampling);
        // The TIFF defaults. loadTiff indexes both lists without asking for their size, so they
        // must be filled here.
        if (p.YCbCrSubSampling.size() < 2) p.YCbCrSubSampling = {2, 2};
        TagValues(529, lumaCoefficients_);
        if (lumaCoefficients_.size() < 3) lumaCoefficients_ = {0.299f, 0.587f, 0.114f};
    }
    return true;
}

void TTIFFGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    // Must be set before loadTiff, which adds it to the offsets it takes from the file.
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] { loadTiff(s); });
}

// Expects StartPosition to be set. Scheme, layout, size and palette are checked before makeBitmap,
// so a picture refused for one of these has cost no bitmap.
void TTIFFGraphic::loadTiff(TStream& s) {
    using C = TImageCompression;
    using L = TColorLayout;
    if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {TiffWord});
    TImageProperties& p = header_;
    if (p.Flags & ifTiled) RaiseGraphicErrorFmt(NotSupported, {"Tiled images are", TiffWord});
    ProgressArea = Rect(0, 0, int(p.Width), 1);
    progressStart(Preparing);

    std::vector<uint32_t> offsets, counts;
    TagValues(273, offsets);
    TagValues(279, counts);
    if (offsets.empty()) RaiseGraphicErrorFmt(InvalidFormat, {TiffWord});

    // The scheme, refused before anything is made.
    const C comp = p.Compression;
    const bool fax = comp == C::ctFax3 || comp == C::ctFaxRLE || comp == C::ctFaxRLEW;
    const uint32_t t4Options = TagValue(292, 0);
    bool decodable = comp == C::ctNone || comp == C::ctPackedBits || comp == C::ctLZ77 || comp == C::ctJPEG ||
                     comp == C::ctThunderscan || fax;
    if (comp == C::ctFax3 && (t4Options & 3) != 0) decodable = false;  // two-dimensional or raw rows
    if (fax && (p.BitsPerSample != 1 || p.SamplesPerPixel != 1)) decodable = false;
    if (comp == C::ctThunderscan && (p.BitsPerSample != 4 || p.SamplesPerPixel != 1)) decodable = false;
    if (!decodable) RaiseGraphicErrorFmt(NotSupported, {CompressionPhrase, TiffWord});
    // Unpacking needs the packed size of a strip. Raw strips are read by the size of their rows
    // instead, so they do without the counts.
    if (comp != C::ctNone && counts.size() < offsets.size()) RaiseGraphicErrorFmt(InvalidFormat, {TiffWord});

    // With one sample a pixel both arrangements are the same, and the simpler path serves.
    const bool planar = p.PlanarConfiguration == 2 && p.SamplesPerPixel > 1;
    const bool jpeg = comp == C::ctJPEG;
    if (p.ColorLayout == L::csYCbCr && !jpeg && p.YCbCrSubSampling.size() >= 2 &&
        (p.YCbCrSubSampling[0] != 1 || p.YCbCrSubSampling[1] != 1))
        RaiseGraphicErrorFmt(NotSupported, {"Subsampled YCbCr data is", TiffWord});
    // Horizontal differencing goes with Deflate, for 8 and 16-bit samples.
    const bool predict = comp == C::ctLZ77 && p.Predictor == 2;
    // For schemes other than Deflate the predictor tag is not looked at.
    if (comp == C::ctLZ77 && p.Predictor > 2) RaiseGraphicErrorFmt(NotSupported, {"The predictor is", TiffWord});
    if (predict && p.BitsPerSample != 8 && p.BitsPerSample != 16)
        RaiseGraphicErrorFmt(NotSupported, {"The predictor is", TiffWord});

    // Colour manager.
    TColorManager& cm = *converter_;
    TConversionOptions so = 0;
    if (p.Flags & ifMotorolaOrder) so |= coNeedByteSwap;
    if (p.ColorLayout == L::csCIELab) so |= coLabByteRange;
    cm.SetSourceOptions(so);
    cm.SetSourceBitsPerSample(p.BitsPerSample);
    // The target has no 2-bit or 16-bit samples: 2 bits widen to 4, 16 narrow to 8.
    cm.SetTargetBitsPerSample(p.BitsPerSample == 16 ? 8 : p.BitsPerSample == 2 ? 4 : p.BitsPerSample);
    L source = p.ColorLayout;
    // The JPEG decoder delivers three components as BGR rows, so the source follows the number of
    // samples and not the colour layout named in the file.
    if (jpeg && !planar) source = p.SamplesPerPixel == 3 ? L::csBGR : p.SamplesPerPixel == 1 ? L::csG : L::csCMYK;
    if (jpeg && planar && source == L::csYCbCr) source = L::csRGB;  // each plane decoded by the library
    if (source == L::csIndexed && p.AlphaPresent) source = L::csGA;
    cm.SetSourceScheme(source);
    L target = source;
    uint8_t targetSamples = p.SamplesPerPixel;
    switch (source) {
    // These layouts end as three-sample BGR, whatever number of samples they come with.
    case L::csRGB: case L::csCMY: case L::csCMYK: case L::csCIELab: case L::csYCbCr:
        target = L::csBGR;
        targetSamples = 3;
        break;
    case L::csRGBA: target = L::csBGRA; break;
    case L::csGA:
        target = L::csG;
        targetSamples = 1;
        break;
    default: break;
    }
    cm.SetTargetScheme(target);
    cm.SetSourceSamplesPerPixel(p.SamplesPerPixel);
    cm.SetTargetSamplesPerPixel(targetSamples);
    if (source == L::csYCbCr)
        cm.SetYCbCrCoefficients(lumaCoefficients_, p.YCbCrSubSampling[0], p.YCbCrSubSampling[1]);

    // Asked for after both schemes, sample counts and depths are set, since the answer has to
    // reflect them.
    const TPixelFormat pf = cm.GetPixelFormat(1);
    if (pf == TPixelFormat::pfCustom) RaiseGraphicError("Invalid pixel format");
    // The rows must hold the samples the scheme's routine reads.
    if (!SamplesFitScheme(source, p.SamplesPerPixel)) RaiseGraphicErrorFmt(InvalidColorFormat, {TiffWord});
    const size_t planes = planar ? p.SamplesPerPixel : 1;
    // For planar files the size is that of one plane, with one sample a pixel, and the total below
    // multiplies it by the planes.
    const TImageSize size = CheckImageSize(p.Width, p.Height, planar ? p.BitsPerSample : p.BitsPerPixel, TiffWord);
    p.RowBytes = uint32_t(size.RowBytes);
    const uint64_t imageBytes = uint64_t(size.ImageBytes) * planes;
    s.SetPosition(StartPosition);
    // The bytes left times the best possible ratio must reach the picture's size: 1000 bytes of
    // Deflate data can give 1032000 bytes at most, so a picture of 12 million bytes is refused.
    if (uint64_t(BytesLeft(s)) * maxExpansion(comp) < imageBytes) RaiseGraphicErrorFmt(StreamReadError, {TiffWord});

    // Palette.
    std::vector<TColor> palette;
    if (target == L::csIndexed) {
        uint32_t count = 0;
        size_t at = 0;
        if (LocateTag(320, at)) count = directory_[at].ValueCount;
        if (count > 0) {
            // The three planes as stored, one entry per index the depth allows.
            if (count > 768 || count % 3 != 0 || p.BitsPerSample > 8 || count / 3 > (1u << p.BitsPerSample) ||
                directory_[at].FieldType != 3)
                RaiseGraphicErrorFmt(InvalidColorFormat, {TiffWord});
            // A valid map has at least three 2-byte values, more than the entry's four bytes can
            // hold, so the field is an offset here. Reds, greens and blues follow one another:
            // with 16 colours they start at values 0, 16 and 32.
            s.SetPosition(StartPosition + int64_t(directory_[at].ValueOrOffset));
            RequireBytes(s, uint64_t(count) * 2, TiffWord);
            s.ReadBuffer(colorMapValues_, int64_t(count) * 2);
            const uint32_t n = count / 3;
            palette = cm.MakeColorPalette({colorMapValues_, colorMapValues_ + n, colorMapValues_ + 2 * n}, 6, n, false);
        }
    } else if (target == L::csG) {
        // White-is-zero pictures get their meaning through the palette made here.
        palette = cm.MakeGrayPalette((p.Flags & ifWhiteIsZero) != 0);
    }

    // Decoder.
    std::unique_ptr<TDecoder> decoder;
    const bool lowBitFirst = (p.Flags & ifLowBitFirst) != 0;
    switch (comp) {
    case C::ctFax3: decoder = std::make_unique<TCCITTFax3Decoder>(t4Options, lowBitFirst, false, p.Width); break;
    case C::ctFaxRLE: decoder = std::make_unique<TCCITTMHDecoder>(t4Options, lowBitFirst, false, p.Width); break;
    case C::ctFaxRLEW: decoder = std::make_unique<TCCITTMHDecoder>(t4Options, lowBitFirst, true, p.Width); break;
    case C::ctJPEG:
        TagValues(347, p.JPEGTables);
        // The decoder keeps a reference to the header record. Its tables must be in place before
        // StartDecoding, and what readStrip writes into the record later is visible to it.
        decoder = std::make_unique<TTIFFJPEGDecoder>(p);
        break;
    // This decoder wants bytes, not pixels: a width of 5 needs 3.
    case C::ctThunderscan: decoder = std::make_unique<TThunderDecoder>((p.Width + 1) / 2); break;
    case C::ctLZ77: decoder = std::make_unique<TLZ77Decoder>(Z_PARTIAL_FLUSH, true); break;
    case C::ctPackedBits: decoder = std::make_unique<TPackbitsRLEDecoder>(); break;
    // Raw data leaves the pointer null, which readStrip takes as "copy the rows".
    default: break;
    }

    makeBitmap(pf, size.Width, size.Height);
    if (!palette.empty()) bitmap_.SetPalette(palette);
    progressEnd();
    progressStart(Transfering);

    // The decoder's end comes in every case; an error there never hides
    // the one that ended the load.
    struct Finish {
        // Not owned. The unique_ptr was declared earlier and so is destroyed later, which keeps
        // the pointer valid in the destructor. An exception leaving a destructor would end the
        // program, hence the catch.
        TDecoder* d;
        ~Finish() {
            try {
                if (d) d->FinishDecoding();
            } catch (const Exception&) {
            }
        }
    } finish{decoder.get()};
    // Called after finish exists, so FinishDecoding also runs when this call raises.
    if (decoder) decoder->StartDecoding();

    // Strips: per plane when the samples are stored in planes. Planes are
    // decoded whole before their rows are joined.
    const size_t rowBytes = size.RowBytes;
    const uint32_t height = p.Height;
    const size_t perStripRows0 = p.RowsPerStrip[0];
    // Rounded up: 100 rows in strips of 30 make 4 strips.
    const size_t stripsPerPlane = (height + perStripRows0 - 1) / perStripRows0;
    // The planar loop indexes offsets without a further test, so a full set is required. The other
    // loop simply stops when the strips run out.
    if (planar && offsets.size() < stripsPerPlane * planes) RaiseGraphicErrorFmt(InvalidFormat, {TiffWord});
    std::vector<std::vector<uint8_t>> planeData(planar ? planes : 0);
    for (auto& pd : planeData) pd.assign(size.ImageBytes, 0);
    std::vector<uint8_t> strip, packed;
    const bool bigEndian = (p.Flags & ifMotorolaOrder) != 0;
    auto rowsOf = [&](size_t i) {
        // A list shorter than the strips goes on with its last entry; usually there is just one.
        return size_t(p.RowsPerStrip[std::min(i, p.RowsPerStrip.size() - 1)]);
    };
    // Fills rows * rowBytes bytes at into from strip i, with zeros where the data falls short. The
    // caller provides the room and keeps rows within the picture.
    auto readStrip = [&](size_t i, uint32_t rowsDone, uint8_t* into, size_t rows) {
        const size_t want = rows * rowBytes;
        p.RowsDone = rowsDone;
        p.StripIndex = uint32_t(i);
        s.SetPosition(StartPosition + int64_t(offsets[i]));
        const int64_t left = BytesLeft(s);
        if (!decoder) {
            const size_t got = size_t(s.Read(into, std::min<int64_t>(int64_t(want), left)));
            std::memset(into + got, 0, want - got);
            return;
        }
        // Limited to what the stream still has, so a huge count in the file does not become a huge
        // buffer.
        const size_t n = size_t(std::min<int64_t>(int64_t(counts[i]), left));
        packed.resize(n);
        const size_t got = size_t(s.Read(packed.data(), int64_t(n)));
        // Decode takes its pointers by reference, so it gets copies.
        const uint8_t* src = packed.data();
        uint8_t* dst = into;
        // A decoder may stop early and leave the rest of the output alone; without this, rows of
        // the previous strip would show through.
        std::memset(into, 0, want);
        decoder->Decode(src, dst, int32_t(std::min<size_t>(got, INT32_MAX)), int32_t(want));
    };
    // The CMYK and YCbCr rows take 16-bit samples in the machine's order.
    const bool swapFirst = p.BitsPerSample == 16 && (p.Flags & ifMotorolaOrder) &&
                           (source == L::csCMYK || source == L::csYCbCr);
    // The samples are reversed in convert instead, and leaving the option on would swap them
    // twice.
    if (swapFirst) cm.SetSourceOptions(uint8_t(so & ~coNeedByteSwap));
    auto convert = [&](const std::vector<const void*>& rows, uint32_t y) {
        if (swapFirst)
            for (const void* r : rows)
                ReverseShorts(const_cast<void*>(r), size_t(p.Width) * (planar ? 1 : p.SamplesPerPixel));
        // One pointer per source row: a single one for joined samples, one per plane otherwise.
        // The swap before it changes the strip or plane buffer in place, so a row may pass through
        // here once.
        cm.ConvertRow(TColorManager::TSourceRow(rows.data(), rows.size()), bitmap_.ScanLine(int(y)), p.Width, 255);
        progressRow(uint64_t(y) + 1, height);
    };
    const size_t sampleStride = planar ? 1 : p.SamplesPerPixel;
    // Differences start afresh in each row. The distance is one sample within a plane and a whole
    // pixel where samples are joined. It has to run before convert, which changes the byte order.
    auto predictRow = [&](uint8_t* row) {
        if (!predict) return;
        if (p.BitsPerSample == 8)
            undoPredictor8(row, p.Width, sampleStride);
        else
            undoPredictor16(row, p.Width, sampleStride, bigEndian);
    };

    p.StripTotal = uint32_t(offsets.size());
    if (!planar) {
        uint32_t done = 0;
        for (size_t i = 0; i < offsets.size() && done < height; ++i) {
            // The last strip is cut to the rows still missing: 100 rows in strips of 30 give 30,
            // 30, 30 and 10.
            const size_t rows = std::min<size_t>(rowsOf(i), height - done);
            strip.resize(rows * rowBytes);
            readStrip(i, done, strip.data(), rows);
            for (size_t r = 0; r < rows; ++r, ++done) {
                uint8_t* row = strip.data() + r * rowBytes;
                predictRow(row);
                convert({row}, done);
            }
        }
    } else {
        for (size_t plane = 0; plane < planes; ++plane) {
            uint32_t done = 0;
            for (size_t k = 0; k < stripsPerPlane && done < height; ++k) {
                // The strips of one plane come before those of the next: with 4 strips a plane,
                // plane 2 starts at strip 8.
                const size_t i = plane * stripsPerPlane + k;
                const size_t rows = std::min<size_t>(rowsOf(i), height - done);
                uint8_t* into = planeData[plane].data() + size_t(done) * rowBytes;
                readStrip(i, done, into, rows);
                for (size_t r = 0; r < rows; ++r) predictRow(into + r * rowBytes);
                done += uint32_t(rows);
            }
        }
        std::vector<const void*> rows(planes);
        for (uint32_t y = 0; y < height; ++y) {
            // Points to row y in each plane, so the colour manager can join the samples of a
            // pixel.
            for (size_t k = 0; k < planes; ++k) rows[k] = planeData[k].data() + size_t(y) * rowBytes;
            convert(rows, y);
        }
    }
    p.RowsDone = height;
    progressEnd();
}

// ---- EPS ------------------------------------------------------------------------------

bool TEPSGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 30) return false;
    uint8_t h[30];
    const bool read = s.Read(h, 30) == 30;
    s.SetPosition(at);
    if (!read) return false;
    // The EPS header is little-endian whatever the TIFF inside uses. The offset of the preview is
    // at byte 20 and its length at 24.
    auto u32 = [&](int i) { return uint32_t(h[i] | h[i + 1] << 8 | h[i + 2] << 16 | uint32_t(h[i + 3]) << 24); };
    return h[0] == 0xC5 && h[1] == 0xD0 && h[2] == 0xD3 && h[3] == 0xC6 && int64_t(u32(20)) > at + 30 && u32(24) > 0;
}

void TEPSGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    LoadOrClear(bitmap_, [&] {
        const int64_t start = s.Position();
        uint8_t h[30];
        s.ReadBuffer(h, 30);
        auto u32 = [&](int i) { return uint32_t(h[i] | h[i + 1] << 8 | h[i + 2] << 16 | uint32_t(h[i + 3]) << 24); };
        const bool signature = h[0] == 0xC5 && h[1] == 0xD0 && h[2] == 0xD3 && h[3] == 0xC6;
        // An offset below 30 would fall inside this header. The length is merely tested for 0; it
        // does not limit the reading.
        if (!signature || u32(20) < 30 || u32(24) == 0) RaiseGraphicErrorFmt(InvalidFormat, {EpsWord});
        s.SetPosition(start + int64_t(u32(20)));
        // Offsets in the preview count from its own first byte and not from the start of the EPS
        // file, so this has to be moved before loadTiff runs.
        StartPosition = s.Position();
        loadTiff(s);
    });
}

}  // namespace orv
