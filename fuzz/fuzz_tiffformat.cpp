// The further-format TIFF reader over any bytes (the first byte chooses the
// plain reader or the EPS one): a load raises one of our exceptions or gives
// a picture, never reads or writes out of bounds, and a load that raises
// leaves no picture behind.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imaging/NVTiffFormat.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    if (size < 1) return 0;
    TMemoryStream s(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    TTIFFGraphic tiff;
    TEPSGraphic eps;
    TTIFFGraphic& g = (data[0] & 1) ? eps : tiff;
    try {
        g.LoadFromStream(s);
    } catch (const Exception&) {
        if (!g.Bitmap().Empty()) std::abort();
    }
    return 0;
}
