#include "measure/PairedRun.h"

#include <tuple>
#include <utility>

namespace varnel {

namespace {

TSample& SampleOf(TPairedSample& pair, TBuildSide side)
{
    return side == TBuildSide::This ? pair.This : pair.Other;
}

TBuildSide OtherSide(TBuildSide side)
{
    return side == TBuildSide::This ? TBuildSide::Other : TBuildSide::This;
}

// The workers of one process pair.
struct TPair {
    std::unique_ptr<TWorkerSession> This;
    std::unique_ptr<TWorkerSession> Other;

    TWorkerSession& Of(TBuildSide side) { return side == TBuildSide::This ? *This : *Other; }
};

// The builds' first workers must have drawn the same mesh, or their clicks time other work.
void CheckSameMesh(const TPair& pair)
{
    const std::optional<TPassSize> ours = pair.This->Pass();
    const std::optional<TPassSize> theirs = pair.Other->Pass();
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
                                              std::tuple("the other build", pair.Other.get(), &otherFirst)}) {
        const std::optional<TPassSize> pass = worker->Pass();
        const bool same = pass.has_value() == first->has_value() &&
                          (!pass || (pass->Edges == (*first)->Edges && pass->Pixels == (*first)->Pixels &&
                                     pass->FullEdges == (*first)->FullEdges));
        if (!same)
            throw TWorkerFailure(std::string(role) + "'s worker drew another mesh (" + PassText(pass) +
                                 ") than its first worker (" + PassText(*first) + ")");
    }
}

// Which build clicks first in a round. The order alternates over the timed rounds of the
// whole run, warm-up rounds aside, so that each build goes first in as many of them as the
// other: the second of two clicks taken back to back is not timed as the first is.
TBuildSide FirstOf(int timedRound)
{
    return timedRound % 2 == 0 ? TBuildSide::This : TBuildSide::Other;
}

} // namespace

std::vector<int> RoundsOfProcesses(int runs, int processes)
{
    std::vector<int> rounds;
    for (int process = 0; process < processes; ++process)
        rounds.push_back(runs / processes + (process < runs % processes ? 1 : 0));
    return rounds;
}

TMeasurement TPairedRun::Of(TBuildSide side) const
{
    TMeasurement measurement;
    measurement.Plan = Plan;
    measurement.Origin = Origin;
    measurement.Origin.Version = side == TBuildSide::This ? ThisVersion : OtherVersion;
    measurement.Pass = Pass;
    for (TMeasuredWay way : Plan.Ways)
        for (const TPairedSample& pair : Samples[IndexOf(way)]) {
            const TSample& sample = side == TBuildSide::This ? pair.This : pair.Other;
            measurement.SamplesNs[IndexOf(way)].push_back(sample.WallNs);
            measurement.CpuNs[IndexOf(way)].push_back(sample.CpuNs);
        }
    measurement.LoadAtEnd = LoadAtEnd;
    return measurement;
}

TPairedRun RunPaired(const TMeasurementPlan& plan, const TOrigin& origin, TBuild& thisBuild, TBuild& otherBuild,
                     const TPairedOptions& options, std::string& failure)
{
    TPairedRun run;
    run.Plan = plan;
    run.Origin = origin;
    run.OtherProgram = options.OtherProgram;
    run.Protocol = options.Protocol;
    run.Processes = options.Processes;
    const std::vector<int> roundsOfProcess = RoundsOfProcesses(plan.Runs, options.Processes);
    int allRounds = 0;
    for (int rounds : roundsOfProcess)
        allRounds += plan.Warmup + rounds;

    std::array<std::array<std::string, 2>, WayCount> checksums;
    std::optional<TPassSize> thisFirst;
    std::optional<TPassSize> otherFirst;
    int round = 0;
    int timedRound = 0;
    TPair pair;
    for (std::size_t process = 0; process < roundsOfProcess.size(); ++process) {
        // The workers of the last pair go before the new ones start: one build's processes at a
        // time, and never two of them working at once.
        pair = TPair{};
        pair.This = thisBuild.Start(plan);
        pair.Other = otherBuild.Start(plan);
        if (process == 0) {
            CheckSameMesh(pair);
            thisFirst = pair.This->Pass();
            otherFirst = pair.Other->Pass();
            if (thisFirst)
                run.Pass = *thisFirst;
        } else {
            CheckSameAsFirst(pair, thisFirst, otherFirst);
        }
        for (int inProcess = 0; inProcess < plan.Warmup + roundsOfProcess[process]; ++inProcess, ++round) {
            if (options.Progress)
                options.Progress(round + 1, allRounds);
            const bool measured = inProcess >= plan.Warmup;
            const TBuildSide first = FirstOf(timedRound);
            for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
                const TMeasuredWay way = plan.Ways[(static_cast<std::size_t>(round) + position) % plan.Ways.size()];
                TPairedSample sample{static_cast<int>(process), {}, {}, first};
                for (const TBuildSide side : {first, OtherSide(first)}) {
                    const std::optional<TWorkerTiming> timing = pair.Of(side).Time(way, failure);
                    if (!timing) {
                        run.Samples = {};
                        return run;
                    }
                    SampleOf(sample, side) = timing->Sample;
                    checksums[IndexOf(way)][side == TBuildSide::This ? 0 : 1] = timing->Checksum;
                }
                if (measured)
                    run.Samples[IndexOf(way)].push_back(sample);
            }
            timedRound += measured ? 1 : 0;
        }
    }
    run.LoadAtEnd = LoadAverageNow();
    run.ThisVersion = thisBuild.Version();
    run.OtherVersion = otherBuild.Version();
    // The pictures of the last pair of workers, where the checksums say that they differ or
    // all were asked for.
    for (TMeasuredWay way : plan.Ways) {
        const bool same = checksums[IndexOf(way)][0] == checksums[IndexOf(way)][1];
        run.SamePicture[IndexOf(way)] = same;
        if (same && !options.AllPictures)
            continue;
        TPixelMask ours = pair.This->Pixels(way);
        TPixelMask theirs = pair.Other->Pixels(way);
        if (!same)
            run.Pixels[IndexOf(way)] = Agreement(theirs, ours);
        run.Pictures[IndexOf(way)] = std::pair(std::move(ours), std::move(theirs));
    }
    return run;
}

TSweep TPairedSweepRun::Of(TBuildSide side) const
{
    TSweep sweep;
    sweep.Plan = Plan;
    sweep.Origin = Origin;
    sweep.Origin.Version = side == TBuildSide::This ? ThisVersion : OtherVersion;
    sweep.Lengths = Lengths;
    for (TMeasuredWay way : Plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        timed.LinesPerBatch = LinesPerBatch[IndexOf(way)];
        for (const std::vector<TPairedBatch>& batches : Batches[IndexOf(way)]) {
            timed.BatchNs.emplace_back();
            for (const TPairedBatch& batch : batches)
                timed.BatchNs.back().push_back(side == TBuildSide::This ? batch.ThisNs : batch.OtherNs);
        }
    }
    sweep.LoadAtEnd = LoadAtEnd;
    return sweep;
}

TPairedSweepRun RunPairedSweep(const TMeasurementPlan& plan, const TOrigin& origin, const std::vector<int>& lengths,
                               TBuild& thisBuild, TBuild& otherBuild, const TPairedOptions& options)
{
    TPairedSweepRun run;
    run.Plan = plan;
    run.Origin = origin;
    run.OtherProgram = options.OtherProgram;
    run.Protocol = options.Protocol;
    run.Processes = options.Processes;
    run.Lengths = lengths;
    const std::vector<int> roundsOfProcess = RoundsOfProcesses(plan.Runs, options.Processes);
    int allRounds = 0;
    for (int rounds : roundsOfProcess)
        allRounds += plan.Warmup + rounds;

    // Every batch of a length is drawn from the same lines in both builds: LinesOfLength's,
    // 2048 of them, as a sweep of one build draws them.
    constexpr std::size_t LinesPerLength = 2048;
    constexpr double ShortestBatchNs = 1e6;
    std::array<std::vector<TBatch>, WayCount> batches;
    int round = 0;
    int timedRound = 0;
    for (std::size_t process = 0; process < roundsOfProcess.size(); ++process) {
        TPair pair;
        pair.This = thisBuild.StartSweep(plan);
        pair.Other = otherBuild.StartSweep(plan);
        if (process == 0)
            for (TMeasuredWay way : plan.Ways) {
                run.Batches[IndexOf(way)].resize(lengths.size());
                for (int length : lengths) {
                    const auto time = [&](const TBatch& batch) { return pair.This->Batch(way, length, batch); };
                    batches[IndexOf(way)].push_back(SizeBatch(time, LinesPerLength, ShortestBatchNs));
                    run.LinesPerBatch[IndexOf(way)].push_back(batches[IndexOf(way)].back().Count());
                }
            }
        for (int inProcess = 0; inProcess < plan.Warmup + roundsOfProcess[process]; ++inProcess, ++round) {
            if (options.Progress)
                options.Progress(round + 1, allRounds);
            const bool measured = inProcess >= plan.Warmup;
            const TBuildSide first = FirstOf(timedRound);
            for (std::size_t length = 0; length < lengths.size(); ++length)
                for (std::size_t position = 0; position < plan.Ways.size(); ++position) {
                    const TMeasuredWay way = plan.Ways[(static_cast<std::size_t>(round) + position) % plan.Ways.size()];
                    const TBatch& batch = batches[IndexOf(way)][length];
                    TPairedBatch timed{static_cast<int>(process), 0, 0, first};
                    for (const TBuildSide side : {first, OtherSide(first)})
                        (side == TBuildSide::This ? timed.ThisNs : timed.OtherNs) =
                            pair.Of(side).Batch(way, lengths[length], batch);
                    if (measured)
                        run.Batches[IndexOf(way)][length].push_back(timed);
                }
            timedRound += measured ? 1 : 0;
        }
    }
    run.LoadAtEnd = LoadAverageNow();
    run.ThisVersion = thisBuild.Version();
    run.OtherVersion = otherBuild.Version();
    return run;
}

} // namespace varnel
