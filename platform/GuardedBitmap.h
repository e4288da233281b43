#pragma once

// A bitmap for code that Varnel does not trust: its bytes lie between two pages that cannot be
// touched, so that a store just before or after it ends the process at once, and the slack
// between its ends and those pages holds a known pattern, so that a store there is found
// afterwards. The bitmap ends on the last byte before the guard page that follows it, where
// running past the end lands at once.

#include <cstddef>
#include <cstdint>
#include <span>

namespace varnel {

class TGuardedBitmap {
public:
    // width x height bytes, `stride` bytes a row (at least `width`). Throws std::system_error
    // where the pages cannot be had.
    TGuardedBitmap(std::int32_t width, std::int32_t height, std::ptrdiff_t stride);
    ~TGuardedBitmap();
    TGuardedBitmap(const TGuardedBitmap&) = delete;
    TGuardedBitmap& operator=(const TGuardedBitmap&) = delete;

    std::uint8_t* First() { return first_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::ptrdiff_t Stride() const { return stride_; }

    // The addresses of its pages, the guard pages included: [PagesFrom, PagesTo).
    std::uintptr_t PagesFrom() const { return reinterpret_cast<std::uintptr_t>(map_); }
    std::uintptr_t PagesTo() const { return reinterpret_cast<std::uintptr_t>(map_ + mapped_); }

    // Sets every pixel to `value` and the slack to its pattern again.
    void Fill(std::uint8_t value);
    // Whether a byte outside the pixels, between the guard pages, has lost its pattern.
    bool WrittenOutside() const;
    // The pixels, row after row, without the slack between the rows.
    void CopyPixels(std::span<std::uint8_t> to) const;

private:
    bool IsPixel(std::size_t offset) const;

    std::int32_t width_;
    std::int32_t height_;
    std::ptrdiff_t stride_;
    std::size_t page_;
    std::size_t mapped_;
    std::uint8_t* map_;
    // The usable bytes between the guard pages, and the first pixel among them.
    std::uint8_t* inside_;
    std::size_t insideBytes_;
    std::uint8_t* first_;
};

} // namespace varnel
