#include "app/WorkerClient.h"

#include "app/Worker.h"
#include "app/WorkerProtocol.h"
#include "platform/ChildProcess.h"
#include "toolkit/PictureFormat.h"

#include "runtime/VisibleText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <optional>
#include <unistd.h>
#include <utility>

namespace varnel {

namespace {

// The largest whole number of nanoseconds that a double holds exactly: a time beyond it came
// from no run, and the statistics could not hold it.
constexpr std::int64_t LargestWholeNs = std::int64_t{1} << 53;

// A count or a time as a worker sends it: decimal digits alone, at most 2^53.
std::optional<std::int64_t> NumberOf(const std::string& word)
{
    std::int64_t value = 0;
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value > LargestWholeNs)
        return std::nullopt;
    return value;
}

// A time of a worker's: a whole number of nanoseconds above 0. Nothing else comes from a clock.
std::optional<std::int64_t> TimeOf(const std::string& word)
{
    const std::optional<std::int64_t> value = NumberOf(word);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

// A checksum as MaskChecksum writes it: 16 hex digits.
bool IsChecksum(const std::string& word)
{
    return word.size() == 16 &&
           std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

// What another program said, on one line and not too long to read.
std::string Quoted(std::string_view said)
{
    constexpr std::size_t MostShown = 80;
    const std::string visible = VisibleText(said.substr(0, MostShown));
    return said.size() > MostShown ? visible + "..." : visible;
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
            failure = VisibleText(Rest(answer));
            return std::nullopt;
        }
        if (answer.front() != "timed" || answer.size() != 4 || !IsChecksum(answer[3]))
            throw Nonsense("time", answer);
        const std::optional<std::int64_t> wall = TimeOf(answer[1]);
        const std::optional<std::int64_t> cpu = TimeOf(answer[2]);
        if (!wall || !cpu)
            throw Nonsense("time", answer);
        return TWorkerTiming{TSample{*wall, *cpu}, answer[3]};
    }

    TPixelMask Pixels(TMeasuredWay way) override
    {
        const std::vector<std::string> answer = Ask("pixels " + std::string(WayKey(way)));
        ThrowWhereFailed(answer);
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
        ThrowWhereFailed(answer);
        const std::optional<std::int64_t> ns =
            answer.size() == 2 && answer.front() == "batch" ? TimeOf(answer[1]) : std::nullopt;
        if (!ns)
            throw Nonsense("batch", answer);
        return *ns;
    }

private:
    // A loaded drawer that went wrong while it drew says so in place of its answer, and says
    // what happened, its key first.
    void ThrowWhereFailed(const std::vector<std::string>& answer)
    {
        if (answer.front() == "failed") {
            broken_ = true;
            throw TWorkerFailure(VisibleText(Rest(answer)));
        }
    }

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
        return last.empty() ? std::string() : "; its last words: " + VisibleText(last);
    }

    TWorkerFailure Nonsense(const std::string& command, const std::vector<std::string>& answer)
    {
        broken_ = true;
        std::string said = answer.front();
        if (answer.size() > 1)
            said += ' ' + Rest(answer);
        return TWorkerFailure(role_ + "'s worker answered '" + Quoted(said) + "' to " + command + LastWords());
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
    // A program rebuilt or replaced during the run would mix two builds into one's figures.
    const std::optional<TProgramFile> file = ProgramFileOf(program_);
    if (first)
        file_ = file;
    else if (file != file_)
        throw TWorkerFailure(role_ + "'s program " + VisibleText(program_) +
                             " changed on disk during the run (another file, size or time of modification than "
                             "when its first worker started); measure again once it stays as it is");
    auto child = std::make_unique<TChildProcess>(TChildStart{program_, {"--worker"}, {}, {}});
    if (const std::optional<std::string> failure = child->StartFailure())
        fail("cannot be started: " + *failure);
    const auto lastWords = [&child] {
        const std::string last = child->LastErrorLine();
        return last.empty() ? std::string() : "; its last words: " + VisibleText(last);
    };
    const TChildLine greeting = child->ReadLine(GreetingWait);
    if (!greeting.Line) {
        // A program that is no worker says why it refused on its first lines, not its last.
        const std::string said = child->FirstErrorLine();
        fail("is no worker of Varnel's: " + greeting.Failure +
             (said.empty() ? std::string() : "; it said: " + Quoted(said)));
    }
    const std::vector<std::string> words = WordsOf(*greeting.Line);
    if (words.size() != 3 || words[0] != "varnel-worker")
        fail("is no worker of Varnel's: it said '" + Quoted(*greeting.Line) + "'");
    if (words[1] != std::to_string(WorkerProtocol))
        fail("speaks version " + Quoted(words[1]) + " of the worker protocol, this build version " +
             std::to_string(WorkerProtocol));
    if (!first && words[2] != version_)
        throw TWorkerFailure(role_ + "'s worker greeted as version " + Quoted(words[2]) + ", its first worker as " +
                             Quoted(version_) + ": the program changed during the run; measure again");
    version_ = words[2];
    for (const TDrawerToLoad& drawer : drawers_) {
        if (const std::optional<std::string> failure = child->WriteLine("load " + drawer.Key + " " + HexOf(drawer.Path)))
            fail("could not load " + drawer.Key + ": " + Said(*failure) + lastWords());
        const TChildLine loaded = child->ReadLine(answerWait_);
        if (!loaded.Line)
            fail("could not load " + drawer.Key + ": " + Said(loaded.Failure) + lastWords());
        const std::vector<std::string> said = WordsOf(*loaded.Line);
        const std::optional<std::string> name = said.size() == 3 ? BytesOfHex(said[1]) : std::nullopt;
        const std::optional<std::string> version = said.size() == 3 ? BytesOfHex(said[2]) : std::nullopt;
        if (said.front() == "refused" && said.size() > 1)
            throw TDrawerRefusedBy(VisibleText(loaded.Line->substr(std::string_view("refused ").size())));
        // A drawer that went wrong while it described itself: "failed KEY: crashed ...".
        if (const std::size_t colon = loaded.Line->find(": ");
            said.front() == "failed" && colon != std::string::npos)
            throw TDrawerRefusedBy(VisibleText(loaded.Line->substr(colon + 2)));
        if (said.front() != "loaded" || !name || !version)
            fail("answered '" + Quoted(*loaded.Line) + "' to loading " + drawer.Key);
        described_ = TLibrary{*name, *version};
    }
    if (setUp.empty())
        return nullptr;
    if (const std::optional<std::string> failure = child->WriteLine(setUp))
        fail("could not be set up: " + Said(*failure) + lastWords());
    const TChildLine ready = child->ReadLine(answerWait_);
    if (!ready.Line)
        fail("could not be set up: " + Said(ready.Failure) + lastWords());
    const std::vector<std::string> answer = WordsOf(*ready.Line);
    if (answer.front() != "ready")
        fail("could not be set up: " + Quoted(*ready.Line));
    std::optional<TPassSize> pass;
    if (answer.size() == 4) {
        const std::optional<std::int64_t> edges = NumberOf(answer[1]);
        const std::optional<std::int64_t> pixels = NumberOf(answer[2]);
        const std::optional<std::int64_t> full = NumberOf(answer[3]);
        if (!edges || !pixels || !full)
            fail("answered '" + Quoted(*ready.Line) + "' to its setting up");
        pass = TPassSize{*edges, *pixels, *full};
    } else if (answer.size() != 1) {
        fail("answered '" + Quoted(*ready.Line) + "' to its setting up");
    }
    return std::make_unique<TWorkerClientSession>(std::move(child), role_, pass, answerWait_);
}

void TWorkerBuild::Load(const std::string& key, const std::string& path)
{
    drawers_.push_back({key, path});
}

TLibrary TWorkerBuild::Describe()
{
    StartWith("");
    return described_;
}

std::string ThisProgram()
{
    // The very file that this process runs, even where a build has since replaced or removed
    // the file of its name: this build's workers are this build.
    return "/proc/self/exe";
}

} // namespace varnel
