#include "stats/Paired.h"

#include "stats/Fit.h"
#include "stats/Sequential.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace varnel {

namespace {

// The share of the processes' figures trimmed from each end: a process that ran a few per cent
// apart for reasons of its own (where its memory landed) moves the change no more than any
// other.
constexpr double TrimmedShare = 0.2;
// The share of Tukey and McLaughlin's h - 1 degrees of freedom that the interval takes: looked at
// after every process, with the spread estimated anew at each look, h - 1 calls an unchanged
// build in about 6 % of runs at some counts of processes; this share keeps every count from 4 to
// 40 within the 5 % (tests/findings/RepeatedLooksTest.cpp simulates them). The early looks pay
// for it: with few processes and the little that they spend, they decide only a large change.
constexpr double TrimmedDegreesShare = 0.7;

double Percent(double logRatio)
{
    // expm1 keeps the digits of a small change that exp(x) - 1 would lose to cancellation; a log
    // ratio of 0.0953 gives about 10 %.
    return 100.0 * std::expm1(logRatio);
}

// Every length of both builds must hold the processes and rounds of the first.
void CheckSweep(const TPairedSweep& sweep)
{
    const std::size_t lengths = sweep.Pixels.size();
    if (sweep.ThisNsPerLine.size() != lengths || sweep.BaseNsPerLine.size() != lengths)
        throw std::invalid_argument("a paired sweep needs one list of processes per pixel count in each build");
    if (lengths == 0 || sweep.ThisNsPerLine.front().empty())
        throw std::invalid_argument("a paired sweep needs a process");
    std::vector<std::size_t> roundCounts;
    for (const std::vector<double>& rounds : sweep.ThisNsPerLine.front())
        roundCounts.push_back(rounds.size());
    for (const auto* build : {&sweep.ThisNsPerLine, &sweep.BaseNsPerLine}) {
        for (const std::vector<std::vector<double>>& processes : *build) {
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
}

// A figure near 0 in some process: no ratio to it means anything.
TChange NoFigure(double marginPercent)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    return TChange{std::numeric_limits<double>::quiet_NaN(), -infinity, infinity, TVerdict::Undecided,
                   TUndecided::Wide, marginPercent};
}

} // namespace

TProcessFigures ProcessMedians(const TPairedLogs& logs)
{
    TProcessFigures figures;
    // An empty process still takes a slot, so that index p means the same process in every list
    // that Difference combines.
    for (const std::vector<double>& process : logs)
        figures.push_back(process.empty() ? std::nullopt : std::optional<double>(Median(process)));
    return figures;
}

TProcessFigures Difference(const TProcessFigures& a, const TProcessFigures& b)
{
    TProcessFigures difference(std::min(a.size(), b.size()));
    for (std::size_t process = 0; process < difference.size(); ++process)
        if (a[process] && b[process])
            difference[process] = *a[process] - *b[process];
    return difference;
}

std::optional<TTrimmedMean> ProcessesTrimmedMean(const TProcessFigures& figures)
{
    std::vector<double> values;
    for (const std::optional<double>& figure : figures)
        if (figure) {
            if (!std::isfinite(*figure))
                throw std::invalid_argument("a process's figure that is not finite");
            values.push_back(*figure);
        }
    if (values.empty())
        return std::nullopt;
    if (values.size() < 2)
        return TTrimmedMean{values.front(), 0.0, 1.0};
    std::sort(values.begin(), values.end());
    return FractionalTrimmedMean(values, TrimmedShare);
}

TChange ChangeOverProcesses(const TProcessFigures& figures, std::size_t pairs, double boundary, double marginPercent)
{
    if (!(boundary > 0.0))
        throw std::invalid_argument("an interval needs a boundary above 0");
    const std::optional<TTrimmedMean> trimmed = ProcessesTrimmedMean(figures);
    if (!trimmed)
        throw std::invalid_argument("a change needs a process's figure");
    const auto processes = std::count_if(figures.begin(), figures.end(), [](const auto& figure) { return figure.has_value(); });
    if (pairs < 2 || processes < 2)
        return UndecidedChange(
            TChange{Percent(trimmed->Mean), 0.0, 0.0, TVerdict::Undecided, TUndecided::Wide, marginPercent},
            pairs < 2 ? TUndecided::OneRound : TUndecided::OneProcess);
    // Never fewer than the one degree of freedom of two values, which two processes trim nothing of.
    const double degrees = std::max(1.0, TrimmedDegreesShare * (trimmed->Kept - 1.0));
    const double halfWidth = TMultiplier(boundary, degrees) * trimmed->StandardError;
    return ChangeWithVerdict(Percent(trimmed->Mean), Percent(trimmed->Mean - halfWidth),
                             Percent(trimmed->Mean + halfWidth), marginPercent);
}

TChange PairedChange(const TPairedLogs& logs, double boundary, double marginPercent)
{
    std::size_t pairs = 0;
    for (const std::vector<double>& process : logs) {
        // Each log is checked here because a median can hide a bad one: 0, 0 and infinity have the
        // finite median 0, which the later check of the figures would accept.
        for (double log : process)
            if (!std::isfinite(log))
                throw std::invalid_argument("a log ratio that is not finite");
        pairs += process.size();
    }
    return ChangeOverProcesses(ProcessMedians(logs), pairs, boundary, marginPercent);
}

TPairedFitChange PairedFitChange(const TPairedSweep& sweep, double boundary, double marginPercent)
{
    CheckSweep(sweep);
    const std::size_t lengths = sweep.Pixels.size();
    const std::size_t processes = sweep.ThisNsPerLine.front().size();
    TProcessFigures calls(processes);
    TProcessFigures pixels(processes);
    bool callsHold = true;
    bool pixelsHold = true;
    std::size_t rounds = 0;
    for (std::size_t process = 0; process < processes; ++process) {
        std::vector<double> ours(lengths);
        std::vector<double> theirs(lengths);
        for (std::size_t length = 0; length < lengths; ++length) {
            ours[length] = Median(sweep.ThisNsPerLine[length][process]);
            theirs[length] = Median(sweep.BaseNsPerLine[length][process]);
        }
        rounds += sweep.ThisNsPerLine.front()[process].size();
        const TFittedLine thisLine = FitLineThroughMedians(sweep.Pixels, ours);
        const TFittedLine otherLine = FitLineThroughMedians(sweep.Pixels, theirs);
        callsHold = callsHold && thisLine.Intercept > 0.0 && otherLine.Intercept > 0.0;
        pixelsHold = pixelsHold && thisLine.Slope > 0.0 && otherLine.Slope > 0.0;
        if (callsHold)
            calls[process] = std::log(thisLine.Intercept / otherLine.Intercept);
        if (pixelsHold)
            pixels[process] = std::log(thisLine.Slope / otherLine.Slope);
    }
    TPairedFitChange change;
    change.NsPerCall = callsHold ? ChangeOverProcesses(calls, rounds, boundary, marginPercent) : NoFigure(marginPercent);
    change.NsPerPixel =
        pixelsHold ? ChangeOverProcesses(pixels, rounds, boundary, marginPercent) : NoFigure(marginPercent);
    return change;
}

} // namespace varnel
