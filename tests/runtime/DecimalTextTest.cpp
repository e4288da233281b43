#include "runtime/DecimalText.h"

#include <gtest/gtest.h>

namespace varnel {
namespace {

// A change is written with its sign, so that "+0.0" and "-0.0" tell a change that rounds to
// nothing from above and from below; zero itself, of either sign, reads "+0.0".
TEST(SignedFixedText, WritesTheSignOfEveryValue)
{
    const struct {
        long double Value;
        int Decimals;
        const char* Text;
    } cases[] = {
        {1.5L, 1, "+1.5"},    {-0.3L, 1, "-0.3"},  {0.0L, 1, "+0.0"},     {-0.0L, 1, "+0.0"},
        {-0.04L, 1, "-0.0"},  {0.04L, 1, "+0.0"},  {12.345L, 2, "+12.35"}, {-7.0L, 0, "-7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignedFixedText(c.Value, c.Decimals), c.Text) << static_cast<double>(c.Value);
}

} // namespace
} // namespace varnel
