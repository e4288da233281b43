/*
 * Maps one run of pages with no access, opens all but the first and last for reading and writing,
 * and places the pixels so that their last byte is the last open one. The constructor settles this
 * layout, and one test of whether an offset is a pixel then serves both filling and checking, so
 * the two agree on what is slack. A check tells of stores since the last fill, which sets the
 * pattern anew.
 */
#include "platform/GuardedBitmap.h"

#include <cerrno>
#include <stdexcept>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

namespace varnel {

namespace {

// What the slack holds: a byte that no palette index of a wireframe is, changing along the
// slack, so that a drawer's fill of one value is found wherever it lands.
std::uint8_t PatternAt(std::size_t offset)
{
    // The factor is odd, so 256 offsets in a row give 256 different bytes: 0 gives 0xa5, 1 gives
    // 0xb8.
    return static_cast<std::uint8_t>(0xa5 ^ (offset * 29));
}

} // namespace

TGuardedBitmap::TGuardedBitmap(std::int32_t width, std::int32_t height, std::ptrdiff_t stride)
    : width_(width), height_(height), stride_(stride), page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)))
{
    if (width <= 0 || height <= 0 || stride < width)
        throw std::invalid_argument("a guarded bitmap of no pixels");
    // The last row counts without its padding: width 5, height 3 and stride 8 span 2 * 8 + 5 = 21
    // bytes.
    const std::size_t span = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) +
                             static_cast<std::size_t>(width);
    insideBytes_ = (span + page_ - 1) / page_ * page_;
    mapped_ = insideBytes_ + 2 * page_;
    void* map = mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED)
        throw std::system_error(errno, std::generic_category(), "the guarded bitmap's pages");
    map_ = static_cast<std::uint8_t*>(map);
    inside_ = map_ + page_;
    if (mprotect(inside_, insideBytes_, PROT_READ | PROT_WRITE) != 0) {
        // Saved first, as munmap may change errno; the destructor does not run when a constructor
        // throws, so the pages are released here.
        const int error = errno;
        munmap(map_, mapped_);
        throw std::system_error(error, std::generic_category(), "the guarded bitmap's pages");
    }
    // With 4096 open bytes and a span of 21, the first pixel is at offset 4075.
    first_ = inside_ + (insideBytes_ - span);
    Fill(0);
}

TGuardedBitmap::~TGuardedBitmap()
{
    munmap(map_, mapped_);
}

bool TGuardedBitmap::IsPixel(std::size_t offset) const
{
    const std::size_t start = static_cast<std::size_t>(first_ - inside_);
    // Without this test the unsigned subtraction below would wrap round.
    if (offset < start)
        return false;
    const std::size_t fromFirst = offset - start;
    return fromFirst / static_cast<std::size_t>(stride_) < static_cast<std::size_t>(height_) &&
           fromFirst % static_cast<std::size_t>(stride_) < static_cast<std::size_t>(width_);
}

void TGuardedBitmap::Fill(std::uint8_t value)
{
    for (std::size_t offset = 0; offset < insideBytes_; ++offset)
        inside_[offset] = IsPixel(offset) ? value : PatternAt(offset);
}

bool TGuardedBitmap::WrittenOutside() const
{
    for (std::size_t offset = 0; offset < insideBytes_; ++offset)
        if (!IsPixel(offset) && inside_[offset] != PatternAt(offset))
            return true;
    return false;
}

void TGuardedBitmap::CopyPixels(std::span<std::uint8_t> to) const
{
    // `to` must hold at least width * height bytes.
    for (std::int32_t y = 0; y < height_; ++y)
        for (std::int32_t x = 0; x < width_; ++x)
            to[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
                first_[y * stride_ + x];
}

} // namespace varnel
