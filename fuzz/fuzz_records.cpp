// Item record files: whatever the bytes, reading never fails or reads out of
// bounds, and once written, records read back to exactly the same lines
// (the first write drops what the format does not keep, such as caption
// attributes without a caption). The scrambler gives back every byte.
// layer: orvinel_collection
#include <cstdint>
#include <cstdlib>
#include <string>

#include "collection/NVKeyRing.h"
#include "collection/NVMetaData.h"
#include "platform/base/StringList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    TStringList lines;
    lines.SetText(bytes);
    for (const char* category : {"General", "Holidays"}) {
        tNVMetaList list;
        tNVReadProblems problems;
        const int end = ReadMetaList(lines, 0, list, nullptr, category, &problems);
        if (end < 0 || end > lines.Count()) std::abort();

        TStringList out;
        WriteMetaList(list, out);
        tNVMetaList again;
        if (ReadMetaList(out, 0, again, nullptr, category, &problems) != out.Count()) std::abort();
        TStringList out2;
        WriteMetaList(again, out2);
        if (out2.Text() != out.Text()) std::abort();
        if (again.Entries.size() != list.Entries.size()) std::abort();
    }

    // the first line as a key, the rest as a text
    const size_t cut = bytes.find('\n');
    const std::string key = bytes.substr(0, cut == std::string::npos ? 0 : cut);
    const std::string text = cut == std::string::npos ? bytes : bytes.substr(cut + 1);
    if (nvText::ScrambleText(nvText::ScrambleText(text, key, false), key, true) != text) std::abort();

    // a record scrambled with a ring key comes back whole through its lines
    tNVKeyRing ring;
    ring.Add(nvText::KeyNumberOf("fuzz key 1"), "fuzz key 1");
    tNVMetaData m;
    m.Name = text;
    m.Caption = text;
    m.KeyNumber = std::to_string(nvText::KeyNumberOf("fuzz key 1"));
    const tNVMetaData plain = m;
    m.EncryptMeta(ring);
    TStringList rec;
    m.MetaToSlist(rec);
    tNVMetaData back;
    back.SlistToMeta(rec, 1);
    if (!back.UnscrambleMeta(ring) || !(back == plain)) std::abort();
    return 0;
}
