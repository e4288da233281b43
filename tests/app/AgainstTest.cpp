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

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

// A worker that speaks the protocol as the script's lines say: Greet starts it, and each
// command is answered by the case of its first word. $DIR holds the files it reads.
struct FakeWorker {
    std::string Greet = "echo varnel-worker 1 fake-1";
    std::string Time = "echo timed 1000000 900000 00000000000000aa";
    std::string Pixels = "echo pixels $(cat \"$DIR/this.hex\")";
    std::string Measure = "echo ready 7320 49212 7320";
};

std::string Script(const FakeWorker& fake)
{
    return "#!/bin/bash\n"
           "DIR=\"$(dirname \"$0\")\"\n"
           + fake.Greet + "\n"
           "while read -r command rest; do\n"
           "  case \"$command\" in\n"
           "    measure) " + fake.Measure + " ;;\n"
           "    time) " + fake.Time + " ;;\n"
           "    pixels) " + fake.Pixels + " ;;\n"
           "    quit) echo bye; exit 0 ;;\n"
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
    options.Processes = 2;
    std::string failure;
    try {
        TPairedRun run = RunPaired(TMeasurementPlan{"x", 4, 1, DefaultWays}, TOrigin{}, thisBuild, otherBuild, options,
                                   failure);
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
    FakeWorker Other;
    decltype(Outcome::Kind) Kind;
    std::string Text; // where the text must begin so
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
    const Outcome outcome = RunBoth(workers.Make("this", FakeWorker{}), workers.Make("other", c.Other),
                                std::chrono::seconds(2));
    EXPECT_EQ(outcome.Kind, c.Kind) << outcome.Text;
    EXPECT_EQ(outcome.Text.substr(0, c.Text.size()), c.Text) << outcome.Text;
}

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
    WorkerCase{"a click that fails", FakeWorker{.Time = "echo failed Scan line index out of range"},
               Outcome::Failed, "Scan line index out of range"}));

TEST(AgainstAWorker, ProgramsThatCannotRun)
{
    Workers workers;
    const std::string good = workers.Make("this", FakeWorker{});
    EXPECT_EQ(RunBoth(good, "/nonexistent/varnel").Text, "the other build cannot be started: No such file or directory");
    workers.Write("plain", "not a program");
    EXPECT_EQ(RunBoth(good, workers.Folder.filePath("plain").toStdString()).Text,
              "the other build cannot be started: Permission denied");
}

// Pictures that differ in one pixel of every row: the checksums tell them apart, and the
// pixels are counted with this build's as the reference.
TEST(AgainstAWorker, PicturesThatDifferAreCounted)
{
    Workers workers;
    FakeWorker other;
    other.Time = "echo timed 1020000 910000 00000000000000bb";
    other.Pixels = "echo pixels $(cat \"$DIR/other.hex\")";
    const Outcome outcome = RunBoth(workers.Make("this", FakeWorker{}), workers.Make("other", other));
    ASSERT_EQ(outcome.Kind, Outcome::Measured) << outcome.Text;
    const TPairedRun& run = outcome.Run;
    EXPECT_EQ(run.OtherVersion, "fake-1");
    for (TMeasuredWay way : DefaultWays) {
        SCOPED_TRACE(std::string(WayName(way)));
        EXPECT_FALSE(run.SamePicture[IndexOf(way)]);
        ASSERT_TRUE(run.Pixels[IndexOf(way)].has_value());
        const std::int64_t ours = std::int64_t{ImageWidth} * ImageHeight / 8;
        EXPECT_EQ(*run.Pixels[IndexOf(way)], (TPixelAgreement{ours, ImageHeight, 0}));
        ASSERT_EQ(run.Samples[IndexOf(way)].size(), 4u);
        // Two processes of two rounds each, the order of the two builds turning every round.
        EXPECT_EQ(run.Samples[IndexOf(way)][0].Process, 0);
        EXPECT_EQ(run.Samples[IndexOf(way)][3].Process, 1);
        EXPECT_NE(run.Samples[IndexOf(way)][0].First, run.Samples[IndexOf(way)][1].First);
        EXPECT_EQ(run.Samples[IndexOf(way)][0].Other.WallNs, 1020000);
    }
}

// The real program against a copy of itself: the same pixels, and a run that says so.
TEST(AgainstItself, TheRealProgram)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath("other-varnel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_PROGRAM), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
    QProcess program;
    program.start(QStringLiteral(VARNEL_PROGRAM),
                  {"--bench", "--runs", "2", "--warmup", "0", "--processes", "2", "--against", copy, "--json",
                   folder.filePath("a.json")});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    ASSERT_EQ(program.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains("; the same pixels\nScan Lines")) << out.toStdString();
    for (const QString& line : err.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("warning: ")) << line.toStdString();

    QFile json(folder.filePath("a.json"));
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonObject against = QJsonDocument::fromJson(json.readAll()).object()["against"].toObject();
    EXPECT_EQ(against["other"].toString(), copy);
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

// A sweep of the real program against a copy of itself: each length's batches paired.
TEST(AgainstItself, ASweep)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath("other-varnel");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_PROGRAM), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);
    QProcess program;
    program.start(QStringLiteral(VARNEL_PROGRAM), {"--bench", "--sweep", "--ways", "scan", "--runs", "2", "--warmup",
                                                   "0", "--against", copy, "--json", folder.filePath("s.json")});
    ASSERT_TRUE(program.waitForFinished(120000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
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
