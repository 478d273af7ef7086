#pragma once
// The RTF-to-HTML converter of the text panes: paragraphs with their
// alignment, bulleted lists, bold, italic and underline, tabs and line
// breaks, and the document's characters. Fonts, sizes and colours give no
// HTML. No Qt here: the converter is plain text in, plain text out.

#include <functional>
#include <string>
#include <string_view>

namespace orv {

/// Shows a message to the user; the converter's only one is "huge".
using TRtfMessage = std::function<void(std::string_view)>;

/// Texts longer than this are announced with "huge" (and still converted).
constexpr size_t RtfHugeSize = 64000;

/// Converts RTF text into a fragment of HTML (UTF-8) in `html`.
///
/// Each paragraph starts with CR LF and "<P>" ("<P ALIGN=RIGHT>",
/// "<P ALIGN=CENTER>"); a bulleted list is CR LF "<UL><LI>", CR LF "<LI>"
/// for each further item and CR LF "</UL>" before the next paragraph.
/// Styles are "<B>", "<I>", "<U>", properly nested, closed before each
/// paragraph and opened again after it, and closed at the end.
///
/// The document's "<", ">" and "&" are escaped, except tags written in the
/// document that the RTF pane itself inserts: IMG with src (a relative
/// name), alt and align; B with class; TABLE and TD with width; TR; and the
/// closing tags of B, TABLE, TR and TD. Those are written again in a
/// checked form, their values escaped.
///
/// When the text is longer than RtfHugeSize, `message` (when set) is called
/// once with "huge" first. Never raises for bad input.
void ConvertRTF(std::string_view rtf, std::string& html, const TRtfMessage& message = {});

}  // namespace orv
