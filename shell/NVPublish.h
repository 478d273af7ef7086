#pragma once
// The fixed texts of the publishing outputs: the page names of a gallery
// and the project file of an HTML Help project. The commands that write
// them are the list manager's (NVListManPublish.cpp).

#include <string>

#include "platform/base/StringList.h"

namespace orv {

/// Pictures on one gallery index page.
constexpr int GalleryPicturesPerPage = 100;

/// The index page names of a gallery of `pictures` pictures: one per 100
/// (and one for the rest), prefix + the page number (from 1) with as many
/// digits as the page count has + ".htm". None for no pictures.
TStringList GalleryPageNames(const std::string& prefix, int pictures);

/// The lines of the project file (.hhp) of a help project whose files are
/// `base` with ".hhp", ".hhc", ".hhk" and ".htm"; `files` are its topic
/// pages, the first the default topic. A value never holds a line break (a
/// topic page whose name has one is left out) and the window line's quoted
/// values never hold a double quote.
TStringList HelpProjectLines(const std::string& base, const TStringList& files);

/// The topic pages of `files` that can go into the project file.
TStringList HelpProjectFiles(const TStringList& files);

}  // namespace orv
