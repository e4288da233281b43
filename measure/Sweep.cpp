#include "measure/Sweep.h"

#include "measure/Rounds.h"

#include "render/PassTimes.h"
#include "render/SweepLines.h"
#include "runtime/DecimalText.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace varnel {

namespace {

using TClock = std::function<std::int64_t()>;

std::int64_t SteadyNowNs()
{
    return Nanoseconds(TPassClock::now().time_since_epoch());
}

std::int64_t TimeBatch(const TClock& now, const TLineWay& way, std::span<const TPixelLine> lines,
                       const TBatch& batch)
{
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
    return SweepLines(length, count, 20261215 + static_cast<std::uint64_t>(length));
}

// Each size is timed twice and the shorter time taken: a first draw that pays for a cold cache
// or a moment off the processor would otherwise stop the doubling early.
TBatch SizeBatch(const std::function<std::int64_t(const TBatch&)>& time, std::size_t lines, double shortestNs)
{
    constexpr std::int64_t MostLines = std::int64_t{1} << 24;
    const auto shorterOfTwo = [&](const TBatch& batch) { return static_cast<double>(std::min(time(batch), time(batch))); };
    TBatch batch;
    while (shorterOfTwo(batch) < shortestNs && batch.Count() < MostLines) {
        if (batch.Lines * 2 <= lines)
            batch.Lines *= 2;
        else
            batch.Repeats *= 2;
    }
    return batch;
}

std::vector<std::vector<double>> TSweepWay::NsPerLine() const
{
    std::vector<std::vector<double>> times(BatchNs.size());
    for (std::size_t length = 0; length < BatchNs.size(); ++length)
        for (std::int64_t batch : BatchNs[length])
            times[length].push_back(static_cast<double>(batch) / static_cast<double>(LinesPerBatch[length]));
    return times;
}

TSweepSamples TSweep::SamplesOf(TMeasuredWay way) const
{
    TSweepSamples samples;
    samples.Pixels.assign(Lengths.begin(), Lengths.end());
    samples.NsPerLine = Ways[IndexOf(way)].NsPerLine();
    return samples;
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
    for (TMeasuredWay way : plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        sweep.Libraries[IndexOf(way)] = ways[IndexOf(way)].Library;
        timed.BatchNs.resize(lines.size());
        for (const std::vector<TPixelLine>& ofLength : lines) {
            const auto time = [&](const TBatch& batch) { return TimeBatch(now, ways[IndexOf(way)], ofLength, batch); };
            batches[IndexOf(way)].push_back(SizeBatch(time, ofLength.size(), options.ShortestBatchNs));
            timed.LinesPerBatch.push_back(batches[IndexOf(way)].back().Count());
        }
    }

    const int rounds = plan.Warmup + plan.Runs;
    for (int round = 0; round < rounds; ++round) {
        if (options.Progress)
            options.Progress(round + 1, rounds);
        for (std::size_t length = 0; length < lines.size(); ++length)
            for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
                const TMeasuredWay way = WayOfRound(plan.Ways, round, position);
                const std::int64_t ns =
                    TimeBatch(now, ways[IndexOf(way)], lines[length], batches[IndexOf(way)][length]);
                if (round >= plan.Warmup)
                    sweep.Ways[IndexOf(way)].BatchNs[length].push_back(ns);
            }
    }
    sweep.LoadAtEnd = LoadAverageNow();
    return sweep;
}

namespace {

// The length at which `figure` of a way is largest, as a warning names it: "Scan Lines 10.0 %
// at 64 px"; nothing where `named` holds at no length.
template <typename Figure, typename Named, typename Text>
std::string WorstLength(TMeasuredWay way, const std::vector<int>& lengths, Figure&& figure, Named&& named, Text&& text)
{
    std::optional<std::size_t> worst;
    for (std::size_t length = 0; length < lengths.size(); ++length)
        if (named(length) && (!worst || figure(length) > figure(*worst)))
            worst = length;
    if (!worst)
        return {};
    return std::string(WayName(way)) + " " + text(*worst) + " at " + std::to_string(lengths[*worst]) + " px";
}

std::string Listed(std::string list, const std::string& item)
{
    if (item.empty())
        return list;
    return list.empty() ? item : list + ", " + item;
}

} // namespace

TSweepSummary Summarize(const TSweep& sweep)
{
    TSweepSummary summary;
    std::string spread;
    std::string slow;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepSamples samples = sweep.SamplesOf(way);
        TSweepWaySummary& of = summary.Ways[IndexOf(way)].emplace();
        of.Fit = FitCallAndPixelCost(samples);
        for (const std::vector<double>& times : samples.NsPerLine) {
            of.MadPercent.push_back(MadPercent(times));
            of.SlowBatches.push_back(CountAboveMedian(times, SlowFactor));
            of.Noisy.push_back(of.MadPercent.back() > BusySpreadPercent || TooManySlow(of.SlowBatches.back(), times.size()));
        }
        const auto batches = [&samples](std::size_t length) { return samples.NsPerLine[length].size(); };
        const std::string spreadWay = WorstLength(
            way, sweep.Lengths, [&of](std::size_t length) { return of.MadPercent[length]; },
            [&of](std::size_t length) { return of.MadPercent[length] > BusySpreadPercent; },
            [&of](std::size_t length) { return FixedText(of.MadPercent[length], 1) + " %"; });
        const std::string slowWay = WorstLength(
            way, sweep.Lengths,
            [&](std::size_t length) { return static_cast<double>(of.SlowBatches[length]) / static_cast<double>(batches(length)); },
            [&](std::size_t length) { return TooManySlow(of.SlowBatches[length], batches(length)); },
            [&](std::size_t length) {
                return std::to_string(of.SlowBatches[length]) + " of " + std::to_string(batches(length));
            });
        summary.Busy[IndexOf(way)] = !spreadWay.empty() || !slowWay.empty();
        spread = Listed(spread, spreadWay);
        slow = Listed(slow, slowWay);
    }
    if (!spread.empty())
        summary.Warnings.push_back("the machine was busy: the batch times spread by more than " +
                                   FixedText(BusySpreadPercent, 0) + " %: " + spread);
    if (!slow.empty())
        summary.Warnings.push_back("the machine was busy: more than one batch in ten took over " +
                                   FixedText(SlowFactor, 2) + " times the median: " + slow);
    if (!summary.Warnings.empty())
        summary.Warnings.push_back(QuieterMachineAdvice(sweep.Plan.Runs));
    return summary;
}

} // namespace varnel
