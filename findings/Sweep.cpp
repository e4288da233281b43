/*
 * Turns the wall time of each batch into a time per line and pairs these times with the lengths,
 * matched by index, as samples for a fit.
 */
#include "findings/Sweep.h"

namespace varnel {

std::vector<std::vector<double>> TSweepWay::NsPerLine() const
{
    std::vector<std::vector<double>> times(BatchNs.size());
    // LinesPerBatch needs an entry for each length that has batches: 2000 ns over 40 lines gives
    // 50 ns.
    for (std::size_t length = 0; length < BatchNs.size(); ++length)
        for (std::int64_t batch : BatchNs[length])
            times[length].push_back(static_cast<double>(batch) / static_cast<double>(LinesPerBatch[length]));
    return times;
}

TSweepSamples TSweep::SamplesOf(TMeasuredWay way) const
{
    TSweepSamples samples;
    samples.Pixels.assign(Lengths.begin(), Lengths.end());
    samples.NsPerLine = Ways[IndexOf(way)].NsPerLine();
    return samples;
}

} // namespace varnel
