#include "measure/PairedRun.h"

#include "measure/Rounds.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <tuple>
#include <utility>

namespace varnel {

namespace {

using TClock = std::chrono::steady_clock;

double SecondsSince(TClock::time_point start)
{
    return std::chrono::duration<double>(TClock::now() - start).count();
}

TBuildSide OtherSide(TBuildSide side)
{
    return side == TBuildSide::This ? TBuildSide::Base : TBuildSide::This;
}

// The workers of one process pair.
struct TPair {
    std::unique_ptr<TWorkerSession> This;
    std::unique_ptr<TWorkerSession> Base;

    TWorkerSession& Of(TBuildSide side) { return side == TBuildSide::This ? *This : *Base; }
};

// A cheap way gets as many pairs a round as fit in a third of the dearest way's pair, and at
// most this many: its interval narrows with them, and the round grows by a quarter or so.
constexpr int MostPairsPerRound = 8;
// A process of a run with a budget has at least this many rounds, and at most this many: rounds
// that take no time (of a fake build's) must not fill the memory.
constexpr int FewestRoundsPerProcess = 2;
constexpr int MostRoundsPerProcess = 1000;

// Which build the pairs of a way's round start with: it turns from round to round, and each
// process starts with the other build than the last did, so that each build goes first in as
// many pairs as the other (the second of two timings back to back is not timed as the first).
// The pairs of one round all start with the same build, so that the builds take turns, this,
// other, this, other: a worker timed twice in a row times its second faster.
TBuildSide FirstOf(int roundInProcess, int process)
{
    return (roundInProcess + process) % 2 == 0 ? TBuildSide::This : TBuildSide::Base;
}

// The builds' first workers must have drawn the same mesh, or their clicks time other work.
void CheckSameMesh(const TPair& pair)
{
    const std::optional<TPassSize> ours = pair.This->Pass();
    const std::optional<TPassSize> theirs = pair.Base->Pass();
    if (ours && theirs && ours->Edges != theirs->Edges)
        throw TBuildRefused("the other build drew another number of edges a pass (" + std::to_string(theirs->Edges) +
                            ", this build " + std::to_string(ours->Edges) + ")");
}

std::string PassText(const std::optional<TPassSize>& pass)
{
    if (!pass)
        return "none";
    return std::to_string(pass->Edges) + " edges, " + std::to_string(pass->Pixels) + " pixels";
}

// A later worker of a build must draw what its first worker drew: the same formula gives the
// same mesh, and a worker that says otherwise is not to be believed.
void CheckSameAsFirst(const TPair& pair, const std::optional<TPassSize>& thisFirst,
                      const std::optional<TPassSize>& otherFirst)
{
    for (const auto& [role, worker, first] : {std::tuple("this build", pair.This.get(), &thisFirst),
                                              std::tuple("the other build", pair.Base.get(), &otherFirst)}) {
        const std::optional<TPassSize> pass = worker->Pass();
        const bool same = pass.has_value() == first->has_value() &&
                          (!pass || (pass->Edges == (*first)->Edges && pass->Pixels == (*first)->Pixels &&
                                     pass->FullEdges == (*first)->FullEdges));
        if (!same)
            throw TWorkerFailure(std::string(role) + "'s worker drew another mesh (" + PassText(pass) +
                                 ") than its first worker (" + PassText(*first) + ")");
    }
}

// The rounds of a paired run, the same for clicks and for the batches of a sweep: processes of
// rounds, one pair of workers after another, until a fixed run's rounds are done, or a run with
// a budget has spent it, decided every way or run its planned processes. `start` starts the
// workers of a build; `begin(pair, process)` readies a new pair; `round(pair, process, round,
// measuredRound, measured, ways)` times one round of `ways` (`round` counts every round of the
// run, warm-up rounds too, `measuredRound` the measured ones) and says whether the run goes on
// (false: a failure ends it).
template <typename TRun, typename TStart, typename TBegin, typename TRound>
void RunProcesses(TRun& run, TBuild& thisBuild, TBuild& otherBuild, const TPairedSchedule& schedule,
                  const TPairedWatch<TRun>& watch, TPair& pair, TStart&& start, TBegin&& begin, TRound&& round)
{
    // The run's seconds count from its first round: the first workers' start and the sizing of a
    // sweep's batches come before it.
    std::optional<TClock::time_point> firstRound;
    const auto seconds = [&firstRound] { return firstRound ? SecondsSince(*firstRound) : 0.0; };
    const std::vector<int> fixedRounds = RoundsOfProcesses(run.Plan.Runs, schedule.Processes);
    const int processes = schedule.BudgetSeconds ? schedule.PlannedProcesses : schedule.Processes;
    std::vector<TMeasuredWay> ways = run.Plan.Ways;
    int measuredRounds = 0;
    int allRounds = 0;
    bool spent = false;
    for (int process = 0; process < processes && !ways.empty() && !spent; ++process) {
        // The workers of the last pair go before the new ones start: one build's processes at a
        // time, and never two of them working at once. Which build starts first turns.
        pair = TPair{};
        const TClock::time_point starting = TClock::now();
        for (TBuildSide side : {FirstOf(0, process), OtherSide(FirstOf(0, process))})
            (side == TBuildSide::This ? pair.This : pair.Base) = start(side == TBuildSide::This ? thisBuild : otherBuild);
        begin(pair, process);
        if (!firstRound)
            firstRound = TClock::now();
        run.Processes = process + 1;
        // A process of a run with a budget takes its share of it, however many rounds that is:
        // more of them once the dear ways are decided.
        const int rounds =
            schedule.BudgetSeconds ? MostRoundsPerProcess : fixedRounds[static_cast<std::size_t>(process)];
        int measuredInProcess = 0;
        for (int inProcess = 0; inProcess < run.Plan.Warmup + rounds; ++inProcess) {
            const bool measured = inProcess >= run.Plan.Warmup;
            if (!round(pair, process, allRounds++, measuredRounds, measured, ways))
                return;
            if (!measured)
                continue;
            ++measuredRounds;
            ++measuredInProcess;
            run.Seconds = seconds();
            if (watch.Progress)
                watch.Progress(run, run.Seconds);
            if (!schedule.BudgetSeconds)
                continue;
            if (run.Seconds >= *schedule.BudgetSeconds) {
                spent = true;
                // The look that follows is the last: it spends what the earlier ones left.
                run.BudgetSpent = true;
                break;
            }
            if (measuredInProcess >= FewestRoundsPerProcess &&
                SecondsSince(starting) >= *schedule.BudgetSeconds / schedule.PlannedProcesses)
                break;
        }
        if (schedule.BudgetSeconds && watch.Look) {
            const double now = seconds();
            const std::vector<TMeasuredWay> undecided = watch.Look(run, process + 1, now);
            for (TMeasuredWay way : ways)
                if (std::find(undecided.begin(), undecided.end(), way) == undecided.end()) {
                    run.DecidedAfterProcesses[IndexOf(way)] = process + 1;
                    run.DecidedAfterSeconds[IndexOf(way)] = now;
                }
            ways = undecided;
        }
    }
    run.Seconds = seconds();
    // A run with a budget made as many rounds as it had time for.
    if (schedule.BudgetSeconds)
        run.Plan.Runs = measuredRounds;
}

// What a run of either kind takes from its plan and options before its first round.
void Begin(TPairedRunFacts& run, const TMeasurementPlan& plan, const TOrigin& origin, const TPairedOptions& options)
{
    run.Plan = plan;
    run.Origin = origin;
    run.BaseProgram = options.BaseProgram;
    run.Protocol = options.Protocol;
    run.Schedule = options.Schedule;
}

// What a run of either kind knows after its last round.
void End(TPairedRunFacts& run, const TBuild& thisBuild, const TBuild& otherBuild)
{
    run.LoadAtEnd = LoadAverageNow();
    run.ThisVersion = thisBuild.Version();
    run.BaseVersion = otherBuild.Version();
}

} // namespace

std::vector<int> RoundsOfProcesses(int runs, int processes)
{
    std::vector<int> rounds;
    for (int process = 0; process < processes; ++process)
        rounds.push_back(runs / processes + (process < runs % processes ? 1 : 0));
    return rounds;
}

TPairedRun RunPaired(const TMeasurementPlan& plan, const TOrigin& origin, TBuild& thisBuild, TBuild& otherBuild,
                     const TPairedOptions& options, const TPairedWatch<TPairedRun>& watch, std::string& failure)
{
    TPairedRun run;
    Begin(run, plan, origin, options);
    run.Calibration = options.Calibration;
    for (TMeasuredWay way : plan.Ways)
        run.PairsPerRound[IndexOf(way)] = 1;

    std::array<std::array<std::string, 2>, WayCount> checksums;
    std::optional<TPassSize> thisFirst;
    std::optional<TPassSize> otherFirst;
    // Measured rounds of each way in the current process, and what a pair of each took in the
    // first round.
    std::array<int, WayCount> roundsInProcess{};
    std::array<double, WayCount> pairSeconds{};
    const auto begin = [&](TPair& pair, int process) {
        roundsInProcess = {};
        if (process == 0) {
            CheckSameMesh(pair);
            thisFirst = pair.This->Pass();
            otherFirst = pair.Base->Pass();
            if (thisFirst)
                run.Pass = *thisFirst;
        } else {
            CheckSameAsFirst(pair, thisFirst, otherFirst);
        }
    };
    const auto round = [&](TPair& pair, int process, int index, int measuredRound, bool measured,
                           const std::vector<TMeasuredWay>& ways) {
        for (std::size_t position = 0; position < ways.size(); ++position) {
            const TMeasuredWay way = WayOfRound(ways, index, position);
            const TClock::time_point timing = TClock::now();
            const int pairs = measured ? run.PairsPerRound[IndexOf(way)] : 1;
            const TBuildSide first = FirstOf(roundsInProcess[IndexOf(way)], process);
            for (int k = 0; k < pairs; ++k) {
                TPairedSample sample{process, measuredRound, {}, {}, first};
                for (const TBuildSide side : {first, OtherSide(first)}) {
                    const std::optional<TWorkerTiming> timed = pair.Of(side).Time(way, failure);
                    if (!timed) {
                        // The other build's run-time error is not this build's.
                        if (side == TBuildSide::Base)
                            failure = "in the other build: " + failure;
                        run.Samples = {};
                        return false;
                    }
                    (side == TBuildSide::This ? sample.This : sample.Base) = timed->Sample;
                    checksums[IndexOf(way)][side == TBuildSide::This ? 0 : 1] = timed->Checksum;
                }
                if (measured)
                    run.Samples[IndexOf(way)].push_back(sample);
            }
            roundsInProcess[IndexOf(way)] += measured ? 1 : 0;
            pairSeconds[IndexOf(way)] = std::chrono::duration<double>(TClock::now() - timing).count() / pairs;
        }
        // After the first measured round, a cheap way takes more pairs a round beside the dear.
        if (measured && measuredRound == 0 && run.Schedule.BudgetSeconds) {
            double dearest = 0.0;
            for (TMeasuredWay way : ways)
                dearest = std::max(dearest, pairSeconds[IndexOf(way)]);
            for (TMeasuredWay way : ways)
                run.PairsPerRound[IndexOf(way)] = std::clamp(
                    static_cast<int>(dearest / (3.0 * std::max(pairSeconds[IndexOf(way)], 1e-6))), 1, MostPairsPerRound);
        }
        return true;
    };
    TPair pair;
    RunProcesses(run, thisBuild, otherBuild, options.Schedule, watch, pair,
                 [&plan](TBuild& build) { return build.Start(plan); }, begin, round);
    if (!failure.empty())
        return run;
    End(run, thisBuild, otherBuild);
    // The pictures of the last pair of workers, where the checksums say that they differ or
    // all were asked for. Every worker draws the formula's scene, so the last checksum of a way
    // stands for all.
    for (TMeasuredWay way : plan.Ways) {
        const bool same = checksums[IndexOf(way)][0] == checksums[IndexOf(way)][1];
        run.SamePicture[IndexOf(way)] = same;
        if (same && !options.AllPictures)
            continue;
        TPixelMask ours = pair.This->Pixels(way);
        TPixelMask theirs = pair.Base->Pixels(way);
        if (!same)
            run.Pixels[IndexOf(way)] = Agreement(ours, theirs);
        run.Pictures[IndexOf(way)] = std::pair(std::move(ours), std::move(theirs));
    }
    return run;
}

TPairedSweepRun RunPairedSweep(const TMeasurementPlan& plan, const TOrigin& origin, const std::vector<int>& lengths,
                               TBuild& thisBuild, TBuild& otherBuild, const TPairedOptions& options,
                               const TPairedWatch<TPairedSweepRun>& watch)
{
    TPairedSweepRun run;
    Begin(run, plan, origin, options);
    run.Lengths = lengths;

    std::array<std::vector<TBatch>, WayCount> batches;
    std::array<std::vector<int>, WayCount> pairsInProcess;
    const auto begin = [&](TPair& pair, int process) {
        for (TMeasuredWay way : plan.Ways)
            pairsInProcess[IndexOf(way)].assign(lengths.size(), 0);
        if (process != 0)
            return;
        for (TMeasuredWay way : plan.Ways) {
            run.Batches[IndexOf(way)].resize(lengths.size());
            for (int length : lengths) {
                const auto time = [&](const TBatch& batch) { return pair.This->Batch(way, length, batch); };
                batches[IndexOf(way)].push_back(SizeBatch(time, SweepLinesPerLength, ShortestSweepBatchNs));
                run.LinesPerBatch[IndexOf(way)].push_back(batches[IndexOf(way)].back().Count());
            }
        }
    };
    const auto round = [&](TPair& pair, int process, int index, int measuredRound, bool measured,
                           const std::vector<TMeasuredWay>& ways) {
        for (std::size_t length = 0; length < lengths.size(); ++length)
            for (std::size_t position = 0; position < ways.size(); ++position) {
                const TMeasuredWay way = WayOfRound(ways, index, position);
                const TBatch& batch = batches[IndexOf(way)][length];
                int& pairs = pairsInProcess[IndexOf(way)][length];
                const TBuildSide first = FirstOf(pairs, process);
                TPairedBatch timed{process, measuredRound, 0, 0, first};
                for (const TBuildSide side : {first, OtherSide(first)})
                    (side == TBuildSide::This ? timed.ThisNs : timed.BaseNs) =
                        pair.Of(side).Batch(way, lengths[length], batch);
                if (measured) {
                    run.Batches[IndexOf(way)][length].push_back(timed);
                    ++pairs;
                }
            }
        return true;
    };
    TPair pair;
    RunProcesses(run, thisBuild, otherBuild, options.Schedule, watch, pair,
                 [&plan](TBuild& build) { return build.StartSweep(plan); }, begin, round);
    End(run, thisBuild, otherBuild);
    return run;
}

} // namespace varnel
