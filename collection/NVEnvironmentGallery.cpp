// The environment's gallery pages: the page head with its meta tags, colours
// and navigation, the page drop-down, the index and picture pages, and the
// playlist link of the text panes.
//
// Texts that come from settings, file names or records (titles, descriptions,
// keywords, names) are HTML-escaped; non-ASCII characters are written as
// numeric references, so they show right under the pages' iso-8859-1
// declaration. File names in HREF and src are percent-encoded relative URL
// paths, so no name can become a "javascript:" link. The template parts and
// the page title line are the user's own markup and are copied as they are.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "collection/NVEnvironment.h"
#include "collection/NVPlayItem.h"
#include "collection/nvText.h"
#include "platform/base/FileUtils.h"
#include "platform/base/StringList.h"
#include "platform/base/SysUtils.h"

#ifndef ORVINEL_WEB_ADDRESS
// Applies only when the build has not defined the name itself. A build's value has to be a string
// literal, since it initialises a character pointer.
#define ORVINEL_WEB_ADDRESS ""
#endif

namespace orv {

const char* const tNVEnvironment::ProductWebAddress = ORVINEL_WEB_ADDRESS;

namespace {

// The gallery style list as it is when nothing was stored.
constexpr const char* kStyleDefaults[22] = {"16750849", "16777215", "65535",    "255", "16750849", "10053171",
                                            "16763955", "10053171", "16763955", "0",   "0",        "1",
                                            "5",        "5",        "0",        "100", "1",        "1",
                                            "1",        "1",        "1",        "1"};

// makehtml() handles at most this many entries of its picture list in one call and ignores those
// beyond.
constexpr int kPicturesPerPage = 100;

// Writes the code point in decimal: 0xE9 becomes "&#233;".
void AppendCharRef(std::string& out, uint32_t cp) {
    out += "&#" + std::to_string(cp) + ";";
}

// Text for HTML content or a quoted attribute value. '^' is written as a
// reference as well, so that data never meets the pages' "^#" path marker.
std::string HtmlText(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // ASCII needs no decoding; only characters with a meaning in markup, and the '^', are
        // replaced.
        if (c < 0x80) {
            switch (c) {
                case '&':
                    out += "&amp;";
                    break;
                case '<':
                    out += "&lt;";
                    break;
                case '>':
                    out += "&gt;";
                    break;
                case '"':
                    out += "&quot;";
                    break;
                case '\'':
                    out += "&#39;";
                    break;
                case '^':
                    out += "&#94;";
                    break;
                default:
                    out += static_cast<char>(c);
                    break;
            }
            ++i;
            continue;
        }
        // One UTF-8 sequence; a malformed one becomes U+FFFD.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
        // Lead bytes from 0xF5 up pass the ">= 0xE0" test above, so they are ruled out here.
        if (c >= 0xF5) len = 0;
        // Keeps the payload bits of the lead byte: five, four or three of them for sequences of
        // two, three or four bytes. The value does not matter when len is 0.
        uint32_t cp = len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        // Each following byte must have the form 10xxxxxx and adds six bits. For C3 A9 the lead
        // gives 3, and 3 * 64 + 0x29 = 233, which is "é".
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0u) != 0x80u)
                ok = false;
            else
                cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Rejects characters written longer than needed, surrogates and values above 0x10FFFF.
        // Two-byte sequences need no length test here, as the lead bytes C0 and C1 were not
        // accepted.
        if (ok && ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                   (cp >= 0xD800 && cp <= 0xDFFF)))
            ok = false;
        if (ok) {
            AppendCharRef(out, cp);
            i += static_cast<size_t>(len);
        } else {
            AppendCharRef(out, 0xFFFD);
            // Only one byte is passed over, so decoding starts again at the very next one and a
            // good character after a broken sequence is kept.
            ++i;
        }
    }
    return out;
}

// A relative URL path: every byte but the unreserved ones and '/' is
// percent-encoded, so ':' (a scheme), '?', '#', quotes and spaces cannot
// change what the link means.
std::string UrlPath(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    // Works byte by byte, so "é" in UTF-8 becomes "%C3%A9". A '%' is encoded too: callers must
    // pass the raw name, as one already encoded would be encoded a second time.
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out += ch;
        } else {
            out += '%';
            // The unsigned copy keeps both halves within 0 to 15, so they can index the digits; a
            // signed char above 0x7F would not.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// "pics/cat.jpg" gives "cat".
std::string BareName(const std::string& path) {
    return ChangeFileExt(ExtractFileName(path), "");
}

void AddLines(TStringList& to, const TStringList& from) {
    for (int i = 0; i < from.Count(); ++i) to.Add(from[i]);
}

// An empty tail is filled in the caller's list, not in a copy, so the following pages of the same
// run reuse it.
void AddTail(TStringList& lines, TStringList& tail) {
    if (tail.Count() == 0) {
        tail.Add("</BODY>");
        tail.Add("</HTML>");
    }
    AddLines(lines, tail);
}

// The page path of a picture: its folder without a final pictures folder
// (only that last component, and only when it is the pictures folder),
// its name with the extension ".htm".
std::string PicturePagePath(const std::string& picture, const std::string& imagedir) {
    std::string folder = ExtractFilePath(picture);
    if (imagedir.size() >= 2) {
        const std::string dir = ExcludeTrailingPathDelimiter(folder);
        // With the pictures folder "images", "/g/images/cat.jpg" gives the page "/g/cat.htm", one
        // level above the picture. A picture that lies elsewhere gets its page beside it.
        if (ExtractFileName(dir) == imagedir) folder = ExtractFilePath(dir);
    }
    return folder + ChangeFileExt(ExtractFileName(picture), ".htm");
}

}  // namespace

// Cuts the user's template in three: head up to "</head>", top from there through the marker, and
// tail for the rest. A part that is missing comes out empty, and WritePageHead() and AddTail()
// then put in their default lines.
void tNVEnvironment::SplitGalleryTemplate(const std::string& text, TStringList& head, TStringList& top,
                                          TStringList& tail) {
    std::string rest = text;
    std::string headText;
    const size_t h = text.find("</head>");
    if (h != std::string::npos) {
        headText = text.substr(0, h);
        // "</head>" stays with the top part, so the head can still take tags at its end. The
        // default body lines follow the same split and begin with "</HEAD>".
        rest = text.substr(h);
    }
    std::string topText;
    static const std::string tag = "<!Orvinel>";
    const size_t t = rest.find(tag);
    if (t != std::string::npos) {
        topText = rest.substr(0, t + tag.size());
        rest = rest.substr(t + tag.size());
    }
    head.SetText(headText);
    top.SetText(topText);
    tail.SetText(rest);
}

// Stored entries win over the defaults. A stored list that is too short is completed from the
// defaults by position, and an index outside both gives an empty string.
std::string tNVEnvironment::GalleryStyle(int index) const {
    if (index >= 0 && index < htmlcolors.Count()) return htmlcolors[index];
    if (index >= 0 && index < 22) return kStyleDefaults[index];
    return "";
}

void tNVEnvironment::HtmlColour(const std::string& number, std::string& text) {
    const uint32_t v = static_cast<uint32_t>(StrToInt(number));
    char buf[16];
    // The number has red in its lowest byte. 16750849 is 0xFF9901, so red is 01, green 99 and blue
    // ff, and the text is "#0199ff". The quotes are part of the result; callers write the
    // attribute without their own.
    std::snprintf(buf, sizeof buf, "\"#%.2x%.2x%.2x\"", v & 0xFFu, (v >> 8) & 0xFFu, (v >> 16) & 0xFFu);
    text = buf;
}

// Appends the head, the body's opening lines and the navigation table to lines. The head and body
// lists belong to the caller and are changed: empty ones get default lines, which later pages then
// reuse, and the head's tags are renewed on each call.
void tNVEnvironment::WritePageHead(int index, TStringList& lines, const TStringList* pagenames,
                                   TStringList& head, TStringList& body, const std::string& keywords,
                                   const std::string& prefix, const std::string& titleline) {
    // Keywords: the gallery's, the page's, or both; sorted, each once.
    TStringList kw;
    // Must be set before the first Add(): a string list drops duplicates only while it is sorted.
    kw.SetSorted(true);
    kw.SetDuplicates(TDuplicates::dupIgnore);
    auto addComma = [&kw](const std::string& comma) {
        TStringList part;
        part.SetCommaText(comma);
        for (int i = 0; i < part.Count(); ++i) kw.Add(part[i]);
    };
    // htmlpikwd 1 leaves out the gallery's keywords, 2 leaves out the page's, and other values
    // take both.
    if (htmlpikwd != 1) addComma(htmlkeys);
    if (htmlpikwd != 2) addComma(keywords);
    std::string k = kw.CommaText();
    // CommaText puts quotes around entries with blanks. They are dropped and the commas spaced, so
    // "red car" and "sky" end up as: red car, sky.
    k.erase(std::remove(k.begin(), k.end(), '"'), k.end());
    k = nvText::ReplaceAll(k, ",", ", ");

    std::string keywordTag, titleTag, descTag;
    if (!k.empty()) keywordTag = "<Meta Name=\"KEYWORDS\" content=\"" + HtmlText(k) + "\">";
    const std::string generatorTag = "<Meta Name=\"GENERATOR\" content=\"Orvinel\">";
    if (!htmldesc.empty()) descTag = "<Meta Name=\"DESCRIPTION\" content=\"" + HtmlText(htmldesc) + "\">";
    if (!htmltitle.empty()) titleTag = "<TITLE>" + HtmlText(htmltitle) + "</TITLE>";

    // The default head is left open; its closing tag comes with the body lines below.
    if (head.Count() == 0) {
        head.Add("<HTML>");
        head.Add("<HEAD>");
        head.Add("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"> ");
        if (!titleTag.empty()) head.Add(titleTag);
        head.Add(generatorTag);
    }
    std::string text = head.Text();
    // An empty tag skips its replacement, so a setting left blank does not wipe what the template
    // says. The generator tag has no setting and is written each time.
    if (!titleTag.empty()) text = nvText::ReplaceBetweenMarkers(text, "<title>", "</title>", true, titleTag);
    text = nvText::ReplaceBetweenMarkers(text, "<meta name=\"generator\"", ">", true, generatorTag);
    if (!descTag.empty())
        text = nvText::ReplaceBetweenMarkers(text, "<meta name=\"description\"", ">", true, descTag);
    if (!keywordTag.empty())
        text = nvText::ReplaceBetweenMarkers(text, "<meta name=\"keywords\"", ">", true, keywordTag);
    head.SetText(text);

    AddLines(lines, head);
    lines.Add("");
    // Real comments: a bare "<!...>" declaration would end the head for an
    // HTML parser.
    lines.Add("<!-- Orvinel was used to create this page -->");
    // The product's address, when this build names one (none by default).
    if (*ProductWebAddress) lines.Add(std::string("<!-- See us at: ") + ProductWebAddress + " -->");
    lines.Add("");

    // The go() function is needed only by the page drop-down, so it hangs on the same style entry
    // that WritePageSelect() tests. The two have to change together.
    if (GalleryStyle(18) == "1") {
        for (const char* l :
             {"<SCRIPT Language=\"JavaScript\">", "<!--", "function go(where) { ",
              "  value = where.options[where.selectedIndex].value; ", "  if (value == \"\") return;   ",
              "  window.location.href = value;   ", "} ", "//-->", "</SCRIPT>", ""})
            lines.Add(l);
    }

    std::string c0, c1, c2, c3;
    HtmlColour(GalleryStyle(0), c0);
    HtmlColour(GalleryStyle(1), c1);
    HtmlColour(GalleryStyle(2), c2);
    HtmlColour(GalleryStyle(3), c3);
    if (body.Count() == 0) {
        body.Add("</HEAD>");
        body.Add("<BODY bgcolor=" + c0 + " TEXT=" + c1 + " LINK=" + c2 + " VLINK=" + c3 + ">");
    }
    AddLines(lines, body);
    // Replaces the path marker in the template's lines, with "../" on pages one level down and
    // nothing on the index. It runs over all lines so far, so it has to stay before the title line
    // and navigation, which are not searched for the marker.
    lines.SetText(nvText::ReplaceAll(lines.Text(), "^#", prefix));
    lines.Add("");

    if (pagenames == nullptr || pagenames->Count() == 0) return;
    const TStringList& names = *pagenames;
    const int last = names.Count() - 1;
    // Keeps the lookups below within the list when the caller's index lies outside it. The page
    // number shown is still taken from the index as given.
    const int at = std::clamp(index, 0, last);
    lines.Add(titleline);
    lines.Add("<TABLE width=\"100%\">");
    lines.Add("  <TR>");
    lines.Add("    <TD width=\"50%\">");
    if (GalleryStyle(19) == "1" && names.Count() >= 2) {
        // At either end the link points at the page itself. With three pages, page 0 has 0 as
        // previous and 1 as next, page 1 has 0 and 2, and page 2 has 1 and 2.
        const int prev = at < 2 ? 0 : at - 1;
        const int next = at >= last ? last : at + 1;
        lines.Add("<A  class=\"tcs\" HREF=\"" + UrlPath(names[0]) + "\">First Page</A>|");
        lines.Add("<A class=\"tcs\" HREF=\"" + UrlPath(names[prev]) + "\">Previous Page</A>|");
        lines.Add("<A class=\"tcs\" HREF=\"" + UrlPath(names[next]) + "\">Next Page</A>");
    }
    lines.Add("    </TD>");
    lines.Add("    <TD> " + HtmlText(ChangeFileExt(names[at], "")) + " - Page " + std::to_string(index + 1) +
              " of " + std::to_string(names.Count()));
    lines.Add("    </TD>");
    lines.Add("  </TR>");
    lines.Add("</TABLE>");
}

void tNVEnvironment::WritePageSelect(int /*index*/, TStringList& lines, const TStringList* pagenames) {
    // A single page needs no drop-down, and without style entry 18 the script it calls is not in
    // the page.
    if (pagenames == nullptr || pagenames->Count() <= 1 || GalleryStyle(18) != "1") return;
    lines.Add("<CENTER>go to page ");
    lines.Add("<SELECT name=\"navigate\" onChange=\"go(this)\">");
    // A blank entry is selected at first, because a browser reports a change only when the choice
    // differs; otherwise picking the first page would do nothing.
    lines.Add("  <option selected value=\" \"> </option>");
    for (int i = 0; i < pagenames->Count(); ++i) {
        const std::string& p = (*pagenames)[i];
        lines.Add("  <OPTION value=\"" + UrlPath(p) + "\">" + HtmlText(p) + "</option>");
    }
    lines.Add("  </SELECT></CENTER>");
}

// Works in two steps. If style entry 20 asks for it, each picture gets a page of its own, saved at
// once; then the index page is appended to output, which the caller has to save. The first step
// overwrites the entries of pictures, and the second reads them.
void tNVEnvironment::makehtml(int page, TStringList& pictures, const std::string& titleline,
                              TStringList& tail, TStringList& body, TStringList& head,
                              const TStringList& items, const TStringList& pagenames, TStringList& output,
                              const TStringList& thumbs) {
    const int count = std::min(pictures.Count(), kPicturesPerPage);
    // Pictures and thumbnails are paired by position. If the counts differ, no picture pages are
    // written and the index has no drop-down.
    const bool sameLength = pictures.Count() == thumbs.Count();
    const std::string imagePrefix = imagedir.size() >= 2 ? imagedir + "/" : "";

    if (sameLength && GalleryStyle(20) == "1" && count > 0) {
        Diag(std::to_string(pictures.Count()) + " items from " + pictures[0]);
        TStringList names;
        // The names are gathered before the loop because each page's navigation needs the whole
        // list, including pages not yet written.
        for (int i = 0; i < count; ++i) names.Add(ChangeFileExt(ExtractFileName(pictures[i]), ".htm"));
        const std::string backPrefix = imagedir.size() >= 2 ? "../" : "";
        // The way back from a picture page to its index, for example "../index.htm". A page number
        // outside pagenames leaves only the prefix.
        const std::string back =
            backPrefix + (page >= 0 && page < pagenames.Count() ? pagenames[page] : std::string());
        for (int i = 0; i < count; ++i) {
            TStringList lines;
            // Items run parallel to the pictures; a picture without one has no keywords of its
            // own.
            const std::string keywords = i < items.Count() ? items[i] : std::string();
            WritePageHead(i, lines, &names, head, body, keywords, backPrefix, titleline);
            lines.Add("<A  class=\"tcs\" HREF=\"" + UrlPath(back) + "\">Back to index</A><br>");
            // The source is relative to the picture's page, which PicturePagePath() puts one level
            // above the pictures folder; hence "images/cat.jpg" and no "../".
            lines.Add("<CENTER><IMG src=\"" + UrlPath(imagePrefix + ExtractFileName(pictures[i])) +
                      "\" ALT=\"" + HtmlText(names[i]) + "\">");
            // The cast gives null for an entry with no object or one of another type, and the
            // description is then left out.
            const auto* item =
                i < items.Count() ? dynamic_cast<const tNVPlayItem*>(items.Objects(i)) : nullptr;
            if (item != nullptr && !item->Description.empty())
                lines.Add("<br><FONT size=\"4\"><em>Description:</em> " + HtmlText(item->Description) +
                          " </FONT>");
            WritePageSelect(i, lines, &names);
            AddTail(lines, tail);
            const std::string pagePath = PicturePagePath(pictures[i], imagedir);
            lines.SaveToFile(pagePath);
            // From here on the entry names the saved page and no longer the picture. The index
            // loop below takes its link from it.
            pictures.Put(i, pagePath);
        }
    }

    // The index page sits above the gallery folder, so its marker prefix is empty, and it adds no
    // keywords beyond the gallery's.
    WritePageHead(page, output, &pagenames, head, body, "", "", titleline);
    const std::string thumbPrefix = thumbdir.size() >= 2 ? foldername + "/" + thumbdir + "/" : "";
    for (int i = 0; i < count; ++i) {
        const std::string name = BareName(pictures[i]);
        const std::string thumb = i < thumbs.Count() ? ExtractFileName(thumbs[i]) : std::string();
        output.Add("<div class=\"thumb\">");
        // After the first step this entry is a page path, so the link reads like
        // "holiday/cat.htm", relative to the index page.
        output.Add("      <A class=\"tcs\" HREF=\"" +
                   UrlPath(foldername + "/" + ExtractFileName(pictures[i])) + "\">");
        output.Add("      <IMG src=\"" + UrlPath(thumbPrefix + thumb) + "\" ALT=\"" + HtmlText(name) + "\">");
        if (GalleryStyle(17) == "1") output.Add("      <br>" + HtmlText(name));
        output.Add("     </A></div>");
    }
    if (sameLength) WritePageSelect(page, output, &pagenames);
    AddTail(output, tail);
}

// Links to the page named after the row's playlist, with the extension exchanged: "my list.zelpl"
// becomes "my%20list.htm". Without a row the text is empty.
std::string tNVEnvironment::getlink(const tNVPlayItem* firstRow) {
    if (firstRow == nullptr) return "";
    return "<A HREF=\"" + UrlPath(ChangeFileExt(firstRow->FileName, ".htm")) + "\">" +
           HtmlText(firstRow->Name) + "</A>";
}

}  // namespace orv
