#include "render/FastLines.h"

#include "render/FastLine.h"
#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

#include <stdexcept>

namespace varnel {

TFastLines::TFastLines(TScratchBitmap& bitmap, TLaneSet set, TEdgeOrder order)
    : TUncheckedScanLines(bitmap), set_(set), order_(order)
{
    if (!LaneSetSupported(set))
        throw std::invalid_argument("Fast Lines cannot draw with instructions that this processor does not have");
}

TLibrary TFastLines::Library() const
{
    TLibrary library = TUncheckedScanLines::Library();
    library.Variant = LaneSetName(set_);
    return library;
}

void TFastLines::DrawPasses(const TSceneState& scene, int passes)
{
    std::uint8_t* const pixels = Pixels();
    if (set_ == TLaneSet::Scalar) {
        for (int pass = 0; pass < passes; ++pass)
            ForEachEdge(scene, [pixels](const TMeshNode& a, const TMeshNode& b) {
                FastLine(pixels, ImageWidth, a.ScreenX, a.ScreenY, b.ScreenX, b.ScreenY, ScanLineColor);
            });
        return;
    }
    // The edges are gathered and sorted once a click, and the time it takes is the click's.
    edges_.Clear();
    ForEachEdge(scene, [this](const TMeshNode& a, const TMeshNode& b) {
        edges_.Add(TPixelLine{{a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}});
    });
    const std::span<const TPixelLine> edges = order_ == TEdgeOrder::BySteps ? edges_.BySteps() : edges_.AsAdded();
    for (int pass = 0; pass < passes; ++pass)
        fastlanes::DrawLines(set_, pixels, ImageWidth, edges, ScanLineColor);
}

void TFastLines::DrawLines(std::span<const TPixelLine> lines)
{
    fastlanes::DrawLines(set_, Pixels(), ImageWidth, lines, ScanLineColor);
}

} // namespace varnel
