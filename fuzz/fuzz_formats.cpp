// Any bytes loaded through the picture registry by extension, as the picture
// pane loads a file: the first byte picks the extension, the rest is the
// file. Whatever the bytes, a reader raises one of our exceptions or gives a
// picture; nothing is read or written out of bounds, and a load that raises
// leaves no picture behind. A Targa picture that loads is written and read
// back to the same size.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "imaging/NVFormats.h"
#include "imaging/NVTarga.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Graphic.h"
#include "platform/base/Streams.h"

namespace {

// Fixed order, so that the seeds keep their meaning.
const char* const extensions[] = {"tga", "pcx", "tif", "eps", "png", "pcd", "psd", "psp",
                                  "ppm", "pgm", "pbm", "sgi", "cel", "cut", "rla", "scr"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    static const bool registered = [] {
        RegisterImagingFormats();
        return true;
    }();
    (void)registered;
    if (size < 1) return 0;
    const char* ext = extensions[data[0] % (sizeof extensions / sizeof *extensions)];
    std::unique_ptr<TGraphic> g;
    try {
        g = MakeGraphicForFile(std::string("fuzz.") + ext);
    } catch (const EInvalidGraphic&) {
        return 0;  // not registered (yet)
    }
    TMemoryStream s(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        g->LoadFromStream(s);
    } catch (const Exception&) {
        if (auto* b = dynamic_cast<TBitmapGraphic*>(g.get()); b && !b->Bitmap().Empty()) std::abort();
        return 0;
    }
    if (auto* t = dynamic_cast<TTargaGraphic*>(g.get()); t && !t->Empty() && int64_t(t->Width()) * t->Height() < (1 << 20)) {
        TMemoryStream out;
        t->SaveToStream(out);
        out.SetPosition(0);
        TTargaGraphic back;
        back.LoadFromStream(out);
        if (back.Width() != t->Width() || back.Height() != t->Height()) std::abort();
    }
    return 0;
}
