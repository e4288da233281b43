// Fast Lines in the sixteen 32-bit lanes of an AVX-512 register (see render/FastLanes.h): the
// drawing of the AVX2 lanes (render/FastLanesAvx2.cpp), twice as wide, with the lanes' choices
// made by mask registers. Only this file's own functions are built for AVX-512, by their target
// attribute, and only once the processor is known to have it are they called.

#include "render/FastLanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

// GCC 12's AVX-512 header makes its undefined registers by initialising each with itself, which
// its own -Wmaybe-uninitialized reports wherever such an intrinsic is inlined; nothing here reads
// an undefined register.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#define VARNEL_AVX512 __attribute__((target("avx2,popcnt,avx512f,avx512bw,avx512vl")))
#define VARNEL_AVX512_INLINE __attribute__((target("avx2,popcnt,avx512f,avx512bw,avx512vl"), always_inline)) inline

namespace varnel::fastlanes {

namespace {

constexpr int Lanes = 16;

// Once no more than half the lanes still have steps to take, they go on alone (StepAlone): with
// the others waiting, a step of the lanes costs what a step of about eight lanes alone costs
// (measured with groups of lines of 64 to 256 pixels beside single points).
constexpr int FewestRunning = Lanes / 2 + 1;

// Where each lane stands, and how it moves: as in the AVX2 lanes.
struct TLanes {
    __m512i Offset;
    // Minus the midpoint decision: a lane takes its diagonal step where this is below zero.
    __m512i Lean;
    __m512i Straight;
    __m512i Diagonal;
    __m512i StraightLean;
    __m512i DiagonalLean;
};

VARNEL_AVX512_INLINE void Step(TLanes& lanes)
{
    const __mmask16 diagonal = _mm512_cmplt_epi32_mask(lanes.Lean, _mm512_setzero_si512());
    lanes.Offset = _mm512_add_epi32(lanes.Offset, _mm512_mask_blend_epi32(diagonal, lanes.Straight, lanes.Diagonal));
    lanes.Lean =
        _mm512_add_epi32(lanes.Lean, _mm512_mask_blend_epi32(diagonal, lanes.StraightLean, lanes.DiagonalLean));
}

VARNEL_AVX512_INLINE std::uint64_t Low(__m128i part)
{
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(part));
}

VARNEL_AVX512_INLINE std::uint64_t High(__m128i part)
{
    return static_cast<std::uint64_t>(_mm_extract_epi64(part, 1));
}

// The register's four 128-bit parts.
VARNEL_AVX512_INLINE void Parts(__m512i value, __m128i* parts)
{
    parts[0] = _mm512_castsi512_si128(value);
    parts[1] = _mm512_extracti32x4_epi32(value, 1);
    parts[2] = _mm512_extracti32x4_epi32(value, 2);
    parts[3] = _mm512_extracti32x4_epi32(value, 3);
}

// One byte at each lane's offset, the offsets taken out of the register two at a time, as in the
// AVX2 lanes: through memory they would cost more time here too (1.19 to 1.28 against 1.02 to
// 1.09 times the store floor's over the default mesh).
VARNEL_AVX512_INLINE void Store(std::uint8_t* pixels, __m512i offset, std::uint8_t color)
{
    __m128i parts[4];
    Parts(offset, parts);
#pragma GCC unroll 4
    for (const __m128i part : parts) {
        const std::uint64_t pairs[2] = {Low(part), High(part)};
#pragma GCC unroll 2
        for (const std::uint64_t pair : pairs) {
            pixels[static_cast<std::uint32_t>(pair)] = color;
            pixels[pair >> 32] = color;
        }
    }
}

// The same where some lanes have ended: their bytes go to `scratch` instead, by whole addresses.
VARNEL_AVX512_INLINE void StoreUnlessEnded(__m512i base, __m512i offset, __mmask16 ended, __m512i scratch,
                                           std::uint8_t color)
{
    const __m512i low = _mm512_add_epi64(base, _mm512_cvtepi32_epi64(_mm512_castsi512_si256(offset)));
    const __m512i high = _mm512_add_epi64(base, _mm512_cvtepi32_epi64(_mm512_extracti64x4_epi64(offset, 1)));
    __m128i parts[8];
    Parts(_mm512_mask_mov_epi64(low, static_cast<__mmask8>(ended), scratch), parts);
    Parts(_mm512_mask_mov_epi64(high, static_cast<__mmask8>(ended >> 8), scratch), parts + 4);
#pragma GCC unroll 8
    for (const __m128i part : parts) {
        *reinterpret_cast<std::uint8_t*>(Low(part)) = color;
        *reinterpret_cast<std::uint8_t*>(High(part)) = color;
    }
}

// The lanes that have steps left after `stepped` steps, each on alone.
VARNEL_AVX512_INLINE void FinishAlone(std::uint8_t* pixels, const TLanes& lanes, __m512i longer, int stepped,
                                      std::uint8_t color)
{
    alignas(64) std::int32_t offset[Lanes], lean[Lanes], straight[Lanes], diagonal[Lanes], straightLean[Lanes],
        diagonalLean[Lanes], steps[Lanes];
    _mm512_store_si512(offset, lanes.Offset);
    _mm512_store_si512(lean, lanes.Lean);
    _mm512_store_si512(straight, lanes.Straight);
    _mm512_store_si512(diagonal, lanes.Diagonal);
    _mm512_store_si512(straightLean, lanes.StraightLean);
    _mm512_store_si512(diagonalLean, lanes.DiagonalLean);
    _mm512_store_si512(steps, longer);
    for (int lane = 0; lane < Lanes; ++lane)
        if (steps[lane] > stepped)
            StepAlone(pixels, offset[lane], lean[lane], straight[lane], diagonal[lane], straightLean[lane],
                      diagonalLean[lane], steps[lane] - stepped, color);
}

// The lanes set up, each with `count` steps that store, stepped to their ends; with `storeFirst`,
// each lane's pixel before its first step too.
VARNEL_AVX512_INLINE void StepToTheEnds(std::uint8_t* pixels, TLanes lanes, __m512i count, bool storeFirst,
                                        std::uint8_t color)
{
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i base = _mm512_set1_epi64(static_cast<long long>(reinterpret_cast<std::uintptr_t>(pixels)));
    // Where the lanes whose lines have ended store while the longest line of their group goes on.
    std::uint8_t scratch = 0;
    const __m512i scratchAddress =
        _mm512_set1_epi64(static_cast<long long>(reinterpret_cast<std::uintptr_t>(&scratch)));
    // The steps of the group's shortest and longest lines. In a click's sorted edges most
    // groups are of one length, which one comparison tells.
    const int first = _mm_cvtsi128_si32(_mm512_castsi512_si128(count));
    const bool alike = _mm512_cmpneq_epi32_mask(count, _mm512_set1_epi32(first)) == 0;
    const int shortest = alike ? first : _mm512_reduce_min_epi32(count);
    const int longest = alike ? first : _mm512_reduce_max_epi32(count);
    if (storeFirst)
        Store(pixels, lanes.Offset, color);
    // Two steps a turn of the loop, the odd one first: the count and its branch are paid once
    // for both.
    if (shortest % 2 != 0) {
        Step(lanes);
        Store(pixels, lanes.Offset, color);
    }
    for (int pairs = shortest / 2; pairs > 0; --pairs) {
        Step(lanes);
        Store(pixels, lanes.Offset, color);
        Step(lanes);
        Store(pixels, lanes.Offset, color);
    }
    if (longest == shortest)
        return;
    // The lanes whose lines have ended wait for the longest, storing into the scratch byte,
    // while enough lanes still step for the lanes to pay.
    __m512i stepped = _mm512_set1_epi32(shortest);
    int k = shortest;
    for (; k < longest; ++k) {
        if (__builtin_popcount(_mm512_cmpgt_epi32_mask(count, stepped)) < FewestRunning)
            break;
        Step(lanes);
        stepped = _mm512_add_epi32(stepped, one);
        StoreUnlessEnded(base, lanes.Offset, _mm512_cmpgt_epi32_mask(stepped, count), scratchAddress, color);
    }
    if (k < longest)
        FinishAlone(pixels, lanes, count, k, color);
}

// The lanes of sixteen lines at their first pixels, from their ends; `longer` gets their steps.
VARNEL_AVX512_INLINE TLanes SetUp(__m512i x1, __m512i y1, __m512i x2, __m512i y2, __m512i strides, __m512i& longer)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    // Each line from its left end, as the rasteriser draws it.
    const __m512i across = _mm512_sub_epi32(x2, x1);
    const __m512i down = _mm512_sub_epi32(y2, y1);
    const __mmask16 swapped = _mm512_cmplt_epi32_mask(across, zero);
    const __m512i dx = _mm512_abs_epi32(across);
    const __m512i rise = _mm512_abs_epi32(down);
    const __m512i startX = _mm512_mask_blend_epi32(swapped, x1, x2);
    const __m512i startY = _mm512_mask_blend_epi32(swapped, y1, y2);
    // Up the rows from the left end where the line rises from its first end, or falls and its
    // ends swapped; a horizontal line's row, either, is never taken (its lean never falls below
    // zero), nor its diagonal step.
    const auto up = static_cast<__mmask16>(_mm512_cmplt_epi32_mask(down, zero) ^ swapped);
    const __m512i row = _mm512_mask_sub_epi32(strides, up, zero, strides);

    const __mmask16 steep = _mm512_cmpgt_epi32_mask(rise, dx);
    longer = _mm512_max_epi32(dx, rise);
    const __m512i twiceShorter = _mm512_slli_epi32(_mm512_min_epi32(dx, rise), 1);
    TLanes lanes;
    lanes.Offset = _mm512_add_epi32(_mm512_mullo_epi32(startY, strides), startX);
    lanes.Lean = _mm512_sub_epi32(longer, twiceShorter);
    lanes.Straight = _mm512_mask_blend_epi32(steep, one, row);
    lanes.Diagonal = _mm512_add_epi32(row, one);
    lanes.StraightLean = _mm512_sub_epi32(zero, twiceShorter);
    lanes.DiagonalLean = _mm512_add_epi32(lanes.StraightLean, _mm512_slli_epi32(longer, 1));
    return lanes;
}

// The groups with each line's every pixel, or (Inner) without its two ends.
template <bool Inner>
VARNEL_AVX512_INLINE void DrawGroupsIn(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines,
                                       std::size_t groups, std::uint8_t color)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i strides = _mm512_set1_epi32(stride);

    for (std::size_t group = 0; group < groups; ++group, lines += Lanes) {
        // Four loads of four lines each, turned into x1, y1, x2 and y2 of all sixteen, in an order
        // of lanes that nothing depends on.
        const auto* source = reinterpret_cast<const std::int32_t*>(lines);
        const __m512i r0 = _mm512_loadu_si512(source);
        const __m512i r1 = _mm512_loadu_si512(source + 16);
        const __m512i r2 = _mm512_loadu_si512(source + 32);
        const __m512i r3 = _mm512_loadu_si512(source + 48);
        const __m512i t0 = _mm512_unpacklo_epi32(r0, r1);
        const __m512i t1 = _mm512_unpackhi_epi32(r0, r1);
        const __m512i t2 = _mm512_unpacklo_epi32(r2, r3);
        const __m512i t3 = _mm512_unpackhi_epi32(r2, r3);
        const __m512i x1 = _mm512_unpacklo_epi64(t0, t2);
        const __m512i y1 = _mm512_unpackhi_epi64(t0, t2);
        const __m512i x2 = _mm512_unpacklo_epi64(t1, t3);
        const __m512i y2 = _mm512_unpackhi_epi64(t1, t3);

        __m512i longer;
        const TLanes lanes = SetUp(x1, y1, x2, y2, strides, longer);

        // The steps that store: all of them, or, without the ends, all but the last (and none
        // for a line of one or two pixels, whose every pixel is an end).
        const __m512i count = Inner ? _mm512_max_epi32(_mm512_sub_epi32(longer, one), zero) : longer;

        StepToTheEnds(pixels, lanes, count, !Inner, color);
    }
}

} // namespace

VARNEL_AVX512 void DrawGroupsAvx512(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines,
                                    std::size_t groups, std::uint8_t color)
{
    DrawGroupsIn<false>(pixels, stride, lines, groups, color);
}

VARNEL_AVX512 void DrawInnerGroupsAvx512(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines,
                                         std::size_t groups, std::uint8_t color)
{
    DrawGroupsIn<true>(pixels, stride, lines, groups, color);
}

VARNEL_AVX512 void DrawPlannedGroupsAvx512(std::uint8_t* pixels, const std::int32_t* groups, std::size_t count,
                                           std::uint8_t color)
{
    for (std::size_t group = 0; group < count; ++group, groups += TLanePlan::Quantities * Lanes) {
        TLanes lanes;
        lanes.Offset = _mm512_loadu_si512(groups + 0 * Lanes);
        lanes.Lean = _mm512_loadu_si512(groups + 1 * Lanes);
        lanes.Straight = _mm512_loadu_si512(groups + 2 * Lanes);
        lanes.Diagonal = _mm512_loadu_si512(groups + 3 * Lanes);
        lanes.StraightLean = _mm512_loadu_si512(groups + 4 * Lanes);
        lanes.DiagonalLean = _mm512_loadu_si512(groups + 5 * Lanes);
        StepToTheEnds(pixels, lanes, _mm512_loadu_si512(groups + 6 * Lanes), false, color);
    }
}

VARNEL_AVX512 void PlanGroupsAvx512(const TPixelLine* lines, const std::uint32_t* order, const std::uint32_t* groups,
                                    std::size_t count, std::int32_t stride, std::uint32_t* covered,
                                    std::uint32_t spareWord, TLanePlan& plan)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i strides = _mm512_set1_epi32(stride);
    const __m512i spare = _mm512_set1_epi32(static_cast<int>(spareWord));
    const auto* source = reinterpret_cast<const int*>(lines);
    for (std::size_t group = 0; group < count; ++group) {
        // Each line's four coordinates, gathered by its number.
        const __m512i at = _mm512_slli_epi32(_mm512_loadu_si512(order + groups[group]), 2);
        const __m512i x1 = _mm512_i32gather_epi32(at, source, 4);
        const __m512i y1 = _mm512_i32gather_epi32(at, source + 1, 4);
        const __m512i x2 = _mm512_i32gather_epi32(at, source + 2, 4);
        const __m512i y2 = _mm512_i32gather_epi32(at, source + 3, 4);

        // One step before the first pixel, as PlanAlone starts.
        __m512i longer;
        TLanes lanes = SetUp(x1, y1, x2, y2, strides, longer);
        lanes.Offset = _mm512_sub_epi32(lanes.Offset, lanes.Straight);
        lanes.Lean = _mm512_sub_epi32(lanes.Lean, lanes.StraightLean);

        // The walk: every lane reads its pixel's mark before any lane of the step marks its own, so
        // a pixel that two lanes reach at one step is stored by both, and a pixel that a lane finds
        // marked was marked by a lane that stores it.
        __mmask16 found = 0;
        __m512i firstOffset = zero, firstLean = zero, firstStep = zero, lastStep = zero;
        const int longest = _mm512_reduce_max_epi32(longer);
        alignas(64) std::uint32_t words[Lanes], bits[Lanes];
        for (int k = 0; k <= longest; ++k) {
            const __m512i step = _mm512_set1_epi32(k);
            const __mmask16 walking = _mm512_cmple_epi32_mask(step, longer);
            const __m512i offsetBefore = lanes.Offset;
            const __m512i leanBefore = lanes.Lean;
            Step(lanes);
            const __m512i word = _mm512_mask_mov_epi32(spare, walking, _mm512_srli_epi32(lanes.Offset, 5));
            const __m512i bit = _mm512_sllv_epi32(one, _mm512_and_si512(lanes.Offset, _mm512_set1_epi32(31)));
            const __m512i marks = _mm512_i32gather_epi32(word, covered, 4);
            const __mmask16 fresh = _mm512_mask_testn_epi32_mask(walking, marks, bit);
            const auto first = static_cast<__mmask16>(fresh & ~found);
            firstOffset = _mm512_mask_mov_epi32(firstOffset, first, offsetBefore);
            firstLean = _mm512_mask_mov_epi32(firstLean, first, leanBefore);
            firstStep = _mm512_mask_mov_epi32(firstStep, first, step);
            lastStep = _mm512_mask_mov_epi32(lastStep, fresh, step);
            found = static_cast<__mmask16>(found | fresh);
            _mm512_store_si512(words, word);
            _mm512_store_si512(bits, _mm512_maskz_mov_epi32(fresh, bit));
#pragma GCC unroll 16
            for (int lane = 0; lane < Lanes; ++lane)
                covered[words[lane]] |= bits[lane];
        }

        alignas(64) std::int32_t offset[Lanes], lean[Lanes], straight[Lanes], diagonal[Lanes], straightLean[Lanes],
            diagonalLean[Lanes], steps[Lanes];
        _mm512_store_si512(offset, firstOffset);
        _mm512_store_si512(lean, firstLean);
        _mm512_store_si512(straight, lanes.Straight);
        _mm512_store_si512(diagonal, lanes.Diagonal);
        _mm512_store_si512(straightLean, lanes.StraightLean);
        _mm512_store_si512(diagonalLean, lanes.DiagonalLean);
        _mm512_store_si512(steps, _mm512_add_epi32(_mm512_sub_epi32(lastStep, firstStep), one));
        for (int lane = 0; lane < Lanes; ++lane)
            if ((found >> lane) & 1)
                plan.Add({offset[lane], lean[lane], straight[lane], diagonal[lane], straightLean[lane],
                          diagonalLean[lane], steps[lane]});
    }
}

} // namespace varnel::fastlanes

#endif
