/*
 * Exercises checked integer and floating-point helpers at the exact values where a result stops
 * fitting: the last value that fits must come back unchanged, and the next one must throw a
 * particular error type. The tests share only the two 32-bit limits and keep no state, so their
 * order does not matter.
 */
#include "runtime/Checked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace varnel {
namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

TEST(RunTimeError, TextsAndHierarchy)
{
    EXPECT_STREQ(RangeCheckError().what(), "Range check error");
    EXPECT_STREQ(IntegerOverflowError().what(), "Integer overflow");
    // EXPECT_THROW also accepts derived types, so naming the base here proves that one
    // RunTimeError handler catches these errors.
    EXPECT_THROW(throw FloatOverflowError(), RunTimeError);
    EXPECT_THROW(throw ScanLineIndexError(), RunTimeError);
}

TEST(Checked, IndexBounds)
{
    EXPECT_EQ(CheckedIndex(0, 0, 100), 0);
    EXPECT_EQ(CheckedIndex(100, 0, 100), 100);
    EXPECT_THROW(CheckedIndex(-1, 0, 100), RangeCheckError);
    EXPECT_THROW(CheckedIndex(101, 0, 100), RangeCheckError);
}

TEST(Checked, IntegerArithmeticAtThe32BitLimits)
{
    EXPECT_EQ(CheckedAdd(Max - 1, 1), Max);
    EXPECT_THROW(CheckedAdd(Max, 1), IntegerOverflowError);
    EXPECT_THROW(CheckedAdd(Min, -1), IntegerOverflowError);
    EXPECT_EQ(CheckedSub(Min + 1, 1), Min);
    EXPECT_THROW(CheckedSub(Min, 1), IntegerOverflowError);
    // The true result is 2147483648, one above Max, because the negative range is one longer than
    // the positive.
    EXPECT_THROW(CheckedSub(0, Min), IntegerOverflowError);
    // 46340 squared still fits below 2147483647, while 46341 squared is 2147488281 and does not.
    EXPECT_EQ(CheckedMul(46340, 46340), 2147395600);
    EXPECT_THROW(CheckedMul(46341, 46341), IntegerOverflowError);
    EXPECT_THROW(CheckedMul(Min, -1), IntegerOverflowError);
    EXPECT_EQ(CheckedNeg(Max), -Max);
    EXPECT_THROW(CheckedNeg(Min), IntegerOverflowError);
}

TEST(Checked, FloatingPointResults)
{
    EXPECT_EQ(CheckedDouble(1.0L / 3.0L), 1.0 / 3.0);
    EXPECT_EQ(CheckedDouble(1e-400L), 0.0);                          // underflow is silent
    EXPECT_THROW(CheckedDouble(1e309L), FloatOverflowError);
    EXPECT_THROW(CheckedDouble(-1e309L), FloatOverflowError);
    EXPECT_EQ(CheckedDivide(1.0L, 4.0L), 0.25L);
    EXPECT_THROW(CheckedDivide(1.0L, 0.0L), FloatDivideByZeroError);
    EXPECT_THROW(CheckedDivide(-1.0L, -0.0L), FloatDivideByZeroError);
    EXPECT_THROW(CheckedDivide(0.0L, 0.0L), FloatInvalidOperationError);
}

TEST(Checked, ConversionsToIntegers)
{
    EXPECT_EQ(TruncToInt32(530.38L), 530);
    EXPECT_EQ(TruncToInt32(-0.7L), 0);
    EXPECT_EQ(TruncToInt32(-530.99L), -530);
    // The fraction is dropped before the range is checked, so anything short of 2147483648 still
    // gives Max.
    EXPECT_EQ(TruncToInt32(2147483647.9L), Max);
    EXPECT_EQ(TruncToInt32(-2147483648.9L), Min);
    EXPECT_THROW(TruncToInt32(2147483648.0L), FloatInvalidOperationError);
    EXPECT_THROW(TruncToInt32(-2147483649.0L), FloatInvalidOperationError);

    EXPECT_EQ(RoundToInt32(2.5L), 2);
    EXPECT_EQ(RoundToInt32(3.5L), 4);
    EXPECT_EQ(RoundToInt32(-2.5L), -2);
    EXPECT_EQ(RoundToInt32(2147483647.4L), Max);
    // Ties go to the even neighbour: here that is Min, which fits, but for 2147483647.5 it is
    // 2147483648, which does not.
    EXPECT_EQ(RoundToInt32(-2147483648.5L), Min);
    EXPECT_THROW(RoundToInt32(2147483647.5L), FloatInvalidOperationError);
    EXPECT_THROW(RoundToInt32(-2147483648.6L), FloatInvalidOperationError);
}

} // namespace
} // namespace varnel
