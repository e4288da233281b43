#pragma once

// The parts of a chart as its layout places them, for the tests of where they lie: each a
// name for a failure's message and the box it takes.

#include "findings/Warnings.h"
#include "report/ChartKit.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel::testing {

struct TChartPart {
    std::string Name;
    QRectF Box;
};

// A text as the box its letters take; nothing where it is empty, since it draws nothing.
inline void AddText(std::vector<TChartPart>& parts, const std::string& name, const TChartText& text)
{
    if (!text.Text.isEmpty())
        parts.push_back({name + " \"" + text.Text.toStdString() + "\"", text.Box()});
}

// Every part inside the chart; no two of `parts` overlapping (they may touch); and every part
// above the first line of the foot, which lies under them all.
inline void ExpectApart(const std::vector<TChartPart>& parts, const std::vector<TChartPart>& foot, QSize size)
{
    const QRectF chart(QPointF(0, 0), QSizeF(size));
    for (const std::vector<TChartPart>* group : {&parts, &foot})
        for (const TChartPart& part : *group)
            EXPECT_TRUE(chart.contains(part.Box)) << part.Name << " outside the chart";
    for (std::size_t a = 0; a < parts.size(); ++a)
        for (std::size_t b = a + 1; b < parts.size(); ++b)
            EXPECT_FALSE(parts[a].Box.intersects(parts[b].Box)) << parts[a].Name << " overlaps " << parts[b].Name;
    for (const TChartPart& line : foot)
        for (const TChartPart& part : parts)
            EXPECT_LE(part.Box.bottom(), line.Box.top()) << part.Name << " reaches into the foot's " << line.Name;
}

// A warning far longer than a chart is wide: every way, three times over, kept off the
// processor. Written out, it takes several lines at a chart's foot.
inline TWarning LongWarning()
{
    TWarning warning{.Kind = TWarningKind::NotOnProcessor};
    for (int round = 0; round < 3; ++round)
        for (std::size_t way = 0; way < BuiltInWayCount; ++way)
            warning.Ways.push_back({.Way = static_cast<TMeasuredWay>(way), .Figure = 35.0});
    return warning;
}

} // namespace varnel::testing
