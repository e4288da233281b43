#pragma once

// What one machine adds to a comparison beyond what a run's own processes show: an offset that
// all the processes of one run share, of another size and sign in the next run. No interval
// built from one run's processes can see it; unchanged runs, timed one after another, show it as
// a spread of their changes beyond their own standard errors, and a later run's interval is
// widened by it.

#include "stats/Change.h"

#include <vector>

namespace varnel {

// One unchanged run's change of a figure, as a log ratio, with its standard error.
struct TRunFigure {
    double Log = 0.0;
    double StandardError = 0.0;
};

// The standard deviation of the runs' offsets, as a log ratio, beyond what their standard
// errors hold: DerSimonian and Laird's moment estimate sqrt(max(0, (Q - (k - 1)) / (S1 - S2 /
// S1))), Q Cochran's sum of w (y - ybar)^2 with w = 1 / se^2, S1 and S2 the sums of w and w^2.
// 0 where the runs scatter no more than their errors say. Needs at least two runs, each of a
// finite figure and a standard error above 0; throws std::invalid_argument otherwise.
double RunOffsetSpread(const std::vector<TRunFigure>& runs);

// `change`, read at a look of boundary `boundary` (on the normal scale), with its interval
// widened by a run offset of spread `offsetLog`: the half-width h (as a log ratio) becomes
// sqrt(h^2 + (boundary * offset)^2), and the verdict is read again against the change's margin.
// A change without an interval (undecided for one round or process, or unbounded) stays as it
// is.
TChange WidenedByRunOffset(const TChange& change, double offsetLog, double boundary);

} // namespace varnel
