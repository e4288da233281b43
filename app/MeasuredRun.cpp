#include "app/MeasuredRun.h"

#include "render/Floors.h"
#include "render/PassTimes.h"
#include "toolkit/PictureFormat.h"

#include <QImage>
#include <QPainter>
#include <QPen>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <vector>

namespace varnel {

namespace {

using TWay = TControl_Panel::TWay;

bool IsFloor(TMeasuredWay way)
{
    return way == TMeasuredWay::RawFloor || way == TMeasuredWay::PainterFloor;
}

std::int64_t Nanoseconds(TPassClock::duration interval)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(interval).count();
}

// A bitmap of the picture's size that the floors draw into, so that the window's picture
// stays as the clicks leave it.
class ScratchBitmap {
public:
    ScratchBitmap() : pixels_(std::size_t{ImageWidth} * ImageHeight, WhiteIndex) {}

    std::int64_t TimeRawFloor(const TSceneState& scene)
    {
        // The raw floor has no checks; the clicks have just drawn these lines, but nothing
        // outside the bitmap may be written whatever happened.
        if (!EdgesInside(scene, ImageWidth, ImageHeight))
            throw std::logic_error("the raw floor was given lines outside its bitmap");
        const TPassClock::time_point start = TPassClock::now();
        DrawRawFloorPasses(pixels_.data(), ImageWidth, scene);
        return Nanoseconds(TPassClock::now() - start);
    }

    std::int64_t TimePainterFloor(const TSceneState& scene)
    {
        QImage view(pixels_.data(), ImageWidth, ImageHeight, ImageWidth, QImage::Format_Grayscale8);
        QPainter painter(&view);
        painter.setPen(QPen(QColor(BlackIndex, BlackIndex, BlackIndex), 1));
        const TPassClock::time_point start = TPassClock::now();
        DrawPainterFloorPasses(painter, scene);
        return Nanoseconds(TPassClock::now() - start);
    }

private:
    std::vector<std::uint8_t> pixels_;
};

// The round's order: the ways of the first round, rotated by the round's index.
TMeasuredWay WayAt(int round, std::size_t position)
{
    return MeasuredWays[(static_cast<std::size_t>(round) + position) % MeasuredWayCount];
}

} // namespace

TRoundsResult RunRounds(TControl_Panel& panel, const TRoundsPlan& plan)
{
    TRoundsResult result;
    TMeasurement& measurement = result.Measurement;
    measurement.Runs = plan.Runs;
    measurement.Warmup = plan.Warmup;
    ScratchBitmap scratch;
    const int rounds = plan.Warmup + plan.Runs;
    bool scanAfterCanvas = true;
    for (int round = 0; round < rounds; ++round) {
        if (plan.Progress)
            plan.Progress(round + 1, rounds);
        for (std::size_t position = 0; position < MeasuredWayCount; ++position) {
            const TMeasuredWay way = WayAt(round, position);
            if (IsFloor(way) && (!plan.Floors || result.Failed))
                continue;
            std::optional<std::int64_t> sample;
            switch (way) {
            case TMeasuredWay::CanvasLines:
            case TMeasuredWay::ScanLines: {
                const TWay button = way == TMeasuredWay::CanvasLines ? TWay::CanvasLines : TWay::ScanLines;
                panel.Click(button);
                scanAfterCanvas = button == TWay::ScanLines;
                if (const std::optional<TPassClock::duration> interval = panel.ClickInterval(button))
                    sample = Nanoseconds(*interval);
                break;
            }
            case TMeasuredWay::RawFloor: sample = scratch.TimeRawFloor(panel.Scene()); break;
            case TMeasuredWay::PainterFloor: sample = scratch.TimePainterFloor(panel.Scene()); break;
            }
            if (!sample) {
                result.Failed = true;
                if (plan.StopAtError)
                    return result;
                continue;
            }
            if (round >= plan.Warmup)
                measurement.SamplesNs[static_cast<std::size_t>(way)].push_back(*sample);
        }
    }
    // The scan lines go over the canvas's lines in the plain run's picture; a round that
    // ended with "Canvas.Lines" gets one more click, which is not timed.
    if (!scanAfterCanvas && !result.Failed)
        panel.Click(TWay::ScanLines);
    measurement.Pass = MeasurePass(panel.Scene());
    return result;
}

} // namespace varnel
