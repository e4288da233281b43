#include "render/FastLanes.h"

#include "render/FastLine.h"

#include <algorithm>
#include <bit>

namespace varnel {

std::string_view LaneSetName(TLaneSet set)
{
    switch (set) {
    case TLaneSet::Scalar: return "scalar";
    case TLaneSet::Avx2: return "avx2";
    case TLaneSet::Avx512: return "avx512";
    }
    return "scalar";
}

int LaneCount(TLaneSet set)
{
    switch (set) {
    case TLaneSet::Scalar: return 1;
    case TLaneSet::Avx2: return 8;
    case TLaneSet::Avx512: return 16;
    }
    return 1;
}

bool LaneSetSupported(TLaneSet set)
{
    switch (set) {
    case TLaneSet::Scalar: return true;
#if defined(__x86_64__)
    // The processor's answer also says whether the system saves the wide registers. The kernels
    // count their lanes with popcnt, which every processor with AVX2 has, but which is asked too.
    case TLaneSet::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    case TLaneSet::Avx512:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
               __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl");
#else
    case TLaneSet::Avx2:
    case TLaneSet::Avx512: return false;
#endif
    }
    return false;
}

TLaneSet FastestLaneSet()
{
    static const TLaneSet fastest = [] {
        for (TLaneSet set : {TLaneSet::Avx512, TLaneSet::Avx2})
            if (LaneSetSupported(set))
                return set;
        return TLaneSet::Scalar;
    }();
    return fastest;
}

namespace fastlanes {

namespace {

// A counting sort's counts, each number's count turned into where its first goes.
void CountsToStarts(std::vector<std::uint32_t>& counts)
{
    std::uint32_t start = 0;
    for (std::uint32_t& count : counts) {
        start += count;
        count = start - count;
    }
}

// The lines in groups of the set's lanes, with their ends or (inner) without them.
void DrawInGroups(TLaneSet set, std::uint8_t* pixels, std::int32_t stride, std::span<const TPixelLine> lines,
                  std::uint8_t color, bool inner)
{
    const auto lanes = static_cast<std::size_t>(LaneCount(set));
    // The lines left over from whole groups go first, one at a time: in a span sorted by steps
    // they are the shortest, which cost the scalar drawing least.
    const std::size_t single = set == TLaneSet::Scalar ? lines.size() : lines.size() % lanes;
    for (const TPixelLine& line : lines.first(single)) {
        if (inner)
            DrawInnerAlone(pixels, stride, line, color);
        else
            FastLine(pixels, stride, line.From.X, line.From.Y, line.To.X, line.To.Y, color);
    }
    const std::size_t groups = (lines.size() - single) / lanes;
    if (groups == 0)
        return;
#if defined(__x86_64__)
    const TPixelLine* const grouped = lines.data() + single;
    if (set == TLaneSet::Avx512)
        (inner ? DrawInnerGroupsAvx512 : DrawGroupsAvx512)(pixels, stride, grouped, groups, color);
    else
        (inner ? DrawInnerGroupsAvx2 : DrawGroupsAvx2)(pixels, stride, grouped, groups, color);
#endif
}

} // namespace

void DrawLines(TLaneSet set, std::uint8_t* pixels, std::int32_t stride, std::span<const TPixelLine> lines,
               std::uint8_t color)
{
    DrawInGroups(set, pixels, stride, lines, color, false);
}

void DrawInnerLines(TLaneSet set, std::uint8_t* pixels, std::int32_t stride, std::span<const TPixelLine> lines,
                    std::uint8_t color)
{
    DrawInGroups(set, pixels, stride, lines, color, true);
}

void TLanePlan::Lay(TLaneSet set)
{
    set_ = set;
    // A counting sort by the steps that store, as TLinesBySteps sorts lines.
    std::int32_t longest = 0;
    for (const TLaneStart& lane : added_)
        longest = std::max(longest, lane.Count);
    starts_.assign(static_cast<std::size_t>(longest) + 1, 0);
    for (const TLaneStart& lane : added_)
        ++starts_[static_cast<std::size_t>(lane.Count)];
    CountsToStarts(starts_);
    // Each lane goes straight from its place in the sort to its group's slots, with no sorted copy
    // between: a pass less over the plan's lanes, which a click after the other ways' clicks
    // finds outside the nearest caches.
    const auto lanes = static_cast<std::size_t>(LaneCount(set));
    const std::size_t single = set == TLaneSet::Scalar ? added_.size() : added_.size() % lanes;
    const int laneBits = std::countr_zero(lanes);
    alone_.resize(single);
    groupCount_ = (added_.size() - single) / lanes;
    groups_.resize(groupCount_ * lanes * Quantities);
    for (const TLaneStart& lane : added_) {
        const std::size_t place = starts_[static_cast<std::size_t>(lane.Count)]++;
        if (place < single) {
            alone_[place] = lane;
            continue;
        }
        const std::size_t group = (place - single) >> laneBits;
        std::int32_t* const laid = groups_.data() + group * lanes * Quantities + ((place - single) & (lanes - 1));
        laid[0 * lanes] = lane.Offset;
        laid[1 * lanes] = lane.Lean;
        laid[2 * lanes] = lane.Straight;
        laid[3 * lanes] = lane.Diagonal;
        laid[4 * lanes] = lane.StraightLean;
        laid[5 * lanes] = lane.DiagonalLean;
        laid[6 * lanes] = lane.Count;
    }
}

std::int64_t TLanePlan::Stores() const
{
    std::int64_t stores = 0;
    for (const TLaneStart& lane : added_)
        stores += lane.Count;
    return stores;
}

namespace {

// One line planned alone: its walk from one step before its first pixel, as the lane of a plan
// stands, marking each pixel that is not covered. A line's pixels are distinct, so none is marked
// before the walk reads it, and whatever lies before its first uncovered pixel or after its last
// is covered already. The walk starts with a straight step back, with the lean that a straight
// step turns into the first pixel's.
void PlanAlone(const TPixelLine& line, std::int32_t stride, std::uint32_t* covered, TLanePlan& plan)
{
    const TLaneStart start = LaneStartOf(line, stride);
    std::int32_t offset = start.Offset - start.Straight;
    std::int32_t lean = start.Lean - start.StraightLean;
    std::int32_t first = -1;
    std::int32_t last = -1;
    TLaneStart lane = start;
    for (std::int32_t k = 0; k <= start.Count; ++k) {
        const std::int32_t offsetBefore = offset;
        const std::int32_t leanBefore = lean;
        const bool diagonal = lean < 0;
        offset += diagonal ? start.Diagonal : start.Straight;
        lean += diagonal ? start.DiagonalLean : start.StraightLean;
        const auto at = static_cast<std::uint32_t>(offset);
        std::uint32_t& word = covered[at >> 5];
        const std::uint32_t bit = 1u << (at & 31);
        if ((word & bit) == 0) {
            if (first < 0) {
                first = k;
                lane.Offset = offsetBefore;
                lane.Lean = leanBefore;
            }
            last = k;
            word |= bit;
        }
    }
    if (first < 0)
        return;
    lane.Count = last - first + 1;
    plan.Add(lane);
}

#if defined(__x86_64__)
// The lines walked side by side in groups of the set's lanes: sorted by their steps, so that a
// group's lines end together, and the groups planned nearly in the order of the lines given, each
// where its middle line stands, which keeps what a line leaves out near what the line order alone
// would (over the default mesh 34,274 stores a pass with sixteen lanes and 34,229 with eight,
// against 34,218; the groups in the order of their steps store 34,854 with sixteen). The lines
// that do not fill a group, the shortest, are planned alone first.
void PlanInGroups(std::span<const TPixelLine> lines, std::int32_t stride, TLaneSet set, TLanePlan& plan,
                  TPlanScratch& scratch)
{
    const auto lanes = static_cast<std::size_t>(LaneCount(set));
    std::int32_t longest = 0;
    for (const TPixelLine& line : lines)
        longest = std::max(longest, StepsOf(line));
    std::vector<std::uint32_t>& starts = scratch.Starts;
    starts.assign(static_cast<std::size_t>(longest) + 1, 0);
    for (const TPixelLine& line : lines)
        ++starts[static_cast<std::size_t>(StepsOf(line))];
    CountsToStarts(starts);
    std::vector<std::uint32_t>& bySteps = scratch.BySteps;
    bySteps.resize(lines.size());
    for (std::size_t k = 0; k < lines.size(); ++k)
        bySteps[starts[static_cast<std::size_t>(StepsOf(lines[k]))]++] = static_cast<std::uint32_t>(k);

    const std::size_t single = lines.size() % lanes;
    const std::size_t groups = lines.size() / lanes;
    for (std::size_t k = 0; k < single; ++k)
        PlanAlone(lines[bySteps[k]], stride, scratch.Covered.data(), plan);
    // The groups by their middle lines' numbers, a bucket for each group's worth of numbers.
    starts.assign(lines.size() / lanes + 1, 0);
    const auto bucketOf = [&](std::size_t group) { return bySteps[single + group * lanes + lanes / 2] / lanes; };
    for (std::size_t group = 0; group < groups; ++group)
        ++starts[bucketOf(group)];
    CountsToStarts(starts);
    scratch.Groups.resize(groups);
    for (std::size_t group = 0; group < groups; ++group)
        scratch.Groups[starts[bucketOf(group)]++] = static_cast<std::uint32_t>(single + group * lanes);
    const auto spareWord = static_cast<std::uint32_t>(scratch.Covered.size() - 1);
    (set == TLaneSet::Avx512 ? PlanGroupsAvx512 : PlanGroupsAvx2)(lines.data(), bySteps.data(), scratch.Groups.data(),
                                                                  groups, stride, scratch.Covered.data(), spareWord,
                                                                  plan);
}
#endif

} // namespace

void PlanEachPixelOnce(std::span<const TPixelLine> lines, std::int32_t stride, std::size_t bytes, TLaneSet set,
                       TLanePlan& plan, TPlanScratch& scratch)
{
    scratch.Covered.assign(bytes / 32 + 2, 0);
    plan.Clear();
#if defined(__x86_64__)
    // The lanes gather a line's coordinates at four times its number, in a 32-bit index.
    constexpr std::size_t MostLinesInLanes = std::size_t{1} << 28;
    if (set != TLaneSet::Scalar && lines.size() <= MostLinesInLanes)
        PlanInGroups(lines, stride, set, plan, scratch);
    else
#endif
        for (const TPixelLine& line : lines)
            PlanAlone(line, stride, scratch.Covered.data(), plan);
    plan.Lay(set);
}

void DrawPlan(std::uint8_t* pixels, const TLanePlan& plan, std::uint8_t color)
{
    for (const TLaneStart& lane : plan.Alone())
        StepAlone(pixels, lane.Offset, lane.Lean, lane.Straight, lane.Diagonal, lane.StraightLean, lane.DiagonalLean,
                  lane.Count, color);
#if defined(__x86_64__)
    if (plan.GroupCount() == 0)
        return;
    if (plan.Set() == TLaneSet::Avx512)
        DrawPlannedGroupsAvx512(pixels, plan.Groups(), plan.GroupCount(), color);
    else if (plan.Set() == TLaneSet::Avx2)
        DrawPlannedGroupsAvx2(pixels, plan.Groups(), plan.GroupCount(), color);
#endif
}

std::span<const TPixelLine> TLinesBySteps::BySteps()
{
    // starts_[s] counts the lines of s steps, then becomes where the next of them goes.
    starts_.assign(static_cast<std::size_t>(longest_) + 1, 0);
    for (const std::int32_t steps : steps_)
        ++starts_[static_cast<std::size_t>(steps)];
    CountsToStarts(starts_);
    sorted_.resize(added_.size());
    for (std::size_t k = 0; k < added_.size(); ++k)
        sorted_[starts_[static_cast<std::size_t>(steps_[k])]++] = added_[k];
    return sorted_;
}

} // namespace fastlanes

} // namespace varnel
