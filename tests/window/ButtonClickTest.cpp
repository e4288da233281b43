#include "window/ControlPanel.h"
#include "render/PassTimes.h"
#include "render/RasterLine.h"
#include "render/WireframePasses.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "WindowFixture.h"
#include "PixelSet.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace varnel {
namespace {

using testing::Pixel;

class ButtonClick : public ::testing::Test, protected testing::PanelFixture {
protected:
    std::set<Pixel> PixelsOf(std::uint8_t index) { return testing::PixelsOf(Bitmap(), index); }

    // The pixels of every edge of the current mesh, drawn again into a bitmap of its own.
    std::set<Pixel> EdgePixels()
    {
        TImage image;
        image.Picture().Bitmap().SetSize(ImageWidth, ImageHeight);
        ForEachEdge(Panel->Benchmark().Scene(), [&image](const TMeshNode& a, const TMeshNode& b) {
            RasterLine(image, {a.ScreenX, a.ScreenY}, {b.ScreenX, b.ScreenY}, ScanLineColor);
        });
        return testing::PixelsOf(image.Picture().Bitmap(), ScanLineColor);
    }

    void Click(const char* button) { QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton); }
};

bool IsTimeText(const QString& text)
{
    return QRegularExpression(QStringLiteral("^(0|[1-9][0-9]*)$")).match(text).hasMatch();
}

TEST_F(ButtonClick, BothWaysShowTheirTimesThenTheRatio)
{
    Click("Canvas_Button");
    EXPECT_TRUE(IsTimeText(Find<QLineEdit>("EditCanvasMs")->text())) << Find<QLineEdit>("EditCanvasMs")->text().toStdString();
    EXPECT_EQ(Find<QLineEdit>("EditCanvasMs")->text().toInt(), Panel->Benchmark().PassTimes().CanvasLinesMs);
    EXPECT_EQ(Find<QLineEdit>("EditRatio")->text(), "0"); // the other way has not been measured yet
    EXPECT_EQ(Find<QLineEdit>("EditMatrixMS")->text(), "0");
    const std::set<Pixel> black = PixelsOf(0);
    EXPECT_GT(black.size(), 10000u);

    Click("Scan_Button");
    EXPECT_TRUE(IsTimeText(Find<QLineEdit>("EditMatrixMS")->text()));
    EXPECT_EQ(Find<QLineEdit>("EditMatrixMS")->text().toInt(), Panel->Benchmark().PassTimes().ScanLinesMs);
    const QString ratio = Find<QLineEdit>("EditRatio")->text();
    EXPECT_EQ(ratio.toStdString(), RatioText(Panel->Benchmark().PassTimes()).value());
    EXPECT_GE(ratio.size(), 7);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^( *[0-9]+\\.[0-9]{5}|Infinity|n/a)$")).match(ratio).hasMatch())
        << ratio.toStdString();
    EXPECT_TRUE(Errors.FormulaMessages.empty());
    EXPECT_TRUE(Errors.RunTimeErrors.empty());

    // Red exactly on the scan-line edges; the canvas's black lies under them and beside.
    const std::set<Pixel> red = PixelsOf(ScanLineColor);
    EXPECT_EQ(red, EdgePixels());
    EXPECT_TRUE(red.count({197, 121}) && red.count({48, 289}) && red.count({530, 177}) && red.count({423, 363}));
    EXPECT_FALSE(PixelsOf(0).empty());
    const std::set<Pixel> all = [&] {
        std::set<Pixel> pixels = PixelsOf(0);
        pixels.insert(red.begin(), red.end());
        return pixels;
    }();
    EXPECT_EQ(all.size() + PixelsOf(WhiteIndex).size(), std::size_t{ImageWidth} * ImageHeight);
}

// One click is 101 passes over the 7320 edges of the default grid: the canvas reports one
// change for each line it draws.
TEST_F(ButtonClick, CanvasLinesDrawsEveryEdge101Times)
{
    int lines = 0;
    Bitmap().Canvas().SetOnChange([&lines] { ++lines; });
    Click("Canvas_Button");
    EXPECT_EQ(lines, 739320);
}

TEST_F(ButtonClick, ScanLinesFirstKeepsTheRatioUntilCanvasLines)
{
    Click("Scan_Button");
    EXPECT_GE(Panel->Benchmark().PassTimes().ScanLinesMs, 0);
    EXPECT_EQ(Panel->Benchmark().PassTimes().CanvasLinesMs, -1);
    EXPECT_EQ(Find<QLineEdit>("EditRatio")->text(), "0");
    Click("Canvas_Button");
    EXPECT_EQ(Find<QLineEdit>("EditRatio")->text().toStdString(), RatioText(Panel->Benchmark().PassTimes()).value());
}

TEST_F(ButtonClick, FormulaMessageIsShownAndThePassesStillRun)
{
    Find<QLineEdit>("EditRov")->setText("sin(x");
    Click("Scan_Button");
    EXPECT_EQ(Errors.FormulaMessages, std::vector<std::string>{"Chybny vyraz"});
    EXPECT_TRUE(Errors.RunTimeErrors.empty());
    // No complete sampling yet: four zero nodes, all on the origin's pixel.
    EXPECT_GE(Panel->Benchmark().PassTimes().ScanLinesMs, 0);
    EXPECT_EQ(PixelsOf(ScanLineColor), (std::set<Pixel>{{300, 231}}));
}

TEST_F(ButtonClick, EvaluationMessageOnALaterClickDrawsTheSurfaceAsItStands)
{
    Click("Scan_Button");
    Find<QLineEdit>("EditRov")->setText("sqrt(-x)");
    Click("Canvas_Button");
    EXPECT_EQ(Errors.FormulaMessages, std::vector<std::string>{"Záporný argument odmocniny"});
    EXPECT_GE(Panel->Benchmark().PassTimes().CanvasLinesMs, 0);
    EXPECT_EQ(Panel->Benchmark().Scene().LastX, 59);
}

struct FailingFormula {
    const char* Formula;
    const char* Error;
    bool DrawsBeforeTheError;
};

void PrintTo(const FailingFormula& c, std::ostream* os)
{
    *os << c.Formula;
}

class RunTimeErrorInAClick : public ::testing::TestWithParam<FailingFormula>, protected testing::PanelFixture {};

// The error ends the click: no time, no ratio; what was drawn stays, and the next click
// works.
TEST_P(RunTimeErrorInAClick, EndsOnlyThatClick)
{
    Find<QLineEdit>("EditRov")->setText(QString::fromUtf8(GetParam().Formula));
    QTest::mouseClick(Find<QPushButton>("Scan_Button"), Qt::LeftButton);
    EXPECT_EQ(Errors.RunTimeErrors, std::vector<std::string>{GetParam().Error});
    EXPECT_EQ(Panel->Benchmark().PassTimes().ScanLinesMs, -1);
    EXPECT_EQ(Find<QLineEdit>("EditMatrixMS")->text(), "0");
    EXPECT_EQ(Find<QLineEdit>("EditRatio")->text(), "0");
    EXPECT_EQ(!testing::PixelsOf(Bitmap(), ScanLineColor).empty(), GetParam().DrawsBeforeTheError);

    Find<QLineEdit>("EditRov")->setText(QString::fromUtf8(DefaultFormula.data(), DefaultFormula.size()));
    QTest::mouseClick(Find<QPushButton>("Canvas_Button"), Qt::LeftButton);
    QTest::mouseClick(Find<QPushButton>("Scan_Button"), Qt::LeftButton);
    EXPECT_EQ(Errors.RunTimeErrors.size(), 1u);
    EXPECT_GE(Panel->Benchmark().PassTimes().ScanLinesMs, 0);
    EXPECT_GE(Panel->Benchmark().PassTimes().CanvasLinesMs, 0);
    EXPECT_EQ(Find<QLineEdit>("EditRatio")->text().toStdString(), RatioText(Panel->Benchmark().PassTimes()).value());
}

INSTANTIATE_TEST_SUITE_P(Formulas, RunTimeErrorInAClick, ::testing::Values(
    FailingFormula{"fa(13)", "Integer overflow", false},                   // in the sampling
    FailingFormula{"60", "Invalid floating point operation", false},       // in the projection
    // In the scan-line pass: at the first edge, and after many.
    FailingFormula{"x^2/3-y", "Scan line index out of range", false},
    FailingFormula{"exp(x+y)", "Scan line index out of range", true}));

// The wait cursor lasts as long as the click: a formula message comes up under it (the real
// box shows the normal cursor, below), a run-time error only after it has gone.
TEST_F(ButtonClick, WaitCursorWhileAClickWorks)
{
    Find<QLineEdit>("EditRov")->setText("sin(x");
    Click("Scan_Button");
    Find<QLineEdit>("EditRov")->setText("fa(13)");
    Click("Canvas_Button");
    EXPECT_EQ(Errors.CursorsAtBoxes, (std::vector<std::optional<Qt::CursorShape>>{Qt::WaitCursor, std::nullopt}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ErrorBoxes, ShowTheNormalCursorInTheMiddleOfAClick)
{
    TControl_Panel panel(nullptr, [](int) {});
    panel.SetFormulaText("sin(x");
    // Answers each box as a user would, noting the cursor it was shown with.
    std::vector<Qt::CursorShape> cursors;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&cursors] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            cursors.push_back(QGuiApplication::overrideCursor()->shape());
            box->button(QMessageBox::Ok)->click();
        }
    });
    user.start(10);
    panel.Click(TControl_Panel::TWay::ScanLines);
    user.stop();
    EXPECT_EQ(cursors, std::vector<Qt::CursorShape>{Qt::ArrowCursor});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_GE(panel.Benchmark().PassTimes().ScanLinesMs, 0); // the click went on after the box
}

TEST_F(ButtonClick, CanvasLinesSurvivesAWireframeOffThePicture)
{
    Find<QLineEdit>("EditRov")->setText("x^2/3-y");
    Click("Canvas_Button");
    EXPECT_TRUE(Errors.RunTimeErrors.empty());
    EXPECT_GE(Panel->Benchmark().PassTimes().CanvasLinesMs, 0);
}

TEST_F(ButtonClick, FuncCalculRebuildsTheSceneAndEnablesCanvasLines)
{
    Find<QPushButton>("Canvas_Button")->setEnabled(false);
    // No control is bound to it: it is reached by name, as an operation of the window.
    ASSERT_TRUE(QMetaObject::invokeMethod(Panel.get(), "FuncCalcul"));
    EXPECT_TRUE(Find<QPushButton>("Canvas_Button")->isEnabled());
    EXPECT_EQ(Panel->Benchmark().Scene().LastX, 59);
    EXPECT_EQ(Panel->Benchmark().Scene().Mesh(60, 60).ScreenX, 423);
    EXPECT_EQ(Panel->Benchmark().PassTimes().CanvasLinesMs, -1);
    EXPECT_EQ(Find<QLineEdit>("EditCanvasMs")->text(), "0");
}

TEST_F(ButtonClick, PictureAsTheWindowShowsIt)
{
    Click("Canvas_Button");
    Click("Scan_Button");
    QApplication::processEvents();
    const QImage shot = Panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("VARNEL_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + "/after-both-clicks.png");
    // Image pixel (x, y) is window pixel (184 + x, y).
    EXPECT_EQ(shot.pixel(184 + 197, 121), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(184 + 423, 363), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(184 + 5, 5), qRgb(255, 255, 255));
}

} // namespace
} // namespace varnel
