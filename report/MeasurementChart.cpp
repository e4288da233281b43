#include "report/MeasurementChart.h"

#include "report/Report.h"
#include "runtime/DecimalText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnel {

namespace {

constexpr int Left = 140;
constexpr int Right = 40;

QFont AxisFont()
{
    return ChartFont(12);
}

// The bottom of the plot, where the time axis runs, and the top of the axis's labels.
int PlotBottom(const TMeasurement& measurement)
{
    return ChartHeight(measurement.Plan.Ways.size()) - ChartBelowPlot;
}

int LabelTop(const TMeasurement& measurement)
{
    return PlotBottom(measurement) + 7;
}

// A tick's time with at most three significant digits and no trailing zeros: in
// milliseconds from 1 µs on ("0.05 ms", "1000 ms"), in nanoseconds below ("500 ns").
QString TickLabel(double ms)
{
    const bool nanoseconds = ms < 1e-3;
    const double value = nanoseconds ? ms * 1e6 : ms;
    const std::string digits = value >= 1000 ? FixedText(value, 0) : GeneralText(value, 3);
    return QString::fromStdString(digits) + (nanoseconds ? QStringLiteral(" ns") : QStringLiteral(" ms"));
}

TLogAxis AxisFor(const TMeasurement& measurement, int left, int right)
{
    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (TMeasuredWay way : measurement.Plan.Ways)
        for (std::int64_t sample : measurement.Samples(way)) {
            const double ms = std::max(static_cast<double>(sample), 1.0) / 1e6;
            low = first ? ms : std::min(low, ms);
            high = first ? ms : std::max(high, ms);
            first = false;
        }
    // Room on both sides, so that no dot sits on the edge.
    return TLogAxis(low / 1.3, high * 1.3, left, right);
}

std::vector<TAxisTick> LabelledTicks(const TLogAxis& axis, const TMeasurement& measurement)
{
    return axis.LabelledTicks(QFontMetrics(AxisFont()), LabelTop(measurement), ChartWidth, TickLabel);
}

void DrawTitle(QPainter& painter, const TMeasurement& measurement, const TMeasurementSummary& summary)
{
    const TMeasurementPlan& plan = measurement.Plan;
    const QRect title(20, 10, ChartWidth - 40, 26);
    const QString prefix = QStringLiteral("Varnel: z = ");
    const QFont font = ChartFont(18, true);
    const int room = title.width() - QFontMetrics(font).horizontalAdvance(prefix);
    DrawChartTitle(painter, title, prefix + TitleFormula(plan.Formula, font, room));
    QString runs = QStringLiteral("%1 %2").arg(plan.Runs).arg(plan.Runs == 1 ? "run" : "runs");
    if (plan.Warmup > 0)
        runs += QStringLiteral(" after %1 warm-up %2").arg(plan.Warmup).arg(plan.Warmup == 1 ? "round" : "rounds");
    painter.setFont(ChartFont(14));
    painter.drawText(QRect(20, 38, ChartWidth - 40, 22), Qt::AlignLeft | Qt::AlignVCenter,
                     runs + QStringLiteral("    Speed Ratio ") + QString::fromStdString(FormatRatio(summary)));
}

void DrawAxis(QPainter& painter, const std::vector<TAxisTick>& ticks, int plotTop, int plotBottom)
{
    painter.setFont(AxisFont());
    for (const TAxisTick& tick : ticks) {
        painter.setPen(QPen(QColor(225, 225, 225), 1));
        painter.drawLine(QPointF(tick.At, plotTop), QPointF(tick.At, plotBottom));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(tick.At, plotBottom), QPointF(tick.At, plotBottom + 5));
        painter.drawText(tick.LabelRect, Qt::AlignHCenter | Qt::AlignTop, tick.Label);
    }
    painter.drawLine(QPoint(Left, plotBottom), QPoint(ChartWidth - Right, plotBottom));
    painter.drawText(QRect(Left, plotBottom + 28, ChartWidth - Left - Right, 20), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("time of one click (101 passes), logarithmic scale"));
}

void DrawWay(QPainter& painter, const TLogAxis& axis, TMeasuredWay way, const TMeasurement& measurement,
             const TWaySummary& summary, QRect band)
{
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(14));
    painter.drawText(QRect(10, band.top(), Left - 20, band.height()), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromUtf8(WayName(way).data(), static_cast<qsizetype>(WayName(way).size())));

    // Dots spread over the band's middle, by the golden ratio so that equal times stay apart.
    const std::vector<std::int64_t>& samples = measurement.Samples(way);
    QColor dot = WayColor(way);
    dot.setAlpha(samples.size() > 30 ? 110 : 170);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    const double middle = band.center().y();
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double jitter = (std::fmod(static_cast<double>(k) * 0.6180339887, 1.0) - 0.5) * band.height() * 0.55;
        painter.drawEllipse(QPointF(axis.At(std::max(static_cast<double>(samples[k]), 1.0) / 1e6), middle + jitter), 4.0, 4.0);
    }

    const double medianX = axis.At(summary.MedianNs / 1e6);
    painter.setPen(QPen(WayColor(way).darker(160), 3));
    painter.drawLine(QPointF(medianX, band.top() + band.height() * 0.1), QPointF(medianX, band.bottom() - band.height() * 0.1));
    // Beside the mark, on the side where the plot has room for it.
    const QString label = QStringLiteral("median %1, spread %2 %")
                              .arg(QString::fromStdString(FormatMilliseconds(summary.MedianNs)))
                              .arg(QString::fromStdString(FixedText(summary.MadPercent, 1)));
    painter.setFont(ChartFont(12, true));
    const int labelWidth = QFontMetrics(painter.font()).horizontalAdvance(label);
    const bool onTheRight = medianX + 8 + labelWidth <= band.right();
    painter.drawText(QRectF(onTheRight ? medianX + 8 : medianX - 8 - labelWidth, band.top() + 2, labelWidth, 16),
                     Qt::AlignLeft | Qt::AlignTop, label);
}

} // namespace

QString TitleFormula(std::string_view formula, const QFont& font, int width)
{
    QString visible;
    for (const QChar c : QString::fromUtf8(formula.data(), static_cast<qsizetype>(formula.size()))) {
        if (c == QLatin1Char('\n'))
            visible += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            visible += QStringLiteral("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            visible += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            visible += c;
    }
    return QFontMetrics(font).elidedText(visible, Qt::ElideRight, width);
}

std::vector<TAxisTick> TimeAxisTicks(const TMeasurement& measurement)
{
    return LabelledTicks(AxisFor(measurement, Left, ChartWidth - Right), measurement);
}

QImage DrawMeasurementChart(const TMeasuredResult& result)
{
    const TMeasurement& measurement = result.Measurement;
    const TMeasurementSummary& summary = result.Summary;
    const std::vector<TMeasuredWay>& ways = measurement.Plan.Ways;
    const int height = ChartHeight(ways.size());
    QImage chart = ChartCanvas(ChartWidth, height);
    QPainter painter(&chart);
    PrepareChartPainter(painter);
    DrawTitle(painter, measurement, summary);

    const int plotBottom = PlotBottom(measurement);
    const TLogAxis axis = AxisFor(measurement, Left, ChartWidth - Right);
    const auto band = [](std::size_t row) {
        return QRect(Left, ChartPlotTop + static_cast<int>(row) * ChartRowHeight, ChartWidth - Left - Right,
                     ChartRowHeight);
    };
    for (std::size_t row = 1; row < ways.size(); row += 2)
        painter.fillRect(band(row), QColor(246, 246, 246));
    DrawAxis(painter, LabelledTicks(axis, measurement), ChartPlotTop, plotBottom);
    for (std::size_t row = 0; row < ways.size(); ++row)
        DrawWay(painter, axis, ways[row], measurement, summary.Of(ways[row]), band(row));
    if (!summary.Warnings.empty()) {
        painter.setPen(QColor(170, 30, 30));
        painter.setFont(ChartFont(12));
        const QRect line(20, height - 20, ChartWidth - 40, 18);
        const QString first = QStringLiteral("Warning: ") + QString::fromStdString(summary.Warnings.front()) +
                              (summary.Warnings.size() > 1 ? QStringLiteral("; see the others") : QString());
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(painter.font()).elidedText(first, Qt::ElideRight, line.width()));
    }
    return chart;
}

} // namespace varnel
