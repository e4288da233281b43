#pragma once

// The formula library: the small language in which the user types the surface z = f(x, y).
// No Qt and no I/O; texts are Windows-1250 bytes.
//
// Compile once, evaluate many times. CompileFormula turns the text into a TPostfixProgram,
// a flat array of 256 items that is copied as a plain value; EvaluateFormula runs it at one
// point on a fixed stack and allocates nothing, so the sampling calls it at every grid node:
//
//     std::string message;
//     TPostfixProgram program;
//     CompileFormula(text, message, program);
//     TFormulaVariables at;
//     at.VarX = x;
//     at.VarY = y;
//     const double z = message.empty() ? EvaluateFormula(program, at, message) : 0.0;
//
// Two kinds of failure, kept apart on purpose:
//   - A message (Messages.h) is about the user's formula: "Chybny vyraz" from the compiler,
//     a domain error such as "Záporný argument logaritmu" from the evaluator. It comes back
//     through the errorText argument; the caller shows it to the user and goes on.
//   - A RunTimeError (runtime/RunTimeError.h) is a fault that the checked arithmetic caught:
//     an overflow, a division by zero, an index out of range. It is thrown, and ends the
//     button's work at the one place that catches it.
//
// To add a function:
//   1. Symbols.h: its code, next in the function block, and a case in IsFunctionCode.
//   2. Encoding.cpp: the rule that folds its name into the code (the first letter chooses
//      the rule; mind the names that already start with that letter).
//   3. Evaluator.cpp: its case in Function(), and its message in Messages.h if it has a
//      domain.
//   4. tests/formula/: rows in the encoding, compiler and value (or message) tables.
//   5. fuzz/formula.dict: its name, so that the fuzzers try it.
//   6. docs/formula-language.md: the list of functions.

#include "formula/Compiler.h"
#include "formula/Evaluator.h"
#include "formula/Messages.h"
#include "formula/PostfixProgram.h"
