#include "platform/base/RtfParser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace orv {

// Puts six bits in each trailing byte and the rest in the lead byte: 0x20AC falls in the
// three-byte range and gives E2, 82, AC. Surrogates and values above 0x10FFFF are replaced first,
// so the branches see just encodable values.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

using HighTable = std::array<uint32_t, 128>;

// Windows code page 1252, the default of RTF files: 0x80 to 0x9F differ from
// Latin-1, the rest are the same code points.
HighTable Cp1252() {
    static constexpr uint16_t k80[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    HighTable t{};
    for (int i = 0; i < 32; ++i) t[i] = k80[i];
    for (int i = 32; i < 128; ++i) t[i] = 0x80 + i;
    return t;
}

// The upper half of a single-byte code page through iconv; false when the
// system does not know it as one.
bool CodePageTable(int32_t cp, HighTable& t) {
    std::string name = "CP" + std::to_string(cp);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool ok = true;
    for (int i = 0; i < 128 && ok; ++i) {
        char in = static_cast<char>(0x80 + i);
        unsigned char outb[8] = {};
        char* ip = &in;
        size_t il = 1;
        char* op = reinterpret_cast<char*>(outb);
        size_t ol = sizeof outb;
        // Back to the initial state, so that a byte that failed or was cut short can't affect the
        // next one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0) {
            if (errno == EINVAL) ok = false;  // a lead byte: not single-byte
            t[i] = 0xFFFD;
            continue;
        }
        // A code point is four bytes here; a byte that gives none, or more than one, can't fill a
        // table slot.
        if (sizeof outb - ol != 4) {
            t[i] = 0xFFFD;
            continue;
        }
        t[i] = outb[0] | (outb[1] << 8) | (outb[2] << 16) | (static_cast<uint32_t>(outb[3]) << 24);
    }
    iconv_close(cd);
    return ok;
}

// Groups that hold no text of the document.
constexpr std::string_view kSkipped[] = {
    "annotation", "atnauthor", "atndate", "atnid", "atnref", "atrfend", "atrfstart", "author",
    "bkmkend", "bkmkstart", "buptim", "category", "colorschememapping", "comment", "company",
    "creatim", "datastore", "doccomm", "docvar", "falt", "filetbl", "fldinst", "footer", "footerf",
    "footerl", "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "generator", "header",
    "headerf", "headerl", "headerr", "info", "keywords", "latentstyles", "listoverridetable",
    "listtable", "manager", "mmathPr", "nonshppict", "object", "operator", "panose", "pict",
    "pn", "pntxta", "pntxtb", "printim", "private", "revtbl", "revtim", "rsidtbl", "stylesheet",
    "subject", "themedata", "title", "userprops", "xe", "xmlnstbl"};

// The binary search below needs byte order, capitals before small letters; a word added out of
// place stops the build here.
static_assert(std::is_sorted(std::begin(kSkipped), std::end(kSkipped)));

bool IsSkipped(std::string_view w) {
    return std::binary_search(std::begin(kSkipped), std::end(kSkipped), w);
}

// Where a group's text goes. Body text reaches RtfText, the two tables are cut into entries at
// ";", and Skip drops it.
enum Dest : uint8_t { Body, Skip, FontTable, ColourTable };

// One open group. It begins as a copy of the enclosing entry; control words then change dest and
// uc for this group and for groups opened inside it later.
struct Group {
    Dest dest;
    uint8_t uc;
    // Whether the sink was told of the opening, kept because dest may change afterwards and the
    // closing call has to match.
    bool reported;
};

inline bool IsLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline int HexValue(unsigned char c) {
    if (IsDigit(c)) return c - '0';
    c |= 0x20;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence starting at s[0] (0 when there is none).
size_t Utf8Length(const unsigned char* s, size_t n) {
    unsigned char c = s[0];
    size_t len;
    uint32_t min;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    // The mask is 0x1F, 0x0F or 0x07 for length 2, 3 or 4. C3 A9 gives 3, then (3 << 6) | 0x29 =
    // 0xE9.
    uint32_t cp = c & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[k] & 0x3F);
    }
    // Refuses a longer form than needed, such as E0 80 80, as well as surrogates and values past
    // the last code point; Span then reads the lead byte through the code page instead.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

class Reader {
public:
    Reader(TRtfSink& sink, std::string_view text)
        : sink_(sink), s_(reinterpret_cast<const unsigned char*>(text.data())), n_(text.size()),
          high_(Cp1252()) {
        groups_.push_back({Body, 1, false});
    }

    TRtfParseResult Run() {
        size_t k = 0;
        while (k < n_ && (s_[k] == ' ' || s_[k] == '\t' || s_[k] == '\r' || s_[k] == '\n')) ++k;
        result_.header = n_ - k >= 5 && std::memcmp(s_ + k, "{\\rtf", 5) == 0;
        while (i_ < n_) {
            unsigned char c = s_[i_];
            if (c == '\\') {
                Control();
            } else if (c == '{') {
                ++i_;
                Open();
            } else if (c == '}') {
                ++i_;
                Close();
            } else if (c < 0x20) {
                ++i_;
            } else {
                Span();
            }
        }
        FlushSurrogate();
        result_.unclosed = static_cast<int64_t>(groups_.size()) - 1;
        return result_;
    }

private:
    Group& Top() { return groups_.back(); }

    void Open() {
        Group g = Top();
        // The size is taken before the push: the first group sees 1 and the 1024th sees 1024, the
        // deepest one reported. Groups inside a table or a skipped group are not reported either.
        g.reported = g.dest == Body && static_cast<int64_t>(groups_.size()) <= TRtfParser::MaxDepth;
        groups_.push_back(g);
        first_ = true;
        star_ = false;
        skip_ = 0;
        FlushSurrogate();
        if (g.dest == FontTable) name_.clear();
        if (g.reported) sink_.RtfGroup(true);
    }

    void Close() {
        first_ = false;
        skip_ = 0;
        FlushSurrogate();
        if (groups_.size() == 1) {
            ++result_.strayCloses;
            return;
        }
        bool reported = Top().reported;
        groups_.pop_back();
        if (reported) sink_.RtfGroup(false);
    }

    // A run of plain bytes: up to a backslash, a brace or a byte below 32.
    void Span() {
        size_t j = i_;
        bool high = false;
        while (j < n_) {
            unsigned char c = s_[j];
            if (c < 0x20 || c == '\\' || c == '{' || c == '}') break;
            high |= c >= 0x80;
            ++j;
        }
        size_t from = i_;
        i_ = j;
        first_ = false;
        // Characters standing in for the last "\u" are dropped.
        while (skip_ > 0 && from < j) {
            size_t len = s_[from] >= 0x80 ? Utf8Length(s_ + from, j - from) : 0;
            from += len ? len : 1;
            --skip_;
        }
        if (from == j) return;
        FlushSurrogate();
        // Once the document's group has closed, what follows is not text.
        if (result_.header && groups_.size() == 1) return;
        if (!high) {
            Text(std::string_view(reinterpret_cast<const char*>(s_ + from), j - from));
            return;
        }
        scratch_.clear();
        for (size_t k = from; k < j;) {
            unsigned char c = s_[k];
            if (c < 0x80) {
                scratch_ += static_cast<char>(c);
                ++k;
            } else if (size_t len = Utf8Length(s_ + k, j - k)) {
                scratch_.append(reinterpret_cast<const char*>(s_ + k), len);
                k += len;
            } else {
                // Not UTF-8, so a code page byte. Trying UTF-8 first lets both kinds mix in one
                // span.
                AppendUtf8(scratch_, high_[c - 0x80]);
                ++k;
            }
        }
        Text(scratch_);
    }

    void Char(uint32_t cp) {
        std::string u;
        AppendUtf8(u, cp);
        Text(u);
    }

    void Text(std::string_view t) {
        switch (Top().dest) {
        case Body:
            sink_.RtfText(t);
            break;
        case FontTable:
            for (char c : t) {
                if (c == ';') {
                    // The ";" ends the entry, and font_ holds the number from the last "\f". An
                    // entry that lacks its ";" is not reported.
                    sink_.RtfFont(font_, name_);
                    name_.clear();
                } else if (name_.size() < 63) {
                    name_ += c;
                }
            }
            break;
        case ColourTable:
            for (char c : t) {
                if (c != ';') continue;
                // An entry without components, such as the empty first one that stands for the
                // automatic colour, is not handed on. A component left out counts as 0, because
                // the values are reset after an entry.
                if (colourSeen_) sink_.RtfColour(rgb_[0], rgb_[1], rgb_[2]);
                colourSeen_ = false;
                rgb_[0] = rgb_[1] = rgb_[2] = 0;
            }
            break;
        case Skip:
            break;
        }
    }

    void FlushSurrogate() {
        if (surrogate_) {
            surrogate_ = 0;
            Char(0xFFFD);
        }
    }

    // RTF writes UTF-16 units as signed 16-bit numbers: -10179 becomes 55357 = 0xD83D, a high
    // surrogate, and is held. With -8704 = 0xDE00 next, the pair gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600.
    void Unicode(int32_t v) {
        uint32_t cp = static_cast<uint32_t>(v < 0 ? v + 65536 : v) & 0xFFFF;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            FlushSurrogate();
            surrogate_ = cp;
            return;
        }
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            if (!surrogate_) {
                Char(0xFFFD);
                return;
            }
            cp = 0x10000 + ((surrogate_ - 0xD800) << 10) + (cp - 0xDC00);
            surrogate_ = 0;
        } else {
            FlushSurrogate();
        }
        if (cp == 9) {
            Word("tab", false, 0);
        } else if (cp >= 0x20) {
            Char(cp);
        }
    }

    void Control() {
        if (i_ + 1 >= n_) {  // a backslash at the very end
            i_ = n_;
            return;
        }
        unsigned char c = s_[i_ + 1];
        if (IsLetter(c)) {
            Word();
            return;
        }
        i_ += 2;
        if (c == '*') {
            // first_ stays set, so the word after "\*" still counts as the group's first and can
            // choose its destination.
            if (first_) star_ = true;
            return;
        }
        bool wasFirst = first_;
        first_ = false;
        if (wasFirst && star_) {
            // "{\*" and something other than a word: the group is unknown.
            Top().dest = Skip;
            return;
        }
        if (c == '\'') {
            int v = 0, k = 0;
            while (k < 2 && i_ < n_) {
                int h = HexValue(s_[i_]);
                if (h < 0) break;
                v = v * 16 + h;
                ++k;
                ++i_;
            }
            if (k == 0) return;
            if (skip_ > 0) {
                --skip_;
                return;
            }
            FlushSurrogate();
            if (v >= 0x80) {
                Char(high_[v - 0x80]);
            } else if (v >= 0x20) {
                Char(static_cast<uint32_t>(v));
            } else if (v == 9) {
                Word("tab", false, 0);
            }
            return;
        }
        FlushSurrogate();
        skip_ = 0;
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Char(c);
            break;
        case '~':
            Char(0xA0);
            break;
        case '_':
            Char(0x2011);
            break;
        case '\r':
        case '\n':
            Word("par", false, 0);
            break;
        default:  // optional hyphens, index and formula marks: no text
            break;
        }
    }

    void Word() {
        size_t j = i_ + 1;
        while (j < n_ && IsLetter(s_[j])) ++j;
        std::string_view name(reinterpret_cast<const char*>(s_ + i_ + 1), j - i_ - 1);
        bool neg = false, hasParam = false;
        int64_t v = 0;
        if (j + 1 < n_ && s_[j] == '-' && IsDigit(s_[j + 1])) {
            neg = true;
            ++j;
        }
        if (j < n_ && IsDigit(s_[j])) {
            hasParam = true;
            while (j < n_ && IsDigit(s_[j])) {
                // Digits past this limit are read but not added: v stays below 10^11, far from
                // overflow, and the clamp below brings it into 32 bits.
                if (v < 10000000000LL) v = v * 10 + (s_[j] - '0');
                ++j;
            }
        }
        if (j < n_ && s_[j] == ' ') ++j;
        i_ = j;
        if (neg) v = -v;
        int32_t param = static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));

        if (name == "bin") {
            // Binary data: so many bytes follow, whatever they are.
            first_ = false;
            // Jumping over the bytes keeps braces and backslashes inside the data from being read
            // as syntax; a count past the end stops at the end.
            if (param > 0) i_ += std::min<size_t>(static_cast<size_t>(param), n_ - i_);
            return;
        }
        bool wasFirst = first_, star = star_;
        first_ = false;
        star_ = false;
        Group& g = Top();
        if (wasFirst && g.dest != Skip) {
            if (name == "fonttbl") {
                g.dest = FontTable;
                name_.clear();
                return;
            }
            if (name == "colortbl") {
                g.dest = ColourTable;
                colourSeen_ = false;
                return;
            }
            if (name == "pntext" && g.dest == Body) {
                sink_.RtfWord(name, hasParam, param);
                g.dest = Skip;
                return;
            }
            // After "\*" an unknown word marks a group that a reader may ignore. The star counts
            // just in the body: inside a table, a starred group with an unlisted word keeps the
            // table's destination.
            if (IsSkipped(name) || (star && g.dest == Body)) {
                g.dest = Skip;
                return;
            }
        }
        if (name == "u") {
            if (g.dest == Skip) return;
            skip_ = 0;
            Unicode(param);
            skip_ = g.uc;
            return;
        }
        if (name != "uc" && skip_ > 0) {
            // The stand-in characters end with the first other control.
            skip_ = 0;
        }
        FlushSurrogate();
        switch (g.dest) {
        case Skip:
            return;
        case FontTable:
            if (name == "f") font_ = param;
            return;
        case ColourTable: {
            int k = name == "red" ? 0 : name == "green" ? 1 : name == "blue" ? 2 : -1;
            if (k >= 0) {
                // Without a number, or with one outside 0 to 255, the component gets full
                // strength: "\red300" gives 255.
                rgb_[k] = hasParam && param >= 0 && param <= 255 ? param : 255;
                colourSeen_ = true;
            }
            return;
        }
        case Body:
            break;
        }
        if (name == "uc") {
            g.uc = static_cast<uint8_t>(std::clamp<int32_t>(hasParam ? param : 1, 0, 8));
            return;
        }
        if (name == "ansicpg") {
            HighTable t{};
            // A code page that iconv lacks, or one with lead bytes, falls back to 1252, which also
            // replaces a half-filled table. The choice holds for the rest of the text, not just
            // for this group.
            if (param == 1252 || !CodePageTable(param, t)) t = Cp1252();
            high_ = t;
            return;
        }
        if (result_.header && groups_.size() == 1) return;
        sink_.RtfWord(name, hasParam, param);
    }

    void Word(std::string_view name, bool hasParam, int32_t param) {
        if (Top().dest == Body) sink_.RtfWord(name, hasParam, param);
    }

    TRtfSink& sink_;
    const unsigned char* s_;
    size_t n_;
    size_t i_ = 0;
    HighTable high_;
    std::vector<Group> groups_;
    bool first_ = false;   // nothing read yet in the group just opened
    bool star_ = false;    // the group just opened began with "\*"
    int skip_ = 0;         // stand-in characters still to drop after "\u"
    // High surrogate waiting for its partner; 0 means none, as a surrogate is at least 0xD800.
    uint32_t surrogate_ = 0;
    std::string scratch_;
    std::string name_;     // font name being read
    int32_t font_ = 0;
    int rgb_[3] = {0, 0, 0};
    bool colourSeen_ = false;
    TRtfParseResult result_;
};

}  // namespace

TRtfParseResult TRtfParser::Parse(std::string_view rtf) {
    Reader r(sink_, rtf);
    return r.Run();
}

}  // namespace orv
