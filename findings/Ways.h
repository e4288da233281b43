#pragma once

// Every way that a run can time, and everything that is known of a way before it runs, in one
// table: its key on the command line, its name in the reports, what kind of way it is, the way
// its time is taken against, its colour in the charts. Code asks the table; it never compares
// names. The drawers are made above the drawing libraries (drawers/Drawers.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// In the order of the reports: the two buttons, the floor of each, the store floor of every
// way (render/Floors.h) and the distinct floor of the picture (render/DistinctFloor.h), our
// fastest line drawer, then the peer libraries (peers/). These are
// built in; the ways added while the program runs (a drawer of the user's, loaded from its
// library: AddLoadedWay) follow them, numbered on from BuiltInWayCount.
enum class TMeasuredWay : std::uint8_t { CanvasLines, ScanLines, RawFloor, PainterFloor, StoreFloor, DistinctFloor, FastLines, Gd, Cairo, Sdl, Agg };
inline constexpr std::size_t BuiltInWayCount = 11;
// How many drawers a run may load beside the built-in ways.
inline constexpr std::size_t MostLoadedWays = 6;
// The room of every array indexed by TMeasuredWay: the built-in ways and the loaded ones.
inline constexpr std::size_t WayCount = BuiltInWayCount + MostLoadedWays;

constexpr std::size_t IndexOf(TMeasuredWay way)
{
    return static_cast<std::size_t>(way);
}

// Whether each row of a table indexed by TMeasuredWay is its way's: a row out of place would
// give a way another's facts.
template <typename TRows>
constexpr bool InWayOrder(const TRows& rows)
{
    for (std::size_t k = 0; k < rows.size(); ++k)
        if (IndexOf(rows[k].Way) != k)
            return false;
    return true;
}

// A button is clicked as at the window; a floor draws the same lines as cheaply as its button's
// way can be drawn at all (the store floor: as cheaply as their pixels can be stored); a peer
// is another drawer of the same lines, a library's or our fastest, held against Scan Lines.
enum class TWayKind { Button, Floor, Peer };

// A drawer of the user's, loaded from its library file (include/varnel/line-drawer.h): a peer
// held against Scan Lines, keyed as the command line keyed it.
struct TLoadedWay {
    std::string Key;
    // As the reports show it: its key, for two versions of one drawer give the same name of
    // their own (which the measurement keeps as the way's library, with its version).
    std::string Name;
    // The library's file as the command line gave it, and the SHA-256 of its bytes, 64 hex digits.
    std::string Path;
    std::string Sha256;
};

struct TWayFacts {
    TMeasuredWay Way;
    // As the command line and file names give it: "raw-floor".
    std::string_view Key;
    // As the reports show it: "raw floor".
    std::string_view Name;
    TWayKind Kind;
    // The way that this one's time is taken against in the same rounds: a button's floor,
    // Scan Lines for a peer; none for a floor.
    std::optional<TMeasuredWay> Reference;
    // Its colour in the charts, 0xRRGGBB.
    std::uint32_t Color;
    // Where a loaded way came from; none for a built-in way.
    const TLoadedWay* Loaded = nullptr;
};

// The table, in the order of TMeasuredWay: the built-in ways, then those added.
std::span<const TWayFacts> AllWays();
const TWayFacts& WayOf(TMeasuredWay way);

// Adds a loaded way to the table for the rest of the program's life, after the ways there;
// returns it. Throws std::invalid_argument where its key is already a way's or the table
// holds MostLoadedWays loaded ways already.
TMeasuredWay AddLoadedWay(const TLoadedWay& loaded);

inline bool IsLoaded(TMeasuredWay way)
{
    return static_cast<std::size_t>(way) >= BuiltInWayCount;
}

// The ways timed unless others are chosen: the two buttons and their floors.
inline const std::vector<TMeasuredWay> DefaultWays = {TMeasuredWay::CanvasLines, TMeasuredWay::ScanLines,
                                                      TMeasuredWay::RawFloor, TMeasuredWay::PainterFloor};

inline bool IsButton(TMeasuredWay way)
{
    return WayOf(way).Kind == TWayKind::Button;
}

inline std::string_view WayName(TMeasuredWay way)
{
    return WayOf(way).Name;
}

inline std::string_view WayKey(TMeasuredWay way)
{
    return WayOf(way).Key;
}

// The way of that name in the reports; nothing where no way has it.
std::optional<TMeasuredWay> WayNamed(std::string_view name);

// The way of that key (as --ways and the JSON name it); nothing where no way has it.
std::optional<TMeasuredWay> WayKeyed(std::string_view key);

// The ways that a comma-separated list of keys names ("all" for every built-in way), in the
// order of the table, each once, with both buttons always among them: their clicks make the
// ratio, the picture and the mesh. Nothing for an empty list or a name that is no way's.
std::optional<std::vector<TMeasuredWay>> ParseWays(std::string_view list);

// A drawer named on the command line: "mine=./libmine.so" (Key "mine"), or "./libmine.so"
// (no key: the drawer's own name is its key).
struct TDrawerChoice {
    std::string Key;
    std::string Path;

    bool operator==(const TDrawerChoice&) const = default;
};

// What --ways chooses: the ways of the table that it names, and the drawers to load. An entry
// with a '=' or a '/' is a drawer, any other a key of the table. Nothing for an empty list, an
// empty entry, a key that is no way's, or a drawer with an empty key or path.
struct TWayChoice {
    std::vector<TMeasuredWay> Ways;
    std::vector<TDrawerChoice> Drawers;
};
std::optional<TWayChoice> ParseWayChoice(std::string_view list);

} // namespace varnel
