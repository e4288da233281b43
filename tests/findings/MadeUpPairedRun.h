#pragma once

// A run of two builds made up pair by pair, for the tests of what is read off it: this build's
// time of each pair is a given ratio times the base's.

#include "findings/PairedRun.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace varnel::testing {

// This build's time of a pair over the base's: of a way, in a process, at a pair of it.
using TPairRatio = std::function<double(TMeasuredWay, int, int)>;

// A run of `ways` over `processes` processes of `pairs` pairs each, the base taking 1 ms a pair
// (100 ms for Canvas.Lines) and this build `ratio` times that; with a budget where one is given.
inline TPairedRun MadeUpPairedRun(const std::vector<TMeasuredWay>& ways, int processes, int pairs,
                                  const TPairRatio& ratio, std::optional<double> budget = std::nullopt)
{
    TPairedRun run;
    run.Plan = TMeasurementPlan{"x", processes * pairs, 0, ways};
    run.Schedule = TPairedSchedule{budget, processes, processes};
    run.Processes = processes;
    run.Seconds = 3.0 * processes;
    run.Pass = TPassSize{7320, 49212, 7320};
    for (TMeasuredWay way : ways) {
        const auto base = static_cast<std::int64_t>(way == TMeasuredWay::CanvasLines ? 1e8 : 1e6);
        for (int process = 0; process < processes; ++process)
            for (int pair = 0; pair < pairs; ++pair) {
                const auto ns = static_cast<std::int64_t>(static_cast<double>(base) * ratio(way, process, pair));
                run.Samples[IndexOf(way)].push_back(TPairedSample{process, pair, {ns, ns}, {base, base},
                                                                  pair % 2 == 0 ? TBuildSide::This : TBuildSide::Base});
            }
        run.SamePicture[IndexOf(way)] = true;
    }
    return run;
}

// A uniform draw in [-1, 1), the same on every standard library.
inline double UniformDraw(std::mt19937_64& generator)
{
    return static_cast<double>(generator() >> 11) * 0x1.0p-52 - 1.0;
}

} // namespace varnel::testing
