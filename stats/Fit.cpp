#include "stats/Fit.h"

#include "stats/Statistics.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace varnel {

namespace {

// A line needs two different pixel counts to have a slope, whether it is fitted through a
// sweep here or through medians that a caller resampled its own way.
void CheckPixels(const std::vector<double>& pixels)
{
    for (double count : pixels)
        if (!std::isfinite(count))
            throw std::invalid_argument("a pixel count that is not finite");
    const auto [fewest, most] = std::minmax_element(pixels.begin(), pixels.end());
    if (fewest == pixels.end() || *fewest == *most)
        throw std::invalid_argument("a sweep needs two lengths of different pixel counts");
}

// The checks come first so that a bad sweep fails the same way whether it is fitted or
// resampled.
void CheckSweep(const TSweepSamples& samples)
{
    if (samples.Pixels.size() != samples.NsPerLine.size())
        throw std::invalid_argument("a sweep needs one list of samples per pixel count");
    for (const std::vector<double>& times : samples.NsPerLine) {
        if (times.empty())
            throw std::invalid_argument("a sweep length without samples");
        if (!AllPositiveFinite(times))
            throw std::invalid_argument("a line time that is not positive and finite");
    }
    CheckPixels(samples.Pixels);
}

// The weighted least squares line through (pixels[k], times[k]) with weights 1 / times[k]².
// The sums are taken about the weighted means, which keeps them exact enough when the times
// span four orders of magnitude.
TFittedLine FitLine(const std::vector<double>& pixels, const std::vector<double>& times)
{
    double weightSum = 0.0;
    double pixelSum = 0.0;
    double timeSum = 0.0;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const double weight = 1.0 / (times[k] * times[k]);
        weightSum += weight;
        pixelSum += weight * pixels[k];
        timeSum += weight * times[k];
    }
    const double pixelMean = pixelSum / weightSum;
    const double timeMean = timeSum / weightSum;
    double pixelSquares = 0.0;
    double products = 0.0;
    double timeSquares = 0.0;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const double weight = 1.0 / (times[k] * times[k]);
        const double pixelDeviation = pixels[k] - pixelMean;
        const double timeDeviation = times[k] - timeMean;
        pixelSquares += weight * pixelDeviation * pixelDeviation;
        products += weight * pixelDeviation * timeDeviation;
        timeSquares += weight * timeDeviation * timeDeviation;
    }
    TFittedLine line;
    line.Slope = products / pixelSquares;
    line.Intercept = timeMean - line.Slope * pixelMean;
    double residualSquares = 0.0;
    for (std::size_t k = 0; k < pixels.size(); ++k) {
        const double weight = 1.0 / (times[k] * times[k]);
        const double residual = times[k] - (line.Intercept + line.Slope * pixels[k]);
        residualSquares += weight * residual * residual;
    }
    // Equal times leave nothing to explain, and the flat line through them explains it all; the
    // rounding of the weighted mean leaves them a spread of a few units in the last place, which
    // is no variation to explain either.
    const bool flat = timeSquares <= 1e-24 * timeMean * timeMean * weightSum;
    line.R2 = flat ? 1.0 : 1.0 - residualSquares / timeSquares;
    return line;
}

std::vector<std::pair<double, double>> Replicates(const TSweepSamples& samples, int count)
{
    std::mt19937_64 generator(20260307);
    std::vector<std::pair<double, double>> fits;
    fits.reserve(static_cast<std::size_t>(count));
    std::vector<double> medians(samples.Pixels.size());
    std::vector<double> scratch;
    for (int k = 0; k < count; ++k) {
        for (std::size_t length = 0; length < medians.size(); ++length)
            medians[length] = ResampledMedian(generator, samples.NsPerLine[length], scratch);
        const TFittedLine line = FitLine(samples.Pixels, medians);
        fits.emplace_back(line.Intercept, line.Slope);
    }
    return fits;
}

} // namespace

TFittedLine FitLineThroughMedians(const std::vector<double>& pixels, const std::vector<double>& medians)
{
    if (pixels.size() != medians.size())
        throw std::invalid_argument("a line needs one median per pixel count");
    if (!AllPositiveFinite(medians))
        throw std::invalid_argument("a median time that is not positive and finite");
    CheckPixels(pixels);
    return FitLine(pixels, medians);
}

TLinearFit FitCallAndPixelCost(const TSweepSamples& samples, int resamples)
{
    CheckSweep(samples);
    if (resamples < 1)
        throw std::invalid_argument("a bootstrap needs resamples");
    TLinearFit fit;
    fit.MedianNsPerLine.reserve(samples.NsPerLine.size());
    for (const std::vector<double>& times : samples.NsPerLine)
        fit.MedianNsPerLine.push_back(Median(times));
    const TFittedLine line = FitLine(samples.Pixels, fit.MedianNsPerLine);

    fit.Replicates = Replicates(samples, resamples);
    std::vector<double> intercepts;
    std::vector<double> slopes;
    intercepts.reserve(fit.Replicates.size());
    slopes.reserve(fit.Replicates.size());
    for (const auto& [intercept, slope] : fit.Replicates) {
        intercepts.push_back(intercept);
        slopes.push_back(slope);
    }
    const TInterval call = Interval95(std::move(intercepts));
    const TInterval pixel = Interval95(std::move(slopes));

    fit.NsPerCall = line.Intercept;
    fit.NsPerCallLow95 = call.Low;
    fit.NsPerCallHigh95 = call.High;
    fit.NsPerPixel = line.Slope;
    fit.NsPerPixelLow95 = pixel.Low;
    fit.NsPerPixelHigh95 = pixel.High;
    fit.R2 = line.R2;
    return fit;
}

} // namespace varnel
