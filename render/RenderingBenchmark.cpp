/*
 * Times one click of a drawing way and keeps the outcome per way. Click rebuilds the one scene
 * that both ways share, outside the clock, then times DrawPasses and stores wall and CPU time in
 * that way's record. The readers only look into those records, so they can be called at any time,
 * between clicks too.
 */
#include "render/RenderingBenchmark.h"

#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Image.h"

namespace varnel {

TRenderingBenchmark::TRenderingBenchmark(TImage& image) : image_(image), scene_(std::make_unique<TSceneState>()) {}

TRenderingBenchmark::~TRenderingBenchmark() = default;

void TRenderingBenchmark::RebuildScene(std::string_view formula, TMessageSink& messages)
{
    RunScenePipeline(*scene_, formula, TImageSize{image_.width(), image_.height()}, messages);
}

TPassClock::duration TRenderingBenchmark::Click(TDrawingWay way, std::string_view formula, TMessageSink& messages)
{
    TWayRecord& record = RecordOf(way);
    // Cleared before anything can throw: a click that fails in the rebuild, the drawing or the
    // conversion leaves this false beside the older times.
    record.LastClickCompleted = false;
    RebuildScene(formula, messages);
    const TTimeTaken taken = TimeTaken([&] { DrawPasses(way); });
    // A time that whole 32-bit milliseconds cannot show ends the click like any run-time
    // error, before it is kept.
    ElapsedMilliseconds(taken.Wall);
    record = TWayRecord{taken.Wall, taken.Cpu, true};
    return taken.Wall;
}

void TRenderingBenchmark::DrawPasses(TDrawingWay way)
{
    switch (way) {
    case TDrawingWay::ScanLines:
        DrawScanLinePasses(image_, *scene_);
        image_.Repaint();
        return;
    case TDrawingWay::CanvasLines:
        // The canvas marks the image for painting once the event loop gets to it.
        DrawCanvasPasses(image_, *scene_);
        return;
    }
}

std::optional<TPassClock::duration> TRenderingBenchmark::Duration(TDrawingWay way) const
{
    return RecordOf(way).Duration;
}

std::optional<TThreadCpuClock::duration> TRenderingBenchmark::CpuTime(TDrawingWay way) const
{
    return RecordOf(way).CpuTime;
}

bool TRenderingBenchmark::LastClickCompleted(TDrawingWay way) const
{
    return RecordOf(way).LastClickCompleted;
}

TPassTimes TRenderingBenchmark::PassTimes() const
{
    const auto milliseconds = [this](TDrawingWay way) {
        const std::optional<TPassClock::duration> duration = Duration(way);
        // Tests for presence, not for zero, so a click of 0 ms still counts as measured. Click has
        // already put each kept time through this same conversion.
        return duration ? ElapsedMilliseconds(*duration) : NotMeasured;
    };
    TPassTimes times;
    times.ScanLinesMs = milliseconds(TDrawingWay::ScanLines);
    times.CanvasLinesMs = milliseconds(TDrawingWay::CanvasLines);
    return times;
}

void TRenderingBenchmark::ForgetTimes()
{
    // Fresh records also drop the CPU times and the completed flags.
    ways_ = {};
}

} // namespace varnel
