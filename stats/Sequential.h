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

// Student's t distribution with `df` degrees of freedom (df >= 1): its CDF and its inverse
// (0 < p < 1).
double StudentCdf(double t, double df);
double StudentQuantile(double p, double df);

// The two-sided normal boundaries c_k of looks at the information fractions `fractions`
// (increasing, in (0, 1]), such that under no change the chance that some look's |Z_k| reaches
// its boundary is alpha * t^3 by fraction t: little is spent early, and the last look's boundary
// stays near a single look's (2.14 at the 12th of 12 looks where a single look has 1.96). Z_k
// is the estimate at look k over its standard error, and the estimates at two looks are those
// of Brownian motion at the two fractions, as sums of independent estimates are. Needs
// 0 < alpha < 1 and at least one fraction; throws std::invalid_argument otherwise.
std::vector<double> SpendingBoundaries(const std::vector<double>& fractions, double alpha);

// The multiplier of a t-interval over `count` independent estimates (count - 1 degrees of
// freedom) whose two tails hold as much as the normal's beyond `boundary`: 2.26 for 1.96 and
// ten estimates. Needs count >= 2.
double TMultiplier(double boundary, int count);

} // namespace varnel
