#include "measure/Rounds.h"

namespace varnel {

namespace {

bool IsFloor(TMeasuredWay way)
{
    return way == TMeasuredWay::RawFloor || way == TMeasuredWay::PainterFloor;
}

// The round's order: the ways of the first round, rotated by the round's index.
TMeasuredWay WayAt(int round, std::size_t position)
{
    return MeasuredWays[(static_cast<std::size_t>(round) + position) % MeasuredWayCount];
}

std::optional<TSample> Run(const TTimedWays& ways, TMeasuredWay way)
{
    return ways[static_cast<std::size_t>(way)]();
}

} // namespace

TRoundsResult RunRounds(const TMeasurementPlan& plan, const TTimedWays& ways, const TRoundsOptions& options)
{
    TRoundsResult result;
    const int rounds = plan.Warmup + plan.Runs;
    bool scanAfterCanvas = true;
    for (int round = 0; round < rounds; ++round) {
        if (options.Progress)
            options.Progress(round + 1, rounds);
        for (std::size_t position = 0; position < MeasuredWayCount; ++position) {
            const TMeasuredWay way = WayAt(round, position);
            if (IsFloor(way) && (!options.Floors || result.Failed))
                continue;
            const std::optional<TSample> sample = Run(ways, way);
            if (!IsFloor(way))
                scanAfterCanvas = way == TMeasuredWay::ScanLines;
            if (!sample) {
                result.Failed = true;
                if (options.StopAtError)
                    return result;
                continue;
            }
            if (round >= plan.Warmup) {
                result.SamplesNs[static_cast<std::size_t>(way)].push_back(sample->WallNs);
                result.CpuNs[static_cast<std::size_t>(way)].push_back(sample->CpuNs);
            }
        }
    }
    if (!scanAfterCanvas && !result.Failed)
        Run(ways, TMeasuredWay::ScanLines);
    return result;
}

} // namespace varnel
