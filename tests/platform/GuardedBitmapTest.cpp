#include "platform/GuardedBitmap.h"

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace varnel {

namespace {

struct TStray {
    const char* Where;
    std::int32_t Width, Height;
    std::ptrdiff_t Stride;
    // From the first pixel: -1 before it, one past the last pixel of a row into the slack.
    std::ptrdiff_t Offset;
};

} // namespace

// A store into the slack before the bitmap, or between its rows where the stride is wider, is
// found; the pixels alone are not outside.
TEST(GuardedBitmap, FindsAStoreIntoItsSlackButNotIntoItsPixels)
{
    const TStray strays[] = {
        {"before the first pixel", 600, 550, 600, -1},
        {"at the start of the slack", 600, 550, 600, -1776},
        {"between two rows", 10, 5, 16, 10},
        {"at the end of a row's slack", 10, 5, 16, 3 * 16 + 15},
    };
    for (const TStray& stray : strays) {
        SCOPED_TRACE(stray.Where);
        TGuardedBitmap bitmap(stray.Width, stray.Height, stray.Stride);
        bitmap.Fill(215);
        for (std::int32_t y = 0; y < stray.Height; ++y)
            for (std::int32_t x = 0; x < stray.Width; ++x)
                bitmap.First()[y * stray.Stride + x] = static_cast<std::uint8_t>(x + y);
        EXPECT_FALSE(bitmap.WrittenOutside());
        bitmap.First()[stray.Offset] ^= 1;
        EXPECT_TRUE(bitmap.WrittenOutside());
        bitmap.Fill(215);
        EXPECT_FALSE(bitmap.WrittenOutside());
    }
}

TEST(GuardedBitmap, CopiesItsPixelsRowAfterRowWithoutTheSlack)
{
    TGuardedBitmap bitmap(3, 2, 8);
    bitmap.Fill(0);
    bitmap.First()[0] = 1;
    bitmap.First()[2] = 2;
    bitmap.First()[8 + 1] = 3;
    std::vector<std::uint8_t> pixels(6);
    bitmap.CopyPixels(pixels);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0}));
}

// The bitmap ends where the page after it begins, and a page lies before it: a store just past
// either end ends the process with SIGSEGV.
TEST(GuardedBitmap, AStoreJustPastEitherEndFaults)
{
    for (const bool after : {false, true}) {
        SCOPED_TRACE(after ? "after" : "before");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The system's action, not a sanitizer's report that ends the process with a status.
            signal(SIGSEGV, SIG_DFL);
            TGuardedBitmap bitmap(600, 550, 600);
            std::uint8_t* const at = after ? bitmap.First() + 600 * 550 : bitmap.First() - 1776 - 1;
            *static_cast<volatile std::uint8_t*>(at) = 1;
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    }
}

} // namespace varnel
