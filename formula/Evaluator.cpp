/*
 * Runs a compiled postfix formula in one pass: numbers and variable values go onto a stack, and
 * operators and functions replace their operands there with the result. Two failure paths run side
 * by side. A domain error travels back as an Outcome whose message EvaluateFormula copies to the
 * caller, while arithmetic and index faults are thrown by the checked helpers and pass straight
 * through. The stack is local to each evaluation, so calls share no state.
 */
#include "formula/Evaluator.h"

#include "formula/Messages.h"
#include "runtime/Checked.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

namespace varnel {

namespace {

// Kept in extended precision so that arccos subtracts before its single rounding to double.
constexpr long double HalfPiExtended = 1.57079632679489661923132169163975144L;
constexpr std::uint32_t LargestRepeatedMultiplication = 64;

// The result of one operation: a value, or the message of a domain error.
struct Outcome {
    // An empty Message means success. The view does not own its text, so it must refer to storage
    // that outlives the run, as the message constants do.
    double Value = 0.0;
    std::string_view Message;
};

Outcome Fail(std::string_view message)
{
    return {0.0, message};
}

// The dispatch in EvaluateFormula hands each operation only the codes it lists; reaching
// this is a fault of the program, not of the formula.
[[noreturn]] void NoOperationFor(TSymbolCode code)
{
    throw std::logic_error("the evaluator has no operation for symbol code " + std::to_string(code));
}

double VariableValue(TSymbolCode letter, const TFormulaVariables& v)
{
    switch (letter) {
    case 'C': return v.VarC;
    case 'N': return v.VarN;
    case 'R': return v.VarR;
    case 'S': return v.VarS;
    case 'T': return v.VarT;
    case 'X': return v.VarX;
    case 'Y': return v.VarY;
    case 'Z': return v.VarZ;
    default: NoOperationFor(letter);
    }
}

double Multiply(double a, double b)
{
    return CheckedDouble(static_cast<long double>(a) * b);
}

// A to the power B: a whole exponent by IntPower (any base), otherwise e^(B ln A) for a
// positive base only.
Outcome Power(double base, double exponent)
{
    // A fractional exponent rounds to a different number and so fails the comparison below: (-8)^3
    // goes to IntPower and gives -512, while (-8)^0.5 goes on to the base test and ends in the
    // message.
    const std::int32_t whole = RoundToInt32(exponent);
    if (whole == exponent)
        return {IntPower(base, whole), {}};
    if (base <= ZeroThreshold)
        return Fail(MsgNegativePowerBase);
    return {CheckedDouble(std::exp(exponent * std::log(static_cast<long double>(base)))), {}};
}

Outcome Binary(TSymbolCode code, double a, double b)
{
    // Widening one operand is enough to make each operation below run in extended precision.
    const long double left = a;
    switch (code) {
    case '+': return {CheckedDouble(left + b), {}};
    case '-': return {CheckedDouble(left - b), {}};
    case '*': return {CheckedDouble(left * b), {}};
    case '/': return {CheckedDouble(CheckedDivide(left, b)), {}};
    case '^': return Power(a, b);
    default: NoOperationFor(code);
    }
}

// arctan(v / sqrt(1 - v^2)) for |v| < 1.
long double ArcSinInside(long double v)
{
    // At |v| = 1 the root is 0, so callers must answer both ends themselves before calling this.
    return std::atan(v / std::sqrt(1.0L - v * v));
}

Outcome Function(TSymbolCode code, double value)
{
    const long double v = value;
    switch (code) {
    case scNeg: return {-value, {}};
    case scSin: return {CheckedDouble(std::sin(v)), {}};
    case scCos: return {CheckedDouble(std::cos(v)), {}};
    case scExp: return {CheckedDouble(std::exp(v)), {}};
    case scLn:
        if (v <= ZeroThreshold)
            return Fail(MsgNegativeLogArgument);
        return {CheckedDouble(std::log(v)), {}};
    case scArcTan: return {CheckedDouble(std::atan(v)), {}};
    case scTan: {
        const long double cosine = std::cos(v);
        if (std::fabs(cosine) <= ZeroThreshold)
            return Fail(MsgUndefinedTangent);
        return {CheckedDouble(std::sin(v) / cosine), {}};
    }
    case scSqr: return {CheckedDouble(v * v), {}};
    case scSqrt:
        // Compared with plain zero, not ZeroThreshold: the root of 0 is valid, but even a tiny
        // negative value is refused.
        if (v < 0)
            return Fail(MsgNegativeSqrtArgument);
        return {CheckedDouble(std::sqrt(v)), {}};
    case scAbs: return {std::fabs(value), {}};
    case scArcSin:
        if (v == -1) return {-1.5707963267948966, {}};
        if (v == 1) return {1.5707963267948966, {}};
        if (std::fabs(v) > 1)
            return Fail(MsgBadArcSinArgument);
        return {CheckedDouble(ArcSinInside(v)), {}};
    case scArcCos:
        if (v == -1) return {3.141592653589793, {}};
        if (v == 1) return {0.0, {}};
        if (std::fabs(v) > 1)
            return Fail(MsgBadArcCosArgument);
        // arccos v = pi/2 - arcsin v; for v = 0.5 that is 1.5708 - 0.5236 = 1.0472.
        return {CheckedDouble(HalfPiExtended - ArcSinInside(v)), {}};
    case scFact: {
        const std::int32_t whole = RoundToInt32(v);
        // The sign needs its own test because Factorial returns 1 for a negative argument. A
        // fraction such as 2.5 is caught by differing from its rounded value.
        if (whole != value || value < 0)
            return Fail(MsgBadFactorialArgument);
        return {static_cast<double>(Factorial(whole)), {}};
    }
    default: NoOperationFor(code);
    }
}

// The evaluator's stack of values, every access checked against its 256 entries.
class ValueStack {
public:
    void Push(double value)
    {
        // The index moves first and is checked before the write, so a 257th value throws instead
        // of landing outside the array.
        top_ = CheckedAdd(top_, 1);
        values_[Index(top_)] = value;
    }

    double Pop()
    {
        const double value = values_[Index(top_)];
        top_ = CheckedSub(top_, 1);
        return value;
    }

    double& Top() { return values_[Index(top_)]; }

    // The bottom value: the result of a program, whatever lies above it.
    double Bottom()
    {
        // Only ever lowers the index. An empty stack keeps -1 and fails the check below instead of
        // returning a stale 0.0.
        if (top_ > 0)
            top_ = 0;
        return values_[Index(top_)];
    }

private:
    static std::size_t Index(std::int32_t i)
    {
        return static_cast<std::size_t>(CheckedIndex<std::int32_t>(i, 0, Size - 1));
    }

    static constexpr std::int32_t Size = 256;
    std::array<double, Size> values_{};
    // Index of the top value; -1 means empty.
    std::int32_t top_ = -1;
};

} // namespace

double IntPower(double base, std::int32_t exponent)
{
    // Negating in unsigned arithmetic keeps the lowest 32-bit exponent valid: its magnitude,
    // 2147483648, does not fit in a signed integer.
    std::uint32_t magnitude =
        exponent < 0 ? 0u - static_cast<std::uint32_t>(exponent) : static_cast<std::uint32_t>(exponent);
    double product = 1.0;
    if (magnitude <= LargestRepeatedMultiplication) {
        for (std::uint32_t k = 0; k < magnitude; ++k)
            product = Multiply(product, base);
    } else {
        // Squares are taken only while bits remain, so none exceeds the final product.
        double square = base;
        // Each pass consumes the lowest bit while square runs through base^1, base^2, base^4 and
        // so on. For 65, binary 1000001, product takes base on the first pass and base^64 on the
        // seventh.
        for (;;) {
            if (magnitude & 1u)
                product = Multiply(product, square);
            magnitude >>= 1;
            if (magnitude == 0)
                break;
            square = Multiply(square, square);
        }
    }
    if (exponent < 0)
        return CheckedDouble(CheckedDivide(1.0L, product));
    return product;
}

std::int32_t Factorial(std::int32_t n)
{
    // Iterative, so that a huge argument fails at 13 instead of exhausting the call stack;
    // the products are the same as n * (n - 1)! builds them.
    std::int32_t result = 1;
    // 12! = 479001600 still fits in 32 bits; 13! = 6227020800 does not, so CheckedMul throws at k
    // = 13.
    for (std::int32_t k = 2; k <= n; ++k)
        result = CheckedMul(k, result);
    return result;
}

double EvaluateFormula(const TPostfixProgram& program, const TFormulaVariables& variables,
                       std::string& errorText)
{
    // Done before anything can throw, so a run that ends in an exception leaves no old message
    // behind.
    errorText.clear();
    ValueStack stack;
    // The loop has no end condition of its own: it stops at scEnd, at a domain error or by an
    // exception, and a program without scEnd fails the index check at item 256.
    for (std::int32_t itemIndex = 0;; itemIndex = CheckedAdd(itemIndex, 1)) {
        const TPostfixItem& item = program[static_cast<std::size_t>(
            CheckedIndex<std::int32_t>(itemIndex, 0, PostfixProgramSize - 1))];
        const TSymbolCode code = item.Code;
        // Fresh for every item, so one that computes nothing reaches the message test with an
        // empty message.
        Outcome outcome;
        if (code == scEnd) {
            return stack.Bottom();
        } else if (code == scNumber) {
            stack.Push(item.Value);
        } else if (IsOperandLetter(code)) {
            stack.Push(VariableValue(code, variables));
        } else if (IsBinaryOperator(code)) {
            // The right operand was pushed last and comes off first. For 7 3 -, right is 3 and
            // left refers to the slot holding 7, which the result 4 then overwrites, leaving the
            // stack one value shorter.
            const double right = stack.Pop();
            double& left = stack.Top();
            outcome = Binary(code, left, right);
            left = outcome.Value;
        } else if (IsFunctionCode(code)) {
            // A function takes one value and gives one, so it works in place and the stack depth
            // stays the same.
            double& top = stack.Top();
            outcome = Function(code, top);
            top = outcome.Value;
        }
        if (!outcome.Message.empty()) {
            errorText = outcome.Message;
            return 0.0;
        }
    }
}

} // namespace varnel
