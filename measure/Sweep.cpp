#include "measure/Sweep.h"

#include "measure/Statistics.h"
#include "render/PassTimes.h"
#include "render/SweepLines.h"
#include "runtime/DecimalText.h"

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

std::int64_t TimeBatch(const TLineWay& way, std::span<const TPixelLine> lines, const TBatch& batch)
{
    const std::span<const TPixelLine> drawn = lines.first(batch.Lines);
    const TPassClock::time_point start = TPassClock::now();
    for (std::int64_t repeat = 0; repeat < batch.Repeats; ++repeat)
        way(drawn);
    return Nanoseconds(TPassClock::now() - start);
}

// Doubles the batch, first its lines and then its repeats, until it takes long enough. Each
// size is timed twice and the shorter time taken: a first draw that pays for a cold cache or
// a moment off the processor would otherwise stop the doubling early.
TBatch SizeBatch(const TLineWay& way, std::span<const TPixelLine> lines, double shortestNs)
{
    constexpr std::int64_t MostLines = std::int64_t{1} << 24;
    const auto shorterOfTwo = [&](const TBatch& batch) {
        return static_cast<double>(std::min(TimeBatch(way, lines, batch), TimeBatch(way, lines, batch)));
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

TSweep RunSweep(const TMeasurementPlan& plan, const TLineWays& ways, const TSweepOptions& options)
{
    if (options.Lengths.empty() || options.LinesPerLength < 1)
        throw std::invalid_argument("a sweep of no lines");
    TSweep sweep;
    sweep.Plan = plan;
    sweep.Lengths = options.Lengths;
    std::vector<std::vector<TPixelLine>> lines;
    for (int length : options.Lengths)
        lines.push_back(SweepLines(length, options.LinesPerLength, 20261215 + static_cast<std::uint64_t>(length)));

    std::array<std::vector<TBatch>, WayCount> batches;
    for (TMeasuredWay way : plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        timed.BatchNs.resize(lines.size());
        for (const std::vector<TPixelLine>& ofLength : lines) {
            batches[IndexOf(way)].push_back(SizeBatch(ways[IndexOf(way)], ofLength, options.ShortestBatchNs));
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
                const std::int64_t ns = TimeBatch(ways[IndexOf(way)], lines[length], batches[IndexOf(way)][length]);
                if (round >= plan.Warmup)
                    sweep.Ways[IndexOf(way)].BatchNs[length].push_back(ns);
            }
    }
    return sweep;
}

std::array<std::optional<TLinearFit>, WayCount> FitSweep(const TSweep& sweep)
{
    std::array<std::optional<TLinearFit>, WayCount> fits;
    for (TMeasuredWay way : sweep.Plan.Ways)
        fits[IndexOf(way)] = FitCallAndPixelCost(sweep.SamplesOf(way));
    return fits;
}

std::vector<std::string> SweepWarnings(const TSweep& sweep)
{
    std::string spread;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const std::vector<std::vector<double>> times = sweep.Ways[IndexOf(way)].NsPerLine();
        double worst = 0.0;
        std::size_t worstLength = 0;
        for (std::size_t length = 0; length < times.size(); ++length)
            if (const double mad = MadPercent(times[length]); mad > worst) {
                worst = mad;
                worstLength = length;
            }
        if (worst > BusySpreadPercent)
            spread += (spread.empty() ? "" : ", ") + std::string(WayName(way)) + " " + FixedText(worst, 1) + " % at " +
                      std::to_string(sweep.Lengths[worstLength]) + " px";
    }
    if (spread.empty())
        return {};
    return {"the machine was busy: the batch times spread by more than " + FixedText(BusySpreadPercent, 0) +
                " %: " + spread,
            QuieterMachineAdvice(sweep.Plan.Runs)};
}

} // namespace varnel
