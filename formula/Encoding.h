#pragma once

// Turns a formula text into the symbols that the compiler reads.
//
// Texts are byte strings in the Windows-1250 code page. Positions count from 1.

#include "formula/Symbols.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnel {

// Upper-cases the letters a-z, folds every function name into its one-byte code, turns a
// sign at the start or right after '(' into scNeg (minus) or nothing (plus), and passes
// every other character through. The first letter of a name chooses the rule; at most two
// further characters are looked at, so "sxn" is read as SIN and "1e5" as 1, EXP. Never
// fails, and the result is never longer than the text.
std::string EncodeFormula(std::string_view formulaText);

struct TSymbol {
    TSymbolCode Code = scEnd;
    // Characters of the encoded text that the symbol occupies; the reader moves on by this.
    std::size_t Length = 0;
    // Present for a number only. A '$' standing in the formula text has the code scNumber
    // but no value.
    std::optional<double> Value;
};

// Reads the symbol at `position` (from 1) of an encoded text; nothing when the position
// lies beyond the end. A run of digits and points is one number: with at most one point it
// has its decimal value; with more, its value is the whole number made of the digits before
// the second point ("1.2.3" is 12), and the run still ends at its last digit or point. A
// number beyond the double range throws FloatOverflowError.
std::optional<TSymbol> NextSymbol(std::string_view encoded, std::size_t position);

} // namespace varnel
