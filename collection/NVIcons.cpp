/*
 * Turns small character maps into 24-bit bitmaps and returns them as one vector in which a
 * bitmap's position is its icon index. StandardItemIcons first chooses a map for each index, then
 * passes the maps in that order to draw, which asks paletteColour for the colour of each
 * character. The maps are compiled in, so no image file is read. Nothing is cached: a second call
 * draws a fresh set. A map row of the wrong width ends the whole call with std::logic_error, so a
 * skewed icon is not produced.
 */
#include "collection/NVIcons.h"

#include <array>
#include <stdexcept>

#include "platform/base/Color.h"

namespace orv {

namespace {

using Art = std::array<const char*, kIconHeight>;

// '.' is the transparent key of every icon.
TColor paletteColour(char c) {
    switch (c) {
    case 'k': return RGB(0, 0, 0);
    case 'w': return RGB(255, 255, 255);
    case 'y': return RGB(240, 200, 60);
    case 'o': return RGB(170, 120, 20);
    case 'b': return RGB(40, 80, 200);
    case 'c': return RGB(140, 195, 240);
    case 'g': return RGB(40, 150, 60);
    case 'r': return RGB(210, 30, 30);
    case 's': return RGB(195, 195, 195);
    case 'd': return RGB(100, 100, 100);
    // '.' ends up here, and so does a letter without a case above, so a mistyped letter becomes a
    // transparent hole, not an error. No case above may return this same magenta, or its pixels
    // would vanish as well.
    default: return RGB(255, 0, 255);
    }
}

// The coloured pixels fill just the top-left 7 x 7 corner. The rest is the key colour, so the icon
// beneath stays visible when the badge is laid over it.
const Art kBadge = {"kkkkkkk.........", "kwwkkkk.........", "kwwwkkk.........", "kwwkwkk.........",
                    "kwkwwwk.........", "kkwwwwk.........", "kkkkkkk.........", "................",
                    "................", "................"};
// This map is also the fallback for indexes that have no picture. kText, kMissing and kFileByType
// repeat its page outline with other contents, so a change to the outline has to be made in those
// three too.
const Art kFile = {"....kkkkkkk.....", "....kwwwwkwk....", "....kwwwwkkkk...", "....kwwwwwwwk...",
                   "....kwwwwwwwk...", "....kwwwwwwwk...", "....kwwwwwwwk...", "....kwwwwwwwk...",
                   "....kwwwwwwwk...", "....kkkkkkkkk..."};
const Art kPicture = {".kkkkkkkkkkkkkk.", ".kccccccccccyyk.", ".kccccccccccyyk.", ".kccccccgccccck.",
                      ".kcccccgggccgck.", ".kcccgggggggggk.", ".kggggggggggggk.", ".kggggggggggggk.",
                      ".kkkkkkkkkkkkkk.", "................"};
const Art kFolderClosed = {"................", ".ooooo..........", ".oyyyyo.........", ".oooooooooooooo.",
                           ".oyyyyyyyyyyyyo.", ".oyyyyyyyyyyyyo.", ".oyyyyyyyyyyyyo.", ".oyyyyyyyyyyyyo.",
                           ".oooooooooooooo.", "................"};
const Art kFolderOpen = {"................", ".ooooo..........", ".oyyyyo.........", ".oyyyyooooooo...",
                         ".oyooooooooooooo", ".oyoyyyyyyyyyyo.", ".ooyyyyyyyyyyo..", ".ooyyyyyyyyyyo..",
                         ".oooooooooooo...", "................"};
const Art kMovie = {".kkkkkkkkkkkkkk.", ".kwkkwkkwkkwkwk.", ".kkkkkkkkkkkkkk.", ".kcccckcccckcck.",
                    ".kcbbckcbbckcbk.", ".kcbbckcbbckcbk.", ".kcccckcccckcck.", ".kkkkkkkkkkkkkk.",
                    ".kwkkwkkwkkwkwk.", ".kkkkkkkkkkkkkk."};
const Art kStoreClosed = {"................", "..dddddddddddd..", ".dssssssssssssd.", ".dssssssssssssd.",
                          ".dddddddddddddd.", ".dsssssddsssssd.", ".dsssssddsssssd.", ".dssssssssssssd.",
                          ".dddddddddddddd.", "................"};
const Art kStoreOpen = {"...wwwwwwwww....", "..dwkkkkkkkwdd..", ".dswwwwwwwwwwsd.", ".dddddddddddddd.",
                        ".dssssssssssssd.", ".dsssssddsssssd.", ".dsssssddsssssd.", ".dssssssssssssd.",
                        ".dddddddddddddd.", "................"};
// The drawing reaches the bottom row here. That works as long as the first character of the last
// row stays '.', because that pixel decides the transparent colour.
const Art kResultsClosed = {"................", ".bbbbb..........", ".bccccb.........", ".bbbbbbbbbbbbbb.",
                            ".bccccccccccccb.", ".bcccckkkcccccb.", ".bccckwwwkccccb.", ".bccckwwwkccccb.",
                            ".bbbbbkkkkbbbbb.", "..........kk...."};
const Art kResultsOpen = {"................", ".bbbbb..........", ".bccccb.........", ".bccccbbbbbbb...",
                          ".bcbbbbbbbbbbbbb", ".bcbcckkkcccccb.", ".bbccckwwwkccb..", ".bbccckwwwkccb..",
                          ".bbbbbbkkkkbb...", "...........kk..."};
const Art kThumbPage = {".kkkkkkkkkkkkkk.", ".kcccccckgggggk.", ".kcccccckgggggk.", ".kcccccckgggggk.",
                        ".kkkkkkkkkkkkkk.", ".kyyyyyykbbbbbk.", ".kyyyyyykbbbbbk.", ".kyyyyyykbbbbbk.",
                        ".kkkkkkkkkkkkkk.", "................"};
const Art kText = {"....kkkkkkk.....", "....kwwwwkwk....", "....kwddwkkkk...", "....kwwwwwwwk...",
                   "....kwddddddk...", "....kwwwwwwwk...", "....kwddddddk...", "....kwwwwwwwk...",
                   "....kwddddwwk...", "....kkkkkkkkk..."};
const Art kMissing = {"....kkkkkkk.....", "....kwwwwkwk....", "....krwwwkkkk...", "....kwrwwwrwk...",
                      "....kwwrwrwwk...", "....kwwwrwwwk...", "....kwwrwrwwk...", "....kwrwwwrwk...",
                      "....krwwwwwrk...", "....kkkkkkkkk..."};
const Art kFileByType = {"....kkkkkkk.....", "....kwwwwkwk....", "....kwwwwkkkk...", "....kwbbbbbwk...",
                         "....kwbwwwbwk...", "....kwbbbbbwk...", "....kwwwwwwwk...", "....kwddddwwk...",
                         "....kwwwwwwwk...", "....kkkkkkkkk..."};
const Art kSound = {"........kkkkkk..", "........kkkkkk..", "........k....k..", "........k....k..",
                    "........k....k..", "........k....k..", "......kkk..kkk..", ".....kkkk.kkkk..",
                    ".....kkk..kkk...", "................"};
const Art kCatalog = {"..kkkkkkkkkkk...", "..kbbbbbbbbbk...", "..kbbwwwwwbbk...", "..kbbbbbbbbbk...",
                      "..kbbwwwwwbbk...", "..kbbbbbbbbbk...", "..kbbbbbbbbbk...", "..kkkkkkkkkkkk..",
                      "...kwwwwwwwwwk..", "....kkkkkkkkkk.."};
const Art kWallpaper = {".kkkkkkkkkkkkkk.", ".kccccccccyyyck.", ".kcccccccccccck.", ".kccccgcccccgck.",
                        ".kcccgggcccgggk.", ".kccgggggcggggk.", ".kkkkkkkkkkkkkk.", "......kkkk......",
                        "....kkkkkkkk....", "................"};
// kRollDown is this triangle turned upside down on the same rows, 2 to 6, so swapping the two
// icons does not make the arrow jump.
const Art kRollUp = {"................", "................", ".......kk.......", "......kkkk......",
                     ".....kkkkkk.....", "....kkkkkkkk....", "...kkkkkkkkkk...", "................",
                     "................", "................"};
const Art kRollDown = {"................", "................", "...kkkkkkkkkk...", "....kkkkkkkk....",
                       ".....kkkkkk.....", "......kkkk......", ".......kk.......", "................",
                       "................", "................"};
const Art kPrintPage = {"....wwwwwwww....", "....wkkkkkkw....", "..dddddddddddd..", ".dssssssssssssd.",
                        ".dssssssssssgsd.", ".dssssssssssssd.", ".dddddddddddddd.", "...dwwwwwwwwd...",
                        "...dwkkkkkkwd...", "...dddddddddd..."};

TBitmap draw(const Art& art) {
    // A map must supply all ten rows: std::array fills missing ones with null pointers, and the
    // loop reads a row without testing for null.
    TBitmap b(kIconWidth, kIconHeight, TPixelFormat::pf24bit);
    for (int y = 0; y < kIconHeight; ++y) {
        const char* row = art[static_cast<size_t>(y)];
        for (int x = 0; x < kIconWidth; ++x) {
            // Testing before the pixel is set keeps x from running past the terminator. A row of
            // 15 characters stops here at x = 15; one of 17 gets through the loop and is caught by
            // the test of row[16] after it.
            if (row[x] == '\0') throw std::logic_error("icon row too short");
            b.SetPixel(x, y, paletteColour(row[x]));
        }
        if (row[kIconWidth] != '\0') throw std::logic_error("icon row too long");
    }
    // Must follow a full drawing, since the transparent colour is taken from the bottom-left
    // pixel, which every map sets to '.'.
    b.SetTransparent(true);
    return b;
}

}  // namespace

std::vector<TBitmap> StandardItemIcons() {
    // All 64 slots start as the plain file. The 19 assignments below replace some, which leaves 45
    // (16 to 37, 39 and 41 to 62) on the fallback, so no pointer is ever null.
    std::vector<const Art*> arts(icoStandardCount, &kFile);
    arts[icoLinkBadge] = &kBadge;
    arts[icoPicture] = &kPicture;
    arts[icoFolderClosed] = &kFolderClosed;
    arts[icoFolderOpen] = &kFolderOpen;
    arts[icoMovie] = &kMovie;
    arts[icoStoreClosed] = &kStoreClosed;
    arts[icoStoreOpen] = &kStoreOpen;
    arts[icoResultsClosed] = &kResultsClosed;
    arts[icoThumbPage] = &kThumbPage;
    arts[icoResultsOpen] = &kResultsOpen;
    arts[icoText] = &kText;
    arts[icoMissing] = &kMissing;
    arts[icoFileByType] = &kFileByType;
    arts[icoSound] = &kSound;
    arts[icoCatalog] = &kCatalog;
    arts[icoWallpaper] = &kWallpaper;
    arts[icoRollUp] = &kRollUp;
    arts[icoRollDown] = &kRollDown;
    arts[icoPrintPage] = &kPrintPage;
    std::vector<TBitmap> out;
    out.reserve(arts.size());
    // The output order is the index order. Skipping or reordering a map here would shift the icons
    // after it to wrong indexes.
    for (const Art* a : arts) out.push_back(draw(*a));
    return out;
}

}  // namespace orv
