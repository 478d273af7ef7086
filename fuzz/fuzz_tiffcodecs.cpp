// The TIFF strip decoders over any bytes: the first byte picks the decoder
// and its options, the next two the row width; the rest is one strip,
// decoded into an exactly sized heap buffer, so that any read past the
// input or write past the output is caught.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/NVFormatGraphic.h"
#include "imaging/NVTiffCodecs.h"
#include "platform/base/Exceptions.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const uint8_t pick = data[0];
    const uint32_t width = 1 + ((uint32_t(data[1]) | uint32_t(data[2]) << 8) % 2048);
    const size_t n = size - 3;
    auto in = std::make_unique<uint8_t[]>(n + 1);
    std::memcpy(in.get(), data + 3, n);
    const size_t rows = 1 + pick / 16;
    const bool swap = pick & 8, aligned = pick & 4;
    TImageProperties p;
    std::unique_ptr<TDecoder> d;
    size_t rowBytes = (width + 7) / 8;
    switch (pick % 4) {
    case 0: d = std::make_unique<TCCITTFax3Decoder>(0, swap, false, width); break;
    case 1: d = std::make_unique<TCCITTMHDecoder>(0, swap, aligned, width); break;
    case 2:
        rowBytes = (width + 1) / 2;
        d = std::make_unique<TThunderDecoder>(uint32_t(rowBytes));
        break;
    default:
        p.Width = width % 64 + 1;
        p.Height = uint32_t(rows);
        p.SamplesPerPixel = (pick & 8) ? 3 : 1;
        p.BitsPerSample = 8;
        p.ColorLayout = (pick & 4) ? TColorLayout::csYCbCr : TColorLayout::csRGB;
        if (pick & 4) p.YCbCrSubSampling = {2, 2};
        p.RowsPerStrip = {uint32_t(rows)};
        rowBytes = size_t(p.Width) * p.SamplesPerPixel;
        p.RowBytes = uint32_t(rowBytes);
        d = std::make_unique<TTIFFJPEGDecoder>(p);
        break;
    }
    const size_t outSize = rows * rowBytes;
    auto out = std::make_unique<uint8_t[]>(outSize);
    const uint8_t* s = in.get();
    uint8_t* t = out.get();
    try {
        d->StartDecoding();
        const size_t wrote = d->Decode(s, t, int32_t(n), int32_t(outSize));
        if (wrote > outSize || s != in.get() || t != out.get()) std::abort();
        d->FinishDecoding();
    } catch (const Exception&) {
    }
    return 0;
}
