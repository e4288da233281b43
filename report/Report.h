#pragma once

// The texts of a run: its times as the report and the chart write them, the tables that the
// headless run prints, the comparison with a base, and the progress lines. They format the
// figures that the run made (findings/) and compute none of their own. Every number goes
// through runtime/DecimalText.h, so that no locale changes a byte.

#include "findings/Results.h"

#include <string>

namespace varnel {

// A time in milliseconds, with three decimals below 1 ms, two below 10 ms and one from there
// on: "0.052 ms", "7.46 ms", "175.2 ms"; below 1 µs in whole nanoseconds: "420 ns".
std::string FormatMilliseconds(double nanoseconds);

// "+7.7 % (+6.0 .. +8.8) slower", "+0.1 % (-0.3 .. +0.4) the same (within ±0.5 %)", or how a
// change that is no figure or of one round or process reads ("unbounded" for an interval with an
// end that is not finite): every report's words for a change.
std::string ChangeText(const TChange& change);

// The ratio with its interval, to three significant digits of the ratio (the precision
// that a ratio of medians of a few runs has): "0.0426 (95 % interval 0.0419 .. 0.0433)".
std::string FormatRatio(const TMeasurementSummary& summary);

// The table of the plan's ways, a line for each peer's pixels, and the ratio line, as the
// headless run prints them:
//   way            median      min      max  spread  ns/line  Mpixel/s  vs floor  vs Scan Lines  pixels
//   Canvas.Lines  175.2 ms  171.0 ms  180.3 ms  0.9 %  237.0      28.4      1.03          23.49  96.6 %
//   ...
//   libgd: 31357 of Scan Lines' 33095 pixels, 1777 extra, 1738 missing
//   Speed Ratio: 0.0426 (95 % interval 0.0419 .. 0.0433), 7 runs
std::string FormatReport(const TMeasuredResult& result);

// The sweep's two tables: each way's median time per line at each length, then its fit
// t = a + b · pixels with the intervals, R² and the length at which the pixels come to cost
// as much as the call (a / b); a line for each way that a straight line does not describe.
std::string FormatSweepReport(const TSweepResult& result);

// The comparison: a line for each way with the change of each of its figures in per cent, its
// interval and its verdict, then the speed ratio's, then the advice to trust ratios over
// absolute times across runs:
//   compared with base.json (Varnel 4d1cc24, 2026-12-15T16:31:13Z):
//     Scan Lines: median +7.7 % (+6.0 .. +8.8) slower; vs floor +6.7 % (+4.8 .. +8.1) slower
std::string FormatComparison(const TComparison& comparison);

// Two builds measured in the same rounds: the headline, which builds they are, how long it ran,
// which way a change reads and its margin, the calibration, what the columns are, then a line for
// each way with its pairs and processes, both builds' medians, the change of the pairs with its
// interval and verdict, the same of its ratio to its reference, and whether the two drew the same
// pixels; then the speed ratio:
//   this build is the same as ../old/varnel at Scan Lines (within ±0.5 %), and 2.0 % faster at Canvas.Lines ...
//   this build: Varnel abc1234; the base: ../old/varnel (Varnel 5e5e5e5)
//   4 rounds in 2 processes of each build, by wall time
//   change: this build's time over the base's, less 1 (slower: this build takes longer); within ±0.5 % ...
//   pairs and procs: the pairs of the way and the processes that timed them; base: the base's median; ...
//   way           pairs procs      base      this  change (95 %)
//   Canvas.Lines      4     2  102.0 ms  100.0 ms  -2.0 % (-2.0 .. -2.0) faster; the same pixels
//   Speed Ratio: +2.0 % (+2.0 .. +2.0) slower
std::string FormatPairedReport(const TPairedResult& result);

// A sweep of two builds in the same rounds: which they are, each way's median time per line at
// each length in both builds and the change, then the change of its fitted cost per call and
// per pixel.
std::string FormatPairedSweepReport(const TPairedSweepResult& result);

// A line of the progress of a run against another build, one for each way, redrawn as the run
// goes on: "Scan Lines      412 pairs  +1.2 % (+0.9 .. +1.5) slower  decided".
std::string PairedProgressLine(const TPairedProgress& progress);

// The progress of round `round` (from 1) of `rounds`, of which the first `warmup` are
// warm-up rounds: "round 1 of 8 (warm-up)", or "round 2 of 8" padded with blanks, so that it
// covers a warm-up line when written over it.
std::string ProgressLine(int round, int rounds, int warmup);

} // namespace varnel
