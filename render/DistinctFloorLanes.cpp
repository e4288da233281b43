// The distinct floor's stores with its offsets loaded eight (AVX2) or sixteen (AVX-512) at a
// time by one vector load, and taken out of the register two at a time, as the lanes of Fast
// Lines take theirs (render/FastLanesAvx512.cpp): no instruction set stores single bytes at
// scattered addresses. Only these functions are built for the wide sets, by their target
// attribute, and only once the processor is known to have them are they called.

#include "render/DistinctFloor.h"

#if defined(__x86_64__)

#include <immintrin.h>

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define VARNEL_AVX2 __attribute__((target("avx2,popcnt")))
#define VARNEL_AVX512 __attribute__((target("avx2,popcnt,avx512f,avx512bw,avx512vl")))

namespace varnel::distinctfloor {

namespace {

// The four offsets of a 128-bit part, two out of each half, a byte stored at each.
__attribute__((target("avx2,popcnt"), always_inline)) inline void StorePart(std::uint8_t* pixels, __m128i part,
                                                                            std::uint8_t color)
{
    const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(part));
    const auto high = static_cast<std::uint64_t>(_mm_extract_epi64(part, 1));
    pixels[static_cast<std::uint32_t>(low)] = color;
    pixels[low >> 32] = color;
    pixels[static_cast<std::uint32_t>(high)] = color;
    pixels[high >> 32] = color;
}

} // namespace

VARNEL_AVX2 void StoreBlocksAvx2(std::uint8_t* pixels, const std::uint32_t* offsets, std::size_t blocks,
                                 std::uint8_t color)
{
    for (std::size_t block = 0; block < blocks; ++block, offsets += 8) {
        const __m256i eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets));
        const __m128i first = _mm256_castsi256_si128(eight);
        const __m128i second = _mm256_extracti128_si256(eight, 1);
        StorePart(pixels, first, color);
        StorePart(pixels, second, color);
    }
}

VARNEL_AVX512 void StoreBlocksAvx512(std::uint8_t* pixels, const std::uint32_t* offsets, std::size_t blocks,
                                     std::uint8_t color)
{
    for (std::size_t block = 0; block < blocks; ++block, offsets += 16) {
        const __m512i sixteen = _mm512_loadu_si512(offsets);
        const __m128i parts[4] = {_mm512_castsi512_si128(sixteen), _mm512_extracti32x4_epi32(sixteen, 1),
                                  _mm512_extracti32x4_epi32(sixteen, 2), _mm512_extracti32x4_epi32(sixteen, 3)};
#pragma GCC unroll 4
        for (const __m128i part : parts)
            StorePart(pixels, part, color);
    }
}

} // namespace varnel::distinctfloor

#endif
