#pragma once

// What a worker that has loaded a drawer of the user's keeps watch for: a drawer that crashes,
// hangs or calls exit says so on the worker's standard output, as the answer to the command
// that it was drawing for ("failed mine: crashed with signal 11 (SIGSEGV) in draw, pass 3 of
// 10"), and the worker ends. The worker's other answers are whole lines written and flushed
// one at a time, so such a line never falls into the middle of one.

#include <chrono>
#include <string>

namespace varnel {

// How long one call of a drawer may take before it counts as hung: one pass over all the lines
// of a click takes Scan Lines about a millisecond.
inline constexpr std::chrono::seconds LongestDrawerCall{5};

// Starts the watch over the drawer of `key`, for the rest of the process's life; a second call
// changes only the key.
void WatchLoadedDrawer(const std::string& key);

} // namespace varnel
