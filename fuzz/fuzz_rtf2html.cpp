// The RTF-to-HTML converter: whatever the bytes, converting them never
// fails, reads out of bounds or loops, and the HTML it gives carries no tag
// but its own paragraph, list and style tags and the checked tags it lets
// through from the document.
// layer: orvinel_viewer
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "viewer/rtf2html.h"

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if ((a[k] | 0x20) != (b[k] | 0x20)) return false;
    }
    return true;
}

void CheckTags(const std::string& html) {
    for (size_t k = html.find('<'); k != std::string::npos; k = html.find('<', k + 1)) {
        size_t e = k + 1;
        if (e < html.size() && html[e] == '/') ++e;
        size_t s = e;
        while (e < html.size() && ((html[e] | 0x20) >= 'a' && (html[e] | 0x20) <= 'z')) ++e;
        std::string_view name(html.data() + s, e - s);
        bool ok = false;
        for (std::string_view t : {"P", "UL", "LI", "BR", "B", "I", "U", "IMG", "TABLE", "TR", "TD"}) {
            ok |= EqualsNoCase(name, t);
        }
        if (!ok) std::abort();
        size_t close = html.find('>', k);
        if (close == std::string::npos) std::abort();
        std::string tag(html.data() + k, close - k);
        for (char& c : tag) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        // A picture's address has no scheme.
        size_t src = tag.find(" src=\"");
        if (src != std::string::npos) {
            std::string v = tag.substr(src + 6);
            if (v.substr(0, v.find('"')).find(':') != std::string::npos) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string html;
    int messages = 0;
    orv::ConvertRTF(std::string_view(reinterpret_cast<const char*>(data), size), html,
                    [&](std::string_view) { ++messages; });
    if (messages != (size > orv::RtfHugeSize ? 1 : 0)) std::abort();
    CheckTags(html);
    return 0;
}
