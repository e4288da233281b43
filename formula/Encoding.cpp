/*
 * Formula text is turned into symbols in two stages. EncodeFormula walks an upper-cased copy,
 * letting EncodeAt choose at each position what to append and how far to move, which folds names
 * and unary signs into single codes. Digits and points pass through unchanged, and NextSymbol
 * later groups them into numbers. NextSymbol keeps no state: the caller starts at 1 and adds each
 * symbol's Length to reach the next.
 */
#include "formula/Encoding.h"

#include "runtime/RunTimeError.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace varnel {

namespace {

// The upper-cased formula text, read with 1-based positions; a position beyond either end
// reads as a character that no rule tests for.
class UpperText {
public:
    explicit UpperText(std::string_view text) : text_(text)
    {
        for (char& c : text_)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    }

    std::size_t Size() const { return text_.size(); }

    char At(std::size_t position) const
    {
        return position >= 1 && position <= text_.size() ? text_[position - 1] : '\0';
    }

private:
    std::string text_;
};

// The outcome of one rule: the code to append, if any, and the characters to step over. Advance
// must be at least 1, or the loop in EncodeFormula would not end; it may pass the end of the text
// when a name is cut short.
struct EncodingStep {
    std::optional<TSymbolCode> Appends;
    std::size_t Advance;
};

// The encoding rule for the character at position i.
EncodingStep EncodeAt(const UpperText& s, std::size_t i)
{
    const char c = s.At(i);
    // Only the character directly before counts, so a blank between '(' and the sign makes the
    // sign binary.
    const bool signIsUnary = i == 1 || s.At(i - 1) == '(';
    switch (c) {
    case '+':
        return {signIsUnary ? std::nullopt : std::optional<TSymbolCode>('+'), 1};
    case '-':
        return {signIsUnary ? scNeg : TSymbolCode('-'), 1};
    case 'A':
        // The fourth character tells ARCCOS, ARCSIN and ARCTAN apart; in "ABS(" it is '(', which
        // falls to the default.
        switch (s.At(i + 3)) {
        case 'C': return {scArcCos, 6};
        case 'S': return {scArcSin, 6};
        case 'T': return {scArcTan, 6};
        default: return {scAbs, 3};
        }
    case 'C':
        return s.At(i + 1) == 'O' ? EncodingStep{scCos, 3} : EncodingStep{TSymbolCode('C'), 1};
    case 'E':
        // Every E takes three characters, so in "1e5" the 5 is swallowed with it.
        return {scExp, 3};
    case 'F':
        return {scFact, 2};
    case 'L':
        return {scLn, 2};
    case 'P':
        return {TSymbolCode('P'), 2};
    case 'S':
        if (s.At(i + 2) == 'N')
            return {scSin, 3};
        if (s.At(i + 2) == 'R')
            return s.At(i + 3) == 'T' ? EncodingStep{scSqrt, 4} : EncodingStep{scSqr, 3};
        return {TSymbolCode('S'), 1};
    case 'T':
        return s.At(i + 1) == 'A' ? EncodingStep{scTan, 3} : EncodingStep{TSymbolCode('T'), 1};
    default:
        return {static_cast<TSymbolCode>(c), 1};
    }
}

bool IsNumberChar(char c)
{
    return c == '.' || (c >= '0' && c <= '9');
}

// The decimal value of digits with at most one point ("12", "2.5", ".5", "5.", ".").
double DecimalValue(std::string_view text)
{
    // Catches "." and the empty text that RunValue builds from "..", neither of which from_chars
    // can parse.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c != '.'; }))
        return 0.0;
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Too large when a digit before the point is not zero; otherwise too small for a
        // double, which is no error.
        const std::string_view whole = text.substr(0, text.find('.'));
        if (std::any_of(whole.begin(), whole.end(), [](char c) { return c != '0'; }))
            throw FloatOverflowError();
        return 0.0;
    }
    return value;
}

// The value of a run of digits and points.
double RunValue(std::string_view run)
{
    const std::size_t firstPoint = run.find('.');
    const std::size_t secondPoint =
        firstPoint == std::string_view::npos ? firstPoint : run.find('.', firstPoint + 1);
    if (secondPoint == std::string_view::npos)
        return DecimalValue(run);
    // For "4.05.6" this joins "4" and "05" into "405", dropping the rest.
    std::string digits(run.substr(0, firstPoint));
    digits += run.substr(firstPoint + 1, secondPoint - firstPoint - 1);
    return DecimalValue(digits);
}

} // namespace

std::string EncodeFormula(std::string_view formulaText)
{
    const UpperText s(formulaText);
    std::string encoded;
    encoded.reserve(s.Size());
    for (std::size_t i = 1; i <= s.Size();) {
        const EncodingStep step = EncodeAt(s, i);
        if (step.Appends)
            encoded += static_cast<char>(*step.Appends);
        i += step.Advance;
    }
    return encoded;
}

std::optional<TSymbol> NextSymbol(std::string_view encoded, std::size_t position)
{
    if (position < 1 || position > encoded.size())
        return std::nullopt;
    const std::string_view rest = encoded.substr(position - 1);
    if (!IsNumberChar(rest.front()))
        return TSymbol{static_cast<TSymbolCode>(rest.front()), 1, std::nullopt};
    // At least 1, because the first character has already passed IsNumberChar, so the caller
    // always moves on.
    const std::size_t length =
        std::find_if_not(rest.begin(), rest.end(), IsNumberChar) - rest.begin();
    return TSymbol{scNumber, length, RunValue(rest.substr(0, length))};
}

} // namespace varnel
