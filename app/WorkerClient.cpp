/*
 * Drives a worker process over lines of text, one command and one answer at a time. TWorkerBuild
 * starts the child, checks its greeting, has it load each drawer and sends the set-up line; only
 * then does it hand the child to a TWorkerClientSession, which asks for timings, pictures and
 * batches. The build remembers the program's file and version from one start to the next, so that
 * later workers are held to them. Inside a session, a failed exchange sets broken_, which decides
 * how the destructor ends the child.
 */
#include "app/WorkerClient.h"

#include "app/Worker.h"
#include "app/WorkerAnswers.h"
#include "app/WorkerProtocol.h"
#include "platform/ChildProcess.h"
#include "platform/PrivateProgram.h"
#include "toolkit/PictureFormat.h"

#include "runtime/VisibleText.h"

#include <optional>
#include <unistd.h>
#include <utility>

namespace varnel {

namespace {

// The keys are joined by commas, not blanks, so that the whole list stays one word of the command:
// two ways with the keys a and b give "a,b".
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

// Chooses the exception by when the trouble came: TBuildRefused for the first worker,
// TWorkerFailure for a later one. It never returns, so code after a failed check may dereference
// the optional that was checked.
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
        if (!broken_ && !child_->WriteLine(LineOf(QuitCommand), std::chrono::seconds(1)))
            child_->ReadLine(std::chrono::seconds(5));
        // A broken session skips the quit line and gives End no time, so that a hung worker does
        // not hold up the exception that is on its way out.
        child_->End(broken_ ? std::chrono::milliseconds(0) : std::chrono::milliseconds(5000));
    }

    // A "failed" answer comes back through `failure` with no timing, and the session stays usable
    // because broken_ is left alone. Pixels and Batch treat the same answer as the end of the
    // session.
    std::optional<TWorkerTiming> Time(TMeasuredWay way, std::string& failure) override
    {
        const std::vector<std::string> answer = Ask(LineOf(TimeCommand, {WayKey(way)}));
        if (const std::optional<std::string> failed = FailedOf(answer)) {
            failure = *failed;
            return std::nullopt;
        }
        const std::optional<TWorkerTimed> timed = TimedOf(answer);
        if (!timed)
            throw Nonsense(TimeCommand, answer);
        return TWorkerTiming{TSample{timed->WallNs, timed->CpuNs}, timed->Checksum};
    }

    TPixelMask Pixels(TMeasuredWay way) override
    {
        const std::vector<std::string> answer = Ask(LineOf(PixelsCommand, {WayKey(way)}));
        ThrowWhereFailed(answer);
        std::optional<TPixelMask> mask;
        // The digits must make a mask of exactly the image's size, or the answer counts as
        // nonsense. ImageWidth is widened first so that the product is computed as std::size_t.
        if (answer.size() == 2 && answer.front() == PixelsWord)
            mask = MaskOfPackedHex(answer[1], std::size_t{ImageWidth} * ImageHeight);
        if (!mask)
            throw Nonsense(PixelsCommand, answer);
        return *mask;
    }

    std::optional<TPassSize> Pass() const override { return pass_; }

    std::int64_t Batch(TMeasuredWay way, int length, const TBatch& batch) override
    {
        // The four arguments must stand in the order that BatchCommand describes: length 10, 500
        // lines and 3 repeats end the line with "10 500 3". The number strings are temporaries,
        // which live until LineOf has copied them into the line.
        const std::string command = LineOf(BatchCommand, {WayKey(way), std::to_string(length),
                                                          std::to_string(batch.Lines), std::to_string(batch.Repeats)});
        const std::vector<std::string> answer = Ask(command);
        ThrowWhereFailed(answer);
        const std::optional<std::int64_t> ns = BatchOf(answer);
        if (!ns)
            throw Nonsense(BatchCommand, answer);
        return *ns;
    }

private:
    // A loaded drawer that went wrong while it drew says so in place of its answer, and says
    // what happened, its key first.
    void ThrowWhereFailed(const std::vector<std::string>& answer)
    {
        if (const std::optional<std::string> failed = FailedOf(answer)) {
            broken_ = true;
            throw TWorkerFailure(*failed);
        }
    }

    // Puts the words after the first back together as WordsOf found them: "timed", "5", "6" gives
    // "5 6".
    static std::string Rest(const std::vector<std::string>& words)
    {
        std::string rest;
        for (std::size_t k = 1; k < words.size(); ++k) {
            // Tested by index rather than by whether `rest` is empty, so that an empty word, which
            // two blanks in a row make, keeps its blank and the answer is quoted as it came.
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

    // Marks the session broken and returns the exception for the caller to throw. Taking
    // answer.front() needs at least one word, which WordsOf gives even for an empty line.
    TWorkerFailure Nonsense(const TWorkerCommand& command, const std::vector<std::string>& answer)
    {
        broken_ = true;
        std::string said = answer.front();
        if (answer.size() > 1)
            said += ' ' + Rest(answer);
        return TWorkerFailure(role_ + "'s worker answered '" + Quoted(said) + "' to " + std::string(command.Word) +
                              LastWords());
    }

    // One exchange: writes the command, waits for a single line and splits it. Each public request
    // goes through here, so commands and answers stay in step.
    std::vector<std::string> Ask(const std::string& command)
    {
        if (const std::optional<std::string> failure = child_->WriteLine(command)) {
            broken_ = true;
            throw TWorkerFailure(role_ + "'s worker could not be asked to " + command + ": " + *failure + LastWords());
        }
        const TChildLine line = child_->ReadLine(answerWait_);
        if (!line.Line) {
            // After a time-out the answer may still arrive, and would then be read as the answer
            // to the next command; the session is therefore given up.
            broken_ = true;
            throw TWorkerFailure(role_ + "'s worker " + Said(line.Failure) + LastWords());
        }
        return WordsOf(*line.Line);
    }

    std::unique_ptr<TChildProcess> child_;
    std::string role_;
    // Empty where the worker answered a bare "ready".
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
    // The formula travels as hex because a blank in it would split it into several words.
    return StartWith(LineOf(MeasureCommand, {KeysOf(plan.Ways), HexOf(plan.Formula)}));
}

std::unique_ptr<TWorkerSession> TWorkerBuild::StartSweep(const TMeasurementPlan& plan)
{
    return StartWith(LineOf(SweepCommand, {KeysOf(plan.Ways)}));
}

std::unique_ptr<TWorkerSession> TWorkerBuild::StartWith(const std::string& setUp)
{
    // What stops the first worker says that the build cannot be measured at all.
    const bool first = !started_;
    // Set before anything can throw, so `first` means the first attempt. A worker started by
    // Describe counts as well, and the ones after it are compared with its file and version.
    started_ = true;
    const auto fail = [&](const std::string& why) { Fail(first, role_, why); };
    // A program rebuilt or replaced during the run would mix two builds into one's figures.
    const std::optional<TProgramFile> file = ProgramFileOf(program_);
    // Two empty results compare equal: a program whose file could not be determined at the first
    // start passes if that is still so, while one that can be determined only now counts as
    // changed.
    if (first)
        file_ = file;
    else if (!file && file_)
        throw TWorkerFailure(role_ + "'s program " + VisibleText(program_) +
                             " was removed during the run, or can no longer be run; measure again once it is back");
    else if (file != file_)
        throw TWorkerFailure(role_ + "'s program " + VisibleText(program_) +
                             " changed on disk during the run (another file, size or time of modification than "
                             "when its first worker started); measure again once it stays as it is");
    // Each worker runs a copy of its own (platform/PrivateProgram.h); where the copy cannot be
    // made or run, the program itself.
    std::unique_ptr<TChildProcess> child;
    if (const TPrivateProgram copy(program_, file); !copy.Path().empty()) {
        child = std::make_unique<TChildProcess>(TChildStart{copy.Path(), {"--worker"}, {}, {}});
        // A copy that does not start is dropped without a message, and the program itself is tried
        // next; the failure reported further down is therefore that of the program.
        if (child->StartFailure())
            child.reset();
    }
    if (!child)
        child = std::make_unique<TChildProcess>(TChildStart{program_, {"--worker"}, {}, {}});
    if (const std::optional<std::string> failure = child->StartFailure())
        fail("cannot be started: " + *failure);
    // Holds `child` by reference, so it may be called only until the child is moved into the
    // session at the end.
    const auto lastWords = [&child] {
        const std::string last = child->LastErrorLine();
        return last.empty() ? std::string() : "; its last words: " + VisibleText(last);
    };
    // GreetingWait, not answerWait_: a program that is no worker and stays silent is found out
    // after 5 seconds instead of the default 120.
    const TChildLine greeting = child->ReadLine(GreetingWait);
    if (!greeting.Line) {
        // A program that is no worker says why it refused on its first lines, not its last.
        const std::string said = child->FirstErrorLine();
        fail("is no worker of Varnel's: " + greeting.Failure +
             (said.empty() ? std::string() : "; it said: " + Quoted(said)));
    }
    const std::optional<TWorkerGreeting> greeted = GreetingOf(WordsOf(*greeting.Line));
    if (!greeted)
        fail("is no worker of Varnel's: it said '" + Quoted(*greeting.Line) + "'");
    // Checked before any command is sent, since the commands mean something only to a worker of
    // the same protocol. The comparison is of text, not of numbers.
    if (greeted->Protocol != std::to_string(WorkerProtocol))
        fail("speaks version " + Quoted(greeted->Protocol) + " of the worker protocol, this build version " +
             std::to_string(WorkerProtocol));
    if (!first && greeted->Version != version_)
        throw TWorkerFailure(role_ + "'s worker greeted as version " + Quoted(greeted->Version) +
                             ", its first worker as " + Quoted(version_) + ": the program changed during the run; "
                             "measure again");
    version_ = greeted->Version;
    // Each worker is a new process, so every drawer is loaded again, and before the set-up line,
    // whose ways may name their keys.
    for (const TDrawerToLoad& drawer : drawers_) {
        if (const std::optional<std::string> failure = child->WriteLine(LineOf(LoadCommand, {drawer.Key, HexOf(drawer.Path)})))
            fail("could not load " + drawer.Key + ": " + Said(*failure) + lastWords());
        const TChildLine loaded = child->ReadLine(answerWait_);
        if (!loaded.Line)
            fail("could not load " + drawer.Key + ": " + Said(loaded.Failure) + lastWords());
        const std::vector<std::string> said = WordsOf(*loaded.Line);
        const std::optional<std::string> name = said.size() == 3 ? BytesOfHex(said[1]) : std::nullopt;
        const std::optional<std::string> version = said.size() == 3 ? BytesOfHex(said[2]) : std::nullopt;
        // The text is cut from the raw line, past "refused" and its blank, 8 characters in all.
        // More than one word proves that the blank is there, so the cut stays inside the line.
        if (said.front() == RefusedWord && said.size() > 1)
            throw TDrawerRefusedBy(VisibleText(loaded.Line->substr(RefusedWord.size() + 1)));
        // A drawer that went wrong while it described itself: "failed KEY: crashed ...".
        if (const std::size_t colon = loaded.Line->find(": ");
            said.front() == FailedWord && colon != std::string::npos)
            throw TDrawerRefusedBy(VisibleText(loaded.Line->substr(colon + 2)));
        // Also reached by "refused" without a text and by "failed" without a colon and blank. A
        // good answer is "loaded" with the name and the version, both in hex.
        if (said.front() != LoadedWord || !name || !version)
            fail("answered '" + Quoted(*loaded.Line) + "' to loading " + drawer.Key);
        // Overwritten by each drawer in turn: after several, the last one's description stays.
        described_ = TLibrary{*name, *version};
    }
    // Describe's way out: the child is not handed on and goes when this function returns.
    if (setUp.empty())
        return nullptr;
    if (const std::optional<std::string> failure = child->WriteLine(setUp))
        fail("could not be set up: " + Said(*failure) + lastWords());
    const TChildLine ready = child->ReadLine(answerWait_);
    if (!ready.Line)
        fail("could not be set up: " + Said(ready.Failure) + lastWords());
    const std::vector<std::string> answer = WordsOf(*ready.Line);
    // Another first word is quoted as the reason for the failure; "ready" with figures that do not
    // read properly is told apart below.
    if (answer.front() != ReadyWord)
        fail("could not be set up: " + Quoted(*ready.Line));
    const std::optional<TWorkerReady> readied = ReadyOf(answer);
    if (!readied)
        fail("answered '" + Quoted(*ready.Line) + "' to its setting up");
    std::optional<TPassSize> pass;
    if (readied->HasPass)
        pass = TPassSize{readied->Edges, readied->Pixels, readied->FullEdges};
    // From here on the session owns the child and ends it.
    return std::make_unique<TWorkerClientSession>(std::move(child), role_, pass, answerWait_);
}

// Only notes the drawer. Workers started afterwards load it; one that already runs does not.
void TWorkerBuild::Load(const std::string& key, const std::string& path)
{
    drawers_.push_back({key, path});
}

// An empty set-up line makes StartWith stop after loading, so the null session can be ignored. A
// refused drawer leaves through TDrawerRefusedBy.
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
