// Every picture that --pictures writes has a file of its own, named for its way and for what it
// shows: no picture of a run is written over another.

#include "app/Outputs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace varnel {
namespace {

using TKind = TPictureFile::TKind;

// One expected entry of the list; the way and kind are held beside the name so that a right name
// tied to the wrong picture still fails.
struct TNamedFile {
    std::string Name;
    TMeasuredWay Way;
    TKind Kind;
};

TEST(PictureFiles, EachPictureHasAFileOfItsOwn)
{
    const struct {
        const char* Name;
        // Given once as "p" and once as "p/": both must yield names that start with "p/", with one
        // slash.
        std::string Folder;
        bool Paired;
        // In the order expected of PictureFiles, since entries are compared index by index.
        // Unpaired, Scan Lines has one file, being what the other way is compared with; paired,
        // each way has two.
        std::vector<TNamedFile> Files;
    } cases[] = {
        {"a plain run",
         "p",
         false,
         {{"p/canvas.png", TMeasuredWay::CanvasLines, TKind::Picture},
          {"p/canvas-vs-scan.png", TMeasuredWay::CanvasLines, TKind::VsScanLines},
          {"p/canvas-vs-scan-zoom.png", TMeasuredWay::CanvasLines, TKind::VsScanLinesZoom},
          {"p/scan.png", TMeasuredWay::ScanLines, TKind::Picture}}},
        {"a run against another build",
         "p/",
         true,
         {{"p/canvas-this-vs-other.png", TMeasuredWay::CanvasLines, TKind::ThisVsOther},
          {"p/canvas-this-vs-other-zoom.png", TMeasuredWay::CanvasLines, TKind::ThisVsOtherZoom},
          {"p/scan-this-vs-other.png", TMeasuredWay::ScanLines, TKind::ThisVsOther},
          {"p/scan-this-vs-other-zoom.png", TMeasuredWay::ScanLines, TKind::ThisVsOtherZoom}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TPictureFile> files =
            PictureFiles(c.Folder, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}, c.Paired);
        // Must stop the test on a mismatch, because the loop below indexes c.Files by the
        // positions of files.
        ASSERT_EQ(files.size(), c.Files.size());
        // Fresh for each case, so names need to differ only within one run.
        std::set<std::string> names;
        for (std::size_t k = 0; k < files.size(); ++k) {
            EXPECT_EQ(files[k].Name, c.Files[k].Name);
            EXPECT_EQ(files[k].Way, c.Files[k].Way) << files[k].Name;
            EXPECT_EQ(files[k].Kind, c.Files[k].Kind) << files[k].Name;
            // The insert yields false for a name already in the set.
            EXPECT_TRUE(names.insert(files[k].Name).second) << files[k].Name << " written twice";
        }
    }
}

} // namespace
} // namespace varnel
