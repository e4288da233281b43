#include "app/ComparisonBase.h"

#include "platform/InputFile.h"

#include <chrono>

namespace varnel {

namespace {

// A base holds at most what a run writes: MostRuns rounds of every way (a sweep's batches at ten
// lengths), under 4 MB, and its command line, which the system keeps below a few MB even
// escaped. Anything larger is no base, and is not read.
constexpr std::size_t MostBaseBytes = std::size_t{32} << 20;
// A base read from a FIFO or a pipe (--compare <(...)) must end within this.
constexpr std::chrono::seconds MostBaseWait{10};

} // namespace

std::variant<TMeasurement, TSweep, TUnreadable> ReadComparisonBase(const std::string& file, bool sweep)
{
    std::string bytes;
    if (const std::optional<std::string> failure = ReadInputFile(file, {MostBaseBytes, MostBaseWait}, "base", bytes))
        return TUnreadable{*failure};
    std::variant<TMeasurement, TSweep, TUnreadable> read = ReadResults(bytes);
    const bool baseIsSweep = std::holds_alternative<TSweep>(read);
    if (!std::holds_alternative<TUnreadable>(read) && baseIsSweep != sweep)
        return TUnreadable{std::string("it is ") + (baseIsSweep ? "a sweep" : "a measured run") + ", this run " +
                           (sweep ? "a sweep" : "a measured run")};
    return read;
}

} // namespace varnel
