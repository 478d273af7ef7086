#pragma once
// The desktop's wallpaper, set through the running desktop's own tool with
// an argument list (never through a shell): GNOME and its relatives through
// gsettings, KDE Plasma through plasma-apply-wallpaperimage, Xfce through
// xfconf-query. The desktop is named by XDG_CURRENT_DESKTOP.

#include <string>

namespace orv {

enum class TDesktopKind { Gnome, Kde, Xfce };

/// The running desktop: KDE or Xfce when XDG_CURRENT_DESKTOP names it,
/// else GNOME (whose settings other desktops read too).
TDesktopKind CurrentDesktop();

/// Makes the picture file the desktop's wallpaper; false when the
/// desktop's tool is missing or refused.
bool SetDesktopWallpaperFile(const std::string& file);

}  // namespace orv
