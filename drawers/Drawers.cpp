/*
 * Makes drawers through a constant table of functions indexed by way. TDrawers fills the chosen
 * ways' slots from that table, or through the caller's function for loaded ways. Slots left
 * unfilled stay null.
 */
#include "drawers/Drawers.h"

#include "peers/AggPeer.h"
#include "peers/CairoPeer.h"
#include "peers/GdPeer.h"
#include "peers/SdlPeer.h"
#include "render/ButtonDrawers.h"
#include "render/DistinctFloor.h"
#include "render/FastLines.h"
#include "render/Floors.h"

namespace varnel {

namespace {

using TMakeDrawer = std::unique_ptr<TWireframeDrawer> (*)(TScratchBitmap& scratch);

// Ignores the bitmap but keeps the parameter, so that both kinds of maker fit TMakeDrawer and
// share one table.
template <typename Drawer>
std::unique_ptr<TWireframeDrawer> Make(TScratchBitmap&)
{
    return std::make_unique<Drawer>();
}

template <typename Floor>
std::unique_ptr<TWireframeDrawer> MakeFloor(TScratchBitmap& scratch)
{
    return std::make_unique<Floor>(scratch);
}

struct TMaker {
    TMeasuredWay Way;
    TMakeDrawer Make;
};

constexpr std::array<TMaker, BuiltInWayCount> Makers = {{
    {TMeasuredWay::CanvasLines, Make<TCanvasLinesDrawer>},
    {TMeasuredWay::ScanLines, Make<TScanLinesDrawer>},
    {TMeasuredWay::RawFloor, MakeFloor<TRawFloor>},
    {TMeasuredWay::PainterFloor, MakeFloor<TPainterFloor>},
    {TMeasuredWay::StoreFloor, MakeFloor<TStoreFloor>},
    {TMeasuredWay::DistinctFloor, MakeFloor<TDistinctFloor>},
    {TMeasuredWay::FastLines, MakeFloor<TFastLines>},
    {TMeasuredWay::Gd, Make<TGdPeer>},
    {TMeasuredWay::Cairo, Make<TCairoPeer>},
    {TMeasuredWay::Sdl, Make<TSdlPeer>},
    {TMeasuredWay::Agg, Make<TAggPeer>},
}};

// MakeDrawer never compares Way, so a row out of order would yield another way's drawer.
static_assert(InWayOrder(Makers), "the drawers are made in the order of TMeasuredWay");

} // namespace

std::unique_ptr<TWireframeDrawer> MakeDrawer(TMeasuredWay way, TScratchBitmap& scratch)
{
    // The table has rows for built-in ways only, so a loaded way must leave before the lookup.
    if (IsLoaded(way))
        return nullptr;
    return Makers[IndexOf(way)].Make(scratch);
}

TDrawers::TDrawers(const std::vector<TMeasuredWay>& ways, const TMakeLoaded& makeLoaded)
    : scratch_(std::make_unique<TScratchBitmap>())
{
    for (TMeasuredWay way : ways) {
        if (!IsLoaded(way))
            drawers_[IndexOf(way)] = MakeDrawer(way, *scratch_);
        else if (makeLoaded)
            drawers_[IndexOf(way)] = makeLoaded(way);
    }
}

// Defined where TScratchBitmap is complete: the header only declares it, and unique_ptr needs the
// full type to delete it.
TDrawers::~TDrawers() = default;

} // namespace varnel
