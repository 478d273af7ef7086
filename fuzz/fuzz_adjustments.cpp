// layer: orvinel_collection
// The adjustment record texts of an item: reading any text never fails, and
// what a record writes reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "collection/NVEffects.h"
#include "collection/NVRedEye.h"
#include "collection/NVSizes.h"

namespace {
template <typename R>
void roundTrip(R& a, R& b, const std::string& text) {
    a.FromString(text);
    std::string once = a.AsString();
    b.FromString(once);
    if (b.AsString() != once) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    {
        orv::tNVSizes a(nullptr), b(nullptr);
        roundTrip(a, b, text);
    }
    {
        orv::tnvEffects a, b;
        roundTrip(a, b, text);
    }
    {
        orv::tNVRedEyeList a, b;
        roundTrip(a, b, text);
    }
    return 0;
}
