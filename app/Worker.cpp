#include "app/Worker.h"

#include "app/Console.h"
#include "app/DrawerWatch.h"
#include "app/LocalWays.h"
#include "app/WorkerProtocol.h"
#include "measure/Machine.h"
#include "loaded/LoadedDrawer.h"
#include "measure/Sweep.h"
#include "render/PassTimes.h"
#include "runtime/RunTimeError.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace varnel {

namespace {

// Untimed passes of a way just before its click is timed. The other build's worker ran in
// between and left the caches and the branch predictors to its own code: timed cold, two
// clicks taken back to back differed about twice as much as two clicks in one process.
constexpr int WarmPasses = 10;

std::optional<std::int64_t> NumberOf(const std::string& word)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

std::string Error(const std::string& what)
{
    return LineOfWords(ErrorWord, {what});
}

std::string Failed(const std::string& what)
{
    return LineOfWords(FailedWord, {what});
}

// What the worker holds between commands: the ways of the run it was set up for.
class TWorker {
public:
    TWorker(std::ostream& err) : console_(err, false, true) {}

    // The answer to one command line.
    std::string Answer(const std::vector<std::string>& words)
    {
        if (IsCommand(words, MeasureCommand))
            return Measure(words[1], words[2]);
        if (IsCommand(words, TimeCommand))
            return Time(words[1]);
        if (IsCommand(words, PixelsCommand))
            return Pixels(words[1]);
        if (IsCommand(words, SweepCommand))
            return Sweep(words[1]);
        if (IsCommand(words, BatchCommand))
            return Batch(words[1], words[2], words[3], words[4]);
        if (IsCommand(words, LoadCommand))
            return Load(words[1], words[2]);
        return Error("no such command: " + words.front());
    }

private:
    // Loads the drawer library at the path of `pathHex` as the way `key`, kept until the worker
    // ends; later commands may name it among their ways.
    std::string Load(const std::string& key, const std::string& pathHex)
    {
        const std::optional<std::string> path = BytesOfHex(pathHex);
        if (!path || key.empty())
            return Error("no such drawer to load: " + key + " " + pathHex);
        if (WayKeyed(key))
            return Error("a way of the key " + key + " is here already");
        WatchLoadedDrawer(key);
        try {
            auto library = std::make_shared<const TDrawerLibrary>(*path);
            const TMeasuredWay way = AddLoadedWay({key, library->Name(), *path, ""});
            const std::string answer = LineOfWords(LoadedWord, {HexOf(library->Name()), HexOf(library->Version())});
            libraries_.emplace(way, std::move(library));
            return answer;
        } catch (const TDrawerRefused& refused) {
            return LineOfWords(RefusedWord, {refused.what()});
        }
    }

    // The drawers of the plan, those of the loaded libraries among them.
    void MakeDrawers()
    {
        drawers_.emplace(plan_, [this](TMeasuredWay way) -> std::unique_ptr<TWireframeDrawer> {
            const auto library = libraries_.find(way);
            if (library == libraries_.end())
                return nullptr;
            return std::make_unique<TLoadedDrawer>(library->second);
        });
    }

    // Why a loaded way's drawer went wrong since it was last asked: a store outside its bitmap.
    std::optional<std::string> Misdrawn(TMeasuredWay way)
    {
        auto* loaded = dynamic_cast<TLoadedDrawer*>(drawers_ ? drawers_->Of(way) : nullptr);
        if (loaded == nullptr)
            return std::nullopt;
        try {
            loaded->CheckInside();
        } catch (const TDrawerRefused& refused) {
            return std::string(WayKey(way)) + ": " + refused.what();
        }
        return std::nullopt;
    }

    std::string Measure(const std::string& keys, const std::string& formulaHex)
    {
        const std::optional<std::vector<TMeasuredWay>> ways = ParseWays(keys);
        const std::optional<std::string> formula = BytesOfHex(formulaHex);
        if (!ways || !formula)
            return Error("ways that this build does not draw among " + keys);
        ways_.reset();
        drawers_.reset();
        checksums_.clear();
        plan_ = *ways;
        ways_ = std::make_unique<TLocalWays>(*formula, console_);
        MakeDrawers();
        ways_->DrawWith(*drawers_);
        // Every way but the buttons draws over the scene of the last click, so the scene is made
        // now, by a click that nobody times: whatever is timed first, no way draws an empty
        // scene. Where that click fails, so does every timing, with its reason, as a plain run
        // ends at its first click that fails.
        setUpFailure_.clear();
        if (!ways_->Time(TMeasuredWay::ScanLines))
            setUpFailure_ = console_.LastRunTimeError();
        const std::optional<TPassSize> pass = ways_->PassOfTheFormula();
        if (!pass)
            return std::string(ReadyWord);
        return LineOfWords(ReadyWord, {std::to_string(pass->Edges), std::to_string(pass->Pixels),
                                       std::to_string(pass->FullEdges)});
    }

    std::optional<TMeasuredWay> PlannedWay(const std::string& key) const
    {
        const std::optional<TMeasuredWay> way = WayKeyed(key);
        if (!way || std::find(plan_.begin(), plan_.end(), *way) == plan_.end())
            return std::nullopt;
        return way;
    }

    std::string Time(const std::string& key)
    {
        const std::optional<TMeasuredWay> way = PlannedWay(key);
        if (!way || !ways_)
            return Error("no way " + key + " to time");
        if (!setUpFailure_.empty())
            return Failed(setUpFailure_);
        try {
            ways_->Warm(*way, WarmPasses);
        } catch (const RunTimeError& error) {
            return Failed(error.what());
        }
        const std::optional<TSample> sample = ways_->Time(*way);
        if (!sample)
            return Failed(console_.LastRunTimeError());
        if (const std::optional<std::string> misdrawn = Misdrawn(*way))
            return Failed(*misdrawn);
        // The picture of one pass is the same from click to click: it is taken once.
        auto checksum = checksums_.find(*way);
        if (checksum == checksums_.end())
            checksum = checksums_.emplace(*way, MaskChecksum(ways_->OnePass(*way))).first;
        return LineOfWords(TimedWord, {std::to_string(sample->WallNs), std::to_string(sample->CpuNs), checksum->second});
    }

    std::string Pixels(const std::string& key)
    {
        const std::optional<TMeasuredWay> way = PlannedWay(key);
        if (!way || !ways_)
            return Error("no way " + key + " to draw");
        const TPixelMask pixels = ways_->OnePass(*way);
        if (const std::optional<std::string> misdrawn = Misdrawn(*way))
            return Failed(*misdrawn);
        return LineOfWords(PixelsWord, {PackedMaskHex(pixels)});
    }

    std::string Sweep(const std::string& keys)
    {
        const std::optional<std::vector<TMeasuredWay>> ways = ParseWays(keys);
        if (!ways)
            return Error("ways that this build does not draw among " + keys);
        ways_.reset();
        drawers_.reset();
        plan_ = *ways;
        MakeDrawers();
        return std::string(ReadyWord);
    }

    std::string Batch(const std::string& key, const std::string& lengthWord, const std::string& linesWord,
                      const std::string& repeatsWord)
    {
        const std::optional<TMeasuredWay> way = PlannedWay(key);
        const std::optional<std::int64_t> length = NumberOf(lengthWord);
        const std::optional<std::int64_t> count = NumberOf(linesWord);
        const std::optional<std::int64_t> repeats = NumberOf(repeatsWord);
        if (!way || !drawers_ || ways_ || !length || !count || !repeats || *length < 1 || *length > ImageHeight ||
            *count < 1 || *count > SweepLinesPerLength || *repeats < 1)
            return Error("no such batch: " + key + " " + lengthWord + " " + linesWord + " " + repeatsWord);
        auto lines = lines_.find(static_cast<int>(*length));
        if (lines == lines_.end())
            lines = lines_.emplace(static_cast<int>(*length), LinesOfLength(static_cast<int>(*length), SweepLinesPerLength))
                        .first;
        const std::span<const TPixelLine> drawn = std::span<const TPixelLine>(lines->second).first(static_cast<std::size_t>(*count));
        TWireframeDrawer& drawer = *drawers_->Of(*way);
        drawer.PrepareLines(drawn);
        const TTimeTaken taken = TimeTaken([&] {
            for (std::int64_t repeat = 0; repeat < *repeats; ++repeat)
                drawer.DrawLines(drawn);
        });
        if (const std::optional<std::string> misdrawn = Misdrawn(*way))
            return Failed(*misdrawn);
        return LineOfWords(BatchWord, {std::to_string(Nanoseconds(taken.Wall))});
    }

    TConsole console_;
    // The drawer libraries loaded, by their ways; before the drawers, which draw with them.
    std::map<TMeasuredWay, std::shared_ptr<const TDrawerLibrary>> libraries_;
    std::vector<TMeasuredWay> plan_;
    std::optional<TDrawers> drawers_;
    // After the drawers, so that it goes first: it draws with them.
    std::unique_ptr<TLocalWays> ways_;
    std::map<TMeasuredWay, std::string> checksums_;
    // Why the click that made the scene failed; empty where it did not.
    std::string setUpFailure_;
    std::map<int, std::vector<TPixelLine>> lines_;
};

} // namespace

int RunWorker(std::istream& in, std::ostream& out, std::ostream& err)
{
    const auto answer = [&out](const std::string& line) { out << line << '\n' << std::flush; };
    answer(LineOfWords(GreetingWord, {std::to_string(WorkerProtocol), VarnelVersion()}));
    TWorker worker(err);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> words = WordsOf(line);
        if (words.front() == QuitCommand.Word) {
            answer(std::string(ByeWord));
            return 0;
        }
        try {
            answer(worker.Answer(words));
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& failure) {
            // A library that cannot make its surface, say: the worker stays to be told what next.
            answer(Error(failure.what()));
        }
    }
    return 0;
}

} // namespace varnel
