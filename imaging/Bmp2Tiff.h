#pragma once
// Bitmaps as little-endian, uncompressed, single-strip TIFF files. The kind
// of file follows the bitmap's format: 1 bit gives a black-and-white file,
// 4 or 8 bits a palette file, 15 to 32 bits an RGB file (8 bits per
// sample; a fourth byte is dropped).

#include <string>

namespace orv {

class TBitmap;
class TStream;

/// The Software text written into every file.
constexpr const char* TiffSoftwareText = "Orvinel v6";

/// Writes the bitmap as a TIFF starting at the stream's position; offsets
/// in the file count from that position. Returns false, writing nothing,
/// for an empty bitmap. Raises EWriteError when the stream takes fewer
/// bytes than written. When it returns true the stream is positioned 8
/// bytes after the start, just after the header.
bool WriteTiffStream(TStream& s, const TBitmap& bmp);

/// Writes the bitmap as a TIFF file through a temporary file renamed over
/// the target, so a failed write leaves an existing file whole. Returns
/// false, touching nothing, for an empty bitmap; raises EFCreateError or
/// EWriteError when the file cannot be written.
bool WriteTiffFile(const std::string& fileName, const TBitmap& bmp);

}  // namespace orv
