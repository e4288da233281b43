// This build's program held against the same tree built in another layout (layouts/Layout.cmake):
// its functions in another order, its loops and jumps aligned otherwise. A layout must move the
// code and nothing else: the same pixels of every way, the same answers and the same text, and
// a version that names it.

#include "app/WorkerProtocol.h"
#include "scene/SceneState.h"

#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace varnel {
namespace {

const QString Ordinary = QStringLiteral(VARNEL_PROGRAM);
const QString Layout = QStringLiteral(VARNEL_LAYOUT_PROGRAM);

using testing::RunProgram;
using testing::TFinished;

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// A worker's answers with the times left out, which differ from run to run: a timing keeps
// its checksum of the pixels, the greeting its protocol.
std::vector<std::string> WhatItComputed(const std::string& out)
{
    std::vector<std::string> kept;
    for (const std::string& line : LinesOf(out)) {
        const std::vector<std::string> words = WordsOf(line);
        if (words.size() == 4 && words[0] == "timed")
            kept.push_back("timed " + words[3]);
        else if (words.size() == 3 && words[0] == "varnel-worker")
            kept.push_back("varnel-worker " + words[1]);
        else if (words.size() == 2 && words[0] == "batch")
            kept.push_back("batch");
        else
            kept.push_back(line);
    }
    return kept;
}

const std::vector<std::string> AllKeys{"canvas", "scan",   "raw-floor", "painter-floor", "store-floor",
                                       "fast",   "libgd", "cairo",     "sdl",           "agg"};

// Every way of each formula: its scene's counts, one timing's checksum and the pixels of a pass;
// then a sweep of two ways, whose batches answer a time alone.
std::string WorkerScript(const std::string& formula)
{
    std::string keys;
    for (const std::string& key : AllKeys)
        keys += (keys.empty() ? "" : ",") + key;
    std::string script = "measure " + keys + " " + HexOf(formula) + "\n";
    for (const std::string& key : AllKeys)
        script += "time " + key + "\npixels " + key + "\n";
    script += "sweep scan,fast\nbatch scan 16 64 2\nbatch fast 16 64 2\n";
    return script + "quit\n";
}

struct TFormulaCase {
    const char* Name;
    std::string Formula;
};

void PrintTo(const TFormulaCase& formulaCase, std::ostream* out)
{
    *out << formulaCase.Formula;
}

class LayoutDrawsTheSame : public ::testing::TestWithParam<TFormulaCase> {};

TEST_P(LayoutDrawsTheSame, EveryWayAndEveryAnswer)
{
    const std::string script = WorkerScript(GetParam().Formula);
    const TFinished ordinary = RunProgram(Ordinary, {"--worker"}, script);
    const TFinished layout = RunProgram(Layout, {"--worker"}, script);
    ASSERT_TRUE(ordinary.Finished && layout.Finished);
    EXPECT_EQ(ordinary.ExitCode, 0) << ordinary.Err;
    EXPECT_EQ(layout.ExitCode, 0) << layout.Err;
    const std::vector<std::string> expected = WhatItComputed(ordinary.Out);
    // The greeting, the scene, two answers for each way, the sweep, its two batches and "bye".
    ASSERT_EQ(expected.size(), 1u + 1u + 2u * AllKeys.size() + 1u + 2u + 1u) << ordinary.Out;
    EXPECT_EQ(WhatItComputed(layout.Out), expected);
    EXPECT_EQ(layout.Err, ordinary.Err);
}

INSTANTIATE_TEST_SUITE_P(Formulas, LayoutDrawsTheSame,
                         ::testing::Values(TFormulaCase{"TheDefault", std::string(DefaultFormula)},
                                           TFormulaCase{"ARidge", "sin(x)*cos(y)/2"},
                                           TFormulaCase{"OffTheBitmap", "3"}),
                         [](const auto& each) { return std::string(each.param.Name); });

// The version says which layout it is, and is the ordinary build's otherwise: what a
// measurement records of each side of a comparison.
TEST(Layout, TheVersionNamesItsSeed)
{
    const TFinished ordinary = RunProgram(Ordinary, {"--version"});
    const TFinished layout = RunProgram(Layout, {"--version"});
    ASSERT_TRUE(ordinary.Finished && layout.Finished);
    ASSERT_EQ(ordinary.Out.substr(0, 7), "varnel ");
    ASSERT_FALSE(ordinary.Out.empty());
    EXPECT_EQ(layout.Out, ordinary.Out.substr(0, ordinary.Out.size() - 1) + "+layout." VARNEL_LAYOUT_SEED "\n");
}

TEST(Layout, TheHelpIsTheSame)
{
    const TFinished ordinary = RunProgram(Ordinary, {"--help"});
    const TFinished layout = RunProgram(Layout, {"--help"});
    ASSERT_TRUE(ordinary.Finished && layout.Finished);
    EXPECT_EQ(layout.ExitCode, ordinary.ExitCode);
    EXPECT_GT(ordinary.Out.size(), 100u);
    EXPECT_EQ(layout.Out, ordinary.Out);
}

// A mistake on the command line is refused in the same words, with the same status.
TEST(Layout, AWrongCommandLineReadsTheSame)
{
    const QStringList arguments{"--bench", "--runs", "many"};
    const TFinished ordinary = RunProgram(Ordinary, arguments);
    const TFinished layout = RunProgram(Layout, arguments);
    ASSERT_TRUE(ordinary.Finished && layout.Finished);
    EXPECT_NE(ordinary.ExitCode, 0);
    EXPECT_EQ(layout.ExitCode, ordinary.ExitCode);
    EXPECT_FALSE(ordinary.Err.empty());
    EXPECT_EQ(layout.Err, ordinary.Err);
}

// The functions that the program defines, in the order of their addresses.
std::vector<std::string> FunctionsInOrder(const QString& program)
{
    const TFinished listed = RunProgram(QStringLiteral(VARNEL_NM), {"--defined-only", "--numeric-sort", program});
    std::vector<std::string> functions;
    for (const std::string& line : LinesOf(listed.Out)) {
        const std::vector<std::string> words = WordsOf(line);
        if (words.size() == 3 && (words[1] == "T" || words[1] == "t"))
            functions.push_back(words[2]);
    }
    return functions;
}

// Without this, every check above would pass for a seed that moved nothing. Linked by lld in
// the order of its input, without the shuffle, the program keeps about 30 % of the ordinary
// build's neighbouring functions side by side; shuffled, about 5 %.
TEST(Layout, ItsFunctionsLieInAnotherOrder)
{
    const std::vector<std::string> ordinary = FunctionsInOrder(Ordinary);
    const std::vector<std::string> layout = FunctionsInOrder(Layout);
    ASSERT_GT(ordinary.size(), 100u);
    ASSERT_GT(layout.size(), 100u);
    std::map<std::string, std::size_t> place;
    for (std::size_t k = 0; k < ordinary.size(); ++k)
        place.emplace(ordinary[k], k);
    std::size_t stillNeighbours = 0;
    for (std::size_t k = 1; k < layout.size(); ++k) {
        const auto before = place.find(layout[k - 1]);
        const auto after = place.find(layout[k]);
        if (before != place.end() && after != place.end() && after->second == before->second + 1)
            ++stillNeighbours;
    }
    EXPECT_LT(stillNeighbours * 7, layout.size()) << stillNeighbours << " of " << layout.size();
}

} // namespace
} // namespace varnel
