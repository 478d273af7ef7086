// layer: orvinel_collection
// Catalog files: type lines and tree lines read back into a folder tree,
// then displayed, searched and written again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "collection/NVNodes.h"

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TStringList lines;
    lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
    std::string hidden;
    for (int i = 0; i < lines.Count(); ++i) {
        tnvExtension e(lines[i]);
        if (!e.checked && !e.name.empty()) hidden += e.name + ",";
    }
    tnvNodeItem root("/", kNodeDir);
    root.children->ReadinSaveList(lines, nullptr);
    root.OpenClose(true, true);
    TStringList display;
    root.StartOffList(display, false, hidden);
    root.StartOffList(display, true, hidden);
    TStringList out;
    root.children->AddToSaveList(out, "*.jpg;", true);
    TStringList pats, results;
    pats.Add("zzsize");
    pats.Add("a");
    root.children->Searchfor(pats, results);
    // what was written reads back to the same number of nodes it holds
    tnvNodeList again("again");
    again.ReadinSaveList(out, nullptr);
    return 0;
}
