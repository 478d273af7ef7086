/*
 * Turns a MIDI file into a WAV file by running a FluidSynth synthesiser offline, without a sound
 * device. The file and the sound font are checked first; then settings, synth, player and renderer
 * are made in that order, each built on an earlier one. A loop pulls blocks of sound until the
 * player finishes or a limit is reached. Failures are raised as EMCIDeviceError, and SynthParts
 * frees whatever had been made by then.
 */
#include "platform/ui/MidiRender.h"

#include <fluidsynth.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include "platform/ui/MovieFile.h"

namespace orv::ui {

namespace {

void QuietSynth() {
    static const bool once = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
        return true;
    }();
    (void)once;
}

/// Frees what it holds in the reverse order of making.
struct SynthParts {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_file_renderer_t* renderer = nullptr;
    // An exception can leave the later pointers null, hence the tests. The renderer and the player
    // both use the synth, so they go before it, and the settings go last.
    ~SynthParts() {
        if (player) fluid_player_stop(player);
        if (renderer) delete_fluid_file_renderer(renderer);
        if (player) delete_fluid_player(player);
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

}  // namespace

std::string GeneralMidiSoundFont() {
    static const char* const kFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                                         "/usr/share/sounds/sf2/FluidR3_GM.sf2"};
    // With an error code, a path that cannot be examined counts as not installed instead of
    // throwing.
    std::error_code ec;
    for (const char* f : kFonts)
        if (std::filesystem::is_regular_file(f, ec)) return f;
    return {};
}

bool IsMidiFile(const std::string& path) { return fluid_is_midifile(path.c_str()) != 0; }

void RenderMidi(const std::string& midPath, const std::string& wavPath, int maxSeconds, int maxRenderMs) {
    QuietSynth();
    if (!IsMidiFile(midPath)) throw EMCIDeviceError("the file is not a MIDI file");
    const std::string font = GeneralMidiSoundFont();
    if (font.empty()) throw EMCIDeviceError("no General MIDI sound font is installed");

    SynthParts p;
    p.settings = new_fluid_settings();
    if (!p.settings) throw EMCIDeviceError("the MIDI synthesiser cannot start");
    // The file settings must stand before the renderer is made, as it opens its output from them.
    // Timing by "sample" moves the player on with the sound rendered, not with the clock, so a
    // piece renders as fast as the machine can.
    fluid_settings_setstr(p.settings, "audio.file.name", wavPath.c_str());
    fluid_settings_setstr(p.settings, "audio.file.type", "wav");
    fluid_settings_setstr(p.settings, "player.timing-source", "sample");
    fluid_settings_setint(p.settings, "synth.lock-memory", 0);
    p.synth = new_fluid_synth(p.settings);
    if (!p.synth || fluid_synth_sfload(p.synth, font.c_str(), 1) == FLUID_FAILED)
        throw EMCIDeviceError("the MIDI synthesiser cannot load its sound font");
    p.player = new_fluid_player(p.synth);
    if (!p.player || fluid_player_add(p.player, midPath.c_str()) != FLUID_OK)
        throw EMCIDeviceError("the MIDI file cannot be read");
    if (fluid_player_play(p.player) != FLUID_OK) throw EMCIDeviceError("the MIDI file cannot be played");
    p.renderer = new_fluid_file_renderer(p.synth);
    if (!p.renderer) throw EMCIDeviceError("the MIDI sound cannot be written");

    double rate = 44100.0;
    fluid_settings_getnum(p.settings, "synth.sample-rate", &rate);
    int period = 64;
    fluid_settings_getint(p.settings, "audio.period-size", &period);
    // One block holds a period of samples: 10 seconds at 44100 Hz with a period of 64 gives 441000
    // / 64, cut to 6890 blocks.
    const int64_t maxBlocks = static_cast<int64_t>(maxSeconds * rate / (period > 0 ? period : 64));
    int64_t blocks = 0;
    const auto started = std::chrono::steady_clock::now();
    while (fluid_player_get_status(p.player) == FLUID_PLAYER_PLAYING) {
        if (fluid_file_renderer_process_block(p.renderer) != FLUID_OK) break;
        if (++blocks >= maxBlocks) break;
        // The clock is read once in 1024 blocks to keep the loop cheap, so a render can overrun
        // maxRenderMs by the time those blocks take.
        if ((blocks & 1023) == 0 &&
            std::chrono::steady_clock::now() - started > std::chrono::milliseconds(maxRenderMs))
            break;
    }
    if (blocks == 0) throw EMCIDeviceError("the MIDI file holds no music");
}

}  // namespace orv::ui
