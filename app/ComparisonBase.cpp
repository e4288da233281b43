#include "app/ComparisonBase.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace varnel {

std::variant<TMeasurement, TSweep, TUnreadable> ReadComparisonBase(const std::string& file, bool sweep)
{
    QFile base(QFile::decodeName(QByteArray(file.data(), static_cast<qsizetype>(file.size()))));
    if (QFileInfo(base).isDir())
        return TUnreadable{"it is a folder, not a file"};
    if (!base.open(QIODevice::ReadOnly))
        return TUnreadable{base.errorString().toStdString()};
    const QByteArray bytes = base.readAll();
    std::variant<TMeasurement, TSweep, TUnreadable> read =
        ReadResults(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    const bool baseIsSweep = std::holds_alternative<TSweep>(read);
    if (!std::holds_alternative<TUnreadable>(read) && baseIsSweep != sweep)
        return TUnreadable{std::string("it is ") + (baseIsSweep ? "a sweep" : "a measured run") + ", this run " +
                           (sweep ? "a sweep" : "a measured run")};
    return read;
}

} // namespace varnel
