#pragma once

// The pieces of the worker protocol (app/Worker.h) that both ends read and write: the words of
// a line, bytes as hex digits, a picture of one pass as packed bits, and its checksum.

#include "scene/Pixels.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The protocol's first words, spelt here once for both ends: what the lead asks, with the
// number of words that follow the command's own, ...
struct TWorkerCommand {
    std::string_view Word;
    std::size_t Arguments;
};
// "measure WAY-KEYS FORMULA-HEX": set up for a measured run of the ways over the formula.
inline constexpr TWorkerCommand MeasureCommand{"measure", 2};
// "time WAY-KEY": one click of the way, timed.
inline constexpr TWorkerCommand TimeCommand{"time", 1};
// "pixels WAY-KEY": the picture of one pass of the way.
inline constexpr TWorkerCommand PixelsCommand{"pixels", 1};
// "sweep WAY-KEYS": set up for a sweep of the ways.
inline constexpr TWorkerCommand SweepCommand{"sweep", 1};
// "batch WAY-KEY LENGTH LINES REPEATS": a batch of the sweep's lines, timed.
inline constexpr TWorkerCommand BatchCommand{"batch", 4};
// "load KEY PATH-HEX": load a drawer's library as the way KEY.
inline constexpr TWorkerCommand LoadCommand{"load", 2};
// "quit".
inline constexpr TWorkerCommand QuitCommand{"quit", 0};

// ... and how the worker's answers begin (app/WorkerAnswers.h reads them).
inline constexpr std::string_view GreetingWord = "varnel-worker";
inline constexpr std::string_view ReadyWord = "ready";
inline constexpr std::string_view TimedWord = "timed";
inline constexpr std::string_view PixelsWord = "pixels";
inline constexpr std::string_view BatchWord = "batch";
inline constexpr std::string_view LoadedWord = "loaded";
// A drawer's library that would not load, and why.
inline constexpr std::string_view RefusedWord = "refused";
// A click or a drawer that went wrong, and how: the run cannot go on with it.
inline constexpr std::string_view FailedWord = "failed";
// A command that the worker did not understand.
inline constexpr std::string_view ErrorWord = "error";
inline constexpr std::string_view ByeWord = "bye";

// A line of the protocol: its first word, then the others, one blank between each.
std::string LineOfWords(std::string_view first, std::initializer_list<std::string_view> others = {});
// A command's line, with its arguments (as many as it takes).
std::string LineOf(const TWorkerCommand& command, std::initializer_list<std::string_view> arguments = {});
// Whether the words of a line are the command with its arguments.
bool IsCommand(const std::vector<std::string>& words, const TWorkerCommand& command);

// The words of a line, split at single blanks.
std::vector<std::string> WordsOf(std::string_view line);

// Two lower-case hex digits a byte, and back; nothing for text that is not such digits.
std::string HexOf(std::string_view bytes);
std::optional<std::string> BytesOfHex(std::string_view hex);

// A mask as hex digits of its pixels packed eight to a byte, the first pixel the highest bit,
// and back into a mask of `pixels` pixels; nothing where the digits do not make one.
std::string PackedMaskHex(const TPixelMask& mask);
std::optional<TPixelMask> MaskOfPackedHex(std::string_view hex, std::size_t pixels);

// A checksum of the pixels a mask covers (FNV-1a over its bytes), as 16 hex digits: two builds
// that drew the same picture send the same one.
std::string MaskChecksum(const TPixelMask& mask);

} // namespace varnel
