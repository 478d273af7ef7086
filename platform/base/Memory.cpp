/*
 * Hands out zeroed pixel memory and, on Linux, advises huge pages for big blocks.
 */
#include "platform/base/Memory.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv {

uint8_t* AllocPixels(size_t n) {
    auto* p = static_cast<uint8_t*>(std::calloc(n, 1));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (p && n >= LargePixelBuffer) {
        // Only whole huge pages inside the block can be advised.
        constexpr uintptr_t kHuge = uintptr_t(1) << 21;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
        // The start is rounded up and the end down, so no neighbouring memory is advised: 8 MiB
        // starting 1 MiB past a 2 MiB border gets 6 MiB advised.
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(kHuge - 1);
        if (end > begin) (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
#endif
    return p;
}

}  // namespace orv
