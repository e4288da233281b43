// Fast Lines in the eight 32-bit lanes of an AVX2 register (see render/FastLanes.h). Only this
// file's own functions are built for AVX2, by their target attribute, and only once the
// processor is known to have it are they called: a whole file built with -mavx2 could lend
// its copy of an inline function of a shared header to code that runs everywhere.

#include "render/FastLanes.h"

#if defined(__x86_64__)

#include <immintrin.h>

#define VARNEL_AVX2 __attribute__((target("avx2,popcnt")))
#define VARNEL_AVX2_INLINE __attribute__((target("avx2,popcnt"), always_inline)) inline

namespace varnel::fastlanes {

namespace {

constexpr int Lanes = 8;

// Once no more than half the lanes still have steps to take, they go on alone (StepAlone): with
// the others waiting, a step of the lanes costs what a step of about four lanes alone costs
// (measured with groups of lines of 64 to 256 pixels beside single points).
constexpr int FewestRunning = Lanes / 2 + 1;

static_assert(sizeof(TPixelLine) == 16 && offsetof(TPixelLine, To) == 8,
              "a line is read as four 32-bit numbers: x1, y1, x2, y2");

// Where each lane stands, and how it moves.
struct TLanes {
    // The byte offset of each lane's pixel.
    __m256i Offset;
    // Minus the midpoint decision: a lane takes its diagonal step where this is below zero, so
    // that its sign bit alone chooses the step.
    __m256i Lean;
    // The step along the longer axis (1 or a row), and that step together with the one along
    // the shorter axis (always 1 plus a row).
    __m256i Straight;
    __m256i Diagonal;
    // How the lean changes after a straight step and after a diagonal one.
    __m256i StraightLean;
    __m256i DiagonalLean;
};

VARNEL_AVX2_INLINE __m256i Choose(__m256i ifClear, __m256i ifSet, __m256i sign)
{
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(ifClear), _mm256_castsi256_ps(ifSet), _mm256_castsi256_ps(sign)));
}

// Every lane one step along its line; both choices read the lean from before the step.
VARNEL_AVX2_INLINE void Step(TLanes& lanes)
{
    const __m256i move = Choose(lanes.Straight, lanes.Diagonal, lanes.Lean);
    const __m256i change = Choose(lanes.StraightLean, lanes.DiagonalLean, lanes.Lean);
    lanes.Offset = _mm256_add_epi32(lanes.Offset, move);
    lanes.Lean = _mm256_add_epi32(lanes.Lean, change);
}

// The two 64-bit halves of a 128-bit part.
VARNEL_AVX2_INLINE std::uint64_t Low(__m128i part)
{
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(part));
}

VARNEL_AVX2_INLINE std::uint64_t High(__m128i part)
{
    return static_cast<std::uint64_t>(_mm_extract_epi64(part, 1));
}

// One byte at each lane's offset. No instruction stores single bytes at eight addresses, so the
// offsets come out of the register two at a time into general registers, each pair split by a
// shift. Written to memory with one vector store and read back one at a time, they cost fewer
// instructions but more time: the reads wait on the wide store (1.20 to 1.24 against 1.13 times
// the store floor's time over the default mesh).
VARNEL_AVX2_INLINE void Store(std::uint8_t* pixels, __m256i offset, std::uint8_t color)
{
    const __m128i low = _mm256_castsi256_si128(offset);
    const __m128i high = _mm256_extracti128_si256(offset, 1);
    const std::uint64_t pairs[Lanes / 2] = {Low(low), High(low), Low(high), High(high)};
#pragma GCC unroll 4
    for (const std::uint64_t pair : pairs) {
        pixels[static_cast<std::uint32_t>(pair)] = color;
        pixels[pair >> 32] = color;
    }
}

// The same where some lanes have ended: their bytes go to `scratch` instead, by whole addresses.
VARNEL_AVX2_INLINE void StoreUnlessEnded(__m256i base, __m256i offset, __m256i ended, __m256i scratch,
                                         std::uint8_t color)
{
    const __m256i low = _mm256_add_epi64(base, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(offset)));
    const __m256i high = _mm256_add_epi64(base, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(offset, 1)));
    const __m256i lowEnded = _mm256_cvtepi32_epi64(_mm256_castsi256_si128(ended));
    const __m256i highEnded = _mm256_cvtepi32_epi64(_mm256_extracti128_si256(ended, 1));
    const __m256i first = _mm256_blendv_epi8(low, scratch, lowEnded);
    const __m256i last = _mm256_blendv_epi8(high, scratch, highEnded);
    const __m128i parts[4] = {_mm256_castsi256_si128(first), _mm256_extracti128_si256(first, 1),
                              _mm256_castsi256_si128(last), _mm256_extracti128_si256(last, 1)};
#pragma GCC unroll 4
    for (const __m128i part : parts) {
        *reinterpret_cast<std::uint8_t*>(Low(part)) = color;
        *reinterpret_cast<std::uint8_t*>(High(part)) = color;
    }
}

VARNEL_AVX2_INLINE int Smallest(__m256i values)
{
    __m256i m = _mm256_min_epi32(values, _mm256_permute2x128_si256(values, values, 1));
    m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, 0x4E));
    m = _mm256_min_epi32(m, _mm256_shuffle_epi32(m, 0xB1));
    return _mm256_cvtsi256_si32(m);
}

VARNEL_AVX2_INLINE int Largest(__m256i values)
{
    __m256i m = _mm256_max_epi32(values, _mm256_permute2x128_si256(values, values, 1));
    m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, 0x4E));
    m = _mm256_max_epi32(m, _mm256_shuffle_epi32(m, 0xB1));
    return _mm256_cvtsi256_si32(m);
}

// The lanes that have steps left after `stepped` steps, each on alone.
VARNEL_AVX2_INLINE void FinishAlone(std::uint8_t* pixels, const TLanes& lanes, __m256i longer, int stepped,
                                    std::uint8_t color)
{
    alignas(32) std::int32_t offset[Lanes], lean[Lanes], straight[Lanes], diagonal[Lanes], straightLean[Lanes],
        diagonalLean[Lanes], steps[Lanes];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offset), lanes.Offset);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lean), lanes.Lean);
    _mm256_store_si256(reinterpret_cast<__m256i*>(straight), lanes.Straight);
    _mm256_store_si256(reinterpret_cast<__m256i*>(diagonal), lanes.Diagonal);
    _mm256_store_si256(reinterpret_cast<__m256i*>(straightLean), lanes.StraightLean);
    _mm256_store_si256(reinterpret_cast<__m256i*>(diagonalLean), lanes.DiagonalLean);
    _mm256_store_si256(reinterpret_cast<__m256i*>(steps), longer);
    for (int lane = 0; lane < Lanes; ++lane)
        if (steps[lane] > stepped)
            StepAlone(pixels, offset[lane], lean[lane], straight[lane], diagonal[lane], straightLean[lane],
                      diagonalLean[lane], steps[lane] - stepped, color);
}

// The lanes set up, each with `count` steps that store, stepped to their ends; with `storeFirst`,
// each lane's pixel before its first step too.
VARNEL_AVX2_INLINE void StepToTheEnds(std::uint8_t* pixels, TLanes lanes, __m256i count, bool storeFirst,
                                      std::uint8_t color)
{
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i base = _mm256_set1_epi64x(static_cast<long long>(reinterpret_cast<std::uintptr_t>(pixels)));
    // Where the lanes whose lines have ended store while the longest line of their group goes on.
    std::uint8_t scratch = 0;
    const __m256i scratchAddress =
        _mm256_set1_epi64x(static_cast<long long>(reinterpret_cast<std::uintptr_t>(&scratch)));
    // The steps of the group's shortest and longest lines. In a click's sorted edges most
    // groups are of one length, which one comparison tells.
    const int first = _mm256_cvtsi256_si32(count);
    const bool alike = _mm256_movemask_epi8(_mm256_cmpeq_epi32(count, _mm256_set1_epi32(first))) == -1;
    const int shortest = alike ? first : Smallest(count);
    const int longest = alike ? first : Largest(count);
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
    __m256i stepped = _mm256_set1_epi32(shortest);
    int k = shortest;
    for (; k < longest; ++k) {
        const __m256i running = _mm256_cmpgt_epi32(count, stepped);
        if (__builtin_popcount(static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(running)))) <
            FewestRunning)
            break;
        Step(lanes);
        stepped = _mm256_add_epi32(stepped, one);
        StoreUnlessEnded(base, lanes.Offset, _mm256_cmpgt_epi32(stepped, count), scratchAddress, color);
    }
    if (k < longest)
        FinishAlone(pixels, lanes, count, k, color);
}

// The lanes of eight lines at their first pixels, from their ends; `longer` gets their steps.
VARNEL_AVX2_INLINE TLanes SetUp(__m256i x1, __m256i y1, __m256i x2, __m256i y2, __m256i strides, __m256i& longer)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    // Each line from its left end, as the rasteriser draws it.
    const __m256i across = _mm256_sub_epi32(x2, x1);
    const __m256i down = _mm256_sub_epi32(y2, y1);
    const __m256i swapped = _mm256_cmpgt_epi32(zero, across);
    const __m256i dx = _mm256_abs_epi32(across);
    const __m256i rise = _mm256_abs_epi32(down);
    const __m256i startX = _mm256_blendv_epi8(x1, x2, swapped);
    const __m256i startY = _mm256_blendv_epi8(y1, y2, swapped);
    // The rows as seen from the left end. A horizontal line gets a row of 0, but never takes it
    // (its lean never falls below zero), nor its diagonal step.
    const __m256i downFromLeft = _mm256_sub_epi32(_mm256_xor_si256(down, swapped), swapped);
    const __m256i row = _mm256_sign_epi32(strides, downFromLeft);

    const __m256i steep = _mm256_cmpgt_epi32(rise, dx);
    longer = _mm256_max_epi32(dx, rise);
    const __m256i twiceShorter = _mm256_slli_epi32(_mm256_min_epi32(dx, rise), 1);
    TLanes lanes;
    lanes.Offset = _mm256_add_epi32(_mm256_mullo_epi32(startY, strides), startX);
    lanes.Lean = _mm256_sub_epi32(longer, twiceShorter);
    lanes.Straight = _mm256_blendv_epi8(one, row, steep);
    lanes.Diagonal = _mm256_add_epi32(row, one);
    lanes.StraightLean = _mm256_sub_epi32(zero, twiceShorter);
    lanes.DiagonalLean = _mm256_add_epi32(lanes.StraightLean, _mm256_slli_epi32(longer, 1));
    return lanes;
}

// The groups with each line's every pixel, or (Inner) without its two ends.
template <bool Inner>
VARNEL_AVX2_INLINE void DrawGroupsIn(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines,
                                     std::size_t groups, std::uint8_t color)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i strides = _mm256_set1_epi32(stride);

    for (std::size_t group = 0; group < groups; ++group, lines += Lanes) {
        // Four loads of two lines each, turned into x1, y1, x2 and y2 of all eight. The lanes come
        // out in the order 0 2 4 6 1 3 5 7, which nothing depends on.
        const auto* source = reinterpret_cast<const __m256i*>(lines);
        const __m256i r0 = _mm256_loadu_si256(source);
        const __m256i r1 = _mm256_loadu_si256(source + 1);
        const __m256i r2 = _mm256_loadu_si256(source + 2);
        const __m256i r3 = _mm256_loadu_si256(source + 3);
        const __m256i t0 = _mm256_unpacklo_epi32(r0, r1);
        const __m256i t1 = _mm256_unpackhi_epi32(r0, r1);
        const __m256i t2 = _mm256_unpacklo_epi32(r2, r3);
        const __m256i t3 = _mm256_unpackhi_epi32(r2, r3);
        const __m256i x1 = _mm256_unpacklo_epi64(t0, t2);
        const __m256i y1 = _mm256_unpackhi_epi64(t0, t2);
        const __m256i x2 = _mm256_unpacklo_epi64(t1, t3);
        const __m256i y2 = _mm256_unpackhi_epi64(t1, t3);

        __m256i longer;
        const TLanes lanes = SetUp(x1, y1, x2, y2, strides, longer);

        // The steps that store: all of them, or, without the ends, all but the last (and none
        // for a line of one or two pixels, whose every pixel is an end).
        const __m256i count = Inner ? _mm256_max_epi32(_mm256_sub_epi32(longer, one), zero) : longer;

        StepToTheEnds(pixels, lanes, count, !Inner, color);
    }
}

} // namespace

VARNEL_AVX2 void DrawGroupsAvx2(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines, std::size_t groups,
                                std::uint8_t color)
{
    DrawGroupsIn<false>(pixels, stride, lines, groups, color);
}

VARNEL_AVX2 void DrawInnerGroupsAvx2(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines,
                                     std::size_t groups, std::uint8_t color)
{
    DrawGroupsIn<true>(pixels, stride, lines, groups, color);
}

VARNEL_AVX2 void DrawPlannedGroupsAvx2(std::uint8_t* pixels, const std::int32_t* groups, std::size_t count,
                                       std::uint8_t color)
{
    for (std::size_t group = 0; group < count; ++group, groups += TLanePlan::Quantities * Lanes) {
        TLanes lanes;
        lanes.Offset = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 0 * Lanes));
        lanes.Lean = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 1 * Lanes));
        lanes.Straight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 2 * Lanes));
        lanes.Diagonal = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 3 * Lanes));
        lanes.StraightLean = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 4 * Lanes));
        lanes.DiagonalLean = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 5 * Lanes));
        const __m256i steps = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(groups + 6 * Lanes));
        StepToTheEnds(pixels, lanes, steps, false, color);
    }
}

VARNEL_AVX2 void PlanGroupsAvx2(const TPixelLine* lines, const std::uint32_t* order, const std::uint32_t* groups,
                                std::size_t count, std::int32_t stride, std::uint32_t* covered,
                                std::uint32_t spareWord, TLanePlan& plan)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i strides = _mm256_set1_epi32(stride);
    const __m256i spare = _mm256_set1_epi32(static_cast<int>(spareWord));
    const auto* source = reinterpret_cast<const int*>(lines);
    for (std::size_t group = 0; group < count; ++group) {
        // Each line's four coordinates, gathered by its number.
        const __m256i at =
            _mm256_slli_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(order + groups[group])), 2);
        const __m256i x1 = _mm256_i32gather_epi32(source, at, 4);
        const __m256i y1 = _mm256_i32gather_epi32(source + 1, at, 4);
        const __m256i x2 = _mm256_i32gather_epi32(source + 2, at, 4);
        const __m256i y2 = _mm256_i32gather_epi32(source + 3, at, 4);

        // One step before the first pixel, as PlanAlone starts.
        __m256i longer;
        TLanes lanes = SetUp(x1, y1, x2, y2, strides, longer);
        lanes.Offset = _mm256_sub_epi32(lanes.Offset, lanes.Straight);
        lanes.Lean = _mm256_sub_epi32(lanes.Lean, lanes.StraightLean);

        // The walk of PlanGroupsAvx512, its lanes chosen by masks of whole lanes.
        __m256i found = zero, firstOffset = zero, firstLean = zero, firstStep = zero, lastStep = zero;
        alignas(32) std::uint32_t words[Lanes], bits[Lanes];
        alignas(32) std::int32_t steps[Lanes];
        _mm256_store_si256(reinterpret_cast<__m256i*>(steps), longer);
        int longest = 0;
        for (const std::int32_t each : steps)
            longest = each > longest ? each : longest;
        for (int k = 0; k <= longest; ++k) {
            const __m256i step = _mm256_set1_epi32(k);
            const __m256i walking = _mm256_cmpgt_epi32(_mm256_add_epi32(longer, one), step);
            const __m256i offsetBefore = lanes.Offset;
            const __m256i leanBefore = lanes.Lean;
            Step(lanes);
            const __m256i word = _mm256_blendv_epi8(spare, _mm256_srli_epi32(lanes.Offset, 5), walking);
            const __m256i bit = _mm256_sllv_epi32(one, _mm256_and_si256(lanes.Offset, _mm256_set1_epi32(31)));
            const __m256i marks = _mm256_i32gather_epi32(reinterpret_cast<const int*>(covered), word, 4);
            const __m256i fresh =
                _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(marks, bit), bit), walking);
            const __m256i first = _mm256_andnot_si256(found, fresh);
            firstOffset = _mm256_blendv_epi8(firstOffset, offsetBefore, first);
            firstLean = _mm256_blendv_epi8(firstLean, leanBefore, first);
            firstStep = _mm256_blendv_epi8(firstStep, step, first);
            lastStep = _mm256_blendv_epi8(lastStep, step, fresh);
            found = _mm256_or_si256(found, fresh);
            _mm256_store_si256(reinterpret_cast<__m256i*>(words), word);
            _mm256_store_si256(reinterpret_cast<__m256i*>(bits), _mm256_and_si256(fresh, bit));
#pragma GCC unroll 8
            for (int lane = 0; lane < Lanes; ++lane)
                covered[words[lane]] |= bits[lane];
        }

        alignas(32) std::int32_t offset[Lanes], lean[Lanes], straight[Lanes], diagonal[Lanes], straightLean[Lanes],
            diagonalLean[Lanes];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offset), firstOffset);
        _mm256_store_si256(reinterpret_cast<__m256i*>(lean), firstLean);
        _mm256_store_si256(reinterpret_cast<__m256i*>(straight), lanes.Straight);
        _mm256_store_si256(reinterpret_cast<__m256i*>(diagonal), lanes.Diagonal);
        _mm256_store_si256(reinterpret_cast<__m256i*>(straightLean), lanes.StraightLean);
        _mm256_store_si256(reinterpret_cast<__m256i*>(diagonalLean), lanes.DiagonalLean);
        _mm256_store_si256(reinterpret_cast<__m256i*>(steps),
                           _mm256_add_epi32(_mm256_sub_epi32(lastStep, firstStep), one));
        const int anyFound = _mm256_movemask_ps(_mm256_castsi256_ps(found));
        for (int lane = 0; lane < Lanes; ++lane)
            if ((anyFound >> lane) & 1)
                plan.Add({offset[lane], lean[lane], straight[lane], diagonal[lane], straightLean[lane],
                          diagonalLean[lane], steps[lane]});
    }
}

} // namespace varnel::fastlanes

#endif
