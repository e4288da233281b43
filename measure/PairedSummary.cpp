/*
 * Turns the rounds that two builds shared into changes with a verdict, once for clicks and once
 * for sweep batches. Each build's side is summarized on its own first, because the later steps
 * need its medians, busy flags and warnings. Then the times are paired round by round, other over
 * this, grouped by worker process and handed to PairedChange. A verdict of faster or slower is
 * withdrawn where either build was busy.
 */
#include "measure/PairedSummary.h"

#include "stats/Paired.h"

#include <algorithm>

namespace varnel {

namespace {

double Of(const TSample& sample, TMetric metric)
{
    return static_cast<double>(metric == TMetric::Cpu ? sample.CpuNs : sample.WallNs);
}

// The figure of each round of a pair of ways measured in the same rounds, by process: the other
// build's ratio of `way` to `reference` over this build's; with no reference, the other build's
// time of `way` over this build's.
TPairedRatios RatiosOf(const TPairedRun& run, TMeasuredWay way, std::optional<TMeasuredWay> reference)
{
    const TMetric metric = run.Plan.Metric;
    const std::vector<TPairedSample>& samples = run.Samples[IndexOf(way)];
    TPairedRatios ratios;
    for (std::size_t round = 0; round < samples.size(); ++round) {
        const TPairedSample& pair = samples[round];
        // Below 1 the other build took less time: 80 ns there against 100 ns here gives 0.8.
        double ratio = Of(pair.Other, metric) / Of(pair.This, metric);
        if (reference) {
            // The reference is matched by index, so it must have a sample wherever `way` has one.
            // Dividing by its change cancels what both ways share: if the way goes from 100 to 80
            // ns and the reference from 50 to 40, the result is 0.8 / 0.8 = 1.
            const TPairedSample& of = run.Samples[IndexOf(*reference)][round];
            ratio /= Of(of.Other, metric) / Of(of.This, metric);
        }
        // Process numbers index the list from 0, so a first sample from process 2 makes three
        // lists, two of them still empty.
        if (ratios.size() <= static_cast<std::size_t>(pair.Process))
            ratios.resize(static_cast<std::size_t>(pair.Process) + 1);
        ratios[static_cast<std::size_t>(pair.Process)].push_back(ratio);
    }
    // A process that measured no round (more processes than rounds) adds nothing.
    std::erase_if(ratios, [](const std::vector<double>& ofProcess) { return ofProcess.empty(); });
    return ratios;
}

// Faster or slower, said of a figure that a busy machine touched, reads inconclusive.
TChange Touched(TChange change, bool busy)
{
    // Only the verdict is replaced; the rest of the change stays as it was measured.
    if (busy && (change.Verdict == TVerdict::Faster || change.Verdict == TVerdict::Slower))
        change.Verdict = TVerdict::Inconclusive;
    return change;
}

// Each build's warnings, said of which build they are; the advice once, at the end.
std::vector<std::string> BothWarnings(const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                                      int runs)
{
    std::vector<std::string> warnings;
    std::optional<std::string> advice;
    for (const auto& [side, list] : {std::pair("this build: ", &ours), std::pair("the other build: ", &theirs)})
        for (const std::string& warning : *list) {
            // The advice is known by its exact text, so `runs` has to be the number that both
            // summaries wrote it with; otherwise it would pass for an ordinary warning and appear
            // once for each build.
            if (warning == QuieterMachineAdvice(runs))
                advice = warning;
            else
                warnings.push_back(side + warning);
        }
    if (advice)
        warnings.push_back(*advice);
    return warnings;
}

bool InPlan(const TMeasurementPlan& plan, TMeasuredWay way)
{
    return std::find(plan.Ways.begin(), plan.Ways.end(), way) != plan.Ways.end();
}

} // namespace

TPairedSummary Summarize(const TPairedRun& run)
{
    TPairedSummary summary;
    summary.This = Summarize(run.Of(TBuildSide::This));
    summary.Other = Summarize(run.Of(TBuildSide::Other));
    const auto busy = [&summary](TMeasuredWay way) {
        return summary.This.Busy[IndexOf(way)] || summary.Other.Busy[IndexOf(way)];
    };
    for (TMeasuredWay way : run.Plan.Ways) {
        TPairedWaySummary& of = summary.Ways[IndexOf(way)];
        of.ThisMedianNs = summary.This.Of(way).MedianNs;
        of.OtherMedianNs = summary.Other.Of(way).MedianNs;
        of.Change = Touched(PairedChange(RatiosOf(run, way, std::nullopt)), busy(way));
        // RatiosOf reads the reference's samples at each round of the way, so a reference outside
        // the plan is passed over and VsReference stays empty.
        if (const std::optional<TMeasuredWay> reference = WayOf(way).Reference; reference && InPlan(run.Plan, *reference)) {
            of.Against = WayOf(*reference).Kind == TWayKind::Floor ? TAgainst::Floor : TAgainst::ScanLines;
            of.VsReference = Touched(PairedChange(RatiosOf(run, way, reference)), busy(way) || busy(*reference));
        }
    }
    // No InPlan check guards this, so the plan must hold both buttons. A ratio flagged busy in
    // either build withdraws the verdict even where neither button is flagged alone.
    summary.Ratio = Touched(PairedChange(RatiosOf(run, TMeasuredWay::ScanLines, TMeasuredWay::CanvasLines)),
                            busy(TMeasuredWay::ScanLines) || busy(TMeasuredWay::CanvasLines) ||
                                summary.This.RatioBusy || summary.Other.RatioBusy);
    summary.Warnings = BothWarnings(summary.This.Warnings, summary.Other.Warnings, run.Plan.Runs);
    return summary;
}

TPairedSweepSummary Summarize(const TPairedSweepRun& run)
{
    TPairedSweepSummary summary;
    summary.This = Summarize(run.Of(TBuildSide::This));
    summary.Other = Summarize(run.Of(TBuildSide::Other));
    for (TMeasuredWay way : run.Plan.Ways) {
        const bool busy = summary.This.Busy[IndexOf(way)] || summary.Other.Busy[IndexOf(way)];
        TPairedSweepWaySummary& of = summary.Ways[IndexOf(way)].emplace();
        TPairedSweep paired;
        paired.Pixels.assign(run.Lengths.begin(), run.Lengths.end());
        for (std::size_t length = 0; length < run.Lengths.size(); ++length) {
            // Both builds are divided by the same number of lines, so the ratio can do without it,
            // while the fit needs times per line: 1,024,000 ns for 2,048 lines is 500 ns a line.
            const double lines = static_cast<double>(run.LinesPerBatch[IndexOf(way)][length]);
            TPairedRatios ratios;
            std::vector<std::vector<double>> ours;
            std::vector<std::vector<double>> theirs;
            for (const TPairedBatch& batch : run.Batches[IndexOf(way)][length]) {
                const auto process = static_cast<std::size_t>(batch.Process);
                if (ratios.size() <= process) {
                    ratios.resize(process + 1);
                    ours.resize(process + 1);
                    theirs.resize(process + 1);
                }
                ratios[process].push_back(static_cast<double>(batch.OtherNs) / static_cast<double>(batch.ThisNs));
                ours[process].push_back(static_cast<double>(batch.ThisNs) / lines);
                theirs[process].push_back(static_cast<double>(batch.OtherNs) / lines);
            }
            // Each batch added one entry to all three lists, so the same processes are empty in
            // each and the lists stay aligned after the erasing.
            std::erase_if(ratios, [](const std::vector<double>& ofProcess) { return ofProcess.empty(); });
            std::erase_if(ours, [](const std::vector<double>& ofProcess) { return ofProcess.empty(); });
            std::erase_if(theirs, [](const std::vector<double>& ofProcess) { return ofProcess.empty(); });
            of.Lengths.push_back(Touched(PairedChange(ratios), busy));
            paired.ThisNsPerLine.push_back(std::move(ours));
            paired.OtherNsPerLine.push_back(std::move(theirs));
        }
        // The fit runs across lengths, so it has to wait until the loop has added the times of the
        // last one.
        const TPairedFitChange fit = PairedFitChange(paired);
        of.NsPerCall = Touched(fit.NsPerCall, busy);
        of.NsPerPixel = Touched(fit.NsPerPixel, busy);
    }
    summary.Warnings = BothWarnings(summary.This.Warnings, summary.Other.Warnings, run.Plan.Runs);
    return summary;
}

} // namespace varnel
