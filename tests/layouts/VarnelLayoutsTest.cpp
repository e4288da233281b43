// varnel-layouts itself, on the files of runs against another build as --json writes them: the
// comparison printed and written, and files that make none refused with exit 2.

#include "findings/PairedSummary.h"
#include "results/ResultsJson.h"

#include "PairedFixture.h"
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <string>

namespace varnel {
namespace {

using testing::TFinished;

// Nothing is passed as input, so the program finds its standard input closed after zero bytes.
// ExitCode means something only where Finished is true: a program that did not start leaves it at
// -1.
TFinished RunLayouts(const QStringList& arguments)
{
    return testing::RunProgram(QStringLiteral(VARNEL_LAYOUTS_PROGRAM), arguments);
}

// The fixture's run as layout `thisSeed` of this tree against layout `otherSeed` of the base,
// written into `folder`.
QString WrittenRun(const QTemporaryDir& folder, long thisSeed, long otherSeed)
{
    // The times stay those of the fixture in every file; only the versions, and with them the
    // seeds, tell one pair from another.
    TPairedRun run = testing::PairedRunOf();
    run.ThisVersion = "abc1234-dirty.1111111+layout." + std::to_string(thisSeed);
    run.BaseVersion = "abc1234+layout." + std::to_string(otherSeed);
    // The name carries this side's seed alone, so a second run with the same `thisSeed` in one
    // folder would overwrite the first.
    const QString path = folder.filePath(QStringLiteral("pair-%1.json").arg(thisSeed));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(PairedJson(TPairedResult{run, Summarize(run)})) < 0)
        return {};
    // The file is flushed and closed by its destructor on the way out, so a program started
    // afterwards reads it whole.
    return path;
}

TEST(VarnelLayouts, PrintsAndWritesTheComparison)
{
    QTemporaryDir folder;
    const QString json = folder.filePath("over.json");
    // Each side's seeds are distinct across the three pairs, because a layout that turns up in two
    // runs is refused.
    const TFinished run =
        RunLayouts({"--json", json, WrittenRun(folder, 4, 1), WrittenRun(folder, 5, 2), WrittenRun(folder, 6, 3)});
    ASSERT_TRUE(run.Finished);
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // Only the first line is held here: for "a\nb" the search gives 1 and the cut gives "a".
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')),
              "this: abc1234-dirty.1111111 in layouts 4 to 6; the base: abc1234 in layouts 1 to 3; by wall time");
    // The fixture's Canvas.Lines reads 1.96 % faster in every pair, its Scan Lines moved pixels.
    EXPECT_NE(run.Out.find("\nCanvas.Lines: faster in 3 of 3 layouts alone, and -2.0 % "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("; other pixels in layouts 4 to 6\n"), std::string::npos) << run.Out;
    QFile written(json);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QJsonObject layouts = QJsonDocument::fromJson(written.readAll()).object()["layouts"].toObject();
    const QJsonArray pairs = layouts["pairs"].toArray();
    ASSERT_EQ(pairs.size(), 3);
    // Index 1 is the second file named, layout 5 against layout 2.
    EXPECT_EQ(pairs[1].toObject()["this_seed"].toInt(), 5);
    EXPECT_EQ(pairs[1].toObject()["run"].toObject()["against"].toObject()["ways"].toArray()[0].toObject()["rounds"]
                  .toArray()
                  .size(),
              4);
}

TEST(VarnelLayouts, RefusesWhatMakesNoComparison)
{
    QTemporaryDir folder;
    const QString one = WrittenRun(folder, 4, 1);
    struct TCase {
        QStringList Arguments;
        std::string Err;
    };
    // In turn: no files, an unknown option, a file that is not there, and the same pair given
    // twice, which repeats its seed.
    const TCase cases[] = {
        {{}, "error: a comparison over layouts needs the runs of at least two layout pairs\n"},
        {{"--frobnicate", one}, "error: usage: varnel-layouts [--json FILE] PAIR.json... [--base BASE.json...]\n"},
        {{one, folder.filePath("missing.json")},
         "error: cannot read " + folder.filePath("missing.json").toStdString() + ": No such file or directory\n"},
        {{one, one}, "error: " + one.toStdString() + ": this side's layout 4 is in another run too\n"},
    };
    for (const TCase& each : cases) {
        const TFinished run = RunLayouts(each.Arguments);
        ASSERT_TRUE(run.Finished);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Err, each.Err);
        // A refusal goes to standard error alone, so whoever reads the output gets no half
        // comparison.
        EXPECT_EQ(run.Out, "");
    }
}

} // namespace
} // namespace varnel
