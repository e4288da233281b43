// A library may hold drawing back and do it later; then the timed passes must end by finishing
// it, or the time of that work falls outside the measurement. The SDL2 and Cairo builds on this
// machine draw at once, so no picture can tell whether the flush is there. These tests watch
// the calls instead: this executable defines the libraries' drawing and flushing functions,
// which the peers then call, notes each call and hands it on to the library.

#include "peers/CairoPeer.h"
#include "peers/SdlPeer.h"
#include "scene/ScenePipeline.h"
#include "toolkit/PictureFormat.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The calls in the order the peers made them: 'd' a line drawn or stroked, 'f' a flush.
std::string calls;

// The library's own function of that name.
template <typename Function>
Function* Library(const char* name)
{
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

struct SDL_Renderer;
struct _cairo;
struct _cairo_surface;

int SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2)
{
    static auto* const next = Library<int(SDL_Renderer*, int, int, int, int)>("SDL_RenderDrawLine");
    calls += 'd';
    return next(renderer, x1, y1, x2, y2);
}

int SDL_RenderFlush(SDL_Renderer* renderer)
{
    static auto* const next = Library<int(SDL_Renderer*)>("SDL_RenderFlush");
    calls += 'f';
    return next(renderer);
}

void cairo_stroke(_cairo* context)
{
    static auto* const next = Library<void(_cairo*)>("cairo_stroke");
    calls += 'd';
    next(context);
}

void cairo_surface_flush(_cairo_surface* surface)
{
    static auto* const next = Library<void(_cairo_surface*)>("cairo_surface_flush");
    calls += 'f';
    next(surface);
}

} // extern "C"

namespace varnel {
namespace {

class IgnoreMessages : public TMessageSink {
public:
    void ShowError(std::string_view) override {}
};

struct DeferringPeer {
    const char* Name;
    std::function<std::unique_ptr<TPeerDrawer>()> Make;
};

void PrintTo(const DeferringPeer& peer, std::ostream* os)
{
    *os << peer.Name;
}

class DeferredWork : public ::testing::TestWithParam<DeferringPeer> {};

// The draws of the timed calls, then one flush that ends them; reading the surface afterwards
// adds nothing, so that a check of the pixels cannot hide a flush that the timed calls left out.
TEST_P(DeferredWork, IsFinishedInsideTheTimedCalls)
{
    const std::unique_ptr<TPeerDrawer> peer = GetParam().Make();
    auto scene = std::make_unique<TSceneState>();
    IgnoreMessages messages;
    RunScenePipeline(*scene, "x*y/4", TImageSize{ImageWidth, ImageHeight}, messages);

    calls.clear();
    peer->DrawPasses(*scene, 2);
    EXPECT_EQ(calls, std::string(2 * 7320, 'd') + "f");

    const TPixelLine lines[] = {{{10, 10}, {200, 30}}, {{5, 500}, {5, 20}}, {{300, 300}, {301, 301}}};
    calls.clear();
    peer->DrawLines(lines);
    EXPECT_EQ(calls, "dddf");

    calls.clear();
    peer->Surface();
    peer->OnePass(*scene);
    EXPECT_EQ(calls, std::string(7320, 'd') + "f");
}

INSTANTIATE_TEST_SUITE_P(Peers, DeferredWork, ::testing::Values(
    DeferringPeer{"SDL2", [] { return std::unique_ptr<TPeerDrawer>(std::make_unique<TSdlPeer>()); }},
    DeferringPeer{"Cairo", [] { return std::unique_ptr<TPeerDrawer>(std::make_unique<TCairoPeer>()); }}),
    [](const ::testing::TestParamInfo<DeferringPeer>& param) { return std::string(param.param.Name); });

} // namespace
} // namespace varnel
