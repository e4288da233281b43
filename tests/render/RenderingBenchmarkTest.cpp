// One click of either way without a window: the time it keeps, what an error leaves, and
// the milliseconds and ratio that the window shows, all read off the durations.

#include "render/RenderingBenchmark.h"
#include "render/WireframePasses.h"
#include "runtime/RunTimeError.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "PixelSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varnel {
namespace {

class RecordingMessages : public TMessageSink {
public:
    void ShowError(std::string_view message) override { Messages.emplace_back(message); }
    std::vector<std::string> Messages;
};

class RenderingBenchmarkTest : public ::testing::Test {
protected:
    RenderingBenchmarkTest()
    {
        image_.Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
        image_.resize(ImageWidth, ImageHeight);
    }

    TPassClock::duration Click(TDrawingWay way, std::string_view formula = DefaultFormula)
    {
        return benchmark_.Click(way, formula, messages_);
    }

    TImage image_;
    TRenderingBenchmark benchmark_{image_};
    RecordingMessages messages_;
};

TEST_F(RenderingBenchmarkTest, NothingIsMeasuredBeforeAClick)
{
    for (TDrawingWay way : {TDrawingWay::CanvasLines, TDrawingWay::ScanLines}) {
        EXPECT_FALSE(benchmark_.Duration(way));
        EXPECT_FALSE(benchmark_.LastClickCompleted(way));
    }
    EXPECT_EQ(benchmark_.PassTimes().ScanLinesMs, NotMeasured);
    EXPECT_EQ(benchmark_.PassTimes().CanvasLinesMs, NotMeasured);
    EXPECT_EQ(RatioText(benchmark_.PassTimes()), std::nullopt);
}

TEST_F(RenderingBenchmarkTest, AClickKeepsItsIntervalAndTheWindowsMilliseconds)
{
    const TPassClock::duration scan = Click(TDrawingWay::ScanLines);
    EXPECT_EQ(benchmark_.Duration(TDrawingWay::ScanLines), scan);
    EXPECT_TRUE(benchmark_.LastClickCompleted(TDrawingWay::ScanLines));
    EXPECT_EQ(benchmark_.PassTimes().ScanLinesMs, ElapsedMilliseconds(scan));
    EXPECT_EQ(benchmark_.PassTimes().CanvasLinesMs, NotMeasured);
    EXPECT_EQ(benchmark_.Scene().LastX, 59);
    EXPECT_FALSE(testing::PixelsOf(image_.Picture().Bitmap(), ScanLineColor).empty());

    const TPassClock::duration canvas = Click(TDrawingWay::CanvasLines);
    EXPECT_EQ(benchmark_.Duration(TDrawingWay::CanvasLines), canvas);
    EXPECT_EQ(benchmark_.PassTimes().CanvasLinesMs, ElapsedMilliseconds(canvas));
    EXPECT_EQ(RatioText(benchmark_.PassTimes()),
              RatioText(TPassTimes{ElapsedMilliseconds(scan), ElapsedMilliseconds(canvas)}));
    EXPECT_TRUE(messages_.Messages.empty());

    benchmark_.ForgetTimes();
    EXPECT_EQ(benchmark_.PassTimes().ScanLinesMs, NotMeasured);
    EXPECT_EQ(benchmark_.PassTimes().CanvasLinesMs, NotMeasured);
}

// A run-time error ends the click and passes through; the way keeps the time of its last
// click that ran to its end, and the other way is untouched.
TEST_F(RenderingBenchmarkTest, AFailedClickKeepsTheLastTime)
{
    const TPassClock::duration scan = Click(TDrawingWay::ScanLines);
    const TPassClock::duration canvas = Click(TDrawingWay::CanvasLines);
    EXPECT_THROW(Click(TDrawingWay::ScanLines, "fa(13)"), IntegerOverflowError);
    EXPECT_THROW(Click(TDrawingWay::ScanLines, "x^2/3-y"), ScanLineIndexError);
    EXPECT_FALSE(benchmark_.LastClickCompleted(TDrawingWay::ScanLines));
    EXPECT_EQ(benchmark_.Duration(TDrawingWay::ScanLines), scan);
    EXPECT_TRUE(benchmark_.LastClickCompleted(TDrawingWay::CanvasLines));
    EXPECT_EQ(benchmark_.Duration(TDrawingWay::CanvasLines), canvas);
    EXPECT_EQ(benchmark_.PassTimes().ScanLinesMs, ElapsedMilliseconds(scan));

    // The canvas clips what the rasteriser refuses.
    Click(TDrawingWay::CanvasLines, "x^2/3-y");
    EXPECT_TRUE(benchmark_.LastClickCompleted(TDrawingWay::CanvasLines));
}

// A formula message does not end the click: the passes run over the mesh as it stands.
TEST_F(RenderingBenchmarkTest, AFormulaMessageGoesToTheSinkAndTheClickGoesOn)
{
    Click(TDrawingWay::ScanLines, "sin(x");
    EXPECT_EQ(messages_.Messages, std::vector<std::string>{"Chybny vyraz"});
    EXPECT_TRUE(benchmark_.LastClickCompleted(TDrawingWay::ScanLines));
    EXPECT_EQ(testing::PixelsOf(image_.Picture().Bitmap(), ScanLineColor), (std::set<testing::Pixel>{{300, 231}}));
}

} // namespace
} // namespace varnel
