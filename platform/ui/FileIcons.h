#pragma once
// The desktop's icon for a file's type, from the MIME type its name gives
// (the file is not read) and the icon theme.

#include <string>

namespace orv {

class TBitmap;

namespace ui {

/// Draws the icon theme's icon for the type of `fileName` (32 x 32) at the
/// top left of `picture`, over what it holds. False when the theme has no
/// icon for the type; the picture is then left alone.
bool DrawAssociatedIcon(const std::string& fileName, TBitmap& picture);

}  // namespace ui
}  // namespace orv
