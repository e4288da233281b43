#pragma once

// Numbers as the program writes them for people and files: a decimal point whatever the
// user's locale (the GUI toolkit applies it to the C library, and printf would then write a
// decimal comma), no thousands separators.

#include <charconv>
#include <string>

namespace varnel {

// `value` with exactly `decimals` digits after the point, rounded to nearest: "0.25000".
inline std::string FixedText(long double value, int decimals)
{
    char digits[128];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return "overflow";
    return std::string(digits, result.ptr);
}

// The same with its sign always written: "+1.5", "-0.3", "+0.0"; a negative zero is zero, not
// "+-0.0", and a negative value that rounds to zero keeps its sign ("-0.0").
inline std::string SignedFixedText(long double value, int decimals)
{
    if (value == 0)
        value = 0;
    std::string text = value >= 0 ? "+" : "";
    text += FixedText(value, decimals);
    return text;
}

// `value` with `significant` significant digits, in exponent form where that is shorter:
// "-1.4906612688314684e-05".
inline std::string GeneralText(double value, int significant)
{
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, significant);
    return std::string(digits, result.ptr);
}

} // namespace varnel
