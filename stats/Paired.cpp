#include "stats/Paired.h"

#include "stats/Fit.h"
#include "stats/Statistics.h"

#include <cstddef>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

namespace varnel {

namespace {

using TRoundDraws = std::vector<std::pair<std::size_t, std::size_t>>;

double Percent(double ratio)
{
    return 100.0 * (ratio - 1.0);
}

TVerdict VerdictOf(double low, double high)
{
    if (low > 0.0)
        return TVerdict::Slower;
    if (high < 0.0)
        return TVerdict::Faster;
    return TVerdict::NoDifference;
}

// The rounds of one resample as (process, round) pairs: as many processes as there are, drawn
// with replacement, and within each drawn process as many of its rounds as it has. A process
// drawn twice brings its rounds twice, as a second process alike would, which is what makes
// the spread between processes show in the interval.
void DrawRounds(std::mt19937_64& generator, const std::vector<std::size_t>& roundCounts, TRoundDraws& draws)
{
    draws.clear();
    for (std::size_t k = 0; k < roundCounts.size(); ++k) {
        const std::size_t process = DrawIndex(generator, roundCounts.size());
        for (std::size_t r = 0; r < roundCounts[process]; ++r)
            draws.emplace_back(process, DrawIndex(generator, roundCounts[process]));
    }
}

using TProcesses = std::vector<std::vector<double>>;

// A change whose interval draws on one round, or on the rounds of one process, which it then
// resamples, holds none of the spread between rounds or processes: it gets no verdict.
TChange TooFewToDecide(const TChange& change, const std::vector<std::size_t>& roundCounts)
{
    std::size_t rounds = 0;
    for (std::size_t count : roundCounts)
        rounds += count;
    if (rounds < 2)
        return UndecidedChange(change, TUndecided::OneRound);
    if (roundCounts.size() < 2)
        return UndecidedChange(change, TUndecided::OneProcess);
    return change;
}

std::vector<double> AllRounds(const TProcesses& processes)
{
    std::vector<double> values;
    for (const std::vector<double>& rounds : processes)
        values.insert(values.end(), rounds.begin(), rounds.end());
    return values;
}

double DrawnMedian(const TProcesses& processes, const TRoundDraws& draws, std::vector<double>& scratch)
{
    scratch.resize(draws.size());
    for (std::size_t k = 0; k < draws.size(); ++k)
        scratch[k] = processes[draws[k].first][draws[k].second];
    return Median(scratch);
}

// Every length of both builds must hold the processes and rounds of the first, since a draw
// of (process, round) indices serves them all.
std::vector<std::size_t> CheckSweep(const TPairedSweep& sweep)
{
    const std::size_t lengths = sweep.Pixels.size();
    if (sweep.ThisNsPerLine.size() != lengths || sweep.OtherNsPerLine.size() != lengths)
        throw std::invalid_argument("a paired sweep needs one list of processes per pixel count in each build");
    if (lengths == 0 || sweep.ThisNsPerLine.front().empty())
        throw std::invalid_argument("a paired sweep needs a process");
    std::vector<std::size_t> roundCounts;
    for (const std::vector<double>& rounds : sweep.ThisNsPerLine.front())
        roundCounts.push_back(rounds.size());
    for (const auto* build : {&sweep.ThisNsPerLine, &sweep.OtherNsPerLine}) {
        for (const TProcesses& processes : *build) {
            if (processes.size() != roundCounts.size())
                throw std::invalid_argument("a paired sweep needs as many processes at every length of both builds");
            for (std::size_t process = 0; process < processes.size(); ++process) {
                if (processes[process].size() != roundCounts[process])
                    throw std::invalid_argument("a paired sweep needs as many rounds of a process at every length");
                if (!AllPositiveFinite(processes[process]))
                    throw std::invalid_argument("a line time that is not positive and finite, or a process without rounds");
            }
        }
    }
    return roundCounts;
}

// Percent is NaN where this build's figure is not positive: no ratio to it means anything.
TChange FigureChange(double thisFigure, double otherFigure, const std::vector<double>& thisReplicates,
                     const std::vector<double>& otherReplicates)
{
    if (!(thisFigure > 0.0)) {
        constexpr double infinity = std::numeric_limits<double>::infinity();
        return TChange{std::numeric_limits<double>::quiet_NaN(), -infinity, infinity, TVerdict::NoDifference};
    }
    return ReplicateChange(thisFigure, otherFigure, thisReplicates, otherReplicates);
}

} // namespace

TChange PairedChange(const TPairedRatios& ratios, int resamples)
{
    if (ratios.empty())
        throw std::invalid_argument("a paired change needs a process");
    std::vector<std::size_t> roundCounts;
    for (const std::vector<double>& rounds : ratios) {
        if (!AllPositiveFinite(rounds))
            throw std::invalid_argument("a ratio that is not positive and finite, or a process without rounds");
        roundCounts.push_back(rounds.size());
    }
    if (resamples < 1)
        throw std::invalid_argument("a bootstrap needs resamples");
    TRoundDraws draws;
    std::vector<double> scratch;
    const TInterval interval = BootstrapInterval(20260511, resamples, [&](std::mt19937_64& generator) {
        DrawRounds(generator, roundCounts, draws);
        return DrawnMedian(ratios, draws, scratch);
    });
    TChange change;
    change.Percent = Percent(Median(AllRounds(ratios)));
    change.Low95 = Percent(interval.Low);
    change.High95 = Percent(interval.High);
    change.Verdict = VerdictOf(change.Low95, change.High95);
    return TooFewToDecide(change, roundCounts);
}

TPairedFitChange PairedFitChange(const TPairedSweep& sweep, int resamples)
{
    const std::vector<std::size_t> roundCounts = CheckSweep(sweep);
    if (resamples < 1)
        throw std::invalid_argument("a bootstrap needs resamples");
    const std::size_t lengths = sweep.Pixels.size();

    std::vector<double> thisMedians(lengths);
    std::vector<double> otherMedians(lengths);
    for (std::size_t length = 0; length < lengths; ++length) {
        thisMedians[length] = Median(AllRounds(sweep.ThisNsPerLine[length]));
        otherMedians[length] = Median(AllRounds(sweep.OtherNsPerLine[length]));
    }
    const TFittedLine thisLine = FitLineThroughMedians(sweep.Pixels, thisMedians);
    const TFittedLine otherLine = FitLineThroughMedians(sweep.Pixels, otherMedians);

    // One draw of rounds per resample serves every length and both builds: drawn apart, a
    // busy round would enter one build's medians and not the other's, and the interval would
    // hold the busy rounds that the pairing exists to cancel.
    std::mt19937_64 generator(20260512);
    TRoundDraws draws;
    std::vector<double> scratch;
    std::vector<double> thisCalls, thisPixels, otherCalls, otherPixels;
    for (std::vector<double>* replicates : {&thisCalls, &thisPixels, &otherCalls, &otherPixels})
        replicates->reserve(static_cast<std::size_t>(resamples));
    for (int k = 0; k < resamples; ++k) {
        DrawRounds(generator, roundCounts, draws);
        for (std::size_t length = 0; length < lengths; ++length) {
            thisMedians[length] = DrawnMedian(sweep.ThisNsPerLine[length], draws, scratch);
            otherMedians[length] = DrawnMedian(sweep.OtherNsPerLine[length], draws, scratch);
        }
        const TFittedLine thisReplicate = FitLineThroughMedians(sweep.Pixels, thisMedians);
        const TFittedLine otherReplicate = FitLineThroughMedians(sweep.Pixels, otherMedians);
        thisCalls.push_back(thisReplicate.Intercept);
        thisPixels.push_back(thisReplicate.Slope);
        otherCalls.push_back(otherReplicate.Intercept);
        otherPixels.push_back(otherReplicate.Slope);
    }

    TPairedFitChange change;
    change.NsPerCall = TooFewToDecide(FigureChange(thisLine.Intercept, otherLine.Intercept, thisCalls, otherCalls),
                                      roundCounts);
    change.NsPerPixel =
        TooFewToDecide(FigureChange(thisLine.Slope, otherLine.Slope, thisPixels, otherPixels), roundCounts);
    return change;
}

} // namespace varnel
