#pragma once

// The answer of a run that compares two builds or a base with this run, as its exit status
// gives it with --fail-on: which ways came out slower or faster, and which were not told apart.

#include "app/ExitStatus.h"
#include "measure/Ways.h"
#include "stats/Change.h"

#include <optional>
#include <string_view>
#include <vector>

namespace varnel {

// What --fail-on asks to fail on: a way slower, a way faster, or either ("different"), at the ways
// named after a colon ("slower:scan,fast"), or at every way the run compares where none are.
struct TFailOn {
    bool Slower = false;
    bool Faster = false;
    std::vector<TMeasuredWay> Ways;
};

// The --fail-on of `text` ("slower", "faster:scan", "different:canvas,agg"); nothing where it is
// none: another word, a key that is no way's, an empty or repeated key.
std::optional<TFailOn> FailOnOf(std::string_view text);

// One verdict of the answer: a way's change, or one of its figures (a sweep's cost per call and
// per pixel).
struct TWayVerdict {
    TMeasuredWay Way;
    TVerdict Verdict;
};

// The status of a run that did all it was asked, by its answer: Slower where a way that
// `failOn` watches is slower and it fails on slower, else Faster likewise; else Busy where
// such a way was inconclusive on a busy machine, else Undecided where one was undecided or a
// way named has no verdict at all; else Success.
TExitStatus StatusOfAnswer(const std::vector<TWayVerdict>& answer, const TFailOn& failOn);

} // namespace varnel
