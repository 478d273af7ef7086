#include "imaging/NVFormats.h"

#include "imaging/NVGif.h"
#include "imaging/PngUnit.h"
#include "imaging/ReadTiff.h"
#include "imaging/msData.h"
#include "imaging/jpegex.h"
#include "platform/base/BmpCodec.h"

namespace orv {

void RegisterImagingFormats() {
    RegisterBmpFormat();  // the platform's bitmap first, then JPEG, TIFF, PNG and GIF
    RegisterJpegFormats();
    RegisterTiffFormats();
    RegisterPngFormats();
    RegisterGifFormat();
    // Metadata read anywhere from here on decodes the camera maker notes.
    InstallMakerNoteDecoder();
}

}  // namespace orv
