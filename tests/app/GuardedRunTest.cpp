// What no part of the run catches ends it with one "error: " line, the status 1 and the
// clean-up of a signal: an exception thrown from a way in the middle of a run among them.

#include "app/GuardedRun.h"
#include "measure/MeasuredRun.h"
#include "platform/Signals.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

namespace varnel {
namespace {

// What `run` does under GuardedRun: its status and what it wrote to standard error.
std::pair<int, std::string> Guarded(const std::function<int()>& run)
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* err = open_memstream(&text, &size);
    const int status = GuardedRun(run, err);
    std::fclose(err);
    std::string written(text, size);
    std::free(text);
    return {status, written};
}

TEST(GuardedRun, EachExceptionIsOneErrorLine)
{
    EXPECT_EQ(Guarded([] { return 3; }), (std::pair<int, std::string>{3, ""}));
    EXPECT_EQ(Guarded([]() -> int { throw std::bad_alloc(); }), (std::pair<int, std::string>{1, "error: out of memory\n"}));
    EXPECT_EQ(Guarded([]() -> int { throw std::runtime_error("SDL could not start"); }),
              (std::pair<int, std::string>{1, "error: SDL could not start\n"}));
    EXPECT_EQ(Guarded([]() -> int { throw 7; }),
              (std::pair<int, std::string>{1, "error: the run ended on an error that says nothing of itself\n"}));
}

// Ways whose third timing runs out of memory, as a library that cannot allocate would.
class FailingWays : public TWaysUnderTest {
public:
    std::optional<TSample> Time(TMeasuredWay) override
    {
        if (++timings_ == 3)
            throw std::bad_alloc();
        return TSample{1000000, 1000000};
    }
    TPassSize Pass() override { return {7320, 49212, 7320}; }
    TPixelMask OnePass(TMeasuredWay) override { return TPixelMask(4); }
    TLibrary Library(TMeasuredWay) override { return {}; }
    std::vector<std::string> Messages() override { return {}; }

private:
    int timings_ = 0;
};

// A failing way in the middle of the rounds: the run ends with the error, and the half-written
// temporary file that a signal would remove is removed too.
TEST(GuardedRun, AWayThatFailsInTheRoundsEndsTheRunClean)
{
    QTemporaryDir folder;
    const QByteArray temporary = QFile::encodeName(folder.filePath(".varnel-half-written"));
    QFile file(folder.filePath(".varnel-half-written"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    SetTemporaryToRemove(temporary.constData());

    FailingWays ways;
    const auto [status, err] = Guarded([&ways] {
        TMeasuredRunOptions options;
        options.Measure = true;
        RunMeasured(TMeasurementPlan{"x", 3, 0, DefaultWays}, TOrigin{}, ways, options);
        return 0;
    });
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "error: out of memory\n");
    EXPECT_FALSE(QFile::exists(folder.filePath(".varnel-half-written")));
}

} // namespace
} // namespace varnel
