#pragma once

// This machine's calibration for runs against another build: made by `--bench --calibrate`,
// used by `--bench --against` (findings/Calibration.h).

#include "app/CommandLine.h"
#include "app/Console.h"
#include "findings/Calibration.h"

#include <ostream>

namespace varnel {

// `--calibrate`: this build against a byte copy of itself (in TMPDIR, removed however the run
// ends) in runs of a tenth of the budget each (at least 5 s, at least two runs), every way timed
// to the end of each run; each way's run offset and how many runs would have called it, printed
// to `out` and kept in this machine's file. Returns the exit status: Refused where this build
// cannot be measured, Failure where a worker failed or the file could not be written.
int CalibrateRun(const TCommandLine& command, std::ostream& out, std::ostream& err, bool errIsTerminal);

// The calibration of this machine that a run against another build uses: the one kept for it,
// where its file is whole and names this machine; a file that cannot be trusted is warned of
// and left unused.
TCalibrationUse MachineCalibration(TConsole& console);

} // namespace varnel
