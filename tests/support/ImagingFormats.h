#pragma once
// Test support for the tests above the imaging layer (header only: the
// programs that include it link the imaging and platform UI layers).

#include "imaging/NVFormats.h"
#include "platform/ui/BitmapCanvas.h"

namespace orvtest {

/// Installs the bitmap canvases and registers the picture formats; the
/// formats only the first time in the program (a second registration would
/// list every format twice).
inline void UseCanvasesAndFormats() {
    orv::ui::InstallBitmapCanvasFactory();
    static bool formats = false;
    if (!formats) orv::RegisterImagingFormats();
    formats = true;
}

}  // namespace orvtest
