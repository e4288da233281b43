/*
 * Summarises the changes measured over several layouts as one change with a 95 % interval, and
 * estimates how far a single layout may stray. Percentages become logarithms of ratios, the mean,
 * deviation and Student interval are taken there, and the results are turned back into per cent.
 * Both public functions need at least two changes, each finite and above -100 %, and throw
 * std::invalid_argument otherwise.
 */
#include "stats/Layouts.h"

#include "stats/Sequential.h"

#include <cmath>
#include <stdexcept>

namespace varnel {

namespace {

std::vector<double> LogsOf(const std::vector<double>& changesPercent)
{
    std::vector<double> logs;
    for (double percent : changesPercent) {
        if (!std::isfinite(percent) || !(percent > -100.0))
            throw std::invalid_argument("a change of a layout that is not finite and above -100 %");
        logs.push_back(std::log1p(percent / 100.0));
    }
    return logs;
}

// Undoes LogsOf. Averaging logs lets opposite ratios cancel: +100 % and -50 % are ln 2 and -ln 2,
// whose mean gives 0 %, not +25 %.
double Percent(double log)
{
    return 100.0 * std::expm1(log);
}

struct TMeanAndDeviation {
    double Mean = 0.0;
    double Deviation = 0.0;
};

TMeanAndDeviation MeanAndDeviation(const std::vector<double>& logs)
{
    if (logs.size() < 2)
        throw std::invalid_argument("layouts need at least two changes");
    double mean = 0.0;
    for (double log : logs)
        mean += log;
    mean /= static_cast<double>(logs.size());
    double squares = 0.0;
    for (double log : logs)
        squares += (log - mean) * (log - mean);
    return {mean, std::sqrt(squares / static_cast<double>(logs.size() - 1))};
}

// Two-sided 95 %, 2.5 % in each tail. Call it after MeanAndDeviation, which rejects counts below
// two; a count of 0 would wrap around here.
double StudentPoint(std::size_t count)
{
    return StudentQuantile(0.975, static_cast<double>(count - 1));
}

} // namespace

double LayoutSpreadPercent(const std::vector<double>& changesPercent)
{
    const std::vector<double> logs = LogsOf(changesPercent);
    const TMeanAndDeviation figures = MeanAndDeviation(logs);
    const double n = static_cast<double>(logs.size());
    // The 1 covers the scatter of one further layout, 1/n the uncertainty of the mean.
    return Percent(StudentPoint(logs.size()) * figures.Deviation * std::sqrt(1.0 + 1.0 / n));
}

TLayoutsChange ChangeOverLayouts(const std::vector<TChange>& pairs, const std::vector<double>& sameSourcePercent,
                                 double marginPercent)
{
    std::vector<double> percents;
    TLayoutsChange change;
    for (const TChange& pair : pairs) {
        percents.push_back(pair.Percent);
        change.FasterAlone += pair.Verdict == TVerdict::Faster ? 1 : 0;
        change.SlowerAlone += pair.Verdict == TVerdict::Slower ? 1 : 0;
    }
    const std::vector<double> logs = LogsOf(percents);
    const TMeanAndDeviation figures = MeanAndDeviation(logs);
    // Every layout counts alike, none trimmed: a layout far off is what the interval is for.
    const double halfWidth = StudentPoint(logs.size()) * figures.Deviation / std::sqrt(static_cast<double>(logs.size()));
    change.Across = ChangeWithVerdict(Percent(figures.Mean), Percent(figures.Mean - halfWidth),
                                      Percent(figures.Mean + halfWidth), marginPercent);
    // A non-empty sameSourcePercent with a single entry throws rather than falling back to the
    // pairs.
    change.LayoutSpreadPercent = LayoutSpreadPercent(sameSourcePercent.empty() ? percents : sameSourcePercent);
    change.Layouts = static_cast<int>(logs.size());
    return change;
}

} // namespace varnel
