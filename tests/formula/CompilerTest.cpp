#include "formula/Compiler.h"
#include "formula/Messages.h"
#include "runtime/RunTimeError.h"

#include "ProgramText.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

using testing::ParseProgramText;
using testing::ProgramToText;

struct CompileCase {
    std::string Formula;
    std::string Program; // in the notation of ProgramText.h
};

void PrintTo(const CompileCase& c, std::ostream* os)
{
    *os << '"' << c.Formula << '"';
}

class CompileValidFormula : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileValidFormula, YieldsTheProgramItemByItem)
{
    std::string errorText = "stale";
    TPostfixProgram program;
    program.fill({'X', 1.0}); // every entry must be overwritten
    CompileFormula(GetParam().Formula, errorText, program);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(ProgramToText(program), ProgramToText(ParseProgramText(GetParam().Program)));
    EXPECT_TRUE(program == ParseProgramText(GetParam().Program)) << "entries behind the program differ";
}

INSTANTIATE_TEST_SUITE_P(Precedence, CompileValidFormula, ::testing::Values(
    CompileCase{"-4*exp(-x^2-y^2)", "4 NEG X 2 ^ NEG Y 2 ^ - EXP *"},
    CompileCase{"x-y-z", "X Y - Z -"},
    CompileCase{"x/y/2", "X Y / 2 /"},
    CompileCase{"2^3^2", "2 3 ^ 2 ^"},
    CompileCase{"x+y*2", "X Y 2 * +"},
    CompileCase{"x*y+2", "X Y * 2 +"},
    CompileCase{"x-y*z^2", "X Y Z 2 ^ * -"},
    CompileCase{"(x+y)*2", "X Y + 2 *"},
    CompileCase{"-x^2", "X 2 ^ NEG"},
    CompileCase{"-(x+y)^2", "X Y + 2 ^ NEG"},
    CompileCase{"-x*y", "X NEG Y *"},
    CompileCase{"-x+y", "X NEG Y +"},
    CompileCase{"cos(x)*sin(y)", "X COS Y SIN *"},
    CompileCase{"pi*x", "3.141592653589793 X *"},
    CompileCase{"(x)", "X"},
    CompileCase{"x + y", "X Y +"},
    CompileCase{"x+R", "X R +"},
    // A function applies to the parenthesised argument right after it.
    CompileCase{"sin(x)^2", "X SIN 2 ^"},
    CompileCase{"-sin(x)", "X SIN NEG"},
    CompileCase{"x^sin(y)", "X Y SIN ^"},
    CompileCase{"sin(cos(x))", "X COS SIN"},
    CompileCase{"exp(-x)*2", "X NEG EXP 2 *"},
    // Without parentheses a function takes everything up to the next +, -, * or /.
    CompileCase{"sin x^2", "X 2 ^ SIN"},
    CompileCase{"sin x*2", "X SIN 2 *"},
    CompileCase{"-sin x", "X SIN NEG"},
    CompileCase{"sqrt(abs(x))+ln(y)", "X ABS SQRT Y LN +"},
    CompileCase{"arcsin(x)-arccos(y)+arctan(x)", "X ASIN Y ACOS - X ATAN +"},
    CompileCase{"fa(3)", "3 FACT"},
    CompileCase{"sqr(x)*tan(y)", "X SQR Y TAN *"},
    // Numbers run on behind their last digit or point.
    CompileCase{"10.0", "10"},
    CompileCase{".5*x", "0.5 X *"},
    CompileCase{"2.50*x", "2.5 X *"},
    CompileCase{"5.", "5"},
    CompileCase{"+x", "X"},
    CompileCase{"(+x)", "X"}));

TEST(CompileFormula, LongestProgramAndDeepestStack)
{
    std::string errorText;
    TPostfixProgram program;

    // 128 operands and 127 operators: 255 items.
    std::string formula = "x";
    for (int k = 0; k < 127; ++k)
        formula += "+x";
    CompileFormula(formula, errorText, program);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(program[254].Code, '+');
    EXPECT_EQ(program[255].Code, scEnd);

    // One more item has no room.
    program.fill({'Z', 3.0});
    errorText = "untouched";
    EXPECT_THROW(CompileFormula(formula + "+x", errorText, program), RangeCheckError);
    EXPECT_EQ(errorText, "untouched");
    EXPECT_EQ(program[0], (TPostfixItem{'Z', 3.0}));

    // 255 pending operators fit on the stack; the 256th overflows its count.
    CompileFormula(std::string(254, '(') + "x" + std::string(254, ')'), errorText, program);
    EXPECT_EQ(errorText, "");
    EXPECT_EQ(ProgramToText(program), "X");
    CompileFormula(std::string(255, '(') + "x" + std::string(255, ')'), errorText, program);
    EXPECT_EQ(ProgramToText(program), "X");
    EXPECT_THROW(CompileFormula(std::string(256, '(') + "x" + std::string(256, ')'), errorText, program),
                 IntegerOverflowError);
}

class CompileRejectedFormula : public ::testing::TestWithParam<CompileCase> {};

// The formula is rejected, and the program holds what the conversion emitted.
TEST_P(CompileRejectedFormula, SaysChybnyVyraz)
{
    std::string errorText;
    TPostfixProgram program;
    program.fill({'X', 1.0});
    CompileFormula(GetParam().Formula, errorText, program);
    EXPECT_EQ(errorText, "Chybny vyraz");
    EXPECT_TRUE(program == ParseProgramText(GetParam().Program)) << "program: " << ProgramToText(program);
}

INSTANTIATE_TEST_SUITE_P(Faults, CompileRejectedFormula, ::testing::Values(
    // Unbalanced parentheses.
    CompileCase{"sin(x", "X"},
    CompileCase{"x)", "X"},
    CompileCase{"(x+y))*2", "X Y + 2 *"},
    CompileCase{"x+(y", "X Y"},
    // Operators without their operands.
    CompileCase{"2*-x", "2 * X -"},
    CompileCase{"2^-x", "2 ^ X -"},
    CompileCase{"+", ""},
    CompileCase{"x+", "X +"},
    CompileCase{"*x", "X *"},
    CompileCase{"--x", "NEG X -"},
    CompileCase{"sin", "SIN"},
    CompileCase{"-", "NEG"},
    // Operands with no operator between them.
    CompileCase{"2x", "2 X"},
    CompileCase{"1e5+x", "1 X EXP"},
    CompileCase{"x y", "X Y"},
    CompileCase{"(x)(y)", "X Y"},
    // No operand at all.
    CompileCase{"", ""},
    CompileCase{"   ", ""},
    CompileCase{"()", ""},
    // Numbers with more than one point.
    CompileCase{"1.2.3*x", "12 X *"},
    CompileCase{"1..2", "1"},
    // Symbols with no meaning are passed over.
    CompileCase{"x,y", "X Y"},
    CompileCase{"x=1", "X 1"},
    CompileCase{"$", ""},
    CompileCase{"x%", "X"},
    CompileCase{"b", ""},
    CompileCase{"x+w", "X +"},
    CompileCase{"x\x1a", "X"},
    CompileCase{"x\xe8", "X"}));

} // namespace
} // namespace varnel
