#pragma once

// The change between two builds timed in the same rounds, pair by pair: one timing of each
// build back to back, by a worker process of each. What a busy moment does to a pair, it does to
// both timings, and their ratio keeps little of it. The workers are restarted every few rounds,
// and a process may run a little faster or slower than the next for reasons of its own (where
// its code and data landed in memory: a process of Canvas.Lines was seen to run 9 % slower
// than the rest, every pair of it). So each figure is estimated once in each process (the median
// of its pairs' log ratios, which a few disturbed pairs do not move), and the interval is a
// trimmed t-interval over those estimates: it holds the spread from process to process whatever
// it is, a process far off weighs no more than another, and the spread from pair to pair is
// counted once, through the processes' estimates, however the pairs within a process depend on
// each other.

#include "stats/Change.h"
#include "stats/Statistics.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace varnel {

// The log ratio of every pair, by the worker process that ran it: [process][pair], log(this
// build's time over the other's), or a log ratio of such ratios. A process may hold none.
using TPairedLogs = std::vector<std::vector<double>>;

// One figure's estimate in each worker process, a log ratio; nothing where the process measured
// none of the figure.
using TProcessFigures = std::vector<std::optional<double>>;

// The median of each process's logs.
TProcessFigures ProcessMedians(const TPairedLogs& logs);

// The fractional 20 % trimmed mean of the figures that are there (FractionalTrimmedMean), with
// its standard error: a single figure is its own mean, with none. Nothing where no process has a
// figure. Needs finite figures; throws std::invalid_argument otherwise.
std::optional<TTrimmedMean> ProcessesTrimmedMean(const TProcessFigures& figures);

// Process by process, a - b, where both have a figure: a way's change over its floor's, say.
TProcessFigures Difference(const TProcessFigures& a, const TProcessFigures& b);

// The change that the processes' figures say, from the other build to this one: exp(m) - 1 in
// per cent, m their 20 % trimmed mean (the fifth of them furthest below and the fifth furthest
// above left out: a process that ran several per cent apart, as one whose memory landed badly
// does, weighs no more than any other), with the Tukey-McLaughlin interval exp(m ± q s / ((1 -
// 2g/n) sqrt(n))) - 1: s the standard deviation of the figures with each trimmed one moved to
// the nearest kept, n their count, g the trimmed at each end, and q = TMultiplier(boundary,
// n - 2g) (n - 2g - 1 degrees of freedom): the interval of a single look for boundary 1.96, and
// of a later look of several (Sequential.h) for its boundary. Its verdict is read against
// `marginPercent` (ChangeWithVerdict). Undecided, with no interval, where the figures draw on
// fewer than two pairs in all (`pairs`; OneRound) or leave no degree of freedom (OneProcess:
// fewer than two processes). Needs finite figures and a boundary above 0; throws
// std::invalid_argument otherwise.
TChange ChangeOverProcesses(const TProcessFigures& figures, std::size_t pairs, double boundary, double marginPercent);

// The same of the medians of `logs`.
TChange PairedChange(const TPairedLogs& logs, double boundary, double marginPercent);

// A sweep over line lengths measured in both builds in the same rounds: for each length, its
// pixel count and the time per line of every batch, [length][process][round], in nanoseconds.
// Round r of process p is one round of the run, in which every length was drawn in both builds;
// so every length of both builds has as many processes, and a process as many rounds.
struct TPairedSweep {
    std::vector<double> Pixels;
    std::vector<std::vector<std::vector<double>>> ThisNsPerLine;
    std::vector<std::vector<std::vector<double>>> BaseNsPerLine;
};

// The change of the cost per call (a) and of the cost per pixel (b) of t = a + b * n.
struct TPairedFitChange {
    TChange NsPerCall;
    TChange NsPerPixel;
};

// In each process, each build's line through its median time per line at each length
// (FitLineThroughMedians), and the log of this build's a (or b) over the other's; then the
// change over the processes as ChangeOverProcesses makes it. Where some process's figure of
// either build is not positive, that figure comes near enough to 0 for a ratio to mean nothing:
// its change in per cent is NaN, its interval unbounded and its verdict Undecided. Needs at
// least two different pixel counts, all finite, as many lists of processes in each build as
// pixel counts, the same processes, each of the same rounds, at least one, at every length of
// both builds, all times positive and finite; throws std::invalid_argument otherwise.
TPairedFitChange PairedFitChange(const TPairedSweep& sweep, double boundary, double marginPercent);

} // namespace varnel
