#include "app/CommandLine.h"
#include "app/HeadlessRun.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace varnel {
namespace {

// The program itself, run as a user would run it.
struct ProgramRun {
    int ExitCode;
    QString Out;
    QString Err;
};

ProgramRun RunProgram(const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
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

// The clicks go on after a formula message, as at the window, but a run that said "error:"
// has failed.
TEST(HeadlessRun, FormulaMessagesGoToStandardErrorAndTheRunFails)
{
    const ProgramRun run = RunProgram({"--bench", "--formula", "sin(x"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "error: Chybny vyraz\nerror: Chybny vyraz\n");
    EXPECT_TRUE(Matches(TimeLines + "Speed Ratio: .+\n", run.Out)) << run.Out.toStdString();

    // UTF-8 on the command line, Windows-1250 for the formula: "ž" has no meaning in it.
    const ProgramRun accented = RunProgram({"--bench", "--formula", "x+ž"});
    EXPECT_EQ(accented.Err, "error: Chybny vyraz\nerror: Chybny vyraz\n");
    EXPECT_EQ(accented.ExitCode, 1);

    const ProgramRun logarithm = RunProgram({"--bench", "--formula", "ln(x)"});
    EXPECT_EQ(logarithm.ExitCode, 1);
    EXPECT_EQ(logarithm.Err, "error: Záporný argument logaritmu\nerror: Záporný argument logaritmu\n");
}

TEST(HeadlessRun, RunTimeErrorEndsEachClickAndTheRunFails)
{
    const ProgramRun run = RunProgram({"--bench", "--formula", "fa(13)"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "error: Integer overflow\nerror: Integer overflow\n");
    EXPECT_EQ(run.Out, "Canvas.Lines: not measured\nScan Lines: not measured\n");
}

QByteArray Contents(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// The formula box would cut a formula at Qt's default of 32767 characters, and plot another.
TEST(HeadlessRun, ALongFormulaIsTakenWhole)
{
    QTemporaryDir dir;
    const QString formula = QString(32766, QLatin1Char(' ')) + QStringLiteral("x-1");
    const ProgramRun run = RunProgram({"--bench", "--formula", formula, "--mesh", dir.filePath("m.csv")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(Contents(dir.filePath("m.csv")).contains("\n0,0,-2.5,-2.5,-3.5,"));
}

// A FIFO that someone reads gets the output written straight into it.
TEST(HeadlessRun, AFifoThatIsReadGetsTheMesh)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath("fifo"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile file(dir.filePath("fifo"));
        if (file.open(QIODevice::ReadOnly))
            received = file.readAll();
    });
    const ProgramRun run = RunProgram({"--bench", "--mesh", dir.filePath("fifo")});
    reader.join();
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(received.startsWith("i,j,X,Y,Z,ScreenX,ScreenY\n0,0,-2.5,-2.5,")) << received.left(80).toStdString();
    EXPECT_EQ(received.count('\n'), 1 + 61 * 61);
}

TEST(HeadlessRun, FilesThatCannotBeWritten)
{
    const ProgramRun run = RunProgram({"--bench", "--png", "/nonexistent/dir/p.png", "--mesh", "/nonexistent/dir/m.csv"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("error: cannot write the picture to /nonexistent/dir/p.png")) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains("error: cannot write the mesh to /nonexistent/dir/m.csv")) << run.Err.toStdString();
}


// Measured rounds leave the window's picture and mesh as a plain run does: the floors draw
// elsewhere, and the scan lines end up over the canvas's lines whichever way a round ends.
TEST(MeasuredRun, LeavesThePictureAndTheMeshOfAPlainRun)
{
    QTemporaryDir dir;
    const ProgramRun plain = RunProgram({"--bench", "--png", dir.filePath("plain.png"), "--mesh", dir.filePath("plain.csv")});
    ASSERT_EQ(plain.ExitCode, 0);
    // Four rounds end with "Scan Lines"; two end with "Canvas.Lines" and one more scan click.
    for (const QStringList& rounds : {QStringList{"--runs", "3"}, QStringList{"--runs", "2", "--warmup", "0"}}) {
        const ProgramRun measured = RunProgram(QStringList{"--bench", "--png", dir.filePath("measured.png"), "--mesh",
                                                           dir.filePath("measured.csv")} + rounds);
        ASSERT_EQ(measured.ExitCode, 0) << measured.Err.toStdString();
        EXPECT_EQ(Contents(dir.filePath("measured.png")), Contents(dir.filePath("plain.png"))) << rounds.join(' ').toStdString();
        EXPECT_EQ(Contents(dir.filePath("measured.csv")), Contents(dir.filePath("plain.csv")));
    }
}

TEST(MeasuredRun, ReportJsonAndChart)
{
    QTemporaryDir dir;
    const ProgramRun run =
        RunProgram({"--bench", "--runs", "3", "--json", dir.filePath("m.json"), "--chart", dir.filePath("c.png")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString row = QStringLiteral(" +[0-9.]+ ms +[0-9.]+ ms +[0-9.]+ ms +[0-9.]+ % +[0-9.]+ +[0-9.]+");
    // The buttons have a floor; every way a ratio to Scan Lines and its share of Scan Lines'
    // pixels (the raw floor all of them, exactly).
    EXPECT_TRUE(Matches("way +median +min +max +spread +ns/line +Mpixel/s +vs floor +vs Scan Lines +pixels\n"
                        "Canvas\\.Lines" + row + " +[0-9.]+ +[0-9.]+ +[0-9.]+ %\n" +
                        "Scan Lines" + row + " +[0-9.]+ +1\\.00 +100\\.0 %\n" +
                        "raw floor" + row + " +[0-9.]+ +100\\.0 %\n" +
                        "painter floor" + row + " +[0-9.]+ +[0-9.]+ %\n" +
                        "Speed Ratio: [0-9.]+ \\(95 % interval [0-9.]+ \\.\\. [0-9.]+\\), 3 runs\n",
                        run.Out)) << run.Out.toStdString();
    // Standard error holds nothing but warnings of a busy machine.
    for (const QString& line : run.Err.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("warning: ")) << line.toStdString();

    const QJsonObject json = QJsonDocument::fromJson(Contents(dir.filePath("m.json"))).object();
    const QStringList keys = {"command_line", "edges_per_pass", "formula", "lines_per_click", "machine", "messages",
                              "passes", "pixels_per_click", "ratio", "runs", "schema", "started_at",
                              "varnel_version", "warmup", "warnings", "ways"};
    EXPECT_EQ(json.keys(), keys);
    EXPECT_EQ(json["formula"].toString(), "-4*exp(-x^2-y^2)");
    // Where it came from: the program's version, when and how it was started.
    EXPECT_FALSE(json["varnel_version"].toString().isEmpty());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z$"))
                    .match(json["started_at"].toString())
                    .hasMatch())
        << json["started_at"].toString().toStdString();
    EXPECT_EQ(json["command_line"].toString(), QStringLiteral(VARNEL_PROGRAM) + " --bench --runs 3 --json " +
                                                   dir.filePath("m.json") + " --chart " + dir.filePath("c.png"));
    EXPECT_EQ(json["edges_per_pass"].toInt(), 7320);
    EXPECT_EQ(json["passes"].toInt(), 101);
    EXPECT_EQ(json["lines_per_click"].toInt(), 739320);
    EXPECT_GT(json["pixels_per_click"].toInt(), 739320);
    EXPECT_EQ(json["runs"].toInt(), 3);
    EXPECT_EQ(json["warmup"].toInt(), 1);
    const QJsonObject machine = json["machine"].toObject();
    EXPECT_EQ(machine.keys(), (QStringList{"build", "compiler", "cpu", "load_average", "logical_cores", "os", "qt"}));
    for (const char* moment : {"start", "end"})
        EXPECT_EQ(machine["load_average"].toObject()[moment].toArray().size(), 3) << moment;
    EXPECT_EQ(json["messages"].toArray().size(), 0);
    EXPECT_EQ(json["warnings"].toArray().size(), run.Err.count("warning: "));
    const QJsonArray ways = json["ways"].toArray();
    ASSERT_EQ(ways.size(), 4);
    const QStringList names = {"Canvas.Lines", "Scan Lines", "raw floor", "painter floor"};
    for (int k = 0; k < 4; ++k) {
        const QJsonObject way = ways[k].toObject();
        EXPECT_EQ(way["name"].toString(), names[k]);
        std::vector<double> samples;
        for (const QJsonValue& sample : way["samples_ns"].toArray())
            samples.push_back(sample.toDouble());
        // The CPU time of each sample, over the same interval: never more than its wall time
        // by more than the clocks' readings around it.
        const QJsonArray cpu = way["cpu_ns"].toArray();
        ASSERT_EQ(cpu.size(), 3);
        for (int round = 0; round < 3; ++round) {
            EXPECT_GT(cpu[round].toDouble(), 0.0);
            EXPECT_LT(cpu[round].toDouble(), way["samples_ns"].toArray()[round].toDouble() * 1.05 + 100000);
        }
        ASSERT_EQ(samples.size(), 3u);
        std::sort(samples.begin(), samples.end());
        EXPECT_EQ(way["median_ns"].toDouble(), samples[1]);
        EXPECT_EQ(way["min_ns"].toDouble(), samples[0]);
        EXPECT_EQ(way["max_ns"].toDouble(), samples[2]);
        EXPECT_DOUBLE_EQ(way["ns_per_line"].toDouble(), samples[1] / 739320);
        EXPECT_DOUBLE_EQ(way["ns_per_pixel"].toDouble(), samples[1] / json["pixels_per_click"].toDouble());
        EXPECT_EQ(way.contains("vs_floor"), k < 2) << names[k].toStdString();
        EXPECT_EQ(way["library"].toString(), (QStringList{"Qt", "Varnel", "Varnel", "Qt"}[k]));
        EXPECT_FALSE(way["library_version"].toString().isEmpty());
        EXPECT_DOUBLE_EQ(way["vs_scan_lines"].toDouble(), samples[1] / ways[1].toObject()["median_ns"].toDouble());
        // Scan Lines' picture of one pass against itself, and the raw floor's against it.
        const QJsonObject pixels = way["pixels"].toObject();
        EXPECT_GT(pixels["same"].toInt(), 20000);
        if (k == 1 || k == 2) {
            EXPECT_EQ(pixels["extra"].toInt(), 0);
            EXPECT_EQ(pixels["missing"].toInt(), 0);
        }
    }
    const QJsonObject ratio = json["ratio"].toObject();
    EXPECT_DOUBLE_EQ(ratio["scan_to_canvas"].toDouble(),
                     ways[1].toObject()["median_ns"].toDouble() / ways[0].toObject()["median_ns"].toDouble());
    EXPECT_LE(ratio["low95"].toDouble(), ratio["high95"].toDouble());

    // The chart: its size, and dots in the blues of the canvas rows and the reds of the
    // scan-line rows.
    const QImage chart(dir.filePath("c.png"));
    ASSERT_FALSE(chart.isNull());
    EXPECT_GE(chart.width(), 800);
    EXPECT_GE(chart.height(), 400);
    int blue = 0;
    int red = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) {
            const QRgb p = chart.pixel(x, y);
            blue += qBlue(p) - qRed(p) > 60;
            red += qRed(p) - qBlue(p) > 60 && qRed(p) - qGreen(p) > 60;
        }
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, 100);
}

TEST(MeasuredRun, OneRunGivesTheUsualLinesAndAJsonOfOneSampleEach)
{
    QTemporaryDir dir;
    const ProgramRun run = RunProgram({"--bench", "--runs", "1", "--json", dir.filePath("m.json")});
    ASSERT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(Matches(TimeLines + "Speed Ratio: .+\n", run.Out)) << run.Out.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(Contents(dir.filePath("m.json"))).object();
    EXPECT_EQ(json["warmup"].toInt(), 0);
    for (const QJsonValue& way : json["ways"].toArray())
        EXPECT_EQ(way.toObject()["samples_ns"].toArray().size(), 1);
    const QJsonObject ratio = json["ratio"].toObject();
    EXPECT_EQ(ratio["low95"].toDouble(), ratio["scan_to_canvas"].toDouble());
    EXPECT_EQ(ratio["high95"].toDouble(), ratio["scan_to_canvas"].toDouble());
}

// A run-time error ends the measurement: no statistics and no files of it. A formula message
// leaves a mesh of a few edges, whose times say nothing of the formula: it is not measured
// either, and the run says why.
TEST(MeasuredRun, ARunTimeErrorOrAFormulaMessageLeavesNothingMeasured)
{
    QTemporaryDir dir;
    const ProgramRun failed = RunProgram({"--bench", "--runs", "3", "--formula", "fa(13)", "--json",
                                          dir.filePath("m.json"), "--chart", dir.filePath("c.png")});
    EXPECT_EQ(failed.ExitCode, 1);
    EXPECT_EQ(failed.Err, "error: Integer overflow\n");
    EXPECT_EQ(failed.Out, "");
    EXPECT_FALSE(QFile::exists(dir.filePath("m.json")));
    EXPECT_FALSE(QFile::exists(dir.filePath("c.png")));

    for (const char* formula : {"sin(x", "ln(x)"}) {
        const ProgramRun message = RunProgram({"--bench", "--runs", "5", "--formula", formula, "--json",
                                               dir.filePath("m.json"), "--png", dir.filePath("p.png")});
        EXPECT_EQ(message.ExitCode, 1);
        const QStringList lines = message.Err.split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lines.size(), 2) << message.Err.toStdString();
        EXPECT_TRUE(lines[0].startsWith("error: ")) << formula;
        EXPECT_EQ(lines[1], "error: nothing was measured: the formula's message left the mesh incomplete (4 of 7320 "
                            "edges)");
        EXPECT_EQ(message.Out, "");
        EXPECT_FALSE(QFile::exists(dir.filePath("m.json")));
        // The picture is what the clicks drew, as after any run.
        EXPECT_TRUE(QFile::exists(dir.filePath("p.png")));
    }
}

// The JSON and the chart are measurements of their own: each written when asked for alone,
// from one round of all four ways, beside the plain run's three lines.
TEST(MeasuredRun, EachMeasurementOutputAlone)
{
    QTemporaryDir dir;
    const ProgramRun json = RunProgram({"--bench", "--formula", "sin(x)*cos(y)", "--json", dir.filePath("m.json")});
    EXPECT_EQ(json.ExitCode, 0) << json.Err.toStdString();
    EXPECT_TRUE(Matches(TimeLines + "Speed Ratio: .+\n", json.Out)) << json.Out.toStdString();
    const QJsonArray ways = QJsonDocument::fromJson(Contents(dir.filePath("m.json"))).object()["ways"].toArray();
    ASSERT_EQ(ways.size(), 4);
    for (const QJsonValue& way : ways)
        EXPECT_EQ(way.toObject()["samples_ns"].toArray().size(), 1);

    const ProgramRun chart = RunProgram({"--bench", "--formula", "sin(x)*cos(y)", "--chart", dir.filePath("c.png")});
    EXPECT_EQ(chart.ExitCode, 0) << chart.Err.toStdString();
    EXPECT_TRUE(Matches(TimeLines + "Speed Ratio: .+\n", chart.Out)) << chart.Out.toStdString();
    // 1000 x 520, and taller where a busy machine's warnings take more than a line at its foot.
    const QImage picture(dir.filePath("c.png"));
    EXPECT_EQ(picture.width(), 1000);
    if (!chart.Err.contains(QStringLiteral("warning: ")))
        EXPECT_EQ(picture.height(), 520) << chart.Err.toStdString();
    else
        EXPECT_GE(picture.height(), 520);
}

// On a terminal the rounds are counted on one line that goes over itself, the warm-up rounds
// said as such; the line is cleared before any other text, and after the last round.
TEST(MeasuredRun, ProgressOnATerminal)
{
    const TCommandLine command =
        ParseCommandLine({"varnel", "--bench", "--formula", "sin(x", "--runs", "2", "--warmup", "2"});
    ASSERT_EQ(command.Action, TCommandLine::TAction::Headless);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunHeadless(command, out, err, true), 1);
    const std::string clear = "\r" + std::string(40, ' ') + "\r";
    EXPECT_EQ(err.str(), "\rround 1 of 4 (warm-up)" + clear + "error: Chybny vyraz\n" +
                             "\rround 2 of 4 (warm-up)\rround 3 of 4           \rround 4 of 4           " + clear +
                             "error: nothing was measured: the formula's message left the mesh incomplete (4 of "
                             "7320 edges)\n");
    EXPECT_EQ(out.str(), "");

    // Not where standard error is not a terminal.
    std::ostringstream file;
    EXPECT_EQ(RunHeadless(command, out, file, false), 1);
    EXPECT_EQ(file.str().find("round"), std::string::npos) << file.str();
    EXPECT_TRUE(file.str().starts_with("error: Chybny vyraz\n")) << file.str();
}

// Every way in the same rounds: the four libraries beside the buttons and floors, their
// libraries named, their pixels counted against Scan Lines', and their pictures written.
TEST(MeasuredRun, EveryWayWithItsPixelsAndPictures)
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath("p");
    const ProgramRun run = RunProgram({"--bench", "--runs", "2", "--ways", "all", "--json", dir.filePath("m.json"),
                                       "--chart", dir.filePath("c.png"), "--pictures", pictures});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList names = {"Canvas.Lines", "Scan Lines", "raw floor", "painter floor", "store floor",
                               "distinct floor", "Fast Lines", "libgd",     "Cairo",         "SDL2",
                               "AGG"};
    const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
    // The header, a row a way, five lines of pixels, the lanes that drew the distinct floor and
    // Fast Lines, the ratio.
    ASSERT_EQ(lines.size(), 1 + 11 + 5 + 2 + 1) << run.Out.toStdString();
    EXPECT_TRUE(lines[0].contains("vs Scan Lines  vs store floor  vs distinct floor")) << lines[0].toStdString();
    for (int k = 0; k < 11; ++k)
        EXPECT_TRUE(lines[1 + k].startsWith(names[k])) << lines[1 + k].toStdString();
    // Fast Lines draws exactly Scan Lines' pixels; the libraries round their own way.
    EXPECT_TRUE(Matches("Fast Lines: ([0-9]+) of Scan Lines' \\1 pixels, 0 extra, 0 missing", lines[12])) << lines[12].toStdString();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(Matches(names[7 + k] + ": [0-9]+ of Scan Lines' [0-9]+ pixels, [0-9]+ extra, [0-9]+ missing",
                            lines[13 + k]))
            << lines[13 + k].toStdString();
    EXPECT_TRUE(Matches("distinct floor drew with (avx512|avx2|scalar)", lines[17])) << lines[17].toStdString();
    EXPECT_TRUE(Matches("Fast Lines drew with (avx512|avx2|scalar)", lines[18])) << lines[18].toStdString();

    const QJsonArray ways = QJsonDocument::fromJson(Contents(dir.filePath("m.json"))).object()["ways"].toArray();
    ASSERT_EQ(ways.size(), 11);
    const QStringList libraries = {"Qt",     "Varnel", "Varnel", "Qt",   "Varnel", "Varnel",
                                   "Varnel", "libgd",  "Cairo",  "SDL2", "AGG"};
    for (int k = 0; k < 11; ++k) {
        const QJsonObject way = ways[k].toObject();
        EXPECT_EQ(way["name"].toString(), names[k]);
        EXPECT_EQ(way["library"].toString(), libraries[k]);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]+")).match(way["library_version"].toString()).hasMatch())
            << way["library_version"].toString().toStdString();
        EXPECT_GT(way["pixels"].toObject()["same"].toInt(), 20000) << names[k].toStdString();
        EXPECT_GT(way["vs_store_floor"].toDouble(), 0.0) << names[k].toStdString();
        EXPECT_GT(way["vs_distinct_floor"].toDouble(), 0.0) << names[k].toStdString();
    }
    // The store floor, the distinct floor and Fast Lines store exactly Scan Lines' pixels.
    for (int k : {4, 5, 6})
        EXPECT_EQ(ways[k].toObject()["pixels"].toObject(),
                  (QJsonObject{{"same", ways[4].toObject()["pixels"].toObject()["same"]}, {"extra", 0}, {"missing", 0}}))
            << names[k].toStdString();
    // A row a way; each warning beyond the first (a loaded machine's) adds a line at the foot.
    const QImage chart(dir.filePath("c.png"));
    const auto warnings = QJsonDocument::fromJson(Contents(dir.filePath("m.json"))).object()["warnings"].toArray().size();
    EXPECT_EQ(chart.width(), 1000);
    if (warnings == 0)
        EXPECT_EQ(chart.height(), 148 + 11 * 93);
    else
        EXPECT_GE(chart.height(), 148 + 11 * 93 + static_cast<int>(warnings - 1) * 18);

    // Each way's picture of one pass, and how it differs from Scan Lines'.
    for (const char* key :
         {"canvas", "scan", "raw-floor", "painter-floor", "store-floor", "distinct-floor", "fast", "libgd", "cairo",
          "sdl2", "agg"}) {
        const QImage picture(pictures + "/" + key + ".png");
        ASSERT_EQ(picture.size(), QSize(600, 550)) << key;
        EXPECT_TRUE(picture.isGrayscale()) << key;
        if (QString(key) != "scan") {
            const QImage difference(pictures + "/" + key + "-vs-scan.png");
            ASSERT_EQ(difference.format(), QImage::Format_Indexed8) << key;
            // Beside it the same, zoomed: the whole picture 1:1 and an enlarged region.
            const QImage zoom(pictures + "/" + key + "-vs-scan-zoom.png");
            EXPECT_EQ(zoom.size(), QSize(1144, 694)) << key;
        }
    }
    EXPECT_FALSE(QFile::exists(pictures + "/scan-vs-scan.png"));
}

// Runs of digits as "#" and of blanks as one: what is left of a report once its times, and
// the padding that their widths take, are taken out.
QString WithoutDigits(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("[0-9]+")), QStringLiteral("#"))
        .replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
}

// A locale whose decimal separator is a comma, made for the test from the system's locale
// sources; the folder holds it for as long as the object lives.
struct CommaLocale {
    CommaLocale()
    {
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {"-i", "cs_CZ", "-f", "UTF-8", Folder.filePath(QStringLiteral("cs_CZ.UTF-8"))});
        Made = localedef.waitForFinished(60000) && localedef.exitStatus() == QProcess::NormalExit &&
               QFile::exists(Folder.filePath(QStringLiteral("cs_CZ.UTF-8/LC_NUMERIC")));
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LOCPATH"), Folder.path());
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("cs_CZ.UTF-8"));
        return environment;
    }

    QTemporaryDir Folder;
    bool Made = false;
};

// The user's locale changes no byte that the program writes: a number is written with a
// point under a locale with a decimal comma too.
TEST(HeadlessRun, TheLocaleChangesNoNumber)
{
    const CommaLocale comma;
    ASSERT_TRUE(comma.Made) << "localedef could not make cs_CZ.UTF-8 (package locales)";
    QProcessEnvironment plainC = QProcessEnvironment::systemEnvironment();
    plainC.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    QTemporaryDir dir;
    const QRegularExpression decimalComma(QStringLiteral("[0-9],[0-9]"));
    std::map<QString, ProgramRun> runs;
    for (const auto& [name, environment] : {std::pair(QStringLiteral("comma"), comma.Environment()),
                                            std::pair(QStringLiteral("C"), plainC)}) {
        const QString prefix = dir.filePath(name);
        runs[name] = RunProgram({"--bench", "--formula", "sin(x)*cos(y)", "--png", prefix + ".png", "--mesh",
                                 prefix + ".csv"}, environment);
        const ProgramRun measured = RunProgram({"--bench", "--formula", "sin(x)*cos(y)", "--runs", "2", "--json",
                                                prefix + ".json"}, environment);
        ASSERT_EQ(measured.ExitCode, 0) << name.toStdString() << measured.Err.toStdString();
        for (const QString& text : {measured.Out, measured.Err, QString::fromUtf8(Contents(prefix + ".json"))})
            EXPECT_FALSE(text.contains(decimalComma)) << name.toStdString() << ": " << text.toStdString();
        runs[name + " measured"] = measured;
    }
    EXPECT_EQ(WithoutDigits(runs["comma"].Out), WithoutDigits(runs["C"].Out));
    EXPECT_EQ(WithoutDigits(runs["comma measured"].Out), WithoutDigits(runs["C measured"].Out));
    EXPECT_EQ(Contents(dir.filePath("comma.csv")), Contents(dir.filePath("C.csv")));
    EXPECT_EQ(Contents(dir.filePath("comma.png")), Contents(dir.filePath("C.png")));
}

// A small sweep end to end (two rounds of the default lengths, both buttons and AGG): the
// report's two tables, the JSON that the comparison reads back, and the chart.
TEST(Sweep, ReportJsonAndChart)
{
    QTemporaryDir dir;
    const ProgramRun run = RunProgram(
        {"--bench", "--sweep", "--ways", "scan,agg", "--runs", "2", "--json", dir.filePath("s.json"), "--chart",
         dir.filePath("s.png")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QString times = QStringLiteral("( +[0-9.]+){10}\n");
    const QString fit = QStringLiteral(" +-?[0-9.]+ \\(-?[0-9.]+ \\.\\. -?[0-9.]+\\) +-?[0-9.]+ \\(-?[0-9.]+ \\.\\. "
                                       "-?[0-9.]+\\) +-?[0-9.]+ +(-?[0-9.]+ px|-)\n");
    const QString notStraight = QStringLiteral("(.+: not a straight line in the pixels \\(R2 [0-9.]+, below 0\\.98\\); "
                                               "the chart shows where its curve leaves the fit\n)*");
    EXPECT_TRUE(Matches("ns per line by length in pixels \\(median of 2 runs\\)\n"
                        "way +1 +2 +4 +8 +16 +32 +64 +128 +256 +512\n"
                        "Canvas\\.Lines" + times + "Scan Lines" + times + "AGG" + times + "\n"
                        "fit: ns per line = a \\+ b \\* pixels, weighted by relative error\n"
                        "way +a: ns/call \\(95 %\\) +b: ns/pixel \\(95 %\\) +R2 +a/b\n"
                        "Canvas\\.Lines" + fit + "Scan Lines" + fit + "AGG" + fit + notStraight,
                        run.Out)) << run.Out.toStdString();
    for (const QString& line : run.Err.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.startsWith("warning: ")) << line.toStdString();

    const QJsonObject json = QJsonDocument::fromJson(Contents(dir.filePath("s.json"))).object();
    EXPECT_EQ(json.keys(), (QStringList{"command_line", "machine", "runs", "schema", "started_at", "sweep",
                                        "varnel_version", "warmup", "warnings"}));
    EXPECT_EQ(json["warnings"].toArray().size(), run.Err.count("warning: "));
    const QJsonObject sweep = json["sweep"].toObject();
    EXPECT_EQ(sweep["lengths"].toArray(), (QJsonArray{1, 2, 4, 8, 16, 32, 64, 128, 256, 512}));
    const QJsonArray ways = sweep["ways"].toArray();
    ASSERT_EQ(ways.size(), 3);
    const QStringList names = {"Canvas.Lines", "Scan Lines", "AGG"};
    for (int k = 0; k < 3; ++k) {
        const QJsonObject way = ways[k].toObject();
        SCOPED_TRACE(names[k].toStdString());
        EXPECT_EQ(way["name"].toString(), names[k]);
        EXPECT_EQ(way["library"].toString(), (QStringList{"Qt", "Varnel", "AGG"}[k]));
        const QJsonArray lines = way["lines_per_batch"].toArray();
        const QJsonArray batches = way["samples_ns"].toArray();
        const QJsonArray medians = way["ns_per_line"].toArray();
        ASSERT_EQ(lines.size(), 10);
        ASSERT_EQ(batches.size(), 10);
        ASSERT_EQ(medians.size(), 10);
        for (int length = 0; length < 10; ++length) {
            const QJsonArray batch = batches[length].toArray();
            ASSERT_EQ(batch.size(), 2);
            EXPECT_GE(lines[length].toInteger(), 1);
            EXPECT_DOUBLE_EQ(medians[length].toDouble(),
                             (batch[0].toDouble() + batch[1].toDouble()) / 2 / lines[length].toDouble());
        }
        const QJsonObject fitted = way["fit"].toObject();
        EXPECT_EQ(fitted.keys(), (QStringList{"ns_per_call", "ns_per_call_high95", "ns_per_call_low95",
                                              "ns_per_pixel", "ns_per_pixel_high95", "ns_per_pixel_low95", "r2"}));
        // A percentile interval need not hold its own estimate; its ends are in order.
        EXPECT_LE(fitted["ns_per_call_low95"].toDouble(), fitted["ns_per_call_high95"].toDouble());
        EXPECT_LE(fitted["ns_per_pixel_low95"].toDouble(), fitted["ns_per_pixel_high95"].toDouble());
        EXPECT_GT(fitted["r2"].toDouble(), -1e-9);
        EXPECT_LT(fitted["r2"].toDouble(), 1 + 1e-9);
    }

    // The chart: a line per way in the colour of its legend, on a white ground.
    const QImage chart(dir.filePath("s.png"));
    ASSERT_FALSE(chart.isNull());
    // A loaded machine's warnings, and what hollow points mean, go at the foot of a taller chart.
    EXPECT_EQ(chart.width(), 1000);
    if (json["warnings"].toArray().isEmpty())
        EXPECT_EQ(chart.height(), 640);
    else
        EXPECT_GT(chart.height(), 640);
    int blue = 0, red = 0, teal = 0;
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x) {
            const QRgb p = chart.pixel(x, y);
            blue += qBlue(p) - qRed(p) > 100 && qBlue(p) - qGreen(p) > 60;
            red += qRed(p) - qBlue(p) > 100 && qRed(p) - qGreen(p) > 100;
            teal += qGreen(p) - qRed(p) > 80 && qBlue(p) - qRed(p) > 80 && std::abs(qGreen(p) - qBlue(p)) < 40;
        }
    EXPECT_GT(blue, 300);
    EXPECT_GT(red, 300);
    EXPECT_GT(teal, 300);
}

// --fail-on makes the answer of --compare the exit status: against a base whose every time was
// made ten times as long, this run is faster at every way (4 with --fail-on faster, 0 with
// --fail-on slower); against one of a tenth of its times, slower (3). Each of the base's rounds
// is made its median, so that the base cannot have been busy; a machine so busy now that the
// spread of a way's rounds calls it inconclusive gives 6 and says so in a warning.
TEST(Compare, FailOnMakesTheAnswerTheExitStatus)
{
    QTemporaryDir dir;
    const QString measured = dir.filePath("m.json");
    ASSERT_EQ(RunProgram({"--bench", "--runs", "3", "--json", measured}).ExitCode, 0);
    const auto scaled = [&](const char* name, double factor) {
        QJsonObject base = QJsonDocument::fromJson(Contents(measured)).object();
        QJsonArray ways = base["ways"].toArray();
        for (QJsonValueRef way : ways) {
            QJsonObject object = way.toObject();
            for (const char* key : {"samples_ns", "cpu_ns"}) {
                std::vector<double> rounds;
                for (const QJsonValue& time : object[key].toArray())
                    rounds.push_back(time.toDouble());
                std::nth_element(rounds.begin(), rounds.begin() + static_cast<std::ptrdiff_t>(rounds.size() / 2), rounds.end());
                const double median = std::max(1.0, std::round(rounds[rounds.size() / 2] * factor));
                QJsonArray times;
                for (std::size_t k = 0; k < rounds.size(); ++k)
                    times.append(median);
                object[key] = times;
            }
            way = object;
        }
        base["ways"] = ways;
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(base).toJson());
        return dir.filePath(name);
    };
    const QString slowerBase = scaled("slower.json", 10.0);
    const QString fasterBase = scaled("faster.json", 0.1);
    const struct {
        QString Base;
        QString FailOn;
        int Status;
    } cases[] = {{slowerBase, "faster", 4}, {slowerBase, "slower", 0}, {slowerBase, "different:scan", 4},
                 {fasterBase, "slower", 3}, {fasterBase, "slower:canvas,raw-floor", 3}, {fasterBase, "faster", 0}};
    for (const auto& c : cases) {
        const ProgramRun run = RunProgram({"--bench", "--runs", "3", "--compare", c.Base, "--fail-on", c.FailOn});
        if (run.ExitCode == 6) {
            EXPECT_TRUE(run.Err.contains("warning: the machine was busy")) << run.Err.toStdString();
            continue;
        }
        EXPECT_EQ(run.ExitCode, c.Status) << c.FailOn.toStdString() << "\n" << run.Out.toStdString() << run.Err.toStdString();
    }
}

// The comparison as a user makes it: a run kept as JSON, a later run held against it (as text,
// and as Markdown with --format markdown), and the bases that it refuses.
TEST(Compare, ALaterRunAgainstAnEarlierOne)
{
    QTemporaryDir dir;
    const QString measured = dir.filePath("m.json");
    const QString swept = dir.filePath("s.json");
    ASSERT_EQ(RunProgram({"--bench", "--runs", "2", "--json", measured}).ExitCode, 0);
    ASSERT_EQ(RunProgram({"--bench", "--sweep", "--runs", "2", "--json", swept, "--chart", dir.filePath("s.png")}).ExitCode, 0);

    const ProgramRun again = RunProgram({"--bench", "--runs", "2", "--compare", measured, "--json", dir.filePath("c.json")});
    ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    const QString change =
        QStringLiteral("[+-][0-9.]+ % \\([+-][0-9.]+ \\.\\. [+-][0-9.]+\\) (faster|slower|the same \\(within ±0\\.5 %\\)|undecided|"
                       "inconclusive \\(busy\\))");
    const QString compared = QStringLiteral("compared with ") + QRegularExpression::escape(measured) +
                             " \\(Varnel [0-9a-z.-]+, 20[0-9-]+T[0-9:]+Z\\):\n"
                             "  Canvas\\.Lines: median " + change + "; vs floor " + change + "\n"
                             "  Scan Lines: median " + change + "; vs floor " + change + "\n"
                             "  raw floor: median " + change + "\n"
                             "  painter floor: median " + change + "\n"
                             "  Speed Ratio: " + change + "\n"
                             "A ratio measured in the same rounds holds across runs better than an absolute time, "
                             "which the machine's drift between runs moves too\\.\n";
    EXPECT_TRUE(Matches("(.+\n)+" + compared, again.Out)) << again.Out.toStdString();
    const QJsonObject json = QJsonDocument::fromJson(Contents(dir.filePath("c.json"))).object();
    const QJsonObject block = json["compare"].toObject();
    EXPECT_EQ(block["base"].toString(), measured);
    EXPECT_EQ(block["ways"].toArray().size(), 4);
    EXPECT_EQ(block["ways"].toArray()[0].toObject().keys(),
              (QStringList{"high95", "key", "low95", "margin_percent", "median_change_percent", "name", "verdict",
                           "vs_floor"}));
    EXPECT_TRUE(block["ratio"].toObject().contains("verdict"));

    // As Markdown: the run's table of times in a fenced block, then the comparison as a table.
    const ProgramRun markdown = RunProgram({"--bench", "--runs", "2", "--compare", measured, "--format", "markdown"});
    ASSERT_EQ(markdown.ExitCode, 0) << markdown.Err.toStdString();
    EXPECT_TRUE(markdown.Out.startsWith("```\nway ")) << markdown.Out.toStdString();
    EXPECT_TRUE(markdown.Out.contains("\n```\n\ncompared with ")) << markdown.Out.toStdString();
    EXPECT_TRUE(markdown.Out.contains("| way | figure | change (95 %) |\n| --- | --- | --- |\n| Canvas.Lines | median | "))
        << markdown.Out.toStdString();

    const ProgramRun sweepAgain = RunProgram({"--bench", "--sweep", "--runs", "2", "--compare", swept});
    ASSERT_EQ(sweepAgain.ExitCode, 0) << sweepAgain.Err.toStdString();
    EXPECT_TRUE(sweepAgain.Out.contains("\n  Scan Lines: ns/call ")) << sweepAgain.Out.toStdString();
    EXPECT_TRUE(sweepAgain.Out.contains("; ns/pixel "));
    EXPECT_FALSE(sweepAgain.Out.contains("Speed Ratio"));

    // A base of another mesh: the edges are counted before the first round, so fifty rounds are
    // not run before the refusal, and no file of the run is written.
    // A formula whose message leaves a mesh of four edges is refused the same way, before any
    // click could show its message.
    const auto edited = [&](const char* name, const QString& formula, int edges) {
        QJsonObject base = QJsonDocument::fromJson(Contents(measured)).object();
        base["formula"] = formula;
        base["edges_per_pass"] = edges;
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(base).toJson());
        return dir.filePath(name);
    };
    const QString otherMesh = edited("other-mesh.json", "-4*exp(-x^2-y^2)", 7000);
    const QString fullMesh = edited("full-mesh.json", "sin(x", 7320);
    struct Refused {
        QStringList Arguments;
        QString Base;
        QString Reason;
    };
    const Refused refusals[] = {
        {{"--bench", "--runs", "50", "--png", dir.filePath("p.png")}, otherMesh,
         "it drew another number of edges a pass (7000, now 7320)"},
        {{"--bench", "--runs", "3", "--formula", "sin(x"}, fullMesh,
         "it drew another number of edges a pass (7320, now 4)"},
        {{"--bench"}, swept, "it is a sweep, this run a measured run"},
        {{"--bench", "--sweep"}, measured, "it is a measured run, this run a sweep"},
        {{"--bench", "--formula", "x*y"}, measured, "it measured another formula (-4*exp(-x^2-y^2))"},
        {{"--bench"}, dir.filePath("none.json"), "No such file or directory"},
        {{"--bench"}, dir.path(), "it is a folder, not a file"},
        {{"--bench"}, dir.filePath("s.png"), "it is no JSON object"},
    };
    for (const Refused& refused : refusals) {
        SCOPED_TRACE(refused.Arguments.join(' ').toStdString() + " " + refused.Base.toStdString());
        const ProgramRun run = RunProgram(refused.Arguments + QStringList{"--compare", refused.Base});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err.toStdString(),
                  ("error: cannot compare with " + refused.Base + ": " + refused.Reason + "\n").toStdString());
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("p.png")));
}

TEST(HeadlessRun, UsageAndHelp)
{
    const ProgramRun bogus = RunProgram({"--bogus"});
    EXPECT_EQ(bogus.ExitCode, 2);
    EXPECT_EQ(bogus.Out, "");
    EXPECT_TRUE(bogus.Err.startsWith("error: Unknown option 'bogus'.")) << bogus.Err.toStdString();
    EXPECT_TRUE(bogus.Err.contains("Usage: varnel"));

    const ProgramRun version = RunProgram({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_TRUE(Matches("varnel [0-9a-z.-]+\n", version.Out)) << version.Out.toStdString();

    const ProgramRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.contains("--bench"));
    EXPECT_EQ(help.Err, "");
}

} // namespace
} // namespace varnel
