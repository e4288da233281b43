/*
 * Takes a plan through its timed rounds and then, outside the timing, draws one picture of each
 * way left to compare it with that of Scan Lines. A failed run, or one asked for neither
 * measurement nor pictures, returns after the rounds; an incomplete mesh returns with Failure set.
 * Ways that fail while drawing their picture join those dropped in the rounds.
 */
#include "measure/MeasuredRun.h"

#include "measure/Machine.h"

#include <utility>
#include <vector>

namespace varnel {

TMeasuredRunOutcome RunMeasured(const TMeasurementPlan& plan, const TOrigin& origin, TWaysUnderTest& ways,
                                const TMeasuredRunOptions& options)
{
    TTimedWays timed;
    for (TMeasuredWay way : plan.Ways)
        timed[IndexOf(way)] = [&ways, way] { return ways.Time(way); };
    TRoundsResult rounds = RunRounds(plan, timed, options.Rounds);
    // Taken before the pictures are drawn, so that their work does not count in the load at the
    // end of the rounds.
    const std::optional<TLoadAverage> loadAtEnd = LoadAverageNow();

    TMeasuredRunOutcome run;
    run.Completed = !rounds.Failed;
    run.Dropped = rounds.Dropped;
    // What is measured is what ran to the end: the ways left.
    std::vector<TMeasuredWay> left = rounds.WaysLeft(plan.Ways);
    if (!run.Completed || !(options.Measure || options.Pictures))
        return run;
    const TPassSize pass = ways.Pass();
    if (pass.Edges < pass.FullEdges) {
        // The times of a few edges of another mesh say nothing of this formula.
        run.Failure = "nothing was measured: the formula's message left the mesh incomplete (" +
                      std::to_string(pass.Edges) + " of " + std::to_string(pass.FullEdges) + " edges)";
        return run;
    }
    std::array<TPixelMask, WayCount> pictures;
    // Walks a copy, since a way that fails is erased from left inside the loop.
    for (TMeasuredWay way : std::vector<TMeasuredWay>(left)) {
        try {
            pictures[IndexOf(way)] = ways.OnePass(way);
        } catch (const TWayFailed& failed) {
            run.Dropped.push_back({way, failed.what()});
            std::erase(left, way);
        }
    }
    for (TMeasuredWay way : left)
        run.Pixels[IndexOf(way)] = Agreement(pictures[IndexOf(way)], pictures[IndexOf(TMeasuredWay::ScanLines)]);
    if (options.Measure) {
        TMeasurement measurement;
        measurement.Plan = plan;
        // The plan kept with the measurement names only the ways that got through both rounds and
        // pictures, and CompareMeasurements goes by that list.
        measurement.Plan.Ways = left;
        measurement.Origin = origin;
        measurement.Pass = pass;
        measurement.SamplesNs = std::move(rounds.SamplesNs);
        measurement.CpuNs = std::move(rounds.CpuNs);
        for (TMeasuredWay way : left) {
            measurement.Libraries[IndexOf(way)] = ways.Library(way);
            measurement.Pixels[IndexOf(way)] = run.Pixels[IndexOf(way)];
        }
        measurement.Messages = ways.Messages();
        measurement.LoadAtEnd = loadAtEnd;
        run.Measurement = std::move(measurement);
    }
    // Moved last, because the agreement above still reads the pictures.
    if (options.Pictures)
        run.Pictures = std::move(pictures);
    return run;
}

} // namespace varnel
