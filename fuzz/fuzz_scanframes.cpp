// Scanner frames: the first bytes choose up to three frames' parameters and
// lengths, the rest is their data. Whatever they say, a frame that cannot
// make a picture raises EScanFrame or EOutOfResources, nothing is read
// beyond the bytes given, and a picture never has more lines than arrived.
// layer: orvinel_platform_base
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/ScanFrames.h"

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
        return v;
    }
    uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    Reader r{data, size};
    TScanFrameAssembler a;
    const int frames = 1 + r.byte() % 3;
    for (int f = 0; f < frames; ++f) {
        TScanFrameParams p;
        p.format = TScanFrameFormat(r.byte() % 5);
        p.lastFrame = r.byte() & 1;
        // Small widths keep the pictures the fuzzer makes small; the sign
        // bit lets through negative and huge values too.
        auto dim = [&r]() {
            uint32_t v = r.u32();
            return (v & 0x80000000u) ? int32_t(v) : int32_t(v % 4096);
        };
        p.bytesPerLine = dim();
        p.pixelsPerLine = dim();
        p.lines = dim();
        const int depths[] = {1, 8, 16, 0, 12};
        p.depth = depths[r.byte() % 5];
        size_t len = r.u32() % (r.n + 1);
        // The frame's bytes in a buffer of exactly their size.
        std::vector<uint8_t> bytes(r.p, r.p + len);
        r.p += len, r.n -= len;
        try {
            if (a.AddFrame(p, bytes.data(), bytes.size())) {
                const int64_t maxLines = p.bytesPerLine > 0 ? int64_t(bytes.size() / size_t(p.bytesPerLine)) : 0;
                TBitmap b = a.TakePicture();
                if (b.Width() != p.pixelsPerLine && p.format <= TScanFrameFormat::RGB) std::abort();
                if (p.format <= TScanFrameFormat::RGB && b.Height() > maxLines) std::abort();
                if (b.Empty()) std::abort();
                b.GetPixel(b.Width() - 1, b.Height() - 1);
                return 0;
            }
        } catch (const EScanFrame&) {
        } catch (const EOutOfResources&) {
        }
    }
    return 0;
}
