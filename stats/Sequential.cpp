#include "stats/Sequential.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/quadrature/gauss.hpp>
#include <boost/math/tools/toms748_solve.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace varnel {

namespace {

// Errors are ours to raise: Boost's policy would otherwise throw its own on a probability of 0.
using TPolicy = boost::math::policies::policy<boost::math::policies::domain_error<boost::math::policies::errno_on_error>,
                                              boost::math::policies::overflow_error<boost::math::policies::errno_on_error>>;
using TNormal = boost::math::normal_distribution<double, TPolicy>;
using TStudent = boost::math::students_t_distribution<double, TPolicy>;

void CheckProbability(double p)
{
    if (!(p > 0.0 && p < 1.0))
        throw std::invalid_argument("a quantile needs a probability between 0 and 1");
}

void CheckDegrees(double df)
{
    if (!(df > 0.0))
        throw std::invalid_argument("a t distribution needs degrees of freedom above 0");
}

// The chance that a standard normal lies beyond x.
double Upper(double x)
{
    return boost::math::cdf(boost::math::complement(TNormal(), x));
}

double Density(double x)
{
    return boost::math::pdf(TNormal(), x);
}

// The nodes of the integration over a look's region of going on: the density there is smooth
// (a normal convolved with what went on before), which Gauss-Legendre integrates well.
using TRule = boost::math::quadrature::gauss<double, 40>;
// A boundary that no estimate reaches: where a look spends nothing.
constexpr double NoBoundary = 12.0;

// The sum S = Z * sqrt(t) at the nodes of the last region of going on, with the weights that
// integrate its density there.
struct TRegion {
    std::vector<double> Points;
    std::vector<double> Weights; // density times the rule's weight
};

// The chance of leaving at boundary `b` (on the scale of the sum) after a step of variance `step`
// from `region`.
double ExitChance(const TRegion& region, double b, double step)
{
    const double spread = std::sqrt(step);
    double chance = 0.0;
    for (std::size_t k = 0; k < region.Points.size(); ++k)
        chance += region.Weights[k] * (Upper((b + region.Points[k]) / spread) + Upper((b - region.Points[k]) / spread));
    return chance;
}

// The boundary (on the scale of Z) of a look at fraction t after `region` at fraction `last` that
// spends `target`; the first look (no region) in closed form.
double BoundarySpending(const TRegion* region, double t, double last, double target)
{
    if (!region)
        return std::min(NoBoundary, NormalQuantile(1.0 - target / 2.0));
    if (!(target > 1e-14))
        return NoBoundary;
    const auto excess = [&](double boundary) { return ExitChance(*region, boundary * std::sqrt(t), t - last) - target; };
    if (excess(NoBoundary) >= 0.0)
        return NoBoundary;
    std::uintmax_t iterations = 100;
    const auto [low, high] =
        boost::math::tools::toms748_solve(excess, 0.0, NoBoundary, boost::math::tools::eps_tolerance<double>(48), iterations);
    return 0.5 * (low + high);
}

// The region of going on at a look at fraction t with boundary `boundary`, after `region` at
// fraction `last` (none before the first look).
TRegion RegionAfter(const TRegion* region, double t, double last, double boundary)
{
    const double b = boundary * std::sqrt(t);
    TRegion next;
    const auto& abscissa = TRule::abscissa();
    const auto& weight = TRule::weights();
    // The rule holds the nodes of [0, 1] by their distance from the middle, each but 0 for both
    // signs.
    for (std::size_t k = 0; k < abscissa.size(); ++k)
        for (double sign : {-1.0, 1.0}) {
            if (abscissa[k] == 0.0 && sign < 0.0)
                continue;
            const double x = sign * abscissa[k] * b;
            double density = 0.0;
            if (!region) {
                density = Density(x / std::sqrt(t)) / std::sqrt(t);
            } else {
                const double spread = std::sqrt(t - last);
                for (std::size_t j = 0; j < region->Points.size(); ++j)
                    density += region->Weights[j] * Density((x - region->Points[j]) / spread) / spread;
            }
            next.Points.push_back(x);
            next.Weights.push_back(density * weight[k] * b);
        }
    return next;
}

} // namespace

double NormalCdf(double x)
{
    return boost::math::cdf(TNormal(), x);
}

double NormalQuantile(double p)
{
    CheckProbability(p);
    return boost::math::quantile(TNormal(), p);
}

double StudentCdf(double t, double df)
{
    CheckDegrees(df);
    return boost::math::cdf(TStudent(df), t);
}

double StudentQuantile(double p, double df)
{
    CheckProbability(p);
    CheckDegrees(df);
    return boost::math::quantile(TStudent(df), p);
}

TLookBoundaries SpendingBoundaries(const std::vector<double>& fractions, double alpha)
{
    if (!(alpha > 0.0 && alpha < 1.0) || fractions.empty())
        throw std::invalid_argument("boundaries need an alpha between 0 and 1 and a look");
    const auto spent = [alpha](double t) { return alpha * t; };
    TLookBoundaries boundaries;
    std::optional<TRegion> region;
    double last = 0.0;
    for (const double t : fractions) {
        if (!(t > last && t <= 1.0))
            throw std::invalid_argument("the fractions of the looks must increase within (0, 1]");
        const TRegion* before = region ? &*region : nullptr;
        const double planned = BoundarySpending(before, t, last, spent(t) - spent(last));
        boundaries.Planned.push_back(planned);
        boundaries.Last.push_back(t == 1.0 ? planned : BoundarySpending(before, t, last, alpha - spent(last)));
        region = RegionAfter(before, t, last, planned);
        last = t;
    }
    return boundaries;
}

double TMultiplier(double boundary, double df)
{
    CheckDegrees(df);
    // A tail beyond what a double tells from 1 belongs to a look that spends nothing.
    const double tail = Upper(boundary);
    if (!(tail > 1e-15))
        return std::numeric_limits<double>::infinity();
    return boost::math::quantile(boost::math::complement(TStudent(df), tail));
}

} // namespace varnel
