#pragma once

// What a run says of this machine's calibration: the line of a report against another build,
// and the report of `--calibrate` itself.

#include "findings/Calibration.h"

#include <string>
#include <vector>

namespace varnel {

// The line that a report against another build prints of the calibration it used at `ways` (those
// of the run), or how to make one where there is none; empty where the run did not look for one.
std::string CalibrationLine(const TCalibrationUse& calibration, const std::vector<TMeasuredWay>& ways);

// What `--calibrate` found: the machine, the runs, each way's offset and how many runs called it
// different, and where it was kept.
std::string FormatCalibrationReport(const TCalibration& calibration, double secondsPerRun, const std::string& path);

} // namespace varnel
