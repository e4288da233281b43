#pragma once

// What the headless run's measured run and sweep share: the terminal's progress line, the
// errors as printed, the output files, and the ways besides the buttons.

#include "measure/Comparison.h"
#include "measure/Measurement.h"
#include "render/Floors.h"
#include "render/PassTimes.h"
#include "render/WireframeDrawer.h"
#include "render/WireframePasses.h"
#include "window/ErrorSink.h"

#include <QImage>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The progress of the rounds on a terminal: one line that each round writes over, cleared
// before any other text reaches the terminal.
class TerminalProgress {
public:
    explicit TerminalProgress(std::ostream& err) : err_(err) {}

    void Show(const std::string& line)
    {
        err_ << '\r' << line << std::flush;
        showing_ = true;
    }

    void Clear()
    {
        if (showing_)
            err_ << '\r' << std::string(40, ' ') << '\r' << std::flush;
        showing_ = false;
    }

private:
    std::ostream& err_;
    bool showing_ = false;
};

// Prints both kinds of error instead of showing a box, and remembers what it printed. A
// formula message that many rounds repeat is printed once.
class PrintedErrors : public TErrorSink {
public:
    PrintedErrors(std::ostream& err, TerminalProgress& progress, bool eachMessageOnce)
        : err_(err), progress_(progress), eachMessageOnce_(eachMessageOnce) {}

    void ShowError(std::string_view message) override
    {
        const bool first = std::find(messages_.begin(), messages_.end(), message) == messages_.end();
        if (first)
            messages_.emplace_back(message);
        if (first || !eachMessageOnce_)
            Print(message);
    }

    void ShowRunTimeError(std::string_view text) override
    {
        Print(text);
        runTimeError_ = true;
    }

    // Prints a failure of the run itself.
    void ShowFailure(std::string_view text) { Print(text); }

    bool RunTimeError() const { return runTimeError_; }
    bool PrintedAny() const { return printedAny_; }
    // The formula messages, each once, in the order first shown.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    void Print(std::string_view text)
    {
        progress_.Clear();
        err_ << "error: " << text << '\n';
        printedAny_ = true;
    }

    std::ostream& err_;
    TerminalProgress& progress_;
    bool eachMessageOnce_;
    std::vector<std::string> messages_;
    bool runTimeError_ = false;
    bool printedAny_ = false;
};

// The wall and CPU time of `draw`, the CPU clock read around the wall clock as in a click.
template <typename Draw>
TSample TimeTaken(Draw&& draw)
{
    const TThreadCpuClock::time_point cpuStart = TThreadCpuClock::now();
    const TPassClock::time_point start = TPassClock::now();
    draw();
    const TPassClock::duration wall = TPassClock::now() - start;
    return TSample{Nanoseconds(wall), (TThreadCpuClock::now() - cpuStart).count()};
}

// The ways besides the buttons, made only for the ways asked for: each draws onto a surface of
// its own (the floors share one scratch bitmap), so that the window's picture stays as the
// clicks leave it. Throws what a library that cannot make its surface throws.
class Drawers {
public:
    explicit Drawers(const std::vector<TMeasuredWay>& ways);

    // The way's drawer; nothing for a button or a way that was not made.
    TWireframeDrawer* Of(TMeasuredWay way) const { return drawers_[IndexOf(way)].get(); }

    TLibrary LibraryOf(TMeasuredWay way) const;

private:
    std::unique_ptr<TWireframeDrawer> Make(TMeasuredWay way);

    TScratchBitmap scratch_;
    std::array<std::unique_ptr<TWireframeDrawer>, WayCount> drawers_;
};

// The mesh as CSV, and a picture as PNG, as the output files hold them.
std::string MeshBytes(const TSceneState& scene);
std::string PngBytes(const QImage& image);

// Writes one output file; a failure is reported as "error: cannot write the WHAT to FILE:
// REASON". Returns whether it was written.
bool WriteOutput(const std::string& fileName, const char* what, std::string_view bytes, std::ostream& err);

// The earlier measurement that --compare names, checked against this run's kind, formula and
// lengths; says why on `err` ("error: cannot compare with FILE: REASON") and gives nothing
// where it cannot be read or compared.
std::optional<QJsonObject> ComparisonBase(const std::string& file, bool sweep, const std::string& formula,
                                          const std::vector<int>& lengths, std::ostream& err);

// Prints the comparison after the report, and warns when the base ran on another machine.
void PrintComparison(const TComparison& comparison, std::ostream& out, std::ostream& err);

// The arguments as a shell would take them back: each that holds anything but letters, digits
// and a few harmless marks in single quotes.
std::string ShellWords(const std::vector<std::string>& arguments);

} // namespace varnel
