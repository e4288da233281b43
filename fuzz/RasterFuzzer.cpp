// A line between any two pixel points, drawn by the program's own rasteriser into a real
// 8-bit bitmap: through a row source that counts its fetches, once with the points as they
// come and once exchanged, and on request also through the image control as the wireframe
// passes draw. Either the whole line is drawn or a RunTimeError says which end lies outside
// the bitmap or which distance does not fit in 32 bits; any other exception escapes and
// ends the process.
//
// An input is 24 bytes; missing bytes read as 0 and any beyond are ignored.
//   0       flags: bit 0 set: a small bitmap, bytes 1 x 2 (each modulo 65, so 0 to 64
//           pixels); clear: the program's 600 x 550. Bit 1 set: draw through a TImage too.
//   1, 2    width and height of the small bitmap
//   3       colour (palette index); the bitmap starts filled with its complement
//   4..23   X1, Y1, X2, Y2, five bytes each: a selector s, then v0 v1 v2 v3
//             s & 7 = 0     v0..v3 as a little-endian int32: any value
//             s & 7 = 1, 4  0 + v0 (v0 as a signed byte)
//             s & 7 = 2, 5  the extent + v0 (the width for an X, the height for a Y)
//             s & 7 = 3, 6  half the extent + v0
//             s & 7 = 7     32767, INT_MAX or INT_MIN (by v1 % 3) + v0, wrapping at 32 bits
// The committed corpus (fuzz/corpus/raster/) spells most coordinates raw; a file is made by
//   python3 -c 'import struct, sys; sys.stdout.buffer.write(bytes([0, 0, 0, 5]) +
//       b"".join(b"\0" + struct.pack("<i", v) for v in (10, 10, 14, 12)))' >shallow-down

#include "FuzzTarget.h"

#include "render/RasterLine.h"
#include "runtime/RunTimeError.h"
#include "toolkit/Bitmap.h"
#include "toolkit/Image.h"
#include "toolkit/PictureFormat.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace varnel::fuzz {
namespace {

constexpr std::size_t InputSize = 24;
constexpr std::int64_t Int32Max = std::numeric_limits<std::int32_t>::max();

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t operator[](std::size_t k) const { return k < size_ ? data_[k] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

std::int32_t Coordinate(const Input& in, std::size_t at, std::int32_t extent)
{
    const std::uint32_t raw = static_cast<std::uint32_t>(in[at + 1]) | static_cast<std::uint32_t>(in[at + 2]) << 8 |
                              static_cast<std::uint32_t>(in[at + 3]) << 16 | static_cast<std::uint32_t>(in[at + 4]) << 24;
    const std::int32_t offset = static_cast<std::int8_t>(in[at + 1]);
    std::int32_t base = 0;
    switch (in[at] & 7) {
    case 0: return static_cast<std::int32_t>(raw);
    case 1:
    case 4: base = 0; break;
    case 2:
    case 5: base = extent; break;
    case 3:
    case 6: base = extent / 2; break;
    default: {
        constexpr std::int32_t Far[] = {32767, std::numeric_limits<std::int32_t>::max(),
                                        std::numeric_limits<std::int32_t>::min()};
        base = Far[in[at + 2] % 3];
    }
    }
    // Wrapping, so that the far values reach the other end of the range too.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(offset));
}

// The rows of a bitmap, counting every fetch, also one that the bitmap refuses.
struct CountingRows {
    TBitmap* Bitmap;
    std::int64_t* Fetches;

    std::uint8_t* ScanLine(std::int32_t row)
    {
        ++*Fetches;
        return Bitmap->ScanLine(row);
    }
    // Unchecked: the rasteriser has found the whole line inside. A row outside would be a
    // fault, which the sanitizers of the fuzz build see as a read outside the row table.
    std::uint8_t* RowAddress(std::int32_t row)
    {
        ++*Fetches;
        return Bitmap->RowAddress(row);
    }
    std::int32_t Width() { return Bitmap->Width(); }
    std::int32_t Height() { return Bitmap->Height(); }
};

enum class Outcome { Drawn, RowOutside, ColumnOutside, Overflow, OtherError };

template <typename Drawing>
Outcome Attempt(Drawing draw)
{
    try {
        draw();
        return Outcome::Drawn;
    } catch (const ScanLineIndexError&) {
        return Outcome::RowOutside;
    } catch (const RangeCheckError&) {
        return Outcome::ColumnOutside;
    } catch (const IntegerOverflowError&) {
        return Outcome::Overflow;
    } catch (const RunTimeError&) {
        return Outcome::OtherError;
    }
}

void Prepare(TBitmap& bitmap, std::int32_t width, std::int32_t height, std::uint8_t background)
{
    bitmap.SetSize(width, height);
    for (std::int32_t y = 0; y < height; ++y)
        std::memset(bitmap.ScanLine(y), background, static_cast<std::size_t>(width));
}

bool SamePixels(TBitmap& a, TBitmap& b)
{
    for (std::int32_t y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), static_cast<std::size_t>(a.Width())) != 0)
            return false;
    return true;
}

// The line in 64 bits, where no distance overflows, from its left end (X1, Y1).
struct Line {
    std::int64_t X1, Y1, X2, Y2;

    static Line Between(TPixelPoint a, TPixelPoint b)
    {
        if (b.X < a.X)
            std::swap(a, b);
        return Line{a.X, a.Y, b.X, b.Y};
    }

    std::int64_t Dx() const { return X2 - X1; }
    std::int64_t Rise() const { return Y2 > Y1 ? Y2 - Y1 : Y1 - Y2; }
    std::int64_t Longer() const { return std::max(Dx(), Rise()); }
    // y is the axis that every step moves along: vertical and steep lines.
    bool Steep() const { return Rise() > Dx(); }

    bool InBox(std::int64_t x, std::int64_t y) const
    {
        return X1 <= x && x <= X2 && std::min(Y1, Y2) <= y && y <= std::max(Y1, Y2);
    }

    // The midpoint rule picks, at each step, the pixel nearest the true line: off it by at
    // most half a pixel across the steps, which is |cross| / Longer(). Where the line
    // passes midway between two pixels, the step keeps to the row (for a steep line the
    // column) of the step before, which is the one nearer the left end.
    bool OnTheLine(std::int64_t x, std::int64_t y) const
    {
        const __int128 cross = static_cast<__int128>(y - Y1) * Dx() - static_cast<__int128>(x - X1) * (Y2 - Y1);
        const __int128 twice = 2 * (cross < 0 ? -cross : cross);
        if (twice != Longer() || twice == 0)
            return twice <= Longer();
        const int side = cross < 0 ? -1 : 1;
        if (!Steep()) {
            const std::int64_t other = y - side;
            return Distance(y, Y1) < Distance(other, Y1);
        }
        const std::int64_t other = x + (Y2 > Y1 ? side : -side);
        return Distance(x, X1) < Distance(other, X1);
    }

private:
    static std::int64_t Distance(std::int64_t p, std::int64_t q) { return p > q ? p - q : q - p; }
};

struct Pixel {
    std::int32_t X;
    std::int32_t Y;
};

bool Inside(TBitmap& bitmap, std::int64_t x, std::int64_t y)
{
    return 0 <= x && x < bitmap.Width() && 0 <= y && y < bitmap.Height();
}

// The scans of whole bitmaps belong to this harness, not to the code under test: traced,
// their byte compares would take nine tenths of each run and crowd libFuzzer's tables.
#if defined(__clang__)
#define VARNEL_FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VARNEL_FUZZ_UNTRACED
#endif

// The columns of `row` that do not hold the background; a row that holds nothing else is
// passed over by one compare.
VARNEL_FUZZ_UNTRACED void FindChanged(const std::uint8_t* row, const std::vector<std::uint8_t>& backgroundRow,
                                      std::vector<std::int32_t>& columns)
{
    columns.clear();
    if (backgroundRow.empty() || std::memcmp(row, backgroundRow.data(), backgroundRow.size()) == 0)
        return;
    const std::uint8_t background = backgroundRow.front();
    for (std::size_t x = 0; x < backgroundRow.size(); ++x)
        if (row[x] != background)
            columns.push_back(static_cast<std::int32_t>(x));
}

// Everything that a drawing may have changed, whether it ended with an error or not: only
// pixels of the line, each in the colour, at most one line's worth of them.
std::vector<Pixel> ChangedPixels(TBitmap& bitmap, const Line& line, std::uint8_t color, std::uint8_t background)
{
    const std::vector<std::uint8_t> backgroundRow(static_cast<std::size_t>(bitmap.Width()), background);
    std::vector<std::int32_t> columns;
    std::vector<Pixel> changed;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y) {
        const std::uint8_t* row = bitmap.ScanLine(y);
        FindChanged(row, backgroundRow, columns);
        for (const std::int32_t x : columns) {
            Require(row[x] == color, "a changed pixel has the line's colour");
            Require(line.InBox(x, y), "a changed pixel lies in the line's bounding box");
            Require(line.OnTheLine(x, y), "a changed pixel is the line's at its step");
            changed.push_back({x, y});
        }
    }
    Require(static_cast<std::int64_t>(changed.size()) <= line.Longer() + 1, "no more pixels than the line has");
    return changed;
}

// A line that was drawn: both ends inside, every step one pixel, touching the one before.
void CheckWholeLine(TBitmap& bitmap, const Line& line, const std::vector<Pixel>& pixels, std::int64_t fetches)
{
    Require(Inside(bitmap, line.X1, line.Y1) && Inside(bitmap, line.X2, line.Y2),
            "a line is drawn only with both ends inside the bitmap");
    const std::int64_t longer = line.Longer();
    Require(static_cast<std::int64_t>(pixels.size()) == longer + 1, "a line has max(|dx|, |dy|) + 1 pixels");

    // Indexed along the axis of the steps, from the end nearer 0.
    const bool steep = line.Steep();
    const std::int64_t first = steep ? std::min(line.Y1, line.Y2) : std::min(line.X1, line.X2);
    constexpr std::int64_t None = -1;
    std::vector<std::int64_t> across(static_cast<std::size_t>(longer + 1), None);
    for (const Pixel& p : pixels) {
        const std::int64_t along = (steep ? p.Y : p.X) - first;
        std::int64_t& slot = across[static_cast<std::size_t>(along)];
        Require(slot == None, "one pixel per step of the line");
        slot = steep ? p.X : p.Y;
    }
    for (std::size_t k = 1; k < across.size(); ++k)
        Require(across[k] - across[k - 1] >= -1 && across[k] - across[k - 1] <= 1, "neighbouring pixels touch");
    const std::uint8_t color = bitmap.ScanLine(pixels.front().Y)[pixels.front().X];
    Require(bitmap.ScanLine(static_cast<std::int32_t>(line.Y1))[line.X1] == color &&
                bitmap.ScanLine(static_cast<std::int32_t>(line.Y2))[line.X2] == color,
            "a line includes both ends");

    // The benchmark measures these fetches: shallow lines fetch their first row twice and
    // then once per change of row, all others once per pixel.
    const bool shallow = line.Dx() > line.Rise();
    Require(fetches == (shallow ? line.Rise() + 2 : longer + 1), "a line fetches its rows as the benchmark counts them");
}

// Where an error may come from: each kind needs its cause.
void CheckError(TBitmap& bitmap, const Line& line, Outcome outcome)
{
    Require(outcome != Outcome::OtherError, "the rasteriser raises only row, column and overflow errors");
    Require(!Inside(bitmap, line.X1, line.Y1) || !Inside(bitmap, line.X2, line.Y2),
            "a line with both ends inside the bitmap is drawn");
    const auto rowInside = [&](std::int64_t y) { return 0 <= y && y < bitmap.Height(); };
    const auto columnInside = [&](std::int64_t x) { return 0 <= x && x < bitmap.Width(); };
    if (outcome == Outcome::RowOutside)
        Require(!rowInside(line.Y1) || !rowInside(line.Y2), "a row error needs an end in a row outside the bitmap");
    if (outcome == Outcome::ColumnOutside)
        Require(!columnInside(line.X1) || !columnInside(line.X2),
                "a column error needs an end in a column outside the bitmap");
    // A distance beyond 32 bits, or one that the stepping cases cannot double within them.
    if (outcome == Outcome::Overflow)
        Require(line.Longer() > Int32Max / 2, "an overflow needs a distance beyond 32 bits");
}

// One application and one control for the whole run, never destroyed: Qt's own globals may
// be gone by the time that static objects are, and LeakSanitizer sees both as reachable.
TImage& ImageControl()
{
    struct Host {
        QApplication* Application;
        TImage* Image;
    };
    static const Host host = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_raster";
        static char* argv[] = {name, nullptr};
        auto* application = new QApplication(argc, argv);
        return Host{application, new TImage};
    }();
    return *host.Image;
}

} // namespace
} // namespace varnel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace varnel;
    using namespace varnel::fuzz;

    const Input in(data, size < InputSize ? size : InputSize);
    const bool small = (in[0] & 1) != 0;
    const bool throughImage = (in[0] & 2) != 0;
    const std::int32_t width = small ? in[1] % 65 : ImageWidth;
    const std::int32_t height = small ? in[2] % 65 : ImageHeight;
    const std::uint8_t color = in[3];
    const auto background = static_cast<std::uint8_t>(~color);
    const TPixelPoint a{Coordinate(in, 4, width), Coordinate(in, 9, height)};
    const TPixelPoint b{Coordinate(in, 14, width), Coordinate(in, 19, height)};
    const Line line = Line::Between(a, b);

    TBitmap forward;
    Prepare(forward, width, height, background);
    std::int64_t forwardFetches = 0;
    const Outcome outcome =
        Attempt([&] { raster::RasterLineThrough(CountingRows{&forward, &forwardFetches}, a, b, color); });
    const std::vector<Pixel> pixels = ChangedPixels(forward, line, color, background);
    if (outcome == Outcome::Drawn)
        CheckWholeLine(forward, line, pixels, forwardFetches);
    else
        CheckError(forward, line, outcome);

    TBitmap backward;
    Prepare(backward, width, height, background);
    std::int64_t backwardFetches = 0;
    const Outcome backOutcome =
        Attempt([&] { raster::RasterLineThrough(CountingRows{&backward, &backwardFetches}, b, a, color); });
    if (backOutcome != Outcome::Drawn)
        CheckError(backward, line, backOutcome);
    Require((backOutcome == Outcome::Drawn) == (outcome == Outcome::Drawn), "a line is drawn either way round");
    if (outcome == Outcome::Drawn || line.X1 != line.X2) {
        // Every line but a vertical one is drawn from its left end, so even the pixels
        // stored before an error are the same either way round.
        Require(backOutcome == outcome, "the same outcome either way round");
        Require(SamePixels(backward, forward), "the same pixels either way round");
        if (outcome == Outcome::Drawn)
            Require(backwardFetches == forwardFetches, "the same fetches either way round");
    } else {
        ChangedPixels(backward, line, color, background);
    }

    if (throughImage) {
        TImage& image = ImageControl();
        TBitmap& shown = image.Picture().Bitmap();
        Prepare(shown, width, height, background);
        const Outcome imageOutcome = Attempt([&] { RasterLine(image, a, b, color); });
        Require(imageOutcome == outcome, "the image control meets the same outcome");
        Require(SamePixels(shown, forward), "the image control gets the same pixels");
    }
    return 0;
}
