#pragma once

// The store of a history (tools/history) read back: its index, index.json, names the range's
// first commit, the ways timed, and each later commit with the JSON of its run against the
// first commit and of its run against its parent. Every figure of a history is such a paired
// run's, so that a machine that drifts over the hours of a history draws no line.

#include "results/ResultsJson.h"

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace varnel {

// The index's own schema, apart from that of the runs' files.
inline constexpr int HistorySchema = 1;

// One commit of the range after the first: what became of it, and what its runs said.
struct THistoryCommit {
    enum class TState { Timed, Unbuilt, Failed };
    std::string Commit;
    std::string Subject;
    TState State = TState::Timed;
    // Where it was timed: against the range's first commit, and against its parent (the same
    // run where its parent is the first commit; none where the parent did not build).
    std::optional<TPairedChanges> AgainstFirst;
    std::optional<TPairedChanges> AgainstParent;
};

struct THistory {
    std::string FirstCommit;
    std::string FirstSubject;
    std::vector<TMeasuredWay> Ways;
    // In the order of the range, oldest first.
    std::vector<THistoryCommit> Commits;
};

// Reads an index's bytes, and each run it names through `readRun`, which is given the file's
// name as the index writes it (relative to the store) and gives its bytes, or nothing where it
// cannot be read. Refused with the reason: no JSON object of the history's schema; a first
// commit, a way or a commit that is none; a timed commit whose run against the first commit is
// missing or unreadable, or does not hold a way of the history's.
std::variant<THistory, TUnreadable> ReadHistory(std::string_view bytes,
                                                const std::function<std::optional<std::string>(const std::string&)>& readRun);

// A way's change in a run, where the run holds the way.
const TPairedWayChange* ChangeOf(const TPairedChanges& changes, TMeasuredWay way);

} // namespace varnel
