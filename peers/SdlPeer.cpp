/*
 * Draws lines into an 8-bit palette surface through SDL's software renderer, which may queue its
 * commands. DrawPasses and DrawLines therefore flush before they return, while Clear and DrawLine
 * may leave work waiting for that flush. Each peer holds one count on SDL, taken before its
 * surface is made and given back once its renderer and surface are gone.
 */
#include "peers/SdlPeer.h"

#include "toolkit/PictureFormat.h"

#include <SDL.h>

#include <mutex>
#include <stdexcept>
#include <string>

namespace varnel {
namespace {

// SDL keeps process-wide state from SDL_Init to SDL_Quit, and no subsystem of it is counted
// when none is asked for: the last peer to go quits SDL, and not before.
std::mutex sdlUsersLock;
int sdlUsers = 0;

void AcquireSdl()
{
    const std::lock_guard<std::mutex> hold(sdlUsersLock);
    // A failed start leaves the count at 0, so the next peer tries SDL_Init again.
    if (sdlUsers == 0 && SDL_Init(0) != 0)
        throw std::runtime_error(std::string("SDL could not start: ") + SDL_GetError());
    ++sdlUsers;
}

void ReleaseSdl()
{
    const std::lock_guard<std::mutex> hold(sdlUsersLock);
    // With two peers the count goes 1, 2, 1, 0, and only the last step quits; the lock is still
    // held, so no new peer can start SDL meanwhile.
    if (--sdlUsers == 0)
        SDL_Quit();
}

// The palette's two colours that the peer uses; every entry after them stays as SDL makes it.
constexpr SDL_Color PeerColors[] = {{255, 255, 255, 255}, {0, 0, 0, 255}};

} // namespace

TSdlPeer::TSdlPeer()
{
    AcquireSdl();
    // The destructor does not run when the constructor throws, so this undoes as much as was made,
    // the renderer before the surface it draws on.
    const auto fail = [this](const char* what) {
        // The error text is copied first, since the clean-up calls could replace it.
        const std::string why = std::string("SDL could not ") + what + ": " + SDL_GetError();
        if (renderer_ != nullptr)
            SDL_DestroyRenderer(renderer_);
        if (surface_ != nullptr)
            SDL_FreeSurface(surface_);
        ReleaseSdl();
        throw std::runtime_error(why);
    };
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, ImageWidth, ImageHeight, 8, SDL_PIXELFORMAT_INDEX8);
    if (surface_ == nullptr)
        fail("create a 600 x 550 8-bit palette surface");
    if (SDL_SetPaletteColors(surface_->format->palette, PeerColors, 0, 2) != 0)
        fail("set the surface's palette");
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (renderer_ == nullptr)
        fail("create a software renderer for the palette surface");
    if (SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE) != 0)
        fail("set the renderer's drawing colour");
}

TSdlPeer::~TSdlPeer()
{
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    ReleaseSdl();
}

TLibrary TSdlPeer::Library() const
{
    SDL_version version;
    SDL_GetVersion(&version);
    return {"SDL2", std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                        std::to_string(version.patch)};
}

void TSdlPeer::DrawPasses(const TSceneState& scene, int passes)
{
    DrawEdges(*this, scene, passes);
    SDL_RenderFlush(renderer_);
}

void TSdlPeer::DrawLines(std::span<const TPixelLine> lines)
{
    DrawEach(*this, lines);
    SDL_RenderFlush(renderer_);
}

void TSdlPeer::Clear()
{
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer_);
    // DrawLine sets no colour of its own and counts on black being set.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
}

void TSdlPeer::DrawLine(TPixelPoint from, TPixelPoint to)
{
    SDL_RenderDrawLine(renderer_, from.X, from.Y, to.X, to.Y);
}

std::vector<std::uint8_t> TSdlPeer::Surface()
{
    if (SDL_MUSTLOCK(surface_))
        SDL_LockSurface(surface_);
    // Where a surface must be locked, its pixel pointer is valid only between lock and unlock, so
    // it is read here and not earlier.
    const auto* const pixels = static_cast<const std::uint8_t*>(surface_->pixels);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t{ImageWidth} * ImageHeight);
    for (int y = 0; y < ImageHeight; ++y) {
        const std::uint8_t* const row = pixels + std::ptrdiff_t{y} * surface_->pitch;
        bytes.insert(bytes.end(), row, row + ImageWidth);
    }
    if (SDL_MUSTLOCK(surface_))
        SDL_UnlockSurface(surface_);
    return bytes;
}

} // namespace varnel
