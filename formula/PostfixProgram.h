#pragma once

#include "formula/Symbols.h"

#include <array>
#include <cstddef>

namespace varnel {

// One item of a compiled formula: a number (scNumber with its Value), an operand letter,
// a two-operand operator, unary minus or a function. Value is 0.0 for every item but a
// number.
struct TPostfixItem {
    TSymbolCode Code = scEnd;
    double Value = 0.0;

    friend bool operator==(const TPostfixItem&, const TPostfixItem&) = default;
};

inline constexpr std::size_t PostfixProgramSize = 256;

// A compiled formula in postfix order, a plain value: it runs from index 0 up to the first
// scEnd, and every entry behind the last item is (scEnd, 0.0), so it holds at most 255
// items. A default-constructed program is empty.
using TPostfixProgram = std::array<TPostfixItem, PostfixProgramSize>;

} // namespace varnel
