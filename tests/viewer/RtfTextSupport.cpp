/*
 * Reduces two kinds of output to the same form, a list of paragraph texts, so that tests can
 * compare them with plain equality. One route walks converter HTML, dropping tags and decoding
 * entities; the other runs unrtf on a file and cleans its text output line by line. Both, and the
 * editor's own paragraphs, end in Push, which squeezes blanks and drops what is then empty.
 * Because of that shared last step, differences in spacing or in blank paragraphs don't show up in
 * a comparison. The sample documents are kept here too, so that different tests can run on the
 * same input.
 */
#include "tests/viewer/RtfTextSupport.h"

#include <cctype>
#include <cstdio>

#include "platform/base/RtfParser.h"
#include "tests/support/TestEnv.h"

namespace orvtest {

namespace {

// Checks lead bytes, sequence lengths and continuation bytes, which is enough to tell Latin-1 text
// from UTF-8 in practice. A Latin-1 "\xE9 " looks like the start of a three-byte sequence, but the
// blank after it is no continuation byte, so the answer is false. Empty text counts as valid.
bool ValidUtf8(const std::string& s) {
    for (size_t k = 0; k < s.size();) {
        unsigned char c = s[k];
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length test comes before the inner loop, which would otherwise read past the end on
        // a sequence cut short.
        if (len == 0 || k + len > s.size()) return false;
        for (size_t j = 1; j < len; ++j) {
            if ((static_cast<unsigned char>(s[k + j]) & 0xC0) != 0x80) return false;
        }
        k += len;
    }
    return true;
}

// Trims and makes every run of blanks, tabs and no-break spaces one blank.
std::string Squeeze(const std::string& s) {
    std::string out;
    bool blank = false;
    for (size_t k = 0; k < s.size(); ++k) {
        bool isBlank = s[k] == ' ' || s[k] == '\t' || s[k] == '\r' || s[k] == '\n';
        // A no-break space is the two bytes C2 A0 in UTF-8; both must be consumed together, or the
        // A0 would be left in the text as a broken character.
        if (!isBlank && k + 1 < s.size() && static_cast<unsigned char>(s[k]) == 0xC2 &&
            static_cast<unsigned char>(s[k + 1]) == 0xA0) {
            isBlank = true;
            ++k;
        }
        if (isBlank) {
            blank = true;
            continue;
        }
        // A blank is written only when another character follows and something stands before it,
        // which trims both ends: " a \t b " gives "a b".
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += s[k];
    }
    return out;
}

void Push(std::vector<std::string>& v, const std::string& s) {
    std::string t = Squeeze(s);
    if (!t.empty()) v.push_back(t);
}

}  // namespace

std::vector<std::string> Squeezed(const std::vector<std::string>& paragraphs) {
    std::vector<std::string> out;
    for (const std::string& p : paragraphs) Push(out, p);
    return out;
}

// Built on the first call and kept for the whole run, so the reference stays good for callers.
const std::vector<std::string>& HandWrittenDocuments() {
    static const std::vector<std::string> docs = {
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 "
        "Calibri;}}\r\n{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n\\pard\\sa200\\sl276"
        "\\slmult1\\f0\\fs22\\lang9 Hello \\b World\\b0\\par\r\nSecond line with caf\\'e9 and \\i "
        "italic\\i0  text.\\par\r\n}\r\n",
        "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss MS Sans Serif;}{\\f1\\froman\\fcharset2 "
        "Symbol;}}{\\colortbl\\red0\\green0\\blue0;}\\deflang1033\\pard\\plain\\f0\\fs20 First "
        "paragraph\\par\\pard\\qc\\plain\\f0\\fs20\\b Centred title\\plain\\f0\\fs20 \\par\\pard\\plain"
        "\\f0\\fs20 Escapes \\{ \\} \\\\ done\\par}",
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Symbol;}}\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn"
        "\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 apples\\par{\\pntext\\f1\\'B7\\tab}"
        "pears\\par\\pard After the list.\\par}",
        "{\\rtf1 Plain {\\b bold {\\i both}} tail\\par {\\field{\\*\\fldinst HYPERLINK "
        "\"http://x\"}{\\fldrslt link text}}\\par\nAlpha\\par\nBeta <script>x</script> & more\\par\n"
        "{\\*\\userprops not text}Last one; with a semicolon\\par}",
    };
    return docs;
}

std::vector<std::string> HtmlParagraphs(const std::string& html) {
    std::vector<std::string> out;
    std::string cur;
    for (size_t k = 0; k < html.size();) {
        char c = html[k];
        if (c == '<') {
            size_t e = html.find('>', k);
            // A tag with no end takes the rest of the text; k then lands on size() and the loop
            // stops.
            if (e == std::string::npos) e = html.size() - 1;
            std::string tag = html.substr(k + 1, e - k - 1);
            std::string name;
            // The name stops at the first blank, so "P ALIGN=CENTER" is matched as "P".
            for (char t : tag) {
                if (t == ' ') break;
                name += static_cast<char>(std::toupper(static_cast<unsigned char>(t)));
            }
            // Only these tags end a paragraph. Others, such as B or I, vanish without splitting
            // the text around them.
            if (name == "P" || name == "LI" || name == "UL" || name == "/UL" || name == "BR" ||
                name == "/P") {
                Push(out, cur);
                cur.clear();
            }
            k = e + 1;
            continue;
        }
        if (c == '&') {
            static const std::pair<const char*, const char*> kEntities[] = {
                {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&#39;", "'"}};
            bool done = false;
            for (auto [e, r] : kEntities) {
                if (html.compare(k, std::char_traits<char>::length(e), e) == 0) {
                    cur += r;
                    k += std::char_traits<char>::length(e);
                    done = true;
                    break;
                }
            }
            // An ampersand that starts none of the known entities falls through and is kept as a
            // plain character. Decoded text isn't scanned again, so "&amp;lt;" gives "&lt;".
            if (done) continue;
        }
        cur += c;
        ++k;
    }
    // The last paragraph usually has no tag after it to push it.
    Push(out, cur);
    return out;
}

std::vector<std::string> UnrtfParagraphs(const std::string& path) {
    std::vector<std::string> out;
    int status = 0;
    std::string text = orvtest::Capture("unrtf --text '" + path + "' 2>/dev/null", &status);
    if (status != 0) return out;
    if (!ValidUtf8(text)) {
        std::string u;
        // Latin-1 byte values equal the first 256 code points, so each byte can be appended as
        // one: E9 becomes C3 A9.
        for (unsigned char c : text) orv::AppendUtf8(u, c);
        text.swap(u);
    }
    size_t start = text.find("-----------------\n");
    // Skips the marker's 17 dashes and its line end. A longer rule works too, as the search finds
    // its last 17 dashes. Without a rule, reading starts at the top.
    start = start == std::string::npos ? 0 : start + 18;
    size_t k = start;
    while (k < text.size()) {
        size_t e = text.find('\n', k);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(k, e - k);
        k = e + 1;
        if (line.rfind("###", 0) == 0) continue;
        std::string t = Squeeze(line);
        // Compared after squeezing and against the whole line, so a bullet inside a sentence
        // stays. The HTML side has list tags instead of bullet characters, hence nothing to match
        // these lines.
        if (t == "\"" || t == "\xC2\xB7" || t == "\xE2\x80\xA2" || t == "*") continue;  // a bullet
        Push(out, t);
    }
    return out;
}

}  // namespace orvtest
