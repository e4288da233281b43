#pragma once

// The change between two builds measured in the same rounds, one timing of each back to back
// by a worker process of each build: what a busy moment does to a round, it does to both
// timings, and the ratio of the two keeps little of it. The workers are restarted every few
// rounds, and a process can run a few per cent faster or slower than the next for reasons of
// its own (where its code and data landed in memory, say); rounds of one process share that,
// so the intervals resample processes first and rounds within them second, and a verdict
// holds the variation from process to process as well as from round to round.

#include "stats/Change.h"

#include <vector>

namespace varnel {

// The figure of every round, by the pair of worker processes that ran it: [process][round],
// the time in the other build over the time in this build (or a ratio of such ratios, a way
// over its floor, say, that the caller forms). Processes may have run different numbers of
// rounds.
using TPairedRatios = std::vector<std::vector<double>>;

// The change from this build to the other: the median of every round's ratio, minus 1, in
// per cent, positive where the other build takes more time. The interval: the 2.5th and
// 97.5th percentiles of the medians of `resamples` resamples, each of which draws as many
// processes as there are with replacement, then for every process drawn as many of its rounds
// as it has with replacement, and takes the median of all that it drew. The generator starts
// from a fixed seed and draws the same way on every platform, so the same ratios always give
// the same interval. Verdict as for TChange; undecided, with no interval, where there is a
// single round in all (TUndecided::OneRound) or a single process (OneProcess). Needs at least one process, at least one ratio in each, all positive
// and finite, and resamples >= 1; throws std::invalid_argument otherwise.
TChange PairedChange(const TPairedRatios& ratios, int resamples = 4000);

// A sweep over line lengths measured in both builds in the same rounds: for each length, its
// pixel count and the time per line of every batch, [length][process][round], in nanoseconds.
// Round r of process p is one round of the run, in which every length was drawn in both
// builds; so every length of both builds has as many processes, and a process as many rounds.
struct TPairedSweep {
    std::vector<double> Pixels;
    std::vector<std::vector<std::vector<double>>> ThisNsPerLine;
    std::vector<std::vector<std::vector<double>>> OtherNsPerLine;
};

// The change of the cost per call (a) and of the cost per pixel (b) of t = a + b * n.
struct TPairedFitChange {
    TChange NsPerCall;
    TChange NsPerPixel;
};

// Each build's line through its median time per line at each length, over all its rounds,
// fitted as FitCallAndPixelCost fits it (FitLineThroughMedians); each change is the other
// build's figure over this build's, minus 1, in per cent. The interval: the 2.5th and 97.5th
// percentiles of the same ratio over `resamples` resamples, each of which draws processes,
// then rounds within them, as PairedChange does, once for every length and both builds: the
// batches of a round stay together, so that a busy round that slowed everything alike leaves
// the change as it is. Fixed seed, as for PairedChange.
//
// Where this build's figure, or its figure in some resample, is not positive, the figure comes
// near enough to 0 for a ratio to mean nothing: the interval is then unbounded and the verdict
// NoDifference, and where this build's figure itself is not positive, Percent is NaN.
// Undecided as PairedChange is, with a single round or process. Needs at
// least two different pixel counts, all finite, as many lists of processes in each build as
// pixel counts, at least one process, the same number of processes at every length of both
// builds and the same number of rounds, at least one, in a process at every length of both
// builds, all times positive and finite, and resamples >= 1; throws std::invalid_argument
// otherwise.
TPairedFitChange PairedFitChange(const TPairedSweep& sweep, int resamples = 2000);

} // namespace varnel
