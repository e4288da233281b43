#include "report/SweepChart.h"

#include "findings/Warnings.h"
#include "report/ChartKit.h"
#include "runtime/VisibleText.h"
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
    bool Base = false;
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

// A plot in `area` on the axes that every plot of a chart shares, with a line of the grid at
// each length and each decade of time, labelled in `fontSize` pixels: the lengths under the
// frame, the times in the `labelWidth` pixels at its left.
TSweepPlotLayout PlotIn(const QRectF& area, const std::vector<int>& lengths, std::pair<double, double> times,
                        int fontSize, double labelWidth)
{
    TSweepPlotLayout plot{area, TLogAxis(lengths.front() / 1.3, lengths.back() * 1.3, area.left(), area.right()),
                          TLogAxis(times.first, times.second, area.bottom(), area.top())};
    const QFont font = ChartFont(fontSize);
    for (int length : lengths) {
        const double at = plot.Lengths.At(length);
        plot.LengthLines.push_back({at, {QString::number(length), font, QRectF(at - 30, area.bottom() + 6, 60, 16),
                                         Qt::AlignHCenter | Qt::AlignTop}});
    }
    for (double decade : plot.Times.Decades()) {
        const double at = plot.Times.At(decade);
        plot.TimeLines.push_back({at, {NsLabel(decade), font, QRectF(area.left() - labelWidth, at - 8, labelWidth - 8, 16),
                                       Qt::AlignRight | Qt::AlignVCenter}});
    }
    return plot;
}

// The grid, its labels, and the frame.
void DrawGrid(QPainter& painter, const TSweepPlotLayout& plot)
{
    const QRectF& area = plot.Frame;
    for (const TSweepGridLine& line : plot.LengthLines) {
        painter.setPen(QPen(QColor(230, 230, 230), 1));
        painter.drawLine(QPointF(line.At, area.top()), QPointF(line.At, area.bottom()));
        painter.setPen(Qt::black);
        DrawChartText(painter, line.Label);
    }
    for (const TSweepGridLine& line : plot.TimeLines) {
        painter.setPen(QPen(QColor(230, 230, 230), 1));
        painter.drawLine(QPointF(area.left(), line.At), QPointF(area.right(), line.At));
        painter.setPen(Qt::black);
        DrawChartText(painter, line.Label);
    }
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(area);
}

// A median of nothing is drawn at a hundredth of a nanosecond, where the logarithmic axis
// still has a place for it.
QPointF MedianPoint(const TSweepPlotLayout& plot, int length, double median)
{
    return plot.At(length, std::max(median, 0.01));
}

QPainterPath MedianPath(const TSweepPlotLayout& plot, const std::vector<int>& lengths, const std::vector<double>& medians)
{
    QPainterPath path;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const QPointF point = MedianPoint(plot, lengths[k], medians[k]);
        if (k == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    return path;
}

// The fastest way's medians, faint and without points, for the other ways to be read against.
void DrawReference(QPainter& painter, const TSweepPlotLayout& plot, const std::vector<int>& lengths, const TCurve& curve)
{
    painter.setClipRect(plot.Frame);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ReferenceColor, 2));
    painter.drawPath(MedianPath(plot, lengths, curve.Summary->Fit.MedianNsPerLine));
    painter.setClipping(false);
}

// The fit across the lengths, where it stays above zero.
QPainterPath FitPath(const TSweepPlotLayout& plot, const std::vector<int>& lengths, const TLinearFit& fit)
{
    QPainterPath fitted;
    bool started = false;
    for (double n = lengths.front(); n <= lengths.back() * 1.0001; n *= 1.05) {
        const double ns = fit.NsPerCall + fit.NsPerPixel * n;
        if (ns <= 0) {
            started = false;
            continue;
        }
        const QPointF point = plot.At(n, ns);
        if (started)
            fitted.lineTo(point);
        else
            fitted.moveTo(point);
        started = true;
    }
    return fitted;
}

// A curve's medians joined by a line, its fit dashed, and a point at each length: filled where
// the batches held together, hollow where they spread (noise); a dot in this build, a square
// in the other.
void DrawCurve(QPainter& painter, const TSweepPlotLayout& plot, const std::vector<int>& lengths, const TCurve& curve)
{
    painter.setClipRect(plot.Frame);
    const QColor color = WayColor(curve.Way);
    const TLinearFit& fit = curve.Summary->Fit;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, 2, curve.Base ? Qt::DotLine : Qt::SolidLine));
    painter.drawPath(MedianPath(plot, lengths, fit.MedianNsPerLine));
    painter.setPen(QPen(color, 1.5, Qt::DashLine));
    painter.drawPath(FitPath(plot, lengths, fit));
    const double radius = plot.PointRadius;
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        const QPointF point = MedianPoint(plot, lengths[k], fit.MedianNsPerLine[k]);
        const bool noisy = curve.Summary->Noisy[k];
        painter.setPen(noisy ? QPen(color, 1.5) : QPen(Qt::NoPen));
        painter.setBrush(noisy ? QBrush(Qt::white) : QBrush(color));
        if (curve.Base)
            painter.drawRect(QRectF(point.x() - radius, point.y() - radius, 2 * radius, 2 * radius));
        else
            painter.drawEllipse(point, radius, radius);
    }
    painter.setClipping(false);
}

bool AnyNoisy(const std::vector<TCurve>& curves)
{
    return std::any_of(curves.begin(), curves.end(), [](const TCurve& curve) {
        return std::find(curve.Summary->Noisy.begin(), curve.Summary->Noisy.end(), true) != curve.Summary->Noisy.end();
    });
}

// What a panel's header says after the way's name: its figures, and a note under them.
struct THeader {
    QString Figures;
    QString Note;
};

// What a sweep chart shows, whichever kind of sweep it comes from: the curves in the order
// they are drawn, the title's lines, each way's legend entry and panel header, the way the
// others are read against, and the warnings.
struct TChartContent {
    std::vector<TCurve> Curves;
    std::vector<int> Lengths;
    QStringList Title;
    std::vector<TMeasuredWay> Ways;
    std::vector<std::vector<QString>> Legend;
    std::vector<THeader> Headers;
    TMeasuredWay Fastest;
    const std::vector<TWarning>* Warnings;
};

// The texts at the top and at the foot: the title's lines, then what the marks mean where it
// is not said elsewhere and the warnings, each wrapped to the chart's width, from `footTop`
// on.
void LayTexts(TSweepChartLayout& layout, const TChartContent& content, const QStringList& notes, int footTop)
{
    const QFont titleFont = ChartFont(18, true);
    for (qsizetype k = 0; k < content.Title.size(); ++k)
        layout.Title.push_back({content.Title[k], titleFont,
                                QRect(20, 8 + static_cast<int>(k) * TitleLineHeight, TextWidth, TitleLineHeight)});
    const QFont font = ChartFont(12);
    QStringList lines;
    for (const QString& note : notes)
        lines += WrappedLines(note, font, TextWidth);
    if (AnyNoisy(content.Curves))
        lines += WrappedLines(QStringLiteral("hollow: the batches of that length spread by more than %1 % of their "
                                             "median, or more than one in ten took over %2 times it: the point tells of "
                                             "the machine, not of the way")
                                  .arg(QString::fromStdString(FixedText(BusySpreadPercent, 0)),
                                       QString::fromStdString(FixedText(SlowFactor, 2))),
                              font, TextWidth);
    layout.FirstWarning = static_cast<std::size_t>(lines.size());
    for (std::size_t k = 0; k < content.Warnings->size(); ++k)
        lines += WrappedLines((k == 0 ? QStringLiteral("Warning: ") : QString()) +
                                  QString::fromStdString(WarningText((*content.Warnings)[k])),
                              font, TextWidth);
    for (qsizetype k = 0; k < lines.size(); ++k)
        layout.Foot.push_back({lines[k], font, QRect(20, footTop + static_cast<int>(k) * FootLineHeight, TextWidth, FootLineHeight)});
}

// How many lines the foot of `content` takes: laid out once at the top, to learn the chart's
// height before its plots are placed.
int FootLines(const TChartContent& content, const QStringList& notes)
{
    TSweepChartLayout probe;
    LayTexts(probe, content, notes, 0);
    return static_cast<int>(probe.Foot.size());
}

// A few ways on one plot, with the legend at its right.
TSweepChartLayout OnePlotLayout(const TChartContent& content)
{
    TSweepChartLayout layout;
    const int extraTop = static_cast<int>(content.Title.size() - 1) * TitleLineHeight;
    const int footLines = FootLines(content, {});
    layout.Size = QSize(SweepChartWidth, SweepChartHeight + extraTop + footLines * FootLineHeight + (footLines > 0 ? 6 : 0));

    const double plotTop = Top + extraTop;
    const double plotBottom = SweepChartHeight + extraTop - Bottom;
    TSweepPlotLayout plot = PlotIn(QRectF(Left, plotTop, SweepChartWidth - Right - Left, plotBottom - plotTop),
                                   content.Lengths, TimeRange(content.Curves), 12, Left);
    plot.Ways = content.Ways;
    plot.PointRadius = 3.5;
    const QFont font = ChartFont(12);
    layout.AxisTitles.push_back({QStringLiteral("line length in pixels, logarithmic scale; dashed: the fit a + b \u00b7 pixels"),
                                 font, QRectF(Left, plotBottom + 26, plot.Frame.width(), 18), Qt::AlignHCenter | Qt::AlignTop});
    // Centred on the frame's middle, 18 pixels wide from 6 pixels in.
    layout.AxisTitles.push_back({QStringLiteral("time per line, logarithmic scale"), font,
                                 QRectF(6, (plotTop + plotBottom) / 2 - 150, 18, 300), Qt::AlignHCenter | Qt::AlignVCenter,
                                 true});

    double legendY = plotTop + 4;
    for (std::size_t k = 0; k < content.Ways.size(); ++k) {
        const double entryHeight = std::max(54.0, 15.0 * static_cast<double>(content.Legend[k].size()) + 9.0);
        layout.Legend.push_back(
            {content.Ways[k], QRectF(plot.Frame.right() + 12, legendY, Right - 16, entryHeight), content.Legend[k]});
        legendY += entryHeight;
    }
    layout.Plots.push_back(std::move(plot));
    LayTexts(layout, content, {}, static_cast<int>(plotBottom) + Bottom);
    return layout;
}

// Many ways, a panel each on the same axes, the fastest way faint in every other panel, each
// panel's header above it.
TSweepChartLayout PanelsLayout(const TChartContent& content)
{
    const QStringList notes = {
        QStringLiteral("time per line against the line's length in pixels, both logarithmic and the same in every panel; "
                       "dashed: the fit a + b \u00b7 pixels; grey: %1, the fastest, for reference")
            .arg(WayText(content.Fastest))};
    TSweepChartLayout layout;
    const int extraTop = static_cast<int>(content.Title.size() - 1) * TitleLineHeight;
    const int rows = (static_cast<int>(content.Ways.size()) + PanelColumns - 1) / PanelColumns;
    const int panelsTop = Top + extraTop - 8;
    const int footTop = panelsTop + rows * CellHeight + 4;
    layout.Size = QSize(SweepChartWidth, footTop + FootLines(content, notes) * FootLineHeight + 12);

    const std::pair<double, double> times = TimeRange(content.Curves);
    const QFont bold = ChartFont(12, true);
    const QFont font = ChartFont(12);
    for (std::size_t k = 0; k < content.Ways.size(); ++k) {
        const TMeasuredWay way = content.Ways[k];
        const int left = CellLeft + static_cast<int>(k % PanelColumns) * CellWidth;
        const int top = panelsTop + static_cast<int>(k / PanelColumns) * CellHeight;
        TSweepPlotLayout plot =
            PlotIn(QRectF(left + CellLabels, top + CellHeader, CellPlotWidth, CellPlotHeight), content.Lengths, times, 10, CellLabels);
        plot.Ways = {way};
        plot.PointRadius = 3.0;
        if (way != content.Fastest)
            plot.Reference = content.Fastest;
        const QRectF header(plot.Frame.left(), top, CellWidth - CellLabels - 8, CellHeader - 4);
        const QString name = WayText(way) + QStringLiteral(": ");
        const double figuresLeft = header.left() + QFontMetrics(bold).horizontalAdvance(name);
        plot.Header = {{name, bold, QRectF(header.left(), header.top(), header.width(), 16)},
                       {content.Headers[k].Figures, font, QRectF(figuresLeft, header.top(), header.right() - figuresLeft, 16)},
                       {content.Headers[k].Note, font, QRectF(header.left(), header.top() + 16, header.width(), 16)}};
        layout.Plots.push_back(std::move(plot));
    }
    LayTexts(layout, content, notes, footTop);
    return layout;
}

TSweepChartLayout LayoutOf(const TChartContent& content)
{
    return content.Ways.size() > MostWaysOnOnePlot ? PanelsLayout(content) : OnePlotLayout(content);
}

// A panel's header: the way's name in a darker shade of its colour, the rest in grey.
void DrawHeader(QPainter& painter, TMeasuredWay way, const std::vector<TChartText>& header)
{
    for (std::size_t k = 0; k < header.size(); ++k) {
        painter.setPen(k == 0 ? WayColor(way).darker(130) : QColor(60, 60, 60));
        DrawChartText(painter, header[k]);
    }
}

QImage Draw(const TChartContent& content, const TSweepChartLayout& layout)
{
    QImage chart = ChartCanvas(layout.Size.width(), layout.Size.height());
    QPainter painter(&chart);
    PrepareChartPainter(painter);
    for (const TSweepPlotLayout& plot : layout.Plots) {
        DrawGrid(painter, plot);
        // A single plot's axis titles, under its curves; panels have none.
        for (const TChartText& title : layout.AxisTitles)
            DrawChartText(painter, title);
        if (!plot.Header.empty())
            DrawHeader(painter, plot.Ways.front(), plot.Header);
        if (plot.Reference) {
            const auto reference = std::find_if(content.Curves.begin(), content.Curves.end(), [&plot](const TCurve& c) {
                return c.Way == *plot.Reference && !c.Base;
            });
            DrawReference(painter, plot, content.Lengths, *reference);
        }
        for (const TCurve& curve : content.Curves)
            if (std::find(plot.Ways.begin(), plot.Ways.end(), curve.Way) != plot.Ways.end())
                DrawCurve(painter, plot, content.Lengths, curve);
    }
    for (const TSweepLegendEntry& entry : layout.Legend) {
        painter.setFont(ChartFont(12));
        DrawLegendEntry(painter, entry.Rect, WayColor(entry.Way), entry.Lines);
    }
    for (const TChartText& title : layout.Title)
        DrawChartTitle(painter, title.Rect.toRect(), title.Text);
    for (std::size_t k = 0; k < layout.Foot.size(); ++k) {
        painter.setPen(k >= layout.FirstWarning ? QColor(170, 30, 30) : QColor(60, 60, 60));
        DrawChartText(painter, layout.Foot[k]);
    }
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

TChartContent ContentOf(const TSweepResult& result)
{
    const TSweep& sweep = result.Sweep;
    TChartContent content{{}, sweep.Lengths, {}, sweep.Plan.Ways, {}, {}, result.Summary.Fastest, &result.Summary.Warnings};
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TSweepWaySummary& summary = result.Summary.Of(way);
        content.Curves.push_back({way, &summary, false});
        std::vector<QString> lines = {WayText(way), FitText(summary.Fit)};
        THeader header{FitText(summary.Fit), {}};
        if (!summary.Straight) {
            lines.push_back(NotStraightText(summary.Fit));
            header.Note = NotStraightText(summary.Fit);
        }
        content.Legend.push_back(std::move(lines));
        content.Headers.push_back(header);
    }
    content.Title = Title(QStringLiteral("Varnel: time per line against its length, %1 %2")
                              .arg(sweep.Plan.Runs)
                              .arg(sweep.Plan.Runs == 1 ? QStringLiteral("run") : QStringLiteral("runs")));
    return content;
}

// The fastest way is this build's: the other build's curves are read against it too.
TChartContent ContentOf(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    TChartContent content{{}, run.Lengths, {}, run.Plan.Ways, {}, {}, result.Summary.This.Fastest, &result.Summary.Warnings};
    for (TMeasuredWay way : run.Plan.Ways) {
        const TSweepWaySummary& ours = result.Summary.This.Of(way);
        const TSweepWaySummary& theirs = result.Summary.Base.Of(way);
        content.Curves.push_back({way, &ours, false});
        content.Curves.push_back({way, &theirs, true});
        // Short enough for the legend's width: the units once, on the way's line.
        const auto figures = [](const TLinearFit& fit) {
            return QString::fromStdString(FixedText(fit.NsPerCall, 1) + " + " + FixedText(fit.NsPerPixel, 2));
        };
        content.Legend.push_back({WayText(way) + QStringLiteral(", ns + ns/px:"), QStringLiteral("this: ") + figures(ours.Fit),
                                  QStringLiteral("other: ") + figures(theirs.Fit)});
        content.Headers.push_back({QStringLiteral("this ") + figures(ours.Fit) + QStringLiteral(", other ") + figures(theirs.Fit) +
                                       QStringLiteral(" (ns + ns/px)"),
                                   {}});
    }
    content.Title = Title(QStringLiteral("Varnel %1 (dots) against %2 (squares), %3 rounds")
                              .arg(QString::fromStdString(VisibleText(run.ThisVersion)), QString::fromStdString(VisibleText(run.BaseVersion)))
                              .arg(run.Plan.Runs));
    return content;
}

} // namespace

TSweepChartLayout SweepChartLayout(const TSweepResult& result)
{
    return LayoutOf(ContentOf(result));
}

TSweepChartLayout PairedSweepChartLayout(const TPairedSweepResult& result)
{
    return LayoutOf(ContentOf(result));
}

QImage DrawSweepChart(const TSweepResult& result)
{
    const TChartContent content = ContentOf(result);
    return Draw(content, LayoutOf(content));
}

QImage DrawPairedSweepChart(const TPairedSweepResult& result)
{
    const TChartContent content = ContentOf(result);
    return Draw(content, LayoutOf(content));
}

} // namespace varnel
