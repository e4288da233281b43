/*
 * A line drawer that draws exactly the pixels of Scan Lines, Varnel's own: the integer
 * midpoint algorithm from the left end of each line. Start your own from it:
 *
 *     cc -shared -fPIC -O2 $(pkg-config --cflags varnel) -o libmine.so scan-lines.c
 *     varnel --bench --runs 30 --ways scan,agg,mine=./libmine.so
 */
#include <varnel/line-drawer.h>

#include <stdlib.h>

/* Draws every line once more where the build asks for it: a slower drawer of the same pixels. */
#ifndef PASSES_A_LINE
#define PASSES_A_LINE 1
#endif

#ifndef DRAWER_NAME
#define DRAWER_NAME "scan-lines-in-c"
#endif

static void draw_line(const varnel_bitmap *bitmap, varnel_line line, uint8_t colour)
{
    if (line.to.x < line.from.x) {
        varnel_point left = line.to;
        line.to = line.from;
        line.from = left;
    }
    /* Held in locals: a store through a byte pointer could be a store into *bitmap, so the
       compiler would read bitmap->first and bitmap->stride again after every pixel. */
    const ptrdiff_t stride = bitmap->stride;
    uint8_t *pixel = bitmap->first + line.from.y * stride + line.from.x;
    const int dx = line.to.x - line.from.x;
    const int dy = line.to.y - line.from.y;
    const int rise = abs(dy);
    const ptrdiff_t row_step = dy < 0 ? -stride : stride;
    /* The longer distance, the shorter one, and which of x and y takes the shorter steps. */
    const int steep = rise > dx;
    const int longer = steep ? rise : dx;
    const int shorter = steep ? dx : rise;
    const ptrdiff_t long_step = steep ? row_step : 1;
    const ptrdiff_t short_step = steep ? 1 : row_step;
    int d = 2 * shorter - longer;
    *pixel = colour;
    for (int k = 0; k < longer; ++k) {
        pixel += long_step;
        if (d > 0) {
            pixel += short_step;
            d += 2 * (shorter - longer);
        } else {
            d += 2 * shorter;
        }
        *pixel = colour;
    }
}

static void draw(void *state, const varnel_line *lines, size_t count, const varnel_bitmap *bitmap, uint8_t colour)
{
    (void)state;
    for (int pass = 0; pass < PASSES_A_LINE; ++pass)
        for (size_t k = 0; k < count; ++k)
            draw_line(bitmap, lines[k], colour);
}

const varnel_line_drawer_description *varnel_line_drawer(void)
{
    static const varnel_line_drawer_description description = {
        VARNEL_LINE_DRAWER_VERSION, DRAWER_NAME, "1", NULL, draw, NULL, NULL,
    };
    return &description;
}
