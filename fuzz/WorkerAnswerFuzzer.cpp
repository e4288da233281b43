// Fuzzes the reading of what a worker of another build answers (app/WorkerAnswers.h and the
// protocol's pieces, app/WorkerProtocol.h): the other build may be any program, so any line must
// be read as a well-formed answer or refused, and a number of an answer believed only within the
// bounds that the lead promises the statistics. An input is one line, as the lead reads one: its
// bytes up to the first line break.

#include "FuzzTarget.h"

#include "app/WorkerAnswers.h"
#include "app/WorkerProtocol.h"

#include <algorithm>
#include <string_view>

namespace {

using namespace varnel;

// The size of a picture of one pass, as a worker's "pixels" answer packs it.
constexpr std::size_t PicturePixels = 600 * 550;

bool Shown(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

bool InBounds(std::int64_t number)
{
    return number >= 0 && number <= LargestWholeNs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view line(reinterpret_cast<const char*>(data), size);
    line = line.substr(0, line.find('\n'));
    const std::vector<std::string> words = WordsOf(line);
    fuzz::Require(!words.empty(), "a line of no words");
    if (const auto greeting = GreetingOf(words))
        fuzz::Require(Shown(Quoted(greeting->Version)) && Shown(Quoted(greeting->Protocol)), "a greeting quoted raw");
    if (const auto ready = ReadyOf(words))
        fuzz::Require(InBounds(ready->Edges) && InBounds(ready->Pixels) && InBounds(ready->FullEdges),
                      "a pass read beyond 2^53");
    if (const auto timed = TimedOf(words)) {
        fuzz::Require(timed->WallNs > 0 && timed->CpuNs > 0 && InBounds(timed->WallNs) && InBounds(timed->CpuNs),
                      "a time read that no clock gives");
        fuzz::Require(IsWorkerChecksum(timed->Checksum), "a checksum read that is not 16 hex digits");
    }
    if (const auto batch = BatchOf(words))
        fuzz::Require(*batch > 0 && InBounds(*batch), "a batch time read that no clock gives");
    if (const auto failed = FailedOf(words))
        fuzz::Require(Shown(*failed), "a worker's failure shown raw");
    fuzz::Require(Shown(Quoted(line)) && Quoted(line).size() <= 4 * 80 + 3, "a line quoted raw or at length");
    if (words.size() == 2 && words[0] == "pixels")
        if (const auto mask = MaskOfPackedHex(words[1], PicturePixels))
            fuzz::Require(mask->size() == PicturePixels, "a picture read of another size");
    return 0;
}
