/*
 * Turns RTF into an HTML fragment in one pass and then tidies the empty paragraphs. The parser
 * feeds Converter with text, control words and group borders; words and groups mostly just change
 * the wanted state, and Open writes the paragraph and style tags that state calls for right before
 * the next output. Text after a "<" is held in tag_ until it proves to be a permitted tag, written
 * again in checked form, or plain text, which is escaped. Finish has to follow the parse, since it
 * releases held text and closes the styles still open.
 */
#include "viewer/rtf2html.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "collection/NVPlayItemKinds.h"
#include "platform/base/RtfParser.h"

namespace orv {

namespace {

constexpr const char* kOpenTag[3] = {"<B>", "<I>", "<U>"};
constexpr const char* kCloseTag[3] = {"</B>", "</I>", "</U>"};
constexpr size_t kMaxTag = 2048;  // a longer "<..." is text

enum ParaKind { Ordinary, ListStarts, ListItem, ItemEnds, ListEnds };
enum Align { Left, Right, Centre };

// Setting bit 0x20 folds upper case onto lower case. That is exact for letters, and the names
// compared against here consist of letters.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if ((a[k] | 0x20) != (b[k] | 0x20)) return false;
    }
    return true;
}

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsAlpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Expects an attribute that AllowedAttr has let through; an attribute without a rule here is
// refused.
bool ValidValue(std::string_view tag, std::string_view attr, std::string_view v) {
    auto is = [](std::string_view a, std::string_view b) { return EqualsNoCase(a, b); };
    if (is(attr, "src")) {
        // A relative name of a picture: no scheme, no absolute path.
        return !v.empty() && v.find(':') == std::string_view::npos && v[0] != '/' && v[0] != '\\';
    }
    if (is(attr, "alt")) return true;
    if (is(attr, "align")) {
        for (std::string_view a : {"left", "right", "center", "middle", "top", "bottom"}) {
            if (is(v, a)) return true;
        }
        return false;
    }
    if (is(attr, "class")) {
        if (v.empty()) return false;
        for (char c : v) {
            if (!IsAlpha(c) && !(c >= '0' && c <= '9') && c != '-' && c != '_') return false;
        }
        return true;
    }
    if (is(attr, "width")) {
        // At most six digits, then nothing or a single percent sign. "100%" stops at k = 3 with
        // the sign as its last character and passes; "1234567" stops at k = 6 on a digit and
        // fails.
        size_t k = 0;
        while (k < v.size() && k < 6 && v[k] >= '0' && v[k] <= '9') ++k;
        if (k == 0) return false;
        return k == v.size() || (k + 1 == v.size() && v[k] == '%');
    }
    (void)tag;
    return false;
}

bool AllowedAttr(std::string_view tag, std::string_view attr) {
    auto is = [](std::string_view a, std::string_view b) { return EqualsNoCase(a, b); };
    if (is(tag, "img")) return is(attr, "src") || is(attr, "alt") || is(attr, "align");
    if (is(tag, "b")) return is(attr, "class");
    if (is(tag, "table") || is(tag, "td")) return is(attr, "width");
    return false;
}

// Writes the tag `t` ("<" ... ">") to `out` in its checked form; false when
// it is not one of the tags let through.
bool WriteAllowedTag(std::string_view t, std::string& out) {
    // Relies on the caller passing a string that starts with "<" and ends with ">", so n is the
    // index of the last character and bounds each scan below.
    size_t p = 1, n = t.size() - 1;  // t[n] is '>'
    bool closing = p < n && t[p] == '/';
    if (closing) ++p;
    size_t ns = p;
    while (p < n && IsAlpha(t[p])) ++p;
    std::string_view name = t.substr(ns, p - ns);
    auto is = [&](std::string_view b) { return EqualsNoCase(name, b); };
    if (!(is("img") || is("b") || is("table") || is("tr") || is("td"))) return false;
    if (closing) {
        if (is("img")) return false;
        while (p < n && IsBlank(t[p])) ++p;
        // Only blanks may stand between the name and the end of a closing tag; they are dropped
        // from the output.
        if (p != n) return false;
        out += "</";
        out += name;
        out += '>';
        return true;
    }
    struct Attr {
        std::string_view name, value;
    };
    // Three places suffice: IMG permits the most attributes, namely src, alt and align, and a
    // repeated one is refused below.
    Attr attrs[3];
    int count = 0;
    for (;;) {
        size_t before = p;
        while (p < n && IsBlank(t[p])) ++p;
        if (p == n) break;
        if (t[p] == '/') {  // "<IMG ... />"
            ++p;
            while (p < n && IsBlank(t[p])) ++p;
            if (p != n) return false;
            break;
        }
        // Without this, two attributes run together, as in src="a"alt="b", would be read as a
        // pair. It also refuses a name followed directly by a digit, such as B1.
        if (p == before) return false;  // attributes are set apart by blanks
        size_t as = p;
        while (p < n && IsAlpha(t[p])) ++p;
        std::string_view an = t.substr(as, p - as);
        if (an.empty() || !AllowedAttr(name, an)) return false;
        while (p < n && IsBlank(t[p])) ++p;
        if (p == n || t[p] != '=') return false;
        ++p;
        while (p < n && IsBlank(t[p])) ++p;
        if (p == n) return false;
        std::string_view value;
        if (t[p] == '"' || t[p] == '\'') {
            char q = t[p++];
            size_t vs = p;
            while (p < n && t[p] != q) ++p;
            if (p == n) return false;
            value = t.substr(vs, p - vs);
            ++p;
        } else {
            size_t vs = p;
            // Stopping at a quote or an equals sign leaves p on a character that is no blank, so
            // the next round refuses the tag: width=5"x fails there.
            while (p < n && !IsBlank(t[p]) && t[p] != '"' && t[p] != '\'' && t[p] != '=' &&
                   t[p] != '<' && t[p] != '`')
                ++p;
            value = t.substr(vs, p - vs);
        }
        if (!ValidValue(name, an, value)) return false;
        for (int k = 0; k < count; ++k) {
            if (EqualsNoCase(attrs[k].name, an)) return false;
        }
        if (count == 3) return false;
        attrs[count++] = {an, value};
    }
    // Nothing goes to the output before this point, so a refused tag leaves it untouched and the
    // caller can write the same text escaped. Names keep the document's case while quotes become
    // double: IMG SRC='a.png' align=left comes out as IMG SRC="a.png" align="left".
    out += '<';
    out += name;
    for (int k = 0; k < count; ++k) {
        out += ' ';
        out += attrs[k].name;
        out += "=\"";
        out += HtmlEscape(std::string(attrs[k].value));
        out += '"';
    }
    out += '>';
    return true;
}

class Converter : public TRtfSink {
public:
    explicit Converter(std::string& out) : out_(out) {}

    // Text may arrive in pieces, so tag_ carries an unfinished tag from one call to the next.
    // Style words and group borders do not flush it, which lets a tag interrupted by them still be
    // read as one.
    void RtfText(std::string_view t) override {
        size_t k = 0;
        while (k < t.size()) {
            if (!tag_.empty()) {
                // Inside a "<" that may be a tag: gather up to its ">".
                size_t e = k;
                while (e < t.size() && t[e] != '>' && t[e] != '<') ++e;
                tag_.append(t.data() + k, e - k);
                k = e;
                if (k < t.size() && t[k] == '>') {
                    tag_ += '>';
                    ++k;
                    if (!WriteAllowedTag(tag_, out_)) AppendEscaped(tag_);
                    tag_.clear();
                } else if (k < t.size()) {
                    // k stays on the second "<", so the next round treats it as the start of a new
                    // tag.
                    FlushTag();  // a second "<": the first one was text
                } else if (tag_.size() > kMaxTag) {
                    // Reached when a piece runs out without ending the tag. The limit keeps a
                    // stray "<" from holding back the rest of the document.
                    FlushTag();
                }
                continue;
            }
            // Must come before the "<" is stored too: paragraph and style tags are then already
            // out when the held tag is written.
            Open();
            size_t e = k;
            while (e < t.size() && t[e] != '<' && t[e] != '>' && t[e] != '&') ++e;
            out_.append(t.data() + k, e - k);
            k = e;
            if (k == t.size()) break;
            char c = t[k++];
            if (c == '<') {
                tag_.push_back('<');  // tag_ is empty here
            } else if (c == '>') {
                out_ += "&gt;";
            } else {
                out_ += "&amp;";
            }
        }
    }

    void RtfWord(std::string_view w, bool hasParam, int32_t param) override {
        if (w.empty()) return;
        switch (w[0]) {
        case 'b':
            // A style word without a number, or with one other than zero, switches the style on: b
            // and b1 set bold, b0 clears it.
            if (w == "b") SetStyle(0, !hasParam || param != 0);
            break;
        case 'i':
            if (w == "i") SetStyle(1, !hasParam || param != 0);
            break;
        case 'u':
            if (w == "ul") {
                SetStyle(2, !hasParam || param != 0);
            } else if (w == "ulnone") {
                SetStyle(2, false);
            }
            break;
        case 'p':
            if (w == "par") {
                FlushTag();
                if (kind_ == ListStarts || kind_ == ListItem) kind_ = ItemEnds;
                // Nothing is written yet. The next output opens the paragraph, so several par
                // words in a row give a single opening.
                paraOpen_ = false;
            } else if (w == "pard") {
                FlushTag();
                align_ = Left;
                // The list is only marked as ending. If pntext comes before any output, the kind
                // becomes ListItem and the same list goes on; otherwise Open closes it.
                if (kind_ != Ordinary) kind_ = ListEnds;
                paraOpen_ = false;
            } else if (w == "pntext") {
                FlushTag();
                paraOpen_ = false;
                kind_ = kind_ == Ordinary ? ListStarts : ListItem;
            } else if (w == "plain") {
                FlushTag();
                // Taken from the styles in the output, not the wanted ones. If any are open, or a
                // colour was set, Open runs at once; this can start a paragraph that receives no
                // text, which JoinEmptyParagraphs deals with later.
                bool written = !written_.empty();
                for (bool& s : want_) s = false;
                if (written || colour_ != 0) {
                    colour_ = 0;
                    Open();
                }
            }
            break;
        case 'q':
            if (w == "qc" || w == "qr" || w == "ql") {
                FlushTag();
                align_ = w == "qc" ? Centre : w == "qr" ? Right : Left;
                paraOpen_ = false;
            }
            break;
        case 't':
            if (w == "tab") {
                FlushTag();
                Open();
                out_ += '\t';
            }
            break;
        case 'l':
            if (w == "line") {
                FlushTag();
                Open();
                out_ += "<BR>";
            }
            break;
        case 'c':
            if (w == "cf") colour_ = hasParam ? param : 0;
            break;
        case 'd':
            if (w == "deflang") {
                // The body starts.
                FlushTag();
                align_ = Left;
                paraOpen_ = false;
                kind_ = Ordinary;
                colour_ = 0;
                for (bool& s : want_) s = false;
            }
            break;
        default:
            break;
        }
    }

    void RtfGroup(bool open) override {
        if (open) {
            // One bit for each style, bold lowest: bold with underline is stored as 1 + 4 = 5.
            // Closing the group restores the wanted styles only, so a group without text writes no
            // tags.
            saved_.push_back(static_cast<uint8_t>(want_[0] | want_[1] << 1 | want_[2] << 2));
            return;
        }
        // A closing brace without a matching opening one is ignored.
        if (saved_.empty()) return;
        uint8_t s = saved_.back();
        saved_.pop_back();
        for (int k = 0; k < 3; ++k) SetStyle(k, (s >> k) & 1);
    }

    void Finish() {
        FlushTag();
        while (!written_.empty()) {
            out_ += kCloseTag[written_.back()];
            written_.pop_back();
        }
    }

private:
    void SetStyle(int k, bool on) { want_[k] = on; }

    void AppendEscaped(std::string_view t) {
        for (char c : t) {
            if (c == '<') {
                out_ += "&lt;";
            } else if (c == '>') {
                out_ += "&gt;";
            } else if (c == '&') {
                out_ += "&amp;";
            } else {
                out_ += c;
            }
        }
    }

    // A "<" that turned out not to be a tag is text.
    void FlushTag() {
        if (tag_.empty()) return;
        AppendEscaped(tag_);
        tag_.clear();
    }

    // Writes what is pending before the next character: the paragraph's
    // opening and the style tags.
    void Open() {
        if (!paraOpen_) {
            // Styles must not span a paragraph border. They remain wanted, so the code below opens
            // them again inside the new paragraph.
            CloseStylesFrom(0);
            switch (kind_) {
            case Ordinary:
                ParaTag(true);
                break;
            case ListStarts:
                // The kind is left as it is, so that the next par can tell it is ending a list
                // item.
                out_ += "\r\n<UL><LI>";
                break;
            case ListItem:
                out_ += "\r\n<LI>";
                break;
            case ItemEnds:
            case ListEnds:
                out_ += "\r\n</UL>";
                ParaTag(false);
                kind_ = Ordinary;
                break;
            }
            paraOpen_ = true;
        }
        // Close from the first written style no longer wanted, then open
        // again what is wanted, in the order bold, italic, underline.
        size_t keep = 0;
        while (keep < written_.size() && want_[written_[keep]]) ++keep;
        if (keep < written_.size()) CloseStylesFrom(keep);
        // What is still open here is also wanted, so equal counts mean there is nothing to open.
        if (written_.size() != static_cast<size_t>(want_[0] + want_[1] + want_[2])) {
            for (uint8_t k = 0; k < 3; ++k) {
                if (!want_[k]) continue;
                bool open = false;
                for (uint8_t w : written_) open |= w == k;
                if (open) continue;
                out_ += kOpenTag[k];
                written_.push_back(k);
            }
        }
    }

    void CloseStylesFrom(size_t from) {
        while (written_.size() > from) {
            out_ += kCloseTag[written_.back()];
            written_.pop_back();
        }
    }

    void ParaTag(bool lineEnd) {
        if (lineEnd) out_ += "\r\n";
        out_ += align_ == Right ? "<P ALIGN=RIGHT>" : align_ == Centre ? "<P ALIGN=CENTER>" : "<P>";
    }

    std::string& out_;
    bool want_[3] = {false, false, false};  // bold, italic, underline asked for
    std::vector<uint8_t> written_;          // style tags open in the output
    std::vector<uint8_t> saved_;            // styles at each open group
    ParaKind kind_ = Ordinary;
    Align align_ = Left;
    bool paraOpen_ = false;
    int32_t colour_ = 0;
    std::string tag_;                       // a "<" being read, with what follows
};

// An empty paragraph before a paragraph ("\r\n<P>\r\n<P") becomes "</P>",
// a line feed and the next paragraph's opening.
void JoinEmptyParagraphs(std::string& html) {
    // Cannot match the document's own text: a "<" from there is either escaped or begins a
    // permitted tag, and P is not among those.
    static constexpr std::string_view kEmpty = "\r\n<P>\r\n<P";
    size_t at = html.find(kEmpty);
    if (at == std::string::npos) return;
    std::string joined;
    joined.reserve(html.size());
    size_t from = 0;
    while (at != std::string::npos) {
        joined.append(html, from, at - from);
        joined += "</P>";
        // Skips the five characters of the empty opening and the carriage return after it, which
        // leaves the line feed in front of the next paragraph.
        from = at + 6;
        at = html.find(kEmpty, from);
    }
    joined.append(html, from, std::string::npos);
    html.swap(joined);
}

}  // namespace

void ConvertRTF(std::string_view rtf, std::string& html, const TRtfMessage& message) {
    if (rtf.size() > RtfHugeSize && message) message("huge");
    // The output is emptied before the input is read, so rtf must not be a view into html.
    html.clear();
    html.reserve(rtf.size() + rtf.size() / 8);
    Converter c(html);
    TRtfParser(c).Parse(rtf);
    c.Finish();
    JoinEmptyParagraphs(html);
}

}  // namespace orv
