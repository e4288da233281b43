#pragma once

// A measurement held against an earlier one of the same kind, read back from its JSON: for
// each way that both measured, how much its time changed, with a 95 % interval and a verdict.

#include "measure/Compare.h"
#include "measure/Measurement.h"
#include "measure/Sweep.h"

#include <QJsonObject>

#include <optional>
#include <string>
#include <vector>

namespace varnel {

// One figure's change: "median", "vs floor", "vs Scan Lines", "ns/call", "ns/pixel", and
// "ns/call vs floor" and the like for a sweep.
struct TFigureChange {
    std::string Figure;
    TChange Change;
};

struct TWayComparison {
    std::string Name;
    std::vector<TFigureChange> Changes;
};

struct TComparison {
    std::string BaseFile;
    std::string BaseVersion;
    std::string BaseStartedAt;
    std::vector<TWayComparison> Ways;
    // The scan-to-canvas ratio's change; none for a sweep.
    std::optional<TChange> Ratio;
    // The machine of the base is not this one (its processor, system, Qt, compiler or build).
    bool OtherMachine = false;
};

// Reads a base file's text. Nothing where it is no JSON object.
std::optional<QJsonObject> ReadBase(const std::string& bytes);

// Why a base cannot be compared with a run of this kind and formula, in a sentence; nothing
// where it can. A measurement needs a measurement of the same formula and passes; a sweep a
// sweep of the same lengths.
std::optional<std::string> BaseRefusal(const QJsonObject& base, bool sweep, const std::string& formula,
                                       const std::vector<int>& lengths);

// Why a base cannot be compared with this measurement once its mesh is known: another number
// of edges a pass. Nothing where it can.
std::optional<std::string> EdgesRefusal(const QJsonObject& base, const TMeasurement& now);

// Each way in both, by name: its median, and its ratio to its floor (to Scan Lines for a peer)
// where both measured that; then the scan-to-canvas ratio.
TComparison CompareMeasurements(const QJsonObject& base, const std::string& baseFile, const TMeasurement& now);

// Each way in both: the change of its cost per call and of its cost per pixel, then of each
// over its floor's (over Scan Lines' for a peer) where both sweeps drew that too.
TComparison CompareSweeps(const QJsonObject& base, const std::string& baseFile, const TSweep& now);

// The comparison as the report prints it, ending in the advice to trust ratios over absolute
// times across runs.
std::string FormatComparison(const TComparison& comparison);

// The comparison as the JSON's `compare` object: {`base`, `base_version`, `ways`: [{`name`,
// then for each figure its change: `median_change_percent`, `low95`, `high95`, `verdict`
// for the median, and an object of the same keys for each other figure}], `ratio` {…}}.
QJsonObject ComparisonJson(const TComparison& comparison);

} // namespace varnel
