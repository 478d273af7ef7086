/*
 * Lays out text and shortens file names using only the measuring, clipping and output calls of
 * TCanvas, so it works for whatever surface implements them. DrawText strips prefixes, splits the
 * text into lines, measures them, and then either reports the size or draws under a temporary
 * clip. MinimizeName tries ever shorter forms of a path until one fits. Widths are measured on
 * whole candidate strings, so results depend on the canvas's current font.
 */
#include "platform/base/Canvas.h"

#include <algorithm>

#include "platform/base/Region.h"

namespace orv {

namespace {

// "&&" is a plain "&"; a single "&" marks the next character and is dropped.
std::string withoutPrefixes(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// The paragraphs of s, split at CR LF, LF and CR.
std::vector<std::string> paragraphs(const std::string& s) {
    // Starts with one empty paragraph, so an empty text still counts as one line, and "a\r\nb\n"
    // gives "a", "b" and "".
    std::vector<std::string> out(1);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += s[i];
        }
    }
    return out;
}

// Breaks a paragraph between words so that each line fits `width` where it
// can; a word wider than `width` keeps a line of its own. The blanks where a
// line breaks are dropped.
void wrapInto(TCanvas& c, const std::string& para, int width, std::vector<std::string>& lines) {
    size_t start = 0;
    while (true) {
        size_t end = start;  // end of the words taken so far
        bool any = false;
        while (end < para.size()) {
            size_t next = para.find_first_not_of(' ', end);
            if (next == std::string::npos) {
                end = para.size();
                break;
            }
            size_t wordEnd = para.find(' ', next);
            if (wordEnd == std::string::npos) wordEnd = para.size();
            // The first word is taken unmeasured; without `any` a word wider than the line would
            // never be consumed and the loop would not end.
            if (any && c.TextWidth(para.substr(start, wordEnd - start)) > width) break;
            end = wordEnd;
            any = true;
        }
        std::string line = para.substr(start, end - start);
        while (!line.empty() && line.back() == ' ' && end < para.size()) line.pop_back();
        lines.push_back(line);
        if (end >= para.size()) return;
        start = para.find_first_not_of(' ', end);
        if (start == std::string::npos) return;
    }
}

// The longest start of s that fits `width` with "..." after it.
std::string withEllipsis(TCanvas& c, const std::string& s, int width) {
    if (c.TextWidth(s) <= width) return s;
    size_t n = s.size();
    // Shortens from the end and measures each try. If a letter and a dot are both 10 pixels wide,
    // "abcdef" in 50 pixels becomes "ab...".
    while (n > 0) {
        --n;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // whole UTF-8 characters
        const std::string t = s.substr(0, n) + "...";
        if (c.TextWidth(t) <= width) return t;
    }
    // Returned even when the dots alone are wider than `width`.
    return "...";
}

}  // namespace

int TCanvas::DrawText(const std::string& text0, TRect& r, unsigned flags) {
    const std::string text = (flags & DT_NOPREFIX) ? text0 : withoutPrefixes(text0);
    const bool single = (flags & DT_SINGLELINE) != 0;
    std::vector<std::string> lines;
    if (single) {
        std::string one;
        for (char ch : text)
            if (ch != '\r' && ch != '\n') one += ch;
        // The ellipsis acts only on single-line text, and also when merely measuring, so r must
        // bring the intended width in.
        if (flags & DT_END_ELLIPSIS) one = withEllipsis(*this, one, r.Width());
        lines.push_back(one);
    } else {
        for (const std::string& p : paragraphs(text)) {
            if (flags & DT_WORDBREAK)
                wrapInto(*this, p, r.Width(), lines);
            else
                lines.push_back(p);
        }
    }
    // One fixed sample sets the height, so lines are evenly spaced whatever letters they hold.
    const int lineHeight = TextHeight("Wg");
    int widest = 0;
    for (const std::string& l : lines) widest = std::max(widest, TextWidth(l));
    const int total = lineHeight * static_cast<int>(lines.size());
    // The only path that changes r.
    if (flags & DT_CALCRECT) {
        r.Right = r.Left + widest;
        r.Bottom = r.Top + total;
        return total;
    }
    int y = r.Top;
    if (single && (flags & DT_VCENTER)) y = r.Top + (r.Height() - lineHeight) / 2;
    // Comes second, so DT_BOTTOM wins when DT_VCENTER is also set.
    if (single && (flags & DT_BOTTOM)) y = r.Bottom - lineHeight;
    std::unique_ptr<TRegion> saved;
    const bool clip = (flags & DT_NOCLIP) == 0;
    if (clip) {
        // Taken before narrowing. A null result means no limit, and passing it back to
        // SetClipRegion lifts the limit again.
        saved = ClipRegion();
        IntersectClipRect(r);
    }
    // Kept because an implementation's TextOut may move the pen.
    const TPoint pen = PenPos();
    for (const std::string& l : lines) {
        int x = r.Left;
        if (flags & DT_CENTER)
            x = r.Left + (r.Width() - TextWidth(l)) / 2;
        else if (flags & DT_RIGHT)
            x = r.Right - TextWidth(l);
        // An empty line draws nothing but still takes up its height.
        if (!l.empty()) TextOut(x, y, l);
        y += lineHeight;
    }
    SetPenPos(pen);
    if (clip) SetClipRegion(saved.get());
    return total;
}

std::string MinimizeName(const std::string& fileName, TCanvas& canvas, int maxWidth) {
    if (canvas.TextWidth(fileName) <= maxWidth) return fileName;
    // One separator serves the whole name: "/" if it occurs anywhere, otherwise "\".
    const char sep = fileName.find('/') != std::string::npos ? '/' : '\\';
    std::string rest = fileName, drive;
    // The drive comes off before the search for the last separator, so "C:a.jpg" has the bare name
    // "a.jpg".
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = rest.substr(0, 2);
        rest.erase(0, 2);
    }
    const size_t cut = rest.rfind(sep);
    const std::string name = cut == std::string::npos ? rest : rest.substr(cut + 1);
    const std::string dir = cut == std::string::npos ? std::string() : rest.substr(0, cut);
    const bool rooted = !dir.empty() && dir[0] == sep;
    std::vector<std::string> folders;
    for (size_t i = rooted ? 1 : 0; i <= dir.size();) {
        size_t j = dir.find(sep, i);
        if (j == std::string::npos) j = dir.size();
        // Doubled separators yield empty pieces, which are skipped.
        if (j > i) folders.push_back(dir.substr(i, j - i));
        i = j + 1;
    }
    const std::string head = drive + (rooted ? std::string(1, sep) : std::string());
    // Leading folders make way for "..." one at a time.
    for (size_t dropped = 1; dropped <= folders.size(); ++dropped) {
        std::string s = head + "..." + sep;
        for (size_t i = dropped; i < folders.size(); ++i) s += folders[i] + sep;
        s += name;
        if (canvas.TextWidth(s) <= maxWidth) return s;
    }
    // With an empty head this form would equal the loop's last try, so it is skipped.
    if (!folders.empty() && !head.empty()) {
        const std::string s = std::string("...") + sep + name;
        if (canvas.TextWidth(s) <= maxWidth) return s;
    }
    return name;
}

}  // namespace orv
