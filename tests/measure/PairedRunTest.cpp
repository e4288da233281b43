// Two builds timed in the same rounds, driven with fake builds whose workers log every call:
// the order of the work (who starts, who clicks first, which way comes first), the samples
// kept, the pictures asked for, and where a run stops, read off exactly.

#include "measure/PairedRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

// What both fake builds share: one log of calls, in the order they came, and the number of
// the last timing, which is each timing's wall time.
struct Journal {
    std::string Log;
    int Timings = 0;
    // The timing (by number, from 1) that a run-time error ends.
    std::optional<int> Failing;
    // How long a timing of Canvas.Lines takes.
    std::chrono::milliseconds CanvasTakes{0};
};

char LetterOf(TMeasuredWay way)
{
    return way == TMeasuredWay::CanvasLines ? 'C' : way == TMeasuredWay::ScanLines ? 'S' : 'R';
}

class FakeSession final : public TWorkerSession {
public:
    FakeSession(Journal& journal, char build, std::int64_t edges, std::string checksum, TPixelMask picture)
        : journal_(journal), build_(build), edges_(edges), checksum_(std::move(checksum)), picture_(std::move(picture))
    {
        journal_.Log += std::string(" +") + build_;
    }
    ~FakeSession() override { journal_.Log += std::string(" -") + build_; }

    std::optional<TWorkerTiming> Time(TMeasuredWay way, std::string& failure) override
    {
        // Canvas.Lines is the dear way, the others cost nothing.
        if (way == TMeasuredWay::CanvasLines && journal_.CanvasTakes.count() > 0)
            std::this_thread::sleep_for(journal_.CanvasTakes);
        const int timing = ++journal_.Timings;
        journal_.Log += std::string(" ") + build_ + LetterOf(way);
        if (journal_.Failing == timing) {
            failure = "run-time error";
            return std::nullopt;
        }
        return TWorkerTiming{TSample{timing, timing * 10}, checksum_};
    }
    TPixelMask Pixels(TMeasuredWay way) override
    {
        journal_.Log += std::string(" ") + build_ + "p" + LetterOf(way);
        return picture_;
    }
    std::optional<TPassSize> Pass() const override { return TPassSize{edges_, edges_ * 10, edges_}; }
    std::int64_t Batch(TMeasuredWay way, int length, const TBatch&) override
    {
        journal_.Log += std::string(" ") + build_ + LetterOf(way) + std::to_string(length);
        return ++journal_.Timings;
    }

private:
    Journal& journal_;
    char build_;
    std::int64_t edges_;
    std::string checksum_;
    TPixelMask picture_;
};

class FakeBuild final : public TBuild {
public:
    FakeBuild(Journal& journal, char letter, std::int64_t edges = 100, std::string checksum = "same",
              TPixelMask picture = {1, 1, 0, 0})
        : journal_(journal), letter_(letter), edges_(edges), checksum_(std::move(checksum)), picture_(std::move(picture))
    {
    }

    std::unique_ptr<TWorkerSession> Start(const TMeasurementPlan&) override
    {
        return std::make_unique<FakeSession>(journal_, letter_, edges_, checksum_, picture_);
    }
    std::unique_ptr<TWorkerSession> StartSweep(const TMeasurementPlan& plan) override { return Start(plan); }
    std::string Version() const override { return std::string("v") + letter_; }

private:
    Journal& journal_;
    char letter_;
    std::int64_t edges_;
    std::string checksum_;
    TPixelMask picture_;
};

TMeasurementPlan PlanOf(int runs, int warmup, std::vector<TMeasuredWay> ways)
{
    TMeasurementPlan plan;
    plan.Runs = runs;
    plan.Warmup = warmup;
    plan.Ways = std::move(ways);
    return plan;
}

TPairedOptions Options(int processes, bool allPictures = false)
{
    TPairedOptions options;
    options.BaseProgram = "other/varnel";
    options.Protocol = 1;
    options.Schedule.Processes = processes;
    options.Schedule.PlannedProcesses = processes;
    options.AllPictures = allPictures;
    return options;
}

std::vector<std::int64_t> WallsOf(const std::vector<TPairedSample>& samples, TBuildSide side)
{
    std::vector<std::int64_t> walls;
    for (const TPairedSample& sample : samples)
        walls.push_back(side == TBuildSide::This ? sample.This.WallNs : sample.Base.WallNs);
    return walls;
}

// Six rounds in three processes of each build, each process with a warm-up round first. The
// last pair of workers ends before the next starts, and the build whose worker starts first
// turns from process to process; in each round every way is timed in both builds back to back;
// the ways' order rotates with every round, warm-up rounds too; the build that goes first turns
// with every timed round of a process, and each process starts with the other build than the
// last, so that each goes first in three.
TEST(PairedRun, PairsEveryWayBackToBackTurningTheOrderOverTimedRounds)
{
    Journal journal;
    FakeBuild ours(journal, 't');
    FakeBuild theirs(journal, 'o');
    std::string failure;
    const TPairedRun run = RunPaired(PlanOf(6, 1, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}), TOrigin{},
                                     ours, theirs, Options(3), {}, failure);

    EXPECT_EQ(journal.Log, " +t +o tC oC tS oS tS oS tC oC oC tC oS tS"
                           " -t -o +o +t oS tS oC tC oC tC oS tS tS oS tC oC"
                           " -t -o +t +o tC oC tS oS tS oS tC oC oC tC oS tS -o -t");
    EXPECT_TRUE(failure.empty());
    const std::vector<TPairedSample>& scan = run.Samples[IndexOf(TMeasuredWay::ScanLines)];
    EXPECT_EQ(WallsOf(scan, TBuildSide::This), (std::vector<std::int64_t>{5, 12, 20, 21, 29, 36}));
    EXPECT_EQ(WallsOf(scan, TBuildSide::Base), (std::vector<std::int64_t>{6, 11, 19, 22, 30, 35}));
    std::vector<int> processes;
    int thisFirst = 0;
    for (const TPairedSample& sample : scan) {
        processes.push_back(sample.Process);
        thisFirst += sample.First == TBuildSide::This ? 1 : 0;
        EXPECT_EQ(sample.This.CpuNs, sample.This.WallNs * 10);
    }
    EXPECT_EQ(processes, (std::vector<int>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(thisFirst, 3);
    EXPECT_EQ(run.Samples[IndexOf(TMeasuredWay::CanvasLines)].size(), 6u);
    EXPECT_EQ(run.Processes, 3);
    EXPECT_EQ(run.Pass.Edges, 100);
    EXPECT_EQ(run.ThisVersion, "vt");
    EXPECT_EQ(run.BaseVersion, "vo");
    EXPECT_EQ(run.BaseProgram, "other/varnel");
    // The same checksums: no picture is sent.
    EXPECT_TRUE(run.SamePicture[IndexOf(TMeasuredWay::ScanLines)]);
    EXPECT_FALSE(run.Pictures[IndexOf(TMeasuredWay::ScanLines)]);

    // Each build's rounds as a measurement of its own, for its own figures.
    const TMeasurement other = run.Of(TBuildSide::Base);
    EXPECT_EQ(other.Samples(TMeasuredWay::ScanLines), WallsOf(scan, TBuildSide::Base));
    EXPECT_EQ(other.Origin.Version, "vo");
}

// A run with a budget: after its first round a cheap way takes eight pairs a round beside a dear
// one, whose pair takes far longer; each pair of a round starts with the same build, the builds
// taking turns; a look at the end of each process decides ways, which are then timed no more, and
// the run ends once none is left, before its budget and its planned processes.
TEST(PairedRun, ABudgetStopsEachWayOnceALookDecidesIt)
{
    Journal journal;
    journal.CanvasTakes = std::chrono::milliseconds(3);
    FakeBuild ours(journal, 't');
    FakeBuild theirs(journal, 'o');
    TPairedOptions options = Options(0);
    options.Schedule = TPairedSchedule{3.0, 0, 10};
    std::vector<int> looks;
    TPairedWatch<TPairedRun> watch;
    watch.Look = [&looks](const TPairedRun& run, int processes, double) {
        looks.push_back(processes);
        // Scan Lines is decided at the second look, Canvas.Lines at the third.
        std::vector<TMeasuredWay> undecided;
        for (TMeasuredWay way : run.Plan.Ways)
            if ((way == TMeasuredWay::ScanLines && processes < 2) || (way == TMeasuredWay::CanvasLines && processes < 3))
                undecided.push_back(way);
        return undecided;
    };
    std::string failure;
    const TPairedRun run = RunPaired(PlanOf(1, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}), TOrigin{},
                                     ours, theirs, options, watch, failure);
    EXPECT_EQ(looks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(run.Processes, 3);
    EXPECT_EQ(run.DecidedAfterProcesses[IndexOf(TMeasuredWay::ScanLines)], 2);
    EXPECT_EQ(run.DecidedAfterProcesses[IndexOf(TMeasuredWay::CanvasLines)], 3);
    EXPECT_TRUE(run.DecidedAfterSeconds[IndexOf(TMeasuredWay::ScanLines)].has_value());
    EXPECT_EQ(run.PairsPerRound[IndexOf(TMeasuredWay::ScanLines)], 8);
    EXPECT_EQ(run.PairsPerRound[IndexOf(TMeasuredWay::CanvasLines)], 1);
    // The first round before the pairs were sized, then eight a round, each round's pairs
    // starting with one build.
    EXPECT_TRUE(journal.Log.starts_with(" +t +o tC oC tS oS oS tS oS tS oS tS oS tS oS tS oS tS oS tS oS tS oC tC tC oC tS"))
        << journal.Log.substr(0, 200);
    // Scan Lines ran in the first two processes only.
    for (const TPairedSample& sample : run.Samples[IndexOf(TMeasuredWay::ScanLines)])
        EXPECT_LT(sample.Process, 2);
    EXPECT_FALSE(run.Samples[IndexOf(TMeasuredWay::CanvasLines)].empty());
    EXPECT_EQ(run.Samples[IndexOf(TMeasuredWay::CanvasLines)].back().Process, 2);
    // Each process took its share of the budget, or its rounds ran out: the run ended before it.
    EXPECT_LT(run.Seconds, 3.0);
    EXPECT_EQ(run.Plan.Runs, static_cast<int>(run.Samples[IndexOf(TMeasuredWay::CanvasLines)].size()));
}

TEST(PairedRun, SharesOutTheRoundsAmongTheProcessesAsEvenlyAsTheyGo)
{
    const std::vector<std::pair<std::pair<int, int>, std::vector<int>>> cases = {
        {{30, 6}, {5, 5, 5, 5, 5, 5}}, {{7, 3}, {3, 2, 2}}, {{2, 2}, {1, 1}}, {{1, 1}, {1}}};
    for (const auto& [given, rounds] : cases)
        EXPECT_EQ(RoundsOfProcesses(given.first, given.second), rounds) << given.first << " in " << given.second;
}

// A build whose one-pass picture differs: both pictures are taken from the last pair of
// workers and this build's pixels are counted against the other's, the base's.
TEST(PairedRun, TakesThePicturesOfAWayThatDrewOtherPixels)
{
    Journal journal;
    FakeBuild ours(journal, 't', 100, "ours", {1, 1, 0, 0});
    FakeBuild theirs(journal, 'o', 100, "theirs", {0, 1, 1, 1});
    std::string failure;
    const TPairedRun run =
        RunPaired(PlanOf(2, 0, {TMeasuredWay::ScanLines}), TOrigin{}, ours, theirs, Options(1), {}, failure);

    EXPECT_TRUE(journal.Log.ends_with(" tS oS oS tS tpS opS -o -t")) << journal.Log;
    EXPECT_FALSE(run.SamePicture[IndexOf(TMeasuredWay::ScanLines)]);
    EXPECT_EQ(run.Pixels[IndexOf(TMeasuredWay::ScanLines)], (TPixelAgreement{1, 1, 2}));
    ASSERT_TRUE(run.Pictures[IndexOf(TMeasuredWay::ScanLines)]);
    EXPECT_EQ(run.Pictures[IndexOf(TMeasuredWay::ScanLines)]->first, (TPixelMask{1, 1, 0, 0}));
    EXPECT_EQ(run.Pictures[IndexOf(TMeasuredWay::ScanLines)]->second, (TPixelMask{0, 1, 1, 1}));

    // Asked for all pictures, the same ones are taken too, but not counted.
    Journal again;
    FakeBuild same1(again, 't');
    FakeBuild same2(again, 'o');
    const TPairedRun all =
        RunPaired(PlanOf(1, 0, {TMeasuredWay::ScanLines}), TOrigin{}, same1, same2, Options(1, true), {}, failure);
    EXPECT_TRUE(all.Pictures[IndexOf(TMeasuredWay::ScanLines)]);
    EXPECT_FALSE(all.Pixels[IndexOf(TMeasuredWay::ScanLines)]);
}

// A run-time error in either build ends the rounds then and there, with its text (the other
// build's named as the other build's) and no samples; both workers are ended.
TEST(PairedRun, StopsAtARunTimeErrorOfEitherBuild)
{
    for (const int failing : {1, 2, 7}) {
        Journal journal;
        journal.Failing = failing;
        FakeBuild ours(journal, 't');
        FakeBuild theirs(journal, 'o');
        std::string failure;
        const TPairedRun run = RunPaired(PlanOf(4, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}),
                                         TOrigin{}, ours, theirs, Options(2), {}, failure);
        // The last timing in the log is the one that failed: " tS" is this build's, " oS" the other's.
        const std::string log = journal.Log.substr(0, journal.Log.size() - std::string(" -o -t").size());
        const bool theirsFailed = log[log.find_last_of(' ') + 1] == 'o';
        EXPECT_EQ(failure, theirsFailed ? "in the other build: run-time error" : "run-time error") << journal.Log;
        EXPECT_EQ(journal.Timings, failing);
        EXPECT_TRUE(journal.Log.ends_with(" -o -t")) << journal.Log;
        for (const std::vector<TPairedSample>& samples : run.Samples)
            EXPECT_TRUE(samples.empty());
    }
}

// Builds that drew another mesh time other work: refused before any round.
TEST(PairedRun, RefusesBuildsThatDrewAnotherMesh)
{
    Journal journal;
    FakeBuild ours(journal, 't', 100);
    FakeBuild theirs(journal, 'o', 99);
    std::string failure;
    try {
        RunPaired(PlanOf(2, 1, {TMeasuredWay::ScanLines}), TOrigin{}, ours, theirs, Options(1), {}, failure);
        ADD_FAILURE() << "no refusal";
    } catch (const TBuildRefused& refused) {
        EXPECT_STREQ(refused.what(), "the other build drew another number of edges a pass (99, this build 100)");
    }
    EXPECT_EQ(journal.Timings, 0);
}

// A sweep pairs its batches as the clicks: sized once in this build's first worker, then each
// length's batch in both builds back to back, the first build turning over timed rounds.
TEST(PairedRun, PairsTheBatchesOfASweepTheSameWay)
{
    Journal journal;
    FakeBuild ours(journal, 't');
    FakeBuild theirs(journal, 'o');
    const TPairedSweepRun run =
        RunPairedSweep(PlanOf(2, 1, {TMeasuredWay::ScanLines}), TOrigin{}, {1, 8}, ours, theirs, Options(2), {});

    const std::size_t rounds = journal.Log.find(" tS1 oS1");
    ASSERT_NE(rounds, std::string::npos) << journal.Log;
    // Before the rounds, only this build's first worker sizes the batches.
    EXPECT_EQ(journal.Log.substr(0, 7), " +t +o ");
    EXPECT_EQ(journal.Log.substr(rounds), " tS1 oS1 tS8 oS8 tS1 oS1 tS8 oS8 -t -o +o +t"
                                          " oS1 tS1 oS8 tS8 oS1 tS1 oS8 tS8 -o -t");
    const std::vector<std::vector<TPairedBatch>>& batches = run.Batches[IndexOf(TMeasuredWay::ScanLines)];
    ASSERT_EQ(batches.size(), 2u);
    ASSERT_EQ(batches[0].size(), 2u);
    EXPECT_EQ(batches[0][0].First, TBuildSide::This);
    EXPECT_EQ(batches[0][1].First, TBuildSide::Base);
    EXPECT_EQ(batches[0][0].Process, 0);
    EXPECT_EQ(batches[0][1].Process, 1);
    EXPECT_EQ(run.LinesPerBatch[IndexOf(TMeasuredWay::ScanLines)].size(), 2u);
}

} // namespace
} // namespace varnel
