#include "stats/Sequential.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace varnel {

namespace {

double NormalDensity(double x)
{
    return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi);
}

// The continued fraction of the regularized incomplete beta function I_x(a, b), by the modified
// method of Lentz; it converges fast for x < (a + 1) / (a + b + 2).
double BetaFraction(double a, double b, double x)
{
    constexpr double Tiny = 1e-300;
    constexpr double Epsilon = 1e-15;
    double c = 1.0;
    double d = 1.0 - (a + b) * x / (a + 1.0);
    d = 1.0 / (std::fabs(d) < Tiny ? Tiny : d);
    double fraction = d;
    for (int m = 1; m <= 500; ++m) {
        const double evenTerm = m * (b - m) * x / ((a + 2 * m - 1) * (a + 2 * m));
        d = 1.0 + evenTerm * d;
        c = 1.0 + evenTerm / c;
        d = 1.0 / (std::fabs(d) < Tiny ? Tiny : d);
        c = std::fabs(c) < Tiny ? Tiny : c;
        fraction *= d * c;
        const double oddTerm = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
        d = 1.0 + oddTerm * d;
        c = 1.0 + oddTerm / c;
        d = 1.0 / (std::fabs(d) < Tiny ? Tiny : d);
        c = std::fabs(c) < Tiny ? Tiny : c;
        const double step = d * c;
        fraction *= step;
        if (std::fabs(step - 1.0) < Epsilon)
            break;
    }
    return fraction;
}

// I_x(a, b), 0 <= x <= 1.
double RegularizedBeta(double a, double b, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return 1.0;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    if (x < (a + 1.0) / (a + b + 2.0))
        return front * BetaFraction(a, b, x) / a;
    return 1.0 - front * BetaFraction(b, a, 1.0 - x) / b;
}

// The x at which an increasing `cdf` reaches p, by bisection between low and high.
template <typename Cdf>
double Inverse(const Cdf& cdf, double p, double low, double high)
{
    for (int step = 0; step < 200 && high - low > 1e-12 * (1.0 + std::fabs(low)); ++step) {
        const double middle = 0.5 * (low + high);
        (cdf(middle) < p ? low : high) = middle;
    }
    return 0.5 * (low + high);
}

void CheckProbability(double p)
{
    if (!(p > 0.0 && p < 1.0))
        throw std::invalid_argument("a quantile needs a probability between 0 and 1");
}

// Points of the integration grid over a look's region of going on.
constexpr int GridPoints = 401;
// A boundary that no estimate reaches: where a look spends nothing.
constexpr double NoBoundary = 12.0;

// The chance of leaving at boundary `b` (on the scale of the sum) of a sum whose density over
// the last region of going on is `density` at `points`, after a step of variance `step`.
double ExitChance(const std::vector<double>& points, const std::vector<double>& density, double b, double step)
{
    const double spread = std::sqrt(step);
    const double width = points[1] - points[0];
    double chance = 0.0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const double weight = (k == 0 || k + 1 == points.size()) ? 0.5 : 1.0;
        chance += weight * density[k] *
                  (NormalCdf((-b - points[k]) / spread) + 1.0 - NormalCdf((b - points[k]) / spread));
    }
    return chance * width;
}

} // namespace

double NormalCdf(double x)
{
    return 0.5 * std::erfc(-x / std::numbers::sqrt2);
}

double NormalQuantile(double p)
{
    CheckProbability(p);
    return Inverse([](double x) { return NormalCdf(x); }, p, -40.0, 40.0);
}

double StudentCdf(double t, double df)
{
    if (!(df > 0.0))
        throw std::invalid_argument("a t distribution needs degrees of freedom above 0");
    const double tail = 0.5 * RegularizedBeta(0.5 * df, 0.5, df / (df + t * t));
    return t > 0.0 ? 1.0 - tail : tail;
}

double StudentQuantile(double p, double df)
{
    CheckProbability(p);
    double bound = 2.0;
    while (StudentCdf(bound, df) < std::max(p, 1.0 - p) && bound < 1e12)
        bound *= 2.0;
    return Inverse([df](double t) { return StudentCdf(t, df); }, p, -bound, bound);
}

std::vector<double> SpendingBoundaries(const std::vector<double>& fractions, double alpha)
{
    if (!(alpha > 0.0 && alpha < 1.0) || fractions.empty())
        throw std::invalid_argument("boundaries need an alpha between 0 and 1 and a look");
    const auto spent = [alpha](double t) { return alpha * t * t * t; };
    std::vector<double> boundaries;
    // The density of the sum S_k = Z_k * sqrt(t_k) over the region where the looks so far went on.
    std::vector<double> points(GridPoints);
    std::vector<double> density(GridPoints);
    double last = 0.0;
    for (std::size_t look = 0; look < fractions.size(); ++look) {
        const double t = fractions[look];
        if (!(t > last && t <= 1.0))
            throw std::invalid_argument("the fractions of the looks must increase within (0, 1]");
        const double target = spent(t) - spent(last);
        double boundary = NoBoundary;
        if (look == 0) {
            boundary = std::min(NoBoundary, NormalQuantile(1.0 - target / 2.0));
        } else if (target > 1e-14) {
            double low = 0.0;
            double high = NoBoundary;
            for (int step = 0; step < 60; ++step) {
                const double middle = 0.5 * (low + high);
                (ExitChance(points, density, middle * std::sqrt(t), t - last) > target ? low : high) = middle;
            }
            boundary = 0.5 * (low + high);
        }
        boundaries.push_back(boundary);
        // The density over this look's region of going on, for the next look.
        const double b = boundary * std::sqrt(t);
        std::vector<double> next(GridPoints);
        std::vector<double> nextPoints(GridPoints);
        for (int k = 0; k < GridPoints; ++k)
            nextPoints[k] = -b + 2.0 * b * k / (GridPoints - 1);
        if (look == 0) {
            for (int k = 0; k < GridPoints; ++k)
                next[k] = NormalDensity(nextPoints[k] / std::sqrt(t)) / std::sqrt(t);
        } else {
            const double spread = std::sqrt(t - last);
            const double width = points[1] - points[0];
            for (int k = 0; k < GridPoints; ++k) {
                double sum = 0.0;
                for (int j = 0; j < GridPoints; ++j) {
                    const double weight = (j == 0 || j + 1 == GridPoints) ? 0.5 : 1.0;
                    sum += weight * density[j] * NormalDensity((nextPoints[k] - points[j]) / spread);
                }
                next[k] = sum * width / spread;
            }
        }
        points = std::move(nextPoints);
        density = std::move(next);
        last = t;
    }
    return boundaries;
}

double TMultiplier(double boundary, int count)
{
    if (count < 2)
        throw std::invalid_argument("a t-interval needs two estimates");
    // A tail beyond what a double tells from 1 belongs to a look that spends nothing.
    const double tail = 0.5 * std::erfc(boundary / std::numbers::sqrt2);
    if (!(tail > 1e-15))
        return std::numeric_limits<double>::infinity();
    return StudentQuantile(1.0 - tail, count - 1);
}

} // namespace varnel
