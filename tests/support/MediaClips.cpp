#include "tests/support/MediaClips.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TestEnv.h"

namespace orvtest {

namespace {

pid_t g_pulse = 0;

void StopSoundServer() {
    if (g_pulse > 0) {
        ::kill(g_pulse, SIGTERM);
        ::waitpid(g_pulse, nullptr, 0);
        g_pulse = 0;
    }
}

}  // namespace

bool MakeMovie(const std::string& path, int frames, int w, int h, bool sound) {
    if (!HaveTool("ffmpeg")) return false;
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::string cmd = "ffmpeg -v error -y -f lavfi -i testsrc=size=" + size + ":rate=25";
    if (sound) cmd += " -f lavfi -i sine=frequency=440:sample_rate=44100";
    cmd += " -frames:v " + std::to_string(frames);
    const bool mpg = path.size() > 4 && path.substr(path.size() - 4) == ".mpg";
    if (mpg)
        cmd += " -c:v mpeg1video -q:v 2";
    else
        cmd += " -c:v mpeg4 -q:v 2";
    if (sound) cmd += mpg ? " -c:a mp2 -shortest" : " -c:a pcm_s16le -shortest";
    cmd += " " + ShellQuote(path) + " </dev/null";
    return Run(cmd);
}

bool MakeTone(const std::string& path, double seconds) {
    if (!HaveTool("ffmpeg")) return false;
    return Run("ffmpeg -v error -y -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
               std::to_string(seconds) + " " + ShellQuote(path) + " </dev/null");
}

void MakeMidi(const std::string& path, int notes) {
    auto be32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string track;
    // tempo 500000 us a quarter note (120 a minute), piano
    track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
    track += std::string("\x00\xC0\x00", 3);
    for (int i = 0; i < notes; ++i) {
        const char key = static_cast<char>(60 + (i % 12));
        track += std::string("\x00\x90", 2) + key + '\x60';
        track += std::string("\x83\x60\x80", 3) + key + '\x40';  // 480 ticks later
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    std::string smf = "MThd";
    be32(smf, 6);
    smf += std::string("\x00\x00\x00\x01\x01\xE0", 6);  // format 0, one track, 480 ticks a quarter
    smf += "MTrk";
    be32(smf, static_cast<uint32_t>(track.size()));
    smf += track;
    WriteFile(path, smf);
}

int CountFrames(const std::string& path) {
    const std::string out = Capture("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                    "stream=nb_read_frames -of csv=p=0 " +
                                    ShellQuote(path));
    return std::atoi(out.c_str());
}

double Duration(const std::string& path) {
    const std::string out =
        Capture("ffprobe -v error -show_entries format=duration -of csv=p=0 " + ShellQuote(path));
    return std::atof(out.c_str());
}

std::vector<uint8_t> FrameRgb(const std::string& path, int index, int w, int h) {
    const std::string raw = path + ".frame.rgb";
    const bool ok = Run("ffmpeg -v error -y -i " + ShellQuote(path) + " -vf 'select=eq(n\\," + std::to_string(index) +
                        ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 " + ShellQuote(raw) + " </dev/null");
    std::vector<uint8_t> out;
    if (!ok) return out;
    const std::string bytes = ReadFile(raw);
    std::remove(raw.c_str());
    if (bytes.size() != static_cast<size_t>(w) * h * 3) return out;
    out.assign(bytes.begin(), bytes.end());
    return out;
}

double MeanDiff(const uint32_t* pixels, int width, int height, int stride, const std::vector<uint8_t>& rgb) {
    if (!pixels || width <= 0 || height <= 0 || rgb.size() != static_cast<size_t>(width) * height * 3) return 1e9;
    double sum = 0;
    size_t k = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pixels) + y * stride);
        for (int x = 0; x < width; ++x, k += 3) {
            const uint32_t c = row[x];
            sum += std::abs(static_cast<int>((c >> 16) & 0xFF) - rgb[k]) +
                   std::abs(static_cast<int>((c >> 8) & 0xFF) - rgb[k + 1]) + std::abs(static_cast<int>(c & 0xFF) - rgb[k + 2]);
        }
    }
    return sum / (3.0 * width * height);
}

bool StartSoundServer() {
    static bool started = false, tried = false;
    if (tried) return started;
    tried = true;
    if (!HaveTool("pulseaudio")) return false;
    const std::string runtime = TestHome() + "pulse-runtime";
    std::filesystem::create_directories(runtime);
    ::chmod(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::unsetenv("PULSE_SERVER");
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execlp("pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                 "--use-pid-file=no", "-L", "module-null-sink", "-L", "module-native-protocol-unix",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    g_pulse = pid;
    std::atexit(StopSoundServer);
    const std::string socket = runtime + "/pulse/native";
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(socket)) {
            started = true;
            return true;
        }
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            g_pulse = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
}

}  // namespace orvtest
