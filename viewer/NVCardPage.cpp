/*
 * Builds the HTML output of one item in memory and writes the card page to disk. BuildCardPage
 * derives the page name, converts the document, closes tags left open, and puts the same body into
 * both the page and the index section. Its links come from the position of the page name in the
 * caller's list, so that list must hold names made by CardPageName or the card will not find
 * itself. WriteCardPage then stores the page text; no state is kept between calls.
 */
#include "viewer/NVCardPage.h"

#include <algorithm>

#include "collection/NVPlayItemKinds.h"
#include "platform/base/FileUtils.h"
#include "platform/base/Trash.h"
#include "viewer/rtf2html.h"

namespace orv {

namespace {

// Setting bit 0x20 maps ASCII capitals onto small letters, so "B" matches "b". The length test
// comes first, which lets callers pass a position near or past the end.
bool SameNoCase(const std::string& s, size_t at, std::string_view what) {
    if (at + what.size() > s.size()) return false;
    for (size_t j = 0; j < what.size(); ++j) {
        if ((s[at + j] | 0x20) != (what[j] | 0x20)) return false;
    }
    return true;
}

// How many tags named `name` ("B") open, and how many close, ignoring case;
// an opening tag may have attributes ("<b class=...>").
std::pair<size_t, size_t> CountTags(const std::string& s, std::string_view name) {
    size_t open = 0, close = 0;
    for (size_t k = s.find('<'); k != std::string::npos; k = s.find('<', k + 1)) {
        bool closing = k + 1 < s.size() && s[k + 1] == '/';
        size_t at = k + 1 + closing;
        if (!SameNoCase(s, at, name)) continue;
        // The character after the name decides: "<BODY>" and "<br>" begin like "B" but go on with
        // a letter, so they do not count as B.
        size_t e = at + name.size();
        if (e >= s.size()) continue;
        if (s[e] == '>') {
            ++(closing ? close : open);
        } else if (!closing && (s[e] == ' ' || s[e] == '\t')) {
            ++open;
        }
    }
    return {open, close};
}

bool Plain(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

}  // namespace

// For example "C:\docs\Tom & Co.rtf" gives "Tom _ Co.htm". Feeding a result back in returns it
// unchanged, which WriteCardPage relies on.
std::string CardPageName(const std::string& itemFileName) {
    std::string base = ExtractFileName(itemFileName);
    // A name from Windows keeps its folder behind backslashes.
    size_t bs = base.find_last_of('\\');
    if (bs != std::string::npos) base.erase(0, bs + 1);
    base = ChangeFileExt(base, ".htm");
    std::string out;
    // Bytes from 0x80 up are kept, so the multi-byte characters of a UTF-8 name stay whole.
    for (unsigned char c : base) out += Plain(c) || c == ' ' || c >= 0x80 ? static_cast<char>(c) : '_';
    if (out.empty() || out[0] == '.') out.insert(out.begin(), '_');
    if (out.size() < 5 || out.compare(out.size() - 4, 4, ".htm") != 0) out += ".htm";
    return out;
}

// Page names hold no '/', so the URI path encoding of trash entries is the
// link encoding too.
static std::string PercentEncode(const std::string& s) { return TrashPercentEncode(s); }

tNVCardPage BuildCardPage(const tNVCardPageInput& in, const std::vector<std::string>& pages) {
    tNVCardPage out;
    out.pageName = CardPageName(in.itemFileName);
    // A name missing from the list gives index -1; both links then lead to the first page.
    auto found = std::find(pages.begin(), pages.end(), out.pageName);
    const long index = found == pages.end() ? -1 : static_cast<long>(found - pages.begin());
    const long count = static_cast<long>(pages.size());

    std::string head = "<HTML><link rel=\"stylesheet\" href=\"" + HtmlEscape(in.stylesheet) + "\">";
    if (!in.background.empty()) {
        // Without an image of its own, the first or last card gets the default one. The count test
        // matters: with an empty list, index and count - 1 are both -1 and would match.
        head += "<BODY Background=\"" + HtmlEscape(in.background) + "\">";
    } else if (in.first || (count > 0 && index == count - 1)) {
        head += "<BODY Background=\"wdlbg.jpg\">";
    } else {
        head += "<BODY>";
    }
    head += "<hr size=2>";

    std::string html;
    ConvertRTF(in.rtf, html);
    if (html.find("$$$contents$$$") != std::string::npos) {
        html.clear();
        for (const tNVCardContentsEntry& e : in.contents) {
            html += HtmlEscape(e.number) + ".  " + HtmlEscape(e.name) + "<br>";
        }
    }
    // A document that ends inside bold text, "<B>x", counts one open and none closed and becomes
    // "<B>x</B>", so the style does not run on into the markup after it.
    for (const char* tag : {"UL", "B", "U", "em"}) {
        auto [open, close] = CountTags(html, tag);
        if (close < open) html += "</" + std::string(tag) + ">";
    }
    const std::string body = "<div class=\"bodytext\">" + html + "</div>";
    const std::string heading = HtmlEscape(in.number + in.title);
    out.section = "<div class=\"sectgroup\"><h3>" + heading + "</h3>" + body + "</div>";

    // The navigation row: the previous and the next card.
    head += "<table width=\"100%\"><tr><td>";
    if (count > 0) {
        const std::string& previous = pages[static_cast<size_t>(std::max(index - 1, 0L))];
        // With three pages, index 0 links to 0 and 1, and index 2 links to 1 and 0.
        const std::string& next = pages[index < count - 1 ? static_cast<size_t>(index + 1) : 0];
        head += "<a href=\"" + PercentEncode(previous) + "\">previous</a> | <a href=\"" +
                PercentEncode(next) + "\">next</a>";
    }
    head += "</td>";
    if (in.logo) {
        head += "<td width=\"105\" rowspan=\"2\" bgcolor=#ece3e3><ul><li class =\"logo\">&nbsp;</td>";
    }
    head += "</tr><tr><td colspan=\"2\"><hr size=1><div class=\"tit\">" + heading +
            "</div><hr size=1></td></tr></table>";

    out.pageText = head + body + "\r\n</BODY></HTML>\r\n";
    const std::string link = PercentEncode(out.pageName);
    out.contentsLines = {
        "  <LI><OBJECT type=\"text/sitemap\">",
        "  <param name=\"Name\" value=\"" + heading + "\">",
        "  <param name=\"Local\" value=\"" + link + "\">",
        "  </OBJECT>",
        "  <A HREF=\"" + link + "\">" + HtmlEscape(in.title) + "</A><BR> ",
    };
    return out;
}

std::string WriteCardPage(const std::string& workFolder, const tNVCardPage& page) {
    const std::string name = CardPageName(page.pageName);  // a bare name whatever it held
    const std::string path = IncludeTrailingPathDelimiter(workFolder) + name;
    AtomicWriteFile(path, page.pageText);
    return path;
}

}  // namespace orv
