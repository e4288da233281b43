/*
 * Reads the answer lines of a worker, already split into words, into typed values. Each reader
 * checks the first word, the number of words where it is fixed, and the fields before it builds a
 * result; a mismatch gives an empty optional, so a caller can try another reader on the same
 * words. Counts and times share one strict number parser, and times must also be above zero.
 */
#include "app/WorkerAnswers.h"

#include "app/WorkerProtocol.h"

#include "runtime/VisibleText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace varnel {

std::optional<std::int64_t> WorkerNumberOf(std::string_view word)
{
    std::int64_t value = 0;
    // from_chars alone would take a leading minus; the digits-only test refuses "-5" as well as an
    // empty word.
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Digits too many for 64 bits come back as an error; a smaller value passes up to and
    // including the limit.
    if (error != std::errc() || end != word.data() + word.size() || value > LargestWholeNs)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> WorkerTimeOf(std::string_view word)
{
    const std::optional<std::int64_t> value = WorkerNumberOf(word);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

bool IsWorkerChecksum(std::string_view word)
{
    // isxdigit is undefined for a negative char, hence the cast. Letters of either case pass.
    return word.size() == 16 &&
           std::all_of(word.begin(), word.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::optional<TWorkerGreeting> GreetingOf(const std::vector<std::string>& words)
{
    if (words.size() != 3 || words[0] != GreetingWord)
        return std::nullopt;
    return TWorkerGreeting{words[1], words[2]};
}

std::optional<TWorkerReady> ReadyOf(const std::vector<std::string>& words)
{
    if (words.empty() || words.front() != ReadyWord)
        return std::nullopt;
    // "ready" alone is a valid answer without a pass, told apart from the long form, which sets
    // the first member to true. Two or three words are refused.
    if (words.size() == 1)
        return TWorkerReady{};
    if (words.size() != 4)
        return std::nullopt;
    const std::optional<std::int64_t> edges = WorkerNumberOf(words[1]);
    const std::optional<std::int64_t> pixels = WorkerNumberOf(words[2]);
    const std::optional<std::int64_t> full = WorkerNumberOf(words[3]);
    if (!edges || !pixels || !full)
        return std::nullopt;
    return TWorkerReady{true, *edges, *pixels, *full};
}

std::optional<TWorkerTimed> TimedOf(const std::vector<std::string>& words)
{
    if (words.size() != 4 || words[0] != TimedWord || !IsWorkerChecksum(words[3]))
        return std::nullopt;
    const std::optional<std::int64_t> wall = WorkerTimeOf(words[1]);
    const std::optional<std::int64_t> cpu = WorkerTimeOf(words[2]);
    if (!wall || !cpu)
        return std::nullopt;
    return TWorkerTimed{*wall, *cpu, words[3]};
}

std::optional<std::int64_t> BatchOf(const std::vector<std::string>& words)
{
    if (words.size() != 2 || words[0] != BatchWord)
        return std::nullopt;
    return WorkerTimeOf(words[1]);
}

std::optional<std::string> FailedOf(const std::vector<std::string>& words)
{
    if (words.empty() || words.front() != FailedWord)
        return std::nullopt;
    std::string rest;
    // Puts the text back together with single blanks. "failed" with no text still returns a value,
    // so it isn't mistaken for another answer.
    for (std::size_t k = 1; k < words.size(); ++k)
        rest += (k > 1 ? " " : "") + words[k];
    return VisibleText(rest);
}

std::string Quoted(std::string_view said)
{
    constexpr std::size_t MostShown = 80;
    // The cut comes before the text is made visible, so the limit counts bytes as received: 81
    // bytes show the first 80 and "...".
    const std::string visible = VisibleText(said.substr(0, MostShown));
    return said.size() > MostShown ? visible + "..." : visible;
}

} // namespace varnel
