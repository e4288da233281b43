#pragma once

// What the program's exit status says, in one place: every part of the program that ends a run
// names one of these.

namespace varnel {

enum class TExitStatus {
    // The run did all it was asked and said no "error:".
    Success = 0,
    // Something failed on the way and was said in an "error:" line: a formula's message, a
    // run-time error, a library or a worker that failed, a file that could not be written.
    Failure = 1,
    // The run did not start: a usage error, a base that cannot be compared, another build that
    // cannot be measured.
    Refused = 2,
    // With --fail-on, a run that did all it was asked says by these what its answer was, so that
    // a CI job or `git bisect run` can act on it: a way slower (or faster) as --fail-on asks;
    // else a way not yet told apart, for a longer budget to decide; else a way that the busy
    // machine kept from being told apart, for a quieter machine. Success: none of these.
    Slower = 3,
    Faster = 4,
    Undecided = 5,
    Busy = 6,
};

constexpr int ExitCode(TExitStatus status)
{
    return static_cast<int>(status);
}

} // namespace varnel
