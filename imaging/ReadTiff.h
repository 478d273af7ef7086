#pragma once
// The picture pane's own TIFF reader (TTiffGraphic, ReadTiffFile):
// uncompressed TIFF pictures into bitmaps: 1-bit black and white, 4- and
// 8-bit grey, 1-, 2-, 4- and 8-bit palette (2-bit read as 4-bit) and 24-bit
// RGB, in either byte order. Compressed directories are skipped.
//
// Not to be confused with TTIFFGraphic of NVTiffFormat.h (upper-case
// "IFF"): the further-format reader that loading by extension uses, with
// the compressed forms.

#include <memory>
#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/Graphic.h"

namespace orv {

class TStream;

/// Reads the file's directories in chain order into `target`; every
/// directory that can be read replaces the target's contents, so the last
/// readable one wins. The walk ends at the first directory without a
/// PhotometricInterpretation of 0 to 3. When nothing is read (missing file,
/// no TIFF header, only unsupported or damaged directories) the target
/// keeps its contents and the result is false; nothing is reported. Raises
/// EFOpenError only for an existing file that cannot be opened. Never
/// creates or changes a file.
bool ReadTiffFile(const std::string& fileName, TBitmap& target);

/// The same for a TIFF held by a stream that starts the file at position 0.
/// Pictures of more than `maxPixels` pixels are skipped.
bool ReadTiffStream(TStream& s, TBitmap& target, int64_t maxPixels = MaxPicturePixels);

/// TIFF as a registered picture format: reads what ReadTiffStream reads and
/// writes what the TIFF writer writes.
class TTiffGraphic : public TBitmapGraphic {
public:
    /// Raises EInvalidGraphic when no directory could be read.
    void LoadFromStream(TStream& s) override;
    /// Raises EInvalidGraphic for an empty picture, EWriteError on a
    /// failed write. The stream is left at the end of the TIFF.
    void SaveToStream(TStream& s) const override;
};

/// Registers TTiffGraphic for ".tif" and ".tiff". Called once at start-up.
void RegisterTiffFormats();

}  // namespace orv
