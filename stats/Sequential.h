#pragma once

// Looking at a change more than once while it is measured, and stopping at the first look that
// decides it, without deciding wrongly more often than a single look would: the error that a
// single look may make (alpha) is spent across the looks, a little at the early ones and most
// at the last, so that each look's interval is wider than a single look's, and all of them
// together hold the truth at least 1 - alpha of the time (repeated confidence intervals, after
// Jennison and Turnbull). The intervals are t-intervals over independent estimates (one per
// worker process), whose count grows from look to look.

#include <vector>

namespace varnel {

// The standard normal distribution's CDF and its inverse (0 < p < 1).
double NormalCdf(double x);
double NormalQuantile(double p);

// Student's t distribution with `df` degrees of freedom (df > 0, not necessarily whole): its
// CDF and its inverse (0 < p < 1).
double StudentCdf(double t, double df);
double StudentQuantile(double p, double df);

// The two-sided normal boundaries of looks at the information fractions `fractions`
// (increasing, in (0, 1]), such that under no change the chance that some look's |Z_k| reaches
// its boundary is alpha * t by fraction t: the error is spent as the processes come, so that a
// large change is decided at an early look (a change of 3 % after a few processes) where a
// spending that saves it for the last look would wait for more, at the cost of a last boundary
// a little wider (2.40 at the 20th of 20 looks from the 4th, where a single look has 1.96).
// Z_k is the estimate at look k over its standard error, and the estimates at two looks are
// those of Brownian motion at the two fractions, as sums of independent estimates are.
//
// Planned[k] is look k's boundary where more looks may follow; Last[k] its boundary where it is
// the last look after all (a run whose budget ran out before its plan did), which spends all
// that the looks before it left: alpha - alpha * t_{k-1}. The planned last look (fraction 1)
// has the same boundary either way. Needs 0 < alpha < 1 and at least one fraction; throws
// std::invalid_argument otherwise.
struct TLookBoundaries {
    std::vector<double> Planned;
    std::vector<double> Last;
};
TLookBoundaries SpendingBoundaries(const std::vector<double>& fractions, double alpha);

// The multiplier of a t-interval with `df` degrees of freedom (above 0) whose two tails hold as
// much as the normal's beyond `boundary`: 2.26 for 1.96 and 9 degrees of freedom; infinite
// where that tail is beyond what a double holds.
double TMultiplier(double boundary, double df);

} // namespace varnel
