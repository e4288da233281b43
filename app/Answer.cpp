/*
 * Turns the text of a failure condition into flags and keys, then reduces a run's verdicts to one
 * exit status under that condition. The parser hands back nothing on bad text, so the status code
 * works on a condition with at least one direction set and no empty or repeated key.
 */
#include "app/Answer.h"

#include <algorithm>

namespace varnel {

std::optional<TFailOn> FailOnOf(std::string_view text)
{
    const std::size_t colon = text.find(':');
    // Without a colon, `colon` is npos and the word is the whole text.
    const std::string_view word = text.substr(0, colon);
    TFailOn failOn;
    failOn.Slower = word == "slower" || word == "different";
    failOn.Faster = word == "faster" || word == "different";
    if (!failOn.Slower && !failOn.Faster)
        return std::nullopt;
    if (colon == std::string_view::npos)
        return failOn;
    std::string_view keys = text.substr(colon + 1);
    // "slower:scan,fast" yields "scan", then "fast", where no comma is left and the loop returns.
    // "slower:" and a trailing comma both end in an empty key, which is refused.
    while (true) {
        const std::size_t comma = keys.find(',');
        const std::string key(keys.substr(0, comma));
        if (key.empty() || std::find(failOn.Keys.begin(), failOn.Keys.end(), key) != failOn.Keys.end())
            return std::nullopt;
        failOn.Keys.push_back(key);
        if (comma == std::string_view::npos)
            return failOn;
        keys.remove_prefix(comma + 1);
    }
}

TExitStatus StatusOfAnswer(const std::vector<TWayVerdict>& answer, const TFailOn& failOn)
{
    const auto watched = [&failOn](const TWayVerdict& each) {
        return failOn.Keys.empty() ||
               std::find(failOn.Keys.begin(), failOn.Keys.end(), WayKey(each.Way)) != failOn.Keys.end();
    };
    const auto any = [&](TVerdict verdict) {
        return std::any_of(answer.begin(), answer.end(),
                           [&](const TWayVerdict& each) { return watched(each) && each.Verdict == verdict; });
    };
    if (failOn.Slower && any(TVerdict::Slower))
        return TExitStatus::Slower;
    if (failOn.Faster && any(TVerdict::Faster))
        return TExitStatus::Faster;
    // Reached whichever direction is asked for: a clear verdict on one watched way outranks doubt
    // about another.
    if (any(TVerdict::Inconclusive))
        return TExitStatus::Busy;
    // A way named that the answer does not hold (a base that did not time it) was not told
    // apart either.
    const bool unanswered = std::any_of(failOn.Keys.begin(), failOn.Keys.end(), [&answer](const std::string& key) {
        return std::none_of(answer.begin(), answer.end(), [&key](const TWayVerdict& each) { return WayKey(each.Way) == key; });
    });
    if (unanswered || any(TVerdict::Undecided))
        return TExitStatus::Undecided;
    return TExitStatus::Success;
}

} // namespace varnel
