#include "formula/Compiler.h"
#include "formula/Evaluator.h"
#include "formula/Messages.h"
#include "runtime/RunTimeError.h"

#include "ProgramText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace varnel {
namespace {

using testing::ParseProgramText;

TPostfixProgram Compiled(const std::string& formula)
{
    std::string errorText;
    TPostfixProgram program;
    CompileFormula(formula, errorText, program);
    EXPECT_EQ(errorText, "") << formula;
    return program;
}

double Evaluate(const std::string& formula, double x, double y, std::string& errorText)
{
    TFormulaVariables variables;
    variables.VarX = x;
    variables.VarY = y;
    return EvaluateFormula(Compiled(formula), variables, errorText);
}

struct ValueCase {
    std::string Formula;
    double X;
    double Y;
    double Expected;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << '"' << c.Formula << "\" at (" << c.X << ", " << c.Y << ')';
}

class ExactValue : public ::testing::TestWithParam<ValueCase> {};

// Results that are exactly determined: compared to the last bit.
TEST_P(ExactValue, IsTheDouble)
{
    std::string errorText = "old message";
    const double value = Evaluate(GetParam().Formula, GetParam().X, GetParam().Y, errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(value, GetParam().Expected);
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().Expected));
}

INSTANTIATE_TEST_SUITE_P(Values, ExactValue, ::testing::Values(
    ValueCase{"-4*exp(-x^2-y^2)", 0, 0, -4.0},
    ValueCase{"x+R", 1.5, 2, 1.5},
    ValueCase{"c+n+r+s+t+z", 1, 2, 0.0},
    ValueCase{"x-y-1", 10, 3, 6.0},
    ValueCase{"x/y/2", 12, 3, 2.0},
    ValueCase{"2^3^2", 0, 0, 64.0},
    ValueCase{"-x^2", 3, 0, -9.0},
    ValueCase{"(-2)^3", 0, 0, -8.0},
    ValueCase{"2^(-2)", 0, 0, 0.25},
    ValueCase{"0^2", 0, 0, 0.0},
    ValueCase{"x^0", 0, 0, 1.0},    // 0^0 is 1, as every x^0
    ValueCase{"x^y", 5, 1e-60, std::exp(1e-60 * std::log(5.0))}, // a tiny exponent is no special case
    ValueCase{"x^y", -7, 0, 1.0},
    ValueCase{"x^y", 2, 1023, 0x1p1023},
    ValueCase{"x^y", 2, -1023, 0x1p-1023},
    ValueCase{"x^y", 1e-200, 2, 0.0},    // underflow is silent
    ValueCase{"x^y", 1, 2147483647, 1.0},
    ValueCase{"x^y", -1, -2147483647, -1.0},
    ValueCase{"x^y", -1, -2147483648.0, 1.0},
    ValueCase{"x^y", 2, 2.5e-1 * 4, 2.0},
    ValueCase{"x*y", 1e-200, 1e-200, 0.0},
    ValueCase{"sqrt(x)", 0, 0, 0.0},
    ValueCase{"sqrt(x)", 6.25, 0, 2.5},
    ValueCase{"sqr(x)", -3, 0, 9.0},
    ValueCase{"abs(x)", -2.5, 0, 2.5},
    ValueCase{"arcsin(x)", 1, 0, 1.5707963267948966},
    ValueCase{"arcsin(x)", -1, 0, -1.5707963267948966},
    ValueCase{"arccos(x)", 1, 0, 0.0},
    ValueCase{"arccos(x)", -1, 0, 3.141592653589793},
    ValueCase{"fa(x)", 0, 0, 1.0},
    ValueCase{"fa(x)", -0.0, 0, 1.0},
    ValueCase{"fa(x)", 1, 0, 1.0},
    ValueCase{"fa(x)", 5, 0, 120.0},
    ValueCase{"fa(x)", 12, 0, 479001600.0},
    ValueCase{"-x", 0, 0, -0.0},
    ValueCase{"pi", 0, 0, 3.141592653589793},
    ValueCase{"ln(y)", 0, 2e-50, std::log(2e-50)},
    // The double nearest 1e-50 lies above the threshold.
    ValueCase{"ln(y)", 0, 1e-50, std::log(1e-50)},
    ValueCase{"x^y", 1e-50, 0.5, 1e-25}));

class NearValue : public ::testing::TestWithParam<ValueCase> {};

// Results of the transcendental functions: within a few units in the last place.
TEST_P(NearValue, IsCloseToTheTrueValue)
{
    std::string errorText;
    const double value = Evaluate(GetParam().Formula, GetParam().X, GetParam().Y, errorText);
    EXPECT_EQ(errorText, "");
    EXPECT_DOUBLE_EQ(value, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Values, NearValue, ::testing::Values(
    ValueCase{"-4*exp(-x^2-y^2)", 1, 0, -1.4715177646857693},
    ValueCase{"-4*exp(-x^2-y^2)", -2.5, -2.5, -1.4906612688314684e-05},
    ValueCase{"2^0.5", 0, 0, 1.4142135623730951},
    ValueCase{"3^2.5", 0, 0, 15.588457268119896},  // 2.5 is not whole: the logarithm path
    ValueCase{"sin(x)^2+cos(x)^2", 0.7, 0, 1.0},
    ValueCase{"tan(x)", 0.5, 0, 0.54630248984379051},
    ValueCase{"tan(x)", 1.5707963267948966, 0, 1.633123935319537e16},
    ValueCase{"arctan(x)", 1, 0, 0.78539816339744831},
    ValueCase{"arcsin(x)", 0.5, 0, 0.52359877559829882},
    ValueCase{"arccos(x)", 0.5, 0, 1.0471975511965979},
    ValueCase{"arccos(x)", -0.5, 0, 2.0943951023931957},
    ValueCase{"ln(x)", 10, 0, 2.3025850929940459},
    ValueCase{"exp(x)", 709, 0, 8.2184074615549724e+307}));

struct MessageCase {
    std::string Formula;
    double X;
    double Y;
    std::string Message; // the text itself, not the program's constant for it
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << '"' << c.Formula << "\" at (" << c.X << ", " << c.Y << ')';
}

class DomainMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DomainMessage, StopsWithTheMessage)
{
    std::string errorText;
    const double value = Evaluate(GetParam().Formula, GetParam().X, GetParam().Y, errorText);
    EXPECT_EQ(errorText, GetParam().Message);
    EXPECT_EQ(value, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Messages, DomainMessage, ::testing::Values(
    MessageCase{"0^0.5", 0, 0, "Záporný základ reálné mocniny"},
    MessageCase{"(-8)^(1/3)", 0, 0, "Záporný základ reálné mocniny"},
    MessageCase{"x^y", 9.9e-51, 0.5, "Záporný základ reálné mocniny"},
    MessageCase{"x^y", 0, 1e-60, "Záporný základ reálné mocniny"},
    MessageCase{"ln(x)", 0, 0, "Záporný argument logaritmu"},
    MessageCase{"ln(x)", -1, 0, "Záporný argument logaritmu"},
    MessageCase{"ln(x)", 1e-60, 0, "Záporný argument logaritmu"},
    MessageCase{"sqrt(x)", -1e-300, 0, "Záporný argument odmocniny"},
    MessageCase{"arcsin(x)", 1.5, 0, "Nepřípustný argument arcsin"},
    MessageCase{"arcsin(x)", -1.0000000000000002, 0, "Nepřípustný argument arcsin"},
    MessageCase{"arccos(x)", -1.5, 0, "Nepřípustný argument arccos"},
    MessageCase{"fa(x)", -1, 0, "Nepřípustný argument faktoriálu"},
    MessageCase{"fa(x)", 2.5, 0, "Nepřípustný argument faktoriálu"},
    // After a message no later item runs: no division by zero here.
    MessageCase{"sqrt(-1)+1/0", 0, 0, "Záporný argument odmocniny"}));

TEST(EvaluateFormula, TangentIsDefinedAtEveryDoubleNearItsPoles)
{
    // No double lies close enough to an odd multiple of pi/2 for the cosine to reach the
    // threshold, so the tangent's message cannot be provoked from a formula.
    std::string errorText;
    for (double pole : {1.5707963267948966, -1.5707963267948966, 4.71238898038469, 1e22}) {
        for (double x = pole, step = 0; step < 4; ++step, x = std::nextafter(x, 1e300)) {
            Evaluate("tan(x)", x, 0, errorText);
            EXPECT_EQ(errorText, "") << x;
        }
    }
    // Its message, which no formula reaches, is still the right text.
    EXPECT_EQ(MsgUndefinedTangent, "Nedefinovaný tangens");
}

TEST(EvaluateFormula, ResultIsTheBottomValue)
{
    std::string errorText;
    const TFormulaVariables variables;
    EXPECT_EQ(EvaluateFormula(ParseProgramText("2 3"), variables, errorText), 2.0);
    EXPECT_EQ(EvaluateFormula(ParseProgramText("2 3 4 +"), variables, errorText), 2.0);
    // A code that no operation has is passed over.
    EXPECT_EQ(EvaluateFormula(ParseProgramText("2 ( 3 +"), variables, errorText), 5.0);
}

struct ErrorCase {
    std::string Program;
    double X;
    double Y;
    std::string Error;
};

void PrintTo(const ErrorCase& c, std::ostream* os)
{
    *os << '"' << c.Program << "\" at (" << c.X << ", " << c.Y << ')';
}

class RunTimeErrorCase : public ::testing::TestWithParam<ErrorCase> {};

// The run-time errors leave the evaluator with ErrorText empty.
TEST_P(RunTimeErrorCase, LeavesTheEvaluatorWithNoMessage)
{
    const ErrorCase& c = GetParam();
    std::string errorText = "old message";
    TFormulaVariables variables;
    variables.VarX = c.X;
    variables.VarY = c.Y;
    try {
        EvaluateFormula(ParseProgramText(c.Program), variables, errorText);
        ADD_FAILURE() << "no error";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.what(), c.Error);
    }
    EXPECT_EQ(errorText, "");
}

std::string ProgramWithoutEnd()
{
    std::string program;
    for (int k = 0; k < 128; ++k)
        program += "X NEG ";
    return program;
}

INSTANTIATE_TEST_SUITE_P(Programs, RunTimeErrorCase, ::testing::Values(
    // The stack: scEnd on an empty stack, an operation without its values, no scEnd in 256 items.
    ErrorCase{"", 0, 0, "Range check error"},
    ErrorCase{"NEG", 0, 0, "Range check error"},
    ErrorCase{"2 +", 0, 0, "Range check error"},
    ErrorCase{"+", 0, 0, "Range check error"},
    ErrorCase{ProgramWithoutEnd(), 0, 0, "Range check error"},
    // Division by zero, also 0^(-1) and 0.5^-2147483648, which underflows to 0 first.
    ErrorCase{"1 X /", 0, 0, "Floating point division by zero"},
    ErrorCase{"X -1 ^", 0, 0, "Floating point division by zero"},
    ErrorCase{"X Y ^", 0.5, -2147483648.0, "Floating point division by zero"},
    // 0/0, and exponents or factorial arguments beyond 32 bits (before the factorial's test).
    ErrorCase{"X Y /", 0, 0, "Invalid floating point operation"},
    ErrorCase{"X Y ^", 2, 2147483648.0, "Invalid floating point operation"},
    ErrorCase{"X Y ^", 0, -2147483648.6, "Invalid floating point operation"},
    ErrorCase{"X FACT", -3e9, 0, "Invalid floating point operation"},
    // Results beyond the double range; 2^1074 overflows before its reciprocal is taken.
    ErrorCase{"X EXP", 710, 0, "Floating point overflow"},
    ErrorCase{"X Y *", 1e200, 1e200, "Floating point overflow"},
    ErrorCase{"X Y +", 1.7e308, 1.7e308, "Floating point overflow"},
    ErrorCase{"X Y -", -1.7e308, 1.7e308, "Floating point overflow"},
    ErrorCase{"X Y /", 1e300, 1e-300, "Floating point overflow"},
    ErrorCase{"X SQR", 1e155, 0, "Floating point overflow"},
    ErrorCase{"X Y ^", 2, 1024, "Floating point overflow"},
    ErrorCase{"X Y ^", 2, -1074, "Floating point overflow"},
    ErrorCase{"X Y ^", 1.5, 2147483647, "Floating point overflow"},
    ErrorCase{"X Y ^", 10, 400.5, "Floating point overflow"},
    // The factorial overflows 32 bits from 13 on.
    ErrorCase{"X FACT", 13, 0, "Integer overflow"},
    ErrorCase{"X FACT", 2147483647, 0, "Integer overflow"}));

TEST(Factorial, ThirtyTwoBitsUpTo12)
{
    EXPECT_THROW(Factorial(1000000000), IntegerOverflowError);
    EXPECT_EQ(Factorial(-5), 1);
    EXPECT_EQ(Factorial(12), 479001600);
}

TEST(IntPower, RepeatedMultiplicationAndSquaringAgree)
{
    // Below the switch to square-and-multiply and above it, exact powers of two and of
    // three stay exact.
    for (int n : {0, 1, 2, 63, 64, 65, 100, 600, 1023}) {
        EXPECT_EQ(IntPower(2.0, n), std::ldexp(1.0, n)) << n;
        EXPECT_EQ(IntPower(-2.0, n), (n % 2 ? -1 : 1) * std::ldexp(1.0, n)) << n;
        EXPECT_EQ(IntPower(2.0, -n), std::ldexp(1.0, -n)) << n;
    }
    EXPECT_EQ(IntPower(3.0, 33), 5559060566555523.0);
    EXPECT_EQ(IntPower(3.0, 70), std::pow(3.0, 70));
    EXPECT_EQ(IntPower(0.0, 0), 1.0);
    EXPECT_EQ(IntPower(0.0, 5), 0.0);
    EXPECT_EQ(IntPower(-1.0, std::numeric_limits<std::int32_t>::min()), 1.0);
    EXPECT_EQ(IntPower(0.5, 1074), 0x1p-1074);
    EXPECT_EQ(IntPower(0.5, 1075), 0.0);
    EXPECT_THROW(IntPower(0.0, -1), FloatDivideByZeroError);
    EXPECT_THROW(IntPower(0.0, std::numeric_limits<std::int32_t>::min()), FloatDivideByZeroError);
    EXPECT_THROW(IntPower(-1.5, 2000), FloatOverflowError);
}

// Where the two ways give different last bits: up to 64 the product of repeated
// multiplication, each step rounded to double, and beyond 64 that of square-and-multiply.
TEST(IntPower, SwitchesToSquaringAbove64)
{
    EXPECT_EQ(IntPower(1.1, 35), 0x1.c1a394d205770p+4);
    EXPECT_EQ(IntPower(1.1, 50), 0x1.d5903bbcbf5ccp+6);
    EXPECT_EQ(IntPower(1.1, 63), 0x1.9543db1e47a9ap+8);
    EXPECT_EQ(IntPower(1.1, 64), 0x1.bdcaa43ae86ddp+8);
    EXPECT_EQ(IntPower(1.1, 65), 0x1.ea5ee7da66126p+8);
    EXPECT_EQ(IntPower(1.1, 70), 0x1.8adf9c47c8910p+9);
    EXPECT_EQ(IntPower(1.1, 100), 0x1.aea4e6126bb8cp+13);
}

TEST(IntPower, LargeExponentsStayAccurateAndFast)
{
    // Each of these would take up to 2^31 multiplications one by one.
    EXPECT_NEAR(IntPower(1.0000001, 100000), 1.0100501665850403, 1e-10);
    EXPECT_NEAR(IntPower(0.999, -1000), 2.719642216442853, 1e-12);
    EXPECT_NEAR(IntPower(1.0 - 1e-10, 2147483647), 0.806744405668776, 1e-7);
    EXPECT_EQ(IntPower(0.9, 2147483647), 0.0);
    EXPECT_EQ(IntPower(-0.9, -7), 1.0 / IntPower(-0.9, 7));
}

} // namespace
} // namespace varnel
