// Gallery template pages: whatever the template's bytes, splitting it into
// head, top and tail keeps every part within the text, and an index page
// written around the parts (the head's tags replaced) never fails.
// layer: orvinel_collection
#include <cstdint>
#include <cstdlib>
#include <string>

#include "collection/NVEnvironment.h"
#include "platform/base/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    const std::string text(reinterpret_cast<const char*>(data), size);

    TStringList head, top, tail;
    tNVEnvironment::SplitGalleryTemplate(text, head, top, tail);
    const size_t h = text.find("</head>");
    if (h == std::string::npos && head.Count() != 0) std::abort();
    if (text.find("<!Orvinel>") == std::string::npos && top.Count() != 0) std::abort();
    if (head.Text().size() + top.Text().size() + tail.Text().size() > 3 * text.size() + 8) std::abort();

    static tNVEnvironment* env = [] {
        auto* e = new tNVEnvironment(nullptr);
        e->Settingup = false;
        // No picture pages: those would be written to disk.
        e->htmlcolors.Clear();
        for (int i = 0; i < 22; ++i) e->htmlcolors.Add(i == 20 ? "0" : e->GalleryStyle(i));
        return e;
    }();
    TStringList pictures, items, pagenames, output, thumbs;
    pictures.Add("/gallery/html/images/a \"b\" <c>.jpg");
    thumbs.Add("/gallery/html/thumbnails/tn_a \"b\" <c>.jpg");
    items.Add("one, two");
    pagenames.Add("html_1.htm");
    pagenames.Add("html_2.htm");
    try {
        env->makehtml(0, pictures, "<b>Gallery</b>", tail, top, head, items, pagenames, output, thumbs);
    } catch (const std::exception&) {
        std::abort();
    }
    if (output.Count() == 0) std::abort();
    return 0;
}
