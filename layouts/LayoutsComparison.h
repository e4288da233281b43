#pragma once

// A comparison over layouts, gathered from the runs that timed each layout pair in the same
// rounds (`varnel --bench --against`, one run a pair, each written with --json): each way's
// change read across the pairs (stats/Layouts.h), beside what each pair said alone. Nothing is
// measured here, and nothing of a run's own figures is made again.

#include "results/ResultsJson.h"
#include "stats/Layouts.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnel {

// The seed that a layout's version names ("1e46cec+layout.7": 7); none for an ordinary build.
std::optional<long> LayoutSeedOf(std::string_view version);
// The version of the source, without its layout: "1e46cec".
std::string_view SourceVersionOf(std::string_view version);

// One layout pair's run, as its file says it.
struct TLayoutRun {
    std::string File;
    TPairedChanges Changes;
};

struct TLayoutsWay {
    TMeasuredWay Way = TMeasuredWay::ScanLines;
    std::vector<TChange> Pairs; // each run's own, in the order of the runs
    TLayoutsChange OverLayouts;
    // The layouts of this side that drew other pixels than their base's layout.
    std::vector<long> BasePixels;
};

struct TLayoutsComparison {
    std::vector<TLayoutRun> Runs;
    std::vector<long> ThisSeeds;
    std::vector<long> BaseSeeds;
    std::string ThisSource;
    std::string BaseSource;
    TMetric Metric = TMetric::Wall;
    double MarginPercent = DefaultMarginPercent;
    // Whether the spread of layout alone came from the base's layouts timed against each
    // other, or from the pairs themselves.
    bool SpreadOfTheBase = false;
    std::vector<TLayoutsWay> Ways; // in the order of the first run's ways
    std::vector<TChange> RatioPairs;
    TLayoutsChange Ratio;
};

// The runs of the layout pairs, and, where there are any (none, or at least two), runs of
// layouts of the base against each other, whose changes give the spread of layout alone.
// Refused with the reason: fewer than two pairs; a version that names no layout; runs of other
// sources on a side, or of other metrics, margins or ways; a seed used twice on a side; a base
// run whose two sides are not layouts of the base's source.
std::variant<TLayoutsComparison, std::string> CompareOverLayouts(std::vector<TLayoutRun> runs,
                                                                 const std::vector<TLayoutRun>& baseAgainstBase);

} // namespace varnel
