#pragma once
// Loading a JPEG file for a pane: its size read without decoding, the
// reduction a thumbnail cell decodes it at, and the decode itself.

#include <memory>
#include <string>

#include "platform/base/Bitmap.h"
#include "platform/base/Types.h"

namespace orv {

/// Walks the file's markers from its start (FF D8) to the first baseline or
/// extended frame header (C0, C1), skipping each segment by its length, and
/// reads the height and width there. False when the file cannot be read,
/// does not begin with FF D8, ends first, a marker is not where one must be
/// (after the scan header), or a segment length is below 2 (a length that
/// does not even cover itself). Progressive frame headers are not read
/// here. Never raises.
bool WalkJPEGMarkers(const std::string& filename, int& width, int& height);

/// Scans the file byte by byte: counts the start markers (FF D8) before the
/// first start of scan (FF DA), then takes the frame header (C0, C1 or C2)
/// of that number, so that a thumbnail embedded in the metadata with its own
/// start marker and frame header is passed over. False when there is no
/// start of scan, no such frame header, or it lies within 7 bytes of the end.
/// Never raises.
bool ReadJPEGSize(const std::string& filename, int& width, int& height);

/// The size a whole, unreduced decode of the file gives, as the decoder's
/// own header read gives it: no pixels are decoded. False when the file
/// cannot be opened, its header cannot be read, or the picture is empty or
/// above the pixel cap (a decode then reports why). Never raises.
bool ReadJPEGDecodedSize(const std::string& filename, int& width, int& height);

/// The decode reduction for showing w x h pixels of a picture in a tw x th
/// cell: 8, 4 or 2 when the picture is more than 0.95 times that many times
/// the cell on both axes, else 1.
int JpegCellReduction(int w, int h, int tw, int th);

/// What a JPEG load hands the pane.
struct tNVJpegPicture {
    /// The picture control's picture, pw x ph (owned by the caller).
    std::unique_ptr<TBitmap> picture;
    int scale = 1;         ///< decode reduction 1, 2, 4 or 8
    bool stretch = false;  ///< the control stretches it (thumbnail cells)
    /// False when the decoder raised; the picture is what it decoded.
    bool ok = true;
};

/// Where and how the picture is shown.
struct tNVJpegRequest {
    /// A reduced decode is allowed (off while a print job plays).
    bool allow = true;
    /// Read the file's size first (off while the program starts up).
    bool readSize = true;
    /// The item is shown as a thumbnail cell of tw x th.
    bool thumbnail = false;
    int tw = 0, th = 0;
    /// The part of the picture the item's sizes show (its own pixels);
    /// empty for the whole picture.
    TRect shown{};
};

/// Decodes the file: in a thumbnail cell at the reduction JpegCellReduction
/// gives for the shown part (best speed), drawn at the cell's width; outside
/// a cell always whole and unstretched. A decoder error leaves what was
/// decoded (ok false). Raises when there is no picture to show at all (the
/// file cannot be opened, or nothing could be decoded even at half the
/// size); the pane then shows a blank picture.
tNVJpegPicture LoadJPEGScaled(const std::string& filename, const tNVJpegRequest& request);

}  // namespace orv
