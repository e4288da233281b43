#pragma once

// The time of a way split into what every call costs and what every pixel costs, from a
// sweep over line lengths: a way that is slow on short lines and one that is slow on long
// lines differ in the one figure and not in the other.

#include <utility>
#include <vector>

namespace varnel {

// One way's line times over a sweep of lengths: for each length, its pixel count and the
// time per line of every measured batch, in nanoseconds.
struct TSweepSamples {
    std::vector<double> Pixels;
    std::vector<std::vector<double>> NsPerLine;
};

// t = NsPerCall + NsPerPixel * n, with the 95 % bootstrap interval of each figure and the
// weighted coefficient of determination of the line.
struct TLinearFit {
    double NsPerCall = 0, NsPerCallLow95 = 0, NsPerCallHigh95 = 0;
    double NsPerPixel = 0, NsPerPixelLow95 = 0, NsPerPixelHigh95 = 0;
    double R2 = 0;
};

// The line t = a + b * n through the lengths of the sweep, where t is the median time per
// line at a length and n its pixel count, fitted by least squares with weights 1 / t²: each
// length counts by its relative error, so that the short lines of a few nanoseconds weigh as
// much as the long ones of tens of microseconds. R2 is the weighted share of the variation of
// t that the line explains (1 where every length took the same time). The intervals are the
// 2.5th and 97.5th percentiles of the fits of `resamples` resamples, each drawing the samples
// of every length with replacement from a fixed seed, so the same samples always give the
// same intervals; with one sample per length they are the estimate itself. A way whose time
// is not a straight line in n may get a negative a or b and a low R2: the figures are
// reported as fitted. Needs as many sample lists as pixel counts, at least one sample per
// length, all positive and finite, at least two different pixel counts, and resamples >= 1;
// throws std::invalid_argument otherwise.
TLinearFit FitCallAndPixelCost(const TSweepSamples& samples, int resamples = 2000);

// The fitted (a, b) of `count` resamples of the sweep, drawn as FitCallAndPixelCost draws
// them (the same seed, so its intervals are the percentiles of these), for comparing two
// sweeps resample by resample. Two sweeps with as many batches per length draw the same
// batch positions in resample k, so keep the batches in the order they ran: sorted, the
// shared positions would tie the two sweeps' medians together and narrow the interval of
// their change. Needs what FitCallAndPixelCost needs, and count >= 1.
std::vector<std::pair<double, double>> FitReplicates(const TSweepSamples& samples, int count);

} // namespace varnel
