#include "app/CommandLine.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace varnel {
namespace {

using TAction = TCommandLine::TAction;

struct CommandCase {
    QStringList Arguments;
    TAction Action;
};

void PrintTo(const CommandCase& c, std::ostream* os)
{
    *os << c.Arguments.join(' ').toStdString();
}

class CommandLine : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLine, Action)
{
    const TCommandLine command = ParseCommandLine(QStringList{"varnel"} + GetParam().Arguments);
    EXPECT_EQ(command.Action, GetParam().Action);
    if (command.Action == TAction::UsageError || command.Action == TAction::Help) {
        EXPECT_TRUE(command.Text.contains("Usage: ")) << command.Text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, ::testing::Values(
    CommandCase{{}, TAction::Window},
    CommandCase{{"--bench"}, TAction::Headless},
    CommandCase{{"--help"}, TAction::Help},
    CommandCase{{"-h"}, TAction::Help},
    CommandCase{{"--bogus"}, TAction::UsageError},
    CommandCase{{"extra"}, TAction::UsageError},
    CommandCase{{"--bench", "extra"}, TAction::UsageError},
    CommandCase{{"--png", "a.png"}, TAction::UsageError},
    CommandCase{{"--bench", "--formula"}, TAction::UsageError}));

TEST(CommandLine, HeadlessOptions)
{
    const TCommandLine defaults = ParseCommandLine({"varnel", "--bench"});
    EXPECT_EQ(defaults.Formula, "-4*exp(-x^2-y^2)");
    EXPECT_TRUE(defaults.PngFile.isEmpty());
    EXPECT_TRUE(defaults.MeshFile.isEmpty());
    const TCommandLine command =
        ParseCommandLine({"varnel", "--bench", "--formula", "sin(x)*č", "--png", "a.png", "--mesh", "m.csv"});
    EXPECT_EQ(command.Formula, QString::fromUtf8("sin(x)*č"));
    EXPECT_EQ(command.PngFile, "a.png");
    EXPECT_EQ(command.MeshFile, "m.csv");
}

// The program itself, run as a user would run it.
struct ProgramRun {
    int ExitCode;
    QString Out;
    QString Err;
};

ProgramRun RunProgram(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(VARNEL_PROGRAM), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

const QString TimeLines = QStringLiteral("Canvas\\.Lines: (0|[1-9][0-9]*) ms\nScan Lines: (0|[1-9][0-9]*) ms\n");

bool Matches(const QString& pattern, const QString& text)
{
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(text).hasMatch();
}

TEST(HeadlessRun, DefaultFormulaWithPictureAndMesh)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("picture.png");
    const QString mesh = dir.filePath("mesh.csv");
    const ProgramRun run = RunProgram({"--bench", "--png", png, "--mesh", mesh});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(Matches(TimeLines + "Speed Ratio: ( *[0-9]+\\.[0-9]{5}|Infinity|n/a)\n", run.Out)) << run.Out.toStdString();
    EXPECT_EQ(run.Err, "");

    // The palette indices themselves, with the colour table as the palette.
    const QImage picture(png);
    ASSERT_EQ(picture.format(), QImage::Format_Indexed8);
    ASSERT_EQ(picture.size(), QSize(600, 550));
    EXPECT_EQ(picture.color(5), qRgb(255, 0, 0));
    EXPECT_EQ(picture.color(215), qRgb(255, 255, 255));
    std::set<int> indices;
    for (int y = 0; y < 550; ++y)
        for (int x = 0; x < 600; ++x)
            indices.insert(picture.pixelIndex(x, y));
    EXPECT_EQ(indices, (std::set<int>{0, 5, 215}));
    EXPECT_EQ(picture.pixelIndex(197, 121), 5);
    EXPECT_EQ(picture.pixelIndex(423, 363), 5);

    QFile csv(mesh);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_EQ(lines.size(), 1 + 61 * 61 + 1); // the last line ends with a newline
    EXPECT_EQ(lines[0], "i,j,X,Y,Z,ScreenX,ScreenY");
    EXPECT_EQ(lines[1], "0,0,-2.5,-2.5,-1.4906612688314684e-05,197,121");
    EXPECT_TRUE(lines[3721].startsWith("60,60,2.5,2.5,"));
}

TEST(HeadlessRun, FormulaMessagesGoToStandardErrorAndTheRunGoesOn)
{
    const ProgramRun run = RunProgram({"--bench", "--formula", "sin(x"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Err, "error: Chybny vyraz\nerror: Chybny vyraz\n");
    EXPECT_TRUE(Matches(TimeLines + "Speed Ratio: .+\n", run.Out)) << run.Out.toStdString();

    // UTF-8 on the command line, Windows-1250 for the formula: "ž" has no meaning in it.
    const ProgramRun accented = RunProgram({"--bench", "--formula", "x+ž"});
    EXPECT_EQ(accented.Err, "error: Chybny vyraz\nerror: Chybny vyraz\n");
}

TEST(HeadlessRun, RunTimeErrorEndsEachClickAndTheRunFails)
{
    const ProgramRun run = RunProgram({"--bench", "--formula", "fa(13)"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "error: Integer overflow\nerror: Integer overflow\n");
    EXPECT_EQ(run.Out, "Canvas.Lines: 0 ms\nScan Lines: 0 ms\n");
}

TEST(HeadlessRun, FilesThatCannotBeWritten)
{
    const ProgramRun run = RunProgram({"--bench", "--png", "/nonexistent/dir/p.png", "--mesh", "/nonexistent/dir/m.csv"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("error: cannot write the picture to /nonexistent/dir/p.png")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("error: cannot write the mesh to /nonexistent/dir/m.csv")) << run.Err.toStdString();
}

TEST(HeadlessRun, UsageAndHelp)
{
    const ProgramRun bogus = RunProgram({"--bogus"});
    EXPECT_EQ(bogus.ExitCode, 2);
    EXPECT_EQ(bogus.Out, "");
    EXPECT_TRUE(bogus.Err.startsWith("Unknown option 'bogus'.")) << bogus.Err.toStdString();
    EXPECT_TRUE(bogus.Err.contains("Usage: varnel"));

    const ProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.contains("--bench"));
    EXPECT_EQ(help.Err, "");
}

} // namespace
} // namespace varnel
