/*
 * Finds, counts, replaces, escapes and splices text in plain byte buffers, and turns keyword lists
 * into comma text and back. The replace, count and marker routines all go through one search,
 * SearchBuf, which answers -1 for no match; those that change text do so with SpliceBuffer. They
 * pass frDown without frMatchCase, so they ignore ASCII case. No state is kept between calls: a
 * routine that walks a buffer carries the offset of the last match itself.
 */
#include "collection/nvText.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/base/Dialogs.h"
#include "platform/base/Progress.h"
#include "platform/base/StringList.h"

namespace orv::nvText {

namespace {

// Bytes of 128 and above pass through unchanged, so letters outside ASCII match only byte for
// byte.
unsigned char UpperAscii(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// The 256-entry comparison map: identity with match case, else upper-cased.
std::array<unsigned char, 256> MakeCharMap(bool matchCase) {
    std::array<unsigned char, 256> m{};
    for (int i = 0; i < 256; ++i) {
        auto c = static_cast<unsigned char>(i);
        m[static_cast<size_t>(i)] = matchCase ? c : UpperAscii(c);
    }
    return m;
}

int64_t Len(std::string_view s) { return static_cast<int64_t>(s.size()); }

}  // namespace

bool IsWordChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Tries one candidate offset after another, with `count` holding how many remain after the current
// one; every move of p is paired with a change of count. Searching "aaaa" down for "aa" from 0
// gives count = 4 - 0 - 2 = 2, so offsets 0, 1 and 2 are tried.
int64_t SearchBuf(std::string_view buf, int64_t selStart, int64_t selLength, std::string_view text,
                  unsigned options) {
    const int64_t len = Len(buf);
    const int64_t n = Len(text);
    // CountOccurrences relies on this to return 0 for an empty text, and ReplaceBetweenMarkers to
    // treat an empty marker as missing.
    if (len <= 0 || n == 0) return -1;
    // Far outside the buffer either way: no result, and no overflow below.
    constexpr int64_t kFar = INT64_MAX / 4;
    if (selStart < -kFar || selStart > kFar || selLength < -kFar || selLength > kFar) return -1;
    const bool down = (options & frDown) != 0;
    const bool matchCase = (options & frMatchCase) != 0;
    const bool wholeWord = (options & frWholeWord) != 0;

    const int dir = down ? 1 : -1;
    int64_t start = 0;
    int64_t count = 0;  // further positions to try
    if (down) {
        start = selStart + selLength;
        count = len - start - n;
        if (count < 0) return -1;
    } else {
        // The first candidate ends just before the selection. With selStart 5 and a text of 2
        // characters it is offset 3, and count 3 allows 3, 2, 1 and 0.
        start = selStart - n;
        count = start;
    }
    // Going up, a selStart far past the end is caught here; going down, a negative sum is.
    if (start < 0 || start > len) return -1;

    const auto map = MakeCharMap(matchCase);
    // The pattern is folded once through the same map, so the compare loop only has to map the
    // buffer's byte.
    std::string pattern(text);
    for (char& c : pattern) c = static_cast<char>(map[static_cast<unsigned char>(c)]);

    // A position outside the buffer reads as -1: never a match, always a
    // delimiter (as the terminating zero of the buffer would be).
    auto at = [&](int64_t i) -> int {
        return (i >= 0 && i < len) ? static_cast<unsigned char>(buf[static_cast<size_t>(i)]) : -1;
    };
    auto isDelim = [&](int64_t i) {
        const int c = at(i);
        return c < 0 || !IsWordChar(static_cast<unsigned char>(c));
    };

    int64_t p = start;
    while (count >= 0) {
        if (wholeWord) {
            // Move to the start of the next word in the search direction.
            const bool skipWordFirst = down;
            // Going down, the two loops leave the current word and then the delimiters after it.
            // Going up, they pass the delimiters and then the whole word, which ends one step
            // before its first character.
            while (count > 0 && (isDelim(p) != skipWordFirst)) {
                p += dir;
                --count;
            }
            while (count > 0 && (isDelim(p) == skipWordFirst)) {
                p += dir;
                --count;
            }
            if (count < 0) break;
            // At offset 0 there may be no delimiter to step back from, hence the test. Raising
            // count again keeps it in step with p.
            if (!down && isDelim(p)) {
                p -= dir;  // back onto the first character of the word
                ++count;
            }
        }
        int64_t i = 0;
        while (i < n) {
            // The test for -1 has to come before the map lookup, where it would turn into a huge
            // index.
            const int c = at(p + i);
            if (c < 0 || map[static_cast<size_t>(c)] != static_cast<unsigned char>(pattern[static_cast<size_t>(i)])) break;
            ++i;
        }
        if (i == n && (!wholeWord || count == 0 || isDelim(p + n))) return p;
        p += dir;
        --count;
    }
    return -1;
}

std::string ReplaceBetweenMarkers(std::string_view text, std::string_view firstMarker,
                                  std::string_view secondMarker, bool appendWhenMissing,
                                  std::string_view newText) {
    std::string result(text);
    const int64_t first = SearchBuf(text, 0, 0, firstMarker, frDown);
    if (first < 0) {
        if (appendWhenMissing) result.append(newText);
        return result;
    }
    // The search starts at the first marker, not after it, so two equal markers find the same
    // place and only that one is replaced.
    const int64_t second = SearchBuf(text, first, 0, secondMarker, frDown);
    if (second < 0) return result;
    // For "a<x>b" with "<" and ">", first is 1 and second is 3, so 3 + 1 - 1 = 3 characters go and
    // "a" and "b" stay.
    SpliceBuffer(result, first, second + Len(secondMarker) - first, newText);
    return result;
}

// Neither text may be a view into `buffer`: a splice moves its bytes, and both views are read
// again in the next round.
void ReplaceInBuffer(IProgress* progress, std::string& buffer, std::string_view oldText, bool all,
                     std::string_view newText) {
    if (oldText == newText || oldText.empty()) return;
    if (progress) {
        progress->SetCaption("replacing");
        progress->SetMax(static_cast<int>(std::min<int64_t>(Len(buffer), INT32_MAX)));
        progress->SetPosition(0);
    }
    // When the replacement holds the old text, searching again inside it
    // would never end: the next search then starts after it.
    const bool newHoldsOld = SearchBuf(newText, 0, 0, oldText, frDown) >= 0;
    int64_t from = 0;
    int64_t skip = 0;
    for (;;) {
        const int64_t m = SearchBuf(buffer, from, skip, oldText, frDown);
        if (m < 0) break;
        // A longer replacement makes the buffer grow beyond the length taken as maximum, so the
        // position is capped.
        if (progress) progress->SetPosition(static_cast<int>(std::min<int64_t>(m, progress->Max())));
        SpliceBuffer(buffer, m, Len(oldText), newText);
        if (!all) break;
        from = m;
        // With "a" -> "aa" in "a.a", the match at 0 gives "aa.a"; skipping 2 finds the next one at
        // 3 and the result is "aa.aa". Without the skip, a second match at the same offset needs a
        // replacement shorter than the old text, so the buffer shrinks and the loop ends.
        skip = newHoldsOld ? Len(newText) : 0;
    }
}

std::string ReplaceAll(std::string_view text, std::string_view oldText, std::string_view newText) {
    std::string buf(text);
    ReplaceInBuffer(nullptr, buf, oldText, true, newText);
    return buf;
}

std::string ReplaceFirst(std::string_view text, std::string_view oldText, std::string_view newText) {
    std::string buf(text);
    ReplaceInBuffer(nullptr, buf, oldText, false, newText);
    return buf;
}

int64_t CountOccurrences(std::string_view buf, std::string_view text) {
    int64_t count = 0;
    int64_t from = 0;
    for (;;) {
        const int64_t m = SearchBuf(buf, from, 0, text, frDown);
        if (m < 0) return count;
        ++count;
        // Moving on by one character instead of the text's length is what lets overlapping matches
        // count.
        from = m + 1;
    }
}

// Both directions run in one pass; the result is that of replacing LF, then
// CR, one after the other, since no replacement can form a new escape.
std::string EscapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            out += "&%1";
        } else if (c == '\r') {
            out += "&%2";
        } else if (c == '&' && i + 2 < text.size() && text[i + 1] == '%' &&
                   (text[i + 2] == '1' || text[i + 2] == '2' || text[i + 2] == '3')) {
            // The text "&%1" becomes "&%31"; reading it back turns "&%3" into "&%" and then copies
            // the "1".
            out += "&%3";
            ++i;  // the '%'; the digit follows as itself
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 2 < text.size() && text[i + 1] == '%') {
            const char d = text[i + 2];
            if (d == '1' || d == '2' || d == '3') {
                if (d == '1') out += '\n';
                else if (d == '2') out += '\r';
                else out += "&%";
                // Together with the loop's own step this passes all three characters, so the
                // output of one escape is not read as part of another.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string CopyFromBuffer(std::string_view buf, int64_t start, int64_t length) {
    // Written as a subtraction because start + length could overflow for large arguments.
    if (start < 0 || length < 1 || start > Len(buf) - length) return {};
    return std::string(buf.substr(static_cast<size_t>(start), static_cast<size_t>(length)));
}

void SpliceBuffer(std::string& buf, int64_t start, int64_t length, std::string_view newText) {
    // A length of 0 is allowed and inserts; with start at the buffer's length it appends.
    if (start < 0 || length < 0 || start > Len(buf) - length) return;
    buf.replace(static_cast<size_t>(start), static_cast<size_t>(length), newText);
}

void CommaTextToStrings(TStringList& list, std::string_view text) {
    list.Clear();
    std::string_view rest = text;
    for (;;) {
        const size_t comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        // "ab,c,,de" gives "ab" and "de": single characters and empty parts are dropped.
        if (part.size() > 1) list.Add(part);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
}

const char* const kKeywordRefused = "A keyword needs at least two characters and no comma.";

bool KeywordIsStorable(std::string_view keyword) {
    return keyword.size() > 1 && keyword.find(',') == std::string_view::npos;
}

// Entries are written unchecked, so only those that pass KeywordIsStorable come back from
// CommaTextToStrings as they were.
void StringsToCommaText(const TStringList& list, std::string& out) {
    out.clear();
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) out += ',';
        out += list[i];
    }
}

std::string StringsToCommaText(const TStringList& list) {
    std::string out;
    StringsToCommaText(list, out);
    return out;
}

bool AskTitle(const std::string& def, std::string& result) {
    // Working on a copy lets `def` and `result` be the same string.
    std::string value = def;
    if (!Dialogs().InputQuery("Title Entry", "Please Enter a Title:", value, false)) {
        result.clear();
        return false;
    }
    result = value;
    return true;
}

}  // namespace orv::nvText
