#pragma once
// The rich edit's document as plain values: paragraphs of styled runs, read
// from RTF and written back as RTF. The rich edit control (platform/ui)
// turns it into its own text document and back; keeping the file format
// here lets it be read, written and fuzzed without a display.

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/RtfParser.h"

namespace orv {

struct TRtfRun {
    std::string text;  ///< UTF-8; "\t" for a tab, U+2028 for a line break
    bool bold = false, italic = false, underline = false;
    bool operator==(const TRtfRun&) const = default;
};

enum class TRtfAlign { Left, Right, Centre };

struct TRtfParagraph {
    std::vector<TRtfRun> runs;
    TRtfAlign align = TRtfAlign::Left;
    bool bullet = false;
    /// The runs' text joined.
    std::string Text() const;
    bool operator==(const TRtfParagraph&) const = default;
};

struct TRtfDocument {
    std::vector<TRtfParagraph> paragraphs;
    /// The name of the first font of the font table ("" when none).
    std::string fontName;
    bool operator==(const TRtfDocument&) const = default;
};

/// Reads RTF into `doc` (replacing what it held). Styles end with their
/// group; "\pard" resets a paragraph's alignment; a bullet's group marks its
/// paragraph as a list item. Never raises; the result tells whether the
/// text had an RTF header and closed all its groups.
TRtfParseResult ReadRtfDocument(std::string_view rtf, TRtfDocument& doc);

/// A text for a reader of RTF files: a font table, then each paragraph with
/// its alignment and bullet and each run with its styles, every paragraph
/// ended by "\par". Characters outside ASCII go as code page 1252 escapes
/// or "\u" with a "?" stand-in.
std::string WriteRtfDocument(const TRtfDocument& doc);

}  // namespace orv
