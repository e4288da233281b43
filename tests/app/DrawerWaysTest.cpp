// A drawer of the user's as a way of the program's runs, the program run as a user runs it: the
// drawer's row beside the others, and each way a drawer can go wrong reported by its key with
// what happened, the other ways still reported, the run failing, nothing left behind.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace varnel {
namespace {

struct TDrawerRun {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
    // Processes still running that the run started, and files it left in its temporary folders.
    int ProcessesLeft = 0;
    QStringList FilesLeft;
};

std::string Drawer(const std::string& name)
{
    return std::string(VARNEL_DRAWERS) + "/lib" + name + ".so";
}

// The processes whose environment holds `mark`: what the run started and left running.
int ProcessesMarked(const std::string& mark)
{
    int marked = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream environ(entry.path() / "environ", std::ios::binary);
        std::ostringstream bytes;
        bytes << environ.rdbuf();
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        const bool zombie = std::getline(stat, line) && line.substr(line.rfind(')') + 2, 1) == "Z";
        if (!zombie && bytes.str().find(mark) != std::string::npos)
            ++marked;
    }
    return marked;
}

// Runs the program in a folder of its own, with temporary folders of its own, and a mark in its
// environment that its workers inherit.
TDrawerRun RunWithDrawers(const QStringList& arguments, const QTemporaryDir& folder)
{
    QDir(folder.path()).mkdir("tmp");
    const QString tmp = folder.filePath("tmp");
    const std::string mark = "VARNEL_DRAWER_TEST=" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TMPDIR", tmp);
    environment.insert("XDG_RUNTIME_DIR", tmp);
    environment.insert("VARNEL_DRAWER_TEST", QString::fromStdString(mark.substr(mark.find('=') + 1)));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(folder.path());
    process.start(QStringLiteral(VARNEL_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(120000));
    TDrawerRun run;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput().toStdString();
    run.Err = process.readAllStandardError().toStdString();
    run.ProcessesLeft = ProcessesMarked(mark);
    run.FilesLeft = QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    return run;
}

bool HasRow(const std::string& report, const std::string& name)
{
    return report.find("\n" + name + " ") != std::string::npos;
}

struct TFailureCase {
    const char* Name;
    // The drawer's entry on --ways after "scan,raw-floor,".
    std::string Entry;
    // The whole error line, without "error: ", as a regular expression.
    std::string Error;
    // The key of the drawer's row, which the table must not show.
    std::string Key;
};

void PrintTo(const TFailureCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DrawerFailure : public ::testing::TestWithParam<TFailureCase> {};

// Each way a drawer goes wrong is said as one error naming it; the other ways are measured and
// reported; the run fails; no worker and no file is left.
TEST_P(DrawerFailure, IsReportedByNameWhileTheOtherWaysAreMeasured)
{
    const TFailureCase& c = GetParam();
    QTemporaryDir folder;
    const TDrawerRun run = RunWithDrawers(
        {"--bench", "--runs", "3", "--ways", QString::fromStdString("scan,raw-floor," + c.Entry)}, folder);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_TRUE(QRegularExpression(QString::fromStdString("^error: " + c.Error + "\n"))
                    .match(QString::fromStdString(run.Err))
                    .hasMatch())
        << run.Err;
    EXPECT_TRUE(HasRow(run.Out, "Scan Lines")) << run.Out;
    EXPECT_TRUE(HasRow(run.Out, "raw floor")) << run.Out;
    EXPECT_TRUE(HasRow(run.Out, "Canvas.Lines")) << run.Out;
    EXPECT_FALSE(HasRow(run.Out, c.Key)) << run.Out;
    EXPECT_EQ(run.ProcessesLeft, 0);
    EXPECT_TRUE(run.FilesLeft.isEmpty()) << run.FilesLeft.join(' ').toStdString();
}

std::string Quoted(const std::string& text)
{
    return QRegularExpression::escape(QString::fromStdString(text)).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Drawers, DrawerFailure,
    ::testing::Values(
        TFailureCase{"crashes", "crash=" + Drawer("crash"),
                     Quoted("crash: crashed with signal 11 (SIGSEGV) in draw, pass 3 of 10"), "crash"},
        TFailureCase{"crashes_in_prepare", "early=" + Drawer("crash-in-prepare"),
                     Quoted("early: crashed with signal 6 (SIGABRT) in prepare"), "early"},
        TFailureCase{"crashes_describing_itself", "odd=" + Drawer("crash-in-describe"),
                     Quoted("odd: " + Drawer("crash-in-describe") + " crashed with signal 6 (SIGABRT) in describe"), "odd"},
        TFailureCase{"hangs", "hang=" + Drawer("hang"),
                     Quoted("hang: hung in draw, pass 3 of 10: the call did not return within 5 s"), "hang"},
        TFailureCase{"calls_exit", "exit=" + Drawer("exit"), Quoted("exit: called exit in draw, pass 3 of 10"),
                     "exit"},
        TFailureCase{"writes_into_the_slack", "mine=" + Drawer("slack"), Quoted("mine: wrote outside the bitmap"),
                     "mine"},
        TFailureCase{"writes_onto_the_guard_page", "mine=" + Drawer("guard"),
                     Quoted("mine: wrote outside the bitmap (signal 11, SIGSEGV, in draw, pass 3 of 10)"), "mine"},
        TFailureCase{"lacks_the_function", "none=" + Drawer("no-function"),
                     Quoted("none: " + Drawer("no-function") + " has no function varnel_line_drawer"), "none"},
        TFailureCase{"has_another_version", "old=" + Drawer("other-version"),
                     Quoted("old: " + Drawer("other-version") +
                            " was built for version 2 of the line drawer interface; this Varnel takes version 1"),
                     "old"},
        TFailureCase{"is_no_library", "text=" + std::string(VARNEL_EXAMPLE_SOURCE),
                     Quoted("text: " + std::string(VARNEL_EXAMPLE_SOURCE) + " cannot be loaded: ") + ".*", "text"},
        TFailureCase{"takes_a_key_of_the_table", "scan=" + std::string(VARNEL_EXAMPLE_DRAWER),
                     Quoted("scan: " + std::string(VARNEL_EXAMPLE_DRAWER) +
                            ": another way has the key scan; give the drawer a key of its own, as mine=" +
                            VARNEL_EXAMPLE_DRAWER),
                     "scan-lines-in-c"},
        TFailureCase{"is_one_too_many",
                     [] {
                         std::string entries;
                         for (const char* key : {"a", "b", "c", "d", "e", "f", "g"})
                             entries += std::string(entries.empty() ? "" : ",") + key + "=" + VARNEL_EXAMPLE_DRAWER;
                         return entries;
                     }(),
                     Quoted("g: " + std::string(VARNEL_EXAMPLE_DRAWER) + ": more than 6 drawers; this one is left out"),
                     "g"},
        TFailureCase{"is_a_bare_name", "bare=libscan-lines.so",
                     Quoted("bare: libscan-lines.so is a bare name, which would be searched for along the library "
                            "path: name the file, as ./libscan-lines.so"),
                     "bare"}),
    [](const ::testing::TestParamInfo<TFailureCase>& tested) { return std::string(tested.param.Name); });

// The example draws Scan Lines' pixels through the interface: its row is in the table, 0 extra
// and 0 missing, and the JSON holds its library's path, name, version and SHA-256.
TEST(DrawerWay, TheExampleHasItsRowAndItsFactsInTheJson)
{
    QTemporaryDir folder;
    const QString json = folder.filePath("run.json");
    const TDrawerRun run = RunWithDrawers({"--bench", "--runs", "3", "--ways",
                                           QString::fromStdString("scan,mine=" + std::string(VARNEL_EXAMPLE_DRAWER)),
                                           "--json", json},
                                          folder);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(HasRow(run.Out, "mine")) << run.Out;
    EXPECT_NE(run.Out.find("mine: 33095 of Scan Lines' 33095 pixels, 0 extra, 0 missing"), std::string::npos)
        << run.Out;
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject mine;
    for (const QJsonValue& way : QJsonDocument::fromJson(file.readAll()).object()["ways"].toArray())
        if (way.toObject()["key"].toString() == "mine")
            mine = way.toObject();
    ASSERT_FALSE(mine.isEmpty());
    EXPECT_EQ(mine["library"].toString(), "scan-lines-in-c");
    EXPECT_EQ(mine["library_version"].toString(), "1");
    EXPECT_EQ(mine["library_path"].toString().toStdString(), VARNEL_EXAMPLE_DRAWER);
    QFile library(VARNEL_EXAMPLE_DRAWER);
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine["library_sha256"].toString(),
              QString::fromLatin1(QCryptographicHash::hash(library.readAll(), QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(mine["pixels"].toObject()["extra"].toInt(-1), 0);
    EXPECT_EQ(mine["pixels"].toObject()["missing"].toInt(-1), 0);
    EXPECT_EQ(run.ProcessesLeft, 0);
}

// Without a key, the drawer's own name is its key.
TEST(DrawerWay, WithoutAKeyTakesTheDrawersName)
{
    QTemporaryDir folder;
    const TDrawerRun run = RunWithDrawers(
        {"--bench", "--runs", "2", "--ways", QString::fromStdString("scan," + std::string(VARNEL_EXAMPLE_DRAWER))},
        folder);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_TRUE(HasRow(run.Out, "scan-lines-in-c")) << run.Out;
}

// A later run reads the drawer back from the JSON by its key and compares it.
TEST(DrawerWay, ACompareReadsTheDrawerBackByItsKey)
{
    QTemporaryDir folder;
    const QString json = folder.filePath("base.json");
    const QString ways = QString::fromStdString("scan,mine=" + std::string(VARNEL_EXAMPLE_DRAWER));
    ASSERT_EQ(RunWithDrawers({"--bench", "--runs", "3", "--ways", ways, "--json", json}, folder).ExitCode, 0);
    const TDrawerRun run = RunWithDrawers({"--bench", "--runs", "3", "--ways", ways, "--compare", json}, folder);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_NE(run.Out.find("\n  mine: median "), std::string::npos) << run.Out;
}


// The sweep draws the drawer's batches in its worker: its row of lengths and its fit, and its
// library in the JSON; a drawer that crashes is left out of the sweep, the others swept.
TEST(DrawerWay, TheSweepTimesTheDrawerAndLeavesOutOneThatCrashes)
{
    QTemporaryDir folder;
    const QString json = folder.filePath("sweep.json");
    const TDrawerRun run = RunWithDrawers(
        {"--bench", "--sweep", "--runs", "2", "--ways",
         QString::fromStdString("scan,mine=" + std::string(VARNEL_EXAMPLE_DRAWER) + ",crash=" + Drawer("crash")), "--json",
         json},
        folder);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("error: crash: crashed with signal 11 (SIGSEGV) in draw"), std::string::npos) << run.Err;
    EXPECT_TRUE(HasRow(run.Out, "mine")) << run.Out;
    EXPECT_TRUE(HasRow(run.Out, "Scan Lines")) << run.Out;
    EXPECT_FALSE(HasRow(run.Out, "crash")) << run.Out;
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList keys;
    for (const QJsonValue& way : QJsonDocument::fromJson(file.readAll()).object()["sweep"].toObject()["ways"].toArray()) {
        keys << way.toObject()["key"].toString();
        if (way.toObject()["key"].toString() == "mine") {
            EXPECT_EQ(way.toObject()["library"].toString(), "scan-lines-in-c");
            EXPECT_EQ(way.toObject()["library_path"].toString().toStdString(), VARNEL_EXAMPLE_DRAWER);
        }
    }
    EXPECT_EQ(keys, (QStringList{"canvas", "scan", "mine"}));
    EXPECT_EQ(run.ProcessesLeft, 0);
}


struct TVersionsCase {
    const char* Name;
    std::string This;
    std::string Base;
    // The verdicts that the headline may give: a busy machine may leave any pair untold, but
    // never calls twice the work the same or the other way round.
    QStringList Verdicts;
};

void PrintTo(const TVersionsCase& c, std::ostream* os)
{
    *os << c.Name;
}

class DrawerVersions : public ::testing::TestWithParam<TVersionsCase> {};

// Two versions of a drawer in the same rounds, as two builds are (--against KEY=PATH): the
// one-line answer names the drawer, its file and the base, and the drawer that draws every line
// twice is never read as the same as or faster than the one that draws it once.
TEST_P(DrawerVersions, AreComparedAsTwoBuildsAndTheAnswerNamesTheDrawer)
{
    const TVersionsCase& c = GetParam();
    QTemporaryDir folder;
    const TDrawerRun run =
        RunWithDrawers({"--bench", "--runs", "10", "--ways", QString::fromStdString("scan,mine=" + c.This), "--against",
                        QString::fromStdString("mine=" + c.Base)},
                       folder);
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    const std::string headline = run.Out.substr(0, run.Out.find('\n'));
    const std::string opening = "mine from " + c.This + " is ";
    ASSERT_TRUE(headline.starts_with(opening)) << headline;
    bool known = false;
    for (const QString& verdict : c.Verdicts)
        known = known || headline.substr(opening.size()).starts_with(verdict.toStdString()) ||
                QRegularExpression("^[0-9.]+ % " + verdict + " ").match(QString::fromStdString(headline.substr(opening.size()))).hasMatch();
    EXPECT_TRUE(known) << headline;
    EXPECT_NE(headline.find("mine=" + c.Base + " at mine"), std::string::npos) << headline;
    EXPECT_NE(headline.find("; the same pixels"), std::string::npos) << headline;
    EXPECT_EQ(run.ProcessesLeft, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Drawers, DrawerVersions,
    ::testing::Values(TVersionsCase{"twice_against_once", Drawer("twice"), VARNEL_EXAMPLE_DRAWER,
                                    {"slower", "not told apart", "not yet told apart"}},
                      TVersionsCase{"once_against_twice", VARNEL_EXAMPLE_DRAWER, Drawer("twice"),
                                    {"faster", "not told apart", "not yet told apart"}},
                      TVersionsCase{"against_itself", VARNEL_EXAMPLE_DRAWER, VARNEL_EXAMPLE_DRAWER,
                                    {"the same", "not yet told apart", "not told apart", "faster", "slower"}}),
    [](const ::testing::TestParamInfo<TVersionsCase>& tested) { return std::string(tested.param.Name); });


// The maps of a process's memory: which files it has loaded.
std::string MapsOf(qint64 process)
{
    std::ifstream maps("/proc/" + std::to_string(process) + "/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str();
}

// While a drawer draws (here one that hangs, so that it can be looked at), its library is in a
// worker's memory and never in the process that leads the run.
TEST(DrawerWay, IsLoadedInAWorkerAloneNeverInTheLeadingProcess)
{
    QTemporaryDir folder;
    const std::string library = Drawer("hang");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const std::string mark = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    environment.insert("VARNEL_DRAWER_TEST", QString::fromStdString(mark));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(VARNEL_PROGRAM),
                  {"--bench", "--runs", "2", "--ways", QString::fromStdString("scan,hang=" + library)});
    ASSERT_TRUE(process.waitForStarted());
    // The drawer hangs at its third call, for 5 s: look for its worker meanwhile.
    bool inAWorker = false;
    bool inTheLeader = false;
    for (int look = 0; look < 200 && !inAWorker; ++look) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        inTheLeader = inTheLeader || MapsOf(process.processId()).find(library) != std::string::npos;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos || std::stoll(name) == process.processId())
                continue;
            std::ifstream environ(entry.path() / "environ", std::ios::binary);
            std::ostringstream bytes;
            bytes << environ.rdbuf();
            if (bytes.str().find(mark) != std::string::npos && MapsOf(std::stoll(name)).find(library) != std::string::npos)
                inAWorker = true;
        }
    }
    inTheLeader = inTheLeader || MapsOf(process.processId()).find(library) != std::string::npos;
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_TRUE(inAWorker);
    EXPECT_FALSE(inTheLeader);
    EXPECT_EQ(process.exitCode(), 1);
}


// The other version of a drawer that is no drawer refuses the run before its rounds, as another
// build that cannot be measured does.
TEST(DrawerWay, AnotherVersionThatIsNoDrawerRefusesTheRun)
{
    QTemporaryDir folder;
    const std::string base = Drawer("no-function");
    const TDrawerRun run = RunWithDrawers({"--bench", "--runs", "2", "--ways",
                                           QString::fromStdString("scan,mine=" + std::string(VARNEL_EXAMPLE_DRAWER)),
                                           "--against", QString::fromStdString("mine=" + base)},
                                          folder);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, "error: cannot measure against mine=" + base + ": it has no function varnel_line_drawer\n");
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.ProcessesLeft, 0);
}

} // namespace
} // namespace varnel
