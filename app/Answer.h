#pragma once

// The answer of a run that compares two builds or a base with this run, as its exit status
// gives it with --fail-on: which ways came out slower or faster, and which were not told apart.

#include "app/ExitStatus.h"
#include "findings/Ways.h"
#include "stats/Change.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// What --fail-on asks to fail on: a way slower, a way faster, or either ("different"), at the ways
// whose keys follow a colon ("slower:scan,fast", a drawer's key among them), or at every way the
// run compares where none do. Keys, not ways: a drawer's way is made only once it is loaded.
struct TFailOn {
    bool Slower = false;
    bool Faster = false;
    std::vector<std::string> Keys;
};

// The --fail-on of `text` ("slower", "faster:scan", "different:canvas,mine"); nothing where it is
// none: another word, an empty or repeated key. Whether each key is a way of the run is the
// caller's to check.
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
