#include "render/DistinctFloor.h"

#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

#include <algorithm>
#include <stdexcept>

namespace varnel {

void KeepDistinct(std::vector<std::uint32_t>& offsets)
{
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
}

TDistinctFloor::TDistinctFloor(TScratchBitmap& bitmap, TLaneSet set) : TUncheckedScanLines(bitmap), set_(set)
{
    if (!LaneSetSupported(set))
        throw std::invalid_argument("the distinct floor cannot load with instructions that this processor does not have");
}

TLibrary TDistinctFloor::Library() const
{
    TLibrary library = TUncheckedScanLines::Library();
    library.Variant = LaneSetName(set_);
    return library;
}

void TDistinctFloor::Prepare(const TSceneState& scene)
{
    offsets_.clear();
    listedLines_ = {};
    ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
        AppendScanLinesOffsets(offsets_, ImageWidth, {a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY});
    });
    KeepDistinct(offsets_);
}

void TDistinctFloor::PrepareLines(std::span<const TPixelLine> lines)
{
    if (lines.data() == listedLines_.data() && lines.size() == listedLines_.size())
        return;
    offsets_.clear();
    for (const TPixelLine& line : lines)
        AppendScanLinesOffsets(offsets_, ImageWidth, line.From, line.To);
    KeepDistinct(offsets_);
    listedLines_ = lines;
}

void TDistinctFloor::DrawPasses(const TSceneState&, int passes)
{
    std::uint8_t* const pixels = Pixels();
    for (int pass = 0; pass < passes; ++pass)
        distinctfloor::StoreAt(set_, pixels, offsets_, ScanLineColor);
}

void TDistinctFloor::DrawLines(std::span<const TPixelLine> lines)
{
    PrepareLines(lines);
    distinctfloor::StoreAt(set_, Pixels(), offsets_, ScanLineColor);
}

namespace distinctfloor {

void StoreAt(TLaneSet set, std::uint8_t* pixels, std::span<const std::uint32_t> offsets, std::uint8_t color)
{
    const auto lanes = static_cast<std::size_t>(LaneCount(set));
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
