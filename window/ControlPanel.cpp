#include "window/ControlPanel.h"

#include "runtime/RunTimeError.h"
#include "toolkit/Canvas.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"
#include "window/FormulaText.h"
#include "window/OverrideCursor.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <optional>

namespace varnel {

namespace {

// The program's wireframe, drawn for each size at which a desktop shows it.
QIcon WindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/varnel-%1.png").arg(size), QSize(size, size));
    return icon;
}

// A font by family, with a fallback that a bare Linux machine has.
QFont PanelFont(const QString& family, int pixelSize)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    return font;
}

template <typename Control>
Control* Place(QWidget* parent, const char* name, QRect geometry)
{
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect geometry, const char* caption)
{
    QPushButton* button = Place<QPushButton>(parent, name, geometry);
    button->setText(QString::fromUtf8(caption));
    // Return and Enter press a focused button, as Space does.
    button->setAutoDefault(true);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect geometry, std::string_view text)
{
    QLineEdit* edit = Place<QLineEdit>(parent, name, geometry);
    edit->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return edit;
}

// The width of the text as drawn from its origin, taking in a last glyph that reaches
// beyond its advance.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right() + 1);
}

bool TextFits(const QFont& font, const QString& text, QSize room)
{
    const QFontMetrics metrics(font);
    return TextWidth(metrics, text) <= room.width() && metrics.height() <= room.height();
}

// The window names the fonts of the platform it was first made for. Where one is missing,
// the fallback is wider, and a label would hide the end of its text under its neighbour;
// such a font is made smaller, a pixel at a time, until the text fits the label's contents.
void FitText(QLabel* label)
{
    const QSize room = label->contentsRect().size();
    QFont font = label->font();
    while (font.pixelSize() > 1 && !TextFits(font, label->text(), room))
        font.setPixelSize(font.pixelSize() - 1);
    if (font != label->font())
        label->setFont(font);
}

// A label whose text fits it, in the window's font or in `font`.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const QString& text,
                  const std::optional<QFont>& font = std::nullopt)
{
    QLabel* label = Place<QLabel>(parent, name, geometry);
    label->setText(text);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (font)
        label->setFont(*font);
    FitText(label);
    return label;
}

// The right edge of a label's text, in its parent's coordinates.
int TextRight(const QLabel* label)
{
    return label->x() + label->contentsRect().left() + TextWidth(QFontMetrics(label->font()), label->text());
}

} // namespace

TControl_Panel::TControl_Panel(TErrorSink* errors, std::function<void(int)> endProgram)
    : errorBoxes_(std::make_unique<TErrorBoxes>(this)),
      errors_(errors != nullptr ? errors : errorBoxes_.get()),
      endProgram_(endProgram ? std::move(endProgram) : [](int code) { std::exit(code); })
{
    setObjectName(QStringLiteral("Control_Panel"));
    setWindowTitle(QStringLiteral("Varnel - Control Panel"));
    setWindowIcon(WindowIcon());
    setFont(PanelFont(QStringLiteral("MS Sans Serif"), 10));
    move(212, 102);
    // The client area holds the image, which ends at column 784 and row 550.
    resize(789, 551);
    CreateControls();
    benchmark_ = std::make_unique<TRenderingBenchmark>(*Image1);
    AtHandlerBoundary([this] { SetDraw3D(); });
}

TControl_Panel::~TControl_Panel() = default;

void TControl_Panel::CreateControls()
{
    Image1 = Place<TImage>(this, "Image1", QRect(184, 0, ImageWidth, ImageHeight));
    Canvas_Button = MakeButton(this, "Canvas_Button", QRect(5, 57, 164, 32), "Canvas.Lines");
    Exit_Button = MakeButton(this, "Exit_Button", QRect(8, 269, 161, 33), "Exit");
    EditRov = MakeEdit(this, "EditRov", QRect(45, 15, 132, 21), DefaultFormula);
    // A formula is never cut short: Qt's limit of 32767 characters would silently plot
    // another formula than the one pasted.
    EditRov->setMaxLength(std::numeric_limits<int>::max());
    StaticText4 = MakeLabel(this, "StaticText4", QRect(7, 15, 38, 20), QStringLiteral("f(x,y)="),
                            PanelFont(QStringLiteral("MS Sans Serif"), 15));
    Scan_Button = MakeButton(this, "Scan_Button", QRect(8, 144, 161, 33), "Scan Lines");
    StaticText1 = MakeLabel(this, "StaticText1", QRect(56, 104, 23, 17), QStringLiteral("time"));
    EditCanvasMs = MakeEdit(this, "EditCanvasMs", QRect(88, 104, 49, 21), "0");
    StaticText2 = MakeLabel(this, "StaticText2", QRect(64, 184, 23, 17), QStringLiteral("time"));
    EditMatrixMS = MakeEdit(this, "EditMatrixMS", QRect(88, 184, 49, 21), "0");
    StaticText5 = MakeLabel(this, "StaticText5", QRect(144, 184, 17, 17), QStringLiteral("ms"));
    StaticText3 = MakeLabel(this, "StaticText3", QRect(144, 104, 17, 17), QStringLiteral("ms"));
    EditRatio = MakeEdit(this, "EditRatio", QRect(88, 232, 49, 21), "0");
    StaticText7 = MakeLabel(this, "StaticText7", QRect(8, 232, 63, 17), QStringLiteral("Speed Ratio"));
    StaticText25 = MakeLabel(this, "StaticText25", QRect(7, 527, 11, 15), QStringLiteral("\u00a9"),
                             PanelFont(QStringLiteral("Symbol"), 9));
    // The two parts of the notice overlap; the second begins a pixel after the first ends.
    StaticText26 = MakeLabel(this, "StaticText26", QRect(13, 527, 74, 15), QStringLiteral("2026 Varnel"),
                             PanelFont(QStringLiteral("Small Fonts"), 9));
    StaticText26->setContentsMargins(std::max(0, TextRight(StaticText25) + 1 - StaticText26->x()), 0, 0, 0);
    FitText(StaticText26);

    QWidget* const tabOrder[] = {Canvas_Button, Exit_Button, EditRov, StaticText4, Scan_Button,
                                 StaticText1, EditCanvasMs, StaticText2, EditMatrixMS, StaticText5,
                                 StaticText3, EditRatio, StaticText7, StaticText25, StaticText26};
    for (std::size_t k = 1; k < std::size(tabOrder); ++k)
        setTabOrder(tabOrder[k - 1], tabOrder[k]);

    connect(Canvas_Button, &QPushButton::clicked, this, &TControl_Panel::Canvas_Lines);
    connect(Exit_Button, &QPushButton::clicked, this, &TControl_Panel::Exit);
    connect(Scan_Button, &QPushButton::clicked, this, &TControl_Panel::Scan_Lines);
}

void TControl_Panel::SetFormulaText(const QString& text)
{
    EditRov->setText(text);
}

void TControl_Panel::Click(TWay way)
{
    ButtonOf(way)->click();
}

const QImage& TControl_Panel::Picture() const
{
    return Image1->Picture().Bitmap().IndexedView();
}

QPushButton* TControl_Panel::ButtonOf(TWay way) const
{
    return way == TWay::CanvasLines ? Canvas_Button : Scan_Button;
}

QLineEdit* TControl_Panel::TimeBoxOf(TWay way) const
{
    return way == TWay::CanvasLines ? EditCanvasMs : EditMatrixMS;
}

template <typename Work>
void TControl_Panel::AtHandlerBoundary(Work&& work)
{
    // The one place where run-time errors are caught: the work of this handler ends, what
    // it drew or stored stays, and the window goes on. Any other standard exception is
    // reported the same way, so that none crosses Qt's event loop.
    try {
        work();
    } catch (const std::exception& error) {
        errors_->ShowRunTimeError(error.what());
    }
}

std::string TControl_Panel::FormulaBytes() const
{
    return ToWindows1250(EditRov->text());
}

void TControl_Panel::ClickWay(TWay way)
{
    AtHandlerBoundary([&] {
        // Some clicks take seconds. The guard goes before an error box comes up.
        const TOverrideCursor busy(Qt::WaitCursor);
        benchmark_->Click(way, FormulaBytes(), *errors_);
        const TPassTimes times = benchmark_->PassTimes();
        TimeBoxOf(way)->setText(QString::number(way == TWay::ScanLines ? times.ScanLinesMs : times.CanvasLinesMs));
        if (const std::optional<std::string> ratio = RatioText(times))
            EditRatio->setText(QString::fromStdString(*ratio));
    });
}

void TControl_Panel::Scan_Lines()
{
    ClickWay(TWay::ScanLines);
}

void TControl_Panel::Canvas_Lines()
{
    ClickWay(TWay::CanvasLines);
}

void TControl_Panel::FuncCalcul()
{
    AtHandlerBoundary([this] {
        benchmark_->RebuildScene(FormulaBytes(), *errors_);
        Canvas_Button->setEnabled(true);
    });
}

void TControl_Panel::Exit()
{
    endProgram_(0);
}

void TControl_Panel::SetDraw3D()
{
    TBitmap& bitmap = Image1->Picture().Bitmap();
    bitmap.SetSize(ImageWidth, ImageHeight);
    Image1->resize(ImageWidth, ImageHeight);
    setVisible(true);
    constexpr std::array<TRGBQuad, 256> Colors = ColorTable();
    if (bitmap.SetColorTable(0, 256, Colors.data()) == 0)
        throw RunTimeError("The colour table of the image could not be set");
    // Drawing the bitmap onto itself changes no pixel but tells the image to show the new
    // colours.
    bitmap.Canvas().Draw(0, 0, bitmap);
    benchmark_->ForgetTimes();
}

} // namespace varnel
