#pragma once

// Why not to trust a run's figures, as data: what each warning is about and the figures that it
// names, as the summaries find them; no summary words them. WarningText words them once for
// standard error, the charts and the JSON alike. It lives here, beside the data, because the
// JSON (results/) and the charts (report/) are libraries side by side over this one, and
// neither may link the other.

#include "findings/Ways.h"
#include "stats/Change.h"

#include <cstddef>
#include <string>
#include <vector>

namespace varnel {

// The two builds of a run against another, this one and the other (the base): here, below the
// paired runs, since a warning may name one of them.
enum class TBuildSide { This, Base };

// Above these the machine is taken to have been busy.
inline constexpr double BusySpreadPercent = 5.0;
inline constexpr double BusyIntervalPercent = 5.0;
// Below this share of its wall time on the processor, a way was kept waiting.
inline constexpr double LeastCpuPercent = 90.0;
// A click shorter than this is below what the clock resolves well.
inline constexpr double ShortestTimedNs = 1000.0;
// A slow minority: more than MostSlowShare of the rounds beyond SlowFactor times the median.
inline constexpr double SlowFactor = 1.25;
inline constexpr double MostSlowShare = 0.1;

// Each kind with the figures that it names.
enum class TWarningKind {
    // Of a measured run's rounds, and of each build's rounds of a run against another build:
    // the ways whose clicks are too short to time, each with its median in nanoseconds;
    TooShort,
    // the ways whose times spread by more than BusySpreadPercent, each with its spread in per cent;
    TimesSpread,
    // the ways with a slow minority of rounds, each with its slow rounds of all;
    SlowRounds,
    // the speed ratio, whose interval reaches further from it than BusyIntervalPercent;
    WideRatio,
    // the ways on the processor for less than LeastCpuPercent of their time, each with its share;
    NotOnProcessor,
    // and what to do: run again, with more runs.
    MoreRuns,

    // Of a run against another build: the way whose pairs spread by more than BusySpreadPercent,
    // with their spread in per cent;
    PairsSpread,
    // the way with a slow minority of pairs, with its far pairs of all;
    FarPairs,
    // the way whose first and last thirds of its processes read apart;
    StateChange,
    // as NotOnProcessor, of one build's rounds;
    NotOnProcessorInBuild,
    // and what to do after a run with a budget: run again, for longer.
    LongerBudget,

    // Of a sweep, each way at its worst length: the ways whose batches spread by more than
    // BusySpreadPercent, each with its spread in per cent;
    BatchesSpread,
    // the ways with a slow minority of batches, each with its slow batches of all.
    SlowBatches,

    // Of a sweep against another build: the way whose pairs of batches spread by more than
    // BusySpreadPercent at some length.
    BatchPairsSpread,
};

// A way that a warning names, with its figures.
struct TWarnedWay {
    TMeasuredWay Way = TMeasuredWay::ScanLines;
    // A time in nanoseconds or a share in per cent, as the kind says.
    double Figure = 0.0;
    // So many (rounds, pairs or batches) of all.
    std::size_t Count = 0;
    std::size_t All = 0;
    // Of a sweep: the length in pixels at which the figure is worst.
    int LengthPixels = 0;

    friend bool operator==(const TWarnedWay&, const TWarnedWay&) = default;
};

struct TWarning {
    TWarningKind Kind = TWarningKind::MoreRuns;
    // In the plan's order. PairsSpread, FarPairs, StateChange and BatchPairsSpread name one.
    std::vector<TWarnedWay> Ways{};
    // WideRatio: how far the ratio's 95 % interval reaches from it, in per cent of it.
    double ReachPercent = 0.0;
    // MoreRuns: the runs to ask for (--runs); LongerBudget: the seconds (--time).
    int Advised = 0;
    // NotOnProcessorInBuild: whose rounds.
    TBuildSide Side{};
    // StateChange: the way's change in the first and in the last third of its processes.
    TChange First{};
    TChange Last{};

    friend bool operator==(const TWarning&, const TWarning&) = default;
};

// The warning as a line of text, without "warning: " or any other prefix.
std::string WarningText(const TWarning& warning);
std::vector<std::string> WarningTexts(const std::vector<TWarning>& warnings);

} // namespace varnel
