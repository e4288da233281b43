#pragma once

// The ways of a measured run in this process: the two buttons clicked on the control panel,
// exactly as at the window, and the other ways drawn by their drawers over the scene of the
// last click.

#include "app/Console.h"
#include "app/DrawerWays.h"
#include "drawers/Drawers.h"
#include "measure/MeasuredRun.h"
#include "window/ControlPanel.h"

#include <optional>
#include <string>
#include <vector>

namespace varnel {

// Shows on `console` what a click of `formula` (UTF-8) would say of it: the formula's messages
// and the run-time error that ends its scene, for a run whose clicks are made elsewhere.
void ShowMessagesOfFormula(const std::string& formula, TConsole& console);

class TLocalWays final : public TWaysUnderTest {
public:
    // The control panel with `formula` (UTF-8) typed into its box; its errors go to `console`.
    TLocalWays(const std::string& formula, TConsole& console);

    // The pass that a click will draw, from the scene of the formula built once on its own;
    // nothing where a run-time error ends that scene, as it will end the click.
    std::optional<TPassSize> PassOfTheFormula() const;

    // The drawers of the ways, for the pictures of one pass and the timings of the ways that
    // are not buttons; they outlive this object's use of them.
    void DrawWith(const TDrawers& drawers) { drawers_ = &drawers; }
    // The workers that time the loaded ways, in the process that leads a run, which makes no
    // drawer of theirs; they outlive this object's use of them.
    void TimeLoadedWith(TDrawerWorkers& workers) { loaded_ = &workers; }

    std::optional<TSample> Time(TMeasuredWay way) override;

    // Draws `passes` passes of the way over the scene of the last click, untimed.
    void Warm(TMeasuredWay way, int passes);
    TPassSize Pass() override;
    TPixelMask OnePass(TMeasuredWay way) override;
    TLibrary Library(TMeasuredWay way) override;
    std::vector<std::string> Messages() override;

    // The window, for what it shows and holds after the clicks: the times, the picture and the
    // mesh.
    const TControl_Panel& Panel() const { return panel_; }

private:
    TWireframeDrawer& DrawerOf(TMeasuredWay way);

    TConsole& console_;
    TControl_Panel panel_;
    const TDrawers* drawers_ = nullptr;
    TDrawerWorkers* loaded_ = nullptr;
};

} // namespace varnel
