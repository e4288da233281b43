#pragma once

// A line drawer of the user's, loaded from a shared library that follows
// include/varnel/line-drawer.h, as a wireframe drawer like any other. Only a worker process
// loads one (app/Worker.h): the library runs in the process that loads it, and whatever it
// does there, the process that leads the run stays whole.

#include "platform/GuardedBitmap.h"
#include "render/WireframeDrawer.h"

#include <varnel/line-drawer.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {

// Why a library is no drawer, as the end of a sentence about it: "has no function
// varnel_line_drawer".
class TDrawerRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether `path` names a file as the loader takes it: with a slash in it. A bare name would be
// searched for along the library path, and another library of that name loaded.
bool NamesAFile(const std::string& path);
// Why such a bare name is refused, as the end of a sentence about it.
std::string BareNameRefusal(const std::string& path);

// The library, loaded, its description checked: the interface's version, a name that can be a
// key, a draw call. Throws TDrawerRefused otherwise. The library stays loaded as long as this
// object lives.
class TDrawerLibrary {
public:
    explicit TDrawerLibrary(const std::string& path);
    ~TDrawerLibrary();
    TDrawerLibrary(const TDrawerLibrary&) = delete;
    TDrawerLibrary& operator=(const TDrawerLibrary&) = delete;

    const varnel_line_drawer_description& Description() const { return *description_; }
    std::string Name() const;
    std::string Version() const;

private:
    void* handle_;
    const varnel_line_drawer_description* description_;
};

// What the drawer is doing, for a worker's watch over it and its last words where it dies:
// which call of which pass. Calls counts every call made, so that one that does not end is
// seen as a count that stays.
struct TDrawingNow {
    std::atomic<std::uint64_t> Calls{0};
    // The pass of Passes that the call draws (0 for a call that draws no pass), and the call's
    // name in the interface ("draw"); none between calls.
    std::atomic<int> Pass{0};
    std::atomic<int> Passes{0};
    std::atomic<const char*> Call{nullptr};
    // The pages of the bitmap that the drawer draws into, its guard pages among them.
    std::atomic<std::uintptr_t> PagesFrom{0};
    std::atomic<std::uintptr_t> PagesTo{0};
};
TDrawingNow& DrawingNow();

// Draws into a guarded bitmap of the picture's size, in ScanLineColor over white. The caller
// checks the bitmap's slack after the passes that it times (CheckInside), outside the clock; a
// store onto a guard page ends the process first.
class TLoadedDrawer final : public TWireframeDrawer {
public:
    explicit TLoadedDrawer(std::shared_ptr<const TDrawerLibrary> library);
    ~TLoadedDrawer() override;

    TLibrary Library() const override;
    // Every edge inside the bitmap, as the interface promises the drawer.
    bool CanDraw(const TSceneState& scene) const override;
    void Prepare(const TSceneState& scene) override;
    void PrepareLines(std::span<const TPixelLine> lines) override;
    void DrawPasses(const TSceneState& scene, int passes) override;
    TPixelMask OnePass(const TSceneState& scene) override;
    void DrawLines(std::span<const TPixelLine> lines) override;

    // Throws TDrawerRefused("wrote outside the bitmap") where a call since the last check stored
    // a byte outside the pixels.
    void CheckInside();

private:
    void PrepareThese(std::vector<varnel_line> lines);
    void Release();
    void Draw(int passes);

    std::shared_ptr<const TDrawerLibrary> library_;
    TGuardedBitmap bitmap_;
    // The lines prepared, as the interface gives them, and the drawer's state for them.
    std::vector<varnel_line> lines_;
    // The sweep's lines that lines_ were made from; none for a scene's edges.
    const TPixelLine* preparedFrom_ = nullptr;
    void* state_ = nullptr;
    bool prepared_ = false;
};

} // namespace varnel
