#include "window/ControlPanel.h"
#include "window/FormulaText.h"
#include "formula/Compiler.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include "WindowFixture.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace varnel {
namespace {

using testing::PanelFixture;

class ControlPanel : public ::testing::Test, protected PanelFixture {};

TEST_F(ControlPanel, CaptionAndClientArea)
{
    EXPECT_EQ(Panel->windowTitle(), "Varnel - Control Panel");
    EXPECT_EQ(Panel->objectName(), "Control_Panel");
    EXPECT_TRUE(Panel->isVisible());
    // Every control lies inside the client area.
    for (const QWidget* child : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_TRUE(Panel->rect().contains(child->geometry())) << child->objectName().toStdString();
    EXPECT_GE(Panel->width(), 784);
    EXPECT_GE(Panel->height(), 550);
}

struct ControlCase {
    const char* Name;
    const char* Class;
    QRect Geometry;
    const char* Text;
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.Name;
}

QString TextOf(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QPushButton*>(control))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    return {};
}

const ControlCase Controls[] = {
    {"Image1", "varnel::TImage", {184, 0, 600, 550}, ""},
    {"Canvas_Button", "QPushButton", {5, 57, 164, 32}, "Canvas.Lines"},
    {"Exit_Button", "QPushButton", {8, 269, 161, 33}, "Exit"},
    {"EditRov", "QLineEdit", {45, 15, 132, 21}, "-4*exp(-x^2-y^2)"},
    {"StaticText4", "QLabel", {7, 15, 38, 20}, "f(x,y)="},
    {"Scan_Button", "QPushButton", {8, 144, 161, 33}, "Scan Lines"},
    {"StaticText1", "QLabel", {56, 104, 23, 17}, "time"},
    {"EditCanvasMs", "QLineEdit", {88, 104, 49, 21}, "0"},
    {"StaticText2", "QLabel", {64, 184, 23, 17}, "time"},
    {"EditMatrixMS", "QLineEdit", {88, 184, 49, 21}, "0"},
    {"StaticText5", "QLabel", {144, 184, 17, 17}, "ms"},
    {"StaticText3", "QLabel", {144, 104, 17, 17}, "ms"},
    {"EditRatio", "QLineEdit", {88, 232, 49, 21}, "0"},
    {"StaticText7", "QLabel", {8, 232, 63, 17}, "Speed Ratio"},
};

class ControlLayout : public ::testing::TestWithParam<ControlCase>, protected PanelFixture {};

TEST_P(ControlLayout, PositionSizeAndText)
{
    const ControlCase& c = GetParam();
    const QWidget* control = Panel->findChild<QWidget*>(c.Name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr) << c.Name;
    EXPECT_STREQ(control->metaObject()->className(), c.Class);
    EXPECT_EQ(control->geometry(), c.Geometry);
    EXPECT_EQ(TextOf(control), QString::fromUtf8(c.Text));
    EXPECT_TRUE(control->isVisible());
    EXPECT_TRUE(control->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlLayout, ::testing::ValuesIn(Controls));

// The title bar, the task switcher and the menus take the size they need: each size has a
// picture of its own, the red wireframe on a light tile, not a scaled blob.
TEST_F(ControlPanel, WindowIconAtEverySize)
{
    const QIcon icon = Panel->windowIcon();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        const QImage picture =
            QImage(QStringLiteral(":/icons/varnel-%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), QSize(size, size));
        int red = 0;
        int light = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const QRgb pixel = picture.pixel(x, y);
                red += qAlpha(pixel) == 255 && qRed(pixel) > 150 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
                light += qAlpha(pixel) == 255 && qGray(pixel) > 230;
            }
        EXPECT_GT(red, size * size / 10) << size;
        EXPECT_GT(light, size * size / 4) << size;
    }
}

TEST_F(ControlPanel, NoticeInTheBottomLeftCorner)
{
    EXPECT_EQ(Find<QLabel>("StaticText25")->geometry(), QRect(7, 527, 11, 15));
    EXPECT_EQ(Find<QLabel>("StaticText26")->geometry(), QRect(13, 527, 74, 15));
}

TEST_F(ControlPanel, Fonts)
{
    EXPECT_EQ(Panel->font().families().value(0), "MS Sans Serif");
    EXPECT_EQ(Panel->font().pixelSize(), 10);
    EXPECT_EQ(Find<QPushButton>("Canvas_Button")->font().pixelSize(), 10);
    // Where a family is missing, the fallback has to render.
    EXPECT_TRUE(Panel->font().families().contains("DejaVu Sans"));
    // The labels with fonts of their own keep the family; a fallback that would not fit is
    // made smaller, never larger.
    const struct {
        const char* Name;
        const char* Family;
        int PixelSize;
    } named[] = {{"StaticText4", "MS Sans Serif", 15}, {"StaticText25", "Symbol", 9}, {"StaticText26", "Small Fonts", 9}};
    for (const auto& label : named) {
        const QFont font = Find<QLabel>(label.Name)->font();
        EXPECT_EQ(font.families().value(0), label.Family) << label.Name;
        EXPECT_LE(font.pixelSize(), label.PixelSize) << label.Name;
    }
}

// Where a label draws its text, in the window's coordinates.
QRect TextRect(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    const int width = std::max(metrics.horizontalAdvance(label->text()), metrics.boundingRect(label->text()).right() + 1);
    return QRect(label->geometry().topLeft() + label->contentsRect().topLeft(), QSize(width, metrics.height()));
}

struct LabelCase {
    const char* Name;
    const char* Text;
};

void PrintTo(const LabelCase& c, std::ostream* os)
{
    *os << c.Name;
}

class LabelText : public ::testing::TestWithParam<LabelCase>, protected PanelFixture {};

// Each text whole inside its label, in a readable size, clear of every other control and
// of the other labels' texts (the notice's two labels overlap; their texts must not).
TEST_P(LabelText, IsVisibleWholeAtItsPlace)
{
    const QLabel* label = Find<QLabel>(GetParam().Name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QString::fromUtf8(GetParam().Text));
    const QRect text = TextRect(label);
    EXPECT_TRUE(label->geometry().contains(text)) << "text " << text.x() << "," << text.y() << " " << text.width()
                                                  << "x" << text.height();
    EXPECT_GE(label->font().pixelSize(), 8);
    for (const QWidget* other : Panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == label)
            continue;
        const auto* otherLabel = qobject_cast<const QLabel*>(other);
        const QRect occupied = otherLabel != nullptr ? TextRect(otherLabel) : other->geometry();
        EXPECT_FALSE(occupied.intersects(text)) << other->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelText, ::testing::Values(
    LabelCase{"StaticText4", "f(x,y)="},
    LabelCase{"StaticText1", "time"},
    LabelCase{"StaticText2", "time"},
    LabelCase{"StaticText5", "ms"},
    LabelCase{"StaticText3", "ms"},
    LabelCase{"StaticText7", "Speed Ratio"},
    LabelCase{"StaticText25", "\u00a9"},
    LabelCase{"StaticText26", "2026 Varnel"}));

TEST_F(ControlPanel, TabOrder)
{
    const QStringList expected = {"Canvas_Button", "Exit_Button", "EditRov", "StaticText4", "Scan_Button",
                                  "StaticText1", "EditCanvasMs", "StaticText2", "EditMatrixMS", "StaticText5",
                                  "StaticText3", "EditRatio", "StaticText7", "StaticText25", "StaticText26"};
    QStringList chain;
    QWidget* widget = Find<QPushButton>("Canvas_Button");
    for (int k = 0; k < expected.size(); ++k, widget = widget->nextInFocusChain())
        chain << widget->objectName();
    EXPECT_EQ(chain, expected);
}

TEST_F(ControlPanel, ImageIs600By550WithOneBytePerPixel)
{
    EXPECT_EQ(Find<TImage>("Image1")->size(), QSize(600, 550));
    TBitmap& bitmap = Bitmap();
    EXPECT_EQ(bitmap.Width(), 600);
    EXPECT_EQ(bitmap.Height(), 550);
    EXPECT_EQ(bitmap.IndexedView().format(), QImage::Format_Indexed8);
    EXPECT_EQ(bitmap.IndexedView().colorCount(), 256);
    EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 600);
}

TEST_F(ControlPanel, ColorTable)
{
    const QList<QRgb>& colors = Bitmap().ColorTable();
    ASSERT_EQ(colors.size(), 256);
    // The corners and the axes of the colour cube, red varying fastest.
    EXPECT_EQ(colors[0], qRgb(0, 0, 0));
    EXPECT_EQ(colors[1], qRgb(51, 0, 0));
    EXPECT_EQ(colors[5], qRgb(255, 0, 0));
    EXPECT_EQ(colors[6], qRgb(0, 51, 0));
    EXPECT_EQ(colors[36], qRgb(0, 0, 51));
    EXPECT_EQ(colors[43], qRgb(51, 51, 51));
    EXPECT_EQ(colors[214], qRgb(204, 255, 255));
    for (int k = 215; k <= 255; ++k)
        EXPECT_EQ(colors[k], qRgb(255, 255, 255)) << k;
    // 216 different colours, one for each entry of the cube.
    EXPECT_EQ(std::set<QRgb>(colors.begin(), colors.begin() + 216).size(), 216u);
    // The indices that the program draws with.
    EXPECT_EQ(colors[BlackIndex], qRgb(0, 0, 0));
    EXPECT_EQ(colors[RedIndex], qRgb(255, 0, 0));
    EXPECT_EQ(colors[WhiteIndex], qRgb(255, 255, 255));
    // The table in the byte order of a device-independent bitmap: blue, green, red, 0.
    EXPECT_EQ(ColorTable()[1], (TRGBQuad{0, 0, 51, 0}));
    EXPECT_EQ(ColorTable()[36], (TRGBQuad{51, 0, 0, 0}));
}

TEST_F(ControlPanel, InitialState)
{
    EXPECT_EQ(Panel->Benchmark().PassTimes().ScanLinesMs, -1);
    EXPECT_EQ(Panel->Benchmark().PassTimes().CanvasLinesMs, -1);
    EXPECT_EQ(Panel->Benchmark().Scene().LastX, 0);
    EXPECT_EQ(Panel->Benchmark().Scene().WorldTop, 0.0);
    EXPECT_EQ(Panel->Benchmark().Scene().Mesh(0, 0), TMeshNode{});
    EXPECT_TRUE(Errors.FormulaMessages.empty());
    EXPECT_TRUE(Errors.RunTimeErrors.empty());
}

TEST_F(ControlPanel, ExitEndsTheProgramWithCodeZero)
{
    QTest::mouseClick(Find<QPushButton>("Exit_Button"), Qt::LeftButton);
    EXPECT_EQ(ExitCodes, std::vector<int>{0});
}

// Qt's default limit of 32767 characters would cut a pasted formula and plot another.
TEST_F(ControlPanel, APastedFormulaIsKeptWhole)
{
    const QString formula = QString(40000, QLatin1Char(' ')) + QStringLiteral("x-1");
    QGuiApplication::clipboard()->setText(formula);
    QLineEdit* box = Find<QLineEdit>("EditRov");
    box->selectAll();
    box->paste();
    EXPECT_EQ(box->text(), formula);
}

// Return, Enter on the keypad and Space press the button that has the focus.
TEST_F(ControlPanel, KeysPressAFocusedButton)
{
    QPushButton* exit = Find<QPushButton>("Exit_Button");
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Return);
    QTest::keyClick(exit, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(exit, Qt::Key_Space);
    EXPECT_EQ(ExitCodes, (std::vector<int>{0, 0, 0}));
    // The formula box keeps Return to itself.
    QLineEdit* formula = Find<QLineEdit>("EditRov");
    formula->setFocus();
    QTest::keyClick(formula, Qt::Key_Return);
    EXPECT_EQ(ExitCodes.size(), 3u);
}

TEST_F(ControlPanel, WindowShowsTheLayout)
{
    QImage shot = Panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray dir = qgetenv("VARNEL_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + "/control-panel.png");
    ASSERT_EQ(shot.size(), Panel->size());
    // The fresh image is white, and its left edge is where the controls end.
    EXPECT_EQ(shot.pixel(184, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(783, 549), qRgb(255, 255, 255));
    EXPECT_NE(shot.pixel(183, 300), qRgb(255, 255, 255));
    // The buttons' captions put dark pixels inside them.
    int darkInCanvasButton = 0;
    for (int y = 57; y < 89; ++y)
        for (int x = 5; x < 169; ++x)
            darkInCanvasButton += qGray(shot.pixel(x, y)) < 96;
    EXPECT_GT(darkInCanvasButton, 20);
}

TEST(FormulaText, Windows1250)
{
    EXPECT_EQ(ToWindows1250("-4*exp(-x^2-y^2)"), "-4*exp(-x^2-y^2)");
    EXPECT_EQ(ToWindows1250(QString::fromUtf8("\u010d")), "\xe8");
    EXPECT_EQ(ToWindows1250(QString::fromUtf8("\u00c9")), "\xc9");
    // A character outside the code page cannot be read as a formula.
    std::string errorText;
    TPostfixProgram program;
    CompileFormula(ToWindows1250(QString::fromUtf8("x+\u0436")), errorText, program);
    EXPECT_EQ(errorText, "Chybny vyraz");
}

} // namespace
} // namespace varnel
