#pragma once

// A readable notation for postfix programs in tests: items separated by blanks, numbers
// as decimals, letters and operators as themselves, functions by name ("NEG", "SIN", ...).
// "4 NEG X 2 ^ *" is the program 4, scNeg, X, 2, '^', '*'.

#include "formula/PostfixProgram.h"

#include <string>
#include <string_view>

namespace varnel::testing {

TPostfixProgram ParseProgramText(std::string_view text);
std::string ProgramToText(const TPostfixProgram& program);

} // namespace varnel::testing
