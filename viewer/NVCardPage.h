#pragma once
// The publishing output of an RTF item: its HTML card page, its section of
// the printable index page and its entry in the HTML Help contents. Plain
// text in, plain text out (no Qt): the RTF pane hands in the item's values
// and writes the page.

#include <string>
#include <vector>

namespace orv {

/// One entry of a playlist's contents list.
struct tNVCardContentsEntry {
    std::string number;  ///< the item's number text ("3")
    std::string name;
};

struct tNVCardPageInput {
    std::string itemFileName;  ///< the item's file name, as the item gives it
    std::string number;        ///< the item's number text ("3.  ")
    std::string title;         ///< the item's name
    std::string stylesheet;    ///< the environment's stylesheet name
    std::string background;    ///< the card background image ("" when none)
    bool logo = false;         ///< the environment's logo flag
    bool first = false;        ///< the first card of the output
    std::string rtf;           ///< the item's document
    /// The contents list of the item's playlist, shown instead of the
    /// document when it holds "$$$contents$$$".
    std::vector<tNVCardContentsEntry> contents;
};

struct tNVCardPage {
    std::string pageName;   ///< the page's file name (no folder)
    std::string pageText;   ///< the whole page file
    std::string section;    ///< the item's section of the index page
    std::vector<std::string> contentsLines;  ///< the five HTML Help contents lines
};

/// The page name of an item's file: its base name (no folder), with
/// characters other than letters, digits, '-', '_', '.' and blanks made
/// '_' and a leading '.' made '_', and the extension ".htm". Never empty,
/// never a path.
std::string CardPageName(const std::string& itemFileName);

/// Builds the card page. `pages` is the list of every card's page name (by
/// CardPageName) in order: the card links to the one before it (the first
/// to itself) and the one after it (the last to the first); with an empty
/// list it has no links. Names, numbers and values are escaped
/// (HtmlEscape), links percent-encoded as URI paths.
tNVCardPage BuildCardPage(const tNVCardPageInput& in, const std::vector<std::string>& pages);

/// Writes the page file into the working folder under its page name
/// (through a temporary file; raises as AtomicWriteFile does) and returns
/// its path.
std::string WriteCardPage(const std::string& workFolder, const tNVCardPage& page);

}  // namespace orv
