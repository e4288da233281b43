// Fuzzes the reader of a base file (results/ResultsJson.h), which --compare hands any file from
// any machine or version, and what a run then does with it, as --compare does: the checks of a
// base against the run (findings/Comparison.h), by either metric, and the comparison of a base
// that passed them with a run of its own figures. Any bytes must end in a measurement, a sweep
// or a reason, and what was read must hold what the reader promises.

#include "FuzzTarget.h"

#include "findings/Comparison.h"
#include "findings/Results.h"
#include "results/ResultsJson.h"

#include <string_view>
#include <variant>

namespace {

using namespace varnel;

bool IsWholeTime(std::int64_t ns)
{
    return ns > 0 && ns <= (std::int64_t{1} << 53);
}

void CheckMeasurement(const TMeasurement& base)
{
    fuzz::Require(base.Plan.Has(TMeasuredWay::CanvasLines) && base.Plan.Has(TMeasuredWay::ScanLines),
                  "a measurement read without both buttons");
    for (TMeasuredWay way : base.Plan.Ways)
        for (std::int64_t ns : base.SamplesNs[IndexOf(way)])
            fuzz::Require(IsWholeTime(ns), "a time read that is not a whole positive number of ns at most 2^53");
    for (TMetric metric : {TMetric::Wall, TMetric::Cpu}) {
        TMeasurement now = base;
        now.Plan.Metric = metric;
        const auto read = MeasurementBaseSummary(base, now.Plan, base.Pass);
        if (const auto* summary = std::get_if<TMeasurementSummary>(&read))
            CompareMeasurements(base, *summary, "base.json", now, *summary);
    }
}

void CheckSweep(const TSweep& base)
{
    fuzz::Require(!base.Plan.Ways.empty(), "a sweep read without a way");
    for (TMeasuredWay way : base.Plan.Ways) {
        const TSweepWay& timed = base.Ways[IndexOf(way)];
        fuzz::Require(timed.BatchNs.size() == base.Lengths.size() && timed.LinesPerBatch.size() == base.Lengths.size(),
                      "a sweep's way read with another number of lengths than its sweep");
        for (const std::vector<std::int64_t>& batches : timed.BatchNs)
            for (std::int64_t ns : batches)
                fuzz::Require(IsWholeTime(ns), "a batch time read that is not a whole positive number of ns");
    }
    const auto read = SweepBaseSummary(base, base.Lengths);
    if (const auto* summary = std::get_if<TSweepSummary>(&read))
        CompareSweeps(base, *summary, "base.json", base, *summary);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = ReadResults(bytes);
    if (const auto* measurement = std::get_if<TMeasurement>(&read))
        CheckMeasurement(*measurement);
    else if (const auto* sweep = std::get_if<TSweep>(&read))
        CheckSweep(*sweep);
    else
        fuzz::Require(!std::get<TUnreadable>(read).Reason.empty(), "a file refused without a reason");
    return 0;
}
