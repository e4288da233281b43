/*
 * Turns commands, bytes and pixel masks into the words of a protocol line and back. Lines are
 * split at single blanks, so text that may hold blanks goes through HexOf first, and a mask is
 * packed into bits before it becomes hex. The readers return nothing for malformed input instead
 * of throwing.
 */
#include "app/WorkerProtocol.h"

#include <cstdio>

namespace varnel {

namespace {

// Upper-case digits give -1 too, as HexOf writes none.
int DigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    return -1;
}

} // namespace

std::string LineOfWords(std::string_view first, std::initializer_list<std::string_view> others)
{
    std::string line(first);
    for (std::string_view word : others) {
        line += ' ';
        line += word;
    }
    return line;
}

std::string LineOf(const TWorkerCommand& command, std::initializer_list<std::string_view> arguments)
{
    return LineOfWords(command.Word, arguments);
}

bool IsCommand(const std::vector<std::string>& words, const TWorkerCommand& command)
{
    return !words.empty() && words.front() == command.Word && words.size() == command.Arguments + 1;
}

// Never returns an empty list: an empty line gives one empty word, and two blanks in a row give an
// empty word between them. Callers rely on this when they take front().
std::vector<std::string> WordsOf(std::string_view line)
{
    std::vector<std::string> words;
    while (true) {
        const std::size_t blank = line.find(' ');
        words.emplace_back(line.substr(0, blank));
        if (blank == std::string_view::npos)
            return words;
        line.remove_prefix(blank + 1);
    }
}

std::string HexOf(std::string_view bytes)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        // Where char is signed, a byte from 0x80 up would be negative and index outside Digits.
        const auto value = static_cast<unsigned char>(byte);
        hex += Digits[value >> 4];
        hex += Digits[value & 0xf];
    }
    return hex;
}

std::optional<std::string> BytesOfHex(std::string_view hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t k = 0; k < hex.size(); k += 2) {
        const int high = DigitValue(hex[k]);
        const int low = DigitValue(hex[k + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string PackedMaskHex(const TPixelMask& mask)
{
    // Rounded up to whole bytes: 9 pixels take 2. Pixel 10 becomes bit 0x80 >> 2 = 0x20 of byte 1.
    std::string packed((mask.size() + 7) / 8, '\0');
    for (std::size_t k = 0; k < mask.size(); ++k)
        if (mask[k] != 0)
            packed[k / 8] = static_cast<char>(static_cast<unsigned char>(packed[k / 8]) | (0x80u >> (k % 8)));
    return HexOf(packed);
}

std::optional<TPixelMask> MaskOfPackedHex(std::string_view hex, std::size_t pixels)
{
    const std::optional<std::string> packed = BytesOfHex(hex);
    // The size must match exactly, so the loop below cannot read past the end; unused low bits of
    // the last byte are ignored.
    if (!packed || packed->size() != (pixels + 7) / 8)
        return std::nullopt;
    TPixelMask mask(pixels);
    for (std::size_t k = 0; k < pixels; ++k)
        mask[k] = (static_cast<unsigned char>((*packed)[k / 8]) >> (7 - k % 8)) & 1u;
    return mask;
}

std::string MaskChecksum(const TPixelMask& mask)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::uint8_t pixel : mask) {
        // The pixel's value is hashed, not just whether it is set, so covered pixels must hold the
        // same value in both builds.
        hash ^= pixel;
        hash *= 1099511628211ull;
    }
    // 16 digits and the closing null.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

} // namespace varnel
