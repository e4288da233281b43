#include "findings/Comparison.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace varnel {

namespace {

// What a way's figures are taken against: its reference, a floor or Scan Lines.
TAgainst AgainstOf(TMeasuredWay reference)
{
    return WayOf(reference).Kind == TWayKind::Floor ? TAgainst::Floor : TAgainst::ScanLines;
}

// Where the base came from, before any way is compared.
TComparison ComparisonWith(const TOrigin& base, const std::string& baseFile, const TOrigin& now)
{
    TComparison comparison;
    comparison.BaseFile = baseFile;
    comparison.BaseVersion = base.Version;
    comparison.BaseStartedAt = base.StartedAt;
    comparison.BaseMachine = !SameMachine(base.Machine, now.Machine);
    return comparison;
}

} // namespace

TChange TouchedByBusy(TChange change, bool busy)
{
    if (busy && (change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower))
        change.Verdict = TVerdict::Inconclusive;
    return change;
}

std::variant<TMeasurementSummary, std::string> MeasurementBaseSummary(const TMeasurement& base,
                                                                      const TMeasurementPlan& plan,
                                                                      const std::optional<TPassSize>& pass)
{
    if (base.Plan.Formula != plan.Formula)
        return "it measured another formula (" + base.Plan.Formula + ")";
    if (pass && base.Pass.Edges != pass->Edges)
        return "it drew another number of edges a pass (" + std::to_string(base.Pass.Edges) + ", now " +
               std::to_string(pass->Edges) + ")";
    // Both runs are read by this run's metric.
    TMeasurement byMetric = base;
    byMetric.Plan.Metric = plan.Metric;
    for (TMeasuredWay way : base.Plan.Ways)
        if (base.SamplesBy(plan.Metric, way).size() != base.SamplesNs[IndexOf(way)].size())
            return "it has no " + std::string(MetricName(plan.Metric)) + " of " + std::string(WayName(way)) +
                   " to compare by";
    TMeasurementSummary summary = Summarize(byMetric);
    for (TMeasuredWay way : base.Plan.Ways)
        if (!IsPositiveFinite(summary.Of(way).MedianNs) || !IsPositiveFinite(summary.Of(way).VsScanLines))
            return "its times of " + std::string(WayName(way)) + " give no positive, finite figure";
    if (!IsPositiveFinite(summary.Ratio))
        return std::string("its ratio of Scan Lines to Canvas.Lines is not positive and finite");
    return summary;
}

std::variant<TSweepSummary, std::string> SweepBaseSummary(const TSweep& base, const std::vector<int>& lengths)
{
    if (base.Lengths != lengths)
        return std::string("its sweep has other lengths");
    TSweepSummary summary = Summarize(base);
    const auto finite = [](double value) { return std::isfinite(value); };
    for (TMeasuredWay way : base.Plan.Ways) {
        const TLinearFit& fit = summary.Of(way).Fit;
        bool holds = AllPositiveFinite(fit.MedianNsPerLine) && finite(fit.NsPerCall) && finite(fit.NsPerPixel) &&
                     finite(fit.R2);
        for (const auto& [call, pixel] : fit.Replicates)
            holds = holds && finite(call) && finite(pixel);
        if (!holds)
            return "its times of " + std::string(WayName(way)) + " give no finite time per line or fit";
    }
    return summary;
}

namespace {

// What a way drew with in the base and now, where they differ; a base written before the
// variant was recorded names none and is not taken to differ.
std::optional<std::pair<std::string, std::string>> VariantsOf(const TLibrary& base, const TLibrary& now)
{
    if (base.Variant.empty() || base.Variant == now.Variant)
        return std::nullopt;
    return std::pair(base.Variant, now.Variant);
}

} // namespace

TComparison CompareMeasurements(const TMeasurement& base, const TMeasurementSummary& baseSummary,
                                const std::string& baseFile, const TMeasurement& now,
                                const TMeasurementSummary& nowSummary)
{
    TComparison comparison = ComparisonWith(base.Origin, baseFile, now.Origin);
    const auto busy = [&](TMeasuredWay way) {
        return baseSummary.Busy[IndexOf(way)] || nowSummary.Busy[IndexOf(way)];
    };
    const auto inBoth = [&](TMeasuredWay way) { return now.Plan.Has(way) && base.Plan.Has(way); };
    // Both runs read by the later run's metric.
    comparison.Metric = now.Plan.Metric;
    const auto samplesOf = [&](TMeasuredWay way) {
        return std::pair(AsDoubles(base.SamplesBy(now.Plan.Metric, way)), AsDoubles(now.Samples(way)));
    };
    for (TMeasuredWay way : now.Plan.Ways) {
        if (!inBoth(way))
            continue;
        const auto [baseSamples, nowSamples] = samplesOf(way);
        TWayComparison compared{
            way, {{TQuantity::Median, TAgainst::Nothing, TouchedByBusy(MedianChange(baseSamples, nowSamples, now.Plan.MarginPercent), busy(way))}}};
        if (const std::optional<TMeasuredWay> reference = WayOf(way).Reference; reference && inBoth(*reference)) {
            const auto [baseReference, nowReference] = samplesOf(*reference);
            compared.Changes.push_back(
                {TQuantity::Median, AgainstOf(*reference),
                 TouchedByBusy(RatioChange(baseSamples, baseReference, nowSamples, nowReference, now.Plan.MarginPercent),
                         busy(way) || busy(*reference))});
        }
        compared.Variants = VariantsOf(base.Libraries[IndexOf(way)], now.Libraries[IndexOf(way)]);
        comparison.Ways.push_back(std::move(compared));
    }
    const auto [baseScan, nowScan] = samplesOf(TMeasuredWay::ScanLines);
    const auto [baseCanvas, nowCanvas] = samplesOf(TMeasuredWay::CanvasLines);
    comparison.Ratio = TouchedByBusy(RatioChange(baseScan, baseCanvas, nowScan, nowCanvas, now.Plan.MarginPercent),
                               busy(TMeasuredWay::ScanLines) || busy(TMeasuredWay::CanvasLines) ||
                                   baseSummary.RatioBusy || nowSummary.RatioBusy);
    return comparison;
}

namespace {

// The fitted cost per call (or per pixel) of a way, or of a way over its reference, with the
// same figure of every replicate. The replicates of two ways of one sweep draw the same rounds
// (they ran as many batches a length, and their resamples come from one seed), so a ratio of
// them is taken round by round, as the measured run takes its ratios. Nothing where a
// reference's figure comes near enough to 0 for a ratio to mean nothing.
std::optional<std::pair<double, std::vector<double>>> Figure(const TLinearFit& way, const TLinearFit* reference,
                                                             TQuantity quantity)
{
    const bool call = quantity == TQuantity::NsPerCall;
    const auto of = [call](const TLinearFit& fit) { return call ? fit.NsPerCall : fit.NsPerPixel; };
    const auto ofReplicate = [call](const std::pair<double, double>& fit) { return call ? fit.first : fit.second; };
    if (reference && of(*reference) <= 0)
        return std::nullopt;
    std::vector<double> replicates;
    for (std::size_t k = 0; k < way.Replicates.size(); ++k) {
        if (reference && ofReplicate(reference->Replicates[k]) <= 0)
            return std::nullopt;
        replicates.push_back(ofReplicate(way.Replicates[k]) /
                             (reference ? ofReplicate(reference->Replicates[k]) : 1.0));
    }
    return std::pair(of(way) / (reference ? of(*reference) : 1.0), std::move(replicates));
}

} // namespace

TComparison CompareSweeps(const TSweep& base, const TSweepSummary& baseSummary, const std::string& baseFile,
                          const TSweep& now, const TSweepSummary& nowSummary)
{
    TComparison comparison = ComparisonWith(base.Origin, baseFile, now.Origin);
    const auto inBoth = [&](TMeasuredWay way) { return now.Plan.Has(way) && base.Plan.Has(way); };
    const auto busy = [&](TMeasuredWay way) {
        return baseSummary.Busy[IndexOf(way)] || nowSummary.Busy[IndexOf(way)];
    };
    for (TMeasuredWay way : now.Plan.Ways) {
        if (!inBoth(way))
            continue;
        const std::optional<TMeasuredWay> reference = WayOf(way).Reference;
        const bool referenced = reference && inBoth(*reference);
        TWayComparison compared{way, {}};
        for (bool against : {false, true}) {
            if (against && !referenced)
                continue;
            for (TQuantity quantity : {TQuantity::NsPerCall, TQuantity::NsPerPixel}) {
                const auto figure = [&](const TSweepSummary& summary) {
                    return Figure(summary.Of(way).Fit, against ? &summary.Of(*reference).Fit : nullptr, quantity);
                };
                const auto before = figure(baseSummary);
                const auto after = figure(nowSummary);
                if (!before || !after || before->first <= 0)
                    continue;
                TChange change = ReplicateChange(before->first, after->first, before->second, after->second,
                                                 now.Plan.MarginPercent);
                // A fit's replicates from the batches of one round resample that round alone.
                if (base.Plan.Runs < 2 || now.Plan.Runs < 2)
                    change = UndecidedChange(change, TUndecided::OneRound);
                // A base figure near enough to 0 for its ratio to overflow says nothing of a change.
                if (!std::isfinite(change.Percent))
                    continue;
                compared.Changes.push_back({quantity, against ? AgainstOf(*reference) : TAgainst::Nothing,
                                            TouchedByBusy(change, busy(way) || (against && busy(*reference)))});
            }
        }
        compared.Variants = VariantsOf(base.Libraries[IndexOf(way)], now.Libraries[IndexOf(way)]);
        comparison.Ways.push_back(std::move(compared));
    }
    return comparison;
}

} // namespace varnel
