// The compact first line of a run against a base of a long path, and the reports of a run that
// compares as Markdown (--format markdown).

#include "report/MarkdownReport.h"
#include "report/Report.h"

#include "findings/PairedSummary.h"

#include "PairedFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace varnel {
namespace {

std::string FirstLines(const std::string& report, int count)
{
    std::size_t end = 0;
    for (int line = 0; line < count; ++line)
        end = report.find('\n', end) + 1;
    return report.substr(0, end);
}

struct BaseNameCase {
    std::string Program;
    std::string BaseVersion;
    // How the first line names the base.
    std::string Named;
};

void PrintTo(const BaseNameCase& c, std::ostream* os)
{
    *os << c.Program << " named " << c.Named;
}

class CompactHeadline : public ::testing::TestWithParam<BaseNameCase> {};

// A path of up to 40 characters is named as it is; a longer one by the version that the base
// said, and by its path once, in the line after; a base that said no version, by its path.
TEST_P(CompactHeadline, NamesALongBaseByItsVersion)
{
    const BaseNameCase& c = GetParam();
    TPairedRun run = testing::PairedRunOf();
    run.BaseProgram = c.Program;
    run.BaseVersion = c.BaseVersion;
    const std::string report = FormatPairedReport(TPairedResult{run, Summarize(run)});
    EXPECT_EQ(FirstLines(report, 2),
              "this build is the same as " + c.Named + " at Scan Lines (within ±0.5 %), and 2.0 % faster at "
              "Canvas.Lines (-2.0 .. -2.0 %); other pixels at Scan Lines\n"
              "this build: Varnel abc1234; the base: " + c.Program + " (Varnel " + c.BaseVersion + ")\n");
}

const std::string Path40 = "/home/someone/.cache/varnel/rev/1/varnel";
const std::string Path41 = "/home/someone/.cache/varnel/revs/1/varnel";

INSTANTIATE_TEST_SUITE_P(Report, CompactHeadline, ::testing::Values(
    BaseNameCase{"../old/varnel", "abc1234-dirty.5e5e5e5", "../old/varnel"},
    BaseNameCase{Path40, "abc1234-dirty.5e5e5e5", Path40},
    BaseNameCase{Path41, "abc1234-dirty.5e5e5e5", "Varnel abc1234-dirty.5e5e5e5"},
    BaseNameCase{Path41, "", Path41}));

TEST(CompactHeadline, KeepsTheLengthOfThePathInMind)
{
    EXPECT_EQ(Path40.size(), 40u);
    EXPECT_EQ(Path41.size(), 41u);
}

// The words of the text report, the first line and each line about the run a paragraph, the
// ways a table whose figures are right-aligned, and what comes from outside escaped.
TEST(FormatPairedMarkdown, ParagraphsAndATable)
{
    TPairedRun run = testing::PairedRunOf();
    run.BaseProgram = "../old_build/varnel";
    EXPECT_EQ(FormatPairedMarkdown(TPairedResult{run, Summarize(run)}),
              "this build is the same as ../old\\_build/varnel at Scan Lines (within ±0.5 %), and 2.0 % faster at "
              "Canvas.Lines (-2.0 .. -2.0 %); other pixels at Scan Lines\n\n"
              "this build: Varnel abc1234; the base: ../old\\_build/varnel (Varnel abc1234-dirty.5e5e5e5)\n\n"
              "4 rounds in 2 processes of each build, by wall time\n\n"
              "change: this build's time over the base's, less 1 (slower: this build takes longer); within ±0.5 % it "
              "reads the same\n\n"
              "pairs and procs: the pairs of the way and the processes that timed them; base: the base's median; this: "
              "this build's median (the change is read from the pairs, not from the two medians)\n\n"
              "| way | pairs | procs | base | this | change (95 %) |\n"
              "| --- | ---: | ---: | ---: | ---: | --- |\n"
              "| Canvas.Lines | 4 | 2 | 102.0 ms | 100.0 ms | -2.0 % (-2.0 .. -2.0) faster; the same pixels |\n"
              "| Scan Lines | 4 | 2 | 4.00 ms | 4.00 ms | +0.0 % (+0.0 .. +0.0) the same (within ±0.5 %); vs floor "
              "+0.0 % (+0.0 .. +0.0) the same (within ±0.5 %); other pixels: 30000 the same, 12 extra, 10 missing |\n"
              "| raw floor | 4 | 2 | 3.80 ms | 3.80 ms | +0.0 % (+0.0 .. +0.0) the same (within ±0.5 %); the same "
              "pixels |\n"
              "\n"
              "Speed Ratio: +2.0 % (+2.0 .. +2.0) slower\n\n");
}

// The base named by its version where its path is long, in Markdown too.
TEST(FormatPairedMarkdown, NamesALongBaseByItsVersion)
{
    TPairedRun run = testing::PairedRunOf();
    run.BaseProgram = Path41;
    EXPECT_EQ(FirstLines(FormatPairedMarkdown(TPairedResult{run, Summarize(run)}), 4),
              "this build is the same as Varnel abc1234-dirty.5e5e5e5 at Scan Lines (within ±0.5 %), and 2.0 % "
              "faster at Canvas.Lines (-2.0 .. -2.0 %); other pixels at Scan Lines\n\n"
              "this build: Varnel abc1234; the base: /home/someone/.cache/varnel/revs/1/varnel (Varnel "
              "abc1234-dirty.5e5e5e5)\n\n");
}

// A row for each figure, the speed ratio's last, what each run's code drew with under the
// table, then the advice.
TEST(FormatComparisonMarkdown, ARowForEachFigure)
{
    TComparison comparison;
    comparison.BaseFile = "before|after.json";
    comparison.BaseVersion = "4d1cc24";
    comparison.BaseStartedAt = "2026-12-15T16:31:13Z";
    const TChange slower{7.7, 6.04, 8.8, TVerdict::Slower};
    const TChange same{0.1, -0.3, 0.4, TVerdict::Same, TUndecided::No, 0.5};
    comparison.Ways = {
        {TMeasuredWay::ScanLines, {{TQuantity::Median, TAgainst::Nothing, slower}, {TQuantity::Median, TAgainst::Floor, same}}},
        {TMeasuredWay::FastLines, {{TQuantity::Median, TAgainst::Nothing, same}}, std::pair<std::string, std::string>{"avx2", "avx512"}},
    };
    comparison.Ratio = slower;
    EXPECT_EQ(FormatComparisonMarkdown(comparison),
              "compared with before\\|after.json (Varnel 4d1cc24, 2026-12-15T16:31:13Z):\n\n"
              "| way | figure | change (95 %) |\n"
              "| --- | --- | --- |\n"
              "| Scan Lines | median | +7.7 % (+6.0 .. +8.8) slower |\n"
              "| Scan Lines | vs floor | +0.1 % (-0.3 .. +0.4) the same (within ±0.5 %) |\n"
              "| Fast Lines | median | +0.1 % (-0.3 .. +0.4) the same (within ±0.5 %) |\n"
              "| Speed Ratio |  | +7.7 % (+6.0 .. +8.8) slower |\n"
              "\n"
              "Fast Lines: the base drew with avx2, this run with avx512\n\n"
              "A ratio measured in the same rounds holds across runs better than an absolute time, which the "
              "machine's drift between runs moves too.\n\n");
}

struct BlockCase {
    std::string Text;
    std::string Block;
};

void PrintTo(const BlockCase& c, std::ostream* os)
{
    *os << '"' << c.Text << '"';
}

class MarkdownBlocks : public ::testing::TestWithParam<BlockCase> {};

// A report without a Markdown table of its own keeps its columns in a fenced block that no
// backticks in it can close; nothing stays nothing.
TEST_P(MarkdownBlocks, FenceTheText)
{
    EXPECT_EQ(MarkdownBlock(GetParam().Text), GetParam().Block);
}

INSTANTIATE_TEST_SUITE_P(Report, MarkdownBlocks, ::testing::Values(
    BlockCase{"", ""},
    BlockCase{"way  median\n", "```\nway  median\n```\n\n"},
    BlockCase{"no line break", "```\nno line break\n```\n\n"},
    BlockCase{"a ```` b\n", "`````\na ```` b\n`````\n\n"}));

} // namespace
} // namespace varnel
