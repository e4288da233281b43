#pragma once

// The JSON of a run. Each kind's writer and reader sit together (results/MeasurementJson.cpp,
// SweepJson.cpp, PairedJson.cpp, PairedSweepJson.cpp), every key is spelt once (JsonKeys.h) and
// what files of earlier schemas hold otherwise is read in one place (OldSchemas.h). A
// measured run's file holds where it came from (`schema`, `varnel_version`, `started_at`,
// `command_line`, `machine`), the formula and the counts of one click, every sample of each
// way and what is read off them, the ratio with its interval, the messages and the warnings;
// a sweep's holds where it came from, its warnings and `sweep` {`lengths`, `ways`}; either
// holds `compare` where its run was compared with a base. A way is named by its key (`key`, as
// --ways takes it) and its name in the reports (`name`); a file of ways named by name alone, as
// every file was before keys, is still read. The keys are listed in docs/measuring.md,
// docs/sweep.md and docs/comparing-builds.md.

#include "findings/Results.h"

#include <QByteArray>
#include <QJsonObject>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace varnel {

// The layout of the files this build writes, and the oldest it reads. A file without the key is
// of the layout before the key was added, which is schema 1. Schema 2: every change holds
// `margin_percent` and reads "the same" or "undecided" where schema 1 read "no difference", and
// a run against another build reads its changes from the other build (the base) to this one.
inline constexpr int ResultsSchema = 2;
inline constexpr int OldestResultsSchema = 1;

// The run as one JSON object, indented, UTF-8. An interval end that is not finite (a fitted
// figure near 0) is written as null.
QByteArray MeasurementJson(const TMeasuredResult& result);
QByteArray SweepJson(const TSweepResult& result);
// Two builds measured in the same rounds: where the run came from (this build's), the formula
// and the counts of a click, the plan, `against` {`other`, `other_version`, `this_version`,
// `protocol`, `metric`, `change` (which way a change reads), `margin_percent`,
// `budget_seconds` (null for a fixed run), `seconds`, `processes`, `ways`: [{`name`,
// `this_median_ns`, `other_median_ns`, `pairs`, `processes`, `decided_after_s` (null where no
// look decided it), `pair_spread_percent`, `change_percent`, `low95`, `high95`, `verdict`,
// `margin_percent`, `vs_floor` or `vs_scan_lines` {the same five}, `pixels` {`same_picture`,
// and `same`, `extra`, `missing` where it is false}, `rounds`: [{`process`, `round`, `first`,
// `this_ns`, `this_cpu_ns`, `other_ns`, `other_cpu_ns`}]}], `ratio` {the same five}}, and the
// warnings.
QByteArray PairedJson(const TPairedResult& result);
// A sweep of two builds in the same rounds: where it came from, the plan, `against` {`other`,
// `other_version`, `this_version`, `protocol`, `metric`, `change`, `margin_percent`,
// `budget_seconds`, `seconds`, `processes`, `sweep` {`lengths`, `ways`: [{`name`,
// `lines_per_batch`, `this_ns_per_line`, `other_ns_per_line` (the medians at each length),
// `decided_after_s`, `changes` (at each length: `change_percent`, `low95`, `high95`, `verdict`,
// `margin_percent`), `ns_per_call`, `ns_per_pixel` {the same five}, `batches` (at each length:
// [{`process`, `round`, `first`, `this_ns`, `other_ns`}])}]}}, and the warnings.
QByteArray PairedSweepJson(const TPairedSweepResult& result);

// Why a file cannot be read as a run of Varnel's, in a sentence.
struct TUnreadable {
    std::string Reason;
};

// A file's bytes read back into what was measured: a measured run's measurement or a sweep.
// What is read off them is not read back; it is made again from them. Refused with the reason:
// no JSON object; another schema; neither kind of run; a way's times missing, not positive or
// not whole nanoseconds; a measured run without times of both buttons, or of another number
// of passes; a file of two builds measured against each other. A way of a name that this build
// does not know is left out.
std::variant<TMeasurement, TSweep, TUnreadable> ReadResults(std::string_view bytes);

// What a file of a measured run --against another build says of the change, read back as it
// was written (the rounds stay in the file): the two versions, the metric, each way's change
// with whether the two builds drew the same pixels and whether the machine changed state during
// it, and the speed ratio's change.
struct TPairedWayChange {
    TMeasuredWay Way = TMeasuredWay::ScanLines;
    TChange Change;
    bool SamePicture = false;
    // The machine changed state during the way's rounds (state_changed).
    bool StateChanged = false;
};

struct TPairedChanges {
    std::string ThisVersion;
    std::string BaseVersion;
    TMetric Metric = TMetric::Wall;
    std::vector<TPairedWayChange> Ways;
    TChange Ratio;
};

// Refused with the reason: no JSON object of schema 2; no measured run against another build (a
// sweep's, say); a way of a name that this build does not know, named twice, or a change
// without a finite change in per cent and a verdict that this build names.
std::variant<TPairedChanges, TUnreadable> ReadPairedChanges(std::string_view bytes);

// A change as every file writes it: `change_percent`, `low95`, `high95` (null where not finite),
// `verdict`, `margin_percent`.
QJsonObject ChangeAsJson(const TChange& change);

} // namespace varnel
