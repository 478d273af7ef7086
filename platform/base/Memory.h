#pragma once
// Memory for picture-sized pixel buffers.

#include <cstddef>
#include <cstdint>

namespace orv {

/// n zeroed bytes from calloc (free them with std::free), or nullptr when
/// the system has none. Large pictures get zeroed pages from the system
/// without a pass over them, so a decoder writes each byte once; from
/// LargePixelBuffer bytes on the system is asked for huge pages where it
/// offers them, which saves most of the page faults of the first fill (a
/// hint only: the bytes are the same either way).
uint8_t* AllocPixels(size_t n);

/// The size from which AllocPixels asks for huge pages.
constexpr size_t LargePixelBuffer = size_t(8) << 20;

}  // namespace orv
