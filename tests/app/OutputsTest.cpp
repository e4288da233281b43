// The pictures of a measured run as files: the zoomed picture of each way counts its pixels as
// the measured run counted them, and draws byte for byte what it drew when it counted them
// itself wherever the two counts agree.

#include "app/Outputs.h"

#include "measure/MeasuredRun.h"
#include "report/ChartKit.h"
#include "report/PixelPictures.h"
#include "toolkit/PictureFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

std::size_t At(int x, int y)
{
    return static_cast<std::size_t>(y) * ImageWidth + static_cast<std::size_t>(x);
}

std::string Contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
}

// The buttons of a run, each drawing a given picture of one pass.
class PicturedWays : public TWaysUnderTest {
public:
    explicit PicturedWays(std::array<TPixelMask, WayCount> pictures) : pictures_(std::move(pictures)) {}
    std::optional<TSample> Time(TMeasuredWay) override { return TSample{1000000, 1000000}; }
    TPassSize Pass() override { return {7320, 49212, 7320}; }
    TPixelMask OnePass(TMeasuredWay way) override { return pictures_[IndexOf(way)]; }
    TLibrary Library(TMeasuredWay) override { return {}; }
    std::vector<std::string> Messages() override { return {}; }

private:
    std::array<TPixelMask, WayCount> pictures_;
};

struct ZoomCase {
    const char* Name;
    // The agreement that the run hands over; nothing for the one its pictures make.
    std::optional<TPixelAgreement> Handed;
};

void PrintTo(const ZoomCase& c, std::ostream* os)
{
    *os << c.Name;
}

class WritePicturesTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(WritePicturesTest, TheZoomCountsThePixelsOfTheRun)
{
    TPixelMask scan(std::size_t{ImageWidth} * ImageHeight);
    TPixelMask canvas(scan.size());
    for (int x = 50; x < 150; ++x)
        scan[At(x, 300)] = canvas[At(x, 300)] = 1;
    canvas[At(60, 301)] = 1;
    scan[At(61, 302)] = 1;
    std::array<TPixelMask, WayCount> pictures;
    pictures[IndexOf(TMeasuredWay::CanvasLines)] = canvas;
    pictures[IndexOf(TMeasuredWay::ScanLines)] = scan;
    const TPixelAgreement counted = Agreement(canvas, scan);
    ASSERT_EQ(counted, (TPixelAgreement{100, 1, 1}));
    const TPixelAgreement handed = GetParam().Handed.value_or(counted);
    std::array<std::optional<TPixelAgreement>, WayCount> pixels;
    pixels[IndexOf(TMeasuredWay::CanvasLines)] = handed;
    pixels[IndexOf(TMeasuredWay::ScanLines)] = Agreement(scan, scan);

    QTemporaryDir dir;
    std::ostringstream err;
    ASSERT_TRUE(WritePictures(dir.path().toStdString(), {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}, pictures,
                              pixels, {}, err))
        << err.str();
    EXPECT_EQ(err.str(), "");
    const TDifferenceNames names{WayText(TMeasuredWay::CanvasLines), WayText(TMeasuredWay::ScanLines)};
    const std::string zoom = Contents(dir.filePath("canvas-vs-scan-zoom.png"));
    EXPECT_EQ(zoom, PngBytes(DifferenceZoomPicture(canvas, scan, handed, names)));
    // Where the run's count is the pictures' own, the bytes are those of the count the pictures
    // make; where it is another, so are the bytes, since the legend says the run's.
    EXPECT_EQ(zoom == PngBytes(DifferenceZoomPicture(canvas, scan, counted, names)), handed == counted);
}

// A run of pictures alone, with no measurement, reckons how each way's pixels agree with Scan
// Lines' as a measured run does, so that its zoomed pictures count them as the measurement would.
TEST(MeasuredRunPictures, ARunOfPicturesAloneReckonsTheirAgreement)
{
    TPixelMask scan(std::size_t{ImageWidth} * ImageHeight);
    TPixelMask canvas(scan.size());
    scan[At(10, 10)] = canvas[At(10, 10)] = 1;
    canvas[At(11, 10)] = 1;
    std::array<TPixelMask, WayCount> pictures;
    pictures[IndexOf(TMeasuredWay::CanvasLines)] = canvas;
    pictures[IndexOf(TMeasuredWay::ScanLines)] = scan;
    PicturedWays ways(pictures);
    const TMeasurementPlan plan{"x", 1, 0, {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines}};
    for (const bool measure : {false, true}) {
        TMeasuredRunOptions options;
        options.Measure = measure;
        options.Pictures = true;
        const TMeasuredRunOutcome run = RunMeasured(plan, TOrigin{}, ways, options);
        ASSERT_TRUE(run.Pictures);
        EXPECT_EQ(run.Pixels[IndexOf(TMeasuredWay::CanvasLines)], (TPixelAgreement{1, 1, 0})) << measure;
        EXPECT_EQ(run.Pixels[IndexOf(TMeasuredWay::ScanLines)], (TPixelAgreement{1, 0, 0})) << measure;
        ASSERT_EQ(run.Measurement.has_value(), measure);
        if (measure) {
            EXPECT_EQ(run.Measurement->Pixels, run.Pixels);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, WritePicturesTest,
                         ::testing::Values(ZoomCase{"TheRunsCountIsThePicturesOwn", std::nullopt},
                                           ZoomCase{"TheRunsCountIsAnother", TPixelAgreement{90, 11, 11}}),
                         [](const ::testing::TestParamInfo<ZoomCase>& each) { return std::string(each.param.Name); });

} // namespace
} // namespace varnel
