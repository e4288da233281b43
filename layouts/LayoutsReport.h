#pragma once

// The text of a comparison over layouts: a line for each way and the speed ratio, then what each
// layout pair said alone. It formats the figures of layouts/LayoutsComparison.h and computes
// none of its own.
//
//   this: 8d8b91c-dirty.20e8a24 in layouts 7 to 12; the base: 8d8b91c in layouts 1 to 6; by wall time
//   layout alone: the spread of the pairs' changes, where 95 % of two layouts of one source lie
//   Scan Lines: faster in 2 of 6 layouts alone, slower in 1, but +0.2 % (-1.1 .. +1.5) undecided
//     across 6 layouts: no change beyond what layout alone does (±2.4 %)
//   ...
//   layout 7 against 1: Canvas.Lines +0.1 % (-0.4 .. +0.6) undecided; Scan Lines -1.7 % (...) faster; ...

#include "layouts/LayoutsComparison.h"

#include <string>

namespace varnel {

// One way's line, after its name and ": ".
std::string OverLayoutsText(const TLayoutsChange& change);

std::string FormatOverLayouts(const TLayoutsComparison& comparison);

} // namespace varnel
