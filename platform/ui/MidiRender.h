#pragma once
// MIDI files are played as the sound FluidSynth renders from them with a
// General MIDI sound font. FluidSynth's C interface stays inside
// MidiRender.cpp.

#include <string>

namespace orv::ui {

/// The General MIDI sound font the system renders with: the first of the
/// installed ones it knows; "" when none is installed.
std::string GeneralMidiSoundFont();

/// True when the file starts like a standard MIDI file.
bool IsMidiFile(const std::string& path);

/// Renders the MIDI file `midPath` into a 44.1 kHz stereo 16-bit WAV file
/// at `wavPath`, as `fluidsynth -F` renders it, but never more than
/// `maxSeconds` of sound nor for longer than `maxRenderMs` (a longer piece
/// is cut there, so that opening it cannot hold the program up). Raises EMCIDeviceError when the file is not a
/// MIDI file, no sound font is installed or nothing could be rendered.
void RenderMidi(const std::string& midPath, const std::string& wavPath, int maxSeconds, int maxRenderMs);

}  // namespace orv::ui
