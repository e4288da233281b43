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
#define CRASH_IN_DESCRIBE 9

/* The example's drawing, under another name for its description: these drawers give their own. */
#define varnel_line_drawer example_line_drawer
#include "../../../examples/line-drawer/scan-lines.c"
#undef varnel_line_drawer
const varnel_line_drawer_description *varnel_line_drawer(void);

/* Fails in the third call of draw: the warm passes before a timing come first. */
static int calls;

static void draw_then_fail(void *state, const varnel_line *lines, size_t count, const varnel_bitmap *bitmap,
                           uint8_t colour)
{
    draw(state, lines, count, bitmap, colour);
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
    if (FAULT == CRASH_IN_DESCRIBE)
        abort();
    static const varnel_line_drawer_description description = {
        FAULT == OTHER_VERSION ? VARNEL_LINE_DRAWER_VERSION + 1 : VARNEL_LINE_DRAWER_VERSION,
        NAME, "0", prepare, draw_then_fail, NULL, NULL,
    };
    return &description;
}
