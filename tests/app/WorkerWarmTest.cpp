// A worker warms a way before it times it: the other build's worker has just run and left the
// caches to its own code. The drawers made to fail go wrong in their third call of draw, which
// a worker that warms first reaches among its 10 warm passes, not among the 101 timed ones.

#include "app/WorkerProtocol.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

// The answers of this build's worker to `script`, its greeting left out.
std::vector<std::string> WorkerAnswers(const std::string& script)
{
    QProcess worker;
    worker.start(QStringLiteral(VARNEL_PROGRAM), {"--worker"});
    EXPECT_TRUE(worker.waitForStarted(60000));
    worker.write(script.data(), static_cast<qint64>(script.size()));
    worker.closeWriteChannel();
    EXPECT_TRUE(worker.waitForFinished(60000));
    std::vector<std::string> answers;
    for (const QByteArray& line : worker.readAllStandardOutput().split('\n'))
        if (!line.isEmpty())
            answers.push_back(line.toStdString());
    if (!answers.empty())
        answers.erase(answers.begin());
    return answers;
}

TEST(Worker, WarmsAWayBeforeItTimesIt)
{
    const struct {
        const char* Drawer;
        const char* Failed;
    } cases[] = {
        {"crash", "failed mine: crashed with signal 11 (SIGSEGV) in draw, pass 3 of 10"},
        {"exit", "failed mine: called exit in draw, pass 3 of 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Drawer);
        const std::string drawer = std::string(VARNEL_DRAWERS) + "/lib" + c.Drawer + ".so";
        const std::vector<std::string> answers = WorkerAnswers("load mine " + HexOf(drawer) + "\n" +
                                                               "measure scan,mine " + HexOf("-4*exp(-x^2-y^2)") +
                                                               "\n" + "time mine\n");
        std::string all;
        for (const std::string& answer : answers)
            all += answer + "\n";
        // The lead reads the first answer to "time"; a worker built with the sanitizers may say
        // more as it ends, where a leak found at its exit aborts it.
        ASSERT_GE(answers.size(), 3u) << all;
        EXPECT_TRUE(answers[0].starts_with("loaded ")) << answers[0];
        EXPECT_TRUE(answers[1].starts_with("ready ")) << answers[1];
        EXPECT_EQ(answers[2], c.Failed) << all;
    }
}

} // namespace
} // namespace varnel
