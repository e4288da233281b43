#pragma once

// The last stop of an exception: whatever reaches the top of the program ends it with one
// "error: " line that says why and the status 1, after the clean-up that a signal gets (the
// private run-time directory and a half-written temporary file removed), instead of an abort
// that leaves them behind.

#include <cstdio>
#include <functional>

namespace varnel {

// Runs `run` and returns its status; an exception that leaves it is written to `err` as
// "error: <reason>" ("error: out of memory" for std::bad_alloc) and gives 1.
int GuardedRun(const std::function<int()>& run, std::FILE* err);

} // namespace varnel
