/*
 * Times batches of equally long lines for each way of a plan. RunSweep first builds the lines of
 * every length, then lets SizeBatch find how large each way's batch must be, and only then runs
 * the rounds with those sizes fixed, so that the times of one way and length can be compared.
 * TimeBatch does the timing in both phases. A way that throws TWayFailed in either phase is
 * dropped and its results are emptied at the end.
 */
#include "measure/Sweep.h"

#include "measure/Rounds.h"

#include "render/PassTimes.h"
#include "render/SweepLines.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

namespace {

using TClock = std::function<std::int64_t()>;

std::int64_t SteadyNowNs()
{
    return Nanoseconds(TPassClock::now().time_since_epoch());
}

std::int64_t TimeBatch(const TClock& now, const TLineWay& way, int length, std::span<const TPixelLine> lines,
                       const TBatch& batch)
{
    // Such a way is given only the length and the batch size; the clock, the lines and Prepare are
    // not used for it here.
    if (way.TimeElsewhere)
        return way.TimeElsewhere(length, batch);
    // Needs batch.Lines to be no more than the lines at hand, a limit that SizeBatch keeps to when
    // it doubles them.
    const std::span<const TPixelLine> drawn = lines.first(batch.Lines);
    if (way.Prepare)
        way.Prepare(drawn);
    const std::int64_t start = now();
    for (std::int64_t repeat = 0; repeat < batch.Repeats; ++repeat)
        way.Draw(drawn);
    return now() - start;
}

} // namespace

std::vector<TPixelLine> LinesOfLength(int length, int count)
{
    // The seed is a constant plus the length, so the same arguments always ask for the same lines,
    // while each length has a seed of its own.
    return SweepLines(length, count, 20261215 + static_cast<std::uint64_t>(length));
}

// Each size is timed twice and the shorter time taken: a first draw that pays for a cold cache
// or a moment off the processor would otherwise stop the doubling early.
TBatch SizeBatch(const std::function<std::int64_t(const TBatch&)>& time, std::size_t lines, double shortestNs)
{
    // Bounds the doubling where the measured time hardly grows, which could otherwise go on
    // without end.
    constexpr std::int64_t MostLines = std::int64_t{1} << 24;
    const auto shorterOfTwo = [&](const TBatch& batch) { return static_cast<double>(std::min(time(batch), time(batch))); };
    TBatch batch;
    while (shorterOfTwo(batch) < shortestNs && batch.Count() < MostLines) {
        // With 2,048 lines at hand, a batch of 1,024 grows to 2,048; the next doubling would need
        // 4,096, so from there the repeats double instead.
        if (batch.Lines * 2 <= lines)
            batch.Lines *= 2;
        else
            batch.Repeats *= 2;
    }
    return batch;
}

TSweep RunSweep(const TMeasurementPlan& plan, const TOrigin& origin, const TLineWays& ways,
                const TSweepOptions& options)
{
    if (options.Lengths.empty() || options.LinesPerLength < 1)
        throw std::invalid_argument("a sweep of no lines");
    const TClock now = options.NowNs ? options.NowNs : TClock(SteadyNowNs);
    TSweep sweep;
    sweep.Plan = plan;
    sweep.Origin = origin;
    sweep.Lengths = options.Lengths;
    std::vector<std::vector<TPixelLine>> lines;
    for (int length : options.Lengths)
        lines.push_back(LinesOfLength(length, options.LinesPerLength));

    std::array<std::vector<TBatch>, WayCount> batches;
    // A way that fails is left out from then on; the others go on.
    const auto dropped = [&sweep](TMeasuredWay way) {
        return std::any_of(sweep.Dropped.begin(), sweep.Dropped.end(), [way](const TDroppedWay& d) { return d.Way == way; });
    };
    for (TMeasuredWay way : plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        sweep.Libraries[IndexOf(way)] = ways[IndexOf(way)].Library;
        timed.BatchNs.resize(lines.size());
        try {
            for (std::size_t length = 0; length < lines.size(); ++length) {
                const auto time = [&](const TBatch& batch) {
                    return TimeBatch(now, ways[IndexOf(way)], options.Lengths[length], lines[length], batch);
                };
                // If sizing throws, the way has fewer batches than there are lengths; the dropped
                // check in the rounds keeps the absent ones from being indexed.
                batches[IndexOf(way)].push_back(SizeBatch(time, lines[length].size(), options.ShortestBatchNs));
                timed.LinesPerBatch.push_back(batches[IndexOf(way)].back().Count());
            }
        } catch (const TWayFailed& failed) {
            sweep.Dropped.push_back({way, failed.what()});
        }
    }

    const int rounds = plan.Warmup + plan.Runs;
    for (int round = 0; round < rounds; ++round) {
        if (options.Progress)
            options.Progress(round + 1, rounds);
        // All ways draw one length before the next begins, so the times compared at a length are
        // taken close together.
        for (std::size_t length = 0; length < lines.size(); ++length)
            for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
                const TMeasuredWay way = WayOfRound(plan.Ways, round, position);
                if (dropped(way))
                    continue;
                try {
                    const std::int64_t ns = TimeBatch(now, ways[IndexOf(way)], options.Lengths[length], lines[length],
                                                      batches[IndexOf(way)][length]);
                    if (round >= plan.Warmup)
                        sweep.Ways[IndexOf(way)].BatchNs[length].push_back(ns);
                } catch (const TWayFailed& failed) {
                    sweep.Dropped.push_back({way, failed.what()});
                }
            }
    }
    // Done after the rounds, so a way that failed late loses its earlier times too, and
    // sweep.Plan.Ways names just the ways that have results. The rounds themselves walk the
    // caller's plan, which stays whole, so the rotation does not shift when a way drops out.
    for (const TDroppedWay& failed : sweep.Dropped) {
        std::erase(sweep.Plan.Ways, failed.Way);
        sweep.Ways[IndexOf(failed.Way)] = {};
    }
    sweep.LoadAtEnd = LoadAverageNow();
    return sweep;
}

} // namespace varnel
