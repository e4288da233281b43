// The worker of this build, spoken to in this process as another Varnel speaks to it: what it
// draws does not depend on the order in which it is asked to time the ways.

#include "app/Worker.h"
#include "app/WorkerProtocol.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace varnel {
namespace {

// The worker's answers to a whole script, after its greeting, "bye" included.
std::vector<std::string> ScriptAnswers(const std::string& script)
{
    std::istringstream in(script + "quit\n");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunWorker(in, out, err), 0);
    std::vector<std::string> lines;
    std::istringstream answers(out.str());
    for (std::string line; std::getline(answers, line);)
        lines.push_back(line);
    if (lines.empty())
        return {};
    return std::vector<std::string>(lines.begin() + 1, lines.end());
}

// The worker's answers to `commands`, one line each, after its greeting.
std::vector<std::string> Answers(const std::string& formula, const std::vector<std::string>& commands)
{
    std::string script =
        "measure canvas,scan,raw-floor,painter-floor,store-floor,distinct-floor,fast " + HexOf(formula) + "\n";
    for (const std::string& command : commands)
        script += command + "\n";
    const std::vector<std::string> lines = ScriptAnswers(script);
    EXPECT_GE(lines.size(), commands.size() + 2);
    if (lines.size() < 2)
        return {};
    // The answer to "measure" goes first, "bye" last.
    return std::vector<std::string>(lines.begin() + 1, lines.end() - 1);
}

// The checksum of a "timed" answer; the whole answer where it is something else.
std::string ChecksumOf(const std::string& answer)
{
    const std::vector<std::string> words = WordsOf(answer);
    return words.size() == 4 && words[0] == "timed" ? words[3] : answer;
}

// A way that is not a button draws over the scene of the formula even where it is timed before
// any click: its checksum is the same before and after a click, and the same as that of a
// worker that clicked first.
TEST(Worker, EveryWayDrawsTheFormulasSceneWhateverGoesFirst)
{
    const std::string formula = "-4*exp(-x^2-y^2)";
    const std::vector<std::string> ways = {"raw-floor", "painter-floor", "store-floor", "distinct-floor", "fast"};
    std::map<std::string, std::string> afterClicks;
    {
        std::vector<std::string> commands = {"time canvas", "time scan"};
        for (const std::string& way : ways)
            commands.push_back("time " + way);
        const std::vector<std::string> answers = Answers(formula, commands);
        ASSERT_EQ(answers.size(), commands.size());
        for (std::size_t k = 0; k < ways.size(); ++k)
            afterClicks[ways[k]] = ChecksumOf(answers[k + 2]);
    }
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        const std::vector<std::string> answers = Answers(formula, {"time " + way, "time canvas", "time " + way});
        ASSERT_EQ(answers.size(), 3u);
        EXPECT_EQ(ChecksumOf(answers[0]).size(), 16u) << answers[0];
        EXPECT_EQ(ChecksumOf(answers[0]), afterClicks[way]);
        EXPECT_EQ(ChecksumOf(answers[2]), afterClicks[way]);
    }
}

// A formula whose picture leaves the bitmap ends every timing as a plain run's first click of
// Scan Lines ends: "failed" with the run-time error, whichever way is asked first.
TEST(Worker, ARunTimeErrorOfTheSceneFailsEveryWay)
{
    const std::vector<std::string> answers = Answers("3", {"time raw-floor", "time canvas", "time scan"});
    ASSERT_EQ(answers.size(), 3u);
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, "failed Scan line index out of range");
}


// "load" makes a drawer library a way of the worker's, which "measure" and "time" then name: the
// example draws Scan Lines' pixels, so its checksum is Scan Lines'. A bare name is refused, and a
// key that a way has already is no drawer's.
TEST(Worker, LoadsADrawerAsAWayThatLaterCommandsName)
{
    const std::vector<std::string> answers = ScriptAnswers(
        "load bare " + HexOf("libscan-lines.so") + "\n" + "load scan " + HexOf(VARNEL_EXAMPLE_DRAWER) + "\n" +
        "load mine " + HexOf(VARNEL_EXAMPLE_DRAWER) + "\n" + "measure canvas,scan,mine " + HexOf("-4*exp(-x^2-y^2)") +
        "\n" + "time scan\ntime mine\n");
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[0], "refused is a bare name, which would be searched for along the library path: name the file, "
                          "as ./libscan-lines.so");
    EXPECT_EQ(answers[1], "error a way of the key scan is here already");
    EXPECT_EQ(answers[2], "loaded " + HexOf("scan-lines-in-c") + " " + HexOf("1"));
    EXPECT_TRUE(answers[3].starts_with("ready ")) << answers[3];
    EXPECT_EQ(ChecksumOf(answers[5]), ChecksumOf(answers[4]));
    EXPECT_EQ(WordsOf(answers[5]).size(), 4u) << answers[5];
    EXPECT_EQ(answers[6], "bye");
}

} // namespace
} // namespace varnel
