/*
 * Times and draws the ways of a measured run inside this process. A button's sample comes from a
 * click on the panel; the other ways draw over the scene that the last click left, so the clicks
 * have to come first. Loaded ways go to the workers where these have been set, and otherwise, like
 * the rest, to the drawers given by DrawWith. Two functions build a scene of their own from the
 * formula instead, which is dropped on return and leaves the panel's alone.
 */
#include "app/LocalWays.h"

#include "render/MeshEdges.h"
#include "render/PassTimes.h"
#include "runtime/RunTimeError.h"
#include "scene/ScenePipeline.h"
#include "toolkit/PictureFormat.h"
#include "window/FormulaText.h"

#include <QString>

#include <memory>
#include <stdexcept>

namespace varnel {

namespace {

// Whatever is not ScanLines becomes CanvasLines, so a caller tests IsButton first, as Time does.
TDrawingWay ButtonOf(TMeasuredWay way)
{
    return way == TMeasuredWay::ScanLines ? TDrawingWay::ScanLines : TDrawingWay::CanvasLines;
}

// Messages of a scene built only to be measured: the clicks show them.
class Unshown : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

} // namespace

void ShowMessagesOfFormula(const std::string& formula, TConsole& console)
{
    auto scene = std::make_unique<TSceneState>();
    try {
        RunScenePipeline(*scene, ToWindows1250(QString::fromStdString(formula)), TImageSize{ImageWidth, ImageHeight},
                         console);
    } catch (const RunTimeError& error) {
        console.ShowRunTimeError(error.what());
    }
}

TLocalWays::TLocalWays(const std::string& formula, TConsole& console) : console_(console), panel_(&console)
{
    panel_.SetFormulaText(QString::fromStdString(formula));
}

std::optional<TPassSize> TLocalWays::PassOfTheFormula() const
{
    auto scene = std::make_unique<TSceneState>();
    Unshown messages;
    try {
        RunScenePipeline(*scene, panel_.FormulaBytes(), TImageSize{ImageWidth, ImageHeight}, messages);
    } catch (const RunTimeError&) {
        return std::nullopt;
    }
    return MeasurePass(*scene);
}

TWireframeDrawer& TLocalWays::DrawerOf(TMeasuredWay way)
{
    // Throws both before DrawWith and for a way that has no drawer in the set, so callers can use
    // the reference unchecked.
    TWireframeDrawer* drawer = drawers_ ? drawers_->Of(way) : nullptr;
    if (drawer == nullptr)
        throw std::logic_error("a way without its drawer");
    return *drawer;
}

std::optional<TSample> TLocalWays::Time(TMeasuredWay way)
{
    const TRenderingBenchmark& benchmark = panel_.Benchmark();
    if (IsButton(way)) {
        panel_.Click(ButtonOf(way));
        // The duration and the CPU time are dereferenced below, so a click that did not complete
        // has to leave first, without a sample.
        if (!benchmark.LastClickCompleted(ButtonOf(way)))
            return std::nullopt;
        return TSample{Nanoseconds(*benchmark.Duration(ButtonOf(way))), benchmark.CpuTime(ButtonOf(way))->count()};
    }
    if (IsLoaded(way) && loaded_)
        return loaded_->Time(way);
    TWireframeDrawer& drawer = DrawerOf(way);
    // A drawer without checks of its own would write outside its surface; the clicks have
    // just drawn these lines, but that must not happen whatever went before.
    if (!drawer.CanDraw(benchmark.Scene()))
        throw std::logic_error("a drawer was given lines outside its surface");
    // Prepare stands outside the timed lambda, so its cost is not in the sample.
    drawer.Prepare(benchmark.Scene());
    const TTimeTaken taken = TimeTaken([&] { drawer.DrawPasses(benchmark.Scene(), WireframePassCount); });
    return TSample{Nanoseconds(taken.Wall), taken.Cpu.count()};
}

void TLocalWays::Warm(TMeasuredWay way, int passes)
{
    const TSceneState& scene = panel_.Benchmark().Scene();
    TWireframeDrawer& drawer = DrawerOf(way);
    // Unlike Time, this passes over lines that do not fit without an error. It goes straight to
    // the drawer even for a loaded way, so DrawWith must have been called.
    if (drawer.CanDraw(scene)) {
        drawer.Prepare(scene);
        drawer.DrawPasses(scene, passes);
    }
}

TPassSize TLocalWays::Pass()
{
    return MeasurePass(panel_.Benchmark().Scene());
}

TPixelMask TLocalWays::OnePass(TMeasuredWay way)
{
    if (IsLoaded(way) && loaded_)
        return loaded_->OnePass(way);
    return DrawerOf(way).OnePass(panel_.Benchmark().Scene());
}

TLibrary TLocalWays::Library(TMeasuredWay way)
{
    if (IsLoaded(way) && loaded_)
        return loaded_->Library(way);
    return DrawerOf(way).Library();
}

std::vector<std::string> TLocalWays::Messages()
{
    return console_.Messages();
}

} // namespace varnel
