#pragma once
// The program's small text routines: searching a text buffer with find
// options, the replace routines built on that search, counting, the escaping
// of line breaks in one-line record values, copying and splicing parts of a
// buffer, the comma text of keyword lists and the title prompt.
//
// A text buffer is a std::string; its text length is its size. Positions are
// 0-based offsets into it. The routines that change a buffer change it in
// place. Upper-casing for case-free comparison is ASCII only.

#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

class IProgress;
class TStringList;

namespace nvText {

/// Find options, with the bit values of the find dialog.
enum TFindOption : unsigned {
    frDown = 1,         ///< search towards the end of the buffer
    frMatchCase = 32,   ///< compare characters as they are
    frWholeWord = 2048, ///< match whole words only
};

/// True for "0".."9", "A".."Z", "a".."z"; every other byte is a word delimiter.
bool IsWordChar(unsigned char c);

/// Searches `buf` for `text`. Down: from selStart + selLength towards the
/// end; up: from selStart - length of text towards the start. Returns the
/// offset of the first character of the match, or -1 when there is none (an
/// empty buffer, an empty search text or a start outside the buffer give -1).
/// Never reads outside the buffer; a position past its end counts as a word
/// delimiter.
int64_t SearchBuf(std::string_view buf, int64_t selStart, int64_t selLength, std::string_view text,
                  unsigned options);

/// The text with the block from the first marker through the end of the
/// second marker (both found ignoring case, the second from the first's
/// position on) replaced by `newText`. When the first marker is missing the
/// text is returned unchanged, or followed by `newText` when `appendWhenMissing`;
/// when only the second is missing the text is returned unchanged.
std::string ReplaceBetweenMarkers(std::string_view text, std::string_view firstMarker,
                                  std::string_view secondMarker, bool appendWhenMissing,
                                  std::string_view newText);

/// Every occurrence of `oldText` (ignoring case) replaced by `newText`. After a
/// replacement the search goes on at the start of the replacement, or after
/// it when the replacement itself holds `oldText`; so "abb" with "ab" -> "a"
/// gives "a".
std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText);
/// The first occurrence of `oldText` (ignoring case) replaced by `newText`.
std::string ReplaceFirst(std::string_view text, std::string_view oldText, std::string_view newText);

/// Replaces `oldText` (ignoring case) by `newText` in the buffer: all
/// occurrences, or only the first. Nothing happens when the two are equal
/// (exact comparison) or `oldText` is empty. With a progress display, its
/// caption becomes "replacing", its maximum the buffer's length and its
/// position follows each match; the caller owns and shows it.
void ReplaceInBuffer(IProgress* progress, std::string& buffer, std::string_view oldText, bool all,
                     std::string_view newText);

/// Number of occurrences of `text` in `buf`, ignoring case; overlapping ones
/// count ("aa" in "aaaa" is 3). An empty text counts 0.
int64_t CountOccurrences(std::string_view buf, std::string_view text);

/// LF becomes "&%1" and CR "&%2", so the text fits on one record line. A
/// "&%" that is followed by "1", "2" or "3" in the text itself is written
/// "&%3", so that texts holding the escapes come back unchanged.
std::string EscapeLineBreaks(std::string_view text);
/// The inverse: "&%1" to LF, "&%2" to CR and "&%3" to "&%", left to right.
std::string UnescapeLineBreaks(std::string_view text);

/// The `length` characters from `start`, or empty unless start >= 0,
/// length >= 1 and start + length <= the buffer's length.
std::string CopyFromBuffer(std::string_view buf, int64_t start, int64_t length);

/// Replaces the range [start, start + length) of the buffer by `newText`.
/// The buffer is left unchanged unless start >= 0, length >= 0 and
/// start + length <= its length.
void SpliceBuffer(std::string& buf, int64_t start, int64_t length, std::string_view newText);

/// Clears the list and fills it with the parts of the comma text that are
/// longer than one character (no quoting, no trimming).
void CommaTextToStrings(TStringList& list, std::string_view text);
/// The list's entries joined by ","; empty for an empty list.
std::string StringsToCommaText(const TStringList& list);
/// The same into `out` (its storage is reused).
void StringsToCommaText(const TStringList& list, std::string& out);
/// True when a keyword comes back whole from the comma text a record keeps:
/// at least two characters and no comma.
bool KeywordIsStorable(std::string_view keyword);
/// What the user is told when a keyword is refused for that reason.
extern const char* const kKeywordRefused;

/// Asks for a title ("Title Entry") pre-filled with `def`. False and an
/// empty result when cancelled.
bool AskTitle(const std::string& def, std::string& result);

}  // namespace nvText
}  // namespace orv
