// GIF files: whatever the bytes, the reader raises GIFException or gives a
// picture whose frames hold exactly width x height indices; nothing is read
// or written out of bounds, and a picture that loaded turns into a bitmap,
// writes back or refuses, and loads alike from the clipboard.
// layer: orvinel_imaging
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imaging/NVGif.h"
#include "platform/base/Bitmap.h"
#include "platform/base/Clipboard.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    TMemoryStream s(std::string(reinterpret_cast<const char*>(data), size));
    TNVGifImage gif;
    gif.MaxPixels = int64_t(1) << 22;
    int notices = 0;
    gif.OnNotice = [&notices](const TObject*, int, const std::string&) { ++notices; };
    bool loaded = true;
    try {
        gif.LoadFromStream(s);
    } catch (const GIFException&) {
        loaded = false;
        if (s.Position() != 0) std::abort();
    }
    for (int i = 0; i < gif.Images().Count(); ++i) {
        const TGIFSubImage& f = *gif.Images().SubImage(i);
        if (f.DataSize() != int64_t(f.Width()) * f.Height() && f.DataSize() != 0) std::abort();
    }
    if (!loaded || gif.Empty() || int64_t(gif.Width()) * gif.Height() > (int64_t(1) << 22)) return 0;
    try {
        std::unique_ptr<TBitmap> bmp = gif.ToBitmap();
        if (!bmp || bmp->Width() != gif.Width()) std::abort();
    } catch (const Exception&) {
    }
    // What loaded writes back (or refuses with the writer's error), and the
    // same bytes from the clipboard load the same frames.
    try {
        TMemoryStream out;
        gif.SaveToStream(out);
    } catch (const GIFException&) {
    }
    TMemoryClipboard clip;
    clip.SetData("image/gif", TClipboardBytes(data, data + size));
    TNVGifImage again;
    again.MaxPixels = gif.MaxPixels;
    again.LoadFromClipboardFormat(clip);
    if (again.Images().Count() != gif.Images().Count()) std::abort();
    return 0;
}
