// The index of a history's store read back with the runs it names, and what it refuses.

#include "findings/PairedSummary.h"
#include "results/HistoryIndex.h"

#include "PairedFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <variant>

namespace varnel {
namespace {

// Forty characters, the length of a full SHA-1 hash in hex, and a to d are hex digits, so that
// each of the four reads as a commit's hash. The refusal case with "abc" shows that a shorter one
// is turned away.
const std::string First = std::string(40, 'a');
const std::string Second = std::string(40, 'b');
const std::string Third = std::string(40, 'c');
const std::string Fourth = std::string(40, 'd');

// The fixture's run, its Scan Lines on a machine that changed state.
std::string RunJson()
{
    const TPairedRun run = testing::PairedRunOf();
    TPairedSummary summary = Summarize(run);
    // The mark is set on the summary, after Summarize has made it, so that the figures of the run
    // stay the fixture's own. An empty TStateChange is enough, because the test asks only whether
    // there was one.
    summary.Ways[IndexOf(TMeasuredWay::ScanLines)].StateChange = TStateChange{};
    return PairedJson(TPairedResult{run, summary}).toStdString();
}

std::string IndexJson(const std::string& ways, const std::string& commits, const std::string& first = First)
{
    // The arguments are pasted in as JSON text and not escaped. `ways` brings its own brackets,
    // while `commits` is put between brackets here, so an empty string gives an empty list and
    // several commits need commas between them.
    return R"({"history": 1, "first": {"commit": ")" + first + R"(", "subject": "the first"}, "ways": )" + ways +
           R"(, "commits": [)" + commits + "]}";
}

// Both keys name the same file, so one run serves as the comparison with the first commit and with
// the parent.
const std::string Timed = R"({"commit": ")" + Second + R"(", "subject": "two", "state": "timed",
    "against_first": "runs/b.first.json", "against_parent": "runs/b.first.json"})";
const std::string Unbuilt = R"({"commit": ")" + Third + R"(", "subject": "three", "state": "unbuilt"})";
const std::string Failed = R"({"commit": ")" + Fourth + R"(", "subject": "four", "state": "failed"})";

std::variant<THistory, TUnreadable> Read(const std::string& index)
{
    // These two names are the whole store. "{}" is good JSON but names no schema, so it gets past
    // the parser and fails one step later than a file that is not there.
    const std::map<std::string, std::string> files{{"runs/b.first.json", RunJson()}, {"runs/bad.json", "{}"}};
    // ReadHistory asks for each run by its name through this function, so the test needs no files
    // on disk; nullopt says that a name cannot be read.
    return ReadHistory(index, [&](const std::string& name) -> std::optional<std::string> {
        const auto file = files.find(name);
        // One side has to spell out the optional, since nullopt and a string have no common type
        // for the conditional to take.
        return file == files.end() ? std::nullopt : std::optional<std::string>(file->second);
    });
}

TEST(ReadHistory, TheCommitsAndTheirRuns)
{
    const auto read = Read(IndexJson(R"(["scan", "canvas"])", Timed + "," + Unbuilt + "," + Failed));
    // The reason is fetched only when the check fails, so std::get does not throw on a history
    // that was read well.
    ASSERT_TRUE(std::holds_alternative<THistory>(read)) << std::get<TUnreadable>(read).Reason;
    const THistory& history = std::get<THistory>(read);
    EXPECT_EQ(history.FirstCommit, First);
    EXPECT_EQ(history.FirstSubject, "the first");
    // The ways come back in the order of the index, Scan Lines first, though the run's own file
    // lists Canvas.Lines first.
    EXPECT_EQ(history.Ways, (std::vector<TMeasuredWay>{TMeasuredWay::ScanLines, TMeasuredWay::CanvasLines}));
    ASSERT_EQ(history.Commits.size(), 3u);
    const THistoryCommit& timed = history.Commits[0];
    EXPECT_EQ(timed.Commit, Second);
    EXPECT_EQ(timed.Subject, "two");
    EXPECT_EQ(timed.State, THistoryCommit::TState::Timed);
    // An ASSERT, because both are dereferenced or relied on from here on.
    ASSERT_TRUE(timed.AgainstFirst && timed.AgainstParent);
    // The fixture's Canvas.Lines is 2 % faster in this build; its Scan Lines the same, on a
    // machine that changed state.
    EXPECT_EQ(ChangeOf(*timed.AgainstFirst, TMeasuredWay::CanvasLines)->Change.Verdict, TVerdict::Faster);
    EXPECT_FALSE(ChangeOf(*timed.AgainstFirst, TMeasuredWay::CanvasLines)->StateChanged);
    EXPECT_TRUE(ChangeOf(*timed.AgainstFirst, TMeasuredWay::ScanLines)->StateChanged);
    EXPECT_EQ(history.Commits[1].State, THistoryCommit::TState::Unbuilt);
    // A commit that was not built names no run, and that leaves the optional empty and is no
    // error.
    EXPECT_FALSE(history.Commits[1].AgainstFirst);
    EXPECT_EQ(history.Commits[2].State, THistoryCommit::TState::Failed);
}

struct RefusalCase {
    std::string Index;
    std::string Reason;
};

// A case is named by the reason it should give: its index may be any bytes.
void PrintTo(const RefusalCase& c, std::ostream* os)
{
    *os << c.Reason;
}

class HistoryRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HistoryRefusals, SayWhy)
{
    // The reason is compared whole, so a change of wording in ReadHistory must be made in the
    // cases below as well.
    const auto read = Read(GetParam().Index);
    ASSERT_TRUE(std::holds_alternative<TUnreadable>(read));
    EXPECT_EQ(std::get<TUnreadable>(read).Reason, GetParam().Reason);
}

// The cases go from the outside in: the document, its schema, the first commit, the ways, each
// commit, then the run it names. The last one has a good commit and a good run, but its index also
// asks for "fast", which the fixture's run did not measure, so the refusal can come only from
// holding the run against the index's ways.
INSTANTIATE_TEST_SUITE_P(ReadHistory, HistoryRefusals, ::testing::Values(
    RefusalCase{"[1]", "it is no JSON object"},
    RefusalCase{R"({"history": 2})", "it is no index of a history of schema 1"},
    RefusalCase{IndexJson(R"(["scan"])", "", "abc"), "its first commit is no commit's hash"},
    RefusalCase{IndexJson(R"(["scan", "nothing"])", ""), "its ways hold 'nothing', which is no way, or twice"},
    RefusalCase{IndexJson(R"(["scan", "scan"])", ""), "its ways hold 'scan', which is no way, or twice"},
    RefusalCase{IndexJson("[]", ""), "it names no way"},
    RefusalCase{IndexJson(R"(["scan"])", R"({"commit": "b", "state": "timed"})"), "it holds a commit that is no commit's hash"},
    RefusalCase{IndexJson(R"(["scan"])", R"({"commit": ")" + Second + R"(", "state": "done"})"),
                "the state of " + Second + " is 'done', not timed, unbuilt or failed"},
    RefusalCase{IndexJson(R"(["scan"])", R"({"commit": ")" + Second + R"(", "state": "timed"})"),
                Second + " was timed, but its index names no run against the first commit"},
    RefusalCase{IndexJson(R"(["scan"])", R"({"commit": ")" + Second + R"(", "state": "timed", "against_first": "runs/x.json"})"),
                Second + ": its run runs/x.json cannot be read"},
    RefusalCase{IndexJson(R"(["scan"])", R"({"commit": ")" + Second + R"(", "state": "timed", "against_first": "runs/bad.json"})"),
                Second + ": its run runs/bad.json cannot be read: it is not of schema 2"},
    RefusalCase{IndexJson(R"(["scan", "fast"])", Timed), Second + ": its run runs/b.first.json holds no change of Fast Lines"}));

} // namespace
} // namespace varnel
