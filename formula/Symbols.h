#pragma once

// The one-byte symbol codes of an encoded formula and of a postfix program. Operators,
// parentheses, digits, the point and the operand letters stand for themselves; the named
// codes below stand for numbers, the end of a program and the functions.

#include <cstdint>

namespace varnel {

using TSymbolCode = std::uint8_t;

inline constexpr TSymbolCode scNumber = '$';
inline constexpr TSymbolCode scEnd = '%';

// The functions form one contiguous block, unary minus first. A byte of the formula text
// that falls in this block is read as that function.
inline constexpr TSymbolCode scNeg = 0xC7;
inline constexpr TSymbolCode scSin = 0xC8;
inline constexpr TSymbolCode scCos = 0xC9;
inline constexpr TSymbolCode scExp = 0xCA;
inline constexpr TSymbolCode scLn = 0xCB;
inline constexpr TSymbolCode scArcTan = 0xCC;
inline constexpr TSymbolCode scTan = 0xCD;
inline constexpr TSymbolCode scSqr = 0xCE;
inline constexpr TSymbolCode scSqrt = 0xCF;
inline constexpr TSymbolCode scAbs = 0xD0;
inline constexpr TSymbolCode scArcSin = 0xD1;
inline constexpr TSymbolCode scArcCos = 0xD2;
inline constexpr TSymbolCode scFact = 0xD3;

// Unary minus and every function. Listed one by one, so that a new code is a function only
// once it is added here.
constexpr bool IsFunctionCode(TSymbolCode code)
{
    switch (code) {
    case scNeg: case scSin: case scCos: case scExp: case scLn: case scArcTan: case scTan:
    case scSqr: case scSqrt: case scAbs: case scArcSin: case scArcCos: case scFact:
        return true;
    default:
        return false;
    }
}

constexpr bool IsBinaryOperator(TSymbolCode code)
{
    return code == '+' || code == '-' || code == '*' || code == '/' || code == '^';
}

// The letters that stand for an operand variable: C, N, R, S, T, X, Y and Z.
constexpr bool IsOperandLetter(TSymbolCode code)
{
    switch (code) {
    case 'C': case 'N': case 'R': case 'S': case 'T': case 'X': case 'Y': case 'Z':
        return true;
    default:
        return false;
    }
}

} // namespace varnel
