#include "report/PixelPictures.h"

#include "report/ChartKit.h"
#include "runtime/DecimalText.h"
#include "toolkit/PictureFormat.h"

#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace varnel {

namespace {

void CheckSize(const TPixelMask& mask)
{
    if (mask.size() != std::size_t{ImageWidth} * ImageHeight)
        throw std::invalid_argument("a pixel mask that is not of the picture's size");
}

constexpr QRgb ExtraColor = 0xff00d200;
constexpr QRgb MissingColor = 0xffff00ff;

std::size_t PixelIndex(int x, int y)
{
    return std::size_t{ImageWidth} * static_cast<std::size_t>(y) + static_cast<std::size_t>(x);
}

// Fills a fresh 8-bit picture of the picture's size with value(index of the pixel).
template <typename Value>
QImage EightBitPicture(QImage::Format format, Value&& value)
{
    QImage picture(ImageWidth, ImageHeight, format);
    for (int row = 0; row < ImageHeight; ++row) {
        uchar* line = picture.scanLine(row);
        for (int column = 0; column < ImageWidth; ++column)
            line[column] = value(std::size_t{ImageWidth} * static_cast<std::size_t>(row) + static_cast<std::size_t>(column));
    }
    return picture;
}

} // namespace

QImage MaskPicture(const TPixelMask& mask)
{
    CheckSize(mask);
    return EightBitPicture(QImage::Format_Grayscale8,
                           [&mask](std::size_t k) { return static_cast<uchar>(mask[k] != 0 ? 255 : 0); });
}

QImage DifferencePicture(const TPixelMask& way, const TPixelMask& scanLines)
{
    CheckSize(way);
    CheckSize(scanLines);
    QImage picture = EightBitPicture(QImage::Format_Indexed8, [&](std::size_t k) {
        if (way[k] != 0)
            return static_cast<uchar>(scanLines[k] != 0 ? SameIndex : ExtraIndex);
        return static_cast<uchar>(scanLines[k] != 0 ? MissingIndex : NeitherIndex);
    });
    picture.setColorTable({qRgb(0, 0, 0), qRgb(150, 150, 150), ExtraColor, MissingColor});
    return picture;
}

std::optional<QRect> DensestRegion(const TPixelMask& marked, QSize window)
{
    CheckSize(marked);
    const int width = std::min(window.width(), ImageWidth);
    const int height = std::min(window.height(), ImageHeight);
    // How many pixels are set above and to the left of each corner: a window's count is then
    // four lookups.
    const int columns = ImageWidth + 1;
    std::vector<std::int64_t> before(static_cast<std::size_t>(columns) * (ImageHeight + 1), 0);
    const auto at = [columns](int x, int y) { return static_cast<std::size_t>(y) * columns + static_cast<std::size_t>(x); };
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            before[at(x + 1, y + 1)] = before[at(x, y + 1)] + before[at(x + 1, y)] - before[at(x, y)] +
                                       (marked[PixelIndex(x, y)] != 0 ? 1 : 0);
    const auto count = [&](int left, int top) {
        return before[at(left + width, top + height)] - before[at(left, top + height)] - before[at(left + width, top)] +
               before[at(left, top)];
    };
    std::int64_t most = 0;
    QPoint best;
    for (int top = 0; top + height <= ImageHeight; ++top)
        for (int left = 0; left + width <= ImageWidth; ++left)
            if (const std::int64_t here = count(left, top); here > most) {
                most = here;
                best = QPoint(left, top);
            }
    if (most == 0)
        return std::nullopt;
    // The set pixels inside the best window, and the window moved to have them in its middle;
    // it holds them all still, so no other window holds more.
    QRect held;
    for (int y = best.y(); y < best.y() + height; ++y)
        for (int x = best.x(); x < best.x() + width; ++x)
            if (marked[PixelIndex(x, y)] != 0)
                held |= QRect(x, y, 1, 1);
    const int left = std::clamp(held.left() - (width - held.width()) / 2, 0, ImageWidth - width);
    const int top = std::clamp(held.top() - (height - held.height()) / 2, 0, ImageHeight - height);
    return QRect(left, top, width, height);
}

TDifferenceLegend DifferenceLegend(const TPixelAgreement& agreement, const TDifferenceNames& names,
                                   const std::optional<QRect>& region)
{
    const auto count = [](std::int64_t pixels) { return QString::number(pixels); };
    TDifferenceLegend legend;
    legend.Both = QStringLiteral("both draw: %1").arg(count(agreement.Same));
    legend.OnlyDrawing = QStringLiteral("only %1: %2").arg(names.Drawing, count(agreement.Extra));
    legend.OnlyReference = QStringLiteral("only %1: %2").arg(names.Reference, count(agreement.Missing));
    const std::int64_t either = agreement.Same + agreement.Extra + agreement.Missing;
    const std::int64_t differ = agreement.Extra + agreement.Missing;
    const double share = DifferingPercent(agreement);
    // A share that rounds to nothing must not read as no difference.
    const QString shareText =
        differ > 0 && share < 0.05 ? QStringLiteral("under 0.1") : QString::fromStdString(FixedText(share, 1));
    legend.Summary = QStringLiteral("%1 of the %2 pixels that either draws differ (%3 %)").arg(count(differ), count(either), shareText);
    if (region)
        legend.Summary += QStringLiteral("; left: each marked %1 \u00d7 %1; right: the densest %2 \u00d7 %3 region (outlined), %4 times")
                              .arg(ZoomMarkSize)
                              .arg(region->width())
                              .arg(region->height())
                              .arg(ZoomFactor);
    return legend;
}

namespace {

// Which pixels only one of the two draws.
TPixelMask DifferingPixels(const TPixelMask& drawing, const TPixelMask& reference)
{
    TPixelMask differing(drawing.size());
    for (std::size_t k = 0; k < drawing.size(); ++k)
        differing[k] = (drawing[k] != 0) != (reference[k] != 0) ? 1 : 0;
    return differing;
}

// The colour of a pixel as the zoomed picture shows it: dimmed where both draw it, in the
// colour of the one that draws it alone, nothing where neither does.
std::optional<QRgb> ZoomColorAt(const TPixelMask& drawing, const TPixelMask& reference, int x, int y)
{
    const bool drawn = drawing[PixelIndex(x, y)] != 0;
    const bool referred = reference[PixelIndex(x, y)] != 0;
    if (drawn && referred)
        return ZoomDimmedColor;
    if (drawn || referred)
        return drawn ? ExtraColor : MissingColor;
    return std::nullopt;
}

// The pixels as the enlarged region shows them: both dimmed, each differing one in its colour.
QImage ExactPicture(const TPixelMask& drawing, const TPixelMask& reference)
{
    QImage exact(ImageWidth, ImageHeight, QImage::Format_RGB32);
    exact.fill(Qt::black);
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            if (const std::optional<QRgb> color = ZoomColorAt(drawing, reference, x, y))
                exact.setPixel(x, y, *color);
    return exact;
}

// The ZoomMarkSize x ZoomMarkSize square about (x, y) in `color`, as far as it lies inside the
// picture.
void MarkAround(QImage& whole, int x, int y, QRgb color)
{
    constexpr int Reach = ZoomMarkSize / 2;
    for (int dy = -Reach; dy <= Reach; ++dy)
        for (int dx = -Reach; dx <= Reach; ++dx)
            if (QRect(0, 0, ImageWidth, ImageHeight).contains(x + dx, y + dy))
                whole.setPixel(x + dx, y + dy, color);
}

// A line of pixels just outside `region`, so that it covers none of the region's own.
void Outline(QImage& whole, const QRect& region)
{
    const QRect outline = region.adjusted(-1, -1, 1, 1);
    for (int x = outline.left(); x <= outline.right(); ++x)
        for (int y : {outline.top(), outline.bottom()})
            if (whole.rect().contains(x, y))
                whole.setPixel(x, y, ZoomOutlineColor);
    for (int y = outline.top(); y <= outline.bottom(); ++y)
        for (int x : {outline.left(), outline.right()})
            if (whole.rect().contains(x, y))
                whole.setPixel(x, y, ZoomOutlineColor);
}

// The whole picture: a mark around each differing pixel first, then every differing pixel
// itself, so that no mark hides another's pixel; the enlarged region outlined.
QImage WholePicture(const QImage& exact, const TPixelMask& drawing, const TPixelMask& reference,
                    const TPixelMask& differing, const std::optional<QRect>& region)
{
    QImage whole = exact;
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            if (differing[PixelIndex(x, y)] != 0)
                MarkAround(whole, x, y, *ZoomColorAt(drawing, reference, x, y));
    for (int y = 0; y < ImageHeight; ++y)
        for (int x = 0; x < ImageWidth; ++x)
            if (differing[PixelIndex(x, y)] != 0)
                whole.setPixel(x, y, *ZoomColorAt(drawing, reference, x, y));
    if (region)
        Outline(whole, *region);
    return whole;
}

// The region enlarged ZoomFactor times at ZoomCropAt, framed; where no pixel differs, a black
// field that says so.
void DrawEnlarged(QPainter& painter, const QImage& exact, const std::optional<QRect>& region)
{
    const QSize cropSize = ZoomWindow * ZoomFactor;
    painter.setPen(QColor::fromRgb(ZoomOutlineColor));
    painter.drawRect(QRect(ZoomCropAt - QPoint(1, 1), cropSize + QSize(1, 1)));
    if (region) {
        painter.drawImage(QRect(ZoomCropAt, cropSize), exact.copy(*region));
        return;
    }
    painter.fillRect(QRect(ZoomCropAt, cropSize), Qt::black);
    painter.setPen(Qt::white);
    painter.setFont(ChartFont(16));
    painter.drawText(QRect(ZoomCropAt, cropSize), Qt::AlignCenter, QStringLiteral("no pixel differs"));
}

// The title, and under it the legend: a square of each kind of pixel's colour with its count,
// then the line on the share that differs and on what the picture shows.
void DrawZoomLegend(QPainter& painter, int textWidth, const TDifferenceNames& names, const TDifferenceLegend& legend)
{
    DrawChartTitle(painter, QRect(20, 8, textWidth, 26),
                   QStringLiteral("%1 against %2: the pixels of one pass").arg(names.Drawing, names.Reference));
    painter.setFont(ChartFont(14));
    const QFontMetrics metrics(painter.font());
    const struct {
        QRgb Color;
        QString Text;
    } entries[] = {{ZoomDimmedColor, legend.Both}, {ExtraColor, legend.OnlyDrawing}, {MissingColor, legend.OnlyReference}};
    int x = 20;
    for (const auto& entry : entries) {
        painter.fillRect(QRect(x, 44, 14, 14), QColor::fromRgb(entry.Color));
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + 20, 40, metrics.horizontalAdvance(entry.Text) + 2, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         entry.Text);
        x += 20 + metrics.horizontalAdvance(entry.Text) + 28;
    }
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRect(20, 66, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, legend.Summary);
}

// Under the enlarged region, where it lies; under the whole picture, its size.
void DrawCaptions(QPainter& painter, const std::optional<QRect>& region)
{
    const QSize cropSize = ZoomWindow * ZoomFactor;
    painter.setFont(ChartFont(12));
    const int captionTop = ZoomCropAt.y() + cropSize.height() + 6;
    const QString caption = region ? QStringLiteral("columns %1 to %2, rows %3 to %4")
                                         .arg(region->left())
                                         .arg(region->right())
                                         .arg(region->top())
                                         .arg(region->bottom())
                                   : QString();
    painter.drawText(QRect(ZoomCropAt.x(), captionTop, cropSize.width(), 18), Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter.drawText(QRect(ZoomWholeAt.x(), ZoomWholeAt.y() + ImageHeight + 6, ImageWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("the whole picture, 1:1 (%1 \u00d7 %2)").arg(ImageWidth).arg(ImageHeight));
}

} // namespace

QImage DifferenceZoomPicture(const TPixelMask& drawing, const TPixelMask& reference, const TPixelAgreement& agreement,
                             const TDifferenceNames& names)
{
    CheckSize(drawing);
    CheckSize(reference);
    const TPixelMask differing = DifferingPixels(drawing, reference);
    const std::optional<QRect> region = DensestRegion(differing, ZoomWindow);
    const QImage exact = ExactPicture(drawing, reference);

    const QSize cropSize = ZoomWindow * ZoomFactor;
    QImage picture = ChartCanvas(ZoomCropAt.x() + cropSize.width() + 20, ZoomWholeAt.y() + ImageHeight + 40);
    QPainter painter(&picture);
    painter.drawImage(ZoomWholeAt, WholePicture(exact, drawing, reference, differing, region));
    DrawEnlarged(painter, exact, region);
    // The frame and the pictures crisp to the pixel; only the texts antialiased.
    PrepareChartPainter(painter);
    DrawZoomLegend(painter, picture.width() - 40, names, DifferenceLegend(agreement, names, region));
    DrawCaptions(painter, region);
    return picture;
}

} // namespace varnel
