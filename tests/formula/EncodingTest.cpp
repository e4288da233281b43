#include "formula/Encoding.h"
#include "runtime/RunTimeError.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

std::string Codes(std::initializer_list<TSymbolCode> codes)
{
    return std::string(codes.begin(), codes.end());
}

struct EncodingCase {
    std::string Formula;
    std::string Encoded;
};

// A formula's bytes as a test's name can hold them: printable ASCII as it is, every other byte
// (the symbol codes, Windows-1250 letters, controls) as \xHH.
std::string Shown(std::string_view bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string shown;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f)
            shown += c;
        else
            shown += {'\\', 'x', Digits[byte >> 4], Digits[byte & 0xf]};
    }
    return shown.empty() ? std::string("(empty)") : shown;
}

void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << Shown(c.Formula);
}

class EncodeFormulaTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(EncodeFormulaTest, EncodesAsTheRulesSay)
{
    EXPECT_EQ(EncodeFormula(GetParam().Formula), GetParam().Encoded) << "formula: " << GetParam().Formula;
}

INSTANTIATE_TEST_SUITE_P(Rules, EncodeFormulaTest, ::testing::Values(
    EncodingCase{"-4*exp(-x^2-y^2)", Codes({scNeg, '4', '*', scExp, '(', scNeg, 'X', '^', '2', '-', 'Y', '^', '2', ')'})},
    // Case does not matter, and the second letter of SIN is never looked at.
    EncodingCase{"sin(x)", Codes({scSin, '(', 'X', ')'})},
    EncodingCase{"SIN(X)", Codes({scSin, '(', 'X', ')'})},
    EncodingCase{"Sin(X)", Codes({scSin, '(', 'X', ')'})},
    EncodingCase{"sxn(x)", Codes({scSin, '(', 'X', ')'})},
    EncodingCase{"cos(y)", Codes({scCos, '(', 'Y', ')'})},
    EncodingCase{"tan(x)", Codes({scTan, '(', 'X', ')'})},
    EncodingCase{"ln(x)", Codes({scLn, '(', 'X', ')'})},
    EncodingCase{"sqr(x)", Codes({scSqr, '(', 'X', ')'})},
    EncodingCase{"sqrt(x)", Codes({scSqrt, '(', 'X', ')'})},
    EncodingCase{"fa(3)", Codes({scFact, '(', '3', ')'})},
    // Only the F is read of a factorial's name; the rest is read as it stands.
    EncodingCase{"factorial(3)", Codes({scFact, 'C', 'T', 'O', 'R', 'I', scAbs, '3', ')'})},
    // The fourth character of an A decides between the arc functions and ABS.
    EncodingCase{"abs(x)", Codes({scAbs, '(', 'X', ')'})},
    EncodingCase{"abssin(x)", Codes({scArcSin, '(', 'X', ')'})},
    EncodingCase{"arcsin(x)", Codes({scArcSin, '(', 'X', ')'})},
    EncodingCase{"arccos(x)", Codes({scArcCos, '(', 'X', ')'})},
    EncodingCase{"arctan(x)", Codes({scArcTan, '(', 'X', ')'})},
    // E takes the two characters after it, wherever it stands.
    EncodingCase{"1e5", Codes({'1', scExp})},
    EncodingCase{"pi*x", Codes({'P', '*', 'X'})},
    // A text that ends inside a name.
    EncodingCase{"a", Codes({scAbs})},
    EncodingCase{"c", "C"},
    EncodingCase{"s", "S"},
    EncodingCase{"t", "T"},
    EncodingCase{"e", Codes({scExp})},
    EncodingCase{"x+co", Codes({'X', '+', scCos})},
    // Signs: unary only at the start or right after '('.
    EncodingCase{"+x", "X"},
    EncodingCase{"(+x)", "(X)"},
    EncodingCase{"-x", Codes({scNeg, 'X'})},
    EncodingCase{"( -x)", "( -X)"},
    EncodingCase{"2*-x", "2*-X"},
    EncodingCase{"x-+y", "X-+Y"},
    EncodingCase{"", ""},
    // Letters without a rule, accented letters and other bytes pass through unchanged.
    EncodingCase{"b,d=$%", "B,D=$%"},
    EncodingCase{"x\xe8" "y", "X\xe8Y"},
    EncodingCase{"\xc8", "\xc8"},
    EncodingCase{"n+r+z", "N+R+Z"}));

TEST(EncodeFormula, NeverGrows)
{
    const std::string formula = "arcsin(x)+1.5e2*abs(-y)";
    EXPECT_LE(EncodeFormula(formula).size(), formula.size());
}

struct SymbolCase {
    std::string Encoded;
    std::size_t Position;
    TSymbolCode Code;
    std::size_t Length;
    std::optional<double> Value;
};

void PrintTo(const SymbolCase& c, std::ostream* os)
{
    *os << Shown(c.Encoded) << " at " << c.Position;
}

class NextSymbolTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(NextSymbolTest, ReadsOneSymbol)
{
    const SymbolCase& c = GetParam();
    const std::optional<TSymbol> symbol = NextSymbol(c.Encoded, c.Position);
    ASSERT_TRUE(symbol.has_value()) << c.Encoded;
    EXPECT_EQ(symbol->Code, c.Code) << c.Encoded;
    EXPECT_EQ(symbol->Length, c.Length) << c.Encoded;
    EXPECT_EQ(symbol->Value, c.Value) << c.Encoded;
}

INSTANTIATE_TEST_SUITE_P(Symbols, NextSymbolTest, ::testing::Values(
    SymbolCase{"10.0", 1, scNumber, 4, 10.0},
    SymbolCase{".5*X", 1, scNumber, 2, 0.5},
    SymbolCase{"1.2.3", 1, scNumber, 5, 12.0},
    SymbolCase{"12.34.5*X", 1, scNumber, 7, 1234.0},
    SymbolCase{"1..2", 1, scNumber, 4, 1.0},
    SymbolCase{"..", 1, scNumber, 2, 0.0},
    SymbolCase{".", 1, scNumber, 1, 0.0},
    SymbolCase{"5.+X", 1, scNumber, 2, 5.0},
    SymbolCase{"2.50", 1, scNumber, 4, 2.5},
    SymbolCase{"0.1", 1, scNumber, 3, 0.1},
    SymbolCase{"X+12", 3, scNumber, 2, 12.0},
    SymbolCase{"X+12", 2, '+', 1, std::nullopt},
    // A '$' or '%' of the formula is its own code, without a value.
    SymbolCase{"$", 1, scNumber, 1, std::nullopt},
    SymbolCase{"%", 1, scEnd, 1, std::nullopt},
    SymbolCase{"\xca(X)", 1, scExp, 1, std::nullopt}));

TEST(NextSymbol, FindsNothingBeyondTheEnd)
{
    EXPECT_FALSE(NextSymbol("", 1).has_value());
    EXPECT_FALSE(NextSymbol("X+1", 4).has_value());
}

TEST(NextSymbol, LongNumbers)
{
    // Far below the double range is no error; beyond it is an overflow.
    EXPECT_EQ(NextSymbol("0." + std::string(400, '0') + "1", 1)->Value, 0.0);
    EXPECT_EQ(NextSymbol("0." + std::string(310, '0') + "1", 1)->Value, 1e-311);
    EXPECT_EQ(NextSymbol(std::string(300, '0') + "7", 1)->Value, 7.0);
    EXPECT_THROW(NextSymbol("1" + std::string(400, '0'), 1), FloatOverflowError);
}

} // namespace
} // namespace varnel
