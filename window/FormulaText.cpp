/*
 * Converts Unicode text through Qt's named-codec encoder into self-owned bytes.
 */
#include "window/FormulaText.h"

#include <QByteArray>
#include <QStringEncoder>

namespace varnel {

std::string ToWindows1250(const QString& text)
{
    QStringEncoder encoder("windows-1250");
    const QByteArray bytes = encoder.encode(text);
    // The explicit size keeps whatever follows a zero byte.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace varnel
