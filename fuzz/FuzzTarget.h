#pragma once

// What every fuzz target shares: the libFuzzer entry point and the way a broken promise
// is reported.

#include "formula/Messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Runs one input. Returns 0; an input that breaks a promise of the code under test aborts
// the process, so that libFuzzer keeps it as a crash and the replay fails on it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace varnel::fuzz {

// Aborts with `what` when `condition` does not hold. Not an assert: it must stay active in
// Release builds, where the replay tests run.
inline void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "Broken promise: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// The formula text of an input: its bytes as they stand, zeros included.
inline std::string_view FormulaText(const std::uint8_t* data, std::size_t size)
{
    return size == 0 ? std::string_view() : std::string_view(reinterpret_cast<const char*>(data), size);
}

// The messages that an evaluation may end with.
inline bool IsDomainMessage(std::string_view text)
{
    return text == MsgNegativePowerBase || text == MsgNegativeLogArgument || text == MsgUndefinedTangent ||
           text == MsgNegativeSqrtArgument || text == MsgBadArcSinArgument || text == MsgBadArcCosArgument ||
           text == MsgBadFactorialArgument;
}

// Every message that the user may be shown about a formula.
inline bool IsFormulaMessage(std::string_view text)
{
    return text == MsgBadExpression || IsDomainMessage(text);
}

} // namespace varnel::fuzz
