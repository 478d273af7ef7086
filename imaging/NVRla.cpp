/*
 * Decodes RLA pictures into a bitmap. ReadProperties takes the 740-byte header into header_ and
 * leaves the stream on the row table, which LoadFromStream reads next. Each table entry leads to
 * one row, stored as a counted run-length packet per channel; the packets are unpacked into one
 * buffer per channel and merged by converter_, which also narrows deep samples and applies the
 * gamma. Offsets count from StartPosition, so a picture embedded in a longer stream works too.
 */
#include "imaging/NVRla.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/Exceptions.h"

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* RlaWord = "RLA";
// Big-endian and signed: the bytes FF FE give -2, the revision CanLoadStream looks for. Window
// edges may be negative as well.
int be16s(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

// Reads a fixed-size field that may fill its space without a closing zero; it never looks past n
// bytes.
std::string text(const uint8_t* p, size_t n) {
    size_t len = 0;
    while (len < n && p[len]) ++len;
    return std::string(reinterpret_cast<const char*>(p), len);
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(uint8_t(c)));
    return s;
}

}  // namespace

const TGraphicClass& TRLAGraphic::ClassRef() {
    static const TGraphicClass c{"TRLAGraphic", nullptr, [] { return std::make_unique<TRLAGraphic>(); }};
    return c;
}

bool TRLAGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    if (BytesLeft(s) <= 740) return false;
    uint8_t h[740];
    const bool read = s.Read(h, 740) == 740;
    s.SetPosition(at);
    if (!read || be16s(h + 26) != -2) return false;
    const std::string space = lower(text(h + 580, 32));
    // "xyz" data is recognised here, but ReadProperties refuses it, so a load then ends in
    // InvalidFormat.
    return space == "rgb" || space == "xyz";
}

bool TRLAGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    uint8_t h[740];
    s.ReadBuffer(h, 740);
    header_.Flags = ifMotorolaOrder;
    const int left = be16s(h + 8), right = be16s(h + 10), bottom = be16s(h + 12), top = be16s(h + 14);
    const int channels = be16s(h + 20), matte = be16s(h + 22);
    // One matte channel at most: the layout and the samples must agree.
    if (matte > 1 || channels < 0) return false;
    // The matte counts as one more sample: 3 channels and a matte give 4, which fits RGBA. A
    // negative matte counts as none, here and in the layout below.
    header_.SamplesPerPixel = uint8_t(std::min(channels + (matte == 1 ? 1 : 0), 255));
    // Clamped before the cast, so a negative or large value cannot wrap into a plausible depth.
    header_.BitsPerSample = uint8_t(std::clamp(be16s(h + 658), 0, 255));
    header_.BitsPerPixel = uint8_t(std::min(header_.SamplesPerPixel * header_.BitsPerSample, 255));
    const std::string space = lower(text(h + 580, 32));
    if (space == "xyz") return false;
    if (space == "rgb") header_.ColorLayout = matte < 1 ? TColorLayout::csRGB : TColorLayout::csRGBA;
    const std::string gamma = text(h + 28, 16);
    char* end = nullptr;
    const double g = std::strtod(gamma.c_str(), &end);
    // The whole text must be a number, so "2.2x" fails through *end. The negated range test also
    // catches NaN, for which both comparisons are false.
    if (gamma.empty() || end == gamma.c_str() || *end != 0 || !(g >= -FLT_MAX && g <= FLT_MAX))
        throw EConvertError("'" + gamma + "' is not a valid floating point value");
    header_.StoredGamma = float(g);
    header_.Compression = TImageCompression::ctRLE;
    if (right < left) return false;  // a window of no width
    // Both edges belong to the window: left 0 and right 639 give a width of 640.
    header_.Width = uint32_t(right - left + 1);
    // The two edges may come in either order; which one is lower decides the row direction below.
    header_.Height = uint32_t(std::abs(bottom - top) + 1);
    header_.RowsBottomUp = bottom < top;
    return true;
}

void TRLAGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        using L = TColorLayout;
        // A header it cannot read is refused, not shown as an empty picture.
        if (!ReadProperties(s, 0)) RaiseGraphicErrorFmt(InvalidFormat, {RlaWord});
        const TImageProperties& p = header_;
        ProgressArea = Rect(0, 0, int(p.Width), 1);
        progressStart(Transfering);
        TColorManager& cm = *converter_;
        cm.SetSourceSamplesPerPixel(p.SamplesPerPixel);
        cm.SetTargetSamplesPerPixel(p.SamplesPerPixel);
        cm.SetSourceBitsPerSample(p.BitsPerSample);
        // Deeper samples are narrowed to 8 bits, while smaller ones keep their size.
        cm.SetTargetBitsPerSample(p.BitsPerSample > 8 ? 8 : p.BitsPerSample);
        cm.SetSourceScheme(p.ColorLayout);
        cm.SetTargetScheme(p.ColorLayout == L::csRGBA ? L::csBGRA : L::csBGR);
        cm.SetSourceOptions(coNeedByteSwap);
        // A stored gamma of exactly 1 leaves the samples alone; any other is converted towards
        // 2.2, and header_ records that this was done.
        if (p.StoredGamma != 1.0f) {
            cm.SetGamma(p.StoredGamma, 2.2f);
            cm.SetTargetOptions(uint8_t(cm.TargetOptions() | coApplyGamma));
            header_.Flags |= ifGammaCorrected;
        }
        // The channels the rows hold: red, green, blue and the matte.
        if (!SamplesFitScheme(p.ColorLayout, p.SamplesPerPixel) && p.ColorLayout != L::csUnknown)
            RaiseGraphicErrorFmt(InvalidColorFormat, {RlaWord});
        // How many packets each row is read as. An unknown layout falls back on the header's own
        // count.
        const size_t channels = p.ColorLayout == L::csUnknown ? p.SamplesPerPixel : (p.ColorLayout == L::csRGBA ? 4 : 3);
        const size_t bytes = (size_t(p.BitsPerSample) + 7) / 8;
        const TImageSize size = CheckImageSize(p.Width, p.Height, std::max<size_t>(bytes, 1) * 8 * 3, RlaWord);
        const size_t w = size_t(size.Width), h = size_t(size.Height);
        // The row table, and at least a count and a run for every channel
        // of every row.
        RequireBytes(s, uint64_t(h) * 4, RlaWord);
        // The table follows the header directly, so it must be read before the position is moved
        // back to the start.
        std::vector<uint8_t> table(h * 4);
        s.ReadBuffer(table.data(), int64_t(table.size()));
        s.SetPosition(StartPosition);
        // Allows 64 bytes of output per stored byte and compares with a single channel: 640 x 480
        // at 8 bits needs 4800 bytes, header and table included.
        if (uint64_t(BytesLeft(s)) * 64 < uint64_t(w) * h * std::max<size_t>(bytes, 1))
            RaiseGraphicErrorFmt(StreamReadError, {RlaWord});
        const TPixelFormat pf = cm.GetPixelFormat(1);
        makeBitmap(pf, size.Width, size.Height);

        // Each channel's buffer holds the row's samples of its width.
        std::vector<std::vector<uint8_t>> rows(std::max<size_t>(channels, 1), std::vector<uint8_t>(w * std::max<size_t>(bytes, 1)));
        std::vector<uint8_t> packed;
        TRLADecoder d;
        for (size_t y = 0; y < h; ++y) {
            // Rows are found through the table, so they may lie in any order in the file.
            s.SetPosition(StartPosition + int64_t(GetBE32(&table[4 * y])));
            for (size_t c = 0; c < channels; ++c) {
                std::vector<uint8_t>& row = rows[c];
                // Clears the previous row's samples, which would otherwise show through where a
                // packet is short or absent.
                std::fill(row.begin(), row.end(), 0);
                uint8_t n2[2];
                if (s.Read(n2, 2) != 2) continue;
                // The packets of a row lie one behind another. Reading exactly the stated count
                // leaves the stream on the next channel's count; near the end of the file it is
                // cut to what is left.
                const size_t n = size_t(std::min<int64_t>(unsigned(n2[0] << 8 | n2[1]), BytesLeft(s)));
                packed.resize(n);
                const int64_t got = s.Read(packed.data(), int64_t(n));
                const uint8_t* src = packed.data();
                uint8_t* dst = row.data();
                d.Decode(src, dst, int32_t(std::min<int64_t>(got, INT32_MAX)), int32_t(row.size()));
            }
            const void* planes[4] = {};
            // The converter gets at most four planes, however many channels an unknown layout has.
            for (size_t c = 0; c < channels && c < 4; ++c) planes[c] = rows[c].data();
            const int target = p.RowsBottomUp ? int(h - 1 - y) : int(y);
            cm.ConvertRow(TColorManager::TSourceRow(planes, std::min<size_t>(channels, 4)), bitmap_.ScanLine(target),
                          uint32_t(w), 255);
            progressRow(y + 1, h);
        }
        progressEnd();
    });
}

}  // namespace orv
