/*
 * Paints a sweep into an image. The medians are worked out first, since their least and greatest
 * set the vertical axis; the two axes then turn lengths and nanoseconds into pixels for the grid,
 * the measured lines and the dashed fits alike. One painter carries its pen, brush, font and clip
 * from step to step, so a step moved elsewhere draws with whatever the step before it left set.
 */
#include "measure/SweepChart.h"

#include "measure/MeasurementChart.h"
#include "measure/Statistics.h"
#include "runtime/DecimalText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnel {

namespace {

// With the chart's 1000 x 640 pixels these margins leave a plot from 90 to 780 across and from 50
// to 580 down.
constexpr int Left = 90;
constexpr int Right = 220; // the legend's room
constexpr int Top = 50;
constexpr int Bottom = 60;

// A logarithmic axis from `low` to `high` onto the pixels from `from` to `to`.
class LogAxis {
public:
    // Both ends must be above zero, since their logarithms are taken, and must differ, or At
    // divides by zero. `from` may be the larger pixel, which turns the axis round.
    LogAxis(double low, double high, double from, double to)
        : logLow_(std::log10(low)), logHigh_(std::log10(high)), from_(from), to_(to) {}

    double At(double value) const
    {
        // On an axis from 1 to 1000 onto the pixels 0 to 300, the value 10 lies at 1 / 3 * 300 =
        // 100.
        return from_ + (std::log10(value) - logLow_) / (logHigh_ - logLow_) * (to_ - from_);
    }

    // The powers of ten inside the axis.
    std::vector<double> Decades() const
    {
        std::vector<double> decades;
        // Rounded inwards at both ends: an axis from 3 to 2000 has the logarithms 0.48 and 3.30,
        // which gives 10, 100 and 1000; one from 2 to 8 gives none.
        for (int power = static_cast<int>(std::ceil(logLow_)); power <= static_cast<int>(std::floor(logHigh_)); ++power)
            decades.push_back(std::pow(10.0, power));
        return decades;
    }

private:
    double logLow_;
    double logHigh_;
    double from_;
    double to_;
};

// "1 ns", "10 ns", "1 µs", "10 µs", "1 ms".
QString NsLabel(double ns)
{
    if (ns >= 1e6)
        return QString::fromStdString(FixedText(ns / 1e6, 0)) + QStringLiteral(" ms");
    if (ns >= 1e3)
        return QString::fromStdString(FixedText(ns / 1e3, 0)) + QStringLiteral(" \u00b5s");
    // Below one nanosecond a decimal is kept, or a decade of 0.1 would read as 0.
    return QString::fromStdString(FixedText(ns, ns < 1 ? 1 : 0)) + QStringLiteral(" ns");
}

// The medians of each way of the plan at each length, indexed by TMeasuredWay.
std::array<std::vector<double>, WayCount> Medians(const TSweep& sweep)
{
    std::array<std::vector<double>, WayCount> medians;
    for (TMeasuredWay way : sweep.Plan.Ways)
        for (const std::vector<double>& times : sweep.Ways[IndexOf(way)].NsPerLine())
            medians[IndexOf(way)].push_back(Median(times));
    return medians;
}

} // namespace

// Needs lengths that are above zero and ascending, at least one of them, and a fit for each way of
// the plan, since its optional is dereferenced.
QImage DrawSweepChart(const TSweep& sweep, const std::array<std::optional<TLinearFit>, WayCount>& fits)
{
    QImage chart(SweepChartWidth, SweepChartHeight, QImage::Format_RGB32);
    chart.fill(Qt::white);
    QPainter painter(&chart);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const std::array<std::vector<double>, WayCount> medians = Medians(sweep);
    double low = 0.0;
    double high = 0.0;
    // The first median sets both ends; starting from the zeros would hold `low` at 0.
    bool first = true;
    for (TMeasuredWay way : sweep.Plan.Ways)
        for (double ns : medians[IndexOf(way)]) {
            low = first ? ns : std::min(low, ns);
            high = first ? ns : std::max(high, ns);
            first = false;
        }
    const double plotLeft = Left;
    const double plotRight = SweepChartWidth - Right;
    const double plotTop = Top;
    const double plotBottom = SweepChartHeight - Bottom;
    // A factor is an equal margin at both ends of a logarithmic axis. It also keeps the axis from
    // collapsing when there is one length: 100 gives 77 to 130.
    const LogAxis x(sweep.Lengths.front() / 1.3, sweep.Lengths.back() * 1.3, plotLeft, plotRight);
    // The bottom comes first because pixel rows grow downwards. A median of zero has no logarithm,
    // so the low end counts as at least 0.01 ns, as do the points below. Medians from 40 to 5000
    // ns give an axis from 20 to 10000.
    const LogAxis y(std::max(low, 0.01) / 2.0, high * 2.0, plotBottom, plotTop);

    painter.setPen(Qt::black);
    painter.setFont(ChartFont(18, true));
    painter.drawText(QRect(20, 8, SweepChartWidth - 40, 26), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Varnel: time per line against its length, %1 %2")
                         .arg(sweep.Plan.Runs)
                         .arg(sweep.Plan.Runs == 1 ? QStringLiteral("run") : QStringLiteral("runs")));

    // The grid and the axes' labels.
    painter.setFont(ChartFont(12));
    for (int length : sweep.Lengths) {
        const double at = x.At(length);
        painter.setPen(QPen(QColor(230, 230, 230), 1));
        painter.drawLine(QPointF(at, plotTop), QPointF(at, plotBottom));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at - 30, plotBottom + 6, 60, 16), Qt::AlignHCenter | Qt::AlignTop, QString::number(length));
    }
    for (double decade : y.Decades()) {
        const double at = y.At(decade);
        painter.setPen(QPen(QColor(230, 230, 230), 1));
        painter.drawLine(QPointF(plotLeft, at), QPointF(plotRight, at));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(0, at - 8, plotLeft - 8, 16), Qt::AlignRight | Qt::AlignVCenter, NsLabel(decade));
    }
    painter.drawRect(QRectF(plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop));
    painter.drawText(QRectF(plotLeft, plotBottom + 26, plotRight - plotLeft, 18), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("line length in pixels, logarithmic scale; dashed: the fit a + b \u00b7 pixels"));
    // Moved first and turned second, so that the text is centred on the middle of the plot's
    // height and reads upwards. Without the restore, all that follows would be drawn turned.
    painter.save();
    painter.translate(16, (plotTop + plotBottom) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-150, -10, 300, 18), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("time per line, logarithmic scale"));
    painter.restore();

    // The vertical axis is fitted to the medians alone, so a fit may run out of the plot.
    painter.setClipRect(QRectF(plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop));
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const QColor color = WayColor(way);
        QPainterPath measured;
        for (std::size_t k = 0; k < sweep.Lengths.size(); ++k) {
            const QPointF point(x.At(sweep.Lengths[k]), y.At(std::max(medians[IndexOf(way)][k], 0.01)));
            if (k == 0)
                measured.moveTo(point);
            else
                measured.lineTo(point);
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(point, 3.5, 3.5);
        }
        // drawPath also fills with the current brush, which still holds the dots' colour.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 2));
        painter.drawPath(measured);
        // The fit drawn across the lengths, where it stays above zero.
        const TLinearFit& fit = *fits[IndexOf(way)];
        QPainterPath fitted;
        bool started = false;
        // A straight line in the pixels is a curve on logarithmic axes, so it is drawn in short
        // pieces; steps of 5 % are equally wide there. The slight excess over the last length lets
        // in a step that rounding has put just past it.
        for (double n = sweep.Lengths.front(); n <= sweep.Lengths.back() * 1.0001; n *= 1.05) {
            const double ns = fit.NsPerCall + fit.NsPerPixel * n;
            // No logarithm here, so the path is broken and the next point above zero starts a new
            // piece. With -50 ns a call and 1 ns a pixel, the curve begins past 50 pixels.
            if (ns <= 0) {
                started = false;
                continue;
            }
            const QPointF point(x.At(n), y.At(ns));
            if (started)
                fitted.lineTo(point);
            else
                fitted.moveTo(point);
            started = true;
        }
        painter.setPen(QPen(color, 1.5, Qt::DashLine));
        painter.drawPath(fitted);
    }
    painter.setClipping(false);

    // The legend: a way, its colour, and its fit in figures.
    painter.setFont(ChartFont(12));
    double legendY = plotTop + 4;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TLinearFit& fit = *fits[IndexOf(way)];
        painter.setPen(QPen(WayColor(way), 3));
        painter.drawLine(QPointF(plotRight + 12, legendY + 8), QPointF(plotRight + 34, legendY + 8));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(plotRight + 40, legendY, Right - 44, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::fromUtf8(WayName(way).data(), static_cast<qsizetype>(WayName(way).size())));
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(QRectF(plotRight + 40, legendY + 15, Right - 44, 16), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("%1 ns + %2 ns/px")
                             .arg(QString::fromStdString(FixedText(fit.NsPerCall, 1)),
                                  QString::fromStdString(FixedText(fit.NsPerPixel, 2))));
        // An R² that is not a number compares false and gets no remark, in agreement with Straight
        // in the summary.
        if (fit.R2 < LeastStraightR2)
            painter.drawText(QRectF(plotRight + 40, legendY + 30, Right - 44, 16), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("not a straight line (R\u00b2 %1)")
                                 .arg(QString::fromStdString(FixedText(fit.R2, 3))));
        // Room for three rows, whether or not the third is drawn: they start at 0, 15 and 30 and
        // end at 46, which leaves 8 pixels between ways.
        legendY += 54;
    }
    return chart;
}

} // namespace varnel
