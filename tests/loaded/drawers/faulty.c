/*
 * Drawers made to fail in one way each, for the tests of what Varnel does with them: FAULT is
 * the way, chosen when the library is built. Each draws Scan Lines' pixels until it fails.
 */
#include <varnel/line-drawer.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#define CRASH 1
#define HANG 2
#define EXIT 3
#define SLACK 4
#define GUARD 5
#define NO_FUNCTION 6
#define OTHER_VERSION 7
#define CRASH_IN_PREPARE 8

/* Fails in the third call of draw: the warm passes before a timing come first. */
static int calls;

static void plot_line(const varnel_bitmap *bitmap, varnel_line line, uint8_t colour)
{
    if (line.to.x < line.from.x) {
        varnel_point left = line.to;
        line.to = line.from;
        line.from = left;
    }
    int x = line.from.x, y = line.from.y;
    const int dx = line.to.x - x, rise = abs(line.to.y - y), y_step = line.to.y < y ? -1 : 1;
    const int steep = rise > dx, longer = steep ? rise : dx, shorter = steep ? dx : rise;
    int d = 2 * shorter - longer;
    bitmap->first[y * bitmap->stride + x] = colour;
    for (int k = 0; k < longer; ++k) {
        const int side = d > 0;
        d += side ? 2 * (shorter - longer) : 2 * shorter;
        x += steep ? side : 1;
        y += steep ? y_step : side * y_step;
        bitmap->first[y * bitmap->stride + x] = colour;
    }
}

static void draw(void *state, const varnel_line *lines, size_t count, const varnel_bitmap *bitmap, uint8_t colour)
{
    (void)state;
    for (size_t k = 0; k < count; ++k)
        plot_line(bitmap, lines[k], colour);
    if (++calls < 3)
        return;
    switch (FAULT) {
    case CRASH:
        raise(SIGSEGV);
        break;
    case HANG:
        for (;;)
            pause();
    case EXIT:
        exit(3);
    case SLACK:
        bitmap->first[-1] = colour;
        break;
    case GUARD:
        bitmap->first[(bitmap->height - 1) * bitmap->stride + bitmap->width] = colour;
        break;
    }
}

static void *prepare(const varnel_line *lines, size_t count, const varnel_bitmap *bitmap, uint8_t colour)
{
    (void)lines, (void)count, (void)bitmap, (void)colour;
    if (FAULT == CRASH_IN_PREPARE)
        abort();
    return NULL;
}

#if FAULT == NO_FUNCTION
const varnel_line_drawer_description *varnel_line_drawer_described(void);
const varnel_line_drawer_description *varnel_line_drawer_described(void)
#else
const varnel_line_drawer_description *varnel_line_drawer(void)
#endif
{
    static const varnel_line_drawer_description description = {
        FAULT == OTHER_VERSION ? VARNEL_LINE_DRAWER_VERSION + 1 : VARNEL_LINE_DRAWER_VERSION,
        NAME, "0", prepare, draw, NULL, NULL,
    };
    return &description;
}
