#pragma once
// A reader of RTF syntax: groups, control words, control symbols, escaped
// characters and the document's text, decoded to UTF-8. It knows which
// groups hold no text of the document (font and colour tables, style sheet,
// information, pictures, objects, headers, "\*" groups) and keeps them from
// its sink; everything else goes to the sink in document order.
//
// The rules are the standard ones: a control word is a backslash, ASCII
// letters and an optional signed number, and one blank after it belongs to
// it; every read stops at the end of the text, whatever the braces say.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

/// What a TRtfParser hands on. Calls come in document order.
class TRtfSink {
public:
    virtual ~TRtfSink() = default;
    /// Text of the document, UTF-8, never empty. Line breaks and other
    /// characters below 32 in the file are not text and never come here.
    virtual void RtfText(std::string_view utf8) = 0;
    /// A control word of the document's text (letters only, without the
    /// backslash), with its number when it has one. A backslash before a
    /// line break comes as "par". "pntext" comes once for a bullet's group,
    /// whose text is then kept back.
    virtual void RtfWord(std::string_view word, bool hasParam, int32_t param) = 0;
    /// A group opens (true) or closes (false) in the document's text.
    virtual void RtfGroup(bool open) = 0;
    /// An entry of the font table: its number and name (at most 63 bytes).
    virtual void RtfFont(int32_t /*number*/, std::string_view /*name*/) {}
    /// An entry of the colour table.
    virtual void RtfColour(int /*red*/, int /*green*/, int /*blue*/) {}
};

/// How the text looked, for readers that report damage.
struct TRtfParseResult {
    bool header = false;     ///< the text starts with "{\rtf" (after blanks)
    int64_t unclosed = 0;    ///< groups still open at the end of the text
    int64_t strayCloses = 0; ///< "}" with no group open, passed over
};

/// Reads RTF text into a sink. One parser serves one text at a time; it
/// keeps no pointer into the text after Parse returns.
class TRtfParser {
public:
    explicit TRtfParser(TRtfSink& sink) : sink_(sink) {}
    /// Reads the whole text. Never raises for bad input: broken syntax is
    /// read as far as it makes sense and counted in the result.
    TRtfParseResult Parse(std::string_view rtf);

    /// Groups nested deeper than this are counted but not reported to the
    /// sink (a file of nothing but "{" must not make the sink's stacks grow
    /// without bound).
    static constexpr int64_t MaxDepth = 1024;

private:
    TRtfSink& sink_;
};

/// Appends the UTF-8 form of a code point (U+FFFD for one that is not a
/// Unicode scalar value).
void AppendUtf8(std::string& out, uint32_t cp);

}  // namespace orv
