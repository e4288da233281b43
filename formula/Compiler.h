#pragma once

#include "formula/PostfixProgram.h"

#include <string>
#include <string_view>

namespace varnel {

// Compiles a formula text (Windows-1250 bytes) into a postfix program by operator
// precedence with one operator stack.
//
// '+' and '-' bind weakest, then '*' and '/', then '^'; every operator groups from the
// left. A function or unary minus applies to what follows it: to the parenthesised
// argument right after it (sin(x)^2 is (sin x)^2), otherwise up to the next '+', '-', '*'
// or '/' (sin x^2 is sin(x^2), -x^2 is -(x^2)).
//
// On return `errorText` is "Chybny vyraz" when the formula is not one well-formed
// expression (unbalanced parentheses, an operator without its operands, operands without
// an operator between them, no operand at all, a number with two points, or a symbol that
// has no meaning), and empty otherwise. `program` is overwritten whole on every return,
// with what the conversion emitted, also when `errorText` is set.
//
// A formula that needs a 256th program item throws RangeCheckError, one that keeps 256
// operators pending at once throws IntegerOverflowError; neither output is written then.
void CompileFormula(std::string_view formulaText, std::string& errorText, TPostfixProgram& program);

} // namespace varnel
