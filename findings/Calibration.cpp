/*
 * Turns the results of unchanged runs into a record of how far this machine's figures move by
 * themselves, and keeps it as a small text file. CalibrationOf builds the record, CalibrationText
 * and SaveCalibration write it, and LoadCalibration hands the file's bytes to ReadCalibration,
 * which parses them strictly from top to bottom. The machine's key ties the steps together: its
 * hash names the file, and the key stored inside must match again on reading. Writer and reader
 * share one line order, so a change of format has to be made in both.
 */
#include "findings/Calibration.h"

#include "findings/PairedSummary.h"
#include "platform/InputFile.h"
#include "platform/OutputFile.h"

#include <charconv>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <sys/stat.h>

namespace varnel {

namespace {

constexpr std::string_view Format = "varnel calibration 1";
// A file's lines are short; anything longer is no calibration of ours.
constexpr std::size_t LongestText = 64 * 1024;

// The next line of `text` from `position`, without its newline; nothing at the end or where
// the last line has none (a file cut short).
std::optional<std::string_view> NextLine(std::string_view text, std::size_t& position)
{
    if (position >= text.size())
        return std::nullopt;
    const std::size_t end = text.find('\n', position);
    if (end == std::string_view::npos)
        return std::nullopt;
    const std::string_view line = text.substr(position, end - position);
    position = end + 1;
    return line;
}

// The rest of `line` after `prefix`; nothing where it does not start so.
std::optional<std::string_view> After(std::string_view line, std::string_view prefix)
{
    if (line.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    return line.substr(prefix.size());
}

template <typename T>
bool ParseNumber(std::string_view text, T& value)
{
    // from_chars skips no spaces and reports a number out of range; asking for `end` at the text's
    // end also refuses a tail, as in "12x".
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// A way's line: "way KEY OFFSET CALLED RUNS".
std::optional<TWayCalibration> ParseWay(std::string_view line)
{
    const std::optional<std::string_view> rest = After(line, "way ");
    if (!rest)
        return std::nullopt;
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // The bound is <= so that a space at the end still yields an empty last field: "a b " gives
    // three fields, not two. Stray spaces are thus seen rather than passed over.
    while (start <= rest->size()) {
        const std::size_t space = rest->find(' ', start);
        const std::size_t end = space == std::string_view::npos ? rest->size() : space;
        fields.push_back(rest->substr(start, end - start));
        start = end + 1;
    }
    TWayCalibration way;
    const std::optional<TMeasuredWay> keyed = fields.size() == 4 ? WayKeyed(fields[0]) : std::nullopt;
    if (!keyed || !ParseNumber(fields[1], way.OffsetPercent) || !ParseNumber(fields[2], way.Called) ||
        !ParseNumber(fields[3], way.Runs))
        return std::nullopt;
    way.Way = *keyed;
    // from_chars reads "inf" and "nan" as numbers, and a NaN would pass the test against 0, hence
    // isfinite.
    if (!std::isfinite(way.OffsetPercent) || way.OffsetPercent < 0.0 || way.Runs < 2 || way.Called < 0 ||
        way.Called > way.Runs)
        return std::nullopt;
    return way;
}

// A key of one line: what the system says of itself may hold anything.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

} // namespace

std::string CalibrationKey(const TMachine& machine)
{
    // Flattened here as well as in CalibrationText: ReadCalibration compares the stored line with
    // this key byte by byte, so a newline left in would make the machine's own file look like
    // another's.
    return OneLine(machine.Cpu + "; " + std::to_string(machine.LogicalCores) + " logical processors; " + machine.Os);
}

std::optional<TWayCalibration> TCalibration::Of(TMeasuredWay way) const
{
    for (const TWayCalibration& of : Ways)
        if (of.Way == way)
            return of;
    return std::nullopt;
}

TCalibration CalibrationOf(const std::vector<TPairedRun>& runs, const std::string& key, const std::string& date)
{
    TCalibration calibration{key, date, {}};
    if (runs.empty())
        return calibration;
    for (TMeasuredWay way : runs.front().Plan.Ways) {
        // Runs counts all the runs given, also those without a figure of this way, since Called is
        // counted over the same ones.
        TWayCalibration of{way, 0.0, 0, static_cast<int>(runs.size())};
        std::vector<TRunFigure> figures;
        for (const TPairedRun& run : runs) {
            if (const std::optional<TRunFigure> figure = RunFigureOf(run, way))
                figures.push_back(*figure);
            of.Called += CalledDifferent(run, way) ? 1 : 0;
        }
        // expm1 takes the spread from the scale of logarithms to per cent: 0.02 becomes 100 *
        // (e^0.02 - 1), about 2.02. With fewer than two figures it stays at 0.
        if (figures.size() >= 2)
            of.OffsetPercent = 100.0 * std::expm1(RunOffsetSpread(figures));
        calibration.Ways.push_back(of);
    }
    return calibration;
}

std::string CalibrationText(const TCalibration& calibration)
{
    std::ostringstream text;
    text << Format << '\n' << "key " << OneLine(calibration.Key) << '\n' << "date " << OneLine(calibration.Date) << '\n';
    for (const TWayCalibration& way : calibration.Ways) {
        char offset[32];
        // Six significant digits: 2.0201340 is written as 2.02013, so a calibration read back need
        // not equal the one saved.
        std::snprintf(offset, sizeof offset, "%.6g", way.OffsetPercent);
        text << "way " << WayKey(way.Way) << ' ' << offset << ' ' << way.Called << ' ' << way.Runs << '\n';
    }
    // Lets the reader tell a whole file from one cut off between two lines.
    text << "end\n";
    return text.str();
}

TCalibrationRead ReadCalibration(std::string_view text, const std::string& key)
{
    if (text.size() > LongestText)
        return {std::nullopt, "it is too large to be a calibration"};
    std::size_t position = 0;
    if (NextLine(text, position) != Format)
        return {std::nullopt, "it is no calibration of this version of Varnel"};
    const std::optional<std::string_view> keyLine = NextLine(text, position);
    const std::optional<std::string_view> dateLine = NextLine(text, position);
    const std::optional<std::string_view> storedKey = keyLine ? After(*keyLine, "key ") : std::nullopt;
    const std::optional<std::string_view> date = dateLine ? After(*dateLine, "date ") : std::nullopt;
    if (!storedKey || !date || date->empty())
        return {std::nullopt, "it is damaged (its key or date)"};
    // Checked ahead of the ways, so a file from another machine is named as such even if its later
    // lines are damaged.
    if (*storedKey != key)
        return {std::nullopt, "it was made on another machine (" + std::string(*storedKey) + ")"};
    TCalibration calibration{key, std::string(*date), {}};
    for (int line = 4;; ++line) {
        const std::optional<std::string_view> next = NextLine(text, position);
        if (!next)
            return {std::nullopt, "it is damaged (cut short)"};
        if (*next == "end")
            break;
        const std::optional<TWayCalibration> way = ParseWay(*next);
        if (!way || calibration.Of(way->Way))
            return {std::nullopt, "it is damaged (line " + std::to_string(line) + ")"};
        calibration.Ways.push_back(*way);
    }
    if (position != text.size())
        return {std::nullopt, "it is damaged (something after its end)"};
    return {calibration, {}};
}

std::optional<std::string> CalibrationPath(const std::string& key, const char* cacheHome, const char* home)
{
    std::string folder;
    if (cacheHome && cacheHome[0] == '/')
        folder = cacheHome;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.cache";
    else
        return std::nullopt;
    // FNV-1a of the key: stable from build to build, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    // Unsigned, because a negative char would spread its sign over the upper bits of the hash. The
    // product wraps modulo 2^64.
    for (const unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "calibration-%016llx.txt", static_cast<unsigned long long>(hash));
    return folder + "/varnel/" + name;
}

std::optional<std::string> SaveCalibration(const std::string& path, const TCalibration& calibration)
{
    if (const std::optional<std::string> problem = MakeFolders(path.substr(0, path.rfind('/'))))
        return problem;
    return WriteWholeFile(path, CalibrationText(calibration));
}

TCalibrationRead LoadCalibration(const std::string& path, const std::string& key)
{
    struct stat status {};
    // lstat does not follow a link at the path itself, so one that points nowhere is not taken for
    // a missing file. Only ENOENT means that there is no calibration; other failures go on to the
    // read below.
    if (lstat(path.c_str(), &status) != 0 && errno == ENOENT)
        return {};
    std::string bytes;
    if (const std::optional<std::string> problem =
            ReadInputFile(path, TInputLimits{LongestText, std::chrono::milliseconds(100)}, "calibration", bytes))
        return {std::nullopt, path + ": " + *problem};
    TCalibrationRead read = ReadCalibration(bytes, key);
    if (!read.Calibration)
        read.Problem = path + ": " + read.Problem;
    return read;
}

} // namespace varnel
