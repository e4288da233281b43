#pragma once

// The floor of the picture itself: each distinct pixel of Scan Lines' picture stored once. The
// store floor stores a byte at each of Scan Lines' stores, and so every pixel where edges meet
// as often as they meet there; no drawer that stores each of those can go below it, but one that
// stores each place once can. This floor lists the places before the clock starts, by row (in
// the order of their offsets: the same stores in the order that Fast Lines' lanes make them take
// twice as long, and 1.6 times as long even within the first-level cache), and its timed passes
// store the colour at each and do nothing else, loading the offsets eight or sixteen at a time
// where the processor's lanes allow (chosen when the program runs, as Fast Lines chooses), and
// one at a time elsewhere.

#include "render/FastLanes.h"
#include "render/Floors.h"

#include <cstdint>
#include <span>
#include <vector>

namespace varnel {

class TDistinctFloor : public TListedFloor {
public:
    explicit TDistinctFloor(TScratchBitmap& bitmap, TLaneSet set = FastestLaneSet());

    TLaneSet LaneSet() const { return set_; }
    // The program's own, in the lanes that load its offsets.
    TLibrary Library() const override;

protected:
    // Each pixel once, in increasing order: by row, then by column.
    void Listed(std::vector<std::uint32_t>& offsets) override;
    void StoreAt(std::uint8_t* pixels, std::span<const std::uint32_t> offsets) const override;

private:
    TLaneSet set_;
};

// Sorts the offsets and keeps each once.
void KeepDistinct(std::vector<std::uint32_t>& offsets);

namespace distinctfloor {

// Stores `color` at pixels[offset] for each offset, the offsets loaded with the set's
// instructions, which the processor must run.
void StoreAt(TLaneSet set, std::uint8_t* pixels, std::span<const std::uint32_t> offsets, std::uint8_t color);

// The kernels of the wide sets, for whole blocks of 8 or 16 offsets; only StoreAt calls them.
void StoreBlocksAvx2(std::uint8_t* pixels, const std::uint32_t* offsets, std::size_t blocks, std::uint8_t color);
void StoreBlocksAvx512(std::uint8_t* pixels, const std::uint32_t* offsets, std::size_t blocks, std::uint8_t color);

} // namespace distinctfloor

} // namespace varnel
