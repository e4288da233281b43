/*
 * Turns one THistory into a table of text or a chart image, working from two comparisons that a
 * commit may carry: the one against the range's first commit gives the figures, and the one
 * against its parent gives only the mark that the commit moved a way. FormatHistory first collects
 * unescaped cells for every row and only then lays them out, as Markdown or as padded columns.
 * DrawHistoryChart draws one panel for each way, with its own vertical scale and a horizontal
 * scale that all panels share. Both decide through MovedText whether a commit is marked, so the
 * star in the table and the ring in the chart agree.
 */
#include "history/HistoryReport.h"

#include "report/ChartKit.h"
#include "report/MarkdownReport.h"
#include "runtime/DecimalText.h"
#include "runtime/VisibleText.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace varnel {

namespace {

// A hash shorter than seven characters comes back whole and an empty one stays empty, as substr
// from position 0 does not throw.
std::string ShortHash(const std::string& commit)
{
    return commit.substr(0, 7);
}

// How a commit moved a way against its parent: "slower *", "faster *", or nothing.
std::string MovedText(const THistoryCommit& commit, TMeasuredWay way)
{
    // Without a comparison against the parent there is nothing to mark, though the cell can still
    // show the change from the first commit.
    if (!commit.AgainstParent)
        return "";
    const TPairedWayChange* change = ChangeOf(*commit.AgainstParent, way);
    if (!change || (change->Change.Verdict != TVerdict::Slower && change->Change.Verdict != TVerdict::Faster))
        return "";
    // The leading space lets ChangeCells append the mark straight after the closing bracket of the
    // interval.
    return std::string(" ") + std::string(VerdictName(change->Change.Verdict)) + " *";
}

// Asks for the text rather than testing the verdict again, so that a new rule in MovedText reaches
// the chart as well.
bool Moved(const THistoryCommit& commit, TMeasuredWay way)
{
    return !MovedText(commit, way).empty();
}

// The cells of a commit's row after its hash and subject.
std::vector<std::string> ChangeCells(const THistory& history, const THistoryCommit& commit)
{
    std::vector<std::string> cells;
    for (TMeasuredWay way : history.Ways) {
        // Tested before the missing comparison below, since a commit that was never built would
        // otherwise be reported as a failed run. Each branch still adds one cell for each way,
        // because FormatHistory indexes every row by the columns of the head.
        if (commit.State == THistoryCommit::TState::Unbuilt) {
            cells.push_back("did not build");
            continue;
        }
        if (commit.State == THistoryCommit::TState::Failed || !commit.AgainstFirst) {
            cells.push_back("its run failed");
            continue;
        }
        // The dereference relies on the comparison holding every way of history.Ways.
        const TPairedWayChange& from = *ChangeOf(*commit.AgainstFirst, way);
        const TChange& c = from.Change;
        // One end that is infinite or not a number makes the whole interval unbounded; the
        // percentage itself is still printed.
        const std::string interval = std::isfinite(c.Low95) && std::isfinite(c.High95)
                                         ? SignedFixedText(c.Low95, 1) + " .. " + SignedFixedText(c.High95, 1)
                                         : std::string("unbounded");
        cells.push_back(SignedFixedText(c.Percent, 1) + " % (" + interval + ")" + MovedText(commit, way) +
                        (from.StateChanged ? " (state)" : ""));
    }
    return cells;
}

// The text is returned unescaped, so the Markdown branch has to escape it while the plain one uses
// it as it is.
std::string Legend(const THistory& history)
{
    return "each way's change from " + ShortHash(history.FirstCommit) + " " + VisibleText(history.FirstSubject) +
           ", in the same rounds, with its 95 % interval; * where the commit moved the way against its parent; "
           "(state) where the machine changed state during the run";
}

} // namespace

std::string FormatHistory(const THistory& history, bool markdown)
{
    std::vector<std::string> head{"commit", "subject"};
    for (TMeasuredWay way : history.Ways)
        head.emplace_back(WayName(way));
    std::vector<std::vector<std::string>> rows;
    for (const THistoryCommit& commit : history.Commits) {
        std::vector<std::string> row{ShortHash(commit.Commit), VisibleText(commit.Subject)};
        for (std::string& cell : ChangeCells(history, commit))
            row.push_back(std::move(cell));
        rows.push_back(std::move(row));
    }
    // Escaping waits until this branch, so the cells in rows stay fit for the plain layout, where
    // added escape characters would show and widen the columns.
    if (markdown) {
        std::string text = MarkdownEscaped(Legend(history)) + "\n\n";
        const auto row = [](const std::vector<std::string>& cells) {
            std::string line = "|";
            for (const std::string& cell : cells) {
                line += ' ';
                line += MarkdownEscaped(cell);
                line += " |";
            }
            return line + '\n';
        };
        // The separator needs as many cells as the head: with two ways there are four columns,
        // giving "| --- | --- | --- | --- |".
        text += row(head) + "|";
        for (std::size_t column = 0; column < head.size(); ++column)
            text += " --- |";
        text += '\n';
        for (const std::vector<std::string>& cells : rows)
            text += row(cells);
        return text;
    }
    // Columns as wide as their widest cell, counted in characters rather than bytes.
    const auto width = [](const std::string& text) {
        // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter
        // such as 0xC3 0xA9 counts once. A character that a terminal shows two columns wide also
        // counts once.
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xc0) != 0x80; }));
    };
    std::vector<std::size_t> widths(head.size());
    for (std::size_t column = 0; column < head.size(); ++column) {
        widths[column] = width(head[column]);
        for (const std::vector<std::string>& cells : rows)
            widths[column] = std::max(widths[column], width(cells[column]));
    }
    const auto line = [&](const std::vector<std::string>& cells) {
        std::string text;
        for (std::size_t column = 0; column < cells.size(); ++column) {
            text += cells[column];
            // The last column gets no padding, so lines do not end in spaces added here. With
            // seven-character hashes, the head "commit" gets 7 - 6 + 2 = 3 spaces. The unsigned
            // subtraction cannot wrap, because widths holds the maximum over the head and all
            // rows.
            if (column + 1 < cells.size())
                text += std::string(widths[column] - width(cells[column]) + 2, ' ');
        }
        return text + '\n';
    };
    std::string text = Legend(history) + '\n' + line(head);
    for (const std::vector<std::string>& cells : rows)
        text += line(cells);
    return text;
}

namespace {

// All in pixels. PanelHeight includes a strip of 24 for the way's name, which leaves 196 for the
// plot itself; Left makes room for the level labels and Bottom for the foot text.
constexpr int ChartWidth = 900;
constexpr int Left = 80;
constexpr int Right = 30;
constexpr int Title = 60;
constexpr int PanelHeight = 220;
constexpr int PanelGap = 60;
constexpr int Bottom = 48;

const QColor MovedColor(30, 30, 30);

// The cutoff is half of the one decimal shown: -0.04 gives "0.0 %", while 0.06 is formatted with
// its sign.
QString Percent(double value)
{
    // A level that rounds to zero reads as the first commit's, without a sign.
    if (std::fabs(value) < 0.05)
        return QStringLiteral("0.0 %");
    return QString::fromStdString(SignedFixedText(value, 1)) + QStringLiteral(" %");
}

} // namespace

QImage DrawHistoryChart(const THistory& history)
{
    const int panels = static_cast<int>(history.Ways.size());
    // The gap after the last panel is replaced by 30 pixels for the commit hashes. Two ways give
    // 60 + 2 * 280 - 60 + 30 + 48 = 638.
    const int height = Title + panels * (PanelHeight + PanelGap) - PanelGap + 30 + Bottom;
    QImage image = ChartCanvas(ChartWidth, height);
    QPainter painter(&image);
    PrepareChartPainter(painter);
    DrawChartTitle(painter, QRect(Left, 10, ChartWidth - Left - Right, 30),
                   QStringLiteral("Each way from %1, paired, across %2 commits")
                       .arg(QString::fromStdString(ShortHash(history.FirstCommit)))
                       .arg(history.Commits.size()));
    // The first commit at 0, then each commit of the range.
    const int points = static_cast<int>(history.Commits.size()) + 1;
    const double plotWidth = ChartWidth - Left - Right;
    // Places each point in the middle of an equal slot, so none lies on the frame. With three
    // commits there are four slots of 197.5 pixels, and the first commit stands at 80 + 98.75 =
    // 178.75.
    const auto xOf = [&](int index) { return Left + plotWidth * (index + 0.5) / points; };
    const QFont small = ChartFont(11);
    const QFont label = ChartFont(13, true);
    for (int panel = 0; panel < panels; ++panel) {
        const TMeasuredWay way = history.Ways[static_cast<std::size_t>(panel)];
        const double top = Title + panel * (PanelHeight + PanelGap) + 24;
        const double bottom = top + PanelHeight - 24;
        // The axis spans every interval and 0, with room around them.
        double low = -1.0;
        // Starting from -1 and 1 keeps 0 inside the axis and the span at least 2, so yOf never
        // divides by zero even when no commit has figures.
        double high = 1.0;
        for (const THistoryCommit& commit : history.Commits)
            if (commit.AgainstFirst)
                if (const TPairedWayChange* change = ChangeOf(*commit.AgainstFirst, way)) {
                    // The percentage is included beside the ends because a point is drawn even
                    // where its interval is unbounded. Infinite ends are skipped, as one would
                    // make the scale useless.
                    for (double end : {change->Change.Low95, change->Change.High95, change->Change.Percent})
                        if (std::isfinite(end)) {
                            low = std::min(low, end);
                            high = std::max(high, end);
                        }
                }
        const double span = high - low;
        low -= span * 0.1;
        high += span * 0.1;
        // Image rows grow downwards, so low maps to bottom and high to top.
        const auto yOf = [&](double percent) { return bottom - (percent - low) / (high - low) * (bottom - top); };
        painter.setFont(label);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(Left, top - 24, plotWidth, 20), Qt::AlignLeft | Qt::AlignVCenter, WayText(way));
        painter.setPen(QPen(QColor(120, 120, 120), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(Left, top, plotWidth, bottom - top));
        // The first commit's level, and a few levels labelled at the left.
        painter.setFont(small);
        for (int tick = 0; tick <= 4; ++tick) {
            // The five levels divide the padded axis evenly and need not be round numbers: the
            // smallest axis, -1.2 to 1.2, gives -1.2, -0.6, 0, 0.6 and 1.2.
            const double value = low + (high - low) * tick / 4.0;
            painter.setPen(QColor(110, 110, 110));
            painter.drawText(QRectF(0, yOf(value) - 8, Left - 6, 16), Qt::AlignRight | Qt::AlignVCenter, Percent(value));
        }
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
        painter.drawLine(QPointF(Left, yOf(0.0)), QPointF(Left + plotWidth, yOf(0.0)));
        const QColor color = WayColor(way);
        painter.setPen(QPen(color, 2));
        painter.setBrush(color);
        painter.drawEllipse(QPointF(xOf(0), yOf(0.0)), 4, 4);
        for (int index = 0; index < static_cast<int>(history.Commits.size()); ++index) {
            const THistoryCommit& commit = history.Commits[static_cast<std::size_t>(index)];
            const double x = xOf(index + 1);
            // A commit without figures keeps its slot and gets a cross at the foot of the plot, so
            // later commits stay above their own hashes.
            if (!commit.AgainstFirst) {
                painter.setPen(QColor(190, 60, 60));
                painter.drawText(QRectF(x - 20, bottom - 18, 40, 16), Qt::AlignCenter, QStringLiteral("\u00d7"));
                continue;
            }
            const TChange& c = ChangeOf(*commit.AgainstFirst, way)->Change;
            // Set again for each commit, since the cross and the ring below leave another pen
            // behind.
            painter.setPen(QPen(color, 2));
            if (std::isfinite(c.Low95) && std::isfinite(c.High95)) {
                painter.drawLine(QPointF(x, yOf(c.Low95)), QPointF(x, yOf(c.High95)));
                painter.drawLine(QPointF(x - 4, yOf(c.Low95)), QPointF(x + 4, yOf(c.Low95)));
                painter.drawLine(QPointF(x - 4, yOf(c.High95)), QPointF(x + 4, yOf(c.High95)));
            }
            painter.setBrush(ChangeOf(*commit.AgainstFirst, way)->StateChanged ? QBrush(Qt::white) : QBrush(color));
            painter.drawEllipse(QPointF(x, yOf(c.Percent)), 4, 4);
            if (Moved(commit, way)) {
                painter.setPen(QPen(MovedColor, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(QPointF(x, yOf(c.Percent)), 9, 9);
                painter.drawText(QRectF(x - 40, top + 2, 80, 16), Qt::AlignCenter,
                                 QString::fromStdString(ShortHash(commit.Commit)));
            }
        }
        // The commits under the last panel.
        if (panel == panels - 1) {
            painter.setPen(QColor(80, 80, 80));
            painter.setFont(small);
            // Thins the labels from 24 points on. For 50 points the step is 4, which labels
            // indices 0 to 48, 13 in all.
            const int every = std::max(1, points / 12);
            for (int index = 0; index < points; index += every) {
                const std::string& commit = index == 0 ? history.FirstCommit
                                                       : history.Commits[static_cast<std::size_t>(index - 1)].Commit;
                painter.drawText(QRectF(xOf(index) - 40, bottom + 6, 80, 16), Qt::AlignCenter,
                                 QString::fromStdString(ShortHash(commit)));
            }
        }
    }
    const QFont footFont = ChartFont(12);
    painter.setFont(footFont);
    painter.setPen(QColor(60, 60, 60));
    const QStringList foot = WrappedLines(
        QStringLiteral("bars: 95 % intervals; ringed and named: a commit that moved the way against its parent; "
                       "hollow: the machine changed state during its run; \u00d7: did not build or its run failed"),
        footFont, static_cast<int>(plotWidth));
    // Bottom has room for two lines of 18 pixels after the offset of 4; a third would run past the
    // image's edge, so a longer text needs a larger Bottom.
    for (int line = 0; line < foot.size(); ++line)
        painter.drawText(QRectF(Left, height - Bottom + 4 + 18 * line, plotWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         foot[line]);
    painter.end();
    return image;
}

} // namespace varnel
