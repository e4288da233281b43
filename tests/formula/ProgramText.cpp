/*
 * Converts postfix programs to text and back through one constant table of function names, so both
 * directions agree on the spelling. Parsing turns each blank-separated token into one item, in
 * order; printing walks the items up to the end symbol.
 */
#include "ProgramText.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace varnel::testing {

namespace {

const std::map<std::string, TSymbolCode>& FunctionNames()
{
    static const std::map<std::string, TSymbolCode> names = {
        {"NEG", scNeg},   {"SIN", scSin},     {"COS", scCos},     {"EXP", scExp},  {"LN", scLn},
        {"ATAN", scArcTan}, {"TAN", scTan},   {"SQR", scSqr},     {"SQRT", scSqrt}, {"ABS", scAbs},
        {"ASIN", scArcSin}, {"ACOS", scArcCos}, {"FACT", scFact},
    };
    return names;
}

} // namespace

TPostfixProgram ParseProgramText(std::string_view text)
{
    TPostfixProgram program{};
    std::istringstream in{std::string(text)};
    std::size_t index = 0;
    for (std::string token; in >> token; ++index) {
        TPostfixItem item;
        // Names are tried first, then single non-digit characters, which are their own code. The
        // rest goes to std::stod, so "7" and "-5" become numbers and an unknown name such as "FOO"
        // throws.
        if (const auto name = FunctionNames().find(token); name != FunctionNames().end())
            item = {name->second, 0.0};
        else if (token.size() == 1 && !(token[0] >= '0' && token[0] <= '9'))
            item = {static_cast<TSymbolCode>(token[0]), 0.0};
        else
            item = {scNumber, std::stod(token)};
        // The checked access throws when the text has more items than a program holds.
        program.at(index) = item;
    }
    return program;
}

std::string ProgramToText(const TPostfixProgram& program)
{
    std::string text;
    for (const TPostfixItem& item : program) {
        if (item.Code == scEnd)
            break;
        if (!text.empty())
            text += ' ';
        if (item.Code == scNumber) {
            char buffer[32];
            // Seventeen significant digits let a finite double survive the round trip: 0.1 is
            // written as 0.10000000000000001.
            std::snprintf(buffer, sizeof buffer, "%.17g", item.Value);
            text += buffer;
            continue;
        }
        bool named = false;
        for (const auto& [name, code] : FunctionNames())
            if (code == item.Code) {
                text += name;
                named = true;
            }
        if (!named)
            text += static_cast<char>(item.Code);
    }
    return text;
}

} // namespace varnel::testing
