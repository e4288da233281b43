#pragma once

// Text from outside the program (a file name, a formula, what another program said) as it can
// be shown on one line: a control character is written as an escape, so that a line break in a
// file name cannot split an "error:" line in two, nor a NUL cut it.

#include <string>
#include <string_view>

namespace varnel {

// `text` with a line break as \n, a tab as \t, a NUL as \0 and every other control byte
// (below 0x20, and 0x7f) as \xHH; every other byte, UTF-8 included, as it is.
inline std::string VisibleText(std::string_view text)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string visible;
    visible.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            visible += "\\n";
        else if (c == '\t')
            visible += "\\t";
        else if (c == '\0')
            visible += "\\0";
        else if (byte < 0x20 || byte == 0x7f)
            visible += {'\\', 'x', Digits[byte >> 4], Digits[byte & 0xf]};
        else
            visible += c;
    }
    return visible;
}

} // namespace varnel
