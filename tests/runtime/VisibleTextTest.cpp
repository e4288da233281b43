#include "runtime/VisibleText.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel {
namespace {

using namespace std::string_literals;

// Text from outside the program is shown on one line whatever it holds: every control byte,
// DEL among them, is written as an escape a terminal does not act on, while printable ASCII
// and UTF-8 pass as they are.
TEST(VisibleText, EscapesEveryControlByteAndNothingElse)
{
    const struct {
        const char* Name;
        std::string Text;
        std::string Visible;
    } cases[] = {
        {"plain", "../old/varnel", "../old/varnel"},
        {"line_break", "a\nb", "a\\nb"},
        {"tab", "a\tb", "a\\tb"},
        {"nul", "a\0b"s, "a\\0b"},
        {"carriage_return", "a\rb", "a\\x0db"},
        {"escape", "\x1b[2J", "\\x1b[2J"},
        {"unit_separator", "\x1f", "\\x1f"},
        {"delete", "a\x7f" "b", "a\\x7fb"},
        {"delete_alone", "\x7f", "\\x7f"},
        {"space_and_tilde", " ~", " ~"},
        {"utf8", "Z\xc3\xa1porn\xc3\xbd", "Z\xc3\xa1porn\xc3\xbd"},
        {"byte_above_delete", "\x80\xff", "\x80\xff"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VisibleText(c.Text), c.Visible) << c.Name;
}

// What is shown holds no control byte, whatever byte it was given.
TEST(VisibleText, ShowsNoControlByteOfAnyByte)
{
    for (int byte = 0; byte < 256; ++byte) {
        const std::string visible = VisibleText(std::string(1, static_cast<char>(byte)));
        for (const char c : visible) {
            const auto shown = static_cast<unsigned char>(c);
            EXPECT_TRUE(shown >= 0x20 && shown != 0x7f) << "byte " << byte << " shown as " << visible;
        }
    }
}

} // namespace
} // namespace varnel
