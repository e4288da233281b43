#include "peers/AggPeer.h"

#include "toolkit/PictureFormat.h"

#include <agg_pixfmt_gray.h>
#include <agg_renderer_base.h>
#include <agg_renderer_primitives.h>
#include <agg_rendering_buffer.h>

namespace varnel {

struct TAggPeer::TParts {
    using TPrimitives = agg::renderer_primitives<agg::renderer_base<agg::pixfmt_gray8>>;

    TParts()
        : pixels(std::size_t{ImageWidth} * ImageHeight), buffer(pixels.data(), ImageWidth, ImageHeight, ImageWidth),
          format(buffer), base(format), primitives(base)
    {
        primitives.line_color(agg::gray8(255));
    }

    // A pixel's centre in AGG's subpixel integers, where a whole coordinate is the pixel's
    // corner: the line is then rounded about the centres, as the pixels are.
    static int Centre(std::int32_t coordinate) { return TPrimitives::coord(coordinate + 0.5); }

    std::vector<std::uint8_t> pixels;
    agg::rendering_buffer buffer;
    agg::pixfmt_gray8 format;
    agg::renderer_base<agg::pixfmt_gray8> base;
    TPrimitives primitives;
};

// The memory is the peer's own, so nothing of AGG can fail here but the allocation, which
// throws std::bad_alloc itself.
TAggPeer::TAggPeer() : parts_(std::make_unique<TParts>()) {}

TAggPeer::~TAggPeer() = default;

TLibrary TAggPeer::Library() const
{
    return {"AGG", VARNEL_AGG_VERSION};
}

void TAggPeer::DrawPasses(const TSceneState& scene, int passes)
{
    DrawEdges(*this, scene, passes);
}

void TAggPeer::DrawLines(std::span<const TPixelLine> lines)
{
    DrawEach(*this, lines);
}

void TAggPeer::Clear()
{
    parts_->base.clear(agg::gray8(0));
}

// With `last` set the line includes its final pixel, as the program's rasteriser does (Cairo's
// stroke, which ends at the centres of the end pixels, leaves one of them out): each edge is a
// line of its own, not a step of a polyline whose next step would draw that pixel.
void TAggPeer::DrawLine(TPixelPoint from, TPixelPoint to)
{
    constexpr bool DrawLastPixel = true;
    parts_->primitives.line(TParts::Centre(from.X), TParts::Centre(from.Y), TParts::Centre(to.X),
                            TParts::Centre(to.Y), DrawLastPixel);
}

std::vector<std::uint8_t> TAggPeer::Surface()
{
    return parts_->pixels;
}

} // namespace varnel
