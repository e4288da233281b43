/*
 * Times the ways of a plan in interleaved rounds and gathers their wall and CPU times. The
 * caller's functions do the drawing; the rounds decide only which way runs next, whether its
 * sample is kept and when a failure ends the run. One flag, carried across the rounds, remembers
 * which button drew last.
 */
#include "measure/Rounds.h"

namespace varnel {

namespace {

std::optional<TSample> Run(const TTimedWays& ways, TMeasuredWay way)
{
    return ways[IndexOf(way)]();
}

} // namespace

TMeasuredWay WayOfRound(const std::vector<TMeasuredWay>& ways, int round, std::size_t position)
{
    // With three ways, round 1 takes indices 1, 2, 0. An empty list would divide by zero.
    return ways[(static_cast<std::size_t>(round) + position) % ways.size()];
}

TRoundsResult RunRounds(const TMeasurementPlan& plan, const TTimedWays& ways, const TRoundsOptions& options)
{
    TRoundsResult result;
    const int rounds = plan.Warmup + plan.Runs;
    bool scanAfterCanvas = true;
    for (int round = 0; round < rounds; ++round) {
        if (options.Progress)
            options.Progress(round + 1, rounds);
        for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
            const TMeasuredWay way = WayOfRound(plan.Ways, round, position);
            // Failed stays set, so after a failure the later rounds run buttons only.
            if (!IsButton(way) && (options.ButtonsOnly || result.Failed))
                continue;
            const std::optional<TSample> sample = Run(ways, way);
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
    if (!scanAfterCanvas && !result.Failed)
        Run(ways, TMeasuredWay::ScanLines);
    return result;
}

} // namespace varnel
