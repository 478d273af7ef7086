/*
 * Converts rows of pixels between 3-byte and 4-byte layouts. Each public Row function lets a SIMD
 * loop do as many whole steps as fit, then finishes from the x that loop reached with scalar code,
 * so a short row or a processor without the instructions takes the scalar path alone. The SSE2
 * loops are chosen when compiling, the SSSE3 and AVX2 ones by asking the processor at run time.
 * With n of zero or less nothing is read or written.
 */
#include "platform/ui/PixelRows.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ORV_ROWS_SSSE3 1
#endif

namespace orv::ui {

namespace {

// memcpy lets p have any alignment and avoids aliasing trouble; a direct uint32_t read through the
// pointer would promise neither.
inline uint32_t load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Scalar tails (and whole rows where no SIMD path exists).
void bgrToRgb32(uint32_t* out, const uint8_t* in, int from, int n) {
    for (int x = from; x < n; ++x)
        out[x] = 0xFF000000u | (uint32_t(in[3 * x + 2]) << 16) | (uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
}

void bgrOntoBgrx(uint8_t* d, const uint8_t* s, int from, int n) {
    for (int x = from; x < n; ++x) {
        d[4 * x] = s[3 * x];
        d[4 * x + 1] = s[3 * x + 1];
        d[4 * x + 2] = s[3 * x + 2];
    }
}

#if ORV_ROWS_SSSE3
// The processor is asked once and the answer kept, since this runs for every row. The functions
// marked with target("ssse3") may only be called after it says yes.
bool haveSsse3() {
    static const bool yes = __builtin_cpu_supports("ssse3");
    return yes;
}
bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}

// Eight pixels per step, 24 bytes read as two overlapping 16-byte halves
// from 3x and 3x + 12, so the loop stops while at least 30 bytes remain.
__attribute__((target("avx2"))) int bgrToRgb32Avx2(uint32_t* out, const uint8_t* in, int n) {
    // Each -1 makes the shuffle write a zero byte, which leaves the fourth byte free for `opaque`
    // to fill. The pattern appears twice because the shuffle works within each 128-bit half.
    const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                            0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i opaque = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    // For n = 20 the steps start at 0 and 8; 16 + 10 is past 20, so it returns 16 and the caller's
    // scalar loop does the last 4. At most 9 pixels are ever left over.
    for (; x + 10 <= n; x += 8) {
        const __m256i v = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(in + 3 * x + 12),
                                              reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_or_si256(_mm256_shuffle_epi8(v, spread), opaque));
    }
    return x;
}

// Four pixels per step: 16 bytes are read from 3x, so the loop stops while
// at least 18 bytes remain.
__attribute__((target("ssse3"))) int bgrToRgb32Ssse3(uint32_t* out, const uint8_t* in, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    // For n = 10 the steps start at 0 and 4, and the last 2 pixels are left to the caller.
    for (; x + 6 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(_mm_shuffle_epi8(v, spread), opaque));
    }
    return x;
}

__attribute__((target("ssse3"))) int bgrOntoBgrxSsse3(uint8_t* d, const uint8_t* s, int n) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i fourth = _mm_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 6 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 3 * x));
        auto* dp = reinterpret_cast<__m128i*>(d + 4 * x);
        // On this little-endian target the mask picks byte 3 of each pixel. The shuffled source
        // has zero there, so the OR below joins the new colours with the target's own fourth
        // bytes.
        const __m128i kept = _mm_and_si128(_mm_loadu_si128(dp), fourth);
        _mm_storeu_si128(dp, _mm_or_si128(_mm_shuffle_epi8(v, spread), kept));
    }
    return x;
}

// Four pixels per step, 16 bytes read and 12 written (16 stored, the last
// four rewritten by the next step), so the loop stops while at least 20
// target bytes remain.
__attribute__((target("ssse3"))) int bgrxToBgrSsse3(uint8_t* d, const uint8_t* s, int n) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    // The caller must finish the row: the last step also zeroes 4 bytes beyond its 12, in pixels x
    // + 4 and x + 5. The bound guarantees those two exist and are still to be written. For n = 6,
    // one step stores 16 of the 18 target bytes, and the scalar loop then rewrites bytes 12 to 17.
    for (; x + 6 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 3 * x), _mm_shuffle_epi8(v, pack));
    }
    return x;
}
#endif

}  // namespace

void RowBgrToRgb32(uint32_t* out, const uint8_t* in, int n) {
    int x = 0;
#if ORV_ROWS_SSSE3
    if (haveAvx2())
        x = bgrToRgb32Avx2(out, in, n);
    else if (haveSsse3())
        x = bgrToRgb32Ssse3(out, in, n);
#endif
    bgrToRgb32(out, in, x, n);
}

void RowBgrxToRgb32(uint32_t* out, const uint8_t* in, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    // Source and target pixels are both 4 bytes, so a step touches exactly its own four pixels and
    // may run right up to the end of the row.
    for (; x + 4 <= n; x += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_or_si128(v, opaque));
    }
#endif
    for (; x < n; ++x) out[x] = load32(in + 4 * x) | 0xFF000000u;
}

void RowBgrxOntoBgrx(uint8_t* d, const uint8_t* s, int n) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i fourth = _mm_set1_epi32(int(0xFF000000u));
    for (; x + 4 <= n; x += 4) {
        auto* dp = reinterpret_cast<__m128i*>(d + 4 * x);
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        const __m128i dv = _mm_loadu_si128(dp);
        // andnot keeps the source's three colour bytes and clears its fourth; the AND keeps only
        // the target's fourth.
        _mm_storeu_si128(dp, _mm_or_si128(_mm_and_si128(dv, fourth), _mm_andnot_si128(fourth, sv)));
    }
#endif
    for (; x < n; ++x) store32(d + 4 * x, (load32(d + 4 * x) & 0xFF000000u) | (load32(s + 4 * x) & 0x00FFFFFFu));
}

void RowBgrOntoBgrx(uint8_t* d, const uint8_t* s, int n) {
    int x = 0;
#if ORV_ROWS_SSSE3
    if (haveSsse3()) x = bgrOntoBgrxSsse3(d, s, n);
#endif
    bgrOntoBgrx(d, s, x, n);
}

void RowBgrxToBgr(uint8_t* d, const uint8_t* s, int n) {
    int x = 0;
#if ORV_ROWS_SSSE3
    if (haveSsse3()) x = bgrxToBgrSsse3(d, s, n);
#endif
    for (; x < n; ++x) {
        d[3 * x] = s[4 * x];
        d[3 * x + 1] = s[4 * x + 1];
        d[3 * x + 2] = s[4 * x + 2];
    }
}

}  // namespace orv::ui
