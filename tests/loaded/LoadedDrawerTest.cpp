/*
 * Draws scenes with line drawers loaded from shared libraries and holds their pixels against those
 * of the built-in Scan Lines. A scene is filled by RunScenePipeline, a TDrawerLibrary is shared
 * with a TLoadedDrawer, and one pass of each drawer is compared pixel by pixel. The remaining
 * tests take libraries that should fail: an unusable one is refused while TDrawerLibrary is
 * constructed, but a store outside the bitmap comes to light only when CheckInside is called after
 * the passes. Both arrive as TDrawerRefused.
 */
#include "loaded/LoadedDrawer.h"

#include "render/ButtonDrawers.h"
#include "render/MeshEdges.h"
#include "scene/ScenePipeline.h"
#include "toolkit/PictureFormat.h"

#include "../render/CorpusMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace varnel {

namespace {

// Drawer("slack") gives the path of libslack.so in the folder of the test drawers.
std::string Drawer(const std::string& name)
{
    return std::string(VARNEL_DRAWERS) + "/lib" + name + ".so";
}

// Compares one pass of the loaded drawer with Scan Lines' over the scene: no pixel extra, none
// missing. Returns the pixels drawn.
long ExpectScanLinesPixels(TLoadedDrawer& drawer, const TSceneState& scene)
{
    // Both masks are read at the same index up to the length of Scan Lines', so the loaded
    // drawer's must be at least as long.
    const TPixelMask loaded = drawer.OnePass(scene);
    const TPixelMask scanned = TScanLinesDrawer().OnePass(scene);
    long extra = 0, missing = 0;
    for (std::size_t k = 0; k < scanned.size(); ++k) {
        // The two kinds of error are counted apart, so a pixel too many cannot cancel one too few.
        extra += loaded[k] && !scanned[k];
        missing += !loaded[k] && scanned[k];
    }
    EXPECT_EQ(extra, 0);
    EXPECT_EQ(missing, 0);
    // Two empty passes would agree as well, which is why the callers also ask for a least number
    // of pixels.
    return std::count(loaded.begin(), loaded.end(), 1);
}

} // namespace

TEST(LoadedDrawer, TheExampleTellsItsNameAndVersion)
{
    TLoadedDrawer drawer(std::make_shared<TDrawerLibrary>(VARNEL_EXAMPLE_DRAWER));
    EXPECT_EQ(drawer.Library().Name, "scan-lines-in-c");
    EXPECT_EQ(drawer.Library().Version, "1");
}

TEST(LoadedDrawer, TheExampleDrawsScanLinesPixelsOverTheDefaultMesh)
{
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    TLoadedDrawer drawer(std::make_shared<TDrawerLibrary>(VARNEL_EXAMPLE_DRAWER));
    ASSERT_TRUE(drawer.CanDraw(*scene));
    EXPECT_GT(ExpectScanLinesPixels(drawer, *scene), 10000);
}

TEST(LoadedDrawer, TheExampleDrawsScanLinesPixelsOverEveryMeshOfTheCorpus)
{
    TLoadedDrawer drawer(std::make_shared<TDrawerLibrary>(VARNEL_EXAMPLE_DRAWER));
    EXPECT_GE(corpusmeshes::WholeMeshesDrawn(
                  [&drawer](const TSceneState& scene) { return ExpectScanLinesPixels(drawer, scene); }),
              6);
}

struct TRefusal {
    const char* Library;
    const char* Reason;
};

// Each library that is no drawer of this interface is refused with the reason.
TEST(DrawerLibrary, RefusesALibraryThatIsNoDrawerWithItsReason)
{
    const TRefusal refusals[] = {
        {"libmine.so", "is a bare name, which would be searched for along the library path: name the file, as "
                       "./libmine.so"},
        {"no-function", "has no function varnel_line_drawer"},
        {"other-version", "was built for version 2 of the line drawer interface; this Varnel takes version 1"},
    };
    for (const TRefusal& refusal : refusals) {
        SCOPED_TRACE(refusal.Library);
        // A name with a dot is handed over as it stands, so "libmine.so" arrives without a folder;
        // "no-function" has none and becomes a full path.
        const std::string path =
            std::string(refusal.Library).find('.') == std::string::npos ? Drawer(refusal.Library) : refusal.Library;
        try {
            TDrawerLibrary library(path);
            // Reached only if the constructor did not throw; without it a library wrongly accepted
            // would pass unnoticed.
            ADD_FAILURE() << "loaded";
        } catch (const TDrawerRefused& refused) {
            EXPECT_EQ(std::string(refused.what()), refusal.Reason);
        }
    }
}

TEST(DrawerLibrary, SaysWhyAFileCannotBeLoaded)
{
    try {
        // The path has a slash, so it is not refused as a bare name and the attempt to load it is
        // what fails.
        TDrawerLibrary library(std::string(VARNEL_DRAWERS) + "/CMakeFiles");
        ADD_FAILURE() << "loaded";
    } catch (const TDrawerRefused& refused) {
        EXPECT_TRUE(std::string(refused.what()).starts_with("cannot be loaded: ")) << refused.what();
    }
}

// Fast Lines built as a drawer library draws Scan Lines' pixels through the interface, as the
// built-in Fast Lines does, over the default mesh and the corpus.
TEST(LoadedDrawer, FastLinesAsADrawerLibraryDrawsScanLinesPixels)
{
    TLoadedDrawer drawer(std::make_shared<TDrawerLibrary>(VARNEL_FAST_LINES_DRAWER));
    EXPECT_EQ(drawer.Library().Name, "fast-lines");
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    EXPECT_GT(ExpectScanLinesPixels(drawer, *scene), 10000);
    EXPECT_GE(corpusmeshes::WholeMeshesDrawn(
                  [&drawer](const TSceneState& each) { return ExpectScanLinesPixels(drawer, each); }),
              6);
}

// A store into the slack before the bitmap is found after the passes, and only then.
TEST(LoadedDrawer, FindsAStoreOutsideTheBitmap)
{
    auto scene = std::make_unique<TSceneState>();
    corpusmeshes::IgnoreMessages messages;
    RunScenePipeline(*scene, DefaultFormula, TImageSize{ImageWidth, ImageHeight}, messages);
    TLoadedDrawer drawer(std::make_shared<TDrawerLibrary>(Drawer("slack")));
    // The slack drawer counts its calls of draw and stores before the bitmap from the third on.
    // Two passes therefore leave the check content, and the single pass after them makes the
    // store.
    drawer.Prepare(*scene);
    drawer.DrawPasses(*scene, 2);
    EXPECT_NO_THROW(drawer.CheckInside());
    drawer.DrawPasses(*scene, 1);
    try {
        drawer.CheckInside();
        ADD_FAILURE() << "not found";
    } catch (const TDrawerRefused& refused) {
        EXPECT_EQ(std::string(refused.what()), "wrote outside the bitmap");
    }
    // One stray store is reported once: with no pass in between, the next check finds nothing.
    EXPECT_NO_THROW(drawer.CheckInside());
}

} // namespace varnel
