#pragma once

// Fast Lines in lanes: the pixels of FastLine (render/FastLine.h), and so exactly those of the
// rasteriser, drawn for eight edges at once in the lanes of an AVX2 register or sixteen in an
// AVX-512 one.
//
// A group of edges is set up at once, a lane an edge: its ends ordered from the left, its
// distances, its steps along the longer axis, the midpoint decision with its two increments,
// and the byte offset of its first pixel. Then every lane steps in lockstep, and each step takes
// the lanes' offsets out of the register, two at a time, and stores one byte at each with plain
// scalar stores: no instruction set stores single bytes at scattered addresses. The lanes of a group
// step as long as more than half of them have steps left, a lane whose line has ended storing
// into a scratch byte of its own, outside the picture; once no more than half are left, each of
// those goes on alone. So a group costs at most about what its longest line costs, and groups of lines
// of one length waste nothing: a click sorts its edges by their steps first, with a counting
// sort (render/FastLines.cpp). The lanes pay at every length: in groups of lines of one length
// they took less time than the scalar FastLine from 1 pixel to 512 (1.8 against 3.1 times the
// store floor's at 1 pixel, 0.54 against 0.91 at 512).
//
// Which instructions draw is chosen when the program runs: AVX-512 where the processor has it,
// AVX2 where it has that, and the scalar FastLine elsewhere, so that the program runs on every
// x86-64 processor; on other processors it builds with the scalar drawing alone.

#include "scene/Pixels.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace varnel {

// The instructions that Fast Lines draws with.
enum class TLaneSet { Scalar, Avx2, Avx512 };

inline constexpr TLaneSet AllLaneSets[] = {TLaneSet::Scalar, TLaneSet::Avx2, TLaneSet::Avx512};

// "scalar", "avx2", "avx512".
std::string_view LaneSetName(TLaneSet set);

// How many edges a set draws at once: 1, 8 or 16.
int LaneCount(TLaneSet set);

// Whether this build holds the set's code and this processor can run it (the scalar set always).
bool LaneSetSupported(TLaneSet set);

// The widest set that LaneSetSupported allows, asked of the processor once.
TLaneSet FastestLaneSet();

namespace fastlanes {

// Stores `color` into exactly the pixels that the rasteriser stores for each line, and into no
// other byte of the picture; pixel (x, y) is pixels[y * stride + x]. Every end lies inside the
// bitmap, whose bytes number less than 2^31. The lines are drawn in groups of LaneCount(set)
// consecutive ones, so that the fastest order is lines of equal steps side by side; the
// lines that do not fill a last group, the first ones of the span, are drawn one at a time.
// The set must be supported.
void DrawLines(TLaneSet set, std::uint8_t* pixels, std::int32_t stride, std::span<const TPixelLine> lines,
               std::uint8_t color);

// The same without each line's two ends: every pixel that the rasteriser stores for the line but
// its first and its last, and so nothing for a line of one or two pixels. Where the ends are
// stored otherwise (a mesh's nodes, each once), the picture is the same with fewer stores.
void DrawInnerLines(TLaneSet set, std::uint8_t* pixels, std::int32_t stride, std::span<const TPixelLine> lines,
                    std::uint8_t color);

// The steps of a line along its longer axis: one less than its pixels.
inline std::int32_t StepsOf(const TPixelLine& line)
{
    const std::int32_t dx = line.To.X - line.From.X;
    const std::int32_t dy = line.To.Y - line.From.Y;
    const std::int32_t across = dx < 0 ? -dx : dx;
    const std::int32_t down = dy < 0 ? -dy : dy;
    return across > down ? across : down;
}

// Lines gathered one at a time, then handed back as they came or in the order of their steps,
// shortest first, by a counting sort: one pass to count each number of steps, one to place
// each line. The storage is kept from one gathering to the next.
class TLinesBySteps {
public:
    void Clear()
    {
        added_.clear();
        steps_.clear();
        longest_ = 0;
    }

    void Add(const TPixelLine& line)
    {
        const std::int32_t steps = StepsOf(line);
        added_.push_back(line);
        steps_.push_back(steps);
        longest_ = steps > longest_ ? steps : longest_;
    }

    // The lines in the order of Add.
    std::span<const TPixelLine> AsAdded() const { return added_; }

    // The lines sorted by their steps, shortest first; lines of the same steps keep their order.
    std::span<const TPixelLine> BySteps();

private:
    std::vector<TPixelLine> added_;
    std::vector<std::int32_t> steps_;
    std::int32_t longest_ = 0;
    std::vector<std::uint32_t> starts_;
    std::vector<TPixelLine> sorted_;
};

// The rest of one lane's line from where the lanes left it, one pixel at a time: the stepping of
// the lanes (see TLanes in the kernels) for a lane that goes on alone. `offset` is the lane's last
// pixel, or in a plan the place one step before its first, which may lie before the picture's
// first byte: it stays an offset until a step has brought it onto a pixel. `lean` is minus the
// midpoint decision.
inline void StepAlone(std::uint8_t* pixels, std::int32_t offset, std::int32_t lean, std::int32_t straight,
                      std::int32_t diagonal, std::int32_t straightLean, std::int32_t diagonalLean,
                      std::int32_t steps, std::uint8_t color)
{
    for (; steps > 0; --steps) {
        if (lean < 0) {
            offset += diagonal;
            lean += diagonalLean;
        } else {
            offset += straight;
            lean += straightLean;
        }
        pixels[offset] = color;
    }
}

// One lane's line as the lanes step it, set up before any pass: where it stands (in a plan, one step
// before its first stored pixel), how it moves, and how many steps store. Setting a lane up from a line's
// ends costs more than its steps on the short edges of a mesh; a click whose passes draw the same
// edges sets each up once.
struct TLaneStart {
    std::int32_t Offset;
    std::int32_t Lean;
    std::int32_t Straight;
    std::int32_t Diagonal;
    std::int32_t StraightLean;
    std::int32_t DiagonalLean;
    std::int32_t Count;
};

// The lane of a line at its first pixel, with all its steps to take (its every pixel but the first).
inline TLaneStart LaneStartOf(TPixelLine line, std::int32_t stride)
{
    // From the left end, as the rasteriser draws it.
    if (line.To.X < line.From.X) {
        const TPixelPoint end = line.To;
        line.To = line.From;
        line.From = end;
    }
    const std::int32_t across = line.To.X - line.From.X;
    const std::int32_t down = line.To.Y - line.From.Y;
    const std::int32_t rise = down < 0 ? -down : down;
    const std::int32_t longer = across > rise ? across : rise;
    const std::int32_t twiceShorter = 2 * (across > rise ? rise : across);
    const std::int32_t row = down < 0 ? -stride : stride;
    return {line.From.Y * stride + line.From.X, longer - twiceShorter, rise > across ? row : 1, row + 1,
            -twiceShorter, 2 * longer - twiceShorter, longer};
}

// One line but its two ends, alone: set up as a lane of the kernels is, then StepAlone over all
// its steps but the last.
inline void DrawInnerAlone(std::uint8_t* pixels, std::int32_t stride, TPixelLine line, std::uint8_t color)
{
    const TLaneStart lane = LaneStartOf(line, stride);
    StepAlone(pixels, lane.Offset, lane.Lean, lane.Straight, lane.Diagonal, lane.StraightLean, lane.DiagonalLean,
              lane.Count - 1, color);
}

// Lanes set up once, sorted by their steps and laid out a group of LaneCount(set) lanes at a time
// with each quantity of the group's lanes side by side, so that the passes load a group's lanes
// with one load a quantity. The lanes that do not fill a last group, the shortest, are kept
// apart and drawn alone.
class TLanePlan {
public:
    void Clear() { added_.clear(); }
    void Add(const TLaneStart& lane) { added_.push_back(lane); }
    // Sorts and lays out what was added, for the set's lanes.
    void Lay(TLaneSet set);

    // The stores that a drawing of the plan makes.
    std::int64_t Stores() const;
    TLaneSet Set() const { return set_; }
    std::span<const TLaneStart> Alone() const { return alone_; }
    const std::int32_t* Groups() const { return groups_.data(); }
    std::size_t GroupCount() const { return groupCount_; }

    // A group's quantities, each LaneCount(set) numbers, in the order of TLaneStart's members.
    static constexpr int Quantities = 7;

private:
    TLaneSet set_ = TLaneSet::Scalar;
    std::vector<TLaneStart> added_;
    std::vector<std::uint32_t> starts_;
    std::vector<TLaneStart> alone_;
    std::vector<std::int32_t> groups_;
    std::size_t groupCount_ = 0;
};

// What a planning keeps from one plan to the next: a bit a pixel of the picture, set where a line
// planned before covers the pixel, cleared at the start of each plan. A bit rather than a byte: a
// click plans after other work has left the caches to its own data, and its walk finds the bits
// of the default picture (41 kB) in the first-level cache where a byte a pixel (330 kB) came from
// far slower memory, about 80 of the planning's 290 us in the program's rounds (one line at a
// time). Pixel p is bit p % 32 of word p / 32, and one word more stands past the picture's for the
// lanes that have ended.
struct TPlanScratch {
    std::vector<std::uint32_t> Covered;
    // The lines' numbers sorted by their steps, the counting sorts' counts, and the groups of the
    // lanes in the order planned.
    std::vector<std::uint32_t> BySteps;
    std::vector<std::uint32_t> Starts;
    std::vector<std::uint32_t> Groups;
};

// Plans the lines for the set so that a drawing of the plan stores each pixel of theirs, and no
// other, and most pixels that several lines share once: each line's lane runs from its first
// pixel that no line planned before it covers to its last such pixel, every pixel between them
// included (where lines cross, a pixel is still stored by both). A line whose every pixel is
// covered already is left out. Every end lies inside the picture of `bytes` bytes, less than
// 2^31, a row `stride` bytes on from the one before.
//
// The scalar set plans the lines one at a time in the order given. The wide sets walk a group
// of lines side by side, eight or sixteen, so that the walk's branches and the set-up are paid
// once a group: a line is planned with the lines of its group, which do not cover what they
// reach at the same step, after the groups before. Their plans store a few more (34,274 a pass
// over the default mesh with sixteen lanes against 34,218), where a click follows other work in
// about 120 us with sixteen lanes and 150 with eight, against about 200 one line at a time. The
// set must be supported.
void PlanEachPixelOnce(std::span<const TPixelLine> lines, std::int32_t stride, std::size_t bytes, TLaneSet set,
                       TLanePlan& plan, TPlanScratch& scratch);

// Stores `color` at each pixel that the plan's lanes step onto, and at no other byte; the plan was
// laid out for a set that the processor runs, and for this picture's stride.
void DrawPlan(std::uint8_t* pixels, const TLanePlan& plan, std::uint8_t color);

// The kernels of the wide sets, each built for its instructions; `groups` groups of 8 or 16
// lines from `lines`. Only DrawLines, DrawPlan and PlanEachPixelOnce call them, with sets that the
// processor is known to run.
void DrawGroupsAvx2(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines, std::size_t groups,
                    std::uint8_t color);
void DrawGroupsAvx512(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines, std::size_t groups,
                      std::uint8_t color);
// The same without each line's two ends (DrawInnerLines).
void DrawInnerGroupsAvx2(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines, std::size_t groups,
                         std::uint8_t color);
void DrawInnerGroupsAvx512(std::uint8_t* pixels, std::int32_t stride, const TPixelLine* lines, std::size_t groups,
                           std::uint8_t color);
// The planning of PlanEachPixelOnce for 8 or 16 lines at a time: the lines lines[order[groups[g] + l]]
// of each group g of `count`, walked side by side, their lanes added to `plan`; a lane that has
// ended reads and marks the word `spareWord` of `covered`.
void PlanGroupsAvx2(const TPixelLine* lines, const std::uint32_t* order, const std::uint32_t* groups,
                    std::size_t count, std::int32_t stride, std::uint32_t* covered, std::uint32_t spareWord,
                    TLanePlan& plan);
void PlanGroupsAvx512(const TPixelLine* lines, const std::uint32_t* order, const std::uint32_t* groups,
                      std::size_t count, std::int32_t stride, std::uint32_t* covered, std::uint32_t spareWord,
                      TLanePlan& plan);
// A plan's groups (TLanePlan), laid out for 8 or 16 lanes.
void DrawPlannedGroupsAvx2(std::uint8_t* pixels, const std::int32_t* groups, std::size_t count, std::uint8_t color);
void DrawPlannedGroupsAvx512(std::uint8_t* pixels, const std::int32_t* groups, std::size_t count, std::uint8_t color);

} // namespace fastlanes

} // namespace varnel
