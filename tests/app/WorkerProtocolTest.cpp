// The pieces of the worker protocol that both ends read and write: a line's words, bytes as
// hex digits, a picture as packed bits, and its checksum. Whatever one end writes, the other
// reads back exactly; whatever is not such text is refused rather than read as something.

#include "app/WorkerProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

TEST(WorkerProtocol, WordsAreSplitAtSingleBlanks)
{
    EXPECT_EQ(WordsOf("time scan"), (std::vector<std::string>{"time", "scan"}));
    EXPECT_EQ(WordsOf("bye"), (std::vector<std::string>{"bye"}));
    // Two blanks make an empty word, which no command takes: a line is never read loosely.
    EXPECT_EQ(WordsOf("time  scan"), (std::vector<std::string>{"time", "", "scan"}));
    EXPECT_EQ(WordsOf(""), (std::vector<std::string>{""}));
}

TEST(WorkerProtocol, HexCarriesEveryByte)
{
    std::string all;
    for (int byte = 0; byte < 256; ++byte)
        all += static_cast<char>(byte);
    const std::string hex = HexOf(all);
    EXPECT_EQ(hex.substr(0, 8), "00010203");
    EXPECT_EQ(hex.substr(hex.size() - 4), "feff");
    EXPECT_EQ(BytesOfHex(hex), all);
    EXPECT_EQ(HexOf("-4*exp"), "2d342a657870");
    for (const char* bad : {"0", "abc", "0g", "AB", " 1", "1 "})
        EXPECT_EQ(BytesOfHex(bad), std::nullopt) << bad;
}

TEST(WorkerProtocol, APictureIsPackedEightPixelsToAByteTheFirstHighest)
{
    const TPixelMask mask = {1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1};
    EXPECT_EQ(PackedMaskHex(mask), "a1c8");
    EXPECT_EQ(MaskOfPackedHex("a1c8", mask.size()), mask);
    EXPECT_EQ(PackedMaskHex({}), "");
    EXPECT_EQ(MaskOfPackedHex("", 0), TPixelMask{});
    // Too few or too many bytes for the pixels, or no hex at all.
    EXPECT_EQ(MaskOfPackedHex("a1", mask.size()), std::nullopt);
    EXPECT_EQ(MaskOfPackedHex("a1c800", mask.size()), std::nullopt);
    EXPECT_EQ(MaskOfPackedHex("a1cz", mask.size()), std::nullopt);
}

TEST(WorkerProtocol, TheChecksumTellsPicturesApartByOnePixel)
{
    TPixelMask picture(600 * 550, 0);
    picture[1234] = 1;
    TPixelMask moved = picture;
    moved[1234] = 0;
    moved[1235] = 1;
    EXPECT_EQ(MaskChecksum(picture), MaskChecksum(TPixelMask(picture)));
    EXPECT_NE(MaskChecksum(picture), MaskChecksum(moved));
    EXPECT_EQ(MaskChecksum(picture).size(), 16u);
    // FNV-1a of nothing is its offset basis.
    EXPECT_EQ(MaskChecksum({}), "cbf29ce484222325");
}

} // namespace
} // namespace varnel
