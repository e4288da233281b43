#pragma once

// The pieces that more than one report writes, in one place: the reports of report/Report.h,
// each in a file of its own, and the Markdown of report/MarkdownReport.h say the same words.

#include "findings/Results.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel {

// The decimals that give `value` three significant digits; `value` to three significant digits,
// or whole where it has more before the point.
int DecimalsFor3Digits(double value);
std::string ThreeDigits(double value);

// A change in per cent with its sign and one decimal: "+7.7", "-0.4".
std::string Signed(double percent);


// The width of the column of the ways' names: 13, or wider where a name needs it (a loaded way's
// with a blank after it).
std::size_t NameWidthOf(const std::vector<TMeasuredWay>& ways);

// "Fast Lines drew with avx512", for each way whose code chose what to draw with as the
// program ran: its figures hold for that choice, which another machine may not make.
std::string VariantLines(const std::vector<TMeasuredWay>& ways, const std::array<TLibrary, WayCount>& libraries);

// A column of a text table: `text` with blanks before it (PadLeft) or after it (PadRight) up to
// `width` bytes, or as it is where it is as wide already.
std::string PadLeft(const std::string& text, std::size_t width);
std::string PadRight(std::string text, std::size_t width);

// The longest path of a base that the first line of a run against it names; a longer one is
// named there by its version, and by its path once, in the line after.
inline constexpr std::size_t LongestBasePathNamed = 40;

// How the first line names the base: its program's path, or "Varnel <version>" where the path
// is longer than LongestBasePathNamed and the base said its version; another version of a
// drawer (KEY=PATH) always by its path, which names the library.
std::string BaseNameOf(const TPairedRun& run);

// "this build is 3.0 % slower than ../old/varnel at Scan Lines (+2.1 .. +3.9 %), and the same at
// Canvas.Lines (within ±0.5 %); the same pixels", with its line break.
std::string Headline(const TPairedRun& run, const TPairedSummary& summary);

// The lines above the table of two builds: both versions, how long it ran in how many
// processes, what the times are, which way a change points, and the margin of "the same".
std::string PairedHeader(const std::string& thisVersion, const std::string& otherProgram, const std::string& otherVersion,
                         const TPairedSchedule& schedule, int runs, int processes, double seconds, std::string_view metric,
                         double marginPercent);

// The line under the headers that says what the columns of pairs, procs, base and this are.
extern const char* const PairedColumnsLine;

// The last column of a way's row: its change with its interval and verdict, when it was
// decided, a change of the machine's state, the change of its ratio to its reference, and its
// pixels.
std::string PairedChangeText(const TPairedRun& run, const TPairedWaySummary& of, TMeasuredWay way);

// "median", "vs floor", "ns/call", "ns/pixel vs Scan Lines": the label of a figure's change.
std::string FigureLabel(const TFigureChange& figure);

// "compared with before.json (Varnel 4d1cc24, 2026-12-15T16:31:13Z):", the first line of a
// comparison with a base.
std::string ComparisonTitle(const TComparison& comparison);

// "the base drew with avx2, this run with avx512": what a way's code chose in each run.
std::string VariantsText(const std::pair<std::string, std::string>& variants);

// The advice that ends a comparison with a base.
extern const char* const AcrossRunsAdvice;

} // namespace varnel
