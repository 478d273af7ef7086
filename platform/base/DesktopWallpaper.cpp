/*
 * Sets the desktop wallpaper by running the command-line tool of the desktop that the environment
 * names. Each command goes to RunForOutput as a list of arguments, and exit code 0 counts as
 * success. Xfce takes the path itself for each backdrop property, while the GNOME branch passes a
 * URI.
 */
#include "platform/base/DesktopWallpaper.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/base/ExternalPrograms.h"

namespace orv {

namespace {

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool run(const std::vector<std::string>& argv, std::string* out = nullptr) { return RunForOutput(argv, out) == 0; }

bool setXfce(const std::string& file) {
    // Every monitor and workspace keeps its own picture: set each one the
    // desktop has, or the first one when it has none yet.
    std::string listing;
    bool done = false;
    if (run({"xfconf-query", "-c", "xfce4-desktop", "-l"}, &listing)) {
        size_t start = 0;
        while (start < listing.size()) {
            size_t end = listing.find('\n', start);
            if (end == std::string::npos) end = listing.size();
            const std::string property = listing.substr(start, end - start);
            start = end + 1;
            const std::string tail = "/last-image";
            // The size test keeps the subtraction from wrapping on names shorter than the tail. In
            // the assignment below, run stands before "|| done" so that a first success does not
            // skip the remaining monitors.
            if (property.size() > tail.size() && property.compare(property.size() - tail.size(), tail.size(), tail) == 0)
                done = run({"xfconf-query", "-c", "xfce4-desktop", "-p", property, "-s", file}) || done;
        }
    }
    // Also reached when every listed property refused the file; -n with a type creates the
    // property if it is missing.
    if (!done)
        done = run({"xfconf-query", "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image",
                    "-n", "-t", "string", "-s", file});
    return done;
}

}  // namespace

TDesktopKind CurrentDesktop() {
    const char* d = std::getenv("XDG_CURRENT_DESKTOP");
    // getenv gives null for an unset variable, which ends up as GNOME. Searching for a substring
    // also handles lists such as "ubuntu:GNOME".
    const std::string desktop = lower(d ? d : "");
    if (desktop.find("kde") != std::string::npos) return TDesktopKind::Kde;
    if (desktop.find("xfce") != std::string::npos) return TDesktopKind::Xfce;
    return TDesktopKind::Gnome;
}


bool SetDesktopWallpaperFile(const std::string& file) {
    switch (CurrentDesktop()) {
        case TDesktopKind::Kde: return run({"plasma-apply-wallpaperimage", file});
        case TDesktopKind::Xfce: return setXfce(file);
        case TDesktopKind::Gnome: break;
    }
    const std::string uri = FileUrl(file);
    const bool ok = run({"gsettings", "set", "org.gnome.desktop.background", "picture-uri", uri});
    // The dark style's picture, where the desktop has one.
    if (ok) run({"gsettings", "set", "org.gnome.desktop.background", "picture-uri-dark", uri});
    // Only the first setting decides the result, since an older desktop may lack the dark key.
    return ok;
}

}  // namespace orv
