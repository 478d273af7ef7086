#pragma once
// TMovieFile: what a movie or sound file holds, read through FFmpeg's
// libraries without playing it, and the exact picture of any one frame.
// Frames count from the first frame's start time at the video stream's
// frame rate, so frame 0 is the first picture even in a stream that starts
// late (MPEG-1 streams start near 0.54 s).
//
// FFmpeg's C interface stays inside MovieFile.cpp.

#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "platform/base/Exceptions.h"

namespace orv {

/// A media file that cannot be opened or played; the text says why.
class EMCIDeviceError : public Exception {
public:
    explicit EMCIDeviceError(const std::string& msg) : Exception(msg) {}
};

namespace ui {

struct TMovieInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int width = 0, height = 0;
    int fpsNum = 0, fpsDen = 1;  ///< the video stream's frame rate
    int64_t startUs = 0;         ///< the first frame's start time
    int64_t durationUs = 0;      ///< from the first frame to the end
    int frames = 0;              ///< video frames (0 for a sound)
    /// Microseconds from the first frame to the start of frame `i`.
    int64_t FrameTimeUs(int i) const;
    /// The frame that starts at `us` (a player's time, start time included).
    int FrameAt(int64_t us) const;
};

class TMovieFile {
public:
    /// Opens and reads the file's streams. Raises EMCIDeviceError when it
    /// is not a media file, has no video or sound stream, or its pictures
    /// are larger than 16384 pixels a side or 48 megapixels.
    explicit TMovieFile(const std::string& path);
    ~TMovieFile();
    TMovieFile(const TMovieFile&) = delete;
    TMovieFile& operator=(const TMovieFile&) = delete;

    const TMovieInfo& Info() const { return info_; }
    /// The picture of frame `i` (0-based, clamped into the movie) as a
    /// 32-bit RGB image; the nearest earlier picture when the file ends
    /// before it; a null image for a sound or a stream that decodes nothing.
    /// Stepping to the next frame goes on decoding without seeking.
    QImage Frame(int i);
    /// The key frame at or before frame `i` (0-based), where decoding that
    /// frame starts; 0 when the file gives no better answer.
    int KeyFrameBefore(int i);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    TMovieInfo info_;
};

}  // namespace ui
}  // namespace orv
