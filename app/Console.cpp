/*
 * Writes errors and warnings to a stream that may also show temporary progress. Both kinds of
 * progress leave state behind, which ClearProgress uses to erase them and then resets. Errors and
 * warnings call it first, so they replace the progress instead of following it.
 */
#include "app/Console.h"

#include <algorithm>

namespace varnel {

TConsole::TConsole(std::ostream& err, bool isTerminal, bool eachMessageOnce)
    : err_(err), isTerminal_(isTerminal), eachMessageOnce_(eachMessageOnce)
{
}

void TConsole::ShowProgress(const std::string& line)
{
    // Off a terminal no progress state is set, so ClearProgress writes no control characters
    // there.
    if (!isTerminal_)
        return;
    err_ << '\r' << line << std::flush;
    showingProgress_ = true;
}

void TConsole::ShowProgressLines(const std::vector<std::string>& lines)
{
    if (!isTerminal_)
        return;
    ClearProgress();
    for (const std::string& line : lines)
        err_ << line << '\n';
    err_ << std::flush;
    // ClearProgress moves up this many rows, so each string must fit one terminal row.
    progressLines_ = lines.size();
}

void TConsole::ClearProgress()
{
    if (showingProgress_)
        err_ << '\r' << std::string(40, ' ') << '\r' << std::flush;
    showingProgress_ = false;
    // Up a line and clear it, for each line shown: the terminal is left as before them.
    for (; progressLines_ > 0; --progressLines_)
        err_ << "\x1b[A\x1b[2K";
    err_ << std::flush;
}

void TConsole::ShowError(std::string_view message)
{
    // A repeat is still printed when eachMessageOnce_ is false, but messages_ keeps one copy.
    const bool first = std::find(messages_.begin(), messages_.end(), message) == messages_.end();
    if (first)
        messages_.emplace_back(message);
    if (first || !eachMessageOnce_)
        PrintError(message);
}

void TConsole::ShowRunTimeError(std::string_view text)
{
    lastRunTimeError_ = text;
    PrintError(text);
}

void TConsole::ShowFailure(std::string_view text)
{
    PrintError(text);
}

void TConsole::ShowWarning(std::string_view text)
{
    ClearProgress();
    err_ << "warning: " << text << '\n';
}

void TConsole::PrintError(std::string_view text)
{
    ClearProgress();
    err_ << "error: " << text << '\n';
    printedError_ = true;
}

} // namespace varnel
