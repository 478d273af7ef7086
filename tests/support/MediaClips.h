#pragma once
// Test support for movies and sounds: clips made at test time by ffmpeg,
// what ffprobe and ffmpeg say about them, and a private PulseAudio server
// with a null sink so that sound plays without a sound card.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TestEnv.h"

namespace orvtest {

/// Makes `path` with ffmpeg: `frames` frames of the moving test pattern at
/// 25 a second, `w` x `h`, in the codec the extension chooses (".mpg":
/// MPEG-1, ".avi": MPEG-4 part 2 with a PCM sound track when `sound`).
/// False when ffmpeg is missing or fails.
bool MakeMovie(const std::string& path, int frames, int w = 320, int h = 240, bool sound = false);
/// A sine tone of `seconds` as a WAV file.
bool MakeTone(const std::string& path, double seconds);
/// A small standard MIDI file: `notes` quarter notes at 120 beats a minute.
void MakeMidi(const std::string& path, int notes);

/// ffprobe -count_frames of the first video stream.
int CountFrames(const std::string& path);
/// ffprobe's duration of the file in seconds.
double Duration(const std::string& path);
/// The 0-based frame `index` of the movie as w x h RGB bytes, decoded by
/// ffmpeg (empty when it fails).
std::vector<uint8_t> FrameRgb(const std::string& path, int index, int w, int h);

/// The mean absolute difference per channel between a picture shown (32-bit
/// RGB, 0xAARRGGBB words) and ffmpeg's RGB bytes of the same size; a very
/// large value when the sizes differ.
double MeanDiff(const uint32_t* pixels, int width, int height, int stride, const std::vector<uint8_t>& rgb);

/// Starts (once per test program) PulseAudio with only a null sink, in a
/// private XDG_RUNTIME_DIR below the test home; call before the first
/// player is made. False when PulseAudio is not installed or does not
/// start. It is stopped when the program ends.
bool StartSoundServer();

}  // namespace orvtest
