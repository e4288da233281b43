#include "formula/Compiler.h"

#include "formula/Encoding.h"
#include "formula/Messages.h"
#include "runtime/Checked.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <string>

namespace varnel {

namespace {

constexpr TSymbolCode OpenParenthesis = '(';

// How many values an item takes from the evaluator's stack; every item leaves one.
int OperandCount(TSymbolCode code)
{
    if (IsBinaryOperator(code))
        return 2;
    if (IsFunctionCode(code))
        return 1;
    return 0;
}

// Whether an arriving operator first takes `top` off the operator stack: the whole
// precedence table. Functions and unary minus take nothing off, so that they apply to what
// follows them; '^' takes only an earlier '^', so that it groups from the left and binds
// tighter than a pending function or unary minus.
bool ArrivalPops(TSymbolCode arriving, TSymbolCode top)
{
    if (IsFunctionCode(arriving))
        return false;
    switch (arriving) {
    case '+':
    case '-':
        return IsBinaryOperator(top) || IsFunctionCode(top);
    case '*':
    case '/':
        return top == '*' || top == '/' || top == '^' || IsFunctionCode(top);
    case '^':
        return top == '^';
    default:
        // Only operators and functions arrive here (HandleSymbol).
        throw std::logic_error("no precedence rule for symbol code " + std::to_string(arriving));
    }
}

// The state of one conversion: the program being emitted, the operator stack and what
// has been learnt about the formula's shape.
class PostfixBuilder {
public:
    void Emit(TPostfixItem item)
    {
        program_[CheckedIndex<std::size_t>(outputIndex_, 0, PostfixProgramSize - 2)] = item;
        ++outputIndex_;
        // Count the values that the program would leave on the evaluator's stack, so that
        // an operator without its operands is caught here and not when it runs.
        const int taken = OperandCount(item.Code);
        if (pendingValues_ < taken) {
            malformed_ = true;
            pendingValues_ = taken;
        }
        pendingValues_ += 1 - taken;
    }

    void Push(TSymbolCode code)
    {
        // A 256th pending operator overflows, as a byte counter of the depth would.
        if (depth_ == stack_.size())
            throw IntegerOverflowError();
        stack_[depth_++] = code;
    }

    bool StackEmpty() const { return depth_ == 0; }
    TSymbolCode Top() const { return stack_[depth_ - 1]; }
    void Drop() { --depth_; }

    void Pop()
    {
        Emit({Top(), 0.0});
        Drop();
    }

    // Pops until the stack is empty or a '(' is on top.
    void PopToOpenParenthesis()
    {
        while (!StackEmpty() && Top() != OpenParenthesis)
            Pop();
    }

    void PopWhileArrivalPops(TSymbolCode arriving)
    {
        while (!StackEmpty() && ArrivalPops(arriving, Top()))
            Pop();
    }

    void CloseParenthesis()
    {
        PopToOpenParenthesis();
        if (StackEmpty()) {
            malformed_ = true; // a ')' without its '('
            return;
        }
        Drop();
        // A function applies to the parenthesised argument right after it.
        if (!StackEmpty() && Top() != scNeg && IsFunctionCode(Top()))
            Pop();
    }

    void MarkMalformed() { malformed_ = true; }

    // Ends the conversion: a '(' left open hides what lies below it.
    void Finish()
    {
        PopToOpenParenthesis();
        if (!StackEmpty() || pendingValues_ != 1)
            malformed_ = true;
    }

    bool Malformed() const { return malformed_; }
    const TPostfixProgram& Program() const { return program_; }

private:
    TPostfixProgram program_{};
    std::size_t outputIndex_ = 0;
    std::array<TSymbolCode, 255> stack_{};
    std::size_t depth_ = 0;
    int pendingValues_ = 0;
    bool malformed_ = false;
};

void HandleSymbol(PostfixBuilder& builder, const TSymbol& symbol, std::string_view text)
{
    const TSymbolCode code = symbol.Code;
    if (code == scNumber && symbol.Value) {
        if (std::count(text.begin(), text.end(), '.') > 1)
            builder.MarkMalformed();
        builder.Emit({scNumber, *symbol.Value});
    } else if (code == 'P') {
        builder.Emit({scNumber, std::numbers::pi});
    } else if (IsOperandLetter(code)) {
        builder.Emit({code, 0.0});
    } else if (code == ' ') {
        // Blanks separate nothing.
    } else if (code == OpenParenthesis) {
        builder.Push(code);
    } else if (code == ')') {
        builder.CloseParenthesis();
    } else if (IsBinaryOperator(code) || IsFunctionCode(code)) {
        builder.PopWhileArrivalPops(code);
        builder.Push(code);
    } else {
        builder.MarkMalformed(); // a symbol with no meaning in a formula
    }
}

} // namespace

void CompileFormula(std::string_view formulaText, std::string& errorText, TPostfixProgram& program)
{
    const std::string encoded = EncodeFormula(formulaText);
    PostfixBuilder builder;
    std::size_t position = 1;
    while (const std::optional<TSymbol> symbol = NextSymbol(encoded, position)) {
        HandleSymbol(builder, *symbol, std::string_view(encoded).substr(position - 1, symbol->Length));
        position += symbol->Length;
    }
    builder.Finish();
    program = builder.Program();
    errorText = builder.Malformed() ? std::string(MsgBadExpression) : std::string();
}

} // namespace varnel
