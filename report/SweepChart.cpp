#include "report/SweepChart.h"

#include "report/ChartKit.h"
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

// The chart of a few ways: the plot, with the legend at its right.
constexpr int Left = 90;
constexpr int Right = 220; // the legend's room
constexpr int Top = 50;
constexpr int Bottom = 60;

// The panels of many ways: two columns of cells, each a header and a plot with its labels.
constexpr int PanelColumns = 2;
constexpr int CellWidth = 490;
constexpr int CellLeft = 10;
constexpr int CellLabels = 62; // the time labels at the left of a plot
constexpr int CellPlotWidth = 410;
constexpr int CellHeader = 36; // the way's name and figures, and a line for a note on them
constexpr int CellPlotHeight = 170;
constexpr int CellHeight = 238;

constexpr int TextWidth = SweepChartWidth - 40;
constexpr int TitleLineHeight = 26;
constexpr int FootLineHeight = 18;

const QColor ReferenceColor(195, 195, 195);

// "1 ns", "10 ns", "1 µs", "10 µs", "1 ms".
QString NsLabel(double ns)
{
    if (ns >= 1e6)
        return QString::fromStdString(FixedText(ns / 1e6, 0)) + QStringLiteral(" ms");
    if (ns >= 1e3)
        return QString::fromStdString(FixedText(ns / 1e3, 0)) + QStringLiteral(" \u00b5s");
    return QString::fromStdString(FixedText(ns, ns < 1 ? 1 : 0)) + QStringLiteral(" ns");
}

// One build's curve of a way: its medians at each length, its fit, which of its medians are
// noise, and how it is drawn.
struct TCurve {
    TMeasuredWay Way;
    const TSweepWaySummary* Summary;
    // The other build's curve of a way is drawn with squares and a dotted line.
    bool Other = false;
};

// The logarithmic axes of a plot, the same for every plot of a chart.
struct TPlot {
    QRectF Area;
    TLogAxis X;
    TLogAxis Y;
};

// The medians' range over all curves, with room above and below.
std::pair<double, double> TimeRange(const std::vector<TCurve>& curves)
{
    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (const TCurve& curve : curves)
        for (double ns : curve.Summary->Fit.MedianNsPerLine) {
            low = first ? ns : std::min(low, ns);
            high = first ? ns : std::max(high, ns);
            first = false;
        }
    return {std::max(low, 0.01) / 2.0, high * 2.0};
}

TPlot PlotIn(const QRectF& area, const std::vector<int>& lengths, std::pair<double, double> times)
{
    return TPlot{area, TLogAxis(lengths.front() / 1.3, lengths.back() * 1.3, area.left(), area.right()),
                 TLogAxis(times.first, times.second, area.bottom(), area.top())};
}

// The grid, the frame, and the lengths under the plot and the decades of time beside it.
void DrawGrid(QPainter& painter, const TPlot& plot, const std::vector<int>& lengths, int fontSize, double labelWidth)
{
    const QRectF& area = plot.Area;
    painter.setFont(ChartFont(fontSize));
    for (int length : lengths) {
        const double at = plot.X.At(length);
        painter.setPen(QPen(QColor(230, 230, 230), 1));
        painter.drawLine(QPointF(at, area.top()), QPointF(at, area.bottom()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(at - 30, area.bottom() + 6, 60, 16), Qt::AlignHCenter | Qt::AlignTop, QString::number(length));
    }
    for (double decade : plot.Y.Decades()) {
        const double at = plot.Y.At(decade);
        painter.setPen(QPen(QColor(230, 230, 230), 1));
        painter.drawLine(QPointF(area.left(), at), QPointF(area.right(), at));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left() - labelWidth, at - 8, labelWidth - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                         NsLabel(decade));
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

QPainterPath MedianPath(const TPlot& plot, const std::vector<int>& lengths, const std::vector<double>& medians)
{
    QPainterPath path;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const QPointF point(plot.X.At(lengths[k]), plot.Y.At(std::max(medians[k], 0.01)));
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// The fastest way's medians, faint and without points, for the other ways to be read against.
void DrawReference(QPainter& painter, const TPlot& plot, const std::vector<int>& lengths, const TCurve& curve)
{
    painter.setClipRect(plot.Area);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ReferenceColor, 2));
    painter.drawPath(MedianPath(plot, lengths, curve.Summary->Fit.MedianNsPerLine));
    painter.setClipping(false);
}

// A curve's medians joined by a line, its fit dashed, and a point at each length: filled where
// the batches held together, hollow where they spread (noise); a dot in this build, a square
// in the other.
void DrawCurve(QPainter& painter, const TPlot& plot, const std::vector<int>& lengths, const TCurve& curve, double pointRadius)
{
    painter.setClipRect(plot.Area);
    const QColor color = WayColor(curve.Way);
    const TLinearFit& fit = curve.Summary->Fit;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2, curve.Other ? Qt::DotLine : Qt::SolidLine));
    painter.drawPath(MedianPath(plot, lengths, fit.MedianNsPerLine));
    // The fit drawn across the lengths, where it stays above zero.
    QPainterPath fitted;
    bool started = false;
    for (double n = lengths.front(); n <= lengths.back() * 1.0001; n *= 1.05) {
        const double ns = fit.NsPerCall + fit.NsPerPixel * n;
        if (ns <= 0) {
            started = false;
            continue;
        }
        const QPointF point(plot.X.At(n), plot.Y.At(ns));
        if (started)
            fitted.lineTo(point);
        else
            fitted.moveTo(point);
        started = true;
    }
    painter.setPen(QPen(color, 1.5, Qt::DashLine));
    painter.drawPath(fitted);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const QPointF point(plot.X.At(lengths[k]), plot.Y.At(std::max(fit.MedianNsPerLine[k], 0.01)));
        const bool noisy = curve.Summary->Noisy[k];
        painter.setPen(noisy ? QPen(color, 1.5) : QPen(Qt::NoPen));
        painter.setBrush(noisy ? QBrush(Qt::white) : QBrush(color));
        if (curve.Other)
            painter.drawRect(QRectF(point.x() - pointRadius, point.y() - pointRadius, 2 * pointRadius, 2 * pointRadius));
        else
            painter.drawEllipse(point, pointRadius, pointRadius);
    }
    painter.setClipping(false);
}

bool AnyNoisy(const std::vector<TCurve>& curves)
{
    return std::any_of(curves.begin(), curves.end(), [](const TCurve& curve) {
        return std::find(curve.Summary->Noisy.begin(), curve.Summary->Noisy.end(), true) != curve.Summary->Noisy.end();
    });
}

// The lines under the plots: what the marks mean where it is not said elsewhere, then the
// warnings from FirstWarning on, each wrapped to the chart's width.
struct TFoot {
    QStringList Lines;
    qsizetype FirstWarning = 0;
};

TFoot FootOf(const std::vector<TCurve>& curves, const QStringList& notes, const std::vector<std::string>& warnings)
{
    const QFont font = ChartFont(12);
    TFoot foot;
    for (const QString& note : notes)
        foot.Lines += WrappedLines(note, font, TextWidth);
    if (AnyNoisy(curves))
        foot.Lines += WrappedLines(QStringLiteral("hollow: the batches of that length spread by more than %1 % of their "
                                                  "median, or more than one in ten took over %2 times it: the point tells of "
                                                  "the machine, not of the way")
                                       .arg(QString::fromStdString(FixedText(BusySpreadPercent, 0)),
                                            QString::fromStdString(FixedText(SlowFactor, 2))),
                                   font, TextWidth);
    foot.FirstWarning = foot.Lines.size();
    for (std::size_t k = 0; k < warnings.size(); ++k)
        foot.Lines += WrappedLines((k == 0 ? QStringLiteral("Warning: ") : QString()) + QString::fromStdString(warnings[k]),
                                   font, TextWidth);
    return foot;
}

// The title's lines at the top, and the foot's lines from `top` on, the warnings in red.
void DrawTexts(QPainter& painter, const QStringList& title, const TFoot& foot, int footTop)
{
    for (qsizetype k = 0; k < title.size(); ++k)
        DrawChartTitle(painter, QRect(20, 8 + static_cast<int>(k) * TitleLineHeight, TextWidth, TitleLineHeight), title[k]);
    painter.setFont(ChartFont(12));
    for (qsizetype k = 0; k < foot.Lines.size(); ++k) {
        painter.setPen(k >= foot.FirstWarning ? QColor(170, 30, 30) : QColor(60, 60, 60));
        painter.drawText(QRect(20, footTop + static_cast<int>(k) * FootLineHeight, TextWidth, FootLineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, foot.Lines[k]);
    }
}

// A few ways on one plot, with the legend at its right.
QImage DrawOnePlot(const std::vector<TCurve>& curves, const std::vector<int>& lengths, const QStringList& title,
                   const std::vector<std::vector<QString>>& legend, const std::vector<TMeasuredWay>& legendWays,
                   const std::vector<std::string>& warnings)
{
    const TFoot foot = FootOf(curves, {}, warnings);
    const int extraTop = static_cast<int>(title.size() - 1) * TitleLineHeight;
    const int footLines = static_cast<int>(foot.Lines.size());
    const int height = SweepChartHeight + extraTop + footLines * FootLineHeight + (footLines > 0 ? 6 : 0);
    QImage chart = ChartCanvas(SweepChartWidth, height);
    QPainter painter(&chart);
    PrepareChartPainter(painter);

    const double plotTop = Top + extraTop;
    const double plotBottom = SweepChartHeight + extraTop - Bottom;
    const TPlot plot =
        PlotIn(QRectF(Left, plotTop, SweepChartWidth - Right - Left, plotBottom - plotTop), lengths, TimeRange(curves));
    DrawGrid(painter, plot, lengths, 12, Left);
    painter.drawText(QRectF(Left, plotBottom + 26, plot.Area.width(), 18), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("line length in pixels, logarithmic scale; dashed: the fit a + b \u00b7 pixels"));
    painter.save();
    painter.translate(16, (plotTop + plotBottom) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-150, -10, 300, 18), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("time per line, logarithmic scale"));
    painter.restore();
    for (const TCurve& curve : curves)
        DrawCurve(painter, plot, lengths, curve, 3.5);

    // The legend: a way, its colour, and its figures.
    painter.setFont(ChartFont(12));
    double legendY = plotTop + 4;
    for (std::size_t k = 0; k < legendWays.size(); ++k) {
        const double entryHeight = std::max(54.0, 15.0 * static_cast<double>(legend[k].size()) + 9.0);
        DrawLegendEntry(painter, QRectF(plot.Area.right() + 12, legendY, Right - 16, entryHeight), WayColor(legendWays[k]),
                        legend[k]);
        legendY += entryHeight;
    }
    DrawTexts(painter, title, foot, static_cast<int>(plotBottom) + Bottom);
    return chart;
}

// Above a panel: the way's name in its colour, its figures beside it, and a note under them.
struct THeader {
    QString Figures;
    QString Note;
};

void DrawHeader(QPainter& painter, const QRectF& rect, TMeasuredWay way, const THeader& header)
{
    const QString name = WayText(way) + QStringLiteral(": ");
    const QFont bold = ChartFont(12, true);
    painter.setFont(bold);
    painter.setPen(WayColor(way).darker(130));
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, name);
    const double figuresLeft = rect.left() + QFontMetrics(bold).horizontalAdvance(name);
    painter.setFont(ChartFont(12));
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QRectF(figuresLeft, rect.top(), rect.right() - figuresLeft, 16), Qt::AlignLeft | Qt::AlignVCenter,
                     header.Figures);
    painter.drawText(QRectF(rect.left(), rect.top() + 16, rect.width(), 16), Qt::AlignLeft | Qt::AlignVCenter, header.Note);
}

// Many ways, a panel each on the same axes, the fastest way faint in every other panel.
// `headers` holds what each way's panel says above it.
QImage DrawPanels(const std::vector<TCurve>& curves, const std::vector<int>& lengths, const QStringList& title,
                  const std::vector<TMeasuredWay>& ways, const std::vector<THeader>& headers, TMeasuredWay fastest,
                  const std::vector<std::string>& warnings)
{
    const TCurve& reference = *std::find_if(curves.begin(), curves.end(),
                                            [fastest](const TCurve& c) { return c.Way == fastest && !c.Other; });
    const TFoot foot = FootOf(
        curves,
        {QStringLiteral("time per line against the line's length in pixels, both logarithmic and the same in every panel; "
                        "dashed: the fit a + b \u00b7 pixels; grey: %1, the fastest, for reference")
             .arg(WayText(fastest))},
        warnings);
    const int extraTop = static_cast<int>(title.size() - 1) * TitleLineHeight;
    const int rows = (static_cast<int>(ways.size()) + PanelColumns - 1) / PanelColumns;
    const int panelsTop = Top + extraTop - 8;
    const int footTop = panelsTop + rows * CellHeight + 4;
    QImage chart = ChartCanvas(SweepChartWidth, footTop + static_cast<int>(foot.Lines.size()) * FootLineHeight + 12);
    QPainter painter(&chart);
    PrepareChartPainter(painter);

    const std::pair<double, double> times = TimeRange(curves);
    for (std::size_t k = 0; k < ways.size(); ++k) {
        const int left = CellLeft + static_cast<int>(k % PanelColumns) * CellWidth;
        const int top = panelsTop + static_cast<int>(k / PanelColumns) * CellHeight;
        const TPlot plot = PlotIn(QRectF(left + CellLabels, top + CellHeader, CellPlotWidth, CellPlotHeight), lengths, times);
        DrawGrid(painter, plot, lengths, 10, CellLabels);
        DrawHeader(painter, QRectF(plot.Area.left(), top, CellWidth - CellLabels - 8, CellHeader - 4), ways[k], headers[k]);
        if (ways[k] != fastest)
            DrawReference(painter, plot, lengths, reference);
        for (const TCurve& curve : curves)
            if (curve.Way == ways[k])
                DrawCurve(painter, plot, lengths, curve, 3.0);
    }
    DrawTexts(painter, title, foot, footTop);
    return chart;
}

QString FitText(const TLinearFit& fit)
{
    return QStringLiteral("%1 ns + %2 ns/px")
        .arg(QString::fromStdString(FixedText(fit.NsPerCall, 1)), QString::fromStdString(FixedText(fit.NsPerPixel, 2)));
}

QString NotStraightText(const TLinearFit& fit)
{
    return QStringLiteral("not a straight line (R\u00b2 %1)").arg(QString::fromStdString(FixedText(fit.R2, 3)));
}

QStringList Title(const QString& text)
{
    return WrappedLines(text, ChartFont(18, true), TextWidth);
}

} // namespace

QImage DrawSweepChart(const TSweepResult& result)
{
    const TSweep& sweep = result.Sweep;
    std::vector<TCurve> curves;
    std::vector<std::vector<QString>> legend;
    std::vector<THeader> headers;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepWaySummary& summary = result.Summary.Of(way);
        curves.push_back({way, &summary, false});
        std::vector<QString> lines = {WayText(way), FitText(summary.Fit)};
        THeader header{FitText(summary.Fit), {}};
        if (!summary.Straight) {
            lines.push_back(NotStraightText(summary.Fit));
            header.Note = NotStraightText(summary.Fit);
        }
        legend.push_back(std::move(lines));
        headers.push_back(header);
    }
    const QStringList title = Title(QStringLiteral("Varnel: time per line against its length, %1 %2")
                                        .arg(sweep.Plan.Runs)
                                        .arg(sweep.Plan.Runs == 1 ? QStringLiteral("run") : QStringLiteral("runs")));
    if (sweep.Plan.Ways.size() > MostWaysOnOnePlot)
        return DrawPanels(curves, sweep.Lengths, title, sweep.Plan.Ways, headers, result.Summary.Fastest,
                          result.Summary.Warnings);
    return DrawOnePlot(curves, sweep.Lengths, title, legend, sweep.Plan.Ways, result.Summary.Warnings);
}

QImage DrawPairedSweepChart(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    std::vector<TCurve> curves;
    std::vector<std::vector<QString>> legend;
    std::vector<THeader> headers;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TSweepWaySummary& ours = result.Summary.This.Of(way);
        const TSweepWaySummary& theirs = result.Summary.Other.Of(way);
        curves.push_back({way, &ours, false});
        curves.push_back({way, &theirs, true});
        // Short enough for the legend's width: the units once, on the way's line.
        const auto figures = [](const TLinearFit& fit) {
            return QString::fromStdString(FixedText(fit.NsPerCall, 1) + " + " + FixedText(fit.NsPerPixel, 2));
        };
        legend.push_back({WayText(way) + QStringLiteral(", ns + ns/px:"), QStringLiteral("this: ") + figures(ours.Fit),
                          QStringLiteral("other: ") + figures(theirs.Fit)});
        headers.push_back({QStringLiteral("this ") + figures(ours.Fit) + QStringLiteral(", other ") + figures(theirs.Fit) +
                               QStringLiteral(" (ns + ns/px)"),
                           {}});
    }
    const QStringList title = Title(QStringLiteral("Varnel %1 (dots) against %2 (squares), %3 rounds")
                                        .arg(QString::fromStdString(run.ThisVersion), QString::fromStdString(run.OtherVersion))
                                        .arg(run.Plan.Runs));
    if (run.Plan.Ways.size() > MostWaysOnOnePlot)
        // This build's fastest way: the other build's curves are read against it too.
        return DrawPanels(curves, run.Lengths, title, run.Plan.Ways, headers, result.Summary.This.Fastest,
                          result.Summary.Warnings);
    return DrawOnePlot(curves, run.Lengths, title, legend, run.Plan.Ways, result.Summary.Warnings);
}

} // namespace varnel
