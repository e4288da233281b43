/*
 * Keeps one table of the ways for the life of the program: the built-in rows are copied in at
 * first use, and loaded ways are appended behind them. A way's enum value is its row number, so
 * rows are only ever added at the end, never moved or removed. The lookups read the table through
 * AllWays, and adding a way may reallocate the rows, so a span or reference taken earlier must not
 * be used afterwards. For the command line, ParseWayChoice sets the drawers to load apart and
 * hands the remaining keys to ParseWays.
 */
#include "findings/Ways.h"


#include <algorithm>
#include <array>
#include <deque>
#include <stdexcept>

namespace varnel {

namespace {

constexpr std::array<TWayFacts, BuiltInWayCount> Table = {{
    {TMeasuredWay::CanvasLines, "canvas", "Canvas.Lines", TWayKind::Button, TMeasuredWay::PainterFloor, 0x1f5fbf},
    {TMeasuredWay::ScanLines, "scan", "Scan Lines", TWayKind::Button, TMeasuredWay::RawFloor, 0xc81e1e},
    {TMeasuredWay::RawFloor, "raw-floor", "raw floor", TWayKind::Floor, std::nullopt, 0xe68278},
    {TMeasuredWay::PainterFloor, "painter-floor", "painter floor", TWayKind::Floor, std::nullopt, 0x78a0dc},
    {TMeasuredWay::StoreFloor, "store-floor", "store floor", TWayKind::Floor, std::nullopt, 0x8c7800},
    {TMeasuredWay::DistinctFloor, "distinct-floor", "distinct floor", TWayKind::Floor, std::nullopt, 0x5a6e28},
    {TMeasuredWay::FastLines, "fast", "Fast Lines", TWayKind::Peer, TMeasuredWay::ScanLines, 0xd2468c},
    {TMeasuredWay::Gd, "libgd", "libgd", TWayKind::Peer, TMeasuredWay::ScanLines, 0x28963c},
    {TMeasuredWay::Cairo, "cairo", "Cairo", TWayKind::Peer, TMeasuredWay::ScanLines, 0x965abe},
    {TMeasuredWay::Sdl, "sdl2", "SDL2", TWayKind::Peer, TMeasuredWay::ScanLines, 0xdc8c14},
    {TMeasuredWay::Agg, "agg", "AGG", TWayKind::Peer, TMeasuredWay::ScanLines, 0x1e9696},
}};

// WayOf indexes without searching, so a misplaced row must fail the build. A row left out fails
// too: it is zero-filled, and its way 0 does not match its position.
static_assert(InWayOrder(Table), "the table of ways is in the order of TMeasuredWay");

// The table as the program runs: the built-in ways, then the loaded ones, whose facts live in
// `loaded` (a deque: the views of the rows into it stay valid as it grows).
struct TRunningTable {
    std::vector<TWayFacts> Rows{Table.begin(), Table.end()};
    std::deque<TLoadedWay> Loaded;
};

TRunningTable& Running()
{
    static TRunningTable table;
    return table;
}

// The colours of the loaded ways in the charts, in the order they were added.
constexpr std::array<std::uint32_t, MostLoadedWays> LoadedColors = {0x505050, 0xb4641e, 0x3c78b4,
                                                                    0x8c288c, 0x648c1e, 0xb43c50};

} // namespace

std::span<const TWayFacts> AllWays()
{
    return Running().Rows;
}

const TWayFacts& WayOf(TMeasuredWay way)
{
    return AllWays()[IndexOf(way)];
}

TMeasuredWay AddLoadedWay(const TLoadedWay& loaded)
{
    TRunningTable& table = Running();
    // Both checks come before any change, so a throw leaves the table as it was.
    if (WayKeyed(loaded.Key))
        throw std::invalid_argument("two ways with the key " + loaded.Key);
    if (table.Loaded.size() == MostLoadedWays)
        throw std::invalid_argument("more than " + std::to_string(MostLoadedWays) + " drawers to load");
    // The row's key and name are views, so they must point into this kept copy and not into the
    // caller's argument.
    const TLoadedWay& kept = table.Loaded.emplace_back(loaded);
    // Taken before the push, the size is the new row's index: 11 for the first loaded way, 16 for
    // the sixth, the last that arrays of WayCount can hold.
    const auto way = static_cast<TMeasuredWay>(table.Rows.size());
    table.Rows.push_back(TWayFacts{way, kept.Key, kept.Name, TWayKind::Peer, TMeasuredWay::ScanLines,
                                   LoadedColors[table.Loaded.size() - 1], &kept});
    return way;
}

std::optional<TMeasuredWay> WayNamed(std::string_view name)
{
    const auto found = std::find_if(AllWays().begin(), AllWays().end(), [name](const TWayFacts& way) { return way.Name == name; });
    if (found == AllWays().end())
        return std::nullopt;
    return found->Way;
}

std::optional<TMeasuredWay> WayKeyed(std::string_view key)
{
    const auto found = std::find_if(AllWays().begin(), AllWays().end(), [key](const TWayFacts& way) { return way.Key == key; });
    if (found == AllWays().end())
        return std::nullopt;
    return found->Way;
}

std::optional<std::vector<TMeasuredWay>> ParseWays(std::string_view list)
{
    std::array<bool, WayCount> chosen{};
    // Set before the list is read, so "agg,raw-floor,agg" gives canvas, scan, raw-floor, agg.
    chosen[IndexOf(TMeasuredWay::CanvasLines)] = chosen[IndexOf(TMeasuredWay::ScanLines)] = true;
    if (list.empty())
        return std::nullopt;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view key = list.substr(0, comma);
        if (key == "all") {
            // Loaded ways stay out of "all"; each must be named by its own key.
            std::fill_n(chosen.begin(), BuiltInWayCount, true);
        } else {
            const auto way = std::find_if(AllWays().begin(), AllWays().end(),
                                          [key](const TWayFacts& each) { return each.Key == key; });
            if (way == AllWays().end())
                return std::nullopt;
            chosen[IndexOf(way->Way)] = true;
        }
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    std::vector<TMeasuredWay> ways;
    // Walking the table instead of the list gives the table's order and drops repeats.
    for (const TWayFacts& way : AllWays())
        if (chosen[IndexOf(way.Way)])
            ways.push_back(way.Way);
    return ways;
}

std::optional<TWayChoice> ParseWayChoice(std::string_view list)
{
    TWayChoice choice;
    // The keys of the table, joined again for ParseWays: "fast,mine=./libmine.so,agg" leaves
    // "fast,agg" here and one drawer. It ends up empty only when every entry was a drawer, as an
    // empty entry returns at once.
    std::string keys;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view entry = list.substr(0, comma);
        if (entry.find('=') != std::string_view::npos || entry.find('/') != std::string_view::npos) {
            // The first '=' divides the entry, so a path after it may contain others.
            const std::size_t equals = entry.find('=');
            TDrawerChoice drawer;
            if (equals != std::string_view::npos) {
                drawer.Key = entry.substr(0, equals);
                drawer.Path = entry.substr(equals + 1);
                if (drawer.Key.empty())
                    return std::nullopt;
            } else {
                drawer.Path = entry;
            }
            if (drawer.Path.empty())
                return std::nullopt;
            choice.Drawers.push_back(std::move(drawer));
        } else {
            if (!keys.empty())
                keys += ',';
            keys += entry;
            if (entry.empty())
                return std::nullopt;
        }
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    // A list of drawers alone times them beside the buttons.
    std::optional<std::vector<TMeasuredWay>> ways = ParseWays(keys.empty() ? "canvas" : keys);
    // An unknown key rejects the whole choice, drawers included.
    if (!ways)
        return std::nullopt;
    choice.Ways = std::move(*ways);
    return choice;
}

} // namespace varnel
