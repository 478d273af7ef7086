// The rich edit's RTF reader and writer: whatever the bytes, reading them
// never fails, reads out of bounds or loops, and the document read, written
// by our writer and read again, is the same document.
// layer: orvinel_platform_base
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/RtfDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    orv::TRtfDocument doc, again;
    orv::ReadRtfDocument(std::string_view(reinterpret_cast<const char*>(data), size), doc);
    std::string rtf = orv::WriteRtfDocument(doc);
    orv::TRtfParseResult res = orv::ReadRtfDocument(rtf, again);
    if (!res.header || res.unclosed != 0 || res.strayCloses != 0) std::abort();
    if (again.paragraphs != doc.paragraphs) std::abort();
    return 0;
}
