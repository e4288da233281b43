// The distinct floor stands for the picture itself: it must store exactly the pixels of Scan
// Lines' picture, each once, with every instruction set that it can load its offsets with, or
// the times over it compare different work.

#include "render/DistinctFloor.h"
#include "render/WireframePasses.h"
#include "scene/ScenePipeline.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "CorpusMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace varnel {

// The set's name where a test names its parameter, rather than its bytes.
inline void PrintTo(TLaneSet set, std::ostream* os)
{
    *os << LaneSetName(set);
}

namespace {

class DistinctFloor : public ::testing::TestWithParam<TLaneSet> {
protected:
    void SetUp() override
    {
        if (!LaneSetSupported(GetParam()))
            GTEST_SKIP() << "this processor or build has no " << LaneSetName(GetParam()) << " instructions";
    }

    // The floor's list and bytes against the scan-line passes over the scene: the same bytes, and
    // a list of exactly the picture's pixels, each once, in increasing order (by row, then by
    // column). Returns how many pixels the picture holds.
    long ExpectThePicture(const TSceneState& scene)
    {
        const std::vector<std::uint8_t> scanned = corpusmeshes::ScanLinePassesOf(scene);
        TScratchBitmap stored;
        TDistinctFloor floor(stored, GetParam());
        EXPECT_TRUE(floor.CanDraw(scene));
        floor.Prepare(scene);
        floor.DrawPasses(scene, WireframePassCount);
        EXPECT_TRUE(stored.Bytes() == scanned);

        std::vector<std::uint32_t> picture;
        for (std::size_t offset = 0; offset < scanned.size(); ++offset)
            if (scanned[offset] != WhiteIndex)
                picture.push_back(static_cast<std::uint32_t>(offset));
        EXPECT_EQ(floor.Offsets(), picture);
        EXPECT_TRUE(floor.OnePass(scene) == DrawnPixels(scanned, WhiteIndex));
        return static_cast<long>(picture.size());
    }
};

TEST_P(DistinctFloor, StoresTheDefaultMeshsPictureEachPixelOnce)
{
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    ASSERT_TRUE(EdgesInside(*scene, ImageWidth, ImageHeight));
    EXPECT_GT(ExpectThePicture(*scene), 10000);

    // Below the store floor: where edges meet, the store floor stores a pixel more than once.
    TScratchBitmap scratch;
    TStoreFloor storeFloor(scratch);
    storeFloor.Prepare(*scene);
    TDistinctFloor floor(scratch, GetParam());
    floor.Prepare(*scene);
    EXPECT_LT(floor.Offsets().size(), storeFloor.Offsets().size());
}

TEST_P(DistinctFloor, StoresEveryMeshOfTheCorpusEachPixelOnce)
{
    EXPECT_GE(corpusmeshes::WholeMeshesDrawn([this](const TSceneState& scene) { return ExpectThePicture(scene); }),
              6);
}

// The sweep's lines: each listed pixel once, the lines' every pixel stored, and lines it was not
// prepared for listed before they are stored. Every length of list, so that a block of the
// lanes' and the offsets left over from the blocks are both stored.
TEST_P(DistinctFloor, StoresTheLinesItIsGiven)
{
    std::mt19937 generator(42);
    std::uniform_int_distribution<std::int32_t> column(0, ImageWidth - 1);
    std::uniform_int_distribution<std::int32_t> row(0, ImageHeight - 1);
    std::vector<TPixelLine> lines;
    for (int k = 0; k < 300; ++k)
        lines.push_back({{column(generator), row(generator)}, {column(generator), row(generator)}});
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{40},
                                    lines.size()}) {
        const std::span<const TPixelLine> some(lines.data(), count);
        TScratchBitmap raw;
        TRawFloor(raw).DrawLines(some);
        TScratchBitmap stored;
        TDistinctFloor floor(stored, GetParam());
        floor.DrawLines(some); // not prepared: listed first
        EXPECT_TRUE(stored.Bytes() == raw.Bytes()) << count << " lines";
        EXPECT_TRUE(std::adjacent_find(floor.Offsets().begin(), floor.Offsets().end(),
                                       [](std::uint32_t a, std::uint32_t b) { return a >= b; }) ==
                    floor.Offsets().end())
            << count << " lines";
        EXPECT_EQ(static_cast<long>(floor.Offsets().size()),
                  std::count_if(raw.Bytes().begin(), raw.Bytes().end(), [](std::uint8_t b) { return b != WhiteIndex; }))
            << count << " lines";
    }
}

// Every count of offsets from none to a few blocks, each at a pixel of its own: the lanes store
// whole blocks and the rest go one at a time, so a count that is no multiple of the lanes shows a
// pixel lost or stored twice at the seam.
TEST_P(DistinctFloor, StoresEachOffsetOfAnyCount)
{
    for (std::uint32_t count = 0; count <= 50; ++count) {
        std::vector<std::uint32_t> offsets;
        for (std::uint32_t k = 0; k < count; ++k)
            offsets.push_back(k * 977 + 3);
        std::vector<std::uint8_t> pixels(60'000, 0);
        distinctfloor::StoreAt(GetParam(), pixels.data(), offsets, 9);
        std::vector<std::uint8_t> expected(60'000, 0);
        for (const std::uint32_t offset : offsets)
            expected[offset] = 9;
        EXPECT_TRUE(pixels == expected) << count << " offsets";
    }
}

TEST_P(DistinctFloor, NamesItsLanesInItsLibrary)
{
    TScratchBitmap raw;
    const TLibrary library = TDistinctFloor(raw, GetParam()).Library();
    EXPECT_EQ(library.Name, "Varnel");
    EXPECT_EQ(library.Variant, LaneSetName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Sets, DistinctFloor, ::testing::ValuesIn(AllLaneSets),
                         [](const ::testing::TestParamInfo<TLaneSet>& tested) {
                             return std::string(LaneSetName(tested.param));
                         });

TEST(KeepDistinct, SortsAndKeepsEachOffsetOnce)
{
    std::vector<std::uint32_t> offsets = {9, 3, 3, 700, 0, 9, 9, 1, 700};
    KeepDistinct(offsets);
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{0, 1, 3, 9, 700}));
}

} // namespace
} // namespace varnel
