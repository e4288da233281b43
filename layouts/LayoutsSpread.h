#pragma once

// How much of a figure is layout: plain measured runs (`varnel --bench --runs N --json`) of
// several layouts of one source, and for each way the spread of its median across the layouts.
// Each layout's figure is the median of its runs' medians (several runs of a layout, taken in
// turn with the others', keep the machine's drift out of the spread); nothing is measured here.

#include "findings/Measurement.h"
#include "stats/Layouts.h"

#include <string>
#include <variant>
#include <vector>

namespace varnel {

struct TWayOverLayouts {
    TMeasuredWay Way = TMeasuredWay::ScanLines;
    // The geometric mean of the layouts' medians, the lowest and the highest, in ns.
    double MedianNs = 0.0;
    double LowestNs = 0.0;
    double HighestNs = 0.0;
    // About 95 % of the layouts of this source time the way within ± this of MedianNs, in per
    // cent (stats/Layouts.h, over each layout's median against MedianNs).
    double LayoutSpreadPercent = 0.0;
};

struct TSpreadOverLayouts {
    std::string SourceVersion;
    std::vector<long> Seeds; // in the order of their first run
    int Runs = 0;
    // The ways that every run timed, in the order of the table.
    std::vector<TWayOverLayouts> Ways;
};

// The spread of `runs`, each a measured run of one layout (its version names the seed), at
// least three layouts of one source; the reason where they make none: a run of an ordinary
// build, runs of two sources, fewer than three layouts, no way that every run timed.
std::variant<TSpreadOverLayouts, std::string> SpreadOverLayouts(const std::vector<TMeasurement>& runs);

// "Scan Lines     2.61 ms   2.55 ms .. 2.70 ms   ±2.4 %", a line a way under its header.
std::string FormatSpreadOverLayouts(const TSpreadOverLayouts& spread);

} // namespace varnel
