/*
 * Splits a run of paired timings into one build's own measurement or sweep, so that code written
 * for a single build can read either side. Plan, load and origin are shared by both sides; only
 * the version and the times differ.
 */
#include "findings/PairedRun.h"

namespace varnel {

TOrigin TPairedRunFacts::OriginOf(TBuildSide side) const
{
    TOrigin origin = Origin;
    origin.Version = side == TBuildSide::This ? ThisVersion : BaseVersion;
    return origin;
}

TMeasurement TPairedRun::Of(TBuildSide side) const
{
    TMeasurement measurement;
    measurement.Plan = Plan;
    measurement.Origin = OriginOf(side);
    measurement.Pass = Pass;
    // Samples keep the order of the pairs, so the same index in both builds' measurements is the
    // same pair.
    for (TMeasuredWay way : Plan.Ways)
        for (const TPairedSample& pair : Samples[IndexOf(way)]) {
            const TSample& sample = side == TBuildSide::This ? pair.This : pair.Base;
            measurement.SamplesNs[IndexOf(way)].push_back(sample.WallNs);
            measurement.CpuNs[IndexOf(way)].push_back(sample.CpuNs);
        }
    measurement.LoadAtEnd = LoadAtEnd;
    return measurement;
}

bool TPairedRun::SamePixels(TMeasuredWay way) const
{
    const std::optional<TPixelAgreement>& compared = Pixels[IndexOf(way)];
    // Agreeing pictures are enough by themselves; otherwise a comparison must exist, and without
    // one the answer is false.
    return SamePicture[IndexOf(way)] || (compared && compared->Extra == 0 && compared->Missing == 0);
}

TSweep TPairedSweepRun::Of(TBuildSide side) const
{
    TSweep sweep;
    sweep.Plan = Plan;
    sweep.Origin = OriginOf(side);
    sweep.Lengths = Lengths;
    for (TMeasuredWay way : Plan.Ways) {
        TSweepWay& timed = sweep.Ways[IndexOf(way)];
        timed.LinesPerBatch = LinesPerBatch[IndexOf(way)];
        for (const std::vector<TPairedBatch>& batches : Batches[IndexOf(way)]) {
            // Added before its batches are read, so a length without batches keeps its place
            // beside Lengths.
            timed.BatchNs.emplace_back();
            for (const TPairedBatch& batch : batches)
                timed.BatchNs.back().push_back(side == TBuildSide::This ? batch.ThisNs : batch.BaseNs);
        }
    }
    sweep.LoadAtEnd = LoadAtEnd;
    return sweep;
}

} // namespace varnel
