#pragma once

// What the headless run writes on standard error: one progress line on a terminal, which each
// round writes over, and the errors, each as "error: <text>", the progress line cleared first.

#include "window/ErrorSink.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class TConsole : public TErrorSink {
public:
    // With `eachMessageOnce`, a formula message that many rounds repeat is printed once.
    TConsole(std::ostream& err, bool isTerminal, bool eachMessageOnce);

    // Whether the progress line is shown: only on a terminal.
    bool ShowsProgress() const { return isTerminal_; }
    void ShowProgress(const std::string& line);
    // Lines in place of those shown before, one for each thing that goes on (each way of a run
    // against another build): each time they are shown, the last ones are cleared first.
    void ShowProgressLines(const std::vector<std::string>& lines);
    // Clears the progress line, or lines, where one is shown.
    void ClearProgress();

    void ShowError(std::string_view message) override;
    void ShowRunTimeError(std::string_view text) override;
    // A failure of the run itself.
    void ShowFailure(std::string_view text);
    // "warning: <text>".
    void ShowWarning(std::string_view text);

    bool PrintedError() const { return printedError_; }
    // The text of the last run-time error shown; empty where none was.
    const std::string& LastRunTimeError() const { return lastRunTimeError_; }
    // The formula messages, each once, in the order first shown.
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    void PrintError(std::string_view text);

    std::ostream& err_;
    bool isTerminal_;
    bool eachMessageOnce_;
    bool showingProgress_ = false;
    std::size_t progressLines_ = 0;
    std::vector<std::string> messages_;
    std::string lastRunTimeError_;
    bool printedError_ = false;
};

} // namespace varnel
