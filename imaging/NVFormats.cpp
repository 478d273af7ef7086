#include "imaging/NVFormats.h"

#include "imaging/PngUnit.h"
#include "imaging/ReadTiff.h"
#include "imaging/jpegex.h"

namespace orv {

void RegisterImagingFormats() {
    RegisterJpegFormats();
    RegisterTiffFormats();
    RegisterPngFormats();
}

}  // namespace orv
