// Fast Lines as a drawer library of the interface (include/varnel/line-drawer.h), so that the
// built-in Fast Lines and the same code loaded through the interface can be timed in the same
// rounds: what the interface costs. Its lines are planned in prepare, outside the clock, as the
// built-in Fast Lines plans a click's edges once inside it, before its 101 passes: each pixel
// that lines share near their ends stored once, each lane set up beforehand.

#include "render/FastLanes.h"

#include <varnel/line-drawer.h>

#include <limits>
#include <new>
#include <vector>

namespace {

struct TState {
    varnel::TLaneSet Set = varnel::FastestLaneSet();
    varnel::fastlanes::TLanePlan Plan;
    size_t Count = 0;
    ptrdiff_t Stride = 0;
};

varnel::TPixelLine LineOf(const varnel_line& line)
{
    return {{line.from.x, line.from.y}, {line.to.x, line.to.y}};
}

// The plan's offsets are 32-bit, and the planning marks a byte a pixel of the bitmap's rows.
bool Plannable(const varnel_bitmap* bitmap)
{
    return bitmap != nullptr && bitmap->stride > 0 && bitmap->height > 0 &&
           bitmap->stride <= std::numeric_limits<std::int32_t>::max() / bitmap->height;
}

void* Prepare(const varnel_line* lines, size_t count, const varnel_bitmap* bitmap, uint8_t)
{
    if (!Plannable(bitmap))
        return nullptr;
    auto* state = new (std::nothrow) TState;
    if (state == nullptr)
        return nullptr;
    try {
        std::vector<varnel::TPixelLine> given;
        for (size_t k = 0; k < count; ++k)
            given.push_back(LineOf(lines[k]));
        varnel::fastlanes::TPlanScratch scratch;
        varnel::fastlanes::PlanEachPixelOnce(given, static_cast<std::int32_t>(bitmap->stride),
                                             static_cast<std::size_t>(bitmap->stride) *
                                                 static_cast<std::size_t>(bitmap->height),
                                             state->Set, state->Plan, scratch);
    } catch (const std::bad_alloc&) {
        delete state;
        return nullptr;
    }
    state->Count = count;
    state->Stride = bitmap->stride;
    return state;
}

void Draw(void* prepared, const varnel_line* lines, size_t count, const varnel_bitmap* bitmap, uint8_t colour)
{
    const auto* state = static_cast<const TState*>(prepared);
    if (state != nullptr && state->Count == count && state->Stride == bitmap->stride) {
        varnel::fastlanes::DrawPlan(bitmap->first, state->Plan, colour);
        return;
    }
    std::vector<varnel::TPixelLine> given;
    for (size_t k = 0; k < count; ++k)
        given.push_back(LineOf(lines[k]));
    varnel::fastlanes::DrawLines(varnel::FastestLaneSet(), bitmap->first, static_cast<std::int32_t>(bitmap->stride),
                                 given, colour);
}

void Release(void* prepared)
{
    delete static_cast<TState*>(prepared);
}

} // namespace

extern "C" [[gnu::visibility("default")]] const varnel_line_drawer_description* varnel_line_drawer(void)
{
    static const varnel_line_drawer_description description = {
        VARNEL_LINE_DRAWER_VERSION, "fast-lines", "built with Varnel", Prepare, Draw, nullptr, Release,
    };
    return &description;
}
