#pragma once

#include "formula/PostfixProgram.h"

#include <cstdint>
#include <string>

namespace varnel {

// The values of the operand letters of a formula. Only VarX and VarY are ever set (by the
// surface sampling); the other six stay 0.0.
struct TFormulaVariables {
    double VarC = 0.0;
    double VarN = 0.0;
    double VarR = 0.0;
    double VarS = 0.0;
    double VarT = 0.0;
    double VarX = 0.0;
    double VarY = 0.0;
    double VarZ = 0.0;
};

// Values at or below this count as zero for the power, logarithm and tangent tests. It is
// held in extended precision: the double nearest 1e-50 lies above it.
inline constexpr long double ZeroThreshold = 1e-50L;

// Runs a postfix program on a stack of values and returns the value at the bottom of the
// stack. Each operation is computed in extended precision and rounded to double when its
// result is pushed.
//
// `errorText` is emptied on entry. When an operand lies outside the domain of an operation
// the run stops there, `errorText` holds the message and the result is 0.0.
//
// Throws RangeCheckError for a program that takes a value the stack does not hold, that
// ends with an empty stack or has no scEnd; FloatDivideByZeroError,
// FloatInvalidOperationError and FloatOverflowError for the floating-point faults (x/0,
// 0/0, a result beyond the double range, an exponent or factorial argument beyond the
// 32-bit range); IntegerOverflowError for a factorial of 13 or more. A code that no
// operation has is passed over.
double EvaluateFormula(const TPostfixProgram& program, const TFormulaVariables& variables,
                       std::string& errorText);

// Base to a whole power. Up to a magnitude of 64 by repeated multiplication, the product
// rounded to double after each step; beyond that by square-and-multiply, whose last bits
// may differ. A negative exponent takes the reciprocal at the end, so a zero base throws
// FloatDivideByZeroError; a product beyond the double range throws FloatOverflowError.
double IntPower(double base, std::int32_t exponent);

// n! in 32-bit integers: 1 for n < 2; throws IntegerOverflowError from 13 on.
std::int32_t Factorial(std::int32_t n);

} // namespace varnel
