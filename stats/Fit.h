#pragma once

// The time of a way split into what every call costs and what every pixel costs, from a
// sweep over line lengths: a way that is slow on short lines and one that is slow on long
// lines differ in the one figure and not in the other.

#include <utility>
#include <vector>

namespace varnel {

// One way's line times over a sweep of lengths: for each length, its pixel count and the
// time per line of every measured batch, in nanoseconds, in the order the batches ran.
struct TSweepSamples {
    std::vector<double> Pixels;
    std::vector<std::vector<double>> NsPerLine;
};

// t = NsPerCall + NsPerPixel * n through the median time per line at each length, with the
// 95 % bootstrap interval of each figure, the weighted coefficient of determination of the
// line, and the fitted (NsPerCall, NsPerPixel) of every resample, from which the intervals
// come and by which two sweeps are compared.
struct TLinearFit {
    std::vector<double> MedianNsPerLine;
    double NsPerCall = 0, NsPerCallLow95 = 0, NsPerCallHigh95 = 0;
    double NsPerPixel = 0, NsPerPixelLow95 = 0, NsPerPixelHigh95 = 0;
    double R2 = 0;
    std::vector<std::pair<double, double>> Replicates;
};

// A straight line t = Intercept + Slope * n, and the weighted share of the variation of t
// that it explains.
struct TFittedLine {
    double Intercept = 0.0;
    double Slope = 0.0;
    double R2 = 0.0;
};

// The line through (pixels[k], medians[k]) by least squares with weights 1 / medians[k]², with
// its weighted coefficient of determination: the fit of FitCallAndPixelCost without its
// bootstrap, for a caller that resamples the medians its own way. Needs as many medians as
// pixel counts, all medians positive and finite, all pixel counts finite, and at least two
// different pixel counts; throws std::invalid_argument otherwise.
TFittedLine FitLineThroughMedians(const std::vector<double>& pixels, const std::vector<double>& medians);

// The line t = a + b * n through the lengths of the sweep, where t is the median time per
// line at a length and n its pixel count, fitted by least squares with weights 1 / t²: each
// length counts by its relative error, so that the short lines of a few nanoseconds weigh as
// much as the long ones of tens of microseconds. R2 is the weighted share of the variation of
// t that the line explains (1 where every length took the same time). The intervals are the
// 2.5th and 97.5th percentiles of the fits of `resamples` resamples, each drawing the samples
// of every length with replacement from a fixed seed, so the same samples always give the
// same fit and intervals; with one sample per length they are the estimate itself.
//
// Two sweeps with as many batches per length draw the same batch positions in resample k, so
// keep the batches in the order they ran: sorted, the shared positions would tie the two
// sweeps' medians together and narrow the interval of their change.
//
// A way whose time is not a straight line in n may get a negative a or b and a low R2: the
// figures are reported as fitted. Needs as many sample lists as pixel counts, at least one
// sample per length, all positive and finite, at least two different pixel counts, and
// resamples >= 1; throws std::invalid_argument otherwise.
TLinearFit FitCallAndPixelCost(const TSweepSamples& samples, int resamples = 2000);

} // namespace varnel
