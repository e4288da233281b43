#include "measure/Sweep.h"

#include "render/PassTimes.h"
#include "render/SweepLines.h"
#include "runtime/DecimalText.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace varnel {

namespace {

// A batch: the first Lines of a length's lines, drawn Repeats times over.
struct TBatch {
    std::size_t Lines = 1;
    std::int64_t Repeats = 1;

    std::int64_t Count() const { return static_cast<std::int64_t>(Lines) * Repeats; }
};

using TClock = std::function<std::int64_t()>;

std::int64_t SteadyNowNs()
{
    return Nanoseconds(TPassClock::now().time_since_epoch());
}

std::int64_t TimeBatch(const TClock& now, const TLineWay& way, std::span<const TPixelLine> lines,
                       const TBatch& batch)
{
    const std::span<const TPixelLine> drawn = lines.first(batch.Lines);
    const std::int64_t start = now();
    for (std::int64_t repeat = 0; repeat < batch.Repeats; ++repeat)
        way.Draw(drawn);
    return now() - start;
}

// Doubles the batch, first its lines and then its repeats, until it takes long enough. Each
// size is timed twice and the shorter time taken: a first draw that pays for a cold cache or
// a moment off the processor would otherwise stop the doubling early.
TBatch SizeBatch(const TClock& now, const TLineWay& way, std::span<const TPixelLine> lines, double shortestNs)
{
    constexpr std::int64_t MostLines = std::int64_t{1} << 24;
    const auto shorterOfTwo = [&](const TBatch& batch) {
        return static_cast<double>(std::min(TimeBatch(now, way, lines, batch), TimeBatch(now, way, lines, batch)));
    };
    TBatch batch;
    while (shorterOfTwo(batch) < shortestNs && batch.Count() < MostLines) {
        if (batch.Lines * 2 <= lines.size())
            batch.Lines *= 2;
        else
            batch.Repeats *= 2;
    }
    return batch;
}

} // namespace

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
        lines.push_back(SweepLines(length, options.LinesPerLength, 20261215 + static_cast<std::uint64_t>(length)));

    std::array<std::vector<TBatch>, WayCount> batches;
    for (TMeasuredWay way : plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        sweep.Libraries[IndexOf(way)] = ways[IndexOf(way)].Library;
        timed.BatchNs.resize(lines.size());
        for (const std::vector<TPixelLine>& ofLength : lines) {
            batches[IndexOf(way)].push_back(SizeBatch(now, ways[IndexOf(way)], ofLength, options.ShortestBatchNs));
            timed.LinesPerBatch.push_back(batches[IndexOf(way)].back().Count());
        }
    }

    const int rounds = plan.Warmup + plan.Runs;
    for (int round = 0; round < rounds; ++round) {
        if (options.Progress)
            options.Progress(round + 1, rounds);
        for (std::size_t length = 0; length < lines.size(); ++length)
            for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
                const TMeasuredWay way = plan.Ways[(static_cast<std::size_t>(round) + position) % plan.Ways.size()];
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

// The way's spreads as a warning names them: "Scan Lines 10.0 % at 64 px", or nothing where
// none exceeds BusySpreadPercent.
std::string WorstSpread(TMeasuredWay way, const TSweepWaySummary& summary, const std::vector<int>& lengths)
{
    double worst = 0.0;
    std::size_t worstLength = 0;
    for (std::size_t length = 0; length < summary.MadPercent.size(); ++length)
        if (summary.MadPercent[length] > worst) {
            worst = summary.MadPercent[length];
            worstLength = length;
        }
    if (worst <= BusySpreadPercent)
        return {};
    return std::string(WayName(way)) + " " + FixedText(worst, 1) + " % at " + std::to_string(lengths[worstLength]) +
           " px";
}

} // namespace

TSweepSummary Summarize(const TSweep& sweep)
{
    TSweepSummary summary;
    std::string spread;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepSamples samples = sweep.SamplesOf(way);
        TSweepWaySummary& of = summary.Ways[IndexOf(way)].emplace();
        of.Fit = FitCallAndPixelCost(samples);
        for (const std::vector<double>& times : samples.NsPerLine)
            of.MadPercent.push_back(MadPercent(times));
        if (const std::string worst = WorstSpread(way, of, sweep.Lengths); !worst.empty())
            spread += (spread.empty() ? "" : ", ") + worst;
    }
    if (!spread.empty())
        summary.Warnings = {"the machine was busy: the batch times spread by more than " +
                                FixedText(BusySpreadPercent, 0) + " %: " + spread,
                            QuieterMachineAdvice(sweep.Plan.Runs)};
    return summary;
}

} // namespace varnel
