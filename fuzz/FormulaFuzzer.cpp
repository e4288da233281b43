// Any bytes as the formula text, through each step of the formula engine on its own: the
// encoder, the symbol reader over the whole encoded text, the compiler and the evaluator.
// Each must end in a value, a message or a RunTimeError; any other exception escapes and
// ends the process.

#include "FuzzTarget.h"

#include "formula/Compiler.h"
#include "formula/Encoding.h"
#include "formula/Evaluator.h"
#include "formula/Messages.h"
#include "formula/PostfixProgram.h"
#include "formula/Symbols.h"
#include "runtime/RunTimeError.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::fuzz {
namespace {

bool IsNumberChar(char c)
{
    return c == '.' || (c >= '0' && c <= '9');
}

// Reads the encoded text symbol by symbol, as the compiler does, and checks that the
// symbols tile it exactly.
void ReadAllSymbols(std::string_view encoded)
{
    std::size_t position = 1;
    try {
        while (const std::optional<TSymbol> symbol = NextSymbol(encoded, position)) {
            Require(symbol->Length >= 1, "a symbol occupies at least one character");
            Require(symbol->Length <= encoded.size() - (position - 1), "a symbol ends inside the text");
            const char first = encoded[position - 1];
            if (IsNumberChar(first)) {
                Require(symbol->Code == scNumber && symbol->Value.has_value(), "a number has its value");
                Require(std::isfinite(*symbol->Value) && *symbol->Value >= 0.0, "a number is finite and not negative");
                for (std::size_t k = 0; k < symbol->Length; ++k)
                    Require(IsNumberChar(encoded[position - 1 + k]), "a number holds only digits and points");
            } else {
                Require(symbol->Length == 1, "a symbol other than a number is one character");
                Require(symbol->Code == static_cast<TSymbolCode>(first), "a symbol is its own code");
                Require(!symbol->Value.has_value(), "only a number has a value");
            }
            position += symbol->Length;
        }
        Require(position == encoded.size() + 1, "the symbols cover the whole text");
    } catch (const FloatOverflowError&) {
        // A number beyond the double range.
    }
}

bool IsProgramItemCode(TSymbolCode code)
{
    return code == scNumber || IsOperandLetter(code) || IsBinaryOperator(code) || IsFunctionCode(code);
}

// The shape of every program: items up to the first scEnd, nothing but (scEnd, 0.0) behind.
void CheckProgramShape(const TPostfixProgram& program)
{
    std::size_t end = 0;
    while (end < program.size() && program[end].Code != scEnd) {
        const TPostfixItem& item = program[end];
        Require(IsProgramItemCode(item.Code), "a program item has a known code");
        if (item.Code == scNumber)
            Require(std::isfinite(item.Value), "a number item is finite");
        else
            Require(item.Value == 0.0, "only a number item has a value");
        ++end;
    }
    Require(end < PostfixProgramSize, "the program ends with scEnd within 256 entries");
    for (std::size_t k = end; k < program.size(); ++k)
        Require(program[k] == TPostfixItem{}, "every entry behind the program is (scEnd, 0.0)");
}

// Where the formula is evaluated: the corners of the sampled grid, its centre, the sample
// nearest the centre (a running sum that misses zero) and a few points in between.
constexpr struct {
    double X;
    double Y;
} EvaluationPoints[] = {
    {0.0, 0.0},           {-2.5, -2.5},         {2.5, -2.5},   {-2.5, 2.5},
    {2.5, 2.5},           {-8.326672684688674e-17, -8.326672684688674e-17},
    {1.0, -1.0},          {0.5, 0.08333333333333325},         {-1.5, 2.0},
};

void EvaluateEverywhere(const TPostfixProgram& program, bool wellFormed)
{
    for (const auto& point : EvaluationPoints) {
        TFormulaVariables variables;
        variables.VarX = point.X;
        variables.VarY = point.Y;
        std::string errorText = "stale";
        try {
            const double value = EvaluateFormula(program, variables, errorText);
            Require(errorText.empty() || IsDomainMessage(errorText), "the evaluator reports only domain messages");
            Require(errorText.empty() || value == 0.0, "a domain message comes with the value 0");
            Require(std::isfinite(value), "a value is finite");
        } catch (const RangeCheckError&) {
            // The compiler counts the values on the stack: a program that it accepted
            // never takes one that is not there.
            Require(!wellFormed, "an accepted program runs without a range check error");
            Require(errorText.empty(), "a run-time error leaves no message");
        } catch (const RunTimeError&) {
            Require(errorText.empty(), "a run-time error leaves no message");
        }
    }
}

} // namespace
} // namespace varnel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace varnel;
    using namespace varnel::fuzz;

    const std::string_view formula = FormulaText(data, size);

    const std::string encoded = EncodeFormula(formula);
    Require(encoded.size() <= formula.size(), "the encoded text is never longer than the formula");
    ReadAllSymbols(encoded);

    // Filled with something that a compilation never writes, so that a partial write shows.
    const TPostfixItem sentinel{'Z', 3.0};
    TPostfixProgram program;
    program.fill(sentinel);
    std::string errorText = "untouched";
    try {
        CompileFormula(formula, errorText, program);
    } catch (const RunTimeError&) {
        Require(errorText == "untouched", "a compilation that throws writes no message");
        for (const TPostfixItem& item : program)
            Require(item == sentinel, "a compilation that throws writes no program");
        return 0;
    }
    Require(errorText.empty() || errorText == MsgBadExpression, "the compiler reports only Chybny vyraz");
    CheckProgramShape(program);

    // The program depends on the formula alone, not on what the output held before.
    TPostfixProgram again;
    std::string againText = "stale";
    CompileFormula(formula, againText, again);
    Require(again == program && againText == errorText, "compiling twice gives the same result");

    // The evaluator must cope with any program, also one the compiler refused.
    EvaluateEverywhere(program, errorText.empty());
    return 0;
}
