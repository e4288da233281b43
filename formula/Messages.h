#pragma once

// The messages that the formula engine reports to the user through its ErrorText, in UTF-8.

#include <string_view>

namespace varnel {

// The formula is not one well-formed expression (unbalanced parentheses among others).
inline constexpr std::string_view MsgBadExpression = "Chybny vyraz";

inline constexpr std::string_view MsgNegativePowerBase = "Záporný základ reálné mocniny";
inline constexpr std::string_view MsgNegativeLogArgument = "Záporný argument logaritmu";
inline constexpr std::string_view MsgUndefinedTangent = "Nedefinovaný tangens";
inline constexpr std::string_view MsgNegativeSqrtArgument = "Záporný argument odmocniny";
inline constexpr std::string_view MsgBadArcSinArgument = "Nepřípustný argument arcsin";
inline constexpr std::string_view MsgBadArcCosArgument = "Nepřípustný argument arccos";
inline constexpr std::string_view MsgBadFactorialArgument = "Nepřípustný argument faktoriálu";

} // namespace varnel
