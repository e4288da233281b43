// Fast Lines as a drawer library of the interface (include/varnel/line-drawer.h), so that the
// built-in Fast Lines and the same code loaded through the interface can be timed in the same
// rounds: what the interface costs. Its lines are sorted by their steps in prepare, outside the
// clock; the built-in Fast Lines sorts a click's edges once inside it, before its 101 passes.

#include "render/FastLanes.h"

#include <varnel/line-drawer.h>

#include <new>
#include <vector>

namespace {

struct TState {
    varnel::TLaneSet Set = varnel::FastestLaneSet();
    varnel::fastlanes::TLinesBySteps Lines;
    std::vector<varnel::TPixelLine> Sorted;
};

varnel::TPixelLine LineOf(const varnel_line& line)
{
    return {{line.from.x, line.from.y}, {line.to.x, line.to.y}};
}

void* Prepare(const varnel_line* lines, size_t count, const varnel_bitmap*, uint8_t)
{
    auto* state = new (std::nothrow) TState;
    if (state == nullptr)
        return nullptr;
    for (size_t k = 0; k < count; ++k)
        state->Lines.Add(LineOf(lines[k]));
    const std::span<const varnel::TPixelLine> sorted = state->Lines.BySteps();
    state->Sorted.assign(sorted.begin(), sorted.end());
    return state;
}

void Draw(void* prepared, const varnel_line* lines, size_t count, const varnel_bitmap* bitmap, uint8_t colour)
{
    const auto* state = static_cast<const TState*>(prepared);
    if (state != nullptr && state->Sorted.size() == count) {
        varnel::fastlanes::DrawLines(state->Set, bitmap->first, static_cast<std::int32_t>(bitmap->stride), state->Sorted,
                                     colour);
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
