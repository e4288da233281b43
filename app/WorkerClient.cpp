#include "app/WorkerClient.h"

#include "app/Worker.h"
#include "app/WorkerProtocol.h"
#include "platform/ChildProcess.h"
#include "toolkit/PictureFormat.h"

#include <charconv>
#include <climits>
#include <optional>
#include <unistd.h>
#include <utility>

namespace varnel {

namespace {

std::optional<std::int64_t> NumberOf(const std::string& word)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::string KeysOf(const std::vector<TMeasuredWay>& ways)
{
    std::string keys;
    for (TMeasuredWay way : ways) {
        if (!keys.empty())
            keys += ',';
        keys += WayKey(way);
    }
    return keys;
}

// A failure of TChildProcess as the end of a sentence about a worker: "ended with status 1".
std::string Said(const std::string& failure)
{
    return failure.starts_with("it ") ? failure.substr(3) : failure;
}

[[noreturn]] void Fail(bool first, const std::string& role, const std::string& why)
{
    if (first)
        throw TBuildRefused(role + " " + why);
    throw TWorkerFailure(role + "'s worker " + why);
}

class TWorkerClientSession final : public TWorkerSession {
public:
    TWorkerClientSession(std::unique_ptr<TChildProcess> child, std::string role, std::optional<TPassSize> pass,
                         std::chrono::milliseconds answerWait)
        : child_(std::move(child)), role_(std::move(role)), pass_(pass), answerWait_(answerWait)
    {
    }

    ~TWorkerClientSession() override
    {
        // A worker that is told to quit ends at once; one that failed, or does not quit, is ended.
        if (!broken_ && !child_->WriteLine("quit", std::chrono::seconds(1)))
            child_->ReadLine(std::chrono::seconds(5));
        child_->End(broken_ ? std::chrono::milliseconds(0) : std::chrono::milliseconds(5000));
    }

    std::optional<TWorkerTiming> Time(TMeasuredWay way, std::string& failure) override
    {
        const std::vector<std::string> answer = Ask("time " + std::string(WayKey(way)));
        if (answer.front() == "failed") {
            failure = Rest(answer);
            return std::nullopt;
        }
        if (answer.front() != "timed" || answer.size() != 4 || answer[3].size() != 16)
            throw Nonsense("time", answer);
        const std::int64_t wall = NumberOf(answer[1]).value_or(-1);
        const std::int64_t cpu = NumberOf(answer[2]).value_or(-1);
        if (wall <= 0 || cpu < 0)
            throw Nonsense("time", answer);
        return TWorkerTiming{TSample{wall, cpu}, answer[3]};
    }

    TPixelMask Pixels(TMeasuredWay way) override
    {
        const std::vector<std::string> answer = Ask("pixels " + std::string(WayKey(way)));
        std::optional<TPixelMask> mask;
        if (answer.size() == 2 && answer.front() == "pixels")
            mask = MaskOfPackedHex(answer[1], std::size_t{ImageWidth} * ImageHeight);
        if (!mask)
            throw Nonsense("pixels", answer);
        return *mask;
    }

    std::optional<TPassSize> Pass() const override { return pass_; }

    std::int64_t Batch(TMeasuredWay way, int length, const TBatch& batch) override
    {
        const std::string command = "batch " + std::string(WayKey(way)) + " " + std::to_string(length) + " " +
                                    std::to_string(batch.Lines) + " " + std::to_string(batch.Repeats);
        const std::vector<std::string> answer = Ask(command);
        const std::int64_t ns = answer.size() == 2 && answer.front() == "batch" ? NumberOf(answer[1]).value_or(-1) : -1;
        if (ns < 0)
            throw Nonsense("batch", answer);
        return ns;
    }

private:
    static std::string Rest(const std::vector<std::string>& words)
    {
        std::string rest;
        for (std::size_t k = 1; k < words.size(); ++k) {
            if (k > 1)
                rest += ' ';
            rest += words[k];
        }
        return rest;
    }

    std::string LastWords() const
    {
        const std::string last = child_->LastErrorLine();
        return last.empty() ? std::string() : "; its last words: " + last;
    }

    TWorkerFailure Nonsense(const std::string& command, const std::vector<std::string>& answer)
    {
        broken_ = true;
        std::string said = answer.front();
        if (answer.size() > 1)
            said += ' ' + Rest(answer);
        if (said.size() > 80)
            said = said.substr(0, 80) + "...";
        return TWorkerFailure(role_ + "'s worker answered '" + said + "' to " + command + LastWords());
    }

    std::vector<std::string> Ask(const std::string& command)
    {
        if (const std::optional<std::string> failure = child_->WriteLine(command)) {
            broken_ = true;
            throw TWorkerFailure(role_ + "'s worker could not be asked to " + command + ": " + *failure + LastWords());
        }
        const TChildLine line = child_->ReadLine(answerWait_);
        if (!line.Line) {
            broken_ = true;
            throw TWorkerFailure(role_ + "'s worker " + Said(line.Failure) + LastWords());
        }
        return WordsOf(*line.Line);
    }

    std::unique_ptr<TChildProcess> child_;
    std::string role_;
    std::optional<TPassSize> pass_;
    std::chrono::milliseconds answerWait_;
    bool broken_ = false;
};

} // namespace

TWorkerBuild::TWorkerBuild(std::string program, std::string role, std::chrono::milliseconds answerWait)
    : program_(std::move(program)), role_(std::move(role)), answerWait_(answerWait)
{
}

std::unique_ptr<TWorkerSession> TWorkerBuild::Start(const TMeasurementPlan& plan)
{
    return StartWith("measure " + KeysOf(plan.Ways) + " " + HexOf(plan.Formula));
}

std::unique_ptr<TWorkerSession> TWorkerBuild::StartSweep(const TMeasurementPlan& plan)
{
    return StartWith("sweep " + KeysOf(plan.Ways));
}

std::unique_ptr<TWorkerSession> TWorkerBuild::StartWith(const std::string& setUp)
{
    // What stops the first worker says that the build cannot be measured at all.
    const bool first = !started_;
    started_ = true;
    const auto fail = [&](const std::string& why) { Fail(first, role_, why); };
    auto child = std::make_unique<TChildProcess>(TChildStart{program_, {"--worker"}, {}, {}});
    if (const std::optional<std::string> failure = child->StartFailure())
        fail("cannot be started: " + *failure);
    const auto lastWords = [&child] {
        const std::string last = child->LastErrorLine();
        return last.empty() ? std::string() : "; its last words: " + last;
    };
    const TChildLine greeting = child->ReadLine(GreetingWait);
    if (!greeting.Line)
        fail("is no worker of Varnel's: " + greeting.Failure + lastWords());
    const std::vector<std::string> words = WordsOf(*greeting.Line);
    if (words.size() != 3 || words[0] != "varnel-worker")
        fail("is no worker of Varnel's: it said '" + greeting.Line->substr(0, 80) + "'");
    if (words[1] != std::to_string(WorkerProtocol))
        fail("speaks version " + words[1] + " of the worker protocol, this build version " +
             std::to_string(WorkerProtocol));
    version_ = words[2];
    if (const std::optional<std::string> failure = child->WriteLine(setUp))
        fail("could not be set up: " + Said(*failure) + lastWords());
    const TChildLine ready = child->ReadLine(answerWait_);
    if (!ready.Line)
        fail("could not be set up: " + Said(ready.Failure) + lastWords());
    const std::vector<std::string> answer = WordsOf(*ready.Line);
    if (answer.front() != "ready")
        fail("could not be set up: " + ready.Line->substr(0, 200));
    std::optional<TPassSize> pass;
    if (answer.size() == 4) {
        const std::optional<std::int64_t> edges = NumberOf(answer[1]);
        const std::optional<std::int64_t> pixels = NumberOf(answer[2]);
        const std::optional<std::int64_t> full = NumberOf(answer[3]);
        if (!edges || !pixels || !full)
            fail("answered '" + ready.Line->substr(0, 80) + "' to its setting up");
        pass = TPassSize{*edges, *pixels, *full};
    }
    return std::make_unique<TWorkerClientSession>(std::move(child), role_, pass, answerWait_);
}

std::string ThisProgram()
{
    std::string path(PATH_MAX, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return "/proc/self/exe";
    path.resize(static_cast<std::size_t>(length));
    return path;
}

} // namespace varnel
