#pragma once

// What a click of either drawing button does, apart from the window that shows it: the
// scene rebuilt from the formula, the 101 passes drawn and timed, and the last measured time
// of each way kept. The window displays what this measures; the headless run reads it here.

#include "render/PassTimes.h"
#include "scene/MessageSink.h"
#include "scene/SceneState.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

namespace varnel {

class TImage;

// The two drawing ways, one for each timed button.
enum class TDrawingWay { CanvasLines, ScanLines };

class TRenderingBenchmark {
public:
    // Draws into `image`, reaching its picture, bitmap, rows and canvas afresh on every
    // fetch. The image outlives this object.
    explicit TRenderingBenchmark(TImage& image);
    ~TRenderingBenchmark();
    TRenderingBenchmark(const TRenderingBenchmark&) = delete;
    TRenderingBenchmark& operator=(const TRenderingBenchmark&) = delete;

    // Rebuilds the scene from `formula` (Windows-1250 bytes) for an image of the control's
    // size. A formula message goes to `messages`, and the pipeline goes on over the mesh as
    // it then stands.
    void RebuildScene(std::string_view formula, TMessageSink& messages);

    // One click of `way`: the scene rebuilt, then the 101 passes timed; for Scan Lines the
    // one repaint that shows them is inside the timed interval, as writes into the rows do
    // not tell the image that it changed. Returns that interval. A run-time error ends the
    // click where it happens and passes through to the caller: what was drawn stays, and the
    // way keeps the time of its last click that ran to its end.
    TPassClock::duration Click(TDrawingWay way, std::string_view formula, TMessageSink& messages);

    // The interval of the way's last click that ran to its end; nothing until one has.
    std::optional<TPassClock::duration> Duration(TDrawingWay way) const;
    // The thread's CPU time over that interval; nothing until a click has run to its end.
    std::optional<TThreadCpuClock::duration> CpuTime(TDrawingWay way) const;
    // Whether the way's latest click ran to its end: false before its first click and after
    // a click that a run-time error ended.
    bool LastClickCompleted(TDrawingWay way) const;
    // The durations in whole milliseconds, the times that the window shows; NotMeasured
    // for a way without one.
    TPassTimes PassTimes() const;
    // Marks both ways as not measured.
    void ForgetTimes();

    const TSceneState& Scene() const { return *scene_; }

private:
    struct TWayRecord {
        std::optional<TPassClock::duration> Duration;
        std::optional<TThreadCpuClock::duration> CpuTime;
        bool LastClickCompleted = false;
    };

    TWayRecord& RecordOf(TDrawingWay way) { return ways_[static_cast<std::size_t>(way)]; }
    const TWayRecord& RecordOf(TDrawingWay way) const { return ways_[static_cast<std::size_t>(way)]; }
    void DrawPasses(TDrawingWay way);

    TImage& image_;
    std::unique_ptr<TSceneState> scene_;
    std::array<TWayRecord, 2> ways_; // indexed by TDrawingWay
};

} // namespace varnel
