#pragma once

// The last stop of an exception: whatever reaches the top of the program ends it with one
// "error: " line that says why and the status 1, after the clean-up that a signal gets (the
// private run-time directory and a half-written temporary file removed), instead of an abort
// that leaves them behind.

#include <cstdio>
#include <exception>
#include <new>

namespace varnel {

// Removes the leftovers as a signal would, writes "error: <reason>" to `err` with plain stdio
// and no allocation (after std::bad_alloc there may be no memory for a stream's), and gives 1.
int EndedByException(std::FILE* err, const char* reason);

// Runs `run` and returns its status; an exception that leaves it is written to `err` as
// "error: <reason>" ("error: out of memory" for std::bad_alloc) and gives 1.
template <typename Run>
int GuardedRun(Run&& run, std::FILE* err)
{
    try {
        return run();
    } catch (const std::bad_alloc&) {
        return EndedByException(err, "out of memory");
    } catch (const std::exception& failure) {
        return EndedByException(err, failure.what());
    } catch (...) {
        return EndedByException(err, "the run ended on an error that says nothing of itself");
    }
}

} // namespace varnel
