#pragma once

// The worker mode (`varnel --worker`): this build serving another Varnel that measures two
// builds in the same rounds. It answers one line for each command line it reads, and does
// nothing between them, so that only one process works at any time.
//
// The protocol, version WorkerProtocol; every line ends with '\n', words are separated by one
// blank, way keys are those of --ways, a formula is sent as the hex digits of its UTF-8 bytes:
//   on start             varnel-worker PROTOCOL VERSION
//   measure KEYS FORMULA ready EDGES PIXELS FULL-EDGES    (the pass of the formula; "ready" alone
//                                                   where a run-time error ends its scene; the
//                                                   scene is made by an untimed click of Scan
//                                                   Lines, which every other way draws over)
//                        | error TEXT                (a library that cannot start, say)
//   time KEY             timed WALL-NS CPU-NS CHECKSUM  (one click of a button, or 101 passes of
//                                                   another way; the checksum, 16 hex digits,
//                                                   of the pixels that one pass of it covers)
//                        | failed TEXT               (a run-time error ended it, or the click
//                                                   that made the scene)
//   pixels KEY           pixels HEX                  (those pixels, one bit each, rows top to
//                                                   bottom, the first pixel the highest bit)
//   sweep KEYS           ready | error TEXT
//   batch KEY LENGTH LINES REPEATS  batch NS        (the first LINES of the sweep's lines of
//                                                   LENGTH pixels, drawn REPEATS times)
//   load KEY PATH        loaded NAME VERSION         (the drawer library at PATH, sent as hex
//                                                   digits, loaded as the way KEY, which later
//                                                   commands may name; its name and version
//                                                   as hex digits)
//                        | refused TEXT              (it is no drawer: why)
//   quit                 bye                         (and the worker ends)
// A loaded drawer that goes wrong while it draws makes the answer "failed KEY: TEXT", where
// TEXT says what happened: "wrote outside the bitmap", "crashed with signal 11 (SIGSEGV) in
// draw, pass 3 of 10", "hung: ..." or "called exit ..." (app/DrawerWatch.h); after the last
// three the worker has ended. A build older than "load" answers it "error no such command".
// A command it cannot take is answered "error TEXT". Formula messages and run-time errors go
// to standard error as in the headless run.

#include <iosfwd>

namespace varnel {

inline constexpr int WorkerProtocol = 1;

// Serves commands from `in` until "quit" or its end. Returns the exit status: 0.
int RunWorker(std::istream& in, std::ostream& out, std::ostream& err);

} // namespace varnel
