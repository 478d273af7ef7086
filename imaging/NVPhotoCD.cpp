/*
 * Recognises Photo CD files and loads one fixed size from them, 768 by 512, as a 24-bit bitmap.
 * ReadProperties fills header_ for the size asked for; LoadFromStream asks for index 2, reads luma
 * and half-size chroma, doubles the chroma, then converts each row and turns it by
 * header_.QuarterTurns. The planes are kept unturned, while header_ and the bitmap have the turned
 * measures.
 */
#include "imaging/NVPhotoCD.h"

#include <cstring>
#include <vector>

namespace orv {

using namespace NVFormats;

namespace {

constexpr const char* PcdWord = "PCD";
constexpr int64_t Sector = 2048;
constexpr int BaseWidth = 768;
constexpr int BaseHeight = 512;

bool isOverview(const uint8_t* b) { return std::memcmp(b, "PCD_OPA", 7) == 0; }
// Looks at bytes 2048 to 2050, so the buffer must hold at least 2051 bytes.
bool isPack(const uint8_t* b) { return std::memcmp(b + 2048, "PCD", 3) == 0; }

}  // namespace

const TGraphicClass& TPCDGraphic::ClassRef() {
    static const TGraphicClass c{"TPCDGraphic", nullptr, [] { return std::make_unique<TPCDGraphic>(); }};
    return c;
}

bool TPCDGraphic::CanLoadStream(TStream& s) {
    const int64_t at = s.Position();
    // ReadProperties reads three whole sectors, 6144 bytes, so a shorter stream is turned down
    // here.
    if (BytesLeft(s) <= 3 * Sector) return false;
    uint8_t b[2051];
    const bool read = s.Read(b, sizeof b) == int64_t(sizeof b);
    s.SetPosition(at);
    return read && (isOverview(b) || isPack(b));
}

bool TPCDGraphic::ReadProperties(TStream& s, int imageIndex) {
    TNVFormatGraphic::ReadProperties(s, imageIndex);
    std::vector<uint8_t> b(size_t(3 * Sector));
    s.ReadBuffer(b.data(), 3 * Sector);
    header_.IsOverview = isOverview(b.data());
    if (!header_.IsOverview && !isPack(b.data())) return false;
    // The mask keeps this in 0 to 3, so the default case of the switch in LoadFromStream means 3.
    header_.QuarterTurns = b[3586] & 3;
    // Each step doubles both sides: 0 is 192 by 128, 2 is 768 by 512, 5 is 6144 by 4096. Indexes
    // out of range are clamped, and an overview file has just the smallest size.
    const int index = header_.IsOverview ? 0 : std::min(std::max(imageIndex, 0), 5);
    header_.Width = uint32_t(192) << index;
    header_.Height = uint32_t(128) << index;
    if (header_.QuarterTurns & 1) std::swap(header_.Width, header_.Height);
    header_.ColorLayout = TColorLayout::csPhotoYCC;
    header_.BitsPerSample = 8;
    header_.SamplesPerPixel = 3;
    header_.BitsPerPixel = 24;
    header_.Compression = index < 3 ? TImageCompression::ctNone : TImageCompression::ctPCDHuffmann;
    header_.OverviewCount = uint16_t(b[10] << 8 | b[11]);
    return true;
}

void TPCDGraphic::LoadFromStream(TStream& s) {
    bitmap_ = TBitmap();
    StartPosition = s.Position();
    LoadOrClear(bitmap_, [&] {
        // A stream that is no image pack, and an overview file (a series of
        // thumbnails, not one picture), are refused rather than shown empty
        // or as garbage.
        if (!ReadProperties(s, 2) || header_.IsOverview) RaiseGraphicErrorFmt(InvalidFormat, {PcdWord});
        ProgressArea = Rect(0, 0, int(header_.Width), 1);
        progressStart(Preparing);
        const size_t w = BaseWidth, h = BaseHeight;
        // The chroma buffers have full size from the start because Upsample2x enlarges them in
        // place.
        std::vector<uint8_t> luma(w * h), c1(w * h), c2(w * h);
        s.SetPosition(StartPosition + 96 * Sector);
        TColorManager& cm = *converter_;
        cm.SetSourceScheme(TColorLayout::csPhotoYCC);
        cm.SetSourceBitsPerSample(8);
        cm.SetSourceSamplesPerPixel(3);
        cm.SetTargetScheme(TColorLayout::csBGR);
        cm.SetTargetBitsPerSample(8);
        cm.SetTargetSamplesPerPixel(3);
        const float luma709[3] = {0.2125f, 0.7154f, 0.0721f};
        cm.SetYCbCrCoefficients(luma709, 2, 2);
        progressEnd();

        // Groups of two luma rows and one half row of each chroma channel.
        progressStart(LoadingData);
        // Full luma plus two quarter-size chroma planes: 768 * 512 * 3 / 2 = 589824 bytes.
        std::vector<uint8_t> data(w * h * 3 / 2);
        s.ReadBuffer(data.data(), int64_t(data.size()));
        const uint8_t* p = data.data();
        for (size_t r = 0; r < h; r += 2) {
            std::memcpy(&luma[r * w], p, 2 * w);
            // A group is 1536 bytes of luma, then 384 for each chroma channel, 2304 in all. Chroma
            // rows fill the left half of rows w bytes apart, the spacing passed to Upsample2x.
            std::memcpy(&c1[(r / 2) * w], p + 2 * w, w / 2);
            std::memcpy(&c2[(r / 2) * w], p + 2 * w + w / 2, w / 2);
            p += 3 * w;
        }
        progressEnd();
        progressStart(Upsampling);
        Upsample2x(uint32_t(w / 2), uint32_t(h / 2), w, c1.data());
        Upsample2x(uint32_t(w / 2), uint32_t(h / 2), w, c2.data());
        progressEnd();

        progressStart(Transfering);
        const int turns = header_.QuarterTurns;
        const bool sideways = turns & 1;
        makeBitmap(TPixelFormat::pf24bit, sideways ? int(h) : int(w), sideways ? int(w) : int(h));
        ProgressArea = Rect(0, 0, bitmap_.Width(), 1);
        std::vector<uint8_t> row(w * 3);
        for (size_t y = 0; y < h; ++y) {
            const void* planes[3] = {&luma[y * w], &c1[y * w], &c2[y * w]};
            if (turns == 0) {
                cm.ConvertRow(TColorManager::TSourceRow(planes, 3), bitmap_.ScanLine(int(y)), uint32_t(w), 255);
            } else {
                // The pixels of a turned row can land on many bitmap lines, so the row is
                // converted aside and then spread pixel by pixel.
                cm.ConvertRow(TColorManager::TSourceRow(planes, 3), row.data(), uint32_t(w), 255);
                for (size_t x = 0; x < w; ++x) {
                    uint8_t* t = nullptr;
                    switch (turns) {
                    case 1: t = bitmap_.ScanLine(int(w - 1 - x)) + 3 * y; break;          // anticlockwise
                    case 2: t = bitmap_.ScanLine(int(h - 1 - y)) + 3 * (w - 1 - x); break;  // half turn
                    default: t = bitmap_.ScanLine(int(x)) + 3 * (h - 1 - y); break;        // clockwise
                    }
                    std::memcpy(t, &row[3 * x], 3);
                }
            }
            progressRow(y + 1, h);
        }
        progressEnd();
    });
}

}  // namespace orv
