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

constexpr int Left = 90;
constexpr int Right = 220; // the legend's room
constexpr int Top = 50;
constexpr int Bottom = 60;

// "1 ns", "10 ns", "1 µs", "10 µs", "1 ms".
QString NsLabel(double ns)
{
    if (ns >= 1e6)
        return QString::fromStdString(FixedText(ns / 1e6, 0)) + QStringLiteral(" ms");
    if (ns >= 1e3)
        return QString::fromStdString(FixedText(ns / 1e3, 0)) + QStringLiteral(" \u00b5s");
    return QString::fromStdString(FixedText(ns, ns < 1 ? 1 : 0)) + QStringLiteral(" ns");
}

// One build's curve of a way: its medians at each length, its fit, and how it is drawn.
struct TCurve {
    TMeasuredWay Way;
    const TLinearFit* Fit;
    // The other build's curve of a way is drawn with rings and a dotted line.
    bool Other = false;
};

QImage DrawCurves(const std::vector<TCurve>& curves, const std::vector<int>& lengths, const QString& title,
                  const std::vector<std::vector<QString>>& legend, const std::vector<TMeasuredWay>& legendWays)
{
    QImage chart = ChartCanvas(SweepChartWidth, SweepChartHeight);
    QPainter painter(&chart);
    PrepareChartPainter(painter);

    double low = 0.0;
    double high = 0.0;
    bool first = true;
    for (const TCurve& curve : curves)
        for (double ns : curve.Fit->MedianNsPerLine) {
            low = first ? ns : std::min(low, ns);
            high = first ? ns : std::max(high, ns);
            first = false;
        }
    const double plotLeft = Left;
    const double plotRight = SweepChartWidth - Right;
    const double plotTop = Top;
    const double plotBottom = SweepChartHeight - Bottom;
    const TLogAxis x(lengths.front() / 1.3, lengths.back() * 1.3, plotLeft, plotRight);
    const TLogAxis y(std::max(low, 0.01) / 2.0, high * 2.0, plotBottom, plotTop);

    DrawChartTitle(painter, QRect(20, 8, SweepChartWidth - 40, 26), title);

    // The grid and the axes' labels.
    painter.setFont(ChartFont(12));
    for (int length : lengths) {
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
    painter.save();
    painter.translate(16, (plotTop + plotBottom) / 2);
    painter.rotate(-90);
    painter.drawText(QRectF(-150, -10, 300, 18), Qt::AlignHCenter | Qt::AlignVCenter,
                     QStringLiteral("time per line, logarithmic scale"));
    painter.restore();

    painter.setClipRect(QRectF(plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop));
    for (const TCurve& curve : curves) {
        const QColor color = WayColor(curve.Way);
        const std::vector<double>& medians = curve.Fit->MedianNsPerLine;
        QPainterPath measured;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            const QPointF point(x.At(lengths[k]), y.At(std::max(medians[k], 0.01)));
            if (k == 0)
                measured.moveTo(point);
            else
                measured.lineTo(point);
            painter.setPen(curve.Other ? QPen(color, 1.5) : QPen(Qt::NoPen));
            painter.setBrush(curve.Other ? QBrush(Qt::white) : QBrush(color));
            painter.drawEllipse(point, 3.5, 3.5);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(color, 2, curve.Other ? Qt::DotLine : Qt::SolidLine));
        painter.drawPath(measured);
        // The fit drawn across the lengths, where it stays above zero.
        const TLinearFit& fit = *curve.Fit;
        QPainterPath fitted;
        bool started = false;
        for (double n = lengths.front(); n <= lengths.back() * 1.0001; n *= 1.05) {
            const double ns = fit.NsPerCall + fit.NsPerPixel * n;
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

    // The legend: a way, its colour, and its figures.
    painter.setFont(ChartFont(12));
    double legendY = plotTop + 4;
    for (std::size_t k = 0; k < legendWays.size(); ++k) {
        const double height = std::max(54.0, 15.0 * static_cast<double>(legend[k].size()) + 9.0);
        DrawLegendEntry(painter, QRectF(plotRight + 12, legendY, Right - 16, height), WayColor(legendWays[k]), legend[k]);
        legendY += height;
    }
    return chart;
}

QString NameOf(TMeasuredWay way)
{
    return QString::fromUtf8(WayName(way).data(), static_cast<qsizetype>(WayName(way).size()));
}

QString FitText(const TLinearFit& fit)
{
    return QStringLiteral("%1 ns + %2 ns/px")
        .arg(QString::fromStdString(FixedText(fit.NsPerCall, 1)), QString::fromStdString(FixedText(fit.NsPerPixel, 2)));
}

} // namespace

QImage DrawSweepChart(const TSweepResult& result)
{
    const TSweep& sweep = result.Sweep;
    std::vector<TCurve> curves;
    std::vector<std::vector<QString>> legend;
    for (TMeasuredWay way : sweep.Plan.Ways) {
        const TLinearFit& fit = result.Summary.Of(way).Fit;
        curves.push_back({way, &fit, false});
        std::vector<QString> lines = {NameOf(way), FitText(fit)};
        if (fit.R2 < LeastStraightR2)
            lines.push_back(
                QStringLiteral("not a straight line (R\u00b2 %1)").arg(QString::fromStdString(FixedText(fit.R2, 3))));
        legend.push_back(std::move(lines));
    }
    return DrawCurves(curves, sweep.Lengths,
                      QStringLiteral("Varnel: time per line against its length, %1 %2")
                          .arg(sweep.Plan.Runs)
                          .arg(sweep.Plan.Runs == 1 ? QStringLiteral("run") : QStringLiteral("runs")),
                      legend, sweep.Plan.Ways);
}

QImage DrawPairedSweepChart(const TPairedSweepResult& result)
{
    const TPairedSweepRun& run = result.Run;
    std::vector<TCurve> curves;
    std::vector<std::vector<QString>> legend;
    for (TMeasuredWay way : run.Plan.Ways) {
        const TLinearFit& ours = result.Summary.This.Of(way).Fit;
        const TLinearFit& theirs = result.Summary.Other.Of(way).Fit;
        curves.push_back({way, &ours, false});
        curves.push_back({way, &theirs, true});
        // Short enough for the legend's width: the units once, on the way's line.
        const auto figures = [](const TLinearFit& fit) {
            return QString::fromStdString(FixedText(fit.NsPerCall, 1) + " + " + FixedText(fit.NsPerPixel, 2));
        };
        legend.push_back({NameOf(way) + QStringLiteral(", ns + ns/px:"), QStringLiteral("this: ") + figures(ours),
                          QStringLiteral("other: ") + figures(theirs)});
    }
    return DrawCurves(curves, run.Lengths,
                      QStringLiteral("Varnel %1 (dots) against %2 (rings), %3 rounds")
                          .arg(QString::fromStdString(run.ThisVersion), QString::fromStdString(run.OtherVersion))
                          .arg(run.Plan.Runs),
                      legend, run.Plan.Ways);
}

} // namespace varnel
