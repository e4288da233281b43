/*
 * Supplies the shared parts of charts: fonts, colours, a white canvas, wrapped text, logarithmic
 * axes, turned text and legend entries. TLogAxis keeps its ends as logarithms, and its ticks,
 * label places and positions all come from them. TChartText is measured by Box and drawn by
 * DrawChartText from the same rectangle and flags, so a layout can be checked before it is
 * painted.
 */
#include "report/ChartKit.h"

#include <QPen>

#include <algorithm>
#include <cmath>

namespace varnel {

namespace {

// How much of the tick ranking a multiple of a power of ten gets: the powers themselves
// first, then their halves, then the rest.
int TickRank(double value)
{
    // Scales the value to its leading multiple: 500 / 10^2 = 5, which ranks 1. The 1e-9 guards
    // against a logarithm that rounds to just under a whole number, which would turn a power of
    // ten into a multiple of 10 and rank it last.
    const double multiple = value / std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    if (std::fabs(multiple - 1.0) < 1e-6)
        return 0;
    return std::fabs(multiple - 5.0) < 1e-6 ? 1 : 2;
}

} // namespace

QFont ChartFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the text equally large whatever the resolution of the device.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QString WayText(TMeasuredWay way)
{
    return QString::fromUtf8(WayName(way).data(), static_cast<qsizetype>(WayName(way).size()));
}

QColor WayColor(TMeasuredWay way)
{
    return QColor::fromRgb(static_cast<QRgb>(WayOf(way).Color));
}

QImage ChartCanvas(int width, int height)
{
    QImage chart(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the fill must come before any drawing.
    chart.fill(Qt::white);
    return chart;
}

void PrepareChartPainter(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

void DrawChartTitle(QPainter& painter, const QRect& rect, const QString& title)
{
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(18, true));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, title);
}

// Fills each line greedily, word by word. The width must not be negative: the splitting loop ends
// at the latest when the rest is empty, and that has to fit.
QStringList WrappedLines(const QString& text, const QFont& font, int width)
{
    const QFontMetrics metrics(font);
    const auto fits = [&metrics, width](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fits(joined)) {
            line = joined;
            continue;
        }
        if (!line.isEmpty())
            lines.push_back(line);
        // A word wider than a line goes on as many lines as it takes, each as full as it fits.
        qsizetype start = 0;
        while (!fits(word.mid(start))) {
            // The longest piece that fits, and never less than a character.
            qsizetype low = 1;
            qsizetype high = word.size() - start;
            while (low < high) {
                // Rounded up so that the search always narrows: with low 3 and high 4 it tries 4,
                // while rounding down would try 3 again without end.
                const qsizetype middle = (low + high + 1) / 2;
                if (fits(word.mid(start, middle)))
                    low = middle;
                else
                    high = middle - 1;
            }
            lines.push_back(word.mid(start, low));
            start += low;
        }
        // The rest of a split word stays open, so the next word can still join it on the same
        // line.
        line = word.mid(start);
    }
    // An empty text still gives one empty line, so the result is never empty.
    if (!line.isEmpty() || lines.isEmpty())
        lines.push_back(line);
    return lines;
}

// Both values must be above zero, and they must differ, since At divides by the distance between
// their logarithms.
TLogAxis::TLogAxis(double low, double high, double from, double to)
    : logLow_(std::log10(low)), logHigh_(std::log10(high)), from_(from), to_(to)
{
}

double TLogAxis::At(double value) const
{
    // Equal ratios take equal distances: on an axis from 1 to 100 drawn from 0 to 200, the value
    // 10 lands at 100. With `from` above `to` the axis runs backwards, as a vertical one may need.
    return from_ + (std::log10(value) - logLow_) / (logHigh_ - logLow_) * (to_ - from_);
}

std::vector<double> TLogAxis::Decades() const
{
    std::vector<double> decades;
    // Rounds inwards, so 2 to 300 gives 10 and 100, and 20 to 80 gives nothing.
    for (int power = static_cast<int>(std::ceil(logLow_)); power <= static_cast<int>(std::floor(logHigh_)); ++power)
        decades.push_back(std::pow(10.0, power));
    return decades;
}

std::vector<double> TLogAxis::Ticks() const
{
    // The finer multiples serve only where the coarse ones give fewer than three ticks: 15 to 65
    // has just 20 and 50, then gets 20, 30, 40, 50 and 60.
    for (const std::vector<int>& multiples : {std::vector<int>{1, 2, 5}, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        std::vector<double> ticks;
        for (int decade = static_cast<int>(std::floor(logLow_)); decade <= static_cast<int>(std::ceil(logHigh_)); ++decade)
            for (int multiple : multiples) {
                const double value = multiple * std::pow(10.0, decade);
                const double position = std::log10(value);
                if (position >= logLow_ && position <= logHigh_)
                    ticks.push_back(value);
            }
        if (ticks.size() >= 3)
            return ticks;
    }
    // Too narrow for round values, as 11 to 19 is: the ends and their geometric mean, about 14.5,
    // stand in.
    return {std::pow(10.0, logLow_), std::pow(10.0, (logLow_ + logHigh_) / 2), std::pow(10.0, logHigh_)};
}

std::vector<TAxisTick> TLogAxis::LabelledTicks(const QFontMetrics& metrics, int labelTop, int width,
                                               const std::function<QString(double)>& label) const
{
    std::vector<double> candidates = Ticks();
    // The order decides which labels get the room: of 1, 2, 5 and 10, first 1 and 10 are placed,
    // then 5, then 2. Being stable, the sort keeps equal ranks ascending.
    std::stable_sort(candidates.begin(), candidates.end(), [](double a, double b) { return TickRank(a) < TickRank(b); });
    constexpr double Gap = 8.0;
    std::vector<TAxisTick> kept;
    for (double value : candidates) {
        const QString text = label(value);
        const double textWidth = metrics.horizontalAdvance(text);
        const double at = At(value);
        const QRectF rect(at - textWidth / 2, labelTop, textWidth, metrics.height());
        const bool clear = std::none_of(kept.begin(), kept.end(), [&rect](const TAxisTick& tick) {
            return tick.LabelRect.adjusted(-Gap, 0, Gap, 0).intersects(rect);
        });
        if (clear && rect.left() >= 0 && rect.right() <= width)
            kept.push_back(TAxisTick{at, text, rect});
    }
    // Back from rank order to the order along the axis.
    std::sort(kept.begin(), kept.end(), [](const TAxisTick& a, const TAxisTick& b) { return a.At < b.At; });
    return kept;
}

namespace {

// A turned text is written in a frame turned a quarter to the left about its box's centre:
// the box as that frame sees it.
QRectF TurnedFrameRect(const QRectF& rect)
{
    return QRectF(-rect.height() / 2, -rect.width() / 2, rect.height(), rect.width());
}

} // namespace

QRectF TChartText::Box() const
{
    const QFontMetricsF metrics(Font);
    if (!Turned)
        return metrics.boundingRect(Rect, Flags, Text);
    // A point (x, y) of the turned frame lies at (centre.x + y, centre.y - x) on the chart.
    const QRectF turned = metrics.boundingRect(TurnedFrameRect(Rect), Flags, Text);
    const QPointF centre = Rect.center();
    // The frame's right edge becomes the top on the chart, and width and height change places:
    // (-30, -8, 60, 16) about the centre (10, 100) gives (2, 70, 16, 60).
    return QRectF(centre.x() + turned.top(), centre.y() - turned.right(), turned.height(), turned.width());
}

void DrawChartText(QPainter& painter, const TChartText& text)
{
    painter.setFont(text.Font);
    if (!text.Turned) {
        painter.drawText(text.Rect, text.Flags, text.Text);
        return;
    }
    painter.save();
    // Moving the origin to the centre must come before the turn, as TurnedFrameRect is laid out
    // around (0, 0).
    painter.translate(text.Rect.center());
    painter.rotate(-90);
    painter.drawText(TurnedFrameRect(text.Rect), text.Flags, text.Text);
    painter.restore();
}

void DrawLegendEntry(QPainter& painter, const QRectF& rect, const QColor& color, const std::vector<QString>& lines)
{
    constexpr double LineLength = 22;
    constexpr double TextLeft = 28;
    constexpr double LineHeight = 15;
    painter.setPen(QPen(color, 3));
    painter.drawLine(QPointF(rect.left(), rect.top() + 8), QPointF(rect.left() + LineLength, rect.top() + 8));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        painter.setPen(k == 0 ? QColor(Qt::black) : QColor(90, 90, 90));
        // Uses whatever font the painter has, so the caller sets it first.
        painter.drawText(QRectF(rect.left() + TextLeft, rect.top() + LineHeight * static_cast<double>(k),
                                rect.width() - TextLeft, 16),
                         Qt::AlignLeft | Qt::AlignVCenter, lines[k]);
    }
}

} // namespace varnel
