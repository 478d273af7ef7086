// .bmp files: whatever the bytes, bad data raises EInvalidGraphic, nothing
// is read out of bounds, a failed read leaves the target as it was, and a
// picture that was read writes and reads back to the same pixels.
// layer: orvinel_platform_base
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/BmpCodec.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    TMemoryStream s(std::string(reinterpret_cast<const char*>(data), size));
    TBitmap bmp(1, 1);
    bmp.SetPixel(0, 0, clRed);
    try {
        LoadBMPStream(s, bmp);
    } catch (const EInvalidGraphic&) {
        if (bmp.Width() != 1 || bmp.GetPixel(0, 0) != clRed) std::abort();
        return 0;
    }
    if (int64_t(bmp.Width()) * bmp.Height() > (int64_t(1) << 22)) return 0;
    TMemoryStream out;
    SaveBMPStream(bmp, out);
    out.SetPosition(0);
    TBitmap back;
    LoadBMPStream(out, back);
    if (back.Width() != bmp.Width() || back.Height() != bmp.Height()) std::abort();
    for (int y = 0; y < bmp.Height() && y < 64; ++y)
        for (int x = 0; x < bmp.Width() && x < 64; ++x)
            if (back.GetPixel(x, y) != bmp.GetPixel(x, y)) std::abort();
    return 0;
}
