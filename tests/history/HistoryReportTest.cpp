// A history of commits as the table and the chart show it.

#include "history/HistoryReport.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace varnel {
namespace {

TPairedChanges ChangesOf(double scan, TVerdict scanVerdict, bool stateChanged = false)
{
    TPairedChanges changes;
    changes.Ways = {{TMeasuredWay::CanvasLines, TChange{0.1, -0.4, 0.6, TVerdict::Same, TUndecided::No, 0.5}, true},
                    {TMeasuredWay::ScanLines, TChange{scan, scan - 0.9, scan + 0.9, scanVerdict}, true, stateChanged}};
    return changes;
}

// From the first commit: one the same, one 3 % dearer at Scan Lines (and so slower than its
// parent), one that did not build, one whose run failed, and one after the dearer one whose
// machine changed state, the same as its parent.
THistory HistoryOf()
{
    THistory history;
    history.FirstCommit = "1111111" + std::string(33, '0');
    history.FirstSubject = "the_first";
    history.Ways = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines};
    const auto commit = [](char digit, const std::string& subject) {
        THistoryCommit each;
        each.Commit = std::string(7, digit) + std::string(33, '0');
        each.Subject = subject;
        return each;
    };
    THistoryCommit same = commit('2', "same");
    same.AgainstFirst = same.AgainstParent = ChangesOf(0.0, TVerdict::Same);
    THistoryCommit dearer = commit('3', "dearer | scan");
    dearer.AgainstFirst = dearer.AgainstParent = ChangesOf(3.0, TVerdict::Slower);
    THistoryCommit unbuilt = commit('4', "broken");
    unbuilt.State = THistoryCommit::TState::Unbuilt;
    THistoryCommit failed = commit('5', "failed");
    failed.State = THistoryCommit::TState::Failed;
    THistoryCommit busy = commit('6', "busy");
    busy.AgainstFirst = ChangesOf(3.1, TVerdict::Slower, true);
    busy.AgainstParent = ChangesOf(0.1, TVerdict::Same);
    history.Commits = {same, dearer, unbuilt, failed, busy};
    return history;
}

TEST(FormatHistory, AsText)
{
    EXPECT_EQ(FormatHistory(HistoryOf(), false),
              "each way's change from 1111111 the_first, in the same rounds, with its 95 % interval; * where the "
              "commit moved the way against its parent; (state) where the machine changed state during the run\n"
              "commit   subject        Canvas.Lines           Scan Lines\n"
              "2222222  same           +0.1 % (-0.4 .. +0.6)  +0.0 % (-0.9 .. +0.9)\n"
              "3333333  dearer | scan  +0.1 % (-0.4 .. +0.6)  +3.0 % (+2.1 .. +3.9) slower *\n"
              "4444444  broken         did not build          did not build\n"
              "5555555  failed         its run failed         its run failed\n"
              "6666666  busy           +0.1 % (-0.4 .. +0.6)  +3.1 % (+2.2 .. +4.0) (state)\n");
}

TEST(FormatHistory, AsMarkdown)
{
    EXPECT_EQ(FormatHistory(HistoryOf(), true),
              "each way's change from 1111111 the\\_first, in the same rounds, with its 95 % interval; \\* where the "
              "commit moved the way against its parent; (state) where the machine changed state during the run\n\n"
              "| commit | subject | Canvas.Lines | Scan Lines |\n"
              "| --- | --- | --- | --- |\n"
              "| 2222222 | same | +0.1 % (-0.4 .. +0.6) | +0.0 % (-0.9 .. +0.9) |\n"
              "| 3333333 | dearer \\| scan | +0.1 % (-0.4 .. +0.6) | +3.0 % (+2.1 .. +3.9) slower \\* |\n"
              "| 4444444 | broken | did not build | did not build |\n"
              "| 5555555 | failed | its run failed | its run failed |\n"
              "| 6666666 | busy | +0.1 % (-0.4 .. +0.6) | +3.1 % (+2.2 .. +4.0) (state) |\n");
}

// A panel for each way; the ring of a commit that moved a way is drawn in its panel alone.
TEST(DrawHistoryChart, APanelForEachWayAndTheMovedCommitRinged)
{
    const QImage chart = DrawHistoryChart(HistoryOf());
    EXPECT_EQ(chart.width(), 900);
    THistory one = HistoryOf();
    one.Ways = {TMeasuredWay::ScanLines};
    EXPECT_GT(chart.height(), DrawHistoryChart(one).height());
    // The panels are 280 pixels apart from y = 84: Canvas.Lines first, then Scan Lines.
    const auto ringPixels = [&](int fromY, int toY) {
        int count = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < chart.width(); ++x) {
                const QColor c = chart.pixelColor(x, y);
                count += c.red() < 60 && c.green() < 60 && c.blue() < 60 && std::abs(c.red() - c.blue()) < 10;
            }
        return count;
    };
    // Black also writes the panels' names: only the plots are counted, below them.
    EXPECT_EQ(ringPixels(90, 340), 0);
    EXPECT_GT(ringPixels(390, 620), 20);
}

} // namespace
} // namespace varnel
