// layer: orvinel_imaging
// JPEG decoding through the picture class: the header read, then a decode
// with settings taken from the last byte (scale, 8-bit, grey, speed,
// progressive display), with a lowered pixel cap.

#include <cstddef>
#include <cstdint>
#include <string>

#include "imaging/jpegex.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t opts = data[size - 1];
    orv::TMemoryStream s(std::string(reinterpret_cast<const char*>(data), size));
    orv::TJPEGImage j;
    j.MaxPixels = int64_t(1) << 22;
    try {
        j.LoadFromStream(s);
        j.SetScale(static_cast<orv::TJPEGScale>(opts & 3));
        if (opts & 4) j.SetPixelFormat(orv::TJPEGPixelFormat::jf8Bit);
        if (opts & 8) j.SetGrayscale(true);
        if (opts & 16) j.SetPerformance(orv::TJPEGPerformance::jpBestSpeed);
        j.ProgressiveDisplay = (opts & 32) != 0;
        j.Smoothing = (opts & 64) == 0;
        int w = j.Width(), h = j.Height();
        const orv::TBitmap& b = j.GetBitmap();
        if (b.Width() != w || b.Height() != h) __builtin_trap();
    } catch (const orv::Exception&) {
    }
    return 0;
}
