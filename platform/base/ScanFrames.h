#pragma once
// Turns the frames a scanner delivers into a bitmap. A picture is one grey
// or one interleaved RGB frame, or three single-channel frames (red, green
// and blue in any order) of one size. Samples are 1, 8 or 16 bits; 16-bit
// samples are in the machine's byte order; 1-bit grey has 1 for black.
// Only bytes actually delivered are ever turned into pixels: a frame whose
// line count is unknown (-1, hand scanners) or larger than what arrived ends
// at its last complete line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/Bitmap.h"
#include "platform/base/Exceptions.h"

namespace orv {

enum class TScanFrameFormat { Gray, RGB, Red, Green, Blue };

/// What the scanner tells about one frame before sending it.
struct TScanFrameParams {
    TScanFrameFormat format = TScanFrameFormat::Gray;
    bool lastFrame = true;
    int bytesPerLine = 0;
    int pixelsPerLine = 0;
    /// -1 when the scanner does not know the height beforehand.
    int lines = -1;
    int depth = 8;
};

/// Raised for frames that cannot make a picture: inconsistent parameters,
/// no complete line, a channel missing or given twice.
class EScanFrame : public EInvalidGraphic {
public:
    explicit EScanFrame(const std::string& msg) : EInvalidGraphic(msg) {}
};

/// Collects the frames of one picture.
class TScanFrameAssembler {
public:
    /// Adds one frame of `size` bytes. Returns true when the picture is
    /// complete (a grey or RGB frame, or the last of the three channels).
    /// Raises EScanFrame for a frame that does not fit; the frames taken
    /// before stay as they were, except when a last frame leaves a colour
    /// channel missing: then the picture is dropped.
    bool AddFrame(const TScanFrameParams& p, const uint8_t* data, size_t size);
    bool Complete() const { return complete_; }
    /// The picture as a 24-bit bitmap; raises EScanFrame when incomplete.
    /// The assembler is empty afterwards.
    TBitmap TakePicture();
    void Reset();

private:
    bool complete_ = false;
    bool haveChannels_ = false;
    TScanFrameParams first_{};
    int height_ = 0;
    /// Interleaved grey/RGB data, or one channel each for red, green, blue.
    std::vector<uint8_t> planes_[3];
    bool have_[3] = {false, false, false};
    bool interleaved_ = false;
};

/// One grey or RGB frame straight into a bitmap.
TBitmap ScanFrameToBitmap(const TScanFrameParams& p, const uint8_t* data, size_t size);

}  // namespace orv
