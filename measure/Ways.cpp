/*
 * Keeps the facts of the ways in one constant table and answers from it: by index for a
 * TMeasuredWay, by search for a name or a key. ParseWays turns a list of keys into a plan in the
 * table's order, and TDrawers makes the drawers of such a plan through the table's function
 * pointers, all with one scratch bitmap at hand.
 */
#include "measure/Ways.h"

#include "peers/AggPeer.h"
#include "peers/CairoPeer.h"
#include "peers/GdPeer.h"
#include "peers/SdlPeer.h"
#include "render/ButtonDrawers.h"
#include "render/FastLines.h"
#include "render/Floors.h"

#include <algorithm>

namespace varnel {

namespace {

// Takes the bitmap without using it, so that it has the same signature as MakeFloor and both fit
// the table's last column.
template <typename Drawer>
std::unique_ptr<TWireframeDrawer> Make(TScratchBitmap&)
{
    return std::make_unique<Drawer>();
}

// For drawers that are constructed on the scratch bitmap: the floors, and Fast Lines too, though
// its kind is Peer.
template <typename Floor>
std::unique_ptr<TWireframeDrawer> MakeFloor(TScratchBitmap& scratch)
{
    return std::make_unique<Floor>(scratch);
}

// The fifth column names another way: a floor for the two buttons, Scan Lines for the peers,
// nothing for the floors. A new row belongs at its enumerator's place.
constexpr std::array<TWayFacts, WayCount> Table = {{
    {TMeasuredWay::CanvasLines, "canvas", "Canvas.Lines", TWayKind::Button, TMeasuredWay::PainterFloor, 0x1f5fbf,
     Make<TCanvasLinesDrawer>},
    {TMeasuredWay::ScanLines, "scan", "Scan Lines", TWayKind::Button, TMeasuredWay::RawFloor, 0xc81e1e,
     Make<TScanLinesDrawer>},
    {TMeasuredWay::RawFloor, "raw-floor", "raw floor", TWayKind::Floor, std::nullopt, 0xe68278, MakeFloor<TRawFloor>},
    {TMeasuredWay::PainterFloor, "painter-floor", "painter floor", TWayKind::Floor, std::nullopt, 0x78a0dc,
     MakeFloor<TPainterFloor>},
    {TMeasuredWay::StoreFloor, "store-floor", "store floor", TWayKind::Floor, std::nullopt, 0x8c7800,
     MakeFloor<TStoreFloor>},
    {TMeasuredWay::FastLines, "fast", "Fast Lines", TWayKind::Peer, TMeasuredWay::ScanLines, 0xd2468c,
     MakeFloor<TFastLines>},
    {TMeasuredWay::Gd, "libgd", "libgd", TWayKind::Peer, TMeasuredWay::ScanLines, 0x28963c, Make<TGdPeer>},
    {TMeasuredWay::Cairo, "cairo", "Cairo", TWayKind::Peer, TMeasuredWay::ScanLines, 0x965abe, Make<TCairoPeer>},
    {TMeasuredWay::Sdl, "sdl2", "SDL2", TWayKind::Peer, TMeasuredWay::ScanLines, 0xdc8c14, Make<TSdlPeer>},
    {TMeasuredWay::Agg, "agg", "AGG", TWayKind::Peer, TMeasuredWay::ScanLines, 0x1e9696, Make<TAggPeer>},
}};

// The table is indexed by TMeasuredWay; a row out of place would give a way another's facts.
constexpr bool InOrder()
{
    for (std::size_t k = 0; k < Table.size(); ++k)
        if (IndexOf(Table[k].Way) != k)
            return false;
    return true;
}
// Checked while compiling: with the rows of Gd and Cairo swapped, the build stops here.
static_assert(InOrder(), "the table of ways is in the order of TMeasuredWay");

} // namespace

const std::array<TWayFacts, WayCount>& AllWays()
{
    return Table;
}

const TWayFacts& WayOf(TMeasuredWay way)
{
    return AllWays()[IndexOf(way)];
}

// Compares the whole name, case included: "Scan Lines" is found, while "scan" is a key and gives
// nothing.
std::optional<TMeasuredWay> WayNamed(std::string_view name)
{
    const auto found = std::find_if(Table.begin(), Table.end(), [name](const TWayFacts& way) { return way.Name == name; });
    if (found == Table.end())
        return std::nullopt;
    return found->Way;
}

std::optional<TMeasuredWay> WayKeyed(std::string_view key)
{
    const auto found = std::find_if(Table.begin(), Table.end(), [key](const TWayFacts& way) { return way.Key == key; });
    if (found == Table.end())
        return std::nullopt;
    return found->Way;
}

// Canvas.Lines and Scan Lines are in the plan whatever the list says: "libgd" gives those two and
// libgd. An unknown key anywhere gives nothing, even after "all".
std::optional<std::vector<TMeasuredWay>> ParseWays(std::string_view list)
{
    std::array<bool, WayCount> chosen{};
    chosen[IndexOf(TMeasuredWay::CanvasLines)] = chosen[IndexOf(TMeasuredWay::ScanLines)] = true;
    // An empty list is refused, and does not stand for the two ways set above.
    if (list.empty())
        return std::nullopt;
    while (true) {
        const std::size_t comma = list.find(',');
        // Without a comma the count is npos, which takes all the rest. A trailing comma leaves an
        // empty last key, which matches no row, so "scan," gives nothing.
        const std::string_view key = list.substr(0, comma);
        if (key == "all") {
            chosen.fill(true);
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
    // Walking the table and not the list drops duplicates and fixes the order: "agg,libgd,agg"
    // puts libgd before AGG.
    for (const TWayFacts& way : AllWays())
        if (chosen[IndexOf(way.Way)])
            ways.push_back(way.Way);
    return ways;
}

// The bitmap is made in the initializer list because the body already hands it to the drawers. A
// way listed twice has its drawer made anew in the same place.
TDrawers::TDrawers(const std::vector<TMeasuredWay>& ways) : scratch_(std::make_unique<TScratchBitmap>())
{
    for (TMeasuredWay way : ways)
        drawers_[IndexOf(way)] = WayOf(way).MakeDrawer(*scratch_);
}

TDrawers::~TDrawers() = default;

} // namespace varnel
