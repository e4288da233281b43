#pragma once

// The pieces of the worker protocol (app/Worker.h) that both ends read and write: the words of
// a line, bytes as hex digits, a picture of one pass as packed bits, and its checksum.

#include "scene/Pixels.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The words of a line, split at single blanks.
std::vector<std::string> WordsOf(std::string_view line);

// Two lower-case hex digits a byte, and back; nothing for text that is not such digits.
std::string HexOf(std::string_view bytes);
std::optional<std::string> BytesOfHex(std::string_view hex);

// A mask as hex digits of its pixels packed eight to a byte, the first pixel the highest bit,
// and back into a mask of `pixels` pixels; nothing where the digits do not make one.
std::string PackedMaskHex(const TPixelMask& mask);
std::optional<TPixelMask> MaskOfPackedHex(std::string_view hex, std::size_t pixels);

// A checksum of the pixels a mask covers (FNV-1a over its bytes), as 16 hex digits: two builds
// that drew the same picture send the same one.
std::string MaskChecksum(const TPixelMask& mask);

} // namespace varnel
