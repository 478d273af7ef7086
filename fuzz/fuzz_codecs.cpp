// The image data decoders over any bytes: the first byte picks the decoder,
// the next two the output size; the rest is the compressed data, decoded in
// one or more calls into exactly sized heap buffers, so that any read past
// the input or write past the output is caught. Every decoder must end
// (no input makes one loop forever) and report no more than it wrote.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imaging/NVFormatCodecs.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

using namespace orv;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Decodes `in` in pieces of `step` output units, as a reader decoding row
// by row does.
void rows(TDecoder& d, const std::vector<uint8_t>& in, size_t outUnits, size_t unit, size_t step, bool moves,
          bool destMoves = false) {
    auto src = std::make_unique<uint8_t[]>(in.size() + 1);
    if (!in.empty()) std::memcpy(src.get(), in.data(), in.size());
    const uint8_t* s = src.get();
    const uint8_t* const end = s + in.size();
    for (size_t done = 0; done < outUnits;) {
        const size_t n = std::min(step, outUnits - done);
        auto out = std::make_unique<uint8_t[]>(n * unit + 1);
        uint8_t* t = out.get();
        const uint8_t* before = s;
        const size_t wrote = d.Decode(s, t, int32_t(end - s), int32_t(n));
        check(wrote <= n * unit);
        check(s >= before && s <= end);
        check(destMoves ? (t >= out.get() && size_t(t - out.get()) == wrote) : t == out.get());
        if (!moves) check(s == before);
        done += n;
        if (!moves) s += std::min<size_t>(size_t(end - s), 7);  // next "row" further on
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int which = data[0] % 12;
    const size_t outUnits = (size_t(data[1]) | size_t(data[2]) << 8) % 4096;
    const std::vector<uint8_t> in(data + 3, data + size);
    const size_t step = 1 + data[1] % 64;
    try {
        switch (which) {
        case 0:
        case 1:
        case 2:
        case 3: {
            static const int depths[] = {8, 16, 24, 32};
            TTargaRLEDecoder d(depths[which]);
            rows(d, in, outUnits, size_t(depths[which] + 1) / 8, step, true);
            // The encoder's output decodes back to its input.
            const size_t ps = size_t(depths[which] + 1) / 8;
            const uint32_t n = uint32_t(in.size() / ps);
            std::vector<uint8_t> enc(size_t(n) * ps * 2 + 2);
            uint32_t stored = 0;
            d.Encode(in.data(), enc.data(), n, stored);
            check(stored <= size_t(n) * ps * 2);
            TTargaRLEDecoder back(depths[which]);
            std::vector<uint8_t> out(size_t(n) * ps);
            const uint8_t* s = enc.data();
            uint8_t* t = out.data();
            check(back.Decode(s, t, int32_t(stored), int32_t(n)) == out.size());
            check(out.empty() || std::memcmp(out.data(), in.data(), out.size()) == 0);
            break;
        }
        case 4: {
            TPackbitsRLEDecoder d;
            rows(d, in, outUnits, 1, step, false);
            break;
        }
        case 5: {
            TPCXRLEDecoder d;
            rows(d, in, outUnits, 1, outUnits ? outUnits : 1, false);
            break;
        }
        case 6: {
            TSGIRLEDecoder d(8);
            rows(d, in, outUnits, 1, step, false);
            break;
        }
        case 7: {
            TSGIRLEDecoder d(16);
            rows(d, in, outUnits, 1, step, false);
            break;
        }
        case 8: {
            TCUTRLEDecoder d;
            rows(d, in, outUnits, 1, step, true);
            break;
        }
        case 9: {
            TPSPRLEDecoder d;
            rows(d, in, outUnits, 1, outUnits ? outUnits : 1, false);
            TRLADecoder r;
            rows(r, in, outUnits, 1, step, false);
            break;
        }
        case 10: {
            TLZ77Decoder d(data[1] & 1 ? Z_FINISH : Z_SYNC_FLUSH, (data[2] & 1) != 0);
            d.StartDecoding();
            try {
                rows(d, in, outUnits, 1, step, true, true);
            } catch (const ENVFormatCodecs&) {
            }
            d.FinishDecoding();
            break;
        }
        case 11: {
            const int w = 1 + data[1] % 40, h = 1 + data[2] % 40;
            std::vector<uint8_t> luma(size_t(w) * size_t(h)), c1(size_t(w) * size_t((h + 1) / 2)),
                c2(size_t(w) * size_t((h + 1) / 2));
            uint8_t* planes[3] = {luma.data(), c1.data(), c2.data()};
            TMemoryStream m(std::string(in.begin(), in.end()));
            TPCDDecoder d(m);
            d.DecodePlanes(planes, w, h);
            break;
        }
        }
    } catch (const ENVFormatCodecs&) {
    } catch (const EReadError&) {
    }
    return 0;
}
