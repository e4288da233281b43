// Two builds measured in the same rounds, through workers that this test writes itself: small
// scripts that greet, answer, die, hang, or lie about what they are. And once, the real
// program against a copy of itself.

#include "app/Worker.h"
#include "app/WorkerClient.h"
#include "app/WorkerProtocol.h"
#include "measure/PairedRun.h"
#include "toolkit/PictureFormat.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "ProcessState.h"

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <string>

namespace varnel {
namespace {

// A worker that speaks the protocol as the script's lines say: Greet starts it, and each
// command is answered by the case of its first word. $DIR holds the files it reads.
// $START counts the workers of the script started so far, this one included, so that a later
// worker can do what the first did not.
struct FakeWorker {
    std::string Greet = "echo varnel-worker 1 fake-1";
    std::string Time = "echo timed 1000000 900000 00000000000000aa";
    std::string Pixels = "echo pixels $(cat \"$DIR/this.hex\")";
    std::string Measure = "echo ready 7320 49212 7320";
    std::string Batch = "echo batch 1000000";
    std::string Quit = "echo bye; exit 0";
};

std::string Script(const FakeWorker& fake)
{
    return "#!/bin/bash\n"
           "DIR=\"$(dirname \"$0\")\"\n"
           "NAME=\"$(basename \"$0\")\"\n"
           "START=$(( $(cat \"$DIR/$NAME.starts\" 2>/dev/null || echo 0) + 1 ))\n"
           "echo $START > \"$DIR/$NAME.starts\"\n"
           + fake.Greet + "\n"
           "while read -r command rest; do\n"
           "  case \"$command\" in\n"
           "    measure) " + fake.Measure + " ;;\n"
           "    sweep) echo ready ;;\n"
           "    time) " + fake.Time + " ;;\n"
           "    pixels) " + fake.Pixels + " ;;\n"
           "    batch) " + fake.Batch + " ;;\n"
           "    quit) " + fake.Quit + " ;;\n"
           "    *) echo error what is $command ;;\n"
           "  esac\n"
           "done\n";
}

// The scripts of both builds in one folder, with the pictures they send.
class Workers {
public:
    Workers()
    {
        // This build's picture: one pixel in eight; the other's differs in one pixel of every
        // row, the first of each row turned on.
        TPixelMask ours(std::size_t{ImageWidth} * ImageHeight);
        for (std::size_t k = 0; k < ours.size(); k += 8)
            ours[k] = 1;
        TPixelMask theirs = ours;
        for (std::size_t row = 0; row < ImageHeight; ++row)
            theirs[row * ImageWidth + 1] = 1;
        Write("this.hex", PackedMaskHex(ours));
        Write("other.hex", PackedMaskHex(theirs));
    }

    std::string Make(const std::string& name, const FakeWorker& fake)
    {
        Write(name, Script(fake));
        QFile::setPermissions(Folder.filePath(QString::fromStdString(name)),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Folder.filePath(QString::fromStdString(name)).toStdString();
    }

    void Write(const std::string& name, const std::string& text)
    {
        QFile file(Folder.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    QTemporaryDir Folder;
};

struct Outcome {
    enum { Measured, Refused, Failed } Kind;
    std::string Text;
    TPairedRun Run;
};

Outcome RunBoth(const std::string& thisProgram, const std::string& otherProgram,
            std::chrono::milliseconds answerWait = std::chrono::seconds(10))
{
    TWorkerBuild thisBuild(thisProgram, "this build", answerWait);
    TWorkerBuild otherBuild(otherProgram, "the other build", answerWait);
    TPairedOptions options;
    options.Schedule.Processes = 2;
    options.Schedule.PlannedProcesses = 2;
    std::string failure;
    try {
        TPairedRun run = RunPaired(TMeasurementPlan{"x", 4, 1, DefaultWays}, TOrigin{}, thisBuild, otherBuild, options,
                                   {}, failure);
        if (!failure.empty())
            return {Outcome::Failed, failure, {}};
        return {Outcome::Measured, "", std::move(run)};
    } catch (const TBuildRefused& refused) {
        return {Outcome::Refused, refused.what(), {}};
    } catch (const TWorkerFailure& failed) {
        return {Outcome::Failed, failed.what(), {}};
    }
}

struct WorkerCase {
    const char* Name;
    FakeWorker Base;
    decltype(Outcome::Kind) Kind;
    std::string Text; // where the text must begin so
    // Where it is enough that the text holds it: the worker's end races with the next command.
    bool Anywhere = false;
    // How long a worker may take to answer: where this is long, a failure must not wait for it.
    std::chrono::milliseconds AnswerWait = std::chrono::seconds(2);
};

void PrintTo(const WorkerCase& c, std::ostream* os)
{
    *os << c.Name;
}

class AgainstAWorker : public ::testing::TestWithParam<WorkerCase> {};

// What the other build's workers do decides how the run ends: measured, refused before any
// round (where it cannot be measured at all), or failed with the reason and the worker's last
// line of standard error; in no case does it hang.
TEST_P(AgainstAWorker, EndsAsItMust)
{
    const WorkerCase& c = GetParam();
    Workers workers;
    const auto started = std::chrono::steady_clock::now();
    const Outcome outcome = RunBoth(workers.Make("this", FakeWorker{}), workers.Make("other", c.Base), c.AnswerWait);
    // No case may wait out a long answer wait: a worker that can answer no more is told at once.
    if (c.AnswerWait > std::chrono::seconds(10)) {
        EXPECT_LT(std::chrono::steady_clock::now() - started, c.AnswerWait / 2);
    }
    EXPECT_EQ(outcome.Kind, c.Kind) << outcome.Text;
    if (c.Anywhere)
        EXPECT_NE(outcome.Text.find(c.Text), std::string::npos) << outcome.Text;
    else
        EXPECT_EQ(outcome.Text.substr(0, c.Text.size()), c.Text) << outcome.Text;
}

constexpr const char* OlderBuild = "echo \"error: Unknown option 'worker'.\" >&2; echo >&2; "
                                   "echo 'Usage: varnel [options]' >&2; echo '  -h, --help  Show this help.' >&2; exit 2";

INSTANTIATE_TEST_SUITE_P(Workers, AgainstAWorker, ::testing::Values(
    WorkerCase{"a worker as it should be", FakeWorker{}, Outcome::Measured, ""},
    WorkerCase{"silent", FakeWorker{"sleep 60"}, Outcome::Refused,
               "the other build is no worker of Varnel's: it said nothing within 5 s"},
    WorkerCase{"something else", FakeWorker{"echo hello"}, Outcome::Refused,
               "the other build is no worker of Varnel's: it said 'hello'"},
    WorkerCase{"another protocol", FakeWorker{"echo varnel-worker 9 fake-9"}, Outcome::Refused,
               "the other build speaks version 9 of the worker protocol, this build version 1"},
    WorkerCase{"another mesh", FakeWorker{.Measure = "echo ready 4 10 7320"}, Outcome::Refused,
               "the other build drew another number of edges a pass (4, this build 7320)"},
    WorkerCase{"a library that cannot start", FakeWorker{.Measure = "echo error SDL could not start"},
               Outcome::Refused, "the other build could not be set up: error SDL could not start"},
    WorkerCase{"dies in a round", FakeWorker{.Time = "echo out of memory >&2; exit 1"}, Outcome::Failed,
               "the other build's worker ended with status 1; its last words: out of memory"},
    WorkerCase{"answers nonsense", FakeWorker{.Time = "echo banana"}, Outcome::Failed,
               "the other build's worker answered 'banana' to time"},
    WorkerCase{"does not answer", FakeWorker{.Time = "echo thinking >&2; sleep 60"}, Outcome::Failed,
               "the other build's worker said nothing within 2 s; its last words: thinking"},
    // The other build's run-time error is named as the other build's.
    WorkerCase{"a click that fails", FakeWorker{.Time = "echo failed Scan line index out of range"},
               Outcome::Failed, "in the other build: Scan line index out of range"},
    // A program that is not a worker is quoted by the line where it says why, not its last.
    WorkerCase{"an older build without workers", FakeWorker{OlderBuild}, Outcome::Refused,
               "the other build is no worker of Varnel's: it ended with status 2; it said: error: Unknown option "
               "'worker'."},
    // Answers that no clock gives.
    WorkerCase{"a CPU time of 0", FakeWorker{.Time = "echo timed 1000000 0 00000000000000aa"}, Outcome::Failed,
               "the other build's worker answered 'timed 1000000 0 00000000000000aa' to time"},
    WorkerCase{"a wall time of 0", FakeWorker{.Time = "echo timed 0 900000 00000000000000aa"}, Outcome::Failed,
               "the other build's worker answered 'timed 0 900000 00000000000000aa' to time"},
    WorkerCase{"a time beyond 2^53 ns", FakeWorker{.Time = "echo timed 9007199254740993 900000 00000000000000aa"},
               Outcome::Failed, "the other build's worker answered 'timed 9007199254740993 900000"},
    WorkerCase{"a time with a sign", FakeWorker{.Time = "echo timed +1000000 900000 00000000000000aa"},
               Outcome::Failed, "the other build's worker answered 'timed +1000000 900000"},
    WorkerCase{"a checksum that is not hex", FakeWorker{.Time = "echo timed 1000000 900000 00000000000000zz"},
               Outcome::Failed, "the other build's worker answered 'timed 1000000 900000 00000000000000zz' to time"},
    // What it says is shown on one line, whatever bytes it holds.
    WorkerCase{"a NUL and a tab in its answer", FakeWorker{.Time = "printf 'banana\\0split\\tin two\\n'"}, Outcome::Failed,
               "the other build's worker answered 'banana\\0split\\tin two' to time"},
    WorkerCase{"last words with a line's end", FakeWorker{.Time = "printf 'bad\\rthings\\n' >&2; exit 1"},
               Outcome::Failed, "the other build's worker ended with status 1; its last words: bad\\x0dthings"},
    // A later worker of the build that draws another mesh, or greets as another version.
    WorkerCase{"another mesh in a later worker",
               FakeWorker{.Measure = "[ $START = 1 ] && echo ready 7320 49212 7320 || echo ready 7320 49000 7320"},
               Outcome::Failed,
               "the other build's worker drew another mesh (7320 edges, 49000 pixels) than its first worker (7320 "
               "edges, 49212 pixels)"},
    WorkerCase{"another version in a later worker", FakeWorker{"echo varnel-worker 1 fake-$START"}, Outcome::Failed,
               "the other build's worker greeted as version fake-2, its first worker as fake-1"},
    // The program replaced on disk while the run goes on, as a build would replace it.
    WorkerCase{"a program rebuilt during the run",
               FakeWorker{.Quit = "cp \"$0\" \"$0.new\"; echo >> \"$0.new\"; mv \"$0.new\" \"$0\"; echo bye; exit 0"},
               Outcome::Failed, "changed on disk during the run", true},
    WorkerCase{"a program removed during the run", FakeWorker{.Quit = "rm \"$0\"; echo bye; exit 0"}, Outcome::Failed,
               "was removed during the run, or can no longer be run; measure again once it is back", true},
    // How it ended is told, by its signal, whether it ended before or after it was asked again.
    WorkerCase{"killed after an answer",
               FakeWorker{.Time = "echo timed 1000000 900000 00000000000000aa; kill -KILL $$"}, Outcome::Failed,
               "was ended by signal 9 (SIGKILL)", true},
    // A worker that closes its output is told at once, not after the wait for an answer.
    WorkerCase{"closes its output", FakeWorker{.Time = "exec 1>&-; sleep 100"}, Outcome::Failed,
               "the other build's worker closed its standard output", false, std::chrono::seconds(60)}));

// A batch of a sweep is checked as a click's time is.
TEST(AgainstAWorker, BatchTimesThatNoClockGives)
{
    for (const char* batch : {"echo batch 0", "echo batch 9007199254740993", "echo batch -5", "echo batch 1e6"}) {
        SCOPED_TRACE(batch);
        Workers workers;
        FakeWorker other;
        other.Batch = batch;
        TWorkerBuild thisBuild(workers.Make("this", FakeWorker{}), "this build", std::chrono::seconds(2));
        TWorkerBuild otherBuild(workers.Make("other", other), "the other build", std::chrono::seconds(2));
        TPairedOptions options;
        options.Schedule.Processes = 2;
    options.Schedule.PlannedProcesses = 2;
        try {
            RunPairedSweep(TMeasurementPlan{"", 2, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}},
                           TOrigin{}, {1, 2}, thisBuild, otherBuild, options, {});
            ADD_FAILURE() << "the sweep ran";
        } catch (const TWorkerFailure& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "the other build's worker answered '" + std::string(batch).substr(5) + "' to batch");
        }
    }
}

TEST(AgainstAWorker, ProgramsThatCannotRun)
{
    Workers workers;
    const std::string good = workers.Make("this", FakeWorker{});
    EXPECT_EQ(RunBoth(good, "/nonexistent/varnel").Text, "the other build cannot be started: No such file or directory");
    workers.Write("plain", "not a program");
    EXPECT_EQ(RunBoth(good, workers.Folder.filePath("plain").toStdString()).Text,
              "the other build cannot be started: Permission denied");
}

// Pictures that differ in one pixel of every row: the checksums tell them apart, and this
// build's pixels are counted against the other's, the base's.
TEST(AgainstAWorker, PicturesThatDifferAreCounted)
{
    Workers workers;
    FakeWorker other;
    other.Time = "echo timed 1020000 910000 00000000000000bb";
    other.Pixels = "echo pixels $(cat \"$DIR/other.hex\")";
    const Outcome outcome = RunBoth(workers.Make("this", FakeWorker{}), workers.Make("other", other));
    ASSERT_EQ(outcome.Kind, Outcome::Measured) << outcome.Text;
    const TPairedRun& run = outcome.Run;
    EXPECT_EQ(run.BaseVersion, "fake-1");
    for (TMeasuredWay way : DefaultWays) {
        SCOPED_TRACE(std::string(WayName(way)));
        EXPECT_FALSE(run.SamePicture[IndexOf(way)]);
        ASSERT_TRUE(run.Pixels[IndexOf(way)].has_value());
        const std::int64_t ours = std::int64_t{ImageWidth} * ImageHeight / 8;
        EXPECT_EQ(*run.Pixels[IndexOf(way)], (TPixelAgreement{ours, 0, ImageHeight}));
        ASSERT_EQ(run.Samples[IndexOf(way)].size(), 4u);
        // Two processes of two rounds each, the order of the two builds turning every round.
        EXPECT_EQ(run.Samples[IndexOf(way)][0].Process, 0);
        EXPECT_EQ(run.Samples[IndexOf(way)][3].Process, 1);
        EXPECT_NE(run.Samples[IndexOf(way)][0].First, run.Samples[IndexOf(way)][1].First);
        EXPECT_EQ(run.Samples[IndexOf(way)][0].Base.WallNs, 1020000);
    }
}

// What the real program said, run against a copy of itself in `folder` (other-varnel) with
// `options` before --against and a JSON named `json` in the folder.
struct TRunAgainstCopy {
    bool Finished = false;
    int ExitCode = -1;
    QString Out;
    QString Err;
};

TRunAgainstCopy RunAgainstACopy(const QTemporaryDir& folder, QStringList options, const QString& json)
{
    const QString copy = folder.filePath("other-varnel");
    if (!QFile::copy(QStringLiteral(VARNEL_PROGRAM), copy) ||
        !QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner))
        return {};
    options << "--against" << copy << "--json" << folder.filePath(json);
    QProcess program;
    // This machine's calibration, where the test keeps one, is the test's own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", folder.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARNEL_PROGRAM), options);
    TRunAgainstCopy run;
    run.Finished = program.waitForFinished(120000);
    run.ExitCode = program.exitCode();
    run.Out = QString::fromUtf8(program.readAllStandardOutput());
    run.Err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// The real program against a copy of itself: the same pixels, and a run that says so.
TEST(AgainstItself, TheRealProgram)
{
    QTemporaryDir folder;
    const TRunAgainstCopy run =
        RunAgainstACopy(folder, {"--bench", "--runs", "2", "--warmup", "0", "--processes", "2"}, "a.json");
    ASSERT_TRUE(run.Finished);
    const QString& out = run.Out;
    const QString& err = run.Err;
    ASSERT_EQ(run.ExitCode, 0) << err.toStdString();
    EXPECT_TRUE(out.contains("; the same pixels\nScan Lines")) << out.toStdString();
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("warning: ")) << line.toStdString();

    QFile json(folder.filePath("a.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject against = QJsonDocument::fromJson(json.readAll()).object()["against"].toObject();
    EXPECT_EQ(against["other"].toString(), folder.filePath("other-varnel"));
    EXPECT_EQ(against["protocol"].toInt(), WorkerProtocol);
    EXPECT_EQ(against["processes"].toInt(), 2);
    const QJsonArray ways = against["ways"].toArray();
    ASSERT_EQ(ways.size(), 4);
    for (const QJsonValue& way : ways) {
        EXPECT_TRUE(way.toObject()["pixels"].toObject()["same_picture"].toBool());
        EXPECT_EQ(way.toObject()["rounds"].toArray().size(), 2);
    }
    EXPECT_FALSE(against["ratio"].toObject()["verdict"].toString().isEmpty());
}

// The real program against a copy of itself for a budget of five seconds: it ends about then,
// opens with its line in words, and says in the JSON how long it ran and when each way was
// decided.
TEST(AgainstItself, ForABudget)
{
    QTemporaryDir folder;
    const TRunAgainstCopy run = RunAgainstACopy(folder, {"--bench", "--time", "5", "--ways", "scan,raw-floor"}, "b.json");
    ASSERT_TRUE(run.Finished);
    const QString& out = run.Out;
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(out.startsWith("this build is ")) << out.toStdString();
    EXPECT_TRUE(out.contains(" s in ")) << out.toStdString();

    QFile json(folder.filePath("b.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(json.readAll()).object();
    const QJsonObject against = root["against"].toObject();
    EXPECT_EQ(root["schema"].toInt(), 2);
    EXPECT_EQ(against["budget_seconds"].toDouble(), 5.0);
    EXPECT_GT(against["seconds"].toDouble(), 0.0);
    EXPECT_LT(against["seconds"].toDouble(), 15.0);
    for (const QJsonValue& way : against["ways"].toArray()) {
        const QJsonObject object = way.toObject();
        EXPECT_GT(object["pairs"].toInt(), 0);
        EXPECT_TRUE(object["decided_after_s"].isNull() || object["decided_after_s"].toDouble() > 0.0);
        EXPECT_TRUE(object["pixels"].toObject()["same_picture"].toBool());
    }
    // A cheap way takes as many pairs a round as fit beside the dear Canvas.Lines, never fewer
    // (how many more depends on the build: under the sanitizers Scan Lines is no longer cheap).
    const QJsonArray ways = against["ways"].toArray();
    EXPECT_GE(ways[1].toObject()["pairs"].toInt(), ways[0].toObject()["pairs"].toInt());
}

// --calibrate with a tiny budget: two runs of 5 s of the real program against a copy of itself,
// each way's offset printed and kept for this machine in $XDG_CACHE_HOME/varnel/, and nothing
// left in TMPDIR. A later run against a copy on the same machine says in one line that it was
// calibrated and records the calibration in its JSON; a damaged file is warned of and not used.
TEST(Calibrate, TheRealProgramWithATinyBudget)
{
    QTemporaryDir folder;
    QTemporaryDir temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CACHE_HOME", folder.path());
    environment.insert("TMPDIR", temporary.path());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VARNEL_PROGRAM), {"--bench", "--calibrate", "--time", "10", "--ways", "canvas,scan"});
    ASSERT_TRUE(program.waitForFinished(120000));
    const std::string out = program.readAllStandardOutput().toStdString();
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(out.rfind("calibrated this machine (", 0), 0u) << out;
    EXPECT_NE(out.find(": 2 runs of 5 s of this build against a copy of itself\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\nCanvas.Lines "), std::string::npos) << out;
    EXPECT_NE(out.find(" of 2\nScan Lines "), std::string::npos) << out;
    EXPECT_NE(out.find("kept in " + folder.path().toStdString() + "/varnel/calibration-"), std::string::npos) << out;
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    const QStringList kept = QDir(folder.filePath("varnel")).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString file = folder.filePath("varnel/" + kept.first());

    const TRunAgainstCopy calibrated = RunAgainstACopy(folder, {"--bench", "--time", "5", "--ways", "scan"}, "c.json");
    ASSERT_TRUE(calibrated.Finished);
    ASSERT_EQ(calibrated.ExitCode, 0) << calibrated.Err.toStdString();
    EXPECT_TRUE(calibrated.Out.contains("\ncalibrated on this machine on ")) << calibrated.Out.toStdString();
    EXPECT_TRUE(calibrated.Out.contains(" at Canvas.Lines, ")) << calibrated.Out.toStdString();
    QFile json(folder.filePath("c.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject used =
        QJsonDocument::fromJson(json.readAll()).object()["against"].toObject()["calibration"].toObject();
    EXPECT_EQ(used["ways"].toArray().size(), 2);
    EXPECT_EQ(used["ways"].toArray()[0].toObject()["runs"].toInt(), 2);

    QFile damaged(file);
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("varnel calibration 1\nkey another machine\n");
    damaged.close();
    ASSERT_TRUE(QFile::remove(folder.filePath("other-varnel")));
    const TRunAgainstCopy ignored = RunAgainstACopy(folder, {"--bench", "--time", "5", "--ways", "scan"}, "d.json");
    ASSERT_TRUE(ignored.Finished);
    ASSERT_EQ(ignored.ExitCode, 0) << ignored.Err.toStdString();
    EXPECT_TRUE(ignored.Err.contains("warning: this machine's calibration is not used: " + file +
                                     ": it is damaged (its key or date)"))
        << ignored.Err.toStdString();
    EXPECT_TRUE(ignored.Out.contains("\nnot calibrated on this machine: nothing widened; varnel --bench --calibrate "
                                     "measures how far unchanged runs differ here\n"))
        << ignored.Out.toStdString();
}

// A sweep of the real program against a copy of itself: each length's batches paired.
TEST(AgainstItself, ASweep)
{
    QTemporaryDir folder;
    const TRunAgainstCopy run =
        RunAgainstACopy(folder, {"--bench", "--sweep", "--ways", "scan", "--runs", "2", "--warmup", "0"}, "s.json");
    ASSERT_TRUE(run.Finished);
    const QString& out = run.Out;
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(out.contains("\nScan Lines   change ")) << out.toStdString();
    EXPECT_TRUE(out.contains("\n  Scan Lines: ns/call ")) << out.toStdString();

    QFile json(folder.filePath("s.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject sweep =
        QJsonDocument::fromJson(json.readAll()).object()["against"].toObject()["sweep"].toObject();
    const QJsonArray lengths = sweep["lengths"].toArray();
    ASSERT_FALSE(lengths.isEmpty());
    // The buttons' ways are always measured, Canvas.Lines too.
    const QJsonArray ways = sweep["ways"].toArray();
    ASSERT_EQ(ways.size(), 2);
    EXPECT_EQ(ways[1].toObject()["name"].toString(), "Scan Lines");
    for (const QJsonValue& way : ways) {
        const QJsonArray batches = way.toObject()["batches"].toArray();
        ASSERT_EQ(batches.size(), lengths.size());
        for (const QJsonValue& atLength : batches) {
            ASSERT_EQ(atLength.toArray().size(), 2);
            EXPECT_GT(atLength.toArray()[0].toObject()["this_ns"].toInteger(), 0);
            EXPECT_GT(atLength.toArray()[0].toObject()["other_ns"].toInteger(), 0);
        }
    }
}

// The real program against a build that draws the same edges with other pixels (this program
// sent another formula of the same mesh), the floors and the other ways timed first in fresh
// workers, before any click: every way reports the pixels that differ.
TEST(AgainstItself, EveryWaysPixelsAreComparedWhateverIsTimedFirst)
{
    Workers workers;
    workers.Write("other", "#!/bin/bash\nsed -u 's/^measure \\([^ ]*\\) [0-9a-f]*$/measure \\1 " +
                               HexOf("-3*exp(-x^2-y^2)") + "/' | exec " + VARNEL_PROGRAM + " --worker\n");
    const std::string other = workers.Folder.filePath("other").toStdString();
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(other), QFile::ReadOwner | QFile::ExeOwner));
    TWorkerBuild thisBuild(VARNEL_PROGRAM, "this build");
    TWorkerBuild otherBuild(other, "the other build");
    TPairedOptions options;
    options.Schedule.Processes = 2;
    options.Schedule.PlannedProcesses = 2;
    // Each process starts its rounds further on in this order: the first with the raw floor,
    // the second, whose pictures are compared, with the painter floor.
    const std::vector<TMeasuredWay> ways = {TMeasuredWay::RawFloor,    TMeasuredWay::PainterFloor,
                                            TMeasuredWay::StoreFloor,  TMeasuredWay::FastLines,
                                            TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines};
    std::string failure;
    const TPairedRun run =
        RunPaired(TMeasurementPlan{"-4*exp(-x^2-y^2)", 2, 0, ways}, TOrigin{}, thisBuild, otherBuild, options, {}, failure);
    ASSERT_EQ(failure, "");
    for (TMeasuredWay way : ways) {
        SCOPED_TRACE(std::string(WayName(way)));
        EXPECT_FALSE(run.SamePicture[IndexOf(way)]);
        ASSERT_TRUE(run.Pixels[IndexOf(way)].has_value());
        EXPECT_GT(run.Pixels[IndexOf(way)]->Extra + run.Pixels[IndexOf(way)]->Missing, 1000);
    }
}

// The real program as the shell starts it, against a fake other build: `before` runs first in
// the shell (a trap, say), and the run goes to the background as a job, its pid in $RUN; `then`
// runs after it has started. Returns the shell's exit status, which is the run's.
int RunAgainstInShell(Workers& workers, const std::string& other, const std::string& before,
                      const std::string& then = "true")
{
    QProcess shell;
    shell.setWorkingDirectory(workers.Folder.path());
    // Job control, so that the run in the background does not start with SIGINT ignored.
    const std::string script = "set -m; " + before + "; \"$0\" --bench --runs 4 --warmup 0 --processes 2 --ways scan --against \"$1\""
                               " >/dev/null 2>err.txt & RUN=$!; " + then + "; wait $RUN";
    shell.start("bash", {"-c", QString::fromStdString(script), VARNEL_PROGRAM, QString::fromStdString(other)});
    EXPECT_TRUE(shell.waitForFinished(120000));
    QFile err(workers.Folder.filePath("err.txt"));
    if (err.open(QIODevice::ReadOnly))
        std::cout << "its standard error: " << err.readAll().toStdString() << '\n';
    return shell.exitCode();
}

// The signals that were ignored when the program started stay ignored in its workers (nohup's
// SIGHUP, the SIGINT of a script's job in the background); SIGPIPE, which the program ignores
// for itself, does not.
TEST(AgainstAWorker, KeepsTheSignalsIgnoredAtTheProgramsStart)
{
    // Bit k - 1 of the mask in /proc/PID/status is signal k.
    const auto ignored = [](const std::string& mask, int signal) {
        return ((std::stoull(mask, nullptr, 16) >> (signal - 1)) & 1) == 1;
    };
    for (const bool underNohup : {false, true}) {
        SCOPED_TRACE(underNohup ? "HUP and INT ignored" : "nothing ignored");
        Workers workers;
        FakeWorker fake;
        fake.Greet = "sed -n 's/^SigIgn:\\t//p' /proc/$$/status > \"$DIR/ignored\"; " + fake.Greet;
        const std::string other = workers.Make("other", fake);
        EXPECT_EQ(RunAgainstInShell(workers, other, underNohup ? "trap '' HUP INT" : "true"), 0);
        QFile file(workers.Folder.filePath("ignored"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string mask = file.readAll().trimmed().toStdString();
        ASSERT_FALSE(mask.empty());
        EXPECT_EQ(ignored(mask, SIGHUP), underNohup);
        EXPECT_EQ(ignored(mask, SIGINT), underNohup);
        EXPECT_FALSE(ignored(mask, SIGPIPE));
        EXPECT_FALSE(ignored(mask, SIGTERM));
    }
}

// A process that the other build's worker started in the background ends with the worker,
// however the run ends: at its end (0), at a failed worker (1), or at an interrupt (130).
TEST(AgainstAWorker, WhatAWorkerStartedEndsWithIt)
{
    struct Ending {
        const char* Name;
        std::string Time; // the fake's answer to "time"
        std::string Then; // what the shell does once the run has started
        int Status;
    };
    const std::string timed = "echo timed 1000000 900000 00000000000000aa";
    const std::string started = "for i in $(seq 1000); do [ -s grandchildren ] && break; sleep 0.01; done";
    const Ending endings[] = {
        {"a run that ends", timed, "true", 0},
        {"a worker that fails", "[ $START = 1 ] && " + timed + " || exit 1", "true", 1},
        {"an interrupt", "[ $START = 1 ] && " + timed + " || sleep 100",
         started + "; while [ \"$(cat other.starts)\" != 2 ]; do sleep 0.01; done; sleep 0.3; kill -INT $RUN", 130},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.Name);
        Workers workers;
        FakeWorker fake;
        // One in the worker's group, one in a session of its own.
        fake.Greet = "sleep 1000 </dev/null >/dev/null 2>&1 & echo $! >> \"$DIR/grandchildren\"; "
                     "setsid sleep 1000 </dev/null >/dev/null 2>&1 & echo $! >> \"$DIR/grandchildren\"; " + fake.Greet;
        fake.Time = ending.Time;
        EXPECT_EQ(RunAgainstInShell(workers, workers.Make("other", fake), "true", ending.Then), ending.Status);
        QFile file(workers.Folder.filePath("grandchildren"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> pids = file.readAll().trimmed().split('\n');
        EXPECT_FALSE(pids.isEmpty());
        for (const QByteArray& pid : pids)
            EXPECT_TRUE(testing::EndsSoon(pid.toInt())) << pid.toStdString();
    }
}

// A formula with a message is measured against another build no more than alone, and the run
// says the message as a plain run does, before why nothing was measured.
TEST(AgainstItself, AFormulaMessageIsSaid)
{
    const std::pair<QString, QString> cases[] = {{"sin(x", "Chybny vyraz"}, {"ln(x)", "Záporný argument logaritmu"}};
    for (const auto& [formula, message] : cases) {
        QTemporaryDir folder;
        const TRunAgainstCopy run = RunAgainstACopy(folder, {"--bench", "--runs", "2", "--formula", formula}, "f.json");
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "error: " + message +
                               "\nerror: nothing was measured: the formula's message left the mesh incomplete (4 of "
                               "7320 edges)\n");
        EXPECT_FALSE(QFile::exists(folder.filePath("f.json")));
    }
}

// Another build that cannot be measured is refused before any round, in one line.
TEST(AgainstItself, AProgramThatIsNotThere)
{
    QProcess program;
    program.start(QStringLiteral(VARNEL_PROGRAM), {"--bench", "--runs", "30", "--against", "/nonexistent/varnel"});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_EQ(program.readAllStandardOutput(), "");
    EXPECT_EQ(program.readAllStandardError(), "error: cannot measure against /nonexistent/varnel: the other build "
                                             "cannot be started: No such file or directory\n");
}

} // namespace
} // namespace varnel
