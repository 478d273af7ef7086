/*
 * Converts between RTF text and a simple document of aligned, optionally bulleted paragraphs made
 * of styled runs. For reading, the parser calls DocumentReader, which keeps a current style and a
 * current paragraph and moves the paragraph into the document when it ends. For writing, each
 * paragraph starts from plain style and control words are put out only where the style changes.
 * Text inside the document is UTF-8, with U+2028 for a line break within a paragraph.
 */
#include "platform/base/RtfDocument.h"

#include <cstdint>

namespace orv {

std::string TRtfParagraph::Text() const {
    std::string s;
    for (const TRtfRun& r : runs) s += r.text;
    return s;
}

namespace {

struct Style {
    bool bold = false, italic = false, underline = false;
};

class DocumentReader : public TRtfSink {
public:
    explicit DocumentReader(TRtfDocument& doc) : doc_(doc) {}

    void RtfText(std::string_view t) override { Append(t); }

    void RtfWord(std::string_view w, bool hasParam, int32_t param) override {
        // A style word without a number, or with any number but 0, switches on: "\b" and "\b1" set
        // bold, "\b0" clears it.
        bool on = !hasParam || param != 0;
        if (w == "b") {
            style_.bold = on;
        } else if (w == "i") {
            style_.italic = on;
        } else if (w == "ul") {
            style_.underline = on;
        } else if (w == "ulnone") {
            style_.underline = false;
        } else if (w == "plain") {
            style_ = Style{};
        } else if (w == "par") {
            EndParagraph();
        } else if (w == "pard") {
            para_.align = TRtfAlign::Left;
        } else if (w == "qc") {
            para_.align = TRtfAlign::Centre;
        } else if (w == "qr") {
            para_.align = TRtfAlign::Right;
        } else if (w == "ql") {
            para_.align = TRtfAlign::Left;
        } else if (w == "pntext") {
            para_.bullet = true;
        } else if (w == "tab") {
            Append("\t");
        } else if (w == "line") {
            // Keeps the break inside the paragraph; WriteText turns this character back into
            // "\line".
            Append("\u2028");
        }
    }

    void RtfGroup(bool open) override {
        if (open) {
            // A group restores only the character style when it closes. Alignment and bullet
            // belong to the paragraph and outlast the group.
            saved_.push_back(style_);
        } else if (!saved_.empty()) {
            // A closing brace with no saved style is ignored, so unbalanced input can't pop an
            // empty vector.
            style_ = saved_.back();
            saved_.pop_back();
        }
    }

    void RtfFont(int32_t, std::string_view name) override {
        // Only the first font reported is kept, whatever its number.
        if (!fontSeen_) {
            doc_.fontName = std::string(name);
            fontSeen_ = true;
        }
    }

    void Finish() {
        // Keeps a last paragraph that has no "\par" after it, without adding an empty one when
        // "\par" came last.
        if (!para_.runs.empty()) EndParagraph();
    }

private:
    void Append(std::string_view t) {
        auto& runs = para_.runs;
        // Text may arrive in several pieces; a piece in the same style as the last run is joined
        // to it, so runs change only where the style does.
        if (!runs.empty() && runs.back().bold == style_.bold && runs.back().italic == style_.italic &&
            runs.back().underline == style_.underline) {
            runs.back().text += t;
            return;
        }
        runs.push_back({std::string(t), style_.bold, style_.italic, style_.underline});
    }

    void EndParagraph() {
        TRtfAlign align = para_.align;
        doc_.paragraphs.push_back(std::move(para_));
        // A moved-from paragraph has no dependable contents, so a new one is started. This also
        // clears the bullet, which has to be set anew for each paragraph.
        para_ = TRtfParagraph{};
        para_.align = align;  // until the next "\pard"
    }

    TRtfDocument& doc_;
    TRtfParagraph para_;
    Style style_;
    std::vector<Style> saved_;
    bool fontSeen_ = false;
};

// Code page 1252's bytes 0x80 to 0x9F by code point (0 where the byte has
// no character).
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Gives the single byte for a code point, or -1 if there is none. U+2022 stands at index 21 of the
// table and gives 0x95. The test for cp != 0 keeps zero from matching the table's empty slots.
int Cp1252Byte(uint32_t cp) {
    if (cp >= 0xA0 && cp <= 0xFF) return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k) {
        if (kCp1252High[k] == cp && cp != 0) return 0x80 + k;
    }
    return -1;
}

// The next code point of UTF-8 text (U+FFFD for a bad byte).
uint32_t NextCodePoint(std::string_view s, size_t& k) {
    // Needs k < s.size(). Each path moves k forward, so a caller's loop ends; after a bad byte it
    // moves by one only, and reading resumes at the very next byte.
    unsigned char c = s[k];
    if (c < 0x80) {
        ++k;
        return c;
    }
    size_t len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || k + len > s.size()) {
        ++k;
        return 0xFFFD;
    }
    // The mask keeps the lead byte's payload bits. For E2 82 AC, len is 3 and 0xE2 & 0x0F leaves
    // 2; adding six bits twice gives 0x82, then 0x20AC.
    uint32_t cp = c & (0x7F >> len);
    for (size_t j = 1; j < len; ++j) {
        unsigned char d = s[k + j];
        if ((d & 0xC0) != 0x80) {
            ++k;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    k += len;
    return cp;
}

void WriteText(std::string& out, std::string_view t) {
    static const char kHex[] = "0123456789abcdef";
    for (size_t k = 0; k < t.size();) {
        uint32_t cp = NextCodePoint(t, k);
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            out += "\\tab ";
        } else if (cp == 0x2028 || cp == '\n') {
            out += "\\line ";
        } else if (cp < 0x20) {
            // Other control characters are dropped, "\r" among them, so a CR LF pair gives a
            // single "\line".
            continue;
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (int b = Cp1252Byte(cp); b >= 0) {
            out += "\\'";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            auto unit = [&](uint32_t u) {
                out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(u))) + "?";
            };
            if (cp >= 0x10000) {
                // Code points above 16 bits go out as a surrogate pair: U+1F600 leaves 0xF600,
                // which gives 0xD83D and 0xDE00.
                cp -= 0x10000;
                unit(0xD800 + (cp >> 10));
                unit(0xDC00 + (cp & 0x3FF));
            } else {
                unit(cp);
            }
        }
    }
}

}  // namespace

TRtfParseResult ReadRtfDocument(std::string_view rtf, TRtfDocument& doc) {
    doc = TRtfDocument{};
    DocumentReader r(doc);
    TRtfParseResult res = TRtfParser(r).Parse(rtf);
    // Runs whatever the parser's result, so doc also keeps the text read before a failure.
    r.Finish();
    return res;
}

std::string WriteRtfDocument(const TRtfDocument& doc) {
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    std::string font = doc.fontName.empty() ? std::string("Arial") : doc.fontName;
    for (char c : font) {
        // A semicolon ends the name in the font table, and backslash and braces are RTF syntax, so
        // none of them may come from the name.
        if (c != ';' && c != '\\' && c != '{' && c != '}' && static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    out += ";}}\r\n\\viewkind4\\uc1\\f0\r\n";
    for (const TRtfParagraph& p : doc.paragraphs) {
        out += "\\pard";
        if (p.align == TRtfAlign::Centre) out += "\\qc";
        if (p.align == TRtfAlign::Right) out += "\\qr";
        if (p.bullet) {
            // "\pntext" is the word by which DocumentReader recognises a bulleted paragraph.
            out += "{\\pntext\\f0\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}"
                   "\\fi-360\\li360";
        }
        // This space ends the last control word and isn't text; without it a first letter or digit
        // would run into "\pard" or "\li360".
        out += ' ';
        Style cur;
        for (const TRtfRun& r : p.runs) {
            if (r.text.empty()) continue;
            std::string words;
            // Only differences from the previous run are written: bold followed by bold italic
            // adds just "\i".
            if (r.bold != cur.bold) words += r.bold ? "\\b" : "\\b0";
            if (r.italic != cur.italic) words += r.italic ? "\\i" : "\\i0";
            if (r.underline != cur.underline) words += r.underline ? "\\ul" : "\\ulnone";
            if (!words.empty()) out += words + ' ';
            cur = {r.bold, r.italic, r.underline};
            WriteText(out, r.text);
        }
        // Styles still on are switched off here, because "\pard" doesn't reset them and the next
        // paragraph's cur starts plain.
        std::string words;
        if (cur.bold) words += "\\b0";
        if (cur.italic) words += "\\i0";
        if (cur.underline) words += "\\ulnone";
        out += words + "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

}  // namespace orv
