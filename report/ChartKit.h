#pragma once

// What both charts are drawn with: a white canvas with its painter, the font, the title, a
// logarithmic axis with its ticks, a legend entry, and each way's colour.

#include "findings/Ways.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace varnel {

// The charts' font, DejaVu Sans, at a size in pixels so that a chart looks the same whatever
// the screen's resolution.
QFont ChartFont(int pixelSize, bool bold = false);

// A way's name as the pictures write it.
QString WayText(TMeasuredWay way);

// The colour of a way's dots and lines, from the table of ways.
QColor WayColor(TMeasuredWay way);

// A white picture of width x height, to be painted on with antialiased shapes and text.
QImage ChartCanvas(int width, int height);
void PrepareChartPainter(QPainter& painter);

// The chart's title, bold, left-aligned in `rect`.
void DrawChartTitle(QPainter& painter, const QRect& rect, const QString& title);

// `text` in lines of at most `width` pixels of `font`, broken at blanks, and within a word
// only where the word alone is wider than that: nothing of it is left out.
QStringList WrappedLines(const QString& text, const QFont& font, int width);

// A labelled tick of an axis: its position along the axis, its label, and where the label is
// drawn.
struct TAxisTick {
    double At = 0.0;
    QString Label;
    QRectF LabelRect;
};

// A logarithmic axis from `low` to `high` (both positive) onto the pixels from `from` to `to`
// (`to` may lie below `from`, as on an axis that runs upwards).
class TLogAxis {
public:
    TLogAxis(double low, double high, double from, double to);

    double At(double value) const;

    // The powers of ten inside the axis.
    std::vector<double> Decades() const;

    // Round values inside the axis: 1, 2 and 5 times the powers of ten, or every whole multiple
    // of a power of ten where the axis spans too little for three of those.
    std::vector<double> Ticks() const;

    // The ticks of a horizontal axis whose labels (`label` of each value, `metrics` wide, their
    // tops at `labelTop`) fit beside one another with a gap and inside 0 .. `width`, the powers
    // of ten chosen first, then their halves; from left to right.
    std::vector<TAxisTick> LabelledTicks(const QFontMetrics& metrics, int labelTop, int width,
                                         const std::function<QString(double)>& label) const;

private:
    double logLow_;
    double logHigh_;
    double from_;
    double to_;
};

// A text of a chart as it is drawn: in `Font`, inside `Rect`, placed there by `Flags` (Qt's
// alignment flags). A turned text reads upwards, its Rect the box it takes once turned.
struct TChartText {
    QString Text;
    QFont Font;
    QRectF Rect;
    int Flags = Qt::AlignLeft | Qt::AlignVCenter;
    bool Turned = false;

    // The box that its lines take, inside Rect or beyond it where they do not fit.
    QRectF Box() const;
};

// Draws `text` with the painter's pen.
void DrawChartText(QPainter& painter, const TChartText& text);

// A legend entry: a short line in `color` at the left of `rect`, and beside it `lines` of text,
// the first in black, the others in grey, one under another.
void DrawLegendEntry(QPainter& painter, const QRectF& rect, const QColor& color, const std::vector<QString>& lines);

} // namespace varnel
