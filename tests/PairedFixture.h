#pragma once

// Two builds measured in the same rounds, with given times, for the tests of what is read off
// them, how it is reported and how it is written.

#include "measure/PairedRun.h"

#include <cstdint>

namespace varnel::testing {

// Four rounds in two processes of each build, the first build turning every round: the other
// build's Canvas.Lines takes 2 % longer in every round, its Scan Lines and raw floor as long,
// and its Scan Lines moved pixels.
inline TPairedRun PairedRunOf()
{
    TPairedRun run;
    run.Plan = TMeasurementPlan{"x", 4, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines, TMeasuredWay::RawFloor}};
    run.BaseProgram = "../old/varnel";
    run.ThisVersion = "abc1234";
    run.BaseVersion = "abc1234-dirty.5e5e5e5";
    run.Protocol = 1;
    run.Processes = 2;
    run.Schedule.Processes = 2;
    run.Schedule.PlannedProcesses = 2;
    run.Pass = TPassSize{7320, 49212, 7320};
    const auto rounds = [&](TMeasuredWay way, double thisMs, double otherMs) {
        const auto ns = [](double ms, int round) { return static_cast<std::int64_t>(ms * 1e6) + round; };
        for (int round = 0; round < 4; ++round)
            run.Samples[IndexOf(way)].push_back(TPairedSample{round / 2, round, {ns(thisMs, round), ns(thisMs, round) - 7},
                                                              {ns(otherMs, round), ns(otherMs, round) - 5},
                                                              round % 2 == 0 ? TBuildSide::This : TBuildSide::Base});
        run.SamePicture[IndexOf(way)] = true;
    };
    rounds(TMeasuredWay::CanvasLines, 100.0, 102.0);
    rounds(TMeasuredWay::ScanLines, 4.0, 4.0);
    rounds(TMeasuredWay::RawFloor, 3.8, 3.8);
    run.SamePicture[IndexOf(TMeasuredWay::ScanLines)] = false;
    run.Pixels[IndexOf(TMeasuredWay::ScanLines)] = TPixelAgreement{30000, 12, 10};
    return run;
}

// Scan Lines over three lengths in four rounds of two processes, a thousand lines a batch at
// 50 ns a call and 20 ns a pixel in this build: the other build's batches take 10 % longer
// at every length.
inline TPairedSweepRun PairedSweepOf()
{
    TPairedSweepRun run;
    run.Plan = TMeasurementPlan{"", 4, 0, {TMeasuredWay::ScanLines}};
    run.BaseProgram = "../old/varnel";
    run.ThisVersion = "abc1234";
    run.BaseVersion = "abc1234-dirty.5e5e5e5";
    run.Protocol = 1;
    run.Processes = 2;
    run.Schedule.Processes = 2;
    run.Schedule.PlannedProcesses = 2;
    run.Lengths = {1, 8, 64};
    std::vector<std::vector<TPairedBatch>>& batches = run.Batches[IndexOf(TMeasuredWay::ScanLines)];
    for (int length : run.Lengths) {
        run.LinesPerBatch[IndexOf(TMeasuredWay::ScanLines)].push_back(1000);
        batches.emplace_back();
        for (int round = 0; round < 4; ++round) {
            const std::int64_t ns = 1000 * (50 + 20 * length) + 10 * round;
            batches.back().push_back(TPairedBatch{round / 2, round, ns, ns + ns / 10,
                                                  round % 2 == 0 ? TBuildSide::This : TBuildSide::Base});
        }
    }
    return run;
}

} // namespace varnel::testing
