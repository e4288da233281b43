#pragma once

// A change of the source, told from a change of where its code lies. One binary is one sample
// of the layouts that the same source can take (where the linker puts each function, how loops
// and jumps are aligned), and two binaries of one source can time a few per cent apart. So a
// change is timed over several layouts of each side, layout i of this side against layout i of
// the base, each pair in a paired run of its own (stats/Paired.h reads it, its processes
// inside), and the layout pairs are the unit of the interval: a change holds across layouts
// where the pairs' changes, each one draw of two independent layouts, say so together. How far
// layout alone moves a change between two builds of one source is said beside it.

#include "stats/Change.h"

#include <vector>

namespace varnel {

struct TLayoutsChange {
    // Over the layout pairs: the mean of their log changes as a change in per cent, with the
    // 95 % t-interval over the pairs (one degree of freedom fewer than pairs), its verdict read
    // against the margin: faster or slower only where the change holds across layouts.
    TChange Across;
    // About 95 % of the changes between two layouts of one source lie within ± this, in per cent:
    // what layout alone does to one comparison of two binaries.
    double LayoutSpreadPercent = 0.0;
    int Layouts = 0;
    // The pairs whose own run read faster, and slower: what a single binary of each side would
    // have said.
    int FasterAlone = 0;
    int SlowerAlone = 0;
};

// The changes of `pairs`, each one layout pair's own; the layout spread from `sameSource`, the
// changes of two layouts of one source against each other (the base's layouts, say), or from
// the pairs themselves where it is empty: a change that does not depend on the layout moves
// every pair alike, and what is left of their spread is the layouts'. Needs at least two pairs,
// and no sameSource or at least two of it, every change finite and above -100 %; throws
// std::invalid_argument otherwise.
TLayoutsChange ChangeOverLayouts(const std::vector<TChange>& pairs, const std::vector<double>& sameSourcePercent,
                                 double marginPercent);

// The spread of changes between layouts: ± t · s · sqrt(1 + 1/n) in per cent (exp of it, less
// 1), s the standard deviation of their logs, n their count, t Student's 97.5 % point with
// n - 1 degrees of freedom: where one more such change would lie, 95 % of the time. Needs at
// least two changes, finite and above -100 %; throws std::invalid_argument otherwise.
double LayoutSpreadPercent(const std::vector<double>& changesPercent);

} // namespace varnel
