#pragma once

#include <QString>

#include <string>

namespace varnel {

// The text of the formula box in the Windows-1250 code page, the bytes the formula engine
// reads. A character that the code page lacks becomes a byte that no formula rule takes,
// so the formula is refused rather than read as something else.
std::string ToWindows1250(const QString& text);

} // namespace varnel
