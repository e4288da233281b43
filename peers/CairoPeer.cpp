/*
 * Draws one-pixel lines through a single Cairo context, whose state the constructor sets once and
 * DrawLine relies on for each edge. DrawPasses and DrawLines feed edges to DrawLine and flush at
 * the end; Surface then copies the bytes out without a flush of its own. Clear has to leave the
 * context's state as it found it.
 */
#include "peers/CairoPeer.h"

#include "toolkit/PictureFormat.h"

#include <cairo.h>

#include <stdexcept>
#include <string>

namespace varnel {
namespace {

// A pixel's centre in Cairo's user space, where integers fall on the pixels' edges: a line of
// width 1 through the centres covers whole pixels rather than halves of two.
double Centre(std::int32_t coordinate)
{
    return coordinate + 0.5;
}

[[noreturn]] void Fail(const char* what, cairo_status_t status)
{
    throw std::runtime_error(std::string("Cairo could not ") + what + ": " + cairo_status_to_string(status));
}

} // namespace

TCairoPeer::TCairoPeer() : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, ImageWidth, ImageHeight))
{
    // A surface in error is still an object to destroy, as is a context in error.
    if (const cairo_status_t status = cairo_surface_status(surface_); status != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when the constructor throws, so each failure path frees what
        // exists so far; the status is a copy and outlives the surface.
        cairo_surface_destroy(surface_);
        Fail("create a 600 x 550 A8 image surface", status);
    }
    context_ = cairo_create(surface_);
    if (const cairo_status_t status = cairo_status(context_); status != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(context_);
        cairo_surface_destroy(surface_);
        Fail("create a context for its surface", status);
    }
    cairo_set_antialias(context_, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_width(context_, 1.0);
    cairo_set_source_rgba(context_, 0.0, 0.0, 0.0, 1.0);
}

TCairoPeer::~TCairoPeer()
{
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
}

TLibrary TCairoPeer::Library() const
{
    return {"Cairo", cairo_version_string()};
}

void TCairoPeer::DrawPasses(const TSceneState& scene, int passes)
{
    DrawEdges(*this, scene, passes);
    cairo_surface_flush(surface_);
}

void TCairoPeer::DrawLines(std::span<const TPixelLine> lines)
{
    DrawEach(*this, lines);
    cairo_surface_flush(surface_);
}

void TCairoPeer::Clear()
{
    // The CLEAR operator is confined between save and restore: left set, it would make later
    // strokes erase instead of draw.
    cairo_save(context_);
    cairo_set_operator(context_, CAIRO_OPERATOR_CLEAR);
    cairo_paint(context_);
    cairo_restore(context_);
}

void TCairoPeer::DrawLine(TPixelPoint from, TPixelPoint to)
{
    cairo_move_to(context_, Centre(from.X), Centre(from.Y));
    cairo_line_to(context_, Centre(to.X), Centre(to.Y));
    // The stroke also empties the path, so the next edge does not stroke this one again.
    cairo_stroke(context_);
}

std::vector<std::uint8_t> TCairoPeer::Surface()
{
    const unsigned char* const data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t{ImageWidth} * ImageHeight);
    for (int y = 0; y < ImageHeight; ++y) {
        // Cairo may pad its rows, so a row starts at y times the stride and only its first
        // ImageWidth bytes are picture.
        const unsigned char* const row = data + std::ptrdiff_t{y} * stride;
        bytes.insert(bytes.end(), row, row + ImageWidth);
    }
    return bytes;
}

} // namespace varnel
