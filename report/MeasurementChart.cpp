#include "report/MeasurementChart.h"

#include "findings/Warnings.h"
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

// What a chart of times shows: its rows in order from the top, the formula of its title, the
// line under the title, and the warnings at its foot.
struct TTimeChartContent {
    std::vector<TTimeRow> Rows;
    std::string_view Formula;
    QString Subtitle;
    const std::vector<TWarning>* Warnings;
};

// Where a row's parts go in `band`: its label at the left, a dot for each sample spread over
// the band's middle (by the golden ratio, so that equal times stay apart), the mark of its
// median across the band, and the median's figures beside the mark, on the side where the
// plot has room for them.
TTimeRowLayout RowLayout(const TLogAxis& axis, const TTimeRow& row, const QRect& band)
{
    TTimeRowLayout layout;
    layout.Band = band;
    layout.Label = {row.Label, ChartFont(14), QRect(10, band.top(), Left - 20, band.height()), Qt::AlignRight | Qt::AlignVCenter};
    const double middle = band.center().y();
    for (std::size_t k = 0; k < row.SamplesNs.size(); ++k) {
        const double jitter = (std::fmod(static_cast<double>(k) * 0.6180339887, 1.0) - 0.5) * band.height() * 0.55;
        layout.Dots.emplace_back(axis.At(std::max(static_cast<double>(row.SamplesNs[k]), 1.0) / 1e6), middle + jitter);
    }
    const double medianX = axis.At(row.MedianNs / 1e6);
    layout.MedianMark = QLineF(QPointF(medianX, band.top() + band.height() * 0.1),
                               QPointF(medianX, band.bottom() - band.height() * 0.1));
    const QString label = QStringLiteral("median %1, spread %2 %")
                              .arg(QString::fromStdString(FormatMilliseconds(row.MedianNs)))
                              .arg(QString::fromStdString(FixedText(row.MadPercent, 1)));
    const QFont font = ChartFont(12, true);
    const int labelWidth = QFontMetrics(font).horizontalAdvance(label);
    const bool onTheRight = medianX + 8 + labelWidth <= band.right();
    layout.MedianLabel = {label, font,
                          QRectF(onTheRight ? medianX + 8 : medianX - 8 - labelWidth, band.top() + 2, labelWidth, 16),
                          Qt::AlignLeft | Qt::AlignTop};
    return layout;
}

// The title's and the subtitle's lines at the top, a row for each way under them, the time
// axis under the rows, and the warnings at the foot. Each text takes as many lines as it
// wraps onto, and the chart grows by every line beyond the first.
TTimeChartLayout LayoutOf(const TTimeChartContent& content)
{
    TTimeChartLayout layout{.Axis = AxisFor(content.Rows)};
    const QStringList title = TitleLines(content.Formula, TitleFont(), TextWidth);
    const QStringList subtitle = WrappedLines(content.Subtitle, SubtitleFont(), TextWidth);
    QStringList warnings;
    for (std::size_t k = 0; k < content.Warnings->size(); ++k)
        warnings += WrappedLines((k == 0 ? QStringLiteral("Warning: ") : QString()) +
                                     QString::fromStdString(WarningText((*content.Warnings)[k])),
                                 WarningFont(), TextWidth);
    // The lines beyond the first of each text, which the chart grows by.
    const auto further = [](const QStringList& lines) { return static_cast<int>(std::max<qsizetype>(lines.size(), 1) - 1); };
    const int plotTop = ChartPlotTop + further(title) * TitleLineHeight + further(subtitle) * SubtitleLineHeight;
    const int plotBottom = plotTop + static_cast<int>(content.Rows.size()) * ChartRowHeight;
    layout.Size = QSize(ChartWidth, plotBottom + ChartBelowPlot + further(warnings) * WarningLineHeight);
    layout.Plot = QRectF(Left, plotTop, ChartWidth - Left - Right, plotBottom - plotTop);

    for (qsizetype k = 0; k < title.size(); ++k)
        layout.Title.push_back(
            {title[k], TitleFont(), QRect(20, TitleTop + static_cast<int>(k) * TitleLineHeight, TextWidth, TitleLineHeight)});
    const int subtitleTop = SubtitleTop + static_cast<int>(title.size() - 1) * TitleLineHeight;
    for (qsizetype k = 0; k < subtitle.size(); ++k)
        layout.Subtitle.push_back(
            {subtitle[k], SubtitleFont(),
             QRect(20, subtitleTop + static_cast<int>(k) * SubtitleLineHeight, TextWidth, SubtitleLineHeight)});
    for (qsizetype k = 0; k < warnings.size(); ++k)
        layout.Foot.push_back({warnings[k], WarningFont(),
                               QRect(20, plotBottom + WarningsBelowPlot + static_cast<int>(k) * WarningLineHeight, TextWidth,
                                     WarningLineHeight)});

    layout.Ticks = LabelledTicks(layout.Axis, plotBottom);
    layout.AxisTitle = {QStringLiteral("time of one click (101 passes), logarithmic scale"), AxisFont(),
                        QRect(Left, plotBottom + 28, ChartWidth - Left - Right, 20), Qt::AlignHCenter | Qt::AlignTop};
    for (std::size_t row = 0; row < content.Rows.size(); ++row)
        layout.Rows.push_back(RowLayout(
            layout.Axis, content.Rows[row],
            QRect(Left, plotTop + static_cast<int>(row) * ChartRowHeight, ChartWidth - Left - Right, ChartRowHeight)));
    return layout;
}

void DrawTexts(QPainter& painter, const TTimeChartLayout& layout)
{
    for (const TChartText& line : layout.Title)
        DrawChartTitle(painter, line.Rect.toRect(), line.Text);
    for (const TChartText& line : layout.Subtitle)
        DrawChartText(painter, line);
    painter.setPen(QColor(170, 30, 30));
    for (const TChartText& line : layout.Foot)
        DrawChartText(painter, line);
}

void DrawAxis(QPainter& painter, const TTimeChartLayout& layout)
{
    const QRectF& plot = layout.Plot;
    painter.setFont(AxisFont());
    for (const TAxisTick& tick : layout.Ticks) {
        painter.setPen(QPen(QColor(225, 225, 225), 1));
        painter.drawLine(QPointF(tick.At, plot.top()), QPointF(tick.At, plot.bottom()));
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(QPointF(tick.At, plot.bottom()), QPointF(tick.At, plot.bottom() + 5));
        painter.drawText(tick.LabelRect, Qt::AlignHCenter | Qt::AlignTop, tick.Label);
    }
    painter.drawLine(plot.bottomLeft().toPoint(), plot.bottomRight().toPoint());
    DrawChartText(painter, layout.AxisTitle);
}

// A row's label, its dots in its way's colour (rings where the row is the other build's), and
// its median's mark and figures in a darker shade of it.
void DrawRow(QPainter& painter, const TTimeRow& row, const TTimeRowLayout& layout)
{
    painter.setPen(Qt::black);
    DrawChartText(painter, layout.Label);

    QColor dot = row.Color;
    dot.setAlpha(row.SamplesNs.size() > 30 ? 110 : 170);
    painter.setPen(row.Hollow ? QPen(dot, 1.5) : QPen(Qt::NoPen));
    painter.setBrush(row.Hollow ? QBrush(Qt::NoBrush) : QBrush(dot));
    for (const QPointF& centre : layout.Dots)
        painter.drawEllipse(centre, layout.DotRadius, layout.DotRadius);

    painter.setPen(QPen(row.Color.darker(160), 3));
    painter.drawLine(layout.MedianMark);
    DrawChartText(painter, layout.MedianLabel);
}

// Rows of times on one logarithmic axis, under a title, with the warnings at the foot.
QImage Draw(const TTimeChartContent& content, const TTimeChartLayout& layout)
{
    QImage chart = ChartCanvas(layout.Size.width(), layout.Size.height());
    QPainter painter(&chart);
    PrepareChartPainter(painter);
    DrawTexts(painter, layout);
    for (std::size_t row = 1; row < layout.Rows.size(); row += 2)
        painter.fillRect(layout.Rows[row].Band, QColor(246, 246, 246));
    DrawAxis(painter, layout);
    for (std::size_t row = 0; row < layout.Rows.size(); ++row)
        DrawRow(painter, content.Rows[row], layout.Rows[row]);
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

TTimeChartContent ContentOf(const TMeasuredResult& result)
{
    const TMeasurementPlan& plan = result.Measurement.Plan;
    QString runs = QStringLiteral("%1 %2").arg(plan.Runs).arg(plan.Runs == 1 ? "run" : "runs");
    if (plan.Warmup > 0)
        runs += QStringLiteral(" after %1 warm-up %2").arg(plan.Warmup).arg(plan.Warmup == 1 ? "round" : "rounds");
    return {RowsOf(result.Measurement, result.Summary), plan.Formula,
            runs + QStringLiteral("    Speed Ratio ") + QString::fromStdString(FormatRatio(result.Summary)),
            &result.Summary.Warnings};
}

// For each way a row of this build's samples and one of the other build's.
TTimeChartContent ContentOf(const TPairedResult& result)
{
    const TPairedRun& run = result.Run;
    std::vector<TTimeRow> rows;
    for (TMeasuredWay way : run.Plan.Ways)
        for (const TBuildSide side : {TBuildSide::This, TBuildSide::Base}) {
            const bool ours = side == TBuildSide::This;
            const TMeasurementSummary& summary = ours ? result.Summary.This : result.Summary.Base;
            // The build under the way's name: on one line the two would not fit beside the plot.
            TTimeRow row{WayText(way) + (ours ? QStringLiteral("\n(this)") : QStringLiteral("\n(other)")),
                         WayColor(way), !ours, {}, summary.Of(way).MedianNs, summary.Of(way).MadPercent};
            for (const TPairedSample& pair : run.Samples[IndexOf(way)]) {
                const TSample& sample = ours ? pair.This : pair.Base;
                row.SamplesNs.push_back(run.Plan.Metric == TMetric::Cpu ? sample.CpuNs : sample.WallNs);
            }
            rows.push_back(std::move(row));
        }
    const QString subtitle = QStringLiteral("this build %1 (dots) against %2 (rings), %3 rounds    Speed Ratio %4")
                                 .arg(QString::fromStdString(VisibleText(run.ThisVersion)), QString::fromStdString(VisibleText(run.BaseVersion)))
                                 .arg(run.Plan.Runs)
                                 .arg(QString::fromStdString(ChangeText(result.Summary.Ratio)));
    return {std::move(rows), run.Plan.Formula, subtitle, &result.Summary.Warnings};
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

TTimeChartLayout MeasurementChartLayout(const TMeasuredResult& result)
{
    return LayoutOf(ContentOf(result));
}

TTimeChartLayout PairedChartLayout(const TPairedResult& result)
{
    return LayoutOf(ContentOf(result));
}

QImage DrawMeasurementChart(const TMeasuredResult& result)
{
    const TTimeChartContent content = ContentOf(result);
    return Draw(content, LayoutOf(content));
}

QImage DrawPairedChart(const TPairedResult& result)
{
    const TTimeChartContent content = ContentOf(result);
    return Draw(content, LayoutOf(content));
}

} // namespace varnel
