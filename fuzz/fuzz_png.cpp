// PNG files: whatever the bytes, libpng's errors come back as our
// exceptions (never a jump into nowhere), nothing is read out of bounds, a
// failed read leaves the target as it was, and a picture that was read
// writes and reads back to the same pixels.
// layer: orvinel_imaging
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imaging/PngUnit.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    TMemoryStream s(std::string(reinterpret_cast<const char*>(data), size));
    TBitmap bmp(1, 1);
    bmp.SetPixel(0, 0, clRed);
    try {
        LoadPNGStream(s, bmp, int64_t(1) << 22);
    } catch (const Exception&) {
        if (bmp.Width() != 1 || bmp.GetPixel(0, 0) != clRed) std::abort();
        return 0;
    }
    if (bmp.Empty()) return 0;
    TMemoryStream out;
    SavePNGStream(bmp, out);
    out.SetPosition(0);
    TBitmap back;
    LoadPNGStream(out, back);
    if (back.Width() != bmp.Width() || back.Height() != bmp.Height()) std::abort();
    for (int y = 0; y < bmp.Height() && y < 64; ++y)
        for (int x = 0; x < bmp.Width() && x < 64; ++x)
            if (back.GetPixel(x, y) != bmp.GetPixel(x, y)) std::abort();
    return 0;
}
