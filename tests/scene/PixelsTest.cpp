// Which pixels a drawing covers, and how two drawings' pixels agree.

#include "scene/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace varnel {
namespace {

TEST(Agreement, CountsSameExtraAndMissingPixels)
{
    const TPixelMask scan = {1, 1, 0, 0, 1, 0};
    const TPixelMask way = {1, 0, 1, 0, 1, 1};
    // The counts are same, extra and missing, with the second mask as the reference: pixels 0 and
    // 4 are in both, 2 and 5 only in way, and 1 only in scan.
    EXPECT_EQ(Agreement(way, scan), (TPixelAgreement{2, 2, 1}));
    EXPECT_EQ(Agreement(scan, scan), (TPixelAgreement{3, 0, 0}));
    EXPECT_THROW(Agreement(TPixelMask(5), scan), std::invalid_argument);
}

TEST(DrawnPixels, WhatIsNoLongerTheBackground)
{
    const std::vector<std::uint8_t> white = {215, 5, 215, 0, 215};
    // A byte counts as drawn if it differs from the background at all, whether by much or, as in
    // the next case, by 1.
    EXPECT_EQ(DrawnPixels(white, 215), (TPixelMask{0, 1, 0, 1, 0}));
    const std::vector<std::uint8_t> black = {0, 255, 0, 1};
    EXPECT_EQ(DrawnPixels(black, 0), (TPixelMask{0, 1, 0, 1}));
    EXPECT_TRUE(DrawnPixels({}, 0).empty());
}

} // namespace
} // namespace varnel
