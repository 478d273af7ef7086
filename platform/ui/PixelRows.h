#pragma once
// Row kernels between the bitmaps' 24-bit (B, G, R) and 32-bit (B, G, R, x)
// rows and Qt's RGB32 (0xFFRRGGBB in memory order B, G, R, 0xFF). Each
// converts n pixels; source and target do not overlap. Where the processor
// allows, they run on SIMD registers; the result is the same either way.

#include <cstdint>

namespace orv::ui {

/// 24-bit rows to opaque RGB32.
void RowBgrToRgb32(uint32_t* out, const uint8_t* in, int n);
/// 32-bit rows to opaque RGB32 (the fourth byte becomes 0xFF).
void RowBgrxToRgb32(uint32_t* out, const uint8_t* in, int n);
/// 32-bit rows onto 32-bit rows; the target keeps its fourth bytes.
void RowBgrxOntoBgrx(uint8_t* d, const uint8_t* s, int n);
/// 24-bit rows onto 32-bit rows; the target keeps its fourth bytes.
void RowBgrOntoBgrx(uint8_t* d, const uint8_t* s, int n);
/// 32-bit rows to 24-bit rows (the fourth byte is dropped).
void RowBgrxToBgr(uint8_t* d, const uint8_t* s, int n);

}  // namespace orv::ui
