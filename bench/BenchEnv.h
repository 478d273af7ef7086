#pragma once
// What the benchmark programs share: the platform to run on and a home of
// their own for those that run the program's windows or its collection, so
// that nothing they write reaches the user's folders, and the run of the
// benchmarks themselves.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace orvbench {

/// The offscreen platform, unless a display or a platform is asked for.
inline void OffscreenUnlessDisplay() {
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

/// A new folder made from `pattern` (a path ending in "XXXXXX") with HOME
/// and the XDG folders pointed at it (the system's configuration folders at
/// its "etc", so that no machine-wide setting reaches a run) and a
/// "Documents" folder in it; the folder and all in it are removed with the
/// object. ok() is false when
/// the folder cannot be made (nothing is pointed anywhere then).
class ScratchHome {
public:
    explicit ScratchHome(std::string pattern) : path_(std::move(pattern)) {
        if (!::mkdtemp(path_.data())) {
            path_.clear();
            return;
        }
        for (const char* v : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::setenv(v, path_.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (path_ + "/etc").c_str(), 1);
        std::error_code ec;
        std::filesystem::create_directories(path_ + "/Documents", ec);
    }
    ~ScratchHome() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    bool ok() const { return !path_.empty(); }
    /// The folder, without a final '/'.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

/// Runs the benchmarks the command line names, as Google Benchmark's own
/// main does: 1 for a flag it does not know, else 0.
inline int RunBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace orvbench
