// TIFF files: whatever the bytes, the container and the reader stay inside
// the data, bound what they allocate by its size, and either read a whole
// picture or leave the target as it was. A picture that was read writes and
// reads back to the same pixels (1-bit ones when black and white).
// layer: orvinel_imaging
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/Bmp2Tiff.h"
#include "imaging/ReadTiff.h"
#include "imaging/ReadTiffTags.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    {
        TMemoryStream s(bytes);
        TFileTiff tiff;
        tiff.LoadFromStream(s);
        std::vector<uint32_t> values;
        for (int i = 0; i < tiff.IFDCount(); ++i) {
            const TGraphicTiff* d = tiff.GetIFD(i);
            for (const TTiffEntry& e : d->Entries()) d->GetValues(s, e, values);
            for (uint32_t k = 0; k < d->StripCount(); ++k)
                if (!d->GetStrip(k)) std::abort();
        }
    }

    TMemoryStream s(bytes);
    TBitmap bmp(1, 1);
    bmp.SetPixel(0, 0, clRed);
    if (!ReadTiffStream(s, bmp, int64_t(1) << 22)) {
        if (bmp.Width() != 1 || bmp.GetPixel(0, 0) != clRed) std::abort();
        return 0;
    }
    TMemoryStream out;
    if (!WriteTiffStream(out, bmp)) std::abort();
    out.SetPosition(0);
    TBitmap back;
    if (!ReadTiffStream(out, back)) std::abort();
    if (back.Width() != bmp.Width() || back.Height() != bmp.Height()) std::abort();
    // A 1-bit picture is written black and white, so only such a palette
    // comes back as it was.
    if (bmp.PixelFormat() == TPixelFormat::pf1bit) {
        const auto& pal = bmp.Palette();
        const bool bw = pal.size() == 2 && ((pal[0] == clBlack && pal[1] == clWhite) ||
                                            (pal[0] == clWhite && pal[1] == clBlack));
        if (!bw) return 0;
    }
    for (int y = 0; y < bmp.Height() && y < 64; ++y)
        for (int x = 0; x < bmp.Width() && x < 64; ++x)
            if (back.GetPixel(x, y) != bmp.GetPixel(x, y)) std::abort();
    return 0;
}
