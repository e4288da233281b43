// Any bytes as the formula text, through the whole scene pipeline as a button click runs
// it: on a fresh scene (the first click) and, when the formula has a message, also on a
// scene that already shows the default surface (a later click). Each run must end with at
// most one message or with a RunTimeError; any other exception escapes and ends the
// process.

#include "FuzzTarget.h"

#include "scene/MessageSink.h"
#include "scene/ScenePipeline.h"
#include "scene/SceneState.h"
#include "runtime/RunTimeError.h"
#include "toolkit/PictureFormat.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace varnel::fuzz {
namespace {

constexpr TImageSize Image{ImageWidth, ImageHeight};
// The last node index of the default 61 x 61 grid.
constexpr std::int32_t GridLast = 60;

class CountingSink : public TMessageSink {
public:
    void ShowError(std::string_view message) override
    {
        Require(IsFormulaMessage(message), "the user is shown only formula messages");
        ++Count;
        Last = message;
    }

    int Count = 0;
    std::string Last;
};

struct RunResult {
    int Messages = 0;
    std::string Message;
    bool Failed = false; // ended with a RunTimeError
};

RunResult Run(TSceneState& scene, std::string_view formula)
{
    CountingSink sink;
    RunResult result;
    try {
        RunScenePipeline(scene, formula, Image, sink);
    } catch (const RunTimeError&) {
        result.Failed = true;
    }
    Require(sink.Count <= 1, "at most one message per run");
    result.Messages = sink.Count;
    result.Message = sink.Last;
    return result;
}

bool SameSurface(const TSceneState& a, const TSceneState& b)
{
    for (std::int32_t i = 0; i <= GridLast; ++i)
        for (std::int32_t j = 0; j <= GridLast; ++j) {
            const TMeshNode& p = a.Mesh(i, j);
            const TMeshNode& q = b.Mesh(i, j);
            if (p.X != q.X || p.Y != q.Y || p.Z != q.Z)
                return false;
        }
    return true;
}

// The scene after the default formula, as the window shows it before the user types.
const TSceneState& DefaultScene()
{
    static const std::unique_ptr<TSceneState> scene = [] {
        auto s = std::make_unique<TSceneState>();
        const RunResult result = Run(*s, DefaultFormula);
        Require(!result.Failed && result.Messages == 0, "the default formula draws");
        return s;
    }();
    return *scene;
}

void CheckCompleteSampling(const TSceneState& scene)
{
    Require(scene.LastX == GridLast - 1 && scene.LastY == GridLast - 1, "a complete sampling covers 61 x 61 nodes");
    for (std::int32_t i = 0; i <= GridLast; ++i)
        for (std::int32_t j = 0; j <= GridLast; ++j)
            Require(std::isfinite(scene.Mesh(i, j).Z), "a sampled value is finite");
}

} // namespace
} // namespace varnel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace varnel;
    using namespace varnel::fuzz;

    const std::string_view formula = FormulaText(data, size);
    const TSceneState& defaultScene = DefaultScene();

    // The first click.
    auto scene = std::make_unique<TSceneState>();
    const RunResult first = Run(*scene, formula);
    if (!first.Failed && first.Messages == 0)
        CheckCompleteSampling(*scene);
    if (first.Messages == 0)
        return 0; // a later click would repeat the same computation

    // A later click meets the same message, and a compiler message must leave the earlier
    // surface as it was. The projection may differ: it runs over what is left of that
    // surface.
    *scene = defaultScene;
    const RunResult later = Run(*scene, formula);
    Require(later.Messages == first.Messages && later.Message == first.Message,
            "the message depends on the formula alone");
    if (later.Message == MsgBadExpression)
        Require(SameSurface(*scene, defaultScene), "a refused formula writes no node");
    return 0;
}
