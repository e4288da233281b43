/*
 * Times the ways of a plan in rotating rounds, warm-up first, and collects the wall and CPU times
 * of the measured rounds. WayOfRound gives the order within a round, and the sweep uses it too.
 * Failure takes two forms: a way that throws TWayFailed is dropped while the others' samples
 * stand, whereas an empty sample marks the whole result as failed.
 */
#include "measure/Rounds.h"

#include <algorithm>

namespace varnel {

namespace {

std::optional<TSample> Run(const TTimedWays& ways, TMeasuredWay way)
{
    return ways[IndexOf(way)]();
}

bool IsDropped(const TRoundsResult& result, TMeasuredWay way)
{
    return std::any_of(result.Dropped.begin(), result.Dropped.end(),
                       [way](const TDroppedWay& dropped) { return dropped.Way == way; });
}

} // namespace

std::vector<TMeasuredWay> TRoundsResult::WaysLeft(const std::vector<TMeasuredWay>& planned) const
{
    std::vector<TMeasuredWay> left;
    for (TMeasuredWay way : planned)
        if (!IsDropped(*this, way))
            left.push_back(way);
    return left;
}

TMeasuredWay WayOfRound(const std::vector<TMeasuredWay>& ways, int round, std::size_t position)
{
    // With three ways, position 2 of round 1 is way (1 + 2) % 3 = 0. `ways` must not be empty, as
    // its size is the divisor.
    return ways[(static_cast<std::size_t>(round) + position) % ways.size()];
}

TRoundsResult RunRounds(const TMeasurementPlan& plan, const TTimedWays& ways, const TRoundsOptions& options)
{
    TRoundsResult result;
    const int rounds = plan.Warmup + plan.Runs;
    // Starts true so that a plan without buttons gets no extra draw at the end.
    bool scanAfterCanvas = true;
    for (int round = 0; round < rounds; ++round) {
        if (options.Progress)
            options.Progress(round + 1, rounds);
        for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
            const TMeasuredWay way = WayOfRound(plan.Ways, round, position);
            if (!IsButton(way) && (options.ButtonsOnly || result.Failed || IsDropped(result, way)))
                continue;
            std::optional<TSample> sample;
            try {
                sample = Run(ways, way);
            } catch (const TWayFailed& failed) {
                result.Dropped.push_back({way, failed.what()});
                result.SamplesNs[IndexOf(way)].clear();
                result.CpuNs[IndexOf(way)].clear();
                continue;
            }
            // Noted before the sample is checked, since a button that ended in an error was still
            // the last to run.
            if (IsButton(way))
                scanAfterCanvas = way == TMeasuredWay::ScanLines;
            if (!sample) {
                result.Failed = true;
                if (options.StopAtError)
                    return result;
                continue;
            }
            if (round >= plan.Warmup) {
                result.SamplesNs[IndexOf(way)].push_back(sample->WallNs);
                result.CpuNs[IndexOf(way)].push_back(sample->CpuNs);
            }
        }
    }
    // With just the two buttons, an even number of rounds ends on Canvas.Lines: round 0 runs it
    // first, round 1 runs it second.
    if (!scanAfterCanvas && !result.Failed)
        Run(ways, TMeasuredWay::ScanLines);
    return result;
}

} // namespace varnel
