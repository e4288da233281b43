/*
 * Loads a line drawer from a shared library, checks what it says of itself and drives its calls on
 * a bitmap owned here. Lines are copied, handed to the library's prepare if it has one, and the
 * same array then goes to each draw; the state is released before the next preparation and at
 * destruction. Each call into the library is framed by notes in one record shared by the whole
 * process. Refusals are thrown as exceptions.
 */
#include "loaded/LoadedDrawer.h"

#include "render/Floors.h"
#include "render/MeshEdges.h"
#include "render/WireframePasses.h"
#include "toolkit/PictureFormat.h"

#include <dlfcn.h>

#include <algorithm>

namespace varnel {

namespace {

// A name that can stand as a key on the command line, in file names and in the JSON.
bool IsKeyLike(const char* name)
{
    if (name == nullptr)
        return false;
    const std::string text(name);
    // The ranges are spelt out so that the locale has no say. Forty characters pass, 41 do not.
    return !text.empty() && text.size() <= 40 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Notes the call about to be made, for the watch and the last words; the count changes with
// every call, so that a call that never returns leaves it standing.
void Entering(const char* call, int pass)
{
    TDrawingNow& now = DrawingNow();
    // Relaxed stores promise another thread no order between these fields. The name is kept as a
    // bare pointer, so it must outlive the call, as a string literal does.
    now.Pass.store(pass, std::memory_order_relaxed);
    now.Call.store(call, std::memory_order_relaxed);
    now.Calls.fetch_add(1, std::memory_order_relaxed);
}

// Leaving counts as well, so a finished call moves the count by two; a null name means that no
// call is running.
void Left()
{
    TDrawingNow& now = DrawingNow();
    now.Call.store(nullptr, std::memory_order_relaxed);
    now.Calls.fetch_add(1, std::memory_order_relaxed);
}

std::vector<varnel_line> LinesOf(const TSceneState& scene)
{
    std::vector<varnel_line> lines;
    ForEachEdge(scene, [&lines](const TMeshNode& from, const TMeshNode& to) {
        lines.push_back(varnel_line{{from.ScreenX, from.ScreenY}, {to.ScreenX, to.ScreenY}});
    });
    return lines;
}

} // namespace

// dlopen takes a name with a slash as a path and searches for one without. "./lines.so" passes and
// "lines.so" does not; whether the file exists is not looked at.
bool NamesAFile(const std::string& path)
{
    return path.find('/') != std::string::npos;
}

std::string BareNameRefusal(const std::string& path)
{
    return "is a bare name, which would be searched for along the library path: name the file, as ./" + path;
}

// There is one record for the process, so drawers used side by side overwrite each other's notes.
TDrawingNow& DrawingNow()
{
    static TDrawingNow now;
    return now;
}

TDrawerLibrary::TDrawerLibrary(const std::string& path)
{
    if (!NamesAFile(path))
        throw TDrawerRefused(BareNameRefusal(path));
    // Cleared first: a message left by an earlier call is not this one's.
    dlerror();
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a draw; RTLD_LOCAL
    // keeps the library's symbols from serving libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        throw TDrawerRefused(std::string("cannot be loaded: ") + (why ? why : "no reason given"));
    }
    using TDescribe = const varnel_line_drawer_description* (*)();
    void* symbol = dlsym(handle_, VARNEL_LINE_DRAWER_FUNCTION);
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here. The throw also means that the checks below can rely on those before them.
    const auto refuse = [this](const std::string& why) {
        dlclose(handle_);
        throw TDrawerRefused(why);
    };
    if (symbol == nullptr)
        refuse("has no function " VARNEL_LINE_DRAWER_FUNCTION);
    Entering("describe", 0);
    description_ = reinterpret_cast<TDescribe>(symbol)();
    Left();
    if (description_ == nullptr)
        refuse(VARNEL_LINE_DRAWER_FUNCTION " returned no description");
    // The version is compared before other fields are read, since their layout depends on it.
    if (description_->interface_version != VARNEL_LINE_DRAWER_VERSION)
        refuse("was built for version " + std::to_string(description_->interface_version) +
               " of the line drawer interface; this Varnel takes version " +
               std::to_string(VARNEL_LINE_DRAWER_VERSION));
    if (!IsKeyLike(description_->name))
        refuse("gives no name of letters, digits, '-' and '_' (at most 40)");
    if (description_->draw == nullptr)
        refuse("has no draw call");
}

// The description and its strings live in the library, so pointers to them end here; Name and
// Version return copies.
TDrawerLibrary::~TDrawerLibrary()
{
    dlclose(handle_);
}

std::string TDrawerLibrary::Name() const
{
    return description_->name;
}

std::string TDrawerLibrary::Version() const
{
    return description_->version ? description_->version : "";
}

TLoadedDrawer::TLoadedDrawer(std::shared_ptr<const TDrawerLibrary> library)
    : library_(std::move(library)), bitmap_(ImageWidth, ImageHeight, ImageWidth)
{
    bitmap_.Fill(WhiteIndex);
    DrawingNow().PagesFrom.store(bitmap_.PagesFrom(), std::memory_order_relaxed);
    DrawingNow().PagesTo.store(bitmap_.PagesTo(), std::memory_order_relaxed);
}

TLoadedDrawer::~TLoadedDrawer()
{
    // This runs before the members are destroyed, so the library is still loaded and the lines and
    // bitmap still exist during its release call.
    Release();
}

TLibrary TLoadedDrawer::Library() const
{
    return TLibrary{library_->Name(), library_->Version()};
}

bool TLoadedDrawer::CanDraw(const TSceneState& scene) const
{
    return EdgesInside(scene, ImageWidth, ImageHeight);
}

// A second call does nothing. A library without prepare still gets its release call, with a null
// state.
void TLoadedDrawer::Release()
{
    if (prepared_ && library_->Description().release) {
        Entering("release", 0);
        library_->Description().release(state_);
        Left();
    }
    prepared_ = false;
    state_ = nullptr;
}

void TLoadedDrawer::PrepareThese(std::vector<varnel_line> lines)
{
    // The old state goes first, while the lines it was prepared from are still in place.
    Release();
    lines_ = std::move(lines);
    const varnel_line_drawer_description& drawer = library_->Description();
    if (drawer.prepare) {
        // This struct lasts only for the call, though the pixels it points to stay; Draw builds
        // its own.
        varnel_bitmap bitmap{bitmap_.First(), bitmap_.Stride(), bitmap_.Width(), bitmap_.Height()};
        Entering("prepare", 0);
        state_ = drawer.prepare(lines_.data(), lines_.size(), &bitmap, ScanLineColor);
        Left();
    }
    prepared_ = true;
}

void TLoadedDrawer::Prepare(const TSceneState& scene)
{
    // No address is kept for lines taken from a scene, so DrawLines does not mistake them for a
    // caller's span.
    preparedFrom_ = nullptr;
    PrepareThese(LinesOf(scene));
}

void TLoadedDrawer::PrepareLines(std::span<const TPixelLine> lines)
{
    // Kept only to be compared in DrawLines, never to be read through.
    preparedFrom_ = lines.data();
    std::vector<varnel_line> given;
    given.reserve(lines.size());
    for (const TPixelLine& line : lines)
        given.push_back(varnel_line{{line.From.X, line.From.Y}, {line.To.X, line.To.Y}});
    PrepareThese(std::move(given));
}

// Draws lines_ as last prepared and does not clear the bitmap, so passes and calls add up on the
// same pixels.
void TLoadedDrawer::Draw(int passes)
{
    const varnel_line_drawer_description& drawer = library_->Description();
    varnel_bitmap bitmap{bitmap_.First(), bitmap_.Stride(), bitmap_.Width(), bitmap_.Height()};
    DrawingNow().Passes.store(passes, std::memory_order_relaxed);
    for (int pass = 1; pass <= passes; ++pass) {
        Entering("draw", pass);
        drawer.draw(state_, lines_.data(), lines_.size(), &bitmap, ScanLineColor);
        if (drawer.finish) {
            // Only the name changes here, not the count: a draw and its finish are noted as one
            // call.
            DrawingNow().Call.store("finish", std::memory_order_relaxed);
            drawer.finish(state_, &bitmap);
        }
        Left();
    }
}

// Draw does not look for stray writes itself; this has to be asked after it. A refusal also wipes
// what was drawn.
void TLoadedDrawer::CheckInside()
{
    if (bitmap_.WrittenOutside()) {
        // The pattern again, so that a later check does not report this one's store.
        bitmap_.Fill(WhiteIndex);
        throw TDrawerRefused("wrote outside the bitmap");
    }
}

// The scene is ignored: what appears is whatever was prepared last, so Prepare must have been
// called with this scene.
void TLoadedDrawer::DrawPasses(const TSceneState&, int passes)
{
    Draw(passes);
}

TPixelMask TLoadedDrawer::OnePass(const TSceneState& scene)
{
    // Cleared first, or pixels of earlier draws would count as drawn by this pass.
    bitmap_.Fill(WhiteIndex);
    Prepare(scene);
    Draw(1);
    std::vector<std::uint8_t> pixels(std::size_t{ImageWidth} * ImageHeight);
    bitmap_.CopyPixels(pixels);
    return DrawnPixels(pixels, WhiteIndex);
}

// Lines are recognised by address and number, not by content: after changing them in place, call
// PrepareLines again.
void TLoadedDrawer::DrawLines(std::span<const TPixelLine> lines)
{
    // The sweep prepares the lines that it then draws, outside the clock; lines that were not
    // prepared are prepared first.
    if (!prepared_ || lines.data() != preparedFrom_ || lines.size() != lines_.size())
        PrepareLines(lines);
    Draw(1);
}

} // namespace varnel
