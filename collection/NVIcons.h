#pragma once
// The program's own item icons: small 16 x 10 pictures drawn from character
// maps, in the order the icon indexes of the items, lists and bars use.
// Every icon's bottom-left pixel is its transparent colour.

#include <vector>

#include "platform/base/Bitmap.h"

namespace orv {

/// Indexes of the standard icons that other parts name.
enum tNVIconIndex : int {
    icoLinkBadge = 0,       ///< the badge drawn over the second icon form
    icoPicture = 1,
    icoFolderClosed = 2,
    icoFolderOpen = 3,
    icoMovie = 4,
    icoStoreClosed = 5,
    icoStoreOpen = 6,
    icoResultsClosed = 7,
    icoThumbPage = 8,
    icoResultsOpen = 9,
    icoText = 10,
    icoMissing = 11,
    icoFileByType = 12,
    icoSound = 13,
    icoCatalog = 14,
    icoWallpaper = 15,
    icoRollUp = 38,         ///< the roll-up bar's "minimise"
    icoRollDown = 40,       ///< the roll-up bar's "expand"
    icoPrintPage = 63,
    icoStandardCount = 64,
};

constexpr int kIconWidth = 16;
constexpr int kIconHeight = 10;

/// The standard icons, icoStandardCount of them (24-bit, transparent).
/// Indexes without a picture of their own get the plain file picture.
std::vector<TBitmap> StandardItemIcons();

}  // namespace orv
