#include "report/MeasurementChart.h"

#include "report/Report.h"
#include "runtime/DecimalText.h"
#include "runtime/VisibleText.h"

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

// One row of the chart: a way's samples of one build, its median and spread.
struct TTimeRow {
    QString Label;
    QColor Color;
    // Where two builds share a way's colour, the other build's dots are rings.
    bool Hollow = false;
    std::vector<std::int64_t> SamplesNs;
    double MedianNs = 0.0;
    double MadPercent = 0.0;
};

constexpr int TextWidth = ChartWidth - 40;
constexpr int TitleTop = 10;
constexpr int TitleLineHeight = 26;
constexpr int SubtitleTop = 38;
constexpr int SubtitleLineHeight = 22;
// The first warning's line, below the plot, and the lines that follow it.
constexpr int WarningsBelowPlot = 50;
constexpr int WarningLineHeight = 18;
// The time axis's labels, below the plot.
constexpr int LabelsBelowPlot = 7;

QFont TitleFont()
{
    return ChartFont(18, true);
}

QFont SubtitleFont()
{
    return ChartFont(14);
}

QFont WarningFont()
{
    return ChartFont(12);
}

// The chart's texts in the lines they wrap onto, and so where the plot and the foot go.
struct TChartLayout {
    QStringList Title;
    QStringList Subtitle;
    QStringList Warnings;
    int PlotTop = ChartPlotTop;
    int PlotBottom = 0;
    int Height = 0;
};

TChartLayout LayoutOf(std::size_t rows, std::string_view formula, const QString& subtitle,
                      const std::vector<std::string>& warnings)
{
    TChartLayout layout;
    layout.Title = TitleLines(formula, TitleFont(), TextWidth);
    layout.Subtitle = WrappedLines(subtitle, SubtitleFont(), TextWidth);
    for (std::size_t k = 0; k < warnings.size(); ++k)
        layout.Warnings += WrappedLines((k == 0 ? QStringLiteral("Warning: ") : QString()) + QString::fromStdString(warnings[k]),
                                        WarningFont(), TextWidth);
    // The lines beyond the first of each text, which the chart grows by.
    const auto further = [](const QStringList& lines) { return static_cast<int>(std::max<qsizetype>(lines.size(), 1) - 1); };
    layout.PlotTop = ChartPlotTop + further(layout.Title) * TitleLineHeight + further(layout.Subtitle) * SubtitleLineHeight;
    layout.PlotBottom = layout.PlotTop + static_cast<int>(rows) * ChartRowHeight;
    layout.Height = layout.PlotBottom + ChartBelowPlot + further(layout.Warnings) * WarningLineHeight;
    return layout;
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

TLogAxis AxisFor(const std::vector<TTimeRow>& rows)
{
    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (const TTimeRow& row : rows)
        for (std::int64_t sample : row.SamplesNs) {
            const double ms = std::max(static_cast<double>(sample), 1.0) / 1e6;
            low = first ? ms : std::min(low, ms);
            high = first ? ms : std::max(high, ms);
            first = false;
        }
    // Room on both sides, so that no dot sits on the edge.
    return TLogAxis(low / 1.3, high * 1.3, Left, ChartWidth - Right);
}

std::vector<TAxisTick> LabelledTicks(const TLogAxis& axis, int plotBottom)
{
    return axis.LabelledTicks(QFontMetrics(AxisFont()), plotBottom + LabelsBelowPlot, ChartWidth, TickLabel);
}

void DrawTexts(QPainter& painter, const TChartLayout& layout)
{
    for (qsizetype k = 0; k < layout.Title.size(); ++k)
        DrawChartTitle(painter, QRect(20, TitleTop + static_cast<int>(k) * TitleLineHeight, TextWidth, TitleLineHeight),
                       layout.Title[k]);
    const int subtitleTop = SubtitleTop + static_cast<int>(layout.Title.size() - 1) * TitleLineHeight;
    painter.setFont(SubtitleFont());
    for (qsizetype k = 0; k < layout.Subtitle.size(); ++k)
        painter.drawText(QRect(20, subtitleTop + static_cast<int>(k) * SubtitleLineHeight, TextWidth, SubtitleLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, layout.Subtitle[k]);
    painter.setPen(QColor(170, 30, 30));
    painter.setFont(WarningFont());
    for (qsizetype k = 0; k < layout.Warnings.size(); ++k)
        painter.drawText(QRect(20, layout.PlotBottom + WarningsBelowPlot + static_cast<int>(k) * WarningLineHeight, TextWidth,
                               WarningLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, layout.Warnings[k]);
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

void DrawRow(QPainter& painter, const TLogAxis& axis, const TTimeRow& row, QRect band)
{
    painter.setPen(Qt::black);
    painter.setFont(ChartFont(14));
    painter.drawText(QRect(10, band.top(), Left - 20, band.height()), Qt::AlignRight | Qt::AlignVCenter, row.Label);

    // Dots spread over the band's middle, by the golden ratio so that equal times stay apart.
    const std::vector<std::int64_t>& samples = row.SamplesNs;
    QColor dot = row.Color;
    dot.setAlpha(samples.size() > 30 ? 110 : 170);
    painter.setPen(row.Hollow ? QPen(dot, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(row.Hollow ? QBrush(Qt::NoBrush) : QBrush(dot));
    const double middle = band.center().y();
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const double jitter = (std::fmod(static_cast<double>(k) * 0.6180339887, 1.0) - 0.5) * band.height() * 0.55;
        painter.drawEllipse(QPointF(axis.At(std::max(static_cast<double>(samples[k]), 1.0) / 1e6), middle + jitter), 4.0, 4.0);
    }

    const double medianX = axis.At(row.MedianNs / 1e6);
    painter.setPen(QPen(row.Color.darker(160), 3));
    painter.drawLine(QPointF(medianX, band.top() + band.height() * 0.1), QPointF(medianX, band.bottom() - band.height() * 0.1));
    // Beside the mark, on the side where the plot has room for it.
    const QString label = QStringLiteral("median %1, spread %2 %")
                              .arg(QString::fromStdString(FormatMilliseconds(row.MedianNs)))
                              .arg(QString::fromStdString(FixedText(row.MadPercent, 1)));
    painter.setFont(ChartFont(12, true));
    const int labelWidth = QFontMetrics(painter.font()).horizontalAdvance(label);
    const bool onTheRight = medianX + 8 + labelWidth <= band.right();
    painter.drawText(QRectF(onTheRight ? medianX + 8 : medianX - 8 - labelWidth, band.top() + 2, labelWidth, 16),
                     Qt::AlignLeft | Qt::AlignTop, label);
}

// Rows of times on one logarithmic axis, under a title, with the warnings at the foot.
QImage DrawTimeRows(const std::vector<TTimeRow>& rows, std::string_view formula, const QString& subtitle,
                    const std::vector<std::string>& warnings)
{
    const TChartLayout layout = LayoutOf(rows.size(), formula, subtitle, warnings);
    QImage chart = ChartCanvas(ChartWidth, layout.Height);
    QPainter painter(&chart);
    PrepareChartPainter(painter);
    DrawTexts(painter, layout);

    const TLogAxis axis = AxisFor(rows);
    const auto band = [&layout](std::size_t row) {
        return QRect(Left, layout.PlotTop + static_cast<int>(row) * ChartRowHeight, ChartWidth - Left - Right, ChartRowHeight);
    };
    for (std::size_t row = 1; row < rows.size(); row += 2)
        painter.fillRect(band(row), QColor(246, 246, 246));
    DrawAxis(painter, LabelledTicks(axis, layout.PlotBottom), layout.PlotTop, layout.PlotBottom);
    for (std::size_t row = 0; row < rows.size(); ++row)
        DrawRow(painter, axis, rows[row], band(row));
    return chart;
}

// A row for each way of the plan.
std::vector<TTimeRow> RowsOf(const TMeasurement& measurement, const TMeasurementSummary& summary)
{
    std::vector<TTimeRow> rows;
    for (TMeasuredWay way : measurement.Plan.Ways)
        rows.push_back({WayText(way), WayColor(way), false, measurement.Samples(way), summary.Of(way).MedianNs,
                        summary.Of(way).MadPercent});
    return rows;
}

} // namespace

QString VisibleFormula(std::string_view formula)
{
    return QString::fromStdString(VisibleText(formula));
}

QStringList TitleLines(std::string_view formula, const QFont& font, int width)
{
    // No character is narrower than a pixel, so what lies beyond this could never be shown.
    const QString title = (QStringLiteral("Varnel: z = ") + VisibleFormula(formula)).left(qsizetype{TitleLinesAtMost} * width + 1);
    QStringList lines = WrappedLines(title, font, width);
    if (lines.size() > TitleLinesAtMost) {
        // A formula of pages would make a chart of pages; the report and the JSON hold it whole.
        const QString rest = lines.mid(TitleLinesAtMost - 1).join(QString());
        lines.resize(TitleLinesAtMost);
        lines.back() = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    }
    return lines;
}

std::vector<TAxisTick> TimeAxisTicks(const TMeasurement& measurement)
{
    // The axis follows the samples alone, so no summary is needed for it.
    std::vector<TTimeRow> rows;
    for (TMeasuredWay way : measurement.Plan.Ways)
        rows.push_back({WayText(way), WayColor(way), false, measurement.Samples(way)});
    return LabelledTicks(AxisFor(rows), ChartHeight(rows.size()) - ChartBelowPlot);
}

QImage DrawMeasurementChart(const TMeasuredResult& result)
{
    const TMeasurementPlan& plan = result.Measurement.Plan;
    QString runs = QStringLiteral("%1 %2").arg(plan.Runs).arg(plan.Runs == 1 ? "run" : "runs");
    if (plan.Warmup > 0)
        runs += QStringLiteral(" after %1 warm-up %2").arg(plan.Warmup).arg(plan.Warmup == 1 ? "round" : "rounds");
    return DrawTimeRows(RowsOf(result.Measurement, result.Summary), plan.Formula,
                        runs + QStringLiteral("    Speed Ratio ") + QString::fromStdString(FormatRatio(result.Summary)),
                        result.Summary.Warnings);
}

QImage DrawPairedChart(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    std::vector<TTimeRow> rows;
    for (TMeasuredWay way : run.Plan.Ways)
        for (const TBuildSide side : {TBuildSide::This, TBuildSide::Other}) {
            const bool ours = side == TBuildSide::This;
            const TMeasurementSummary& summary = ours ? result.Summary.This : result.Summary.Other;
            // The build under the way's name: on one line the two would not fit beside the plot.
            TTimeRow row{WayText(way) + (ours ? QStringLiteral("\n(this)") : QStringLiteral("\n(other)")),
                         WayColor(way), !ours, {}, summary.Of(way).MedianNs, summary.Of(way).MadPercent};
            for (const TPairedSample& pair : run.Samples[IndexOf(way)]) {
                const TSample& sample = ours ? pair.This : pair.Other;
                row.SamplesNs.push_back(run.Plan.Metric == TMetric::Cpu ? sample.CpuNs : sample.WallNs);
            }
            rows.push_back(std::move(row));
        }
    const QString subtitle = QStringLiteral("this build %1 (dots) against %2 (rings), %3 rounds    Speed Ratio %4")
                                 .arg(QString::fromStdString(run.ThisVersion), QString::fromStdString(run.OtherVersion))
                                 .arg(run.Plan.Runs)
                                 .arg(QString::fromStdString(FormatChange(result.Summary.Ratio)));
    return DrawTimeRows(rows, run.Plan.Formula, subtitle, result.Summary.Warnings);
}

} // namespace varnel
