#pragma once

// Every way that a run can time, and everything that is known of a way before it runs, in one
// table: its key on the command line, its name in the reports, what kind of way it is, the way
// its time is taken against, its colour in the charts, and how its drawer is made. Code asks
// the table; it never compares names.

#include "render/WireframeDrawer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace varnel {

class TScratchBitmap;

// In the order of the reports: the two buttons, the floor of each and the store floor of every
// way (render/Floors.h), our fastest line drawer, then the peer libraries (peers/).
enum class TMeasuredWay { CanvasLines, ScanLines, RawFloor, PainterFloor, StoreFloor, FastLines, Gd, Cairo, Sdl, Agg };
inline constexpr std::size_t WayCount = 10;

constexpr std::size_t IndexOf(TMeasuredWay way)
{
    return static_cast<std::size_t>(way);
}

// A button is clicked as at the window; a floor draws the same lines as cheaply as its button's
// way can be drawn at all (the store floor: as cheaply as their pixels can be stored); a peer
// is another drawer of the same lines, a library's or our fastest, held against Scan Lines.
enum class TWayKind { Button, Floor, Peer };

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
    // Its drawer, onto a surface of its own; the floors and Fast Lines, which draw as the
    // program's rasteriser does, share `scratch`. Throws what a library that cannot make its
    // surface throws.
    std::unique_ptr<TWireframeDrawer> (*MakeDrawer)(TScratchBitmap& scratch);
};

// The table, in the order of TMeasuredWay.
const std::array<TWayFacts, WayCount>& AllWays();
const TWayFacts& WayOf(TMeasuredWay way);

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

// The ways that a comma-separated list of keys names ("all" for every way), in the order of
// the table, each once, with both buttons always among them: their clicks make the ratio, the
// picture and the mesh. Nothing for an empty list or a name that is no way's.
std::optional<std::vector<TMeasuredWay>> ParseWays(std::string_view list);

// The drawers of the chosen ways, each made once from the table, over one scratch bitmap for
// the floors.
class TDrawers {
public:
    // Throws what a library that cannot make its surface throws.
    explicit TDrawers(const std::vector<TMeasuredWay>& ways);
    ~TDrawers();
    TDrawers(const TDrawers&) = delete;
    TDrawers& operator=(const TDrawers&) = delete;

    // The way's drawer; nothing for a way that was not chosen.
    TWireframeDrawer* Of(TMeasuredWay way) const { return drawers_[IndexOf(way)].get(); }

private:
    std::unique_ptr<TScratchBitmap> scratch_;
    // After the scratch bitmap, so that the floors that draw on it go first.
    std::array<std::unique_ptr<TWireframeDrawer>, WayCount> drawers_;
};

} // namespace varnel
