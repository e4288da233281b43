#pragma once

#include <cstdint>

namespace varnel {

// The last measured time of each drawing way in milliseconds; -1 until measured.
struct TPassTimes {
    std::int32_t ScanLinesMs = 0;
    std::int32_t CanvasLinesMs = 0;
};

} // namespace varnel
