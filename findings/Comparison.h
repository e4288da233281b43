#pragma once

// A run held against an earlier one of the same kind, both in memory: for each way that both
// measured, how much its time changed, with a 95 % interval and a verdict.

#include "findings/Measurement.h"
#include "findings/Origin.h"
#include "findings/SweepSummary.h"
#include "stats/Change.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace varnel {

// `change` as a figure that a busy machine touched reads: a faster or slower is inconclusive,
// another verdict stays as it is.
TChange TouchedByBusy(TChange change, bool busy);

// What a figure is: a way's median time (of a click), or the cost per call or per pixel that
// a sweep fitted.
enum class TQuantity { Median, NsPerCall, NsPerPixel };

// What a figure is taken against, in the same rounds: nothing, the way's floor, or Scan Lines
// (for a peer).
enum class TAgainst { Nothing, Floor, ScanLines };

struct TFigureChange {
    TQuantity Quantity = TQuantity::Median;
    TAgainst Against = TAgainst::Nothing;
    TChange Change;
};

struct TWayComparison {
    TMeasuredWay Way;
    std::vector<TFigureChange> Changes;
    // What the way drew with in the base and now, where the two differ (Fast Lines' lanes on
    // two machines): its changes are then those of other code too.
    std::optional<std::pair<std::string, std::string>> Variants{};
};

struct TComparison {
    // The base as the command line named it, and where it came from.
    std::string BaseFile;
    std::string BaseVersion;
    std::string BaseStartedAt;
    std::vector<TWayComparison> Ways;
    // The scan-to-canvas ratio's change; none for a sweep.
    std::optional<TChange> Ratio;
    // The base ran on another machine (SameMachine): its processor, cores, system, Qt or
    // compiler differ.
    bool BaseMachine = false;
    // The clock that both runs were read by.
    TMetric Metric = TMetric::Wall;
};

// What is read off a base of a measured run of `plan` over `pass`, or why it cannot be
// compared, in a sentence: another formula, another number of edges a pass, or a figure read
// off it that is not positive and finite. Without a pass (a run-time error that will end the
// clicks too) the edges are not compared.
std::variant<TMeasurementSummary, std::string> MeasurementBaseSummary(const TMeasurement& base,
                                                                      const TMeasurementPlan& plan,
                                                                      const std::optional<TPassSize>& pass);

// What is read off a base of a sweep of `lengths`, or why it cannot be compared: other
// lengths, or a time per line or a fit read off it that is not finite.
std::variant<TSweepSummary, std::string> SweepBaseSummary(const TSweep& base, const std::vector<int>& lengths);

// Each way in both, in the order of the later run: its median, and its ratio to its reference
// (its floor, or Scan Lines for a peer) where both measured that; then the scan-to-canvas
// ratio. A ratio's resamples draw the rounds of each run with both samples of a round together.
// A verdict of faster or slower reads Inconclusive where either run's summary names a way of
// the figure as busy (for the scan-to-canvas ratio also where it names the ratio's interval).
TComparison CompareMeasurements(const TMeasurement& base, const TMeasurementSummary& baseSummary,
                                const std::string& baseFile, const TMeasurement& now,
                                const TMeasurementSummary& nowSummary);

// Each way in both: the change of its cost per call and of its cost per pixel, then of each
// over its reference's where both sweeps drew that too, replicate by replicate of the fits'
// bootstraps. A figure at or below zero, or one whose change is not finite, has no change in
// per cent, and is left out. Busy ways make verdicts Inconclusive as for a measured run.
TComparison CompareSweeps(const TSweep& base, const TSweepSummary& baseSummary, const std::string& baseFile,
                          const TSweep& now, const TSweepSummary& nowSummary);

} // namespace varnel
