/*
 * A line drawer of your own, timed by Varnel beside Scan Lines, the floors and the libraries.
 *
 * Write one function, varnel_line_drawer(), that returns a description of your drawer, build
 * the file as a shared library, and name it on Varnel's command line:
 *
 *     cc -shared -fPIC -O2 $(pkg-config --cflags varnel) -o libmine.so mine.c
 *     varnel --bench --runs 30 --ways scan,agg,mine=./libmine.so
 *
 * The word before '=' is the drawer's key in the reports and the JSON; without it the key is
 * the drawer's own name. Only a path that names a file is loaded ("./libmine.so", not
 * "libmine.so"), and it is loaded only in a worker process of Varnel's, never in the process
 * that leads the run: a drawer that crashes, hangs, exits or writes outside its bitmap is
 * reported by its key with what happened, and the other ways' figures still are.
 *
 * The bitmap. One byte a pixel, a palette index; row 0 at the top; row y starts at
 * first + y * stride. Only the bytes of the width x height pixels belong to the drawer: the
 * pages before and after the bitmap cannot be touched (a touch ends the worker with SIGSEGV),
 * and a write to the slack between the bitmap's ends and those pages, or between the rows
 * where the stride is wider than a row, is found after the pass; either is reported as
 * "KEY: wrote outside the bitmap".
 *
 * A line. Two end points, both drawn, both inside the bitmap: 0 <= x < width and
 * 0 <= y < height, as the caller guarantees. The lines of one call come in the order in which
 * Varnel's own drawers draw them (the mesh's edges, or the sweep's lines of one length).
 *
 * The pixels of Scan Lines, which the table's "pixels" column compares with yours. Scan Lines
 * draws max(|dx|, |dy|) + 1 pixels, one for each step along the longer axis, both ends
 * included, 8-connected, and always from the left end (the smaller x; a vertical line is a
 * column of pixels either way), so that a line and its reverse cover the same pixels. Along the
 * longer axis, the k-th pixel from the left end (k = 0 .. n, n the longer distance, m the
 * shorter) lies m_k = floor((2 k m + n - 1) / (2 n)) pixels away from the left end along the
 * shorter axis, towards the right end: the nearest pixel to the true line, and at a tie, exactly
 * half a pixel away, the one nearer the left end's row (or column, for a steep line). This is
 * the integer midpoint algorithm with d = 2m - n at the start, a step of the shorter axis
 * where d > 0 before it is updated. examples/line-drawer/scan-lines.c draws exactly these
 * pixels.
 *
 * The calls. Varnel calls prepare (if any) with the lines and the bitmap before the clock
 * starts, then, with the clock running, draw once for each pass over all the lines followed by
 * finish (if any), then release (if any) once that run of passes is over. draw may be called
 * many times with the same lines between one prepare and its release. Each call gets the
 * state that prepare returned (NULL where there is no prepare, or where it returned NULL).
 * A drawer needs no more than draw. A call that has not returned after 5 s counts as hung:
 * the worker ends, and the run reports "KEY: hung in draw, pass 3 of 10: ...".
 *
 * C99, plain C: no Varnel header besides this one, nothing to link.
 */
#ifndef VARNEL_LINE_DRAWER_H
#define VARNEL_LINE_DRAWER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The version of this interface. A drawer built against another version is refused. */
#define VARNEL_LINE_DRAWER_VERSION 1

/* The name of the one function that a drawer library exports. */
#define VARNEL_LINE_DRAWER_FUNCTION "varnel_line_drawer"

/* width x height pixels, one byte each; row y starts at first + y * stride. */
typedef struct varnel_bitmap {
    uint8_t *first;
    ptrdiff_t stride;
    int32_t width;
    int32_t height;
} varnel_bitmap;

typedef struct varnel_point {
    int32_t x;
    int32_t y;
} varnel_point;

/* From one end to the other, both ends drawn, both inside the bitmap. */
typedef struct varnel_line {
    varnel_point from;
    varnel_point to;
} varnel_line;

typedef struct varnel_line_drawer_description {
    /* VARNEL_LINE_DRAWER_VERSION, as the drawer was built. */
    int interface_version;
    /* As the reports show it, and the key where the command line gives none: letters, digits,
       '-' and '_', at most 40 of them. */
    const char *name;
    /* Any version text of the drawer's own, shown in the JSON: "1.2", a revision. */
    const char *version;

    /* Optional, outside the clock: sees the lines and the bitmap that the passes will draw,
       and returns a state that the other calls are given. */
    void *(*prepare)(const varnel_line *lines, size_t count, const varnel_bitmap *bitmap, uint8_t colour);
    /* Timed: draws every line once, in `colour`. */
    void (*draw)(void *state, const varnel_line *lines, size_t count, const varnel_bitmap *bitmap, uint8_t colour);
    /* Optional, inside the clock, after each draw: whatever the drawer deferred is drawn. */
    void (*finish)(void *state, const varnel_bitmap *bitmap);
    /* Optional, outside the clock: the state is no longer needed. */
    void (*release)(void *state);
} varnel_line_drawer_description;

/* The one function that a drawer library exports: its description, which stays valid as long
   as the library is loaded. */
const varnel_line_drawer_description *varnel_line_drawer(void);

#ifdef __cplusplus
}
#endif

#endif
