/*
 * Reduces a list of pixel offsets to distinct ones in increasing order, then stores one colour at
 * each, whole blocks through the wide kernels and the remainder one at a time.
 */
#include "render/DistinctFloor.h"

#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

void KeepDistinct(std::vector<std::uint32_t>& offsets)
{
    // Sorting comes first because std::unique drops only equal neighbours: 7, 3, 7 becomes 3, 7, 7
    // and then 3, 7.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
}

TDistinctFloor::TDistinctFloor(TScratchBitmap& bitmap, TLaneSet set) : TListedFloor(bitmap), set_(set)
{
    // Checked here because StoreAt runs the set's instructions without asking the processor again.
    if (!LaneSetSupported(set))
        throw std::invalid_argument("the distinct floor cannot load with instructions that this processor does not have");
}

TLibrary TDistinctFloor::Library() const
{
    // The qualified call bypasses virtual dispatch, which would lead back here.
    TLibrary library = TUncheckedScanLines::Library();
    library.Variant = LaneSetName(set_);
    return library;
}

void TDistinctFloor::Listed(std::vector<std::uint32_t>& offsets)
{
    KeepDistinct(offsets);
}

void TDistinctFloor::StoreAt(std::uint8_t* pixels, std::span<const std::uint32_t> offsets) const
{
    distinctfloor::StoreAt(set_, pixels, offsets, ScanLineColor);
}

namespace distinctfloor {

void StoreAt(TLaneSet set, std::uint8_t* pixels, std::span<const std::uint32_t> offsets, std::uint8_t color)
{
    const auto lanes = static_cast<std::size_t>(LaneCount(set));
    // With sixteen lanes, 35 offsets make 2 blocks and leave 3 for the last loop; the scalar set
    // leaves it all of them.
    const std::size_t blocks = set == TLaneSet::Scalar ? 0 : offsets.size() / lanes;
#if defined(__x86_64__)
    if (set == TLaneSet::Avx512)
        StoreBlocksAvx512(pixels, offsets.data(), blocks, color);
    else if (set == TLaneSet::Avx2)
        StoreBlocksAvx2(pixels, offsets.data(), blocks, color);
#endif
    for (const std::uint32_t offset : offsets.subspan(blocks * lanes))
        pixels[offset] = color;
}

} // namespace distinctfloor

} // namespace varnel
