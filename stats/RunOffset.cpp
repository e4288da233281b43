/*
 * Estimates how far unchanged runs scatter beyond their own standard errors, and widens a later
 * change's interval by such a spread. Both functions work on log ratios, so the result of the
 * first can serve as the offset of the second.
 */
#include "stats/RunOffset.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace varnel {

double RunOffsetSpread(const std::vector<TRunFigure>& runs)
{
    if (runs.size() < 2)
        throw std::invalid_argument("a run offset needs two runs");
    double weights = 0.0;
    double squaredWeights = 0.0;
    double weightedSum = 0.0;
    for (const TRunFigure& run : runs) {
        if (!std::isfinite(run.Log) || !(run.StandardError > 0.0) || !std::isfinite(run.StandardError))
            throw std::invalid_argument("a run's figure that is not finite, or a standard error not above 0");
        const double weight = 1.0 / (run.StandardError * run.StandardError);
        weights += weight;
        squaredWeights += weight * weight;
        weightedSum += weight * run.Log;
    }
    const double mean = weightedSum / weights;
    double q = 0.0;
    for (const TRunFigure& run : runs)
        q += (run.Log - mean) * (run.Log - mean) / (run.StandardError * run.StandardError);
    const double excess = q - static_cast<double>(runs.size() - 1);
    // Runs at 0 and 0.04 with errors of 0.01 weigh 10000 each: q is 8, the excess 7, the divisor
    // 10000 and the spread about 0.026.
    return excess > 0.0 ? std::sqrt(excess / (weights - squaredWeights / weights)) : 0.0;
}

TChange WidenedByRunOffset(const TChange& change, double offsetLog, double boundary)
{
    // The reason is tested besides the ends, since finite ends alone do not prove an interval.
    if (change.Why == TUndecided::OneRound || change.Why == TUndecided::OneProcess || !(offsetLog > 0.0) ||
        !std::isfinite(change.Low95) || !std::isfinite(change.High95))
        return change;
    const double centre = std::log1p(change.Percent / 100.0);
    const double low = std::log1p(change.Low95 / 100.0);
    const double high = std::log1p(change.High95 / 100.0);
    // Each side widens from its own distance: 0.0196 with an offset of 0.01 at boundary 1.96
    // becomes about 0.0277.
    const double below = std::hypot(centre - low, boundary * offsetLog);
    const double above = std::hypot(high - centre, boundary * offsetLog);
    return ChangeWithVerdict(change.Percent, 100.0 * std::expm1(centre - below), 100.0 * std::expm1(centre + above),
                             change.MarginPercent);
}

} // namespace varnel
