/*
 * Reads two builds measured in pairs into changes, verdicts and warnings. A way's pairs, cut at
 * the look that decided it, become one median log ratio per process, and those medians feed both
 * the comparison with the way's reference and the search for a change of state. Summarize goes in
 * a fixed order, each build's own figures, then each way, then figures of two ways, then the
 * warnings, because each step reads what the earlier ones stored. ProgressOf gives a shorter
 * reading that also serves while a run goes on, and the sweep overloads take their figures from
 * SweepFigures.
 */
#include "findings/PairedSummary.h"

#include "stats/Paired.h"
#include "stats/RunOffset.h"
#include "stats/Sequential.h"
#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varnel {

namespace {

// The figure in the first and the last third of its processes, where their 95 % intervals do
// not meet: the machine moved between a fast and a slow state.
std::optional<TStateChange> StateChangeOf(const TProcessFigures& figures, double marginPercent)
{
    // Processes without a figure are dropped first, so the thirds are thirds of those that
    // measured the way, still in the order they ran.
    TProcessFigures present;
    for (const std::optional<double>& figure : figures)
        if (figure)
            present.push_back(figure);
    // Six leaves at least two processes in each third, the fewest that can show a spread.
    constexpr std::size_t FewestProcesses = 6;
    if (present.size() < FewestProcesses)
        return std::nullopt;
    // The division rounds down and the remainder falls to the middle, which is not read: 8
    // processes compare the first 2 with the last 2.
    const std::size_t third = present.size() / 3;
    const TProcessFigures first(present.begin(), present.begin() + static_cast<std::ptrdiff_t>(third));
    const TProcessFigures last(present.end() - static_cast<std::ptrdiff_t>(third), present.end());
    // This comparison is made once, so it takes the plain two-sided quantile and not the boundary
    // of repeated looks that the way's own change is held to.
    const double single = NormalQuantile(1.0 - PairedAlpha / 2.0);
    const TChange before = ChangeOverProcesses(first, third, single, marginPercent);
    const TChange after = ChangeOverProcesses(last, third, single, marginPercent);
    // The intervals must be strictly apart, in either direction: +0.2 .. +1.0 against +1.4 .. +2.6
    // is a change of state, while intervals that touch are not.
    if (before.High95 < after.Low95 || after.High95 < before.Low95)
        return TStateChange{before, after};
    return std::nullopt;
}

// About how many seconds more, at the run's pace, would narrow `change`'s interval enough to
// decide it: to leave out 0, or to lie within the margin, whichever needs less.
double MoreSecondsFor(const TChange& change, int processes, double secondsPerProcess)
{
    // The work is done in logarithms, where an interval's half-width can be set against its
    // distance from 0 and from the margin.
    const double estimate = std::fabs(std::log1p(change.Percent / 100.0));
    const double halfWidth = (std::log1p(change.High95 / 100.0) - std::log1p(change.Low95 / 100.0)) / 2.0;
    // The larger distance is the easier goal, since the interval may stay wider. With an estimate
    // of 0.5 % and a margin of 2 %, leaving out 0 takes a half-width of 0.5 %, but lying within
    // the margin only about 1.5 %.
    const double needed = std::max(estimate, std::log1p(change.MarginPercent / 100.0) - estimate);
    // An estimate and a margin both of 0 leave no half-width that would do, and a bound of -100 %
    // has an infinite logarithm. The negated test also catches a figure that is not a number.
    if (!(needed > 0.0) || !std::isfinite(halfWidth))
        return std::numeric_limits<double>::infinity();
    // An interval narrows with the square root of the number of processes, so the need grows with
    // the square: a half-width of 3 % where 1.5 % is needed takes 4 times the processes. After 10
    // processes of 2 s each, that is 30 more, or 60 s.
    const double factor = (halfWidth / needed) * (halfWidth / needed);
    return std::max(0.0, (factor - 1.0) * processes * secondsPerProcess);
}

// The figures that a busy machine or a change of its state touched, each warning naming its
// way; the ways' own CPU shares in each build; then what to do.
std::vector<TWarning> PairedWarnings(const TPairedRun& run, const TPairedSummary& summary)
{
    std::vector<TWarning> warnings;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedWaySummary& of = summary.Of(way);
        // A wide spread takes precedence over far pairs, so a way gets one of these two warnings
        // at most; a change of state is reported besides.
        if (of.PairSpreadPercent > BusySpreadPercent)
            warnings.push_back(
                {.Kind = TWarningKind::PairsSpread, .Ways = {{.Way = way, .Figure = of.PairSpreadPercent}}});
        else if (of.Busy)
            warnings.push_back(
                {.Kind = TWarningKind::FarPairs,
                 .Ways = {{.Way = way, .Count = of.FarPairs, .All = static_cast<std::size_t>(of.Pairs)}}});
        if (of.StateChange)
            warnings.push_back({.Kind = TWarningKind::StateChange,
                                .Ways = {{.Way = way}},
                                .First = of.StateChange->First,
                                .Last = of.StateChange->Last});
    }
    for (const auto& [side, build] :
         {std::pair(TBuildSide::This, &summary.This), std::pair(TBuildSide::Base, &summary.Base)}) {
        // All the short ways of one build share a warning. A way whose CPU share is unknown is
        // passed over.
        std::vector<TWarnedWay> waiting;
        for (TMeasuredWay way : run.Plan.Ways)
            if (const std::optional<double>& cpu = build->Of(way).CpuPercent; cpu && *cpu < LeastCpuPercent)
                waiting.push_back({.Way = way, .Figure = *cpu});
        if (!waiting.empty())
            warnings.push_back({.Kind = TWarningKind::NotOnProcessorInBuild, .Ways = std::move(waiting), .Side = side});
    }
    // The advice is added only after a real warning, so an empty list means that nothing was
    // found.
    if (warnings.empty())
        return warnings;
    // A run with a time budget is told to double it, up to an hour: 60 s becomes 120, and 2400 s
    // becomes 3600.
    if (run.Schedule.BudgetSeconds)
        warnings.push_back({.Kind = TWarningKind::LongerBudget,
                            .Advised = static_cast<int>(std::min(3600.0, 2 * *run.Schedule.BudgetSeconds))});
    else
        warnings.push_back(QuieterMachineAdvice(run.Plan.Runs));
    return warnings;
}

} // namespace

TPairedSummary Summarize(const TPairedRun& run)
{
    TPairedSummary summary;
    summary.This = Summarize(run.Of(TBuildSide::This));
    summary.Base = Summarize(run.Of(TBuildSide::Base));
    const TPairedLooks looks(run.Schedule);
    const double margin = run.Plan.MarginPercent;
    // Each way read at the look that decided it, or at the run's last.
    const auto lookOf = [&run](TMeasuredWay way) {
        // Ways can be decided at different looks: one decided after 12 of 20 processes is read at
        // 12, an undecided one at 20.
        return run.DecidedAfterProcesses[IndexOf(way)].value_or(run.Processes);
    };
    // Kept for all ways beyond the loop, because the figures of two ways below subtract one way's
    // medians from another's.
    std::array<TProcessFigures, WayCount> medians;
    for (TMeasuredWay way : run.Plan.Ways) {
        const int look = lookOf(way);
        const TPairedLogs logs = LogsOf(run, way, look);
        medians[IndexOf(way)] = ProcessMedians(logs);
        TPairedWaySummary& of = summary.Ways[IndexOf(way)];
        of.BaseMedianNs = summary.Base.Of(way).MedianNs;
        of.ThisMedianNs = summary.This.Of(way).MedianNs;
        const TSpread spread = SpreadOf(logs);
        of.PairSpreadPercent = spread.Percent;
        of.FarPairs = spread.Far;
        of.Busy = spread.Busy();
        of.Pairs = static_cast<int>(PairsOf(logs));
        of.Processes = ProcessesOf(logs);
        of.Change = TouchedByBusy(WayChangeAt(run, looks, way, logs, look), of.Busy);
        of.DecidedAfterSeconds = run.DecidedAfterSeconds[IndexOf(way)];
        // More time is estimated only where the interval is too wide; the guard on the processes
        // also keeps the division from a zero. The pace is that of the whole run: 120 s over 40
        // processes counts 3 s for each.
        if (of.Change.Verdict == TVerdict::Undecided && of.Change.Why == TUndecided::Wide && run.Processes > 0)
            of.MoreSeconds = MoreSecondsFor(of.Change, of.Processes, run.Seconds / run.Processes);
        of.StateChange = StateChangeOf(medians[IndexOf(way)], margin);
    }
    // A figure of two ways is read over the processes that measured both, at the earlier look.
    const auto ofBoth = [&](TMeasuredWay way, TMeasuredWay reference) {
        const int look = std::min(lookOf(way), lookOf(reference));
        // The medians are logarithms of this build over the base, so their difference is the
        // logarithm of the change in the ratio of the two ways.
        const TProcessFigures figures = Difference(medians[IndexOf(way)], medians[IndexOf(reference)]);
        const std::size_t pairs = PairsOf(LogsOf(run, way, look));
        // Either way being busy is enough to touch the figure, since it rests on both.
        return TouchedByBusy(ChangeOverProcesses(figures, pairs, looks.Boundary(look, IsLastLook(run, look)), margin),
                       summary.Of(way).Busy || summary.Of(reference).Busy);
    };
    // A second loop, because a reference may stand later in the plan than the way that is read
    // against it, and its medians and busy mark must be there first.
    for (TMeasuredWay way : run.Plan.Ways)
        if (const std::optional<TMeasuredWay> reference = WayOf(way).Reference; reference && run.Plan.Has(*reference)) {
            TPairedWaySummary& of = summary.Ways[IndexOf(way)];
            of.Against = WayOf(*reference).Kind == TWayKind::Floor ? TAgainst::Floor : TAgainst::ScanLines;
            of.VsReference = ofBoth(way, *reference);
        }
    // Read without asking the plan, so both of these ways have to be in it.
    summary.Ratio = ofBoth(TMeasuredWay::ScanLines, TMeasuredWay::CanvasLines);
    summary.Warnings = PairedWarnings(run, summary);
    return summary;
}

std::vector<TPairedProgress> ProgressOf(const TPairedRun& run, const TPairedLooks& looks)
{
    std::vector<TPairedProgress> progress;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TPairedLogs logs = LogsOf(run, way, run.DecidedAfterProcesses[IndexOf(way)].value_or(run.Processes));
        TPairedProgress of{way, static_cast<int>(PairsOf(logs)), std::nullopt,
                           run.DecidedAfterProcesses[IndexOf(way)].has_value()};
        // Before the first look is reached the change is read as that look would read it. A way
        // without pairs keeps an empty change.
        if (of.Pairs > 0)
            of.Change = WayChangeAt(run, looks, way, logs, std::max(run.Processes, FirstLook));
        progress.push_back(of);
    }
    return progress;
}

std::optional<TRunFigure> RunFigureOf(const TPairedRun& run, TMeasuredWay way)
{
    // Takes all the run's processes, even where a look decided the way earlier.
    const std::optional<TTrimmedMean> trimmed = ProcessesTrimmedMean(ProcessMedians(LogsOf(run, way, run.Processes)));
    // Negated so that an error that is not a number is turned away along with one of 0.
    if (!trimmed || !(trimmed->StandardError > 0.0))
        return std::nullopt;
    return TRunFigure{trimmed->Mean, trimmed->StandardError};
}

std::vector<TPairedProgress> ProgressOf(const TPairedSweepRun& run, const TPairedLooks& looks)
{
    std::vector<TPairedProgress> progress;
    for (TMeasuredWay way : run.Plan.Ways) {
        const int processes = run.DecidedAfterProcesses[IndexOf(way)].value_or(run.Processes);
        TPairedProgress of{way, 0, std::nullopt, run.DecidedAfterProcesses[IndexOf(way)].has_value()};
        // Processes are numbered from 0, so a way decided after 3 counts the batches of processes
        // 0, 1 and 2, summed over the lengths.
        for (const std::vector<TPairedBatch>& batches : run.Batches[IndexOf(way)])
            of.Pairs += static_cast<int>(
                std::count_if(batches.begin(), batches.end(), [&](const TPairedBatch& batch) { return batch.Process < processes; }));
        // A fit needs every length of a process.
        if (processes >= 1 && run.Batches[IndexOf(way)].size() == run.Lengths.size() && of.Pairs > 0) {
            // SweepFigures needs somewhere to report a busy way; progress shows the change without
            // applying it.
            bool busy = false;
            of.Change = SweepFigures(run, looks, way, processes, busy).NsPerPixel;
        }
        progress.push_back(of);
    }
    return progress;
}

TPairedSweepSummary Summarize(const TPairedSweepRun& run)
{
    TPairedSweepSummary summary;
    summary.This = Summarize(run.Of(TBuildSide::This));
    summary.Base = Summarize(run.Of(TBuildSide::Base));
    const TPairedLooks looks(run.Schedule);
    for (TMeasuredWay way : run.Plan.Ways) {
        // Set by SweepFigures for the way as a whole, then applied to the change at each length
        // and to both fitted costs, so that one noisy way cannot keep a firm verdict in some of
        // its figures.
        bool busy = false;
        const int look = run.DecidedAfterProcesses[IndexOf(way)].value_or(run.Processes);
        TPairedSweepWaySummary of = SweepFigures(run, looks, way, look, busy);
        for (TChange& change : of.Lengths)
            change = TouchedByBusy(change, busy);
        of.NsPerCall = TouchedByBusy(of.NsPerCall, busy);
        of.NsPerPixel = TouchedByBusy(of.NsPerPixel, busy);
        of.DecidedAfterSeconds = run.DecidedAfterSeconds[IndexOf(way)];
        if (busy)
            summary.Warnings.push_back({.Kind = TWarningKind::BatchPairsSpread, .Ways = {{.Way = way}}});
        summary.Ways[IndexOf(way)] = std::move(of);
    }
    if (!summary.Warnings.empty())
        summary.Warnings.push_back(QuieterMachineAdvice(run.Plan.Runs));
    return summary;
}

} // namespace varnel
